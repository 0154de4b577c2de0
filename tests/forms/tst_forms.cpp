// The window runtime: windows built from small fixture definitions, read back and sampled.
#include "TestSupport.h"
#include "forms/Sound.h"
#include "forms/Validator.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QtMath>
#include <QTest>
#include <QtEndian>

using namespace forms;

namespace {

// Records each handler call as one string in events, in the order the window makes the calls, so
// that tests can compare the whole sequence. keyPress takes the key code by reference and sets it
// to 0 when it equals discardCode; eventsInTheirOrder shows that a zeroed code is not typed into
// the box. At -1, discardCode matches none of the codes these tests send.
struct Recorder : FormController {
    QStringList events;
    int discardCode = -1;
    void formLoad(FormWindow &) override { events << "Load"; }
    void formActivate(FormWindow &) override { events << "Activate"; }
    void formResize(FormWindow &) override { events << "Resize"; }
    // The index is -1 for a control outside an array, which is why the tests expect strings such
    // as "Click Command1 -1".
    void click(FormWindow &, const QString &c, int i) override { events << QStringLiteral("Click %1 %2").arg(c).arg(i); }
    void keyPress(FormWindow &, const QString &c, int i, int &code) override
    {
        // The code is logged before it may be zeroed, so a discarded key still shows its own code
        // in the log.
        events << QStringLiteral("KeyPress %1 %2 %3").arg(c).arg(i).arg(code);
        if (code == discardCode)
            code = 0;
    }
    void timer(FormWindow &, const QString &c, int) override { events << "Timer " + c; }
};

// Builds the JSON text of a 3000 x 1500 twip window named Form9 that raises Load, Activate and
// Resize. At 15 twips a pixel that is 200 x 100 px, and imagesStretchedAndUnscaledAndCut relies on
// the 200. controls is spliced between the array brackets, so its entries must be comma-separated.
// extra is spliced right after the events array, so it must start with its own comma, as in ",
// \"windowState\": \"normal\"".
QByteArray window(const QByteArray &controls, const QByteArray &extra = {})
{
    return R"({"form": "Form9", "caption": "T01 Test", "clientWidth": 3000, "clientHeight": 1500, "events": ["Load", "Activate", "Resize"])"
           + extra + R"(, "controls": [)" + controls + "]}";
}

// Loads the window but does not show it, so Load has already run and nothing else has when this
// returns. Tests that need pixels or focus call showAndWait afterwards. If rec is given, it
// receives the Recorder the window calls.
FormWindow *build(const QByteArray &json, Recorder **rec = nullptr)
{
    auto *r = new Recorder;
    if (rec)
        *rec = r;
    // "part2" names the picture set; the tests fetch pictures from PictureCache under the same
    // name.
    auto *w = new FormWindow(testsupport::parseDefinition(json), QStringLiteral("part2"), r);
    // load() is what raises Load: eventsInTheirOrder finds exactly {"Load"} in the log before the
    // window is shown.
    w->load();
    return w;
}

// A paint device that draws nothing and keeps the height, in device rows, of the tallest thing drawn on it.
class RecordingDevice final : public QPaintDevice {
public:
    // Only the size is stored; every other metric is fixed in metric() below.
    explicit RecordingDevice(QSize size) : m_size(size) {}
    // Each device owns its own engine, so two devices painted one after the other keep separate
    // records. The engine is mutable so that this const override can hand it out.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    // The tallest drawing in device rows, rounded up, over every painter that has run on this
    // device.
    int tallest() const { return m_engine.tallest; }

protected:
    // Reports a plain 32-bit device at 96 dots per inch and a pixel ratio of 1. QPainter then lays
    // things out as it would on an image of m_size, so the heights recorded match the rows a
    // raster image would receive.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    // Declares every paint-engine feature, so QPainter passes pixmaps, images, paths and polygons
    // straight through instead of emulating them. Rectangles, lines and ellipses reach drawPath or
    // drawPolygon through QPaintEngine's default implementations, so every fill lands in note().
    struct Engine final : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        int tallest = 0;
        QTransform transform;
        // Maps the rectangle through the current transform before measuring. A fill 95.2 rows tall
        // therefore counts as 96, and a 10-row fill under a 10x vertical scale counts as 100.
        void note(const QRectF &r) { tallest = std::max(tallest, qCeil(transform.mapRect(r).height())); }
        // Resets the transform, so a transform left by an earlier painter on the same device does
        // not carry over into this one.
        bool begin(QPaintDevice *) override { transform = {}; return true; }
        bool end() override { return true; }
        // Only the transform is followed. Pen, brush and clip are ignored, so a fill that a clip
        // would cut still counts at its full height.
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyTransform)
                transform = state.transform();
        }
        void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { note(r); }
        void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { note(r); }
        void drawTiledPixmap(const QRectF &r, const QPixmap &, const QPointF &) override { note(r); }
        // controlPointRect bounds every control point, so a curved path counts at least as tall as
        // what it draws.
        void drawPath(const QPainterPath &path) override { note(path.controlPointRect()); }
        void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override { note(QPolygonF(QList<QPointF>(points, points + count)).boundingRect()); }
        // Text counts as 1 x 1 at its origin, so text never makes a drawing tall.
        void drawTextItem(const QPointF &p, const QTextItem &) override { note(QRectF(p, QSizeF(1, 1))); }
        // User marks this as an engine of no built-in kind.
        Type type() const override { return User; }
    };
    // Returned for PdmWidth and PdmHeight.
    QSize m_size;
    mutable Engine m_engine;
};

}  // namespace

// Each private slot is one test. QTest runs them in declaration order, with cleanup() after each.
class FormsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test.
    void initTestCase() { testsupport::useEmbeddedPictures(); }
    // Windows made by build() are never deleted by the tests themselves. Deleting them here keeps
    // one test's windows, timers and focus out of the next;
    // deletingAllWindowsDeletesOwnedWindowsOnce checks this step.
    void cleanup()
    {
        testsupport::deleteAllWindows();
    }

    void scrollBarDrawnInBandsAsTheStyleDrawsIt()
    {
        // The list's scroll bar is drawn in bands of fewer than 96 rows (Qt's raster engine shares a fill
        // of 96 rows or more out to a pool of threads, which it starts on first use), each band as the
        // style draws that part of the bar: the same pixels as the style's bar drawn whole, for every
        // size, range, place and state a bar can be in.
        FormWindow *w = build(window(R"(
            {"name": "List1", "type": "ListBox", "left": 0, "top": 0, "width": 2000, "height": 1200, "tabIndex": 0})"));
        // The style the list gives its own scroll bar, compared below against the application's
        // style, which draws the bar in one piece.
        QStyle *banded = w->get<ListControl>("List1")->verticalScrollBar()->style();
        QStyle *style = QApplication::style();
        // If the list used the application style, every comparison below would compare the style
        // with itself and prove nothing.
        QVERIFY(banded != style);
        struct Range {
            int maximum, page, place;
        };
        // Each entry is maximum, page step and place: the start, middle and end of a short and of
        // a long range, plus a range of 0 where there is nothing to scroll.
        const QList<Range> ranges{{9, 43, 0}, {9, 43, 4}, {9, 43, 9}, {200, 10, 0}, {200, 10, 137}, {200, 10, 200}, {0, 10, 0}};
        struct State {
            const char *name;
            QStyle::State state;
            QStyle::SubControl active;
        };
        // Each entry is a name, a style state and the part drawn as active. Together they cover
        // hovering and dragging the slider, a pressed arrow, a window that is not active (no
        // State_Active) and a disabled bar (no State_Enabled).
        const QList<State> states{{"plain", QStyle::State_Enabled | QStyle::State_Active, QStyle::SC_None},
                                  {"hovered", QStyle::State_Enabled | QStyle::State_Active | QStyle::State_MouseOver, QStyle::SC_ScrollBarSlider},
                                  {"dragged", QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken, QStyle::SC_ScrollBarSlider},
                                  {"arrow pressed", QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken, QStyle::SC_ScrollBarAddLine},
                                  {"inactive window", QStyle::State_Enabled, QStyle::SC_None},
                                  {"disabled", QStyle::State_None, QStyle::SC_None}};
        // The tallest single drawing the plain style makes over every case, checked after the
        // loops.
        int tallest = 0;
        // The heights lie on both sides of 96 rows and of twice 95 rows, so a band split that left
        // a band of 96 rows, or dropped or doubled a row at a band's edge, would show up.
        for (const int height : {40, 95, 96, 190, 191, 500, 774, 1000})
            for (const Range &range : ranges)
                for (const State &state : states) {
                    QStyleOptionSlider opt;
                    opt.rect = QRect(0, 0, 16, height);
                    opt.state = state.state;
                    opt.palette = QApplication::palette();
                    opt.subControls = QStyle::SC_All;
                    opt.activeSubControls = state.active;
                    opt.orientation = Qt::Vertical;
                    opt.maximum = range.maximum;
                    opt.pageStep = range.page;
                    opt.singleStep = 1;
                    opt.sliderPosition = opt.sliderValue = range.place;
                    // Names the case in each failure message, e.g. "500 px, place 137 of 0..200,
                    // hovered".
                    const QString what = QStringLiteral("%1 px, place %2 of 0..%3, %4").arg(height).arg(range.place).arg(range.maximum).arg(state.name);
                    // No widget is passed, so the option alone decides what either style draws.
                    const auto drawnBy = [&](QStyle *s, const QColor &ground) {
                        QImage image(opt.rect.size(), QImage::Format_RGB32);
                        image.fill(ground);
                        QPainter p(&image);
                        // The painter ends when the lambda returns, before the image is compared.
                        s->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, nullptr);
                        return image;
                    };
                    // A second, white ground makes any pixel that one style leaves unpainted and
                    // the other paints differ under at least one of the two grounds.
                    for (const QColor &ground : {opt.palette.color(QPalette::Window), QColor(Qt::white)})
                        QVERIFY2(drawnBy(banded, ground) == drawnBy(style, ground), qPrintable("pixels differ: " + what));
                    // Each style draws on its own recording device, so the banded style's tallest
                    // drawing and the plain style's are measured apart.
                    RecordingDevice inBands(opt.rect.size()), whole(opt.rect.size());
                    {
                        QPainter p(&inBands);
                        banded->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, nullptr);
                    }
                    {
                        QPainter p(&whole);
                        style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, nullptr);
                    }
                    // Every drawing the banded style makes must stay below 96 rows, whatever the
                    // height, range or state.
                    QVERIFY2(inBands.tallest() < 96, qPrintable(QStringLiteral("a drawing %1 rows tall: ").arg(inBands.tallest()) + what));
                    // Only the plain style's height is gathered here, for the check after the
                    // loops.
                    tallest = std::max(tallest, whole.tallest());
                }
        // Drawn whole, a tall bar has fills of 96 rows and more: the device sees what the engine fills.
        QVERIFY(tallest >= 96);
    }

    // Controls earlier in the definition are drawn above later ones, even though Label2 sits at
    // the origin.
    void earlierRecordIsDrawnAbove()
    {
        // A red-backed label first, a green one second, overlapping at 20..40 px.
        FormWindow *w = build(window(R"(
            {"name": "Label1", "type": "Label", "left": 300, "top": 300, "width": 600, "height": 600, "tabIndex": 0, "backColor": "&H000000FF&"},
            {"name": "Label2", "type": "Label", "left": 0, "top": 0, "width": 600, "height": 600, "tabIndex": 1, "backColor": "&H0000FF00&"})"));
        // Label1 spans 20..60 px (300 and 900 twips) and Label2 spans 0..40 px, so 30,30 lies in
        // both.
        testsupport::showAndWait(w);
        // In the overlap, the first control's colour wins. The low byte of a colour value is red,
        // as colourValues shows.
        QCOMPARE(testsupport::pixelAt(w, {30, 30}), QColor(255, 0, 0));
        QCOMPARE(testsupport::pixelAt(w, {10, 10}), QColor(0, 255, 0));
        // 50,50 is inside Label1 alone; 100,80 is outside both labels, where the window's white
        // ground shows.
        QCOMPARE(testsupport::pixelAt(w, {50, 50}), QColor(255, 0, 0));
        QCOMPARE(testsupport::pixelAt(w, {100, 80}), QColor(255, 255, 255));
    }

    // Each edge is converted on its own, not the width: 0 and 375 twips become 0 and 25 px at 15
    // twips a pixel.
    void twipsToPixelsEdgeByEdge()
    {
        QCOMPARE(twipsRectToPixels(0, 0, 375, 375), QRect(0, 0, 25, 25));
        // Touching in twips touches on screen: 7 + 8 twips
        const QRect a = twipsRectToPixels(100, 0, 107, 10), b = twipsRectToPixels(207, 0, 100, 10);
        // a ends at twip 207, where b begins. Converting edges rather than widths puts both edges
        // on the same pixel, with no gap and no overlap.
        QCOMPARE(a.right() + 1, b.left());
        // Negative positions divide the same way: -360 / 15 = -24 and -480 / 15 = -32, and 600
        // twips give 40 px.
        QCOMPARE(twipsRectToPixels(-360, -480, 375, 600), QRect(-24, -32, 25, 40));
    }

    void tabOrderAndInitialFocus()
    {
        // Tab order 0: hidden box, 1: disabled-by-load? no: 1 is a label, 2: box B, 3: box A
        Recorder *rec = nullptr;
        // Text1(2) is first in tab order but hidden, Label1 cannot take the focus, and Text1(1) is
        // disabled before showing. The first control that can take the focus is therefore
        // Text1(0), at tab index 3.
        FormWindow *w = build(window(R"(
            {"name": "Text1", "index": 0, "type": "TextBox", "left": 0, "top": 0, "width": 900, "height": 300, "tabIndex": 3},
            {"name": "Text1", "index": 1, "type": "TextBox", "left": 0, "top": 400, "width": 900, "height": 300, "tabIndex": 2},
            {"name": "Text1", "index": 2, "type": "TextBox", "left": 0, "top": 800, "width": 900, "height": 300, "tabIndex": 0, "visible": false},
            {"name": "Label1", "type": "Label", "left": 1000, "top": 0, "width": 900, "height": 300, "tabIndex": 1, "caption": "x"},
            {"name": "Command1", "type": "CommandButton", "left": 1000, "top": 400, "width": 900, "height": 300, "tabIndex": 4, "caption": "&Go", "events": ["Click"]})"), &rec);
        // The box is disabled after load, so the focus chosen at show time must follow the
        // controls' current state and not their definitions.
        w->get<TextBoxControl>("Text1", 1)->setEnabled(false);
        testsupport::showAndWait(w);
        QCOMPARE(w->focusWidget(), w->get<TextBoxControl>("Text1", 0));
        // Tab goes on to Command1 (tab index 4), then wraps past the skipped controls back to
        // Text1(0).
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->focusWidget(), w->get<ButtonControl>("Command1"));
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->focusWidget(), w->get<TextBoxControl>("Text1", 0));
        // The access key clicks a visible, enabled button
        QTest::keyClick(w->windowHandle(), Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(rec->events.contains("Click Command1 -1"));
        rec->events.clear();
        // Once the button is hidden, the same chord must not click it. The wait gives any queued
        // click time to arrive before the check.
        w->get<ButtonControl>("Command1")->setShown(false);
        QTest::keyClick(w->windowHandle(), Qt::Key_G, Qt::AltModifier);
        QTest::qWait(300);
        QVERIFY(!rec->events.contains("Click Command1 -1"));
    }

    void eventsInTheirOrder()
    {
        Recorder *rec = nullptr;
        FormWindow *w = build(window(R"(
            {"name": "Text1", "index": 0, "type": "TextBox", "left": 0, "top": 0, "width": 900, "height": 300, "tabIndex": 0, "events": ["KeyPress"]},
            {"name": "Timer1", "type": "Timer", "interval": 1000, "events": ["Timer"]})"), &rec);
        // Only Load has run so far, because build() loads without showing.
        QCOMPARE(rec->events, QStringList{"Load"});
        testsupport::showAndWait(w);
        w->activateWindow();
        QTRY_VERIFY(rec->events.contains("Activate"));
        // Showing raises Resize right after Load, and Resize comes before Activate.
        QCOMPARE(rec->events.mid(0, 2), (QStringList{"Load", "Resize"}));
        QVERIFY(rec->events.indexOf("Resize") < rec->events.indexOf("Activate"));
        rec->events.clear();

        // KeyPress for every character, 13 for Enter, also while the box is locked
        auto *box = w->get<TextBoxControl>("Text1", 0);
        // KeyPress carries the character code: 97 and 98 for "ab", 13 for Enter, 99 for "c".
        QTest::keyClicks(box, "ab");
        // A locked box still raises KeyPress for each key but takes no text, so the text stays
        // "ab".
        box->setLocked(true);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, "c");
        QCOMPARE(rec->events, (QStringList{"KeyPress Text1 0 97", "KeyPress Text1 0 98", "KeyPress Text1 0 13", "KeyPress Text1 0 99"}));
        QCOMPARE(box->text(), QStringLiteral("ab"));
        // A handler may discard a key
        box->setLocked(false);
        // The Recorder zeroes the code of 'z', so only 'y' reaches the box and the text becomes
        // "aby".
        rec->discardCode = 'z';
        QTest::keyClicks(box, "zy");
        QCOMPARE(box->text(), QStringLiteral("aby"));

        rec->events.clear();
        // tick() raises the Timer event directly, so the test does not wait out the 1000 ms
        // interval.
        w->get<TimerControl>("Timer1")->tick();
        QCOMPARE(rec->events, QStringList{"Timer Timer1"});
    }

    void answeredBoxesStayReadable_data()
    {
        // lightRed gives the box the back colour 0x00C0C0FF, which reads as 255,192,192 with red
        // in the low byte. atLeast is the least contrast the text must keep on that ground.
        QTest::addColumn<bool>("lightRed");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<double>("atLeast");
        QTest::newRow("disabled") << false << true << 4.5;
        QTest::newRow("disabled, wrong answer") << true << true << 3.0;
        QTest::newRow("locked, wrong answer") << true << false << 3.0;
    }
    void answeredBoxesStayReadable()
    {
        QFETCH(bool, lightRed);
        QFETCH(bool, disabled);
        QFETCH(double, atLeast);
        FormWindow *w = build(window(R"(
            {"name": "Text1", "index": 0, "type": "TextBox", "left": 0, "top": 0, "width": 2700, "height": 375, "tabIndex": 0, "font": {"name": "MS Sans Serif", "size": 12}},
            {"name": "Text1", "index": 1, "type": "TextBox", "left": 0, "top": 600, "width": 2700, "height": 375, "tabIndex": 1, "font": {"name": "MS Sans Serif", "size": 12}})"));
        testsupport::showAndWait(w);
        auto *box = w->get<TextBoxControl>("Text1", 0);
        // A box 2700 twips (180 px) wide holding one word leaves empty ground at its right end,
        // where the sample below is taken.
        box->setText("Wednesday");
        // With the cursor at 0, the text shows from its first letter.
        box->setCursorPosition(0);
        box->setLocked(true);
        if (lightRed)
            box->setBackColor(ColorValue{0x00C0C0FFu});
        box->setEnabled(!disabled);
        // Moving the focus to the other box draws this one unfocused, without a caret that could
        // pass for the darkest pixel.
        w->get<TextBoxControl>("Text1", 1)->setFocus();
        QCoreApplication::processEvents();
        const QImage img = box->grab().toImage();
        // The ground right of the text, and the darkest pixel of the text
        const QColor ground = img.pixelColor(img.width() - 6, img.height() / 2);
        QColor ink = ground;
        // Searches the left half of the box, 3 px in from its edges so that the frame is skipped,
        // for the pixel with the lowest grey value.
        for (int y = 3; y < img.height() - 3; ++y)
            for (int x = 3; x < img.width() / 2; ++x)
                if (qGray(img.pixel(x, y)) < qGray(ink.rgb()))
                    ink = img.pixelColor(x, y);
        const double onGround = testsupport::contrastRatio(ink, ground);
        qInfo("text %s on ground %s: %.2f:1; on white %.2f:1, on light red %.2f:1", qPrintable(ink.name()), qPrintable(ground.name()), onGround,
              testsupport::contrastRatio(ink, Qt::white), testsupport::contrastRatio(ink, QColor(255, 192, 192)));
        QVERIFY2(onGround >= atLeast, qPrintable(QString::number(onGround)));
        // The text colour must read on both possible grounds of an answered box, plain and wrong,
        // whatever this row's ground is.
        QVERIFY(testsupport::contrastRatio(ink, Qt::white) >= 4.5);
        QVERIFY(testsupport::contrastRatio(ink, QColor(255, 192, 192)) >= 3.0);
        // The box keeps its look: light red after a wrong answer, otherwise not the white of an open box
        if (lightRed)
            QCOMPARE(ground, QColor(255, 192, 192));
        else
            QVERIFY(ground != QColor(Qt::white));
    }

    void keyboardAsOnTheDesktop()
    {
        Recorder *rec = nullptr;
        FormWindow *w = build(window(R"(
            {"name": "Text1", "index": 0, "type": "TextBox", "left": 0, "top": 0, "width": 900, "height": 300, "tabIndex": 0, "events": ["KeyPress"]},
            {"name": "Command1", "type": "CommandButton", "left": 1000, "top": 0, "width": 1800, "height": 315, "tabIndex": 1, "caption": "Go on", "font": {"name": "MS Sans Serif", "size": 9.75}, "events": ["Click"]})"), &rec);
        testsupport::showAndWait(w);
        // Alt with a letter in a box is a chord, not typing: no character and no KeyPress
        auto *box = w->get<TextBoxControl>("Text1", 0);
        box->setFocus();
        // Three letters give three KeyPress events, the count checked after the chord.
        QTest::keyClicks(box, "two");
        QTest::keyClick(box, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(box->text(), QStringLiteral("two"));
        QCOMPARE(rec->events.filter("KeyPress").size(), 3);
        // Enter on a focused button presses it, as the space bar does
        auto *button = w->get<ButtonControl>("Command1");
        // Taken before the button has the focus, so the comparison below picks up only what the
        // focus adds.
        const QImage unfocused = button->grab().toImage();
        button->setFocus();
        rec->events.clear();
        QTest::keyClick(button, Qt::Key_Return);
        // Return, keypad Enter and Space each raise exactly one Click.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(rec->events, (QStringList{"Click Command1 -1", "Click Command1 -1", "Click Command1 -1"}));
        // The focus mark stands out: a line of pixels at 3:1 or more against what was there before,
        // running along at least half of the button's edges
        const QImage focused = button->grab().toImage();
        int marked = 0;
        // Counts every pixel whose colour, with the focus, is at 3:1 or more against the same
        // pixel without it.
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (testsupport::contrastRatio(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= 3.0)
                    ++marked;
        qInfo("focus mark: %d pixels", marked);
        QVERIFY2(marked >= (focused.width() + focused.height()) / 2, qPrintable(QString::number(marked)));
    }

    void activateOnlyBetweenTheProgramsOwnWindows()
    {
        Recorder *ra = nullptr, *rb = nullptr;
        // Both windows are shown together; "windowState": "normal" is passed through extra with
        // its leading comma.
        FormWindow *a = build(window("", R"(, "windowState": "normal")"), &ra);
        FormWindow *b = build(window(""), &rb);
        testsupport::showAndWait(a);
        a->activateWindow();
        // The first activation counts, and each switch between the two windows counts again.
        QTRY_COMPARE(ra->events.count("Activate"), 1);
        testsupport::showAndWait(b);
        b->activateWindow();
        QTRY_COMPARE(rb->events.count("Activate"), 1);
        a->activateWindow();
        QTRY_COMPARE(ra->events.count("Activate"), 2);
        // Leaving for another program and coming back: no activation (simulated by the event alone)
        QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
        // Sent straight to a, with no other window of the program activated in between, so the
        // window must not raise Activate a third time.
        QApplication::sendEvent(a, &deactivate);
        QApplication::sendEvent(a, &activate);
        QCOMPARE(ra->events.count("Activate"), 2);
    }

    void listClickOnEverySelectionChange()
    {
        Recorder *rec = nullptr;
        FormWindow *w = build(window(R"(
            {"name": "List1", "type": "ListBox", "left": 0, "top": 0, "width": 2000, "height": 1200, "tabIndex": 0, "events": ["Click"]})"), &rec);
        auto *list = w->get<ListControl>("List1");
        list->addLine("one");
        list->addLine("two");
        testsupport::showAndWait(w);
        rec->events.clear();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->listIndex(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->listIndex(), 1);
        QCOMPARE(rec->events, (QStringList{"Click List1 -1", "Click List1 -1"}));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(rec->events.size(), 3);
        // The line height the list counts with is the one it draws
        QCOMPARE(list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top(), list->lineHeightPixels());
        // Emptying the list sets listIndex to -1 without raising Click, so the count stays at 3.
        list->clearLines();
        QCOMPARE(list->listIndex(), -1);
        QCOMPARE(rec->events.size(), 3);
        // Whole lines only: the height it reports is never above the height it was given
        list->setHeightTw(1000);
        QVERIFY(list->heightTw() <= 1000);
        QVERIFY(list->heightTw() > 1000 - 15 * list->lineHeightPixels());
        // A multiple of 15 twips is a whole number of pixels.
        QCOMPARE(list->heightTw() % 15, 0);
    }

    void listKeysAsAListBox_data()
    {
        // 30 lines, 6 shown; "from" the selected line (-1: none), "top" the first line shown; "reread":
        // the lines then emptied and added again, as every activation of the index does.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("reread");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("none, End") << -1 << 0 << false << int(Qt::Key_End) << 29;
        QTest::newRow("none, Home") << -1 << 12 << false << int(Qt::Key_Home) << 0;
        QTest::newRow("none, Page Down") << -1 << 0 << false << int(Qt::Key_PageDown) << 5;
        QTest::newRow("none, Page Down, scrolled") << -1 << 12 << false << int(Qt::Key_PageDown) << 17;
        QTest::newRow("none, Page Down, at the end") << -1 << 24 << false << int(Qt::Key_PageDown) << 29;
        QTest::newRow("none, Page Down, read anew at the end") << -1 << 24 << true << int(Qt::Key_PageDown) << 5;
        QTest::newRow("none, End, read anew at the end") << -1 << 24 << true << int(Qt::Key_End) << 29;
        QTest::newRow("none, Page Up, scrolled") << -1 << 12 << false << int(Qt::Key_PageUp) << 0;
        QTest::newRow("none, Down") << -1 << 12 << false << int(Qt::Key_Down) << 0;
        QTest::newRow("none, Up") << -1 << 0 << false << int(Qt::Key_Up) << 0;
        QTest::newRow("line 3, Page Down") << 3 << 0 << false << int(Qt::Key_PageDown) << 8;
        QTest::newRow("line 25, Page Down") << 25 << 24 << false << int(Qt::Key_PageDown) << 29;
        QTest::newRow("line 15, Page Up") << 15 << 10 << false << int(Qt::Key_PageUp) << 10;
        QTest::newRow("line 3, End") << 3 << 0 << false << int(Qt::Key_End) << 29;
        QTest::newRow("line 20, Home") << 20 << 15 << false << int(Qt::Key_Home) << 0;
        QTest::newRow("line 3, Down") << 3 << 0 << false << int(Qt::Key_Down) << 4;
        QTest::newRow("line 3, Up") << 3 << 0 << false << int(Qt::Key_Up) << 2;
    }
    void listKeysAsAListBox()
    {
        // The keys select as in a list box, and each press that selects a line raises one click.
        QFETCH(int, from);
        QFETCH(int, top);
        QFETCH(bool, reread);
        QFETCH(int, key);
        QFETCH(int, to);
        Recorder *rec = nullptr;
        FormWindow *w = build(window(R"(
            {"name": "List1", "type": "ListBox", "left": 0, "top": 0, "width": 2000, "height": 1200, "tabIndex": 0, "events": ["Click"]})"), &rec);
        auto *list = w->get<ListControl>("List1");
        const auto fill = [list] {
            for (int i = 0; i < 30; ++i)
                list->addLine(QStringLiteral("Line %1").arg(i));
        };
        fill();
        // Two frame widths plus six lines, in pixels, times 15 twips, so that the viewport holds
        // exactly 6 lines, as checked below.
        list->setHeightTw((2 * list->frameWidth() + 6 * list->lineHeightPixels()) * 15);
        testsupport::showAndWait(w);
        list->setFocus();
        QCOMPARE(list->viewport()->height(), 6 * list->lineHeightPixels());
        if (from >= 0)
            list->setCurrentRow(from);
        // The scroll bar counts in lines, so its value is the first line shown, as the next check
        // confirms.
        list->verticalScrollBar()->setValue(top);
        QCOMPARE(list->indexAt(QPoint(0, 0)).row(), top);
        QCOMPARE(list->listIndex(), from);
        if (reread) {
            list->clearLines();
            fill();
            QCOMPARE(list->indexAt(QPoint(0, 0)).row(), 0);
        }
        rec->events.clear();
        QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(list->listIndex(), to);
        // The key press must raise exactly one Click, even when it selects the line that would
        // already follow.
        QCOMPARE(rec->events, QStringList{"Click List1 -1"});
    }

    void imagesStretchedAndUnscaledAndCut()
    {
        // The tick drawn at 143 x 132 pixels: stretched into 25 x 25 and unscaled, cut by a 30 x 30 control;
        // an unscaled logo reaching past the client area's right edge.
        FormWindow *w = build(window(R"(
            {"name": "Image1", "type": "Image", "left": 0, "top": 0, "width": 375, "height": 375, "picture": "right-mark", "stretch": true},
            {"name": "Image2", "type": "Image", "left": 600, "top": 0, "width": 450, "height": 450, "picture": "right-mark"},
            {"name": "Image3", "type": "Image", "left": 1500, "top": 600, "width": 3330, "height": 1005, "picture": "logo"})"));
        testsupport::showAndWait(w);
        const QImage shot = w->grab().toImage();
        const QImage tick = PictureCache::get("part2", "right-mark").toImage();
        QCOMPARE(tick.size(), QSize(143, 132));
        // Stretched: the whole tick in 25 x 25 (its right tip near the top right corner)
        const QImage scaled = shot.copy(0, 0, 25, 25);
        bool greenNearTopRight = false;
        // Only the whole tick scaled down puts its right tip in this top-right patch. A crop of
        // the picture's top-left corner would not.
        for (int x = 18; x < 25; ++x)
            for (int y = 0; y < 8; ++y)
                greenNearTopRight |= scaled.pixelColor(x, y).green() > 100 && scaled.pixelColor(x, y).red() < 100;
        QVERIFY(greenNearTopRight);
        // Unscaled: pixel for pixel from the control's corner, and nothing beyond 30 x 30
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                QCOMPARE(shot.pixelColor(40 + x, y), tick.pixelColor(x, y));
        // Column 71 lies outside Image2's 40..69 px, so the window's white ground shows there.
        QCOMPARE(shot.pixelColor(40 + 31, 20), QColor(Qt::white));
        // Cut at the client edge: the window stays 200 px wide, the logo's left part shows
        QCOMPARE(shot.width(), 200);
        const QImage logo = PictureCache::get("part2", "logo").toImage();
        // Screen column 199 is logo column 199 - 100 = 99, and screen row 70 is logo row 70 - 40 =
        // 30.
        QCOMPARE(shot.pixelColor(199, 40 + 30), logo.pixelColor(99, 30));
    }

    void picturesDecodedOncePerProcess()
    {
        const QByteArray def = window(R"({"name": "Image1", "type": "Image", "left": 0, "top": 0, "width": 3330, "height": 1005, "picture": "logo"})");
        build(def);
        // Counted after the first build, which may be the one that decodes the logo.
        const int after = PictureCache::decodedCount();
        for (int i = 0; i < 3; ++i)
            build(def);
        // Three more windows using the same picture decode nothing more.
        QCOMPARE(PictureCache::decodedCount(), after);
    }

    // The media libraries come with the sound module alone, which the program folder holds. Loaded here
    // without opening an output: an output that has not opened a file does nothing and says nothing.
    void soundModuleBringsTheMediaLibraries()
    {
        // Searches this process's memory map for the multimedia library. That file exists only
        // where /proc does, hence the procMaps guard.
        auto mediaMapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
        };
        const bool procMaps = QFileInfo::exists(QStringLiteral("/proc/self/maps"));
        // Before the module is loaded, the forms runtime alone must not have brought the library
        // in.
        if (procMaps)
            QVERIFY(!mediaMapped());

        QTemporaryDir empty;
        QString error;
        // A folder without the module: loading fails and gives a reason.
        QVERIFY(!sound::loadModule(empty.path() + "/lexisound", &error));
        QVERIFY(!error.isEmpty());
        const sound::MakeOutput make = sound::loadModule(QStringLiteral(LEXI_PROGRAM_DIR "/lexisound"), &error);
        QVERIFY2(make, qPrintable(error));
        // Records every callback the output makes; none are expected, because no file is opened.
        struct Heard : sound::Listener {
            QStringList calls;
            void outputOpened(const QString &reason) override { calls << "opened " + reason; }
            void durationKnown(qint64) override { calls << "duration"; }
            void positionMoved(qint64) override { calls << "position"; }
            void playingSwitched(bool) override { calls << "playing"; }
        } heard;
        std::unique_ptr<sound::Output> output(make(&heard));
        QVERIFY(output);
        output->play();
        output->setPosition(100);
        output->setVolume(0.5f);
        output->stop();
        output.reset();
        // Play, seek, volume and stop on an output without a file make no callback at all.
        QCOMPARE(heard.calls, QStringList());
        if (procMaps)
            QVERIFY(mediaMapped());
    }

    // A sound module that is there but cannot be loaded: each player says "Sound not installed", and
    // the loader's reason goes to standard error once in the program's run, however many players try.
    // The players run in a test program of their own (this test again), whose standard error is read here.
    void soundModuleNotLoadedIsToldOnce()
    {
        constexpr char childModule[] = "LEXI_UNLOADABLE_SOUND_MODULE";
        constexpr int players = 3;
        // Set only in the child run started below. This branch is then the whole test, and it
        // points every player at the unloadable module named by the variable's value.
        if (qEnvironmentVariableIsSet(childModule)) {
            testsupport::useSoundModule(qEnvironmentVariable(childModule));
            // Whichever way this branch leaves, the scope guard switches sound back to silent.
            const auto silentAgain = qScopeGuard([] { testsupport::useSilentSound(); });
            QByteArray controls;
            // Three MediaPlayer controls in the array WindowsMediaPlayer1, indices 0..2, placed
            // 500 twips apart.
            for (int i = 0; i < players; ++i)
                controls += (i ? "," : "") + QStringLiteral(R"({"name": "WindowsMediaPlayer1", "index": %1, "type": "MediaPlayer",
                    "left": 0, "top": %2, "width": 2415, "height": 495, "tabIndex": %1, "player": {"autoStart": false}})")
                                                 .arg(i).arg(i * 500).toUtf8();
            FormWindow *w = build(window(controls));
            for (int i = 0; i < players; ++i)
                w->get<MediaPlayerControl>("WindowsMediaPlayer1", i)->setUrl(QStringLiteral("/nowhere/F01.mp3"));
            for (int i = 0; i < players; ++i)
                QTRY_COMPARE(w->get<MediaPlayerControl>("WindowsMediaPlayer1", i)->reason(), QStringLiteral("Sound not installed"));
            return;
        }

        // A file with the library name but no library in it, so the loader finds it and fails to
        // load it.
        QTemporaryDir folder;
        const QString module = folder.path() + "/lexisound";
#ifdef Q_OS_WIN
        testsupport::writeFile(module + ".dll", "not a library");
#else
        testsupport::writeFile(module + ".so", "not a library");
#endif
        QString reason;
        // The reason from loading it here is the text the parent looks for in the child's standard
        // error.
        QVERIFY(!sound::loadModule(module, &reason));
        QVERIFY(!reason.isEmpty());

        // Runs this same test function in a new process, with the variable set to the module's
        // path.
        const testsupport::ChildRun child =
            testsupport::runTestAgain(QStringLiteral("soundModuleNotLoadedIsToldOnce"), childModule, module);
        QVERIFY2(child.ended, "the test program did not end");
        QVERIFY2(child.succeeded, child.out.constData());
        // Three players tried to load the module, yet the reason appears exactly once.
        QVERIFY2(child.errors.count(reason.toLocal8Bit()) == 1, qPrintable("standard error: " + QString::fromLocal8Bit(child.errors)));
    }

    void twoInstancesShareNoState()
    {
        const QByteArray def = window(R"(
            {"name": "Text1", "index": 0, "type": "TextBox", "left": 0, "top": 0, "width": 900, "height": 300, "tabIndex": 0},
            {"name": "Label1", "type": "Label", "left": 0, "top": 400, "width": 900, "height": 300, "tabIndex": 1},
            {"name": "Image1", "type": "Image", "left": 0, "top": 800, "width": 375, "height": 375, "stretch": true})");
        // Two windows from one definition; everything below is changed on a alone.
        FormWindow *a = build(def), *b = build(def);
        a->get<TextBoxControl>("Text1", 0)->setText("mine");
        a->get<TextBoxControl>("Text1", 0)->setBackColor(ColorValue{0x00C0C0FF});
        a->get<LabelControl>("Label1")->setCaption("score");
        a->get<ImageControl>("Image1")->setPicture(PictureCache::get("part2", "wrong-mark"), "wrong-mark");
        QVERIFY(b->get<TextBoxControl>("Text1", 0)->text().isEmpty());
        // 0x00C0C0FF is the light red set on a; b must not have it.
        QVERIFY(b->get<TextBoxControl>("Text1", 0)->backColor().raw != 0x00C0C0FFu);
        QVERIFY(b->get<LabelControl>("Label1")->caption().isEmpty());
        // b's image control was defined without a picture, so it must still have none.
        QVERIFY(b->get<ImageControl>("Image1")->picture().isNull());
    }

    void labelsWrapAndSizeThemselves()
    {
        FormWindow *w = build(window(R"(
            {"name": "Label1", "type": "Label", "left": 0, "top": 0, "width": 900, "height": 900, "tabIndex": 0, "caption": "one two three four five six seven", "alignment": 2},
            {"name": "Label6", "type": "Label", "left": 0, "top": 1000, "width": 100, "height": 100, "tabIndex": 1, "caption": "Click on the name", "autoSize": true, "font": {"name": "MS Sans Serif", "size": 12}})"));
        auto *wrapped = w->get<LabelControl>("Label1");
        QVERIFY(wrapped->wordWrap());
        QVERIFY(wrapped->alignment() & Qt::AlignHCenter);
        // 900 twips become 60 px, and a label without autoSize keeps that size and wraps its
        // caption.
        QCOMPARE(wrapped->geometry(), QRect(0, 0, 60, 60));
        auto *sized = w->get<LabelControl>("Label6");
        const QFontMetrics fm(sized->font());
        QCOMPARE(sized->font().pixelSize(), 16);  // 12 points at 96 dots per inch
        // With autoSize, the width follows the caption's advance in the label's font, in twips.
        QCOMPARE(sized->widthTw(), fm.horizontalAdvance("Click on the name") * 15);
        // 1000 twips are 66.67 px, placed at row 67.
        QCOMPARE(sized->geometry().topLeft(), QPoint(0, 67));
        sized->setCaption("Click");
        // Changing the caption sizes the label again.
        QCOMPARE(sized->widthTw(), fm.horizontalAdvance("Click") * 15);
    }

    void colourValues()
    {
        // Colour values hold blue, green and red from high byte to low, so the hex digits
        // "00C0FFFF" give red 255, green 255, blue 192.
        QCOMPARE(parseColor("&H00C0FFFF&")->rgb(), QColor(255, 255, 192));
        // A high byte of 80 marks a system colour, and its low bits are the index: &H80000008&
        // gives 8.
        QVERIFY(parseColor("&H80000005&")->isSystem());
        QCOMPARE(parseColor("&H80000008&")->systemIndex(), 8);
        QVERIFY(!parseColor("#ffffff"));
        QVERIFY(!parseColor("&H12345678&"));
        // Fewer digits are accepted, in lower case too, and read as the same number.
        QCOMPARE(parseColor("&Hc0ffff&")->rgb(), QColor(255, 255, 192));
        QCOMPARE(parseColor("&H5&")->raw, 5u);
        // Rejected: no digits, nine digits, a lower-case h, a 0x prefix, spaces inside or around
        // the value, a sign, and a missing & or H.
        for (const char *bad : {"&H&", "&H000000000&", "&h00&", "&H0x12&", "&H 12&", " &H00&", "&H00& ", "&H-1&", "&H00", "H00&"})
            QVERIFY2(!parseColor(bad), bad);
    }

    void bmpWriterByteByByte()
    {
        QImage img(3, 2, QImage::Format_RGB888);
        img.setPixelColor(0, 0, QColor(1, 2, 3));
        img.setPixelColor(1, 0, QColor(4, 5, 6));
        img.setPixelColor(2, 0, QColor(7, 8, 9));
        img.setPixelColor(0, 1, QColor(10, 11, 12));
        img.setPixelColor(1, 1, QColor(13, 14, 15));
        img.setPixelColor(2, 1, QColor(16, 17, 18));
        const QByteArray bmp = encodeBmp24(img);
        // BMP header fields are little-endian, read at their byte offsets.
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bmp.constData() + at); };
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bmp.constData() + at); };
        QCOMPARE(bmp.size(), 54 + 2 * 12);  // rows of 9 bytes padded to 12
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        // The file size is 54 header bytes plus two padded rows of 12, which is 78.
        QCOMPARE(u32(2), 78u);
        QCOMPARE(u32(6), 0u);
        // The pixels start right after the 14-byte file header and the 40-byte info header.
        QCOMPARE(u32(10), 54u);
        QCOMPARE(u32(14), 40u);
        QCOMPARE(u32(18), 3u);
        QCOMPARE(u32(22), 2u);  // positive: bottom-up
        QCOMPARE(u16(26), 1);
        QCOMPARE(u16(28), 24);
        // No compression; the 24 at offset 34 is the pixel data size, 2 rows of 12 bytes.
        QCOMPARE(u32(30), 0u);
        QCOMPARE(u32(34), 24u);
        QCOMPARE(u32(38), 0u);  // resolution zero
        QCOMPARE(u32(42), 0u);
        QCOMPARE(u32(46), 0u);
        QCOMPARE(u32(50), 0u);
        // First stored row is the bottom one, blue-green-red, then padding
        QCOMPARE(bmp.mid(54, 12), QByteArray("\x0C\x0B\x0A\x0F\x0E\x0D\x12\x11\x10\0\0\0", 12));
        QCOMPARE(bmp.mid(66, 12), QByteArray("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12));
        // Qt's own BMP reader must take the file too, giving back the first and last pixels.
        QBuffer buf;
        buf.setData(bmp);
        QImageReader reader(&buf, "BMP");
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(3, 2));
        QCOMPARE(back.pixelColor(2, 1), QColor(16, 17, 18));
        QCOMPARE(back.pixelColor(0, 0), QColor(1, 2, 3));
    }

    void bmpReaderTakesWhatTheWriterWrites()
    {
        // 5 x 3: rows of 15 bytes padded to 16, every pixel its own colour.
        QImage img(5, 3, QImage::Format_RGB888);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                img.setPixelColor(x, y, QColor(10 * x, 100 + y, 250 - x - 10 * y));
        const QByteArray bmp = encodeBmp24(img);
        const QImage back = decodeBmp24(bmp);
        QCOMPARE(back.size(), img.size());
        QCOMPARE(back.convertToFormat(QImage::Format_RGB888), img);

        // The same rows stored top-down (negative height) give the same picture.
        QByteArray topDown = bmp.left(54);
        qToLittleEndian<qint32>(-3, topDown.data() + 22);
        for (int row = 2; row >= 0; --row)
            topDown += bmp.mid(54 + row * 16, 16);
        QCOMPARE(decodeBmp24(topDown).convertToFormat(QImage::Format_RGB888), img);

        // A copy of the file with one 16-bit field at the given offset replaced.
        const auto with = [&](int at, quint16 value) {
            QByteArray b = bmp;
            qToLittleEndian<quint16>(value, b.data() + at);
            return b;
        };
        // Every damaged file below must give a null image.
        QVERIFY(decodeBmp24(bmp.left(bmp.size() - 1)).isNull());  // the last row cut short
        QVERIFY(decodeBmp24(bmp.left(40)).isNull());
        // 0x4d42 is "BM" read as a little-endian 16-bit number, so adding 1 breaks the signature.
        QVERIFY(decodeBmp24(with(0, 0x4d42 + 1)).isNull());  // not "BM"
        QVERIFY(decodeBmp24(with(28, 32)).isNull());  // 32 bits a pixel
        QVERIFY(decodeBmp24(with(30, 1)).isNull());  // run-length compressed
        QVERIFY(decodeBmp24(with(18, 0)).isNull());  // no width
        // Pixel data at offset 20 would begin inside the 54 bytes of headers.
        QVERIFY(decodeBmp24(with(10, 20)).isNull());  // pixels inside the headers
    }

    void validatorNamesTheFault_data()
    {
        QTest::addColumn<QByteArray>("controls");
        QTest::addColumn<QString>("message");
        // A valid first box; each row appends one control holding its one fault.
        const QByteArray box0 = R"({"name": "Text1", "index": 0, "type": "TextBox", "left": 0, "top": 0, "width": 900, "height": 300, "tabIndex": 0},)";
        QTest::newRow("tab gap") << box0 + R"({"name": "Text1", "index": 1, "type": "TextBox", "left": 0, "top": 400, "width": 900, "height": 300, "tabIndex": 2})"
                                 << "fixture.json: Text1(1): tab index 2 leaves a gap: 1 is missing";
        QTest::newRow("array gap") << box0 + R"({"name": "Text1", "index": 2, "type": "TextBox", "left": 0, "top": 400, "width": 900, "height": 300, "tabIndex": 1})"
                                   << "fixture.json: Text1(1): missing: the indices of Text1 leave a gap";
        QTest::newRow("image size") << box0 + R"({"name": "Image4", "type": "Image", "left": 0, "top": 0, "width": 3300, "height": 1005, "picture": "logo"})"
                                    << "fixture.json: Image4: is 3300 x 1005 twips but its picture 'logo' is 222 x 67 pixels (expected 3330 x 1005)";
        QTest::newRow("unknown picture") << box0 + R"({"name": "Image4", "type": "Image", "left": 0, "top": 0, "width": 30, "height": 15, "picture": "nowhere"})"
                                         << "fixture.json: Image4: picture 'nowhere' is not in the picture catalogue";
        QTest::newRow("name twice") << box0 + R"({"name": "Label1", "type": "Label", "left": 0, "top": 0, "width": 30, "height": 15, "tabIndex": 1},
                                                 {"name": "Label1", "type": "Label", "left": 0, "top": 0, "width": 30, "height": 15, "tabIndex": 2})"
                                    << "fixture.json: Label1: the name is used by 2 controls outside an array";
        // Text1 starts at 150 twips (10 px) and covers rows 0..20 px, so the picture text at 2,2
        // lies under it. The text "free" at y 100 does not, and so no second problem is reported.
        QTest::newRow("text under a box") << QByteArray(R"({"name": "Text1", "index": 0, "type": "TextBox", "left": 150, "top": 0, "width": 900, "height": 300, "tabIndex": 0},
                                                {"name": "Image1", "type": "Image", "left": 0, "top": 0, "width": 2145, "height": 1980, "picture": "q"})")
                                          << "fixture.json: Image1: text \"hidden words\" of picture 'q' lies under Text1(0)";
    }
    void validatorNamesTheFault()
    {
        QFETCH(QByteArray, controls);
        QFETCH(QString, message);
        Catalogue cat;
        QStringList errors;
        // The real picture catalogue, so that "logo" has its true size, and the inline picture "q"
        // with its text is then added.
        readCatalogueFile(QStringLiteral(LEXI_SOURCE_DIR "/forms/pictures.json"), cat, errors);
        readCatalogue(R"({"q": {"width": 143, "height": 132, "text": [{"x": 2, "y": 2, "size": 14, "text": "hidden words"}, {"x": 2, "y": 100, "size": 14, "text": "free"}]}})", "cat.json", cat, errors);
        QVERIFY(errors.isEmpty());
        const QStringList problems = validateDefinition(testsupport::parseDefinition(window(controls)), cat);
        QVERIFY2(problems.contains(message), qPrintable(problems.join('\n')));
        // Each fixture holds one fault, and only that fault is reported.
        QCOMPARE(problems.size(), 1);
    }

    void malformedDefinitionsAreRejectedNotCrashed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("{\"form\": ") << "fixture.json: window: not a JSON object";
        QTest::newRow("unknown type") << window(R"({"name": "X1", "type": "Slider", "left": 0, "top": 0, "width": 1, "height": 1})") << "fixture.json: X1: unknown control type 'Slider'";
        // 40000 is above 32767, the largest signed 16-bit value.
        QTest::newRow("out of range") << window(R"({"name": "X1", "type": "Label", "left": 40000, "top": 0, "width": 1, "height": 1, "tabIndex": 0})") << "fixture.json: X1: 'left' must be a 16-bit integer";
        QTest::newRow("foreign property") << window(R"({"name": "X1", "type": "Label", "left": 0, "top": 0, "width": 1, "height": 1, "tabIndex": 0, "interval": 5})") << "fixture.json: X1: property 'interval' does not belong to a Label";
        QTest::newRow("timer without interval") << window(R"({"name": "Timer1", "type": "Timer"})") << "fixture.json: Timer1: 'interval' is missing";
        QTest::newRow("bad colour") << window(R"({"name": "X1", "type": "Label", "left": 0, "top": 0, "width": 1, "height": 1, "tabIndex": 0, "backColor": "white"})") << "fixture.json: X1: 'backColor' is not a colour value: white";
        // Found by fuzzing: numbers beyond every integer type, and a fraction
        QTest::newRow("huge number") << window(R"({"name": "X1", "type": "Label", "left": 0, "top": 2.5e113, "width": 1, "height": 1, "tabIndex": 0})") << "fixture.json: X1: 'top' must be a 16-bit integer";
        QTest::newRow("huge negative window width") << QByteArray(R"({"form": "Form9", "clientWidth": -1e300, "clientHeight": 1500, "controls": []})") << "fixture.json: Form9: 'clientWidth' must be a 16-bit integer";
        QTest::newRow("fraction") << window(R"({"name": "X1", "type": "Label", "left": 0.5, "top": 0, "width": 1, "height": 1, "tabIndex": 0})") << "fixture.json: X1: 'left' must be a 16-bit integer";
    }
    void malformedDefinitionsAreRejectedNotCrashed()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const ReadResult r = readDefinition(json, "fixture.json");
        QVERIFY(!r.def);
        // The named fault must be the first error. Further errors may follow it.
        QVERIFY2(!r.errors.isEmpty() && r.errors.first().startsWith(message), qPrintable(r.errors.join('\n')));
    }

    void registryMakesNewInstancesOfItsOwnFormsOnly()
    {
        FormRegistry reg;
        // The lambda gives each new window its own Recorder.
        reg.add(testsupport::parseDefinition(window("")), "part2", [](const FormDef &) { return new Recorder; });
        FormWindow *a = reg.create("Form9");
        // Form names are matched without regard to case, and each create makes a new window that
        // has already run Load.
        FormWindow *b = reg.create("form9");
        QVERIFY(a && b && a != b);
        QCOMPARE(static_cast<Recorder *>(a->controller())->events, QStringList{"Load"});
        // A name the registry does not hold gives no window.
        QVERIFY(!reg.create("Form10"));
    }

    void registryReadsDefinitionsWhenFirstNeeded()
    {
        QTemporaryDir dir;
        testsupport::writeFile(dir.path() + "/Form9.json", window(""));
        // Form4 is broken JSON, and Form5.json holds a form named Form6. Both are still listed by
        // file name, and their errors come only when they are created.
        testsupport::writeFile(dir.path() + "/Form4.json", "{\"form\": ");
        testsupport::writeFile(dir.path() + "/Form5.json", window("").replace("Form9", "Form6"));
        // A file must be named Form followed by digits, with an upper-case F, for example
        // Form9.json.
        const QStringList misnamed{"Form.json", "Form7a.json", "Index.json", "form8.json"};
        for (const QString &name : misnamed)
            testsupport::writeFile(dir.path() + "/" + name, window(""));
        // A file that is not .json is skipped without a problem, so the problems are exactly the
        // misnamed files.
        testsupport::writeFile(dir.path() + "/notes.txt", "not a definition");
        FormRegistry reg;
        const QStringList problems = reg.addFolder(dir.path(), "part2", [](const FormDef &) { return new Recorder; });
        QCOMPARE(problems.size(), misnamed.size());
        for (int i = 0; i < misnamed.size(); ++i)
            QVERIFY2(problems[i].contains("/" + misnamed[i] + ": window: a definition's file is named after its form"), qPrintable(problems[i]));
        QCOMPARE(reg.formNames(), (QStringList{"Form4", "Form5", "Form9"}));
        QVERIFY(reg.has("Form4") && reg.has("Form5") && reg.has("Form9"));
        QVERIFY(reg.create("Form9"));
        QVERIFY(!reg.create("Form4"));
        // The error is kept for the form and can be read after the failed create.
        QVERIFY(reg.errors("Form4").value(0).contains("not a JSON object"));
        QVERIFY(!reg.create("Form5"));
        QVERIFY(reg.errors("Form5").value(0).contains("holds the form Form6, not Form5"));
    }

    // The clean-up of every test: a window owned by another goes with its owner, deleted once.
    void deletingAllWindowsDeletesOwnedWindowsOnce()
    {
        auto *owner = new QWidget;
        // QPointer becomes null when its widget is deleted. Deleting a widget a second time would
        // crash the run before the checks.
        QList<QPointer<QWidget>> windows{owner};
        // Each child is a top-level window of its own, but owned by owner, so deleting owner
        // deletes them too.
        for (int i = 0; i < 10; ++i)
            windows << new QWidget(owner, Qt::Window);
        testsupport::deleteAllWindows();
        for (const QPointer<QWidget> &w : std::as_const(windows))
            QVERIFY(w.isNull());
    }
};

// Creates the QApplication and runs every private slot of FormsTest as a test.
QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
