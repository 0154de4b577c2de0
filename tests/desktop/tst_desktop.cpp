// The index and worksheet windows on a real X display under a window manager (run by
// tests/apps/desktop_windows.sh): the index laid out at its maximized and restored sizes as the layout
// formulas place it, its list ending on a whole line, the list's keys, focus mark and scroll bar, and
// worksheet windows that keep their size.
// What the window manager reports is read from the X server itself (xwininfo, xprop).
#include "TestSupport.h"
#include "index/IndexController.h"
#include "index/Sets.h"
#include "worksheet/DataPaths.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

using namespace forms;

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window's outer rectangle as the X server has it: the client's place on the screen and the border
// that the window manager announces, in pixels.
QRect outerRectFromX(WId id)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    auto number = [&](const char *label) {
        const auto m = QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label))).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -100000;
    };
    const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    const QString extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_FRAME_EXTENTS")});
    const auto m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!m.hasMatch())
        return {};
    // left, right, top, bottom
    return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

QString xProperty(WId id, const char *name)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QLatin1String(name)});
}

// The part of an image control that nothing drawn above it covers, in window pixels.
QRegion uncovered(FormWindow &w, const QString &name)
{
    Control *c = w.control(name);
    QRegion region(c->widget()->geometry() & w.rect());
    for (const ControlDef &d : w.definition().controls) {
        if (d.name == name)
            break;
        if (Control *above = w.control(d.name, d.index); above && above->widget() && above->widget()->isVisible())
            region -= above->widget()->geometry();
    }
    return region;
}


// Sends a key to the window that has the focus, through the X server.
void pressKey(const char *key) { QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)}); }

// Asks the window manager to make the window the active one.
void activate(QWidget *w)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(w->winId())});
}

QImage screenPart(QWidget *w, const QRect &rect)
{
    const QImage screen = w->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    return screen.copy(QRect(w->mapToGlobal(rect.topLeft()) - w->screen()->geometry().topLeft(), rect.size()));
}

// The first line the list shows and the number of lines it shows whole, from its geometry alone.
int topLine(const ListControl *list) { return list->indexAt(QPoint(0, 0)).row(); }
int linesShown(const ListControl *list) { return list->viewport()->height() / list->lineHeightPixels(); }

// The list's scroll bar as the screen shows it against the style's drawing of a bar for the list as it
// is: its range the lines that do not fit, its place the first line shown. Says what differs, or nothing.
QString scrollBarProblem(ListControl *list)
{
    QScrollBar *bar = list->verticalScrollBar();
    const int hidden = list->count() - linesShown(list);
    if (hidden <= 0)
        return bar->isVisible() ? QStringLiteral("a scroll bar although every line is shown") : QString();
    if (!bar->isVisible())
        return QStringLiteral("no scroll bar although %1 lines are not shown").arg(hidden);
    const auto drawnAt = [&](int place) {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.subControls = QStyle::SC_All;
        opt.orientation = Qt::Vertical;
        opt.minimum = 0;
        opt.maximum = hidden;
        opt.pageStep = linesShown(list);
        opt.singleStep = 1;
        opt.sliderPosition = opt.sliderValue = place;
        QImage image(bar->size(), QImage::Format_RGB32);
        image.fill(bar->palette().color(bar->backgroundRole()));
        QPainter p(&image);
        QApplication::style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, bar);
        return image;
    };
    const QImage screen = screenPart(bar, bar->rect());
    QList<int> shown;
    for (int place = 0; place <= hidden; ++place)
        if (drawnAt(place) == screen)
            shown << place;
    const int top = topLine(list);
    if (shown == QList<int>{top})
        return {};
    QStringList places;
    for (int place : shown)
        places << QString::number(place);
    return QStringLiteral("the list shows lines from %1 (of %2, %3 whole lines shown); the bar on the screen is drawn for %4")
        .arg(top).arg(list->count()).arg(linesShown(list))
        .arg(shown.isEmpty() ? QStringLiteral("no place of that range") : QStringLiteral("place ") + places.join(QStringLiteral(", ")));
}

QList<FormWindow *> formWindows()
{
    QList<FormWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<FormWindow *>(w); f && f->isVisible())
            out << f;
    return out;
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT
    FormRegistry registries[2];
    std::unique_ptr<platform::ScopedFakeDesktop> desk;

    // Waits until the window manager has finished with the window and the layout has followed it, then
    // checks every placed control against the formulas, the list against its lines and the screen
    // against the pictures.
    void verifyLayout(FormWindow &w, const QString &shot)
    {
        auto *list = w.get<ListControl>("List1");
        Control *image1 = w.control("Image1"), *image2 = w.control("Image2"), *frame = w.control("Frame1");
        QRect outer;
        auto expectedImage1 = [&] {
            outer = outerRectFromX(w.winId());
            return QPoint((outer.width() + outer.left()) * 15 - image1->widthTw() - 50, (outer.height() + outer.top()) * 15 - image1->heightTw() - 500);
        };
        // Whatever the window still has to do for the change (a handler run queued, the check once the
        // window has settled) is done first: a layout left over from before must not pass for the new one.
        QTest::qWait(400);
        QTRY_COMPARE_WITH_TIMEOUT(QPoint(image1->leftTw(), image1->topTw()), expectedImage1(), 3000);
        const int W = outer.width() * 15, H = outer.height() * 15, L = outer.left() * 15;
        QCOMPARE(image2->leftTw(), W + L - image2->widthTw() - 50);
        QCOMPARE(image2->topTw(), w.definition().find("Image2")->top);
        QCOMPARE(list->widthTw(), std::max(0, W - image2->widthTw() - 800));
        for (const char *c : {"Frame1", "Command1", "Command2", "Command3"})
            QCOMPARE(w.control(c)->widthTw(), list->widthTw());
        const int heightSet = std::max(0, H - list->topTw() - frame->heightTw() - 800);
        QVERIFY(list->heightTw() <= heightSet);
        QCOMPARE(frame->topTw(), list->heightTw() + list->topTw() + 50);

        // The list ends on a whole line: no line is cut at its lower edge
        const int line = list->lineHeightPixels();
        const int viewport = list->viewport()->height();
        for (int r = 0; r < list->count(); ++r) {
            const QRect rect = list->visualItemRect(list->item(r));
            QCOMPARE(rect.height(), line);
            if (rect.top() < viewport)
                QVERIFY2(rect.bottom() < viewport, qPrintable(QStringLiteral("line %1 is cut: %2 to %3 in %4").arg(r).arg(rect.top()).arg(rect.bottom()).arg(viewport)));
        }
        QCOMPARE(viewport % line, 0);

        // The screen shows each picture where it was placed
        QCoreApplication::processEvents();
        w.repaint();
        const QImage screen = w.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = w.mapToGlobal(QPoint(0, 0)) - w.screen()->geometry().topLeft();
        QStringList shown;
        for (const QString &name : {QStringLiteral("Image1"), QStringLiteral("Image2")}) {
            auto *img = w.get<ImageControl>(name);
            const QImage picture = img->picture().toImage().convertToFormat(QImage::Format_RGB32);
            const QRegion visible = uncovered(w, name);
            int compared = 0, wrong = 0;
            for (const QRect &r : visible)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const QPoint inPicture = QPoint(x, y) - img->geometry().topLeft();
                        if (!picture.rect().contains(inPicture))
                            continue;
                        ++compared;
                        if (screen.pixel(origin + QPoint(x, y)) != picture.pixel(inPicture))
                            ++wrong;
                    }
            // Placed wholly beyond the window's edge by the formulas, a picture shows nothing
            QVERIFY2(visible.isEmpty() || compared > 0, qPrintable(name));
            QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1: %2 of %3 pixels differ").arg(name).arg(wrong).arg(compared)));
            shown << QStringLiteral("%1 %2 px").arg(name).arg(compared);
        }
        QCOMPARE(QPoint(image1->leftTw(), image1->topTw()), expectedImage1());  // and it stays so
        qInfo("%s: outer %d,%d %dx%d px; Image1 at %d,%d, Image2 at %d,%d twips; list %d whole lines of %d px; Frame1 top %d "
              "twips; on the screen: %s",
              qPrintable(shot), outer.left(), outer.top(), outer.width(), outer.height(), image1->leftTw(), image1->topTw(),
              image2->leftTw(), image2->topTw(), viewport / line, line, frame->topTw(), qPrintable(shown.join(", ")));
        if (const QString dir = qEnvironmentVariable("LEXI_SHOTS"); !dir.isEmpty())
            screen.save(QDir(dir).filePath(shot + QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with a window manager");
        testsupport::useEmbeddedPictures();
        lexindex::registerPart(lexindex::partValues(1), registries[0]);
        lexindex::registerPart(lexindex::partValues(2), registries[1]);
        worksheet::setProgramFolder(QStringLiteral(LEXI_PROGRAM_DIR));
    }
    void init() { desk = std::make_unique<platform::ScopedFakeDesktop>(); }
    void cleanup()
    {
        testsupport::deleteAllWindows();
        desk.reset();
    }

    void indexWindowAtItsSizes_data()
    {
        QTest::addColumn<int>("part");
        QTest::newRow("part 1") << 1;
        QTest::newRow("part 2") << 2;
    }
    void indexWindowAtItsSizes()
    {
        QFETCH(int, part);
        const QString name = QStringLiteral("part%1-").arg(part);
        FormWindow *w = lexindex::startIndexWindow(lexindex::partValues(part), registries[part - 1]);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect workArea = w->screen()->availableGeometry();
        QTRY_COMPARE(outerRectFromX(w->winId()), workArea);
        verifyLayout(*w, name + "maximized");
        if (QTest::currentTestFailed())
            return;

        // Restored: the stored client area of 11880 x 8085 twips, where the window manager puts it
        w->showNormal();
        QTRY_COMPARE(w->size(), QSize(792, 539));
        QTRY_COMPARE(outerRectFromX(w->winId()).size(), w->frameGeometry().size());
        verifyLayout(*w, name + "restored");
        if (QTest::currentTestFailed())
            return;

        // In the corner of the screen and given another size there
        w->move(0, 0);
        QTRY_COMPARE(outerRectFromX(w->winId()).topLeft(), QPoint(0, 0));
        w->resize(1010, 710);
        QTRY_COMPARE(w->size(), QSize(1010, 710));
        verifyLayout(*w, name + "restored-1010x710");
        if (QTest::currentTestFailed())
            return;

        // Moved away from the corner, then maximized: laid out for the maximized window, not its old place.
        // The window manager's news come in varying order; a few rounds give each order its chance.
        for (int round = 0; round < 4 && !QTest::currentTestFailed(); ++round) {
            w->showNormal();
            QTRY_COMPARE(w->size(), QSize(1010, 710));
            w->move(150 + 10 * round, 120);
            QTRY_COMPARE(outerRectFromX(w->winId()).topLeft(), QPoint(150 + 10 * round, 120));
            w->showMaximized();
            QTRY_COMPARE(outerRectFromX(w->winId()), workArea);
            verifyLayout(*w, name + "maximized-after-move");
        }
    }

    void indexListAsAListBox_data()
    {
        QTest::addColumn<int>("part");
        QTest::newRow("part 1") << 1;
        QTest::newRow("part 2") << 2;
    }
    void indexListAsAListBox()
    {
        // The learner's keys on the list, through the X server, each from the list as every activation
        // leaves it (read anew, its first line at the top, no line selected): each opens one window, of
        // the line a list box takes, and Page Down the same line as on a fresh start. The scroll bar
        // shows the list's place at start and after each reading; the list shows whether it has the focus.
        QFETCH(int, part);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        FormWindow *w = lexindex::startIndexWindow(lexindex::partValues(part), registries[part - 1]);
        QVERIFY(w);
        auto &index = *static_cast<lexindex::IndexController *>(w->controller());
        auto *list = w->get<ListControl>("List1");
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY(w->isActiveWindow());
        QTRY_COMPARE(outerRectFromX(w->winId()), w->screen()->availableGeometry());
        QTest::qWait(400);
        QVERIFY(list->hasFocus());
        QString problem = scrollBarProblem(list);
        QVERIFY2(problem.isEmpty(), qPrintable("at start: " + problem));
        QCOMPARE(topLine(list), 0);
        const int pageDownAtStart = std::min(list->count() - 1, linesShown(list) - 1);

        // The focus shows on the list: the list with the focus differs from the list without it, also
        // once the list has been scrolled (by two notches of the mouse wheel, the pointer then moved off)
        const auto focusShows = [&](const QString &when) {
            const QImage focused = screenPart(list, list->rect());
            w->control("Command1")->widget()->setFocus();
            QTest::qWait(300);
            const bool moved = !list->hasFocus();
            const QImage unfocused = screenPart(list, list->rect());
            if (const QString dir = qEnvironmentVariable("LEXI_SHOTS"); !dir.isEmpty()) {
                focused.save(QDir(dir).filePath(QStringLiteral("part%1-list-%2-focused.png").arg(part).arg(when)));
                unfocused.save(QDir(dir).filePath(QStringLiteral("part%1-list-%2-unfocused.png").arg(part).arg(when)));
            }
            list->setFocus();
            QTest::qWait(300);
            return moved && focused != unfocused;
        };
        QVERIFY2(focusShows("start"), "the list looks the same with the focus and without it");
        if (list->count() > linesShown(list)) {
            const QPoint inList = list->mapToGlobal(list->rect().center()) - w->screen()->geometry().topLeft();
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(inList.x()), QString::number(inList.y()),
                                                          QStringLiteral("click"), QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("5"),
                                                          QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
            QTRY_VERIFY(topLine(list) > 0);
            QTest::qWait(300);
            QVERIFY2(focusShows("scrolled"), "scrolled, the list looks the same with the focus and without it");
        }

        struct Step {
            const char *key;
            std::function<int()> line;  // the line the key is to open, from the list as it is before
        };
        const int last = list->count() - 1;
        const QList<Step> steps{
            {"End", [&] { return last; }},
            {"Next", [&] { return pageDownAtStart; }},  // Page Down, after End has scrolled to the end
            {"Home", [] { return 0; }},
            {"Next", [&] { return pageDownAtStart; }},
            {"Prior", [] { return 0; }},  // Page Up
            {"Down", [] { return 0; }},
        };
        for (const Step &step : steps) {
            const QList<FormWindow *> before = formWindows();
            const int line = step.line();
            pressKey(step.key);
            QTRY_COMPARE(formWindows().size(), before.size() + 1);
            QTest::qWait(300);
            QList<FormWindow *> opened = formWindows();
            for (FormWindow *f : before)
                opened.removeAll(f);
            QCOMPARE(opened.size(), 1);  // one window for one key press
            QVERIFY2(opened[0]->formName() == index.indexForm(line),
                     qPrintable(QStringLiteral("%1 opened %2 (%3), not line %4's window %5 (%6)")
                                    .arg(step.key, opened[0]->formName(), opened[0]->caption()).arg(line)
                                    .arg(index.indexForm(line), index.indexTitle(line))));
            // Back to the index: the list is read anew and shows its first line at the top
            opened[0]->close();
            activate(w);
            QTRY_VERIFY(w->isActiveWindow());
            QTRY_VERIFY(list->hasFocus());
            QCOMPARE(list->currentRow(), -1);
            QTest::qWait(400);
            QCOMPARE(topLine(list), 0);
            problem = scrollBarProblem(list);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("after %1 and a new reading: %2").arg(step.key, problem)));
        }
    }

    void worksheetWindowKeepsItsSize()
    {
        FormWindow *w = registries[1].create("Form2");
        QVERIFY(w && !w->showRefused());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QSize size(twipsToPixels(w->definition().clientWidth), twipsToPixels(w->definition().clientHeight));
        QTRY_COMPARE(w->size(), size);
        const QString actions = xProperty(w->winId(), "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(actions.contains("_NET_WM_ACTION_CLOSE"), qPrintable(actions));  // the window manager has told them
        QVERIFY2(!actions.contains("MAXIMIZE") && !actions.contains("_NET_WM_ACTION_RESIZE"), qPrintable(actions));
        // Asked to maximize or to grow, it stays as it is
        w->showMaximized();
        w->resize(size + QSize(200, 100));
        QTest::qWait(500);
        QCOMPARE(w->size(), size);
        QCOMPARE(outerRectFromX(w->winId()).size(), w->frameGeometry().size());
        QVERIFY(!xProperty(w->winId(), "_NET_WM_STATE").contains("MAXIMIZED"));
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
