// The program-wide sound thread and the players' lines to it.
#include "Sound.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLibrary>
#include <QSet>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace forms::sound {

class Channel;

namespace {

// How long the end of the program gives the sound thread to destroy the outputs and end.
constexpr int endWaitMs = 300;

// Stands in for the output when no sound module can be loaded.
class NoOutput final : public Output {
public:
    explicit NoOutput(Listener *listener) : m_listener(listener) {}
    void open(const QUrl &, float) override { m_listener->outputOpened(QObject::tr("Sound not installed")); }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setVolume(float) override {}
    void setPosition(qint64) override {}
private:
    Listener *m_listener;
};

OutputMaker &outputMaker()
{
    static OutputMaker make;
    return make;
}

// The sound thread, and an object of it to which the end of the program is posted. Started when a
// player first gets a line; never destroyed while it may still run.
struct SoundThread {
    QThread thread;
    QObject home;
};
SoundThread *soundThread = nullptr;

// Every channel with an output; touched on the sound thread alone.
QSet<Channel *> &channels()
{
    static auto *all = new QSet<Channel *>;  // never destroyed: a thread left running may still use it
    return *all;
}

}  // namespace

// One player's output on the sound thread, made by its first call.
class Channel final : public QObject, private Listener {
    Q_OBJECT
public:
    explicit Channel(OutputMaker make) : m_make(std::move(make)) {}
    ~Channel() override { channels().remove(this); }

    void run(const std::function<void(Output &)> &f)
    {
        if (m_closed)
            return;
        if (!m_output) {
            channels().insert(this);
            if (m_make)
                m_output.reset(m_make(static_cast<Listener *>(this)));
            if (!m_output)
                m_output = std::make_unique<NoOutput>(static_cast<Listener *>(this));
        }
        f(*m_output);
    }
    // Destroys the output at the end of the program. The channel stays: its line may still hold it.
    void close()
    {
        m_output.reset();
        m_closed = true;
    }

signals:
    void opened(const QString &reason);
    void durationChanged(qint64 ms);
    void positionChanged(qint64 ms);
    void playingChanged(bool playing);

private:
    void outputOpened(const QString &reason) override { emit opened(reason); }
    void durationKnown(qint64 ms) override { emit durationChanged(ms); }
    void positionMoved(qint64 ms) override { emit positionChanged(ms); }
    void playingSwitched(bool playing) override { emit playingChanged(playing); }
    OutputMaker m_make;
    bool m_closed = false;
    std::unique_ptr<Output> m_output;  // destroyed on the sound thread, with the channel
};

namespace {

// Destroys every output on the sound thread and ends it; false when the thread has not ended within
// `ms` (it is inside a call then, and is left to the process's end).
bool endSoundThread(int ms)
{
    SoundThread *s = std::exchange(soundThread, nullptr);
    if (!s)
        return true;
    QMetaObject::invokeMethod(&s->home, [] {
        for (Channel *c : std::exchange(channels(), {}))
            c->close();
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
    if (!s->thread.wait(QDeadlineTimer(ms)))
        return false;
    delete s;
    return true;
}

QThread *startSoundThread()
{
    if (!soundThread) {
        static const bool atEnd = (qAddPostRoutine([] { endSoundThread(endWaitMs); }), true);
        Q_UNUSED(atEnd);
        soundThread = new SoundThread;
        soundThread->thread.setObjectName(QStringLiteral("sound"));
        soundThread->home.moveToThread(&soundThread->thread);
        soundThread->thread.start();
    }
    return &soundThread->thread;
}

// The player says no more than "Sound not installed"; why the module could not be loaded (a media
// library it needs missing, a damaged file) goes to standard error, once in the program's run.
void tellModuleNotLoaded(const QString &file, const QString &reason)
{
    static std::atomic_bool told{false};
    if (told.exchange(true))
        return;
    const QString line = QStringLiteral("%1: sound module %2: %3\n")
                             .arg(QCoreApplication::applicationName(), QDir::toNativeSeparators(file), reason);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

Line::Line(QObject *parent) : QObject(parent)
{
    OutputMaker make = outputMaker();
    if (!make)
        make = moduleOutputs(QCoreApplication::applicationDirPath() + QStringLiteral("/lexisound"));
    auto *channel = new Channel(std::move(make));
    channel->moveToThread(startSoundThread());
    m_channel = channel;
    connect(channel, &Channel::opened, this, &Line::opened);
    connect(channel, &Channel::durationChanged, this, &Line::durationChanged);
    connect(channel, &Channel::positionChanged, this, &Line::positionChanged);
    connect(channel, &Channel::playingChanged, this, &Line::playingChanged);
}

Line::~Line()
{
    // Destroyed on the sound thread once the calls queued before are done; not waited for.
    m_channel->deleteLater();
}

void Line::call(std::function<void(Output &)> f)
{
    auto *channel = static_cast<Channel *>(m_channel);
    QMetaObject::invokeMethod(channel, [channel, f = std::move(f)] { channel->run(f); }, Qt::QueuedConnection);
}

MakeOutput loadModule(const QString &file, QString *error)
{
    QLibrary module(file);
    const auto make = reinterpret_cast<MakeOutput>(module.resolve(makeOutputName));
    if (!make && error)
        *error = module.errorString();
    return make;
}

OutputMaker moduleOutputs(const QString &file)
{
    return [file](Listener *listener) -> Output * {
        QString error;
        const MakeOutput make = loadModule(file, &error);
        if (!make)
            tellModuleNotLoaded(file, error);
        return make ? make(listener) : nullptr;
    };
}

void setOutputMaker(OutputMaker make) { outputMaker() = std::move(make); }

int endProgram(int status)
{
    if (!endSoundThread(endWaitMs)) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace forms::sound

#include "SoundThread.moc"
