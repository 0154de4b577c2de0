// Every window of both sets, from the definitions embedded in the programs.
#include "TestSupport.h"
#include "forms/Validator.h"
#include "index/PartValues.h"
#include "index/Sets.h"
#include "worksheet/DataPaths.h"
#include "worksheet/Skeleton.h"
#include "worksheet/TextFields.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QPainter>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace forms;
using worksheet::WorksheetController;

namespace {

// Both registries are filled together on the first call and kept for the whole process, so every
// test shares them. Any part other than 1 gets part two's registry. initTestCase calls this early
// so the registering happens before the first test.
FormRegistry &registryOf(int part)
{
    static FormRegistry one, two;
    static bool done = false;
    if (!done) {
        done = true;
        lexindex::registerPart(lexindex::partValues(1), one);
        lexindex::registerPart(lexindex::partValues(2), two);
    }
    return part == 1 ? one : two;
}

// The shared catalogues of the forms and the index are read first, then each JSON file in the
// part's own pictures folder. Errors pile up across all files, and any error ends the whole run
// through qFatal rather than failing one test.
Catalogue catalogueOf(int part)
{
    Catalogue cat;
    QStringList errors;
    for (const QString &f : {QStringLiteral("/forms/pictures.json"), QStringLiteral("/index/pictures.json")})
        readCatalogueFile(QStringLiteral(LEXI_SOURCE_DIR) + f, cat, errors);
    const QDir dir(QStringLiteral(LEXI_SOURCE_DIR "/sets/part%1/pictures").arg(part));
    for (const QString &f : dir.entryList({"*.json"}, QDir::Files))
        readCatalogueFile(dir.filePath(f), cat, errors);
    if (!errors.isEmpty())
        qFatal("%s", qPrintable(errors.join('\n')));
    return cat;
}

// Callers pass only worksheet windows, whose controller the cast takes to be a
// WorksheetController.
WorksheetController &state(FormWindow *w) { return *static_cast<WorksheetController *>(w->controller()); }
// The i-th control of the "Text1" array; answer boxes are counted from 0.
TextBoxControl *box(FormWindow *w, int i) { return w->get<TextBoxControl>("Text1", i); }

// The window is shown and waited on only when it did not refuse to show. A null from create is
// returned as it is, for the caller to check.
FormWindow *openShown(int part, const QString &form)
{
    FormWindow *w = registryOf(part).create(form);
    if (w && !w->showRefused())
        testsupport::showAndWait(w);
    return w;
}

// Captions longer than their label in the font the window was designed with: what does not fit is cut off.
struct CutCaption {
    // Which set the window belongs to: 1 or 2.
    int part;
    const char *form;
    // The label's objectName, matched against LabelControl::objectName() in
    // everyCaptionFitsItsLabel.
    const char *label;
    // Printed in the failure message when a cut line is found to show ink.
    const char *reason;
};
// everyCaptionFitsItsLabel requires every label listed here not to fit. It also requires the
// number of hits to equal the number of entries.
const CutCaption cutCaptions[] = {
    {2, "Form26", "Label6", "three lines in a label two lines high, as designed; the third never shows"},
    {2, "Form27", "Label6", "three lines in a label two lines high, as designed; the third never shows"},
};

// A linear search that returns a pointer into the static table, or null when the label is not
// listed.
const CutCaption *cutCaption(int part, const QString &form, const QString &label)
{
    for (const CutCaption &c : cutCaptions)
        if (c.part == part && form == QLatin1String(c.form) && label == QLatin1String(c.label))
            return &c;
    return nullptr;
}

// The text as the label paints it, black on white (on its own background where it fills one).
QImage paintedText(LabelControl *label)
{
    // RGB32 filled white, so any pixel the label does not paint stays white and counts as no ink
    // for inkRowFrom.
    QImage img(label->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPalette pal = label->palette();
    // The text colour is forced to black so the gray threshold in inkRowFrom sees the text
    // whatever colour the caption has. The change stays on the label, and wholeText also draws in
    // black, so the two images can be compared.
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    // DrawWindowBackground is not passed, so only a label that fills its own background paints
    // one; every other label lies on the white fill.
    label->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// The label's text drawn whole in the label's place for it, black on its background (as paintedText
// leaves it), with nothing cut.
QImage wholeText(LabelControl *label)
{
    QImage img(label->size(), QImage::Format_RGB32);
    // The same background paintedText gives: the label's own colour when it fills its background,
    // white otherwise.
    img.fill(label->autoFillBackground() ? label->palette().color(label->backgroundRole()) : QColor(Qt::white));
    QPainter p(&img);
    p.setFont(label->font());
    p.setPen(Qt::black);
    // The label's alignment plus word wrap, drawn into contentsRect with no clipping to whole
    // lines. If this image equals paintedText, nothing was cut.
    p.drawText(label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap, label->text());
    return img;
}

// The first pixel row at or below `top` that holds ink, or -1.
int inkRowFrom(const QImage &img, int top)
{
    // A negative top starts at row 0, and a top at or past the height returns -1. Rows are scanned
    // top down, so the first dark pixel found is in the first inked row. Gray below 200 counts as
    // ink.
    for (int y = std::max(0, top); y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 200)
                return y;
    return -1;
}

}  // namespace

// desk is a fresh fake desktop for each test, so its messages list starts empty in every test
// function.
class SetsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::ScopedFakeDesktop> desk;

private slots:
    void initTestCase()
    {
        // The embedded pictures and the program folder are set once here; cleanup points the
        // folder back after any test that moved it to a temporary directory.
        testsupport::useEmbeddedPictures();
        registryOf(1);
        worksheet::setProgramFolder(QStringLiteral(LEXI_PROGRAM_DIR));
    }
    void init() { desk = std::make_unique<platform::ScopedFakeDesktop>(); }
    void cleanup()
    {
        // Windows are deleted before the fake desktop is dropped, and the program folder is
        // restored for the next test.
        testsupport::deleteAllWindows();
        desk.reset();
        worksheet::setProgramFolder(QStringLiteral(LEXI_PROGRAM_DIR));
    }

    // For each part: the picture catalogue must validate, the index form must be registered, and
    // every definition must load, with the registry's errors printed if one does not. Every
    // definition must also validate against the catalogue, and every one except the index window
    // must match the worksheet skeleton.
    void everyDefinitionHoldsTogether()
    {
        for (int part : {1, 2}) {
            const Catalogue cat = catalogueOf(part);
            QVERIFY(validateCatalogue(cat).isEmpty());
            const QString indexForm = lexindex::partValues(part).indexForm;
            const QStringList names = registryOf(part).formNames();
            QVERIFY(names.contains(indexForm));
            for (const QString &name : names) {
                const FormDef *def = registryOf(part).definition(name);
                QVERIFY2(def, qPrintable(registryOf(part).errors(name).join('\n')));
                QStringList problems = validateDefinition(*def, cat);
                if (name != indexForm)
                    problems << worksheet::checkSkeleton(*def);
                QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            }
        }
    }

    void skeletonCheckCatchesADeparture()
    {
        // A copy, so the registry's own definition stays unchanged for the other tests.
        FormDef def = *registryOf(2).definition("Form2");
        // The untouched copy must pass first, so the two problems below come only from the two
        // edits.
        QVERIFY(worksheet::checkSkeleton(def).isEmpty());
        for (ControlDef &c : def.controls) {
            if (c.name == "WindowsMediaPlayer1")
                c.player["volume"] = 50;
            if (c.name == "Image5" && c.index == 3)
                c.name = "Image9";
        }
        // Exactly two problems are expected, the mark-slot count first and the player settings
        // second, each matched by the text the check reports.
        const QStringList problems = worksheet::checkSkeleton(def);
        QVERIFY2(problems.size() == 2, qPrintable(problems.join('\n')));
        QVERIFY2(problems[0].contains("Image5: 3 mark slots for 12 answer boxes"), qPrintable(problems[0]));
        QVERIFY2(problems[1].contains("WindowsMediaPlayer1: the player settings differ"), qPrintable(problems[1]));
    }

    // Each part's index file is read as a flat list of fields taken in pairs: caption, then form
    // name.
    void indexFilesListTheWorksheetsThatExist()
    {
        for (int part : {1, 2}) {
            const auto text = worksheet::readDataFile(worksheet::dataPath(lexindex::partValues(part).indexFile));
            QVERIFY(text);
            const QStringList fields = worksheet::readFields(*text);
            // An odd count would leave a caption without its form.
            QCOMPARE(fields.size() % 2, 0);
            const QStringList names = registryOf(part).formNames();
            // Example: a part with 6 registered names (5 worksheets and the index window) needs 10
            // fields.
            QCOMPARE(fields.size() / 2, names.size() - 1);  // every worksheet, not the index window
            for (int i = 0; i < fields.size(); i += 2) {
                const FormDef *def = registryOf(part).definition(fields[i + 1]);
                QVERIFY2(def, qPrintable(fields[i + 1]));
                // The caption in the index must equal the caption of the definition it names.
                QCOMPARE(fields[i], def->caption);
            }
        }
    }

    // One row per worksheet of both parts; the index window is left out.
    void everyWorksheetWorkedThrough_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("form");
        for (int part : {1, 2})
            for (const QString &name : registryOf(part).formNames())
                if (name != lexindex::partValues(part).indexForm)
                    QTest::addRow("part%d %s", part, qPrintable(name)) << part << name;
    }
    // Every box is answered right in box order. Focus must start on box 0 and be on box i when it
    // is typed into. At the end there must be no message, a full score, a right-mark in every mark
    // slot, every box locked, Command1 disabled, and the player visible with the worksheet's
    // completion sound.
    void everyWorksheetWorkedThrough()
    {
        QFETCH(int, part);
        QFETCH(QString, form);
        FormWindow *w = openShown(part, form);
        QVERIFY(w && !w->showRefused());
        const int boxes = worksheet::answerBoxCount(*w);
        // The key file named by the worksheet key must hold one answer per box, and the controller
        // must count the same number.
        const QStringList answers = worksheet::readAnswerKey(state(w).worksheetKey());
        QCOMPARE(answers.size(), boxes);
        QCOMPARE(int(state(w).answerCount()), boxes);
        QCOMPARE(QApplication::focusWidget(), box(w, 0));
        for (int i = 0; i < boxes; ++i) {
            QVERIFY2(box(w, i)->isEnabled(), qPrintable(QString::number(i)));
            QCOMPARE(QApplication::focusWidget(), box(w, i));
            testsupport::typeAndEnter(box(w, i), answers[i]);
        }
        QVERIFY2(desk->messages.isEmpty(), qPrintable(desk->messages.value(0).text));
        QCOMPARE(w->get<LabelControl>("Label7")->caption(), QStringLiteral("Correct Ans = %1, Wrong Ans = 0").arg(boxes));
        // The mark slots' control name comes from the options the controller read, not from a
        // fixed name.
        const QString slotName = state(w).options().markSlots;
        for (int i = 0; i < boxes; ++i) {
            QCOMPARE(w->get<ImageControl>(slotName, i)->pictureId(), QStringLiteral("right-mark"));
            QVERIFY(box(w, i)->isLocked());
        }
        QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());
        auto *player = w->get<MediaPlayerControl>("WindowsMediaPlayer1");
        QVERIFY(player->isVisible());
        QCOMPARE(player->url(), worksheet::completionSoundPath(state(w).worksheetKey()));
    }

    // Columns: the form, how many answer lines its key file gets, and which box must hold the
    // focus when it opens. Form10 shows the turn: with 11 answers box 11 is focused, and with 12
    // the focus goes back to box 0.
    void spareBoxesTakeTheFocusByTabOrder_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("focused");
        QTest::newRow("Form3") << "Form3" << 3 << 11;
        QTest::newRow("Form5") << "Form5" << 3 << 14;
        QTest::newRow("Form8") << "Form8" << 3 << 11;
        QTest::newRow("Form2") << "Form2" << 3 << 0;
        QTest::newRow("Form10 few") << "Form10" << 11 << 11;
        QTest::newRow("Form10 many") << "Form10" << 12 << 0;
        QTest::newRow("Form12") << "Form12" << 3 << 9;
        QTest::newRow("Form14") << "Form14" << 3 << 19;
    }
    void spareBoxesTakeTheFocusByTabOrder()
    {
        QFETCH(QString, form);
        QFETCH(int, answers);
        QFETCH(int, focused);
        QTemporaryDir dir;
        worksheet::setProgramFolder(dir.path());
        // The key is the first three characters of the caption. Each line written is "x", so
        // answers = 3 gives "x\r\nx\r\nx\r\n".
        const QString key = registryOf(2).definition(form)->caption.left(3);
        testsupport::writeFile(dir.path() + "/txt/" + key + ".txt", QByteArray("x\r\n").repeated(answers));
        FormWindow *w = openShown(2, form);
        QCOMPARE(QApplication::focusWidget(), box(w, focused));
        // Enter in the focused box judges box 0 all the same
        testsupport::pressEnter(box(w, focused));
        QCOMPARE(desk->messages.size(), 1);
        QCOMPARE(w->get<ImageControl>("Image5", 0)->pictureId(), QStringLiteral("wrong-mark"));
        QCOMPARE(state(w).currentBox(), qint16(1));
    }

    void eachProgramTitlesItsOwnMessages()
    {
        // Both sets are registered in this process; each worksheet still speaks for its own program.
        QTemporaryDir empty;
        // An empty program folder holds no data, so each Form2 refuses to show and posts exactly
        // one message.
        worksheet::setProgramFolder(empty.path());
        for (int part : {1, 2}) {
            FormWindow *w = registryOf(part).create("Form2");
            QVERIFY(w && w->showRefused());
            QCOMPARE(desk->messages.size(), 1);
            // takeFirst empties the list again, so the second part is also checked against a count
            // of 1. The title must be the program title of the part the window came from.
            QCOMPARE(desk->messages.takeFirst().title, lexindex::partValues(part).programTitle);
            // Deleted here, since a refused window was never shown.
            delete w;
        }
    }

    // Part 1's Form2 has 52 boxes. Only boxes 0 to 30 are answered.
    void alphabetSheetMarksBelowItsBoxes()
    {
        FormWindow *w = openShown(1, "Form2");
        QCOMPARE(worksheet::answerBoxCount(*w), 52);
        const QStringList answers = worksheet::readAnswerKey("Pg2");
        // Boxes open by index: the top row left to right, then the bottom row
        for (int i = 0; i < 30; ++i) {
            if (i > 0) {
                // Boxes 0 to 25 form the top row at 3000 twips, each to the right of the one
                // before. Box 26 starts the bottom row at 5280, so its left may go back.
                QVERIFY(box(w, i)->leftTw() > box(w, i - 1)->leftTw() || i == 26);
                QCOMPARE(box(w, i)->topTw(), i < 26 ? 3000 : 5280);
            }
            // Box 7 gets "?" and is the only wrong answer.
            testsupport::typeAndEnter(box(w, i), i == 7 ? QStringLiteral("?") : answers[i]);
        }
        QCOMPARE(w->get<ImageControl>("Image2", 7)->pictureId(), QStringLiteral("wrong-mark"));
        testsupport::typeAndEnter(box(w, 30), answers[30]);
        QCOMPARE(w->get<ImageControl>("Image2", 30)->pictureId(), QStringLiteral("right-mark"));
        // The mark slot of box 30 lies 600 twips below the box's top of 5280.
        QCOMPARE(w->get<ImageControl>("Image2", 30)->topTw(), 5880);
        QCOMPARE(w->get<ImageControl>("Image6")->pictureId(), QStringLiteral("logo"));
        // Image5 slot 0 keeps the picture from its definition; the marks on this sheet go to
        // Image2.
        QCOMPARE(w->get<ImageControl>("Image5", 0)->pictureId(), registryOf(1).definition("Form2")->find("Image5", 0)->picture);
        // Boxes 0 to 29 give 29 right and 1 wrong, and box 30 adds one right: 30 and 1.
        QCOMPARE(w->get<LabelControl>("Label7")->caption(), QStringLiteral("Correct Ans = 30, Wrong Ans = 1"));
    }

    void basicWrittenTestLocksBeforeTheSound_data()
    {
        // The "ID3" bytes only have to make a file exist; the empty row writes no sound file.
        QTest::addColumn<QByteArray>("sound");
        QTest::newRow("sound present") << QByteArray("ID3");
        QTest::newRow("no sound") << QByteArray();
    }
    void basicWrittenTestLocksBeforeTheSound()
    {
        QFETCH(QByteArray, sound);
        QTemporaryDir dir;
        worksheet::setProgramFolder(dir.path());
        QDir().mkpath(dir.path() + "/txt");
        // Only the Pg5 key is copied into the temporary folder, so whether a sound file exists
        // depends on the row alone.
        QFile::copy(QStringLiteral(LEXI_PROGRAM_DIR "/txt/Pg5.txt"), dir.path() + "/txt/Pg5.txt");
        if (!sound.isEmpty())
            testsupport::writeFile(dir.path() + "/mp3/Pg5.mp3", sound);
        FormWindow *w = openShown(1, "Form5");
        // This worksheet must have the option to lock every box before the sound plays.
        QVERIFY(state(w).options().lockBeforeSound);
        const QStringList answers = worksheet::readAnswerKey("Pg5");
        QCOMPARE(answers.size(), 39);
        QCOMPARE(answers[0], QStringLiteral("Sunday"));
        QCOMPARE(answers[7], QStringLiteral("January"));
        QCOMPARE(answers[38], QStringLiteral("20"));
        // Column by column: 7 days, 12 months, then 10 and 10 numbers
        const int columnLeft[] = {120, 3000, 6000, 8760};
        for (int i = 0; i < 39; ++i) {
            // Example: i = 20 is past the 7 days and the 12 months (i < 19 fails), so it falls in
            // column 2, whose left is 6000.
            const int column = i < 7 ? 0 : i < 19 ? 1 : i < 29 ? 2 : 3;
            QCOMPARE(box(w, i)->leftTw(), columnLeft[column]);
            testsupport::typeAndEnter(box(w, i), answers[i]);
        }
        for (int i = 0; i < 39; ++i)
            QVERIFY(box(w, i)->isLocked());
        QVERIFY(!w->get<ButtonControl>("Command1")->isEnabled());
        // The boxes lock whether or not there is a sound, but the player is shown only when the
        // mp3 exists.
        QCOMPARE(w->get<MediaPlayerControl>("WindowsMediaPlayer1")->isVisible(), !sound.isEmpty());
    }

    // Each reason why nothing can play reads whole on the narrowest media player of each program.
    void theNarrowestPlayerSaysWhyWhole_data()
    {
        // Six rows: each of three reasons for each part.
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("reason");
        for (int part : {1, 2})
            for (const char *reason : {"No sound output", "Sound not ready", "Sound not installed"})
                QTest::newRow(qPrintable(QStringLiteral("part %1, %2").arg(part).arg(reason))) << part << QString(reason);
    }
    // The narrowest player is chosen by the width in twips in each definition. On equal widths the
    // first form name is kept.
    void theNarrowestPlayerSaysWhyWhole()
    {
        QFETCH(int, part);
        QFETCH(QString, reason);
        QString narrowest;
        int width = INT_MAX;
        for (const QString &name : registryOf(part).formNames()) {
            const ControlDef *player = registryOf(part).definition(name)->find("WindowsMediaPlayer1");
            if (player && player->width < width) {
                width = player->width;
                narrowest = name;
            }
        }
        QVERIFY(!narrowest.isEmpty());
        testsupport::useNoSound(reason);
        // The guard puts back silent sound when the test leaves by any path, including a failed
        // check.
        const auto silentAgain = qScopeGuard([] { testsupport::useSilentSound(); });
        FormWindow *w = openShown(part, narrowest);
        auto *player = w->get<MediaPlayerControl>("WindowsMediaPlayer1");
        player->setShown(true);
        player->setUrl(QStringLiteral("F01.mp3"));
        // QTRY_COMPARE waits until the player reports the reason it cannot play.
        QTRY_COMPARE(player->reason(), reason);
        auto *label = player->findChild<QLabel *>();
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), reason);
        // The reason's width in the label's own font must fit the label's contentsRect, so it
        // shows whole on one line.
        QVERIFY2(label->fontMetrics().horizontalAdvance(reason) <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 (%2 twips): \"%3\" needs %4 pixels, has %5").arg(narrowest).arg(width).arg(reason)
                                .arg(label->fontMetrics().horizontalAdvance(reason)).arg(label->contentsRect().width())));
    }

    // Every label caption in the label the program builds for it, with the fonts the program uses: a
    // wrapped caption fits its rectangle, and one that sizes itself takes no more room on its line than
    // the definition gives it (the width it had when the window was designed); a caption that fits shows whole.
    void everyCaptionFitsItsLabel()
    {
        // misfits collects every failure so all are printed before a single fail. windows counts
        // every definition built and cut counts the listed cut captions met.
        QStringList misfits;
        int windows = 0, cut = 0;
        for (int part : {1, 2}) {
            for (const QString &name : registryOf(part).formNames()) {
                const FormDef *def = registryOf(part).definition(name);
                QVERIFY2(def, qPrintable(name));
                ++windows;
                // Built straight from the definition and never shown. It lives on the stack, so it
                // is destroyed at the end of each pass.
                FormWindow window(*def, lexindex::partValues(part).bundle, nullptr);
                const auto found = window.findChildren<LabelControl *>();
                for (LabelControl *label : found) {
                    const QString text = label->text();
                    // A label with no text has nothing to fit.
                    if (text.isEmpty())
                        continue;
                    const QString where = QStringLiteral("part %1 %2 %3 (\"%4\")").arg(part).arg(name, label->objectName(), text);
                    const QFontMetrics fm(label->font());
                    const ControlDef *cdef = def->find(label->name(), label->index());
                    QVERIFY(cdef);
                    if (!label->wordWrap()) {
                        // One line, as wide as its text; the definition holds the width it had when designed.
                        const int designed = twipsRectToPixels(cdef->left, cdef->top, cdef->width, cdef->height).width();
                        if (fm.horizontalAdvance(text) > designed || label->width() > designed)
                            misfits << QStringLiteral("%1: one line of %2 px, designed %3 px").arg(where).arg(label->width()).arg(designed);
                        continue;
                    }
                    const QRect room = label->contentsRect();
                    // The rectangle the wrapped text needs inside the label's contentsRect. The
                    // text fits only when that rectangle lies wholly inside contentsRect.
                    const QRect needed = fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
                    const bool fits = room.contains(needed);
                    if (const CutCaption *c = cutCaption(part, name, label->objectName())) {
                        ++cut;
                        QVERIFY2(!fits, qPrintable(where + QStringLiteral(": listed as cut but fits")));
                        // Only whole lines show: nothing of the first line that does not fit is drawn.
                        const QFontMetricsF fmf(label->font());
                        // lineSpacing includes the leading, but the last line needs none, so the
                        // leading is added back to the room's height. Example: height 26, leading
                        // 1, lineSpacing 13 gives floor(27 / 13) = 2 whole lines.
                        const int wholeLines = int(std::floor((room.height() + fmf.leading()) / fmf.lineSpacing()));
                        QVERIFY2(wholeLines >= 1, qPrintable(where));
                        // The first pixel row of the first line that does not fit; for the example
                        // above, ceil(2 * 13) = 26.
                        const int cutLineTop = int(std::ceil(wholeLines * fmf.lineSpacing()));
                        const QImage painted = paintedText(label);
                        const int ink = inkRowFrom(painted, cutLineTop);
                        // There must be no ink from that row down, so only whole lines are drawn.
                        QVERIFY2(ink < 0, qPrintable(QStringLiteral("%1 (%2): a cut line shows from row %3").arg(where, QLatin1String(c->reason)).arg(ink)));
                        continue;
                    }
                    // An unlisted wrapped caption must fit, and then the painted label must equal
                    // the whole text drawn without clipping.
                    if (!fits)
                        misfits << QStringLiteral("%1: needs %2 x %3 px in %4 x %5").arg(where).arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height());
                    else if (paintedText(label) != wholeText(label))  // and the label shows it whole
                        misfits << QStringLiteral("%1: fits in %2 x %3 px but is shown cut").arg(where).arg(room.width()).arg(room.height());
                }
            }
        }
        // Every definition the programs are built from: the worksheets and each part's index window.
        int definitionFiles = 0;
        // The Form*.json files of the worksheet and index folders are counted, and the number of
        // windows built must match that count.
        for (const char *folder : {"sets/part1", "sets/part2", "index/part1", "index/part2"})
            definitionFiles += int(QDir(QStringLiteral(LEXI_SOURCE_DIR "/") + QLatin1String(folder))
                                       .entryList({QStringLiteral("Form*.json")}, QDir::Files).size());
        QCOMPARE(windows, definitionFiles);
        // Each listed cut caption is met as many times as there are entries.
        QCOMPARE(cut, int(std::size(cutCaptions)));
        // Every misfit is printed as a warning first, so one run shows them all, and the test then
        // fails once with their number.
        for (const QString &m : std::as_const(misfits))
            qWarning("%s", qPrintable(m));
        QVERIFY2(misfits.isEmpty(), qPrintable(QStringLiteral("%1 captions do not fit (listed above)").arg(misfits.size())));
    }
};

QTEST_MAIN(SetsTest)
#include "tst_sets.moc"
