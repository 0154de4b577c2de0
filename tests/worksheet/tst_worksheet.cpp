// The worksheet window, driven with real key presses on a real window built from a fixture definition.
#include "TestSupport.h"
#include "forms/Validator.h"
#include "index/PartValues.h"
#include "worksheet/DataPaths.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSemaphore>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace forms;
using worksheet::WorksheetController;

// A sound system that does not come back from opening an output until the test lets it: the sound
// thread, which every player of the program shares, is stuck until then.
class HangingSound final : public sound::Output {
public:
    // Released once each time open() is reached, so the test can wait until the sound thread is
    // really inside the call. Being static, its count carries over between data rows.
    static inline QSemaphore *entered = new QSemaphore;  // never freed: a stuck thread outlives the tests
    // open() blocks on this until the test releases it.
    static inline QSemaphore *letGo = new QSemaphore;
    void open(const QUrl &, float) override
    {
        // The signal comes first, so a waiter learns of the call before the thread blocks.
        entered->release();
        letGo->acquire();
    }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setVolume(float) override {}
    void setPosition(qint64) override {}
};

// Ends the test program when the window's thread does not come back within the time given: a window
// that waits for ever would otherwise only show as a test that never ends.
class Watchdog {
public:
    // The helper thread waits up to `ms` for the destructor's flag. The predicate covers spurious
    // wake-ups and a notify that arrives before the wait starts.
    explicit Watchdog(int ms)
        : m_thread([this, ms] {
              std::unique_lock lock(m_mutex);
              // qFatal ends the whole test process, so a blocked window thread shows as a failure
              // instead of a run that never ends.
              if (!m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished; }))
                  qFatal("the window's thread did not come back within %d ms", ms);
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            // The flag is set under the mutex, so the waiting thread cannot miss it between
            // testing the predicate and sleeping.
            m_finished = true;
        }
        m_done.notify_one();
        // Joining here means the helper thread never outlives the mutex and the condition it uses.
        m_thread.join();
    }
private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last because members are built in declaration order: the thread starts only after
    // the mutex, condition and flag it uses exist.
    std::thread m_thread;
};

class WorksheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // Loaded once in initTestCase; every window of the test is built from it.
    FormDef def;
    FormRegistry registry;
    // Recorded message boxes and a hook run while one is open. It is made fresh for each test and
    // dropped in cleanup. theRealMessageBox drops it early to get Qt's own boxes.
    std::unique_ptr<platform::ScopedFakeDesktop> desk;

    // The answer key for worksheet key F01, in the txt folder under the program folder.
    void writeKey(const QByteArray &content) { testsupport::writeFile(folder.path() + "/txt/F01.txt", content); }

    // Each call registers the definition in a registry of its own, with a factory giving the
    // window its own controller with these options. A refused window is returned unshown, so tests
    // can check the refusal.
    FormWindow *open(worksheet::WorksheetOptions options = {})
    {
        FormRegistry r;
        r.add(def, QStringLiteral("part2"), [options](const FormDef &) { return new WorksheetController(options, QStringLiteral("Lexiwell Part 2")); });
        FormWindow *w = r.create(QStringLiteral("Form2"));
        if (w && !w->showRefused())
            testsupport::showAndWait(w);
        return w;
    }
    // The static_cast relies on open()'s factory, which always makes a WorksheetController.
    static WorksheetController &state(FormWindow *w) { return *static_cast<WorksheetController *>(w->controller()); }
    static TextBoxControl *box(FormWindow *w, int i) { return w->get<TextBoxControl>("Text1", i); }
    static QString caption(FormWindow *w, const char *label) { return w->get<LabelControl>(label)->caption(); }
    // The picture shown in the Image5 slot with index i: "right-mark", "wrong-mark" or empty.
    static QString mark(FormWindow *w, int i) { return w->get<ImageControl>("Image5", i)->pictureId(); }

private slots:
    void initTestCase()
    {
        lexindex::applyCaptionSettings();
        def = testsupport::loadFixture("part2/Form2.json");
        testsupport::usePicturesOf({QStringLiteral(LEXI_FIXTURES "/part2/pictures/fixture.json")});
        // Key and sound paths resolve inside the temporary folder for every test.
        worksheet::setProgramFolder(folder.path());
    }
    void init()
    {
        desk = std::make_unique<platform::ScopedFakeDesktop>();
        // Four answers, the last a quoted empty field.
        writeKey("three\r\nParis\r\ncold\r\n\"\"\r\n");
        // Tests that want a completion sound write one themselves, so none is left from an earlier
        // test.
        QFile::remove(folder.path() + "/mp3/F01.mp3");
    }
    void cleanup()
    {
        // Windows go before the fake desktop they report messages to.
        testsupport::deleteAllWindows();
        desk.reset();
    }

    void opensWithOnlyTheFirstBox()
    {
        FormWindow *w = open();
        QVERIFY(w && !w->showRefused());
        QCOMPARE(state(w).worksheetKey(), QStringLiteral("F01"));
        QCOMPARE(state(w).answerCount(), qint16(4));
        QVERIFY(box(w, 0)->isEnabled());
        for (int i = 1; i < 4; ++i)
            QVERIFY(!box(w, i)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), box(w, 0));
        QVERIFY(caption(w, "Label7").isEmpty());
        QVERIFY(caption(w, "Label9").isEmpty());
        // A key other than Enter types and judges nothing
        QTest::keyClicks(box(w, 0), "thr");
        QCOMPARE(box(w, 0)->text(), QStringLiteral("thr"));
        QCOMPARE(state(w).currentBox(), qint16(0));
        QVERIFY(!box(w, 0)->isLocked());
    }

    void workedThroughWithRightAndWrongAnswers()
    {
        FormWindow *w = open();
        // The timer is driven by tick() calls, so elapsed seconds depend only on the test.
        auto *timer = w->get<TimerControl>("Timer1");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);

        testsupport::typeAndEnter(box(w, 0), "three");
        QCOMPARE(caption(w, "Label7"), QStringLiteral("Correct Ans = 1, Wrong Ans = 0"));
        QCOMPARE(caption(w, "Label9"), QStringLiteral("T/Q . S"));
        QCOMPARE(mark(w, 0), QStringLiteral("right-mark"));
        QVERIFY(box(w, 0)->isLocked());
        QVERIFY(!box(w, 0)->isEnabled());
        QVERIFY(box(w, 1)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), box(w, 1));
        QVERIFY(desk->messages.isEmpty());

        // Wrong by letter case; the message stays open for 20 ticks, which count
        for (int i = 0; i < 5; ++i)
            timer->tick();
        // Runs while the fake message is open. The box still holds the typed text there, and ticks
        // meanwhile still count.
        desk->whileMessageOpen = [&] {
            QCOMPARE(box(w, 1)->text(), QStringLiteral("paris"));  // still the learner's text
            for (int i = 0; i < 20; ++i)
                timer->tick();
        };
        testsupport::typeAndEnter(box(w, 1), "paris");
        desk->whileMessageOpen = nullptr;
        QCOMPARE(desk->messages.size(), 1);
        QCOMPARE(desk->messages[0].title, QStringLiteral("Lexiwell : Marrowby"));
        QCOMPARE(desk->messages[0].text, QStringLiteral("Wrong! answer is \r\nParis\r\nYou wrote \r\nparis"));
        QCOMPARE(box(w, 1)->text(), QStringLiteral("Paris"));
        QCOMPARE(box(w, 1)->backColor().raw, 0x00C0C0FFu);
        QCOMPARE(box(w, 1)->palette().color(QPalette::Base), QColor(255, 192, 192));
        QCOMPARE(mark(w, 1), QStringLiteral("wrong-mark"));
        QCOMPARE(caption(w, "Label7"), QStringLiteral("Correct Ans = 1, Wrong Ans = 1"));
        // 5 ticks before and 20 during the message make 25 seconds. Over 2 answers that gives
        // 12.5.
        QCOMPARE(caption(w, "Label9"), QStringLiteral("T/Q 12.5 S"));

        // Wrong by a trailing blank
        testsupport::typeAndEnter(box(w, 2), "cold ");
        QCOMPARE(desk->messages.size(), 2);
        QCOMPARE(desk->messages[1].text, QStringLiteral("Wrong! answer is \r\ncold\r\nYou wrote \r\ncold "));
        // Still 25 seconds, now over 3 answers: 8.333 becomes 8.33.
        QCOMPARE(caption(w, "Label9"), QStringLiteral("T/Q 8.33 S"));

        // An empty expected answer: an empty box is right. The sheet is finished and locked.
        testsupport::pressEnter(box(w, 3));
        QCOMPARE(desk->messages.size(), 2);
        QCOMPARE(caption(w, "Label7"), QStringLiteral("Correct Ans = 2, Wrong Ans = 2"));
        QCOMPARE(mark(w, 3), QStringLiteral("right-mark"));
        QCOMPARE(state(w).currentBox(), qint16(4));
        for (int i = 0; i < 4; ++i)
            QVERIFY(box(w, i)->isLocked());
        // The last box stays enabled though locked, while every earlier box was disabled on moving
        // on.
        QVERIFY(box(w, 3)->isEnabled());
        QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());
        QVERIFY(!w->get<MediaPlayerControl>("WindowsMediaPlayer1")->shown());
        QVERIFY(w->get<MediaPlayerControl>("WindowsMediaPlayer1")->isHidden());

        // Finished: Enter does nothing more, the timer runs on, the time line stays
        timer->tick();
        testsupport::typeAndEnter(box(w, 3), "x");
        QCOMPARE(box(w, 3)->text(), QString());  // locked
        QCOMPARE(desk->messages.size(), 2);
        // Elapsed time is now 26, yet the line still shows 25/4 = 6.25. The time line is not
        // refreshed once the sheet is finished.
        QCOMPARE(caption(w, "Label9"), QStringLiteral("T/Q 6.25 S"));
        QCOMPARE(state(w).elapsedSeconds(), qint16(26));
    }

    void emptyBoxIsWrongAndMessageEndsEmpty()
    {
        FormWindow *w = open();
        testsupport::pressEnter(box(w, 0));
        QCOMPARE(desk->messages.size(), 1);
        QCOMPARE(desk->messages[0].text, QStringLiteral("Wrong! answer is \r\nthree\r\nYou wrote \r\n"));
        QCOMPARE(box(w, 0)->text(), QStringLiteral("three"));
        QCOMPARE(caption(w, "Label7"), QStringLiteral("Correct Ans = 0, Wrong Ans = 1"));
    }

    void finishingWithTheCompletionSound()
    {
        testsupport::writeFile(folder.path() + "/mp3/F01.mp3", QByteArray(64, '\0'));
        // One field, so only box 0 takes part.
        writeKey("three\r\n");  // one box takes part; the other three stay free
        FormWindow *w = open();
        auto *player = w->get<MediaPlayerControl>("WindowsMediaPlayer1");
        QVERIFY(player->isHidden());
        // Drops sound calls recorded so far, so the comparison below sees only those from
        // finishing.
        testsupport::takeSoundCalls();
        testsupport::typeAndEnter(box(w, 0), "three");
        QVERIFY(player->shown());
        QVERIFY(player->isVisible());
        QCOMPARE(player->url(), QDir::toNativeSeparators(folder.path() + "/mp3/F01.mp3"));
        QCOMPARE(player->volume(), 51);
        QVERIFY(!player->autoStart());
        QVERIFY(box(w, 0)->isLocked());
        QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());
        // Boxes without an answer took no part: enabled, editable, unmarked
        for (int i = 1; i < 4; ++i) {
            QVERIFY(box(w, i)->isEnabled());
            QVERIFY(!box(w, i)->isLocked());
            QVERIFY(mark(w, i).isEmpty());
        }
        // The sound engine gets the file at the player's volume; nothing plays until the learner asks.
        QTRY_VERIFY(player->canPlay());
        QCOMPARE(testsupport::takeSoundCalls(),
                 QStringList{"open " + QUrl::fromLocalFile(folder.path() + "/mp3/F01.mp3").toString() + " at 51%"});
        QVERIFY(!player->isPlaying());
        // Clicking play is what starts playback; nothing plays before it.
        QTest::mouseClick(player->playButton(), Qt::LeftButton);
        QTRY_VERIFY(player->isPlaying());
        QCOMPARE(testsupport::takeSoundCalls(), QStringList{"play"});
    }

    // A sound system that never comes back from opening an output: the sheet is finished all the same,
    // in the same turn, and the program goes on taking input, in this window and in others.
    void finishingWhileTheSoundSystemHangs_data()
    {
        QTest::addColumn<bool>("lockFirst");
        QTest::newRow("sound first") << false;
        QTest::newRow("lock first") << true;
    }
    void finishingWhileTheSoundSystemHangs()
    {
        QFETCH(bool, lockFirst);
        testsupport::writeFile(folder.path() + "/mp3/F01.mp3", QByteArray(64, '\0'));
        writeKey("three\r\nParis\r\n");
        // Every output made from here on hangs in open(). The guard on the next line restores
        // silent sound even when a check fails.
        sound::setOutputMaker([](sound::Listener *) { return new HangingSound; });
        const auto silentAgain = qScopeGuard([] { testsupport::useSilentSound(); });
        const int answerWait = MediaPlayerControl::answerWaitMs();
        // Shortened so the bar's reason appears quickly. The test waits for the reason, not for a
        // set time.
        MediaPlayerControl::setAnswerWaitMs(200);  // what is waited for, not how long
        const auto waitAgain = qScopeGuard([answerWait] { MediaPlayerControl::setAnswerWaitMs(answerWait); });
        // The test program of its own below ends with the thread stuck; this one lets it go at the end.
        const auto letGo = qScopeGuard([] {
            if (!qEnvironmentVariableIsSet("LEXI_SOUND_CHILD"))
                HangingSound::letGo->release();
        });
        worksheet::WorksheetOptions o;
        o.lockBeforeSound = lockFirst;
        FormWindow *w = open(o);
        // A second window, to show that input is still taken elsewhere while the sound thread is
        // stuck.
        FormWindow *other = open(o);
        testsupport::typeAndEnter(box(w, 0), "three");

        {
            // The finishing answer must come back within 5 s. If it blocked on the stuck open, the
            // watchdog would end the program.
            Watchdog dog(5000);
            testsupport::typeAndEnter(box(w, 1), "Paris");
        }
        QCOMPARE(caption(w, "Label7"), QStringLiteral("Correct Ans = 2, Wrong Ans = 0"));
        QCOMPARE(mark(w, 1), QStringLiteral("right-mark"));
        QVERIFY(box(w, 0)->isLocked() && box(w, 1)->isLocked());
        QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());
        auto *player = w->get<MediaPlayerControl>("WindowsMediaPlayer1");
        QVERIFY(player->isVisible());
        QVERIFY(!player->playButton()->isEnabled());
        // Proves the hang really happened, so the checks after it test a stuck engine and not a
        // fast one.
        QVERIFY(HangingSound::entered->tryAcquire(1, 5000));  // the engine is stuck in its call now

        // The other window judges an answer; this one's timer ticks; the bar says why nothing plays.
        testsupport::typeAndEnter(box(other, 0), "thre");
        QCOMPARE(desk->messages.size(), 1);
        QCOMPARE(box(other, 0)->text(), QStringLiteral("three"));
        const qint16 before = state(w).elapsedSeconds();
        w->get<TimerControl>("Timer1")->tick();
        QCOMPARE(state(w).elapsedSeconds(), qint16(before + 1));
        // The reason appears after the answer wait, plus a 2-second margin.
        QTRY_COMPARE_WITH_TIMEOUT(player->reason(), QStringLiteral("Sound not ready"),
                                  MediaPlayerControl::answerWaitMs() + 2000);
        QVERIFY(!player->playButton()->isEnabled());

        // Closing the window leaves the stuck thread behind without waiting for it.
        {
            Watchdog dog(5000);
            // Deleting the window must not join the stuck sound thread; the watchdog ends the run
            // if it does.
            delete w;
        }

        // So does ending the program: the same steps in a test program of its own, which must end.
        if (qEnvironmentVariableIsSet("LEXI_SOUND_CHILD"))
            return;
        // The same function and data row, run again in a child process with LEXI_SOUND_CHILD set.
        // The child returns early at the line above, and it must end with its sound thread still
        // stuck.
        const testsupport::ChildRun child = testsupport::runTestAgain(
            QStringLiteral("finishingWhileTheSoundSystemHangs:") + QTest::currentDataTag(), "LEXI_SOUND_CHILD", QStringLiteral("1"));
        QVERIFY2(child.ended, "the test program did not end while its sound thread was stuck");
        QVERIFY2(child.succeeded, (child.out + child.errors).constData());
    }

    // Why nothing can play is said on the bar, and the sheet is finished as it would be with sound.
    void noSoundIsSaidOnTheBar_data()
    {
        QTest::addColumn<bool>("moduleMissing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no output") << false << "No sound output";
        QTest::newRow("sound module missing") << true << "Sound not installed";
    }
    void noSoundIsSaidOnTheBar()
    {
        QFETCH(bool, moduleMissing);
        QFETCH(QString, reason);
        testsupport::writeFile(folder.path() + "/mp3/F01.mp3", QByteArray(64, '\0'));
        writeKey("three\r\n");
        // An empty folder, so no sound module exists at the path given.
        QTemporaryDir noModule;
        if (moduleMissing)
            testsupport::useSoundModule(noModule.path() + "/lexisound");
        else
            testsupport::useNoSound(QStringLiteral("No sound output"));
        const auto silentAgain = qScopeGuard([] { testsupport::useSilentSound(); });
        FormWindow *w = open();
        testsupport::typeAndEnter(box(w, 0), "three");
        QCOMPARE(caption(w, "Label7"), QStringLiteral("Correct Ans = 1, Wrong Ans = 0"));
        QCOMPARE(mark(w, 0), QStringLiteral("right-mark"));
        QVERIFY(box(w, 0)->isLocked());
        auto *player = w->get<MediaPlayerControl>("WindowsMediaPlayer1");
        // The reason arrives from the sound side later, so it is polled.
        QTRY_COMPARE(player->reason(), reason);
        QVERIFY(player->isVisible());
        QVERIFY(!player->playButton()->isEnabled());
        QCOMPARE(player->playButton()->toolTip(), reason);
        QVERIFY(player->findChild<QLabel *>()->isVisible());
        QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());
    }

    // Each answer shows in full up to 1,000 characters, then cut with an ellipsis; the check compares
    // whole answers, and the box then holds as much of the expected answer as it can.
    void longAnswersAreCutInTheMessage_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The cut mark is the single ellipsis character.
        const QString a1000(1000, 'a'), b1000(1000, 'b'), cut = QString(QChar(0x2026));
        QTest::newRow("0 characters") << "" << "b" << "Wrong! answer is \r\n\r\nYou wrote \r\nb";
        QTest::newRow("1 character") << "a" << "" << "Wrong! answer is \r\na\r\nYou wrote \r\n";
        QTest::newRow("1,000 characters") << a1000 << b1000
                                          << "Wrong! answer is \r\n" + a1000 + "\r\nYou wrote \r\n" + b1000;
        QTest::newRow("1,001 characters") << a1000 + "x" << b1000 + "y"
                                          << "Wrong! answer is \r\n" + a1000 + cut + "\r\nYou wrote \r\n" + b1000 + cut;
        // The first 1,000 characters match, but whole answers are compared, so this is still
        // wrong. The typed text is exactly 1,000 long and is not cut.
        QTest::newRow("1,001 against its first 1,000") << a1000 + "a" << a1000
                                                       << "Wrong! answer is \r\n" + a1000 + cut + "\r\nYou wrote \r\n" + a1000;
        // 8 << 20 is 8,388,608 expected characters against 32,767 typed ones. Both are cut at
        // 1,000 in the message.
        QTest::newRow("8 MB") << QString(8 << 20, 'a') << QString(32767, 'b')
                              << "Wrong! answer is \r\n" + a1000 + cut + "\r\nYou wrote \r\n" + b1000 + cut;
    }
    void longAnswersAreCutInTheMessage()
    {
        QFETCH(QString, expected);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        writeKey("\"" + expected.toLatin1() + "\"\r\n");
        FormWindow *w = open();
        // The full expected answer is kept, however long; only the message and the box shorten it.
        QCOMPARE(state(w).expectedAnswer(0).size(), expected.size());
        box(w, 0)->setText(typed);
        QCOMPARE(box(w, 0)->text(), typed);
        testsupport::pressEnter(box(w, 0));
        QCOMPARE(desk->messages.size(), 1);
        QCOMPARE(desk->messages[0].text, message);
        // The box takes the expected answer only up to its own maximum length.
        QCOMPARE(box(w, 0)->text(), expected.left(box(w, 0)->maxLength()));
        QCOMPARE(mark(w, 0), QStringLiteral("wrong-mark"));
    }

    void fewerFieldsThanBoxes()
    {
        // Two fields with no final line end, so only boxes 0 and 1 take part.
        writeKey("three\r\nParis");
        FormWindow *w = open();
        QCOMPARE(state(w).answerCount(), qint16(2));
        QVERIFY(box(w, 2)->isEnabled() && box(w, 3)->isEnabled());
        // Enter in a spare box judges the open box 0 with its own (empty) text
        QTest::keyClicks(box(w, 3), "free");
        // Enter in a spare box judges the open box 0 with box 0's own empty text. The spare box
        // keeps what was typed.
        testsupport::pressEnter(box(w, 3));
        QCOMPARE(desk->messages.size(), 1);
        QCOMPARE(desk->messages[0].text, QStringLiteral("Wrong! answer is \r\nthree\r\nYou wrote \r\n"));
        QCOMPARE(mark(w, 0), QStringLiteral("wrong-mark"));
        QCOMPARE(box(w, 3)->text(), QStringLiteral("free"));
        testsupport::typeAndEnter(box(w, 1), "Paris");
        QCOMPARE(caption(w, "Label7"), QStringLiteral("Correct Ans = 1, Wrong Ans = 1"));
        QVERIFY(box(w, 0)->isLocked() && box(w, 1)->isLocked());
        QVERIFY(!box(w, 2)->isLocked() && box(w, 2)->isEnabled());
        // Two of two answers judged finish the sheet, even though boxes 2 and 3 stay free.
        QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());
    }

    void emptyKeyFileJudgesNothing()
    {
        writeKey("");
        FormWindow *w = open();
        QCOMPARE(state(w).answerCount(), qint16(0));
        for (int i = 0; i < 4; ++i)
            QVERIFY(box(w, i)->isEnabled());
        testsupport::typeAndEnter(box(w, 0), "three");
        QVERIFY(desk->messages.isEmpty());
        QVERIFY(!box(w, 0)->isLocked());
        QVERIFY(caption(w, "Label7").isEmpty());
        QVERIFY(mark(w, 0).isEmpty());
        // With no answers the sheet never finishes, so this button stays enabled.
        QVERIFY(w->get<ButtonControl>("Command1")->isEnabled());
    }

    void missingKeyFileIsReportedAndTheWindowNotShown()
    {
        QFile::remove(folder.path() + "/txt/F01.txt");
        FormWindow *w = open();
        QVERIFY(w->showRefused());
        QVERIFY(!w->isVisible());
        QCOMPARE(desk->messages.size(), 1);
        // The title comes from the factory in open(), not from the key file.
        QCOMPARE(desk->messages[0].title, QStringLiteral("Lexiwell Part 2"));  // the title it was handed
        QVERIFY(desk->messages[0].text.contains(QDir::toNativeSeparators(folder.path() + "/txt/F01.txt")));
        delete w;
    }

    void moreFieldsThanBoxesAreCutAndToldOnce()
    {
        QByteArray many;
        // 150 lines against 4 boxes, so 146 are cut.
        for (int i = 0; i < 150; ++i)
            many += "a" + QByteArray::number(i) + "\r\n";
        writeKey(many);
        FormWindow *w = open();
        QCOMPARE(state(w).answerCount(), qint16(4));
        QCOMPARE(desk->messages.size(), 1);
        QVERIFY(desk->messages[0].text.contains("F01.txt"));
        QCOMPARE(state(w).expectedAnswer(3), QStringLiteral("a3"));
        // Past the answer count, the expected answer is empty.
        QVERIFY(state(w).expectedAnswer(4).isEmpty());
    }

    void elapsedSecondsStopAtTheLimit()
    {
        FormWindow *w = open();
        auto *timer = w->get<TimerControl>("Timer1");
        // 32,800 ticks pass the 16-bit limit. The count stops at 32,767 instead of wrapping to a
        // negative number.
        for (int i = 0; i < 32800; ++i)
            timer->tick();
        QCOMPARE(state(w).elapsedSeconds(), qint16(32767));
        testsupport::typeAndEnter(box(w, 0), "three");
        QCOMPARE(caption(w, "Label9"), QStringLiteral("T/Q 32767. S"));
    }

    void twoInstancesShareNothing()
    {
        FormWindow *a = open();
        FormWindow *b = open();
        QVERIFY(a != b);
        a->get<TimerControl>("Timer1")->tick();
        testsupport::typeAndEnter(box(a, 0), "three");
        QCOMPARE(state(a).currentBox(), qint16(1));
        QCOMPARE(state(b).currentBox(), qint16(0));
        // Ticks and answers in window a leave window b's controller at its start.
        QCOMPARE(state(b).elapsedSeconds(), qint16(0));
        QVERIFY(box(b, 0)->text().isEmpty());
        QVERIFY(mark(b, 0).isEmpty());
        QVERIFY(caption(b, "Label7").isEmpty());
    }

    void lockingBeforeTheSoundOption()
    {
        // A sound file the player cannot read: the sheet is locked all the same.
        testsupport::writeFile(folder.path() + "/mp3/F01.mp3", "not a sound");
        writeKey("three\r\n");
        worksheet::WorksheetOptions o;
        o.lockBeforeSound = true;
        FormWindow *w = open(o);
        testsupport::typeAndEnter(box(w, 0), "three");
        QVERIFY(box(w, 0)->isLocked());
        QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());
        QVERIFY(w->get<MediaPlayerControl>("WindowsMediaPlayer1")->shown());
    }

    void handlerOptionsNameImagesOfTheWindow_data()
    {
        QTest::addColumn<QByteArray>("handler");
        QTest::addColumn<QString>("message");  // empty: read and checked without a fault
        // No wrongMark is given, yet Image7 is read back below, so that name comes from
        // readOptions' default.
        QTest::newRow("own names") << QByteArray(R"({"markSlots": "Image2", "rightMark": "Image8", "lockBeforeSound": true})") << QString();
        // Image8 is a single image and not a control array, so it cannot be the slots.
        QTest::newRow("slots not an array") << QByteArray(R"({"markSlots": "Image8", "rightMark": "Image8"})")
                                            << "fixture.json: Image8: the handler's mark slots must be an array of images";
        // The window has no Image6.
        QTest::newRow("holder missing") << QByteArray(R"({"markSlots": "Image2", "rightMark": "Image6"})")
                                        << "fixture.json: Image6: the handler's mark holder must be one image";
        QTest::newRow("unknown field") << QByteArray(R"({"markSlot": "Image2"})") << "fixture.json: Form9: handler: unknown field 'markSlot'";
        QTest::newRow("empty name") << QByteArray(R"({"wrongMark": ""})") << "fixture.json: Form9: handler: 'wrongMark' must name a control";
        // The skeleton's departures, written wrong
        QTest::newRow("one credit word") << QByteArray(R"({"creditWords": ["Label1"]})")
                                         << "fixture.json: Form9: handler: 'creditWords' must list the two labels \"Content\" and \"Code\", or none";
        QTest::newRow("slot size of one number") << QByteArray(R"({"markSlotSize": [375]})") << "fixture.json: Form9: handler: 'markSlotSize' must be [width, height] in twips";
        QTest::newRow("font without a name") << QByteArray(R"({"answerFont": {"size": 12}})")
                                             << "fixture.json: Form9: handler: 'answerFont' must be a font: {\"name\": ..., \"size\": ...} and optionally \"bold\"";
        QTest::newRow("alignment right") << QByteArray(R"({"answerAlignment": 1})") << "fixture.json: Form9: handler: 'answerAlignment' must be 0 (left) or 2 (centred)";
        QTest::newRow("colour by name") << QByteArray(R"({"lineBackColor": "white"})") << "fixture.json: Form9: handler: 'lineBackColor' must be a colour value";
    }
    void handlerOptionsNameImagesOfTheWindow()
    {
        QFETCH(QByteArray, handler);
        QFETCH(QString, message);
        const QByteArray json = R"({"form": "Form9", "caption": "T01 Test", "clientWidth": 3000, "clientHeight": 1500, "events": ["Load"], "handler": )"
                                + handler + R"(, "controls": [
            {"name": "Image2", "index": 0, "type": "Image", "left": 0, "top": 0, "width": 375, "height": 375, "stretch": true},
            {"name": "Image8", "type": "Image", "left": 0, "top": 0, "width": 375, "height": 375, "stretch": true, "visible": false},
            {"name": "Image7", "type": "Image", "left": 0, "top": 0, "width": 375, "height": 375, "stretch": true, "visible": false}]})";
        const ReadResult r = readDefinition(json, "fixture.json");
        QVERIFY2(r.def, qPrintable(r.errors.join('\n')));
        // Problems from the definition check and the handler check together. A bad row must give
        // its message and nothing else.
        const QStringList problems = validateDefinition(*r.def, Catalogue{}) + worksheet::checkOptions(*r.def);
        if (message.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            const worksheet::WorksheetOptions o = worksheet::readOptions(*r.def).options;
            QCOMPARE(o.markSlots, QStringLiteral("Image2"));
            QCOMPARE(o.rightMark, QStringLiteral("Image8"));
            QCOMPARE(o.wrongMark, QStringLiteral("Image7"));
            QVERIFY(o.lockBeforeSound);
        } else {
            QVERIFY2(problems.contains(message), qPrintable(problems.join('\n')));
            QCOMPARE(problems.size(), 1);
        }
    }

    void theRealMessageBox()
    {
        // Without the fake desktop, messages open as real modal QMessageBox windows.
        desk.reset();  // the Qt desktop
        FormWindow *w = open();
        QString shown;
        QTimer closer;
        // The box runs modally and blocks the key press, so a timer polls every 20 ms for it, then
        // records and accepts it.
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->windowTitle() + "|" + box->text();
            box->accept();
            closer.stop();
        });
        closer.start();
        testsupport::typeAndEnter(box(w, 0), "two");
        // In the real box the line breaks appear as "\n", where the fake desktop recorded "\r\n".
        QCOMPARE(shown, QStringLiteral("Lexiwell : Marrowby|Wrong! answer is \nthree\nYou wrote \ntwo"));
        QCOMPARE(box(w, 0)->text(), QStringLiteral("three"));
    }
};

QTEST_MAIN(WorksheetTest)
#include "tst_worksheet.moc"
