// The index window: reading the index file, opening worksheets, the layout and the three commands.
#include "TestSupport.h"
#include "index/IndexController.h"
#include "index/IndexLayout.h"
#include "index/Sets.h"
#include "worksheet/DataPaths.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace forms;
using lexindex::IndexController;

// Notes the last window shown: the one the index window opened last.
class ShownWindows : public QObject {
public:
    // Held as a QPointer, so it turns null when that window is deleted; init clears it after the
    // index window's own Show, so a test that opens nothing sees null.
    QPointer<FormWindow> last;
    // Installed on the application in initTestCase, so it sees Show events for every object.
    // Returning false lets each event go on as usual.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Buttons, lists and other widgets get Show events too; the cast keeps only form windows,
        // and a later one replaces an earlier one.
        if (e->type() == QEvent::Show)
            if (auto *w = dynamic_cast<FormWindow *>(o))
                last = w;
        return false;
    }
};

// Each test runs against a fresh fake desktop and a fresh start-up index window. The desktop
// records the messages, opened documents, started programs and end requests that the tests count.
class IndexTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    FormRegistry registry;
    // Recreated in init and reset in cleanup, so each test counts its messages, openings and end
    // requests from zero.
    std::unique_ptr<platform::ScopedFakeDesktop> desk;
    FormWindow *index = nullptr;
    ShownWindows shown;
    FormWindow *lastOpened() const { return shown.last; }

    void writeIndex(const QByteArray &content) { testsupport::writeFile(folder.path() + "/txt/index2.txt", content); }
    // With no window given, it uses the start-up index window. The cast assumes the window's
    // controller is an index controller, as it is for every Form1 window made from this registry.
    IndexController &ctl(FormWindow *w = nullptr) { return *static_cast<IndexController *>((w ? w : index)->controller()); }
    ListControl *list(FormWindow *w = nullptr) { return (w ? w : index)->get<ListControl>("List1"); }
    QStringList lines(FormWindow *w = nullptr)
    {
        QStringList out;
        for (int i = 0; i < list(w)->count(); ++i)
            out << list(w)->item(i)->text();
        return out;
    }
    // Calls the activation handler directly instead of switching windows. The tests show that this
    // is when the index file is read again and the list refilled.
    void activate(FormWindow *w = nullptr) { ctl(w).formActivate(w ? *w : *index); }
    // Counts only visible top-level form windows other than the start-up index, which stand for
    // the windows the index opened.
    QList<FormWindow *> worksheetWindows()
    {
        QList<FormWindow *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<FormWindow *>(w); f && f != index && f->isVisible())
                out << f;
        return out;
    }

private slots:
    // The event filter and the program folder must be in place before init starts the index
    // window. Otherwise its Show is missed and the index and answer-key paths point elsewhere.
    void initTestCase()
    {
        testsupport::useEmbeddedPictures();
        qApp->installEventFilter(&shown);
        lexindex::registerPart(lexindex::partValues(2), registry);
        worksheet::setProgramFolder(folder.path());
        // Answer keys for the worksheets the tests open
        testsupport::writeFile(folder.path() + "/txt/P32.txt", QByteArray("a\r\n").repeated(12));
        testsupport::writeFile(folder.path() + "/txt/P33.txt", QByteArray("b\r\n").repeated(12));
    }
    void init()
    {
        desk = std::make_unique<platform::ScopedFakeDesktop>();
        writeIndex("\"P32 Using Numbers 1\",Form2\r\n\"P33 Using Numbers 2\",Form3\r\n");
        index = lexindex::startIndexWindow(lexindex::partValues(2), registry);
        QVERIFY(index);
        QVERIFY(QTest::qWaitForWindowExposed(index));
        QCoreApplication::processEvents();
        // The start-up window's own Show has just set this; clearing it means lastOpened() reports
        // only windows opened by the test.
        shown.last = nullptr;
    }
    void cleanup()
    {
        testsupport::deleteAllWindows();
        index = nullptr;
        desk.reset();
    }

    void startsMaximizedWithTheListFilled()
    {
        QVERIFY(index->isMaximized());
        QCOMPARE(index->caption(), QStringLiteral("Index"));
        QTRY_COMPARE(lines(), (QStringList{"P32 Using Numbers 1", "P33 Using Numbers 2"}));
        QCOMPARE(ctl().indexForm(1), QStringLiteral("Form3"));
        QCOMPARE(index->get<ButtonControl>("Command3")->text(), QStringLiteral("Go to 'Part 1' of this program"));
        QVERIFY(index->get<ButtonControl>("Command2")->text().startsWith("Open 'Ovenbird' in Acobat Reader (You can get Acrobat Reader from "));
        QVERIFY(index->get<ButtonControl>("Command1")->text().startsWith("Launch '"));
    }

    // The rows show that a comma and a line break both end a field, and that fields pair up as
    // title then form. An unquoted comma therefore shifts "part one" into the form slot and leaves
    // the second form empty. A blank line adds a record with an empty title and form.
    void indexFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("formNames");
        QTest::newRow("empty") << QByteArray() << QStringList{} << QStringList{};
        QTest::newRow("quoted comma") << QByteArray("\"Sums, part one\",Form2\r\n") << QStringList{"Sums, part one"} << QStringList{"Form2"};
        QTest::newRow("unquoted comma shifts") << QByteArray("Sums, part one,Form2\r\n") << QStringList{"Sums", "Form2"} << QStringList{"part one", ""};
        QTest::newRow("extra blank line") << QByteArray("A,Form2\r\n\r\n") << QStringList{"A", ""} << QStringList{"Form2", ""};
        QTest::newRow("spread over lines") << QByteArray("A\r\nForm2\r\nB\r\nForm3\r\n") << QStringList{"A", "B"} << QStringList{"Form2", "Form3"};
        // Bytes 0x91 and 0x92 are not treated as quotes to strip; the expected title keeps them as
        // the curly quote characters.
        QTest::newRow("typographic quotes") << QByteArray("\x91" "first\x92,Form2\r\n") << QStringList{QString::fromUtf8("\u2018first\u2019")} << QStringList{"Form2"};
    }
    void indexFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, formNames);
        writeIndex(content);
        activate();
        QCOMPARE(lines(), titles);
        for (int i = 0; i < formNames.size(); ++i)
            QCOMPARE(ctl().indexForm(i), formNames[i]);
        // None of these layouts counts as a bad file: no message is shown.
        QVERIFY(desk->messages.isEmpty());
    }

    // 101 records, T0 to T100, load silently. With 103 records the list still stops at 101, and
    // two activations give only one message naming the file.
    void atMost101Records()
    {
        QByteArray content;
        for (int i = 0; i < 101; ++i)
            content += "T" + QByteArray::number(i) + ",Form2\r\n";
        writeIndex(content);
        activate();
        QCOMPARE(list()->count(), 101);
        QCOMPARE(lines().last(), QStringLiteral("T100"));
        QVERIFY(desk->messages.isEmpty());
        writeIndex(content + "T101,Form3\r\nT102,Form3\r\n");
        activate();
        activate();
        QCOMPARE(list()->count(), 101);
        QCOMPARE(desk->messages.size(), 1);
        QVERIFY(desk->messages[0].text.contains("index2.txt"));
    }

    // A missing file is reported once while it stays missing. Once it reappears and goes again, it
    // is reported anew, making two messages.
    void missingIndexFileToldOnceWhileItStaysMissing()
    {
        QFile::remove(folder.path() + "/txt/index2.txt");
        activate();
        activate();
        QCOMPARE(list()->count(), 0);
        QCOMPARE(desk->messages.size(), 1);
        QCOMPARE(desk->messages[0].title, QStringLiteral("Lexiwell Part 2"));
        QVERIFY(desk->messages[0].text.contains(QDir::toNativeSeparators(folder.path() + "/txt/index2.txt")));
        writeIndex("A,Form2\r\n");
        activate();
        QCOMPARE(list()->count(), 1);
        QFile::remove(folder.path() + "/txt/index2.txt");
        activate();
        QCOMPARE(desk->messages.size(), 2);
    }

    void fileChangedBetweenActivations()
    {
        activate();
        QCOMPARE(list()->count(), 2);
        writeIndex("Only one,Form3\r\n");
        // Writing the file alone changes nothing; the list keeps its two old lines.
        QCOMPARE(list()->count(), 2);  // not before the next activation
        activate();
        QCOMPARE(lines(), QStringList{"Only one"});
    }

    // Each selection opens a new window with its own controller. Typing the answer "a" into the
    // second window moves only its current box to 1, while the first stays at 0.
    void clickingALineTwiceGivesTwoWindows()
    {
        activate();
        list()->setCurrentRow(0);
        FormWindow *first = lastOpened();
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->caption(), QStringLiteral("P32 Using Numbers 1"));
        QVERIFY(!first->parentWidget());
        // Because activation clears the selection, setting row 0 again is a change and opens a
        // window once more.
        activate();  // coming back to the index empties the list: no line selected
        QCOMPARE(list()->listIndex(), -1);
        list()->setCurrentRow(0);
        FormWindow *second = lastOpened();
        QVERIFY(second && second != first);
        testsupport::typeAndEnter(second->get<TextBoxControl>("Text1", 0), "a");
        QCOMPARE(static_cast<worksheet::WorksheetController *>(second->controller())->currentBox(), qint16(1));
        QCOMPARE(static_cast<worksheet::WorksheetController *>(first->controller())->currentBox(), qint16(0));
    }

    void arrowKeyOpensAWindow()
    {
        activate();
        list()->setFocus();
        // From no selection, the first Down selects row 0 and opens it; the second Down opens row
        // 1, leaving two worksheet windows.
        QTest::keyClick(list(), Qt::Key_Down);
        QVERIFY(lastOpened());
        QCOMPARE(lastOpened()->caption(), QStringLiteral("P32 Using Numbers 1"));
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(lastOpened()->caption(), QStringLiteral("P33 Using Numbers 2"));
        QCOMPARE(worksheetWindows().size(), 2);
    }

    void recordsThatOpenNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        // One field with no comma or line end gives a title with an empty form name.
        QTest::newRow("no form name") << QByteArray("Lonely title") << "names no worksheet window";
        QTest::newRow("unknown form") << QByteArray("Nowhere,Form99\r\n") << "\"Form99\", which this program does not have";
    }
    void recordsThatOpenNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        writeIndex(content);
        activate();
        list()->setCurrentRow(0);
        QVERIFY(!lastOpened());
        QCOMPARE(desk->messages.size(), 1);
        QVERIFY2(desk->messages[0].text.contains(says), qPrintable(desk->messages[0].text));
        QVERIFY(worksheetWindows().isEmpty());
    }

    void worksheetWithoutAnswerKeyIsNotShown()
    {
        // initTestCase writes answer keys only for P32 and P33, so P34 has none and its window
        // must not appear.
        writeIndex("P34,Form4\r\n");
        activate();
        list()->setCurrentRow(0);
        QVERIFY(!lastOpened());
        QCOMPARE(desk->messages.size(), 1);
        QVERIFY(desk->messages[0].text.contains("P34.txt"));
        QVERIFY(worksheetWindows().isEmpty());
    }

    void sameFormTwiceAndTheIndexItself()
    {
        writeIndex("A,Form2\r\nB,Form2\r\nIndex again,Form1\r\n");
        activate();
        list()->setCurrentRow(0);
        FormWindow *a = lastOpened();
        list()->setCurrentRow(1);
        FormWindow *b = lastOpened();
        QVERIFY(a && b && a != b);
        QCOMPARE(a->formName(), b->formName());
        // A record naming Form1 opens a second index window, not the start-up one, and that window
        // reads the same three records.
        list()->setCurrentRow(2);
        FormWindow *second = lastOpened();
        QVERIFY(second && second != index);
        QCOMPARE(second->caption(), QStringLiteral("Index"));
        QTRY_COMPARE(lines(second).size(), 3);
        // It takes the list's size from the start-up index window
        QCOMPARE(list(second)->widthTw(), list()->widthTw());
    }

    // The expected numbers follow these rules: list width is max(0, width − 5835 − 800), so 12000
    // gives 5365 and 6635 gives 0. Image2's left is left + width − 5835 − 50, unclamped, so 3000
    // gives −2885. Image1's top is top + height − 4640, so 9000 gives 4360. The list height set is
    // max(0, height − 3695), so 9000 gives 5305.
    void layout_data()
    {
        QTest::addColumn<QRectF>("rect");  // left, top, width, height in twips
        QTest::addColumn<int>("image1Left");
        QTest::addColumn<int>("image1Top");
        QTest::addColumn<int>("image2Left");
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("listHeightSet");
        QTest::newRow("at 0,0") << QRectF(0, 0, 12000, 9000) << 9235 << 4360 << 6115 << 5365 << 5305;
        QTest::newRow("moved") << QRectF(3000, 2000, 12000, 9000) << 12235 << 6360 << 9115 << 5365 << 5305;
        QTest::newRow("height limit") << QRectF(0, 0, 12000, 3695) << 9235 << -945 << 6115 << 5365 << 0;
        QTest::newRow("width limit") << QRectF(0, 0, 6635, 9000) << 3870 << 4360 << 750 << 0 << 5305;
        QTest::newRow("below the limits") << QRectF(0, 0, 3000, 2000) << 235 << -2640 << -2885 << 0 << 0;
    }
    void layout()
    {
        QFETCH(QRectF, rect);
        QFETCH(int, image1Left);
        QFETCH(int, image1Top);
        QFETCH(int, image2Left);
        QFETCH(int, listWidth);
        QFETCH(int, listHeightSet);
        // The stored sizes of the Part 2 index window
        FormWindow *w = registry.create("Form1");
        const lexindex::WindowRect r{float(rect.left()), float(rect.top()), float(rect.width()), float(rect.height())};
        lexindex::runIndexLayout(*w, r, r);
        QCOMPARE(w->control("Image1")->leftTw(), image1Left);
        QCOMPARE(w->control("Image1")->topTw(), image1Top);
        QCOMPARE(w->control("Image2")->leftTw(), image2Left);
        QCOMPARE(w->control("Image2")->topTw(), 0);
        auto *l = w->get<ListControl>("List1");
        QCOMPARE(l->widthTw(), listWidth);
        for (const char *c : {"Frame1", "Command1", "Command2", "Command3"})
            QCOMPARE(w->control(c)->widthTw(), listWidth);
        // The list shows whole lines: it reports at most the height set, and the frame follows it
        QVERIFY(l->heightTw() <= listHeightSet);
        QVERIFY(l->heightTw() >= 0);
        // The frame sits 1730 twips below the height the list reports, not the height it was
        // given.
        QCOMPARE(w->control("Frame1")->topTw(), l->heightTw() + 1680 + 50);
        // At 15 twips a pixel, setting 5305 loses less than one line's height when the list rounds
        // down to whole lines.
        if (listHeightSet == 5305) {
            l->setHeightTw(5305);
            QVERIFY(5305 - l->heightTw() < 15 * l->lineHeightPixels());
        }
        delete w;
    }

    void resizeLaysOutAgain()
    {
        // The window starts maximized, and resize has no effect until it is restored.
        index->showNormal();
        index->resize(700, 500);
        QTRY_COMPARE(index->get<ListControl>("List1")->widthTw(), std::max(0, index->widthTw() - 5835 - 800));
        QCOMPARE(index->control("Image2")->leftTw(), index->widthTw() + index->leftTw() - 5835 - 50);
    }

    void theThreeCommands()
    {
        // Each click opens the content address again; the two clicks give two entries.
        index->get<ButtonControl>("Command1")->click();
        index->get<ButtonControl>("Command1")->click();
        QCOMPARE(desk->opened.size(), 2);
        QVERIFY(desk->opened[0].startsWith("https://"));
        QCOMPARE(desk->opened[0], lexindex::contentAddress());
        index->get<ButtonControl>("Command2")->click();
        QCOMPARE(desk->opened.last(), QDir::toNativeSeparators(folder.path() + "/complete-ovenbird.pdf"));
        // Command3 starts the other part's program from the program folder and then asks this
        // program to end once.
        index->get<ButtonControl>("Command3")->click();
        QCOMPARE(desk->started, QStringList{QDir::toNativeSeparators(folder.path() + "/" + lexindex::partValues(2).otherProgram)});
        QCOMPARE(desk->ended, 1);
        QVERIFY(desk->messages.isEmpty());
    }

    void otherProgramMissingIsReported()
    {
        // When the start fails, no end is requested, one message is shown and the index window
        // stays up.
        desk->startSucceeds = false;
        index->get<ButtonControl>("Command3")->click();
        QCOMPARE(desk->ended, 0);
        QCOMPARE(desk->messages.size(), 1);
        QVERIFY(desk->messages[0].text.contains("cannot be started"));
        QVERIFY(index->isVisible());
    }
};

QTEST_MAIN(IndexTest)
#include "tst_index.moc"
