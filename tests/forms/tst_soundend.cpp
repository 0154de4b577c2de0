// The end of a program whose sound thread is stuck: players whose outputs block inside their opening
// (as a sound system that never answers does), and the event loop ends. The program must end at once
// with the status its event loop returned, and none of its exit handlers may run while the sound call
// is still in progress (the media libraries' own wait for the stuck call, or pull from under it).
// Each run is a program of its own: this test started again with "--child <players>".
#include "TestSupport.h"
#include "forms/Controls.h"
#include "forms/FormWindow.h"
#include "forms/Sound.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>

using namespace forms;

namespace {

constexpr int childStatus = 3;
constexpr char handlerRan[] = "an exit handler ran during a sound call";

std::atomic_bool inSoundCall{false};
QSemaphore *entered = new QSemaphore;  // never freed: the stuck thread outlives main()

class BlockingOutput final : public sound::Output {
public:
    void open(const QUrl &, float) override
    {
        inSoundCall = true;
        entered->release();
        QSemaphore never;
        never.acquire();
    }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setVolume(float) override {}
    void setPosition(qint64) override {}
};

void checkNoSoundCall()
{
    if (inSoundCall) {
        std::fputs(handlerRan, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

// An exit handler of each kind a library can have: a static object's destructor, a function given to
// atexit, and a routine run when the application object goes.
struct StaticObject {
    ~StaticObject() { checkNoSoundCall(); }
};

int child(int argc, char **argv, int players)
{
    QApplication app(argc, argv);
    static StaticObject watch;
    std::atexit(checkNoSoundCall);
    qAddPostRoutine(checkNoSoundCall);
    sound::setOutputMaker([](sound::Listener *) { return new BlockingOutput; });
    QByteArray controls;
    for (int i = 0; i < players; ++i) {
        controls += (i ? "," : "") + QStringLiteral(R"({"name": "WindowsMediaPlayer1", "index": %1, "type": "MediaPlayer",
            "left": 0, "top": %2, "width": 2415, "height": 495, "tabIndex": %1, "player": {"autoStart": false}})")
                                        .arg(i).arg(i * 500).toUtf8();
    }
    FormWindow w(testsupport::parseDefinition(R"({"form": "Form9", "caption": "T01 Test", "clientWidth": 3000,
        "clientHeight": 2000, "controls": [)" + controls + "]}"), QStringLiteral("part1"), nullptr);
    w.load();
    w.show();
    for (int i = 0; i < players; ++i)
        w.get<MediaPlayerControl>("WindowsMediaPlayer1", i)->setUrl(QStringLiteral("/nowhere/F01.mp3"));
    QTimer::singleShot(0, &app, [&app] {
        if (!entered->tryAcquire(1, 5000)) {
            std::puts("no output began to open");
            std::exit(2);
        }
        std::puts("ending");
        std::fflush(stdout);
        app.exit(childStatus);
    });
    return sound::endProgram(app.exec());
}

}  // namespace

class TestSoundEnd : public QObject {
    Q_OBJECT
private slots:
    void endsWhileOutputsOpen_data()
    {
        QTest::addColumn<int>("players");
        QTest::newRow("one player") << 1;
        QTest::newRow("three players") << 3;
    }
    void endsWhileOutputsOpen()
    {
        QFETCH(int, players);
        for (int run = 1; run <= 20; ++run) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {"--child", QString::number(players)});
            QVERIFY(p.waitForStarted());
            QByteArray out;
            while (!out.contains('\n') && p.waitForReadyRead(10000))
                out += p.readAllStandardOutput();
            QVERIFY2(out.startsWith("ending\n"), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(QString::fromUtf8(out))));
            QElapsedTimer clock;
            clock.start();
            const bool ended = p.waitForFinished(5000);
            const qint64 took = clock.elapsed();
            if (!ended) {
                p.kill();
                p.waitForFinished();
            }
            const QByteArray errors = p.readAllStandardError();
            const QString what = QStringLiteral("run %1: ").arg(run);
            QVERIFY2(ended, qPrintable(what + "did not end within 5 s"));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable(what + "crashed\n" + errors));
            QVERIFY2(p.exitCode() == childStatus, qPrintable(what + "ended with " + QString::number(p.exitCode())));
            QVERIFY2(took < 1000, qPrintable(what + "took " + QString::number(took) + " ms to end"));
            QVERIFY2(!errors.contains(handlerRan), qPrintable(what + errors));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, std::atoi(argv[2]));
    QApplication app(argc, argv);
    TestSoundEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundend.moc"
