/*
 * Helpers shared by the test programs: reading fixture definitions and picture catalogues, writing
 * files, sending real key events, measuring colours, showing windows, replacing the sound output
 * and re-running this program for one test function. Any read or write failure ends the whole
 * process through qFatal, so a test never goes on with a half-read fixture. Every sound output
 * built here notes its calls in one log guarded by a mutex, which takeSoundCalls empties. A
 * namespace-scope initializer installs the silent output before main runs.
 */
#include "TestSupport.h"

#include <cmath>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QTest>

namespace testsupport {

forms::FormDef parseDefinition(const QByteArray &json, const QString &name)
{
    const forms::ReadResult r = forms::readDefinition(json, name);
    if (!r.def)
        qFatal("fixture definition does not read: %s", qPrintable(r.errors.join(QLatin1Char('\n'))));
    return *r.def;
}

forms::FormDef loadFixture(const QString &relativePath)
{
    const forms::ReadResult r = forms::readDefinitionFile(QStringLiteral(LEXI_FIXTURES "/") + relativePath);
    if (!r.def)
        qFatal("fixture definition does not read: %s", qPrintable(r.errors.join(QLatin1Char('\n'))));
    return *r.def;
}

void usePicturesOf(const QStringList &catalogueFiles)
{
    forms::Catalogue catalogue;
    QStringList errors;
    // The shared catalogue is read first, then each given file; errors gather across all of them
    // and are checked once at the end.
    forms::readCatalogueFile(QStringLiteral(LEXI_SOURCE_DIR "/forms/pictures.json"), catalogue, errors);
    for (const QString &f : catalogueFiles)
        forms::readCatalogueFile(f, catalogue, errors);
    if (!errors.isEmpty())
        qFatal("fixture catalogue does not read: %s", qPrintable(errors.join(QLatin1Char('\n'))));
    forms::drawPicturesFrom(catalogue);
}

void useEmbeddedPictures() { forms::PictureCache::setProvider({}); }

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write aborts just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void pressEnter(QWidget *box) { QTest::keyClick(box, Qt::Key_Return); }

void typeAndEnter(QWidget *box, const QString &text)
{
    // Empty text sends no key clicks, so only Enter is pressed.
    if (!text.isEmpty())
        QTest::keyClicks(box, text);
    pressEnter(box);
}

QColor pixelAt(QWidget *window, QPoint p) { return window->grab().toImage().pixelColor(p); }

double contrastRatio(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        // Each channel is linearised from sRGB: small values divide by 12.92, larger ones follow
        // the 2.4 power curve.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance goes on top, so the ratio is never below 1; white (1) on black (0)
    // gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void showAndWait(QWidget *w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    w->activateWindow();
    // Not every platform activates windows: what matters is only that it had the chance.
    (void)QTest::qWaitForWindowActive(w, 1000);
    // Lets the show and activation events settle before the caller inspects the window.
    QCoreApplication::processEvents();
}

namespace {

// Held by every noting and by every take, so the list is never read while it is being appended to.
QMutex soundLogLock;
QStringList soundLog;

void noteSound(const QString &call)
{
    QMutexLocker lock(&soundLogLock);
    soundLog << call;
}

class SilentSound final : public forms::sound::Output {
public:
    explicit SilentSound(forms::sound::Listener *listener) : m_listener(listener) {}
    void open(const QUrl &file, float volume) override
    {
        // The volume is noted as a whole percentage: 0.5 becomes "open <url> at 50%".
        noteSound(QStringLiteral("open %1 at %2%").arg(file.toString()).arg(qRound(volume * 100)));
        // An empty reason reports the open as succeeded, and it is reported at once rather than
        // later.
        m_listener->outputOpened(QString());
    }
    // The listener learns the new playing state within the same call.
    void play() override { noteSound(QStringLiteral("play")); m_listener->playingSwitched(true); }
    void pause() override { noteSound(QStringLiteral("pause")); m_listener->playingSwitched(false); }
    void stop() override { noteSound(QStringLiteral("stop")); m_listener->playingSwitched(false); }
    void setVolume(float volume) override { noteSound(QStringLiteral("volume %1%").arg(qRound(volume * 100))); }
    void setPosition(qint64 ms) override { noteSound(QStringLiteral("position %1").arg(ms)); }
private:
    forms::sound::Listener *m_listener;
};

class NoSound final : public forms::sound::Output {
public:
    NoSound(forms::sound::Listener *listener, QString reason) : m_listener(listener), m_reason(std::move(reason)) {}
    // Open reports the given reason as the failure; the other calls do nothing and note nothing.
    void open(const QUrl &, float) override { m_listener->outputOpened(m_reason); }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setVolume(float) override {}
    void setPosition(qint64) override {}
private:
    forms::sound::Listener *m_listener;
    QString m_reason;
};

// Initialising this constant runs useSilentSound during static initialisation; the comma operator
// then yields true.
[[maybe_unused]] const bool silentFromTheStart = (useSilentSound(), true);

}  // namespace

void useSilentSound()
{
    forms::sound::setOutputMaker([](forms::sound::Listener *l) { return new SilentSound(l); });
}

void useSoundModule(const QString &file)
{
    forms::sound::setOutputMaker(forms::sound::moduleOutputs(file));
}

void useNoSound(const QString &reason)
{
    // The reason is captured by value, so each output made later still has it.
    forms::sound::setOutputMaker([reason](forms::sound::Listener *l) { return new NoSound(l, reason); });
}

QStringList takeSoundCalls()
{
    QMutexLocker lock(&soundLogLock);
    // Returns the log and leaves it empty in one step under the lock.
    return std::exchange(soundLog, {});
}

void deleteAllWindows()
{
    // Only the windows nothing owns: one with an owner goes with it (deleted here as well, it would be
    // deleted twice), and a window may take others with it as it goes.
    QList<QPointer<QWidget>> unowned;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (!w->parent())
            unowned << w;
    // QPointer turns null once its window is gone, so a window already deleted with another is
    // passed to delete as null, which does nothing.
    for (const QPointer<QWidget> &w : std::as_const(unowned))
        delete w.data();
}

ChildRun runTestAgain(const QString &function, const char *variable, const QString &value)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(env);
    // The function name is the only argument, so QTest runs just that function in the child.
    child.start(QCoreApplication::applicationFilePath(), {function});
    ChildRun run;
    run.ended = child.waitForFinished(60000);
    // After the 60 s wait runs out, the child is killed and awaited so that its output can still
    // be read.
    if (!run.ended) {
        child.kill();
        child.waitForFinished();
    }
    // A crash or a nonzero exit code counts as failure even when the child ended.
    run.succeeded = run.ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.out = child.readAllStandardOutput();
    run.errors = child.readAllStandardError();
    return run;
}

}  // namespace testsupport
