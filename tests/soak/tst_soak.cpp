// One worksheet window opened, worked through and closed 200 times in one process: every round must
// judge, mark and score as the first did, and leave nothing behind (run it under the sanitizers too).
#include "TestSupport.h"
#include "index/PartValues.h"
#include "worksheet/DataPaths.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace forms;
using worksheet::WorksheetController;

// One registry holding only the fixture Form2, and a temporary folder as the program folder; both
// stay for all 200 rounds.
class SoakTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    FormRegistry registry;

    static TextBoxControl *box(FormWindow *w, int i) { return w->get<TextBoxControl>("Text1", i); }
    static QString caption(FormWindow *w, const char *label) { return w->get<LabelControl>(label)->caption(); }
    // The mark shown in Image5 slot i for answer box i.
    static QString mark(FormWindow *w, int i) { return w->get<ImageControl>("Image5", i)->pictureId(); }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        lexindex::applyCaptionSettings();
        testsupport::usePicturesOf({QStringLiteral(LEXI_FIXTURES "/part2/pictures/fixture.json")});
        worksheet::setProgramFolder(folder.path());
        // The fourth line, "", stands for the empty answer the test expects for box 3.
        testsupport::writeFile(folder.path() + "/txt/F01.txt", "three\r\nParis\r\ncold\r\n\"\"\r\n");
        // A new controller is made for each window, from the options read from its definition and
        // the program title.
        registry.add(testsupport::loadFixture("part2/Form2.json"), QStringLiteral("part2"),
                     [](const FormDef &def) { return new WorksheetController(worksheet::readOptions(def).options, QStringLiteral("Lexiwell Part 2")); });
    }
    void cleanupTestCase() { worksheet::setProgramFolder({}); }

    void openWorkThroughAndClose200Times()
    {
        const QStringList expected{"three", "Paris", "cold", ""};
        // Per box, a right answer and a wrong one (by letter case, a trailing blank, a word, any text).
        const QStringList wrong{"Three", "paris", "cold ", "x"};
        // The number of top-level widgets before any round; each round must end at this count
        // again.
        const qsizetype windowsBefore = QApplication::topLevelWidgets().size();

        for (int round = 0; round < 200; ++round) {
            // A fresh fake desktop each round, so the message count starts at 0.
            platform::ScopedFakeDesktop desk;
            FormWindow *w = registry.create(QStringLiteral("Form2"));
            QVERIFY(w && !w->showRefused());
            testsupport::showAndWait(w);
            // QPointers turn null once their objects are deleted, which shows whether closing
            // really freed the window and the controller.
            QPointer<FormWindow> window(w);
            QPointer<QObject> controller(w->controller());
            QCOMPARE(static_cast<WorksheetController *>(w->controller())->answerCount(), qint16(4));
            QVERIFY(caption(w, "Label7").isEmpty());

            // Round r answers box i wrongly when bit i of r is set: all 16 patterns, again and again.
            int right = 0, wrongs = 0;
            for (int i = 0; i < 4; ++i) {
                // Example: round 5 is binary 0101, so boxes 0 and 2 are answered wrongly. Over 200
                // rounds, patterns 0 to 7 run 13 times each and patterns 8 to 15 run 12 times
                // each.
                const bool isWrong = (round >> i) & 1;
                const QString typed = isWrong ? wrong[i] : expected[i];
                QVERIFY2(box(w, i)->isEnabled(), qPrintable(QStringLiteral("round %1 box %2").arg(round).arg(i)));
                testsupport::typeAndEnter(box(w, i), typed);
                (isWrong ? wrongs : right) += 1;
                QCOMPARE(caption(w, "Label7"), QStringLiteral("Correct Ans = %1, Wrong Ans = %2").arg(right).arg(wrongs));
                QCOMPARE(mark(w, i), isWrong ? QStringLiteral("wrong-mark") : QStringLiteral("right-mark"));
                // After a wrong entry the box still ends up showing the expected answer.
                QCOMPARE(box(w, i)->text(), expected[i]);
                QVERIFY(box(w, i)->isLocked());
                // Each wrong answer posts exactly one message, and a right one posts none.
                QCOMPARE(desk.messages.size(), wrongs);
                if (isWrong) {
                    QCOMPARE(desk.messages.last().title, QStringLiteral("Lexiwell : Marrowby"));
                    QCOMPARE(desk.messages.last().text,
                             QStringLiteral("Wrong! answer is \r\n%1\r\nYou wrote \r\n%2").arg(expected[i], typed));
                }
            }
            QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());

            w->close();
            // Flushes the deferred deletion closing may post, so the checks below see the window
            // and controller already gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(window.isNull(), qPrintable(QStringLiteral("round %1: the window outlived its closing").arg(round)));
            QVERIFY(controller.isNull());
            QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
        }
    }
};

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
