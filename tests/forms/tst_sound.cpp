// The media player through the real sound module, heard at a sound server of the test's own (see
// sound_server.sh): what the null sink gets is recorded from its monitor and compared with the
// completion sound as an independent decoder reads it.
#include "TestSupport.h"
#include "forms/Controls.h"
#include "forms/FormWindow.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <cmath>

using namespace forms;

namespace {

constexpr int rate = 44100;  // samples a second, mono, as both the recording and the decoding are made

// Where a signal stands above a fraction of its own peak: first and last sample. The same fraction
// finds the same stretch in a sound and in a copy of it at any volume.
struct Stretch {
    qsizetype first = -1, last = -1;
    double seconds() const { return first < 0 ? 0.0 : double(last - first) / rate; }
};

Stretch audible(const qint16 *samples, qsizetype count)
{
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    Stretch s;
    if (peak < 100)  // nothing but silence (a null sink gives exact zeros)
        return s;
    const int threshold = peak / 50;
    for (qsizetype i = 0; i < count; ++i) {
        if (std::abs(int(samples[i])) > threshold) {
            if (s.first < 0)
                s.first = i;
            s.last = i;
        }
    }
    return s;
}

QByteArray decode(const QString &mp3)
{
    QProcess sox;
    sox.start(QStringLiteral(LEXI_SOX), {mp3, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-c", "1", "-r",
                                         QString::number(rate), "-"});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
        qFatal("sox could not decode %s: %s", qPrintable(mp3), sox.readAllStandardError().constData());
    return sox.readAllStandardOutput();
}

}  // namespace

class TestSound : public QObject {
    Q_OBJECT
    const QString sound = QStringLiteral(LEXI_PROGRAM_DIR "/mp3/Pg8.mp3");
    Stretch inFile;  // the sound as the decoder reads it
    QProcess recorder;
    QByteArray recorded;
    FormWindow *window = nullptr;
    MediaPlayerControl *player = nullptr;

    void takeRecording()
    {
        while (recorder.waitForReadyRead(5))
            recorded += recorder.readAllStandardOutput();
        recorded += recorder.readAllStandardOutput();
    }
    qsizetype recordedSamples() const { return recorded.size() / 2; }
    // Clicks a button of the player; returns how much had been recorded then.
    qsizetype press(QToolButton *button)
    {
        takeRecording();
        const qsizetype at = recordedSamples();
        QTest::mouseClick(button, Qt::LeftButton);
        return at;
    }
    // What was heard from `from` to `to` (-1: all recorded), counted from `from`.
    Stretch heard(qsizetype from, qsizetype to = -1)
    {
        takeRecording();
        if (to < 0)
            to = recordedSamples();
        return audible(reinterpret_cast<const qint16 *>(recorded.constData()) + from, to - from);
    }
    // Waits for the player to play and then to stop; empty, or what did not happen.
    QString waitForTheEnd()
    {
        if (!QTest::qWaitFor([this] { return player->isPlaying(); }, 2000))
            return QStringLiteral("did not play");
        if (!QTest::qWaitFor([this] { return !player->isPlaying(); }, int(inFile.seconds() * 1000) + 5000))
            return QStringLiteral("did not stop");
        QTest::qWait(700);
        return {};
    }

    // Presses Play and listens until the sound has ended: it must begin within half a second of the
    // press and sound as long as the file's.
    void playWhole(const char *which)
    {
        const qsizetype pressed = press(player->playButton());
        const QString ended = waitForTheEnd();
        QVERIFY2(ended.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(which, ended)));
        const Stretch s = heard(pressed);
        QVERIFY2(s.first >= 0, qPrintable(QStringLiteral("%1: nothing was heard").arg(which)));
        const double onset = double(s.first) / rate;
        QVERIFY2(onset <= 0.5, qPrintable(QStringLiteral("%1: the sound began %2 s after the press").arg(which).arg(onset)));
        QVERIFY2(std::abs(s.seconds() - inFile.seconds()) <= 0.25,
                 qPrintable(QStringLiteral("%1: heard for %2 s of %3 s").arg(which).arg(s.seconds()).arg(inFile.seconds())));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "run through sound_server.sh");
        const QByteArray file = decode(sound);
        inFile = audible(reinterpret_cast<const qint16 *>(file.constData()), file.size() / 2);
        QVERIFY(inFile.seconds() > 1.0);
        recorder.start(QStringLiteral(LEXI_PAREC), {"--device=lexi.monitor", "--raw", "--format=s16le", "--channels=1",
                                                    "--rate=" + QString::number(rate), "--latency-msec=20"});
        QVERIFY2(recorder.waitForStarted(), qPrintable(recorder.errorString()));
        testsupport::useSoundModule(QStringLiteral(LEXI_PROGRAM_DIR "/lexisound"));
    }
    void cleanupTestCase()
    {
        testsupport::useSilentSound();
        recorder.kill();
        recorder.waitForFinished();
    }
    // A window with the narrow player, given the completion sound as a finished sheet gives it; the
    // player shows the sound loaded, not playing, and waits 3 s as a learner might.
    void init()
    {
        window = new FormWindow(testsupport::parseDefinition(R"({"form": "Form9", "caption": "T01 Test",
            "clientWidth": 3000, "clientHeight": 1000, "controls": [
            {"name": "WindowsMediaPlayer1", "type": "MediaPlayer", "left": 0, "top": 0, "width": 2415, "height": 495,
             "tabIndex": 0, "player": {"volume": 100, "autoStart": false}}]})"), QStringLiteral("part1"), nullptr);
        window->load();
        testsupport::showAndWait(window);
        player = window->get<MediaPlayerControl>("WindowsMediaPlayer1");
        player->setUrl(sound);
        QTRY_VERIFY_WITH_TIMEOUT(player->canPlay(), 10000);
        QVERIFY(!player->isPlaying());
        QTest::qWait(3000);
    }
    void cleanup()
    {
        delete window;
        window = nullptr;
    }

    // Pressed after the wait, the player plays the whole sound from its start; and again when pressed
    // once more a while after the end.
    void theWholeSoundOnEachPress()
    {
        playWhole("first press");
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(3000);
        playWhole("second press");
    }

    // Paused for a while, the sound goes on where it was at once: the two parts heard make the whole.
    // Stopped, it starts again from its beginning.
    void pauseResumeAndStop()
    {
        const qsizetype played = press(player->playButton());
        QVERIFY2(QTest::qWaitFor([&] { return heard(played).first >= 0; }, 2000), "nothing was heard");
        QTest::qWait(500);
        press(player->playButton());
        QTRY_VERIFY(!player->isPlaying());
        QTest::qWait(3000);
        const qsizetype resumed = press(player->playButton());
        const QString ended = waitForTheEnd();
        QVERIFY2(ended.isEmpty(), qPrintable("resumed: " + ended));
        const Stretch before = heard(played, resumed), after = heard(resumed);
        QVERIFY2(before.first >= 0 && after.first >= 0, "nothing was heard before the pause or after it");
        QVERIFY2(double(after.first) / rate <= 0.5, qPrintable(QStringLiteral("resumed %1 s after the press").arg(double(after.first) / rate)));
        QVERIFY2(std::abs(before.seconds() + after.seconds() - inFile.seconds()) <= 0.25,
                 qPrintable(QStringLiteral("heard %1 s and %2 s of %3 s").arg(before.seconds()).arg(after.seconds()).arg(inFile.seconds())));

        press(player->playButton());
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 2000);
        QTest::qWait(500);
        const auto buttons = player->findChildren<QToolButton *>();
        const auto stop = std::find_if(buttons.begin(), buttons.end(), [](QToolButton *b) { return b->toolTip() == "Stop"; });
        QVERIFY(stop != buttons.end());
        QTest::mouseClick(*stop, Qt::LeftButton);
        QTRY_VERIFY(!player->isPlaying());
        QTest::qWait(3000);
        playWhole("after Stop");
    }
};

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
