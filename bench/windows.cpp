// Opening every worksheet window of both sets, one after another: create (the Load handler reads the
// answer key), show (laid out and painted), close (deleted at once). Twice: first with the pictures
// still to be decoded, then with them decoded. An empty Qt window of the same size, opened and closed
// the same way, is the yardstick.
#include "BenchSupport.h"
#include "index/Sets.h"
#include "support/FakeDesktop.h"
#include "worksheet/DataPaths.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

// One window's opening, timed in milliseconds by phase, with the label used in the figure line.
struct Opening {
    QString name;  // "part2 Form4"
    double createMs = 0, showMs = 0, closeMs = 0;
    // A default Opening totals 0, so the first window with any measured time replaces it as the
    // slowest.
    double total() const { return createMs + showMs + closeMs; }
};

// Creates the form through the registry, shows it and processes events so it is laid out and
// painted, then closes it with the deferred deletion run at once. The run fails if creation fails,
// the window refuses to show, or it is not visible afterwards.
Opening open(const forms::FormRegistry &registry, int part, const QString &form)
{
    Opening o;
    o.name = QStringLiteral("part%1 %2").arg(part).arg(form);
    QElapsedTimer t;
    t.start();
    forms::FormWindow *w = registry.create(form);
    o.createMs = bench::ms(t.nsecsElapsed());
    if (!w || w->showRefused())
        bench::fail(o.name + QStringLiteral(" does not open"));
    t.restart();
    w->show();
    QCoreApplication::processEvents();
    o.showMs = bench::ms(t.nsecsElapsed());
    if (!w->isVisible())
        bench::fail(o.name + QStringLiteral(" is not shown"));
    t.restart();
    bench::closeNow(w);
    o.closeMs = bench::ms(t.nsecsElapsed());
    return o;
}

// The same show, process and close steps as open, on a bare widget of the given size.
// WA_DeleteOnClose is needed because closeNow only closes and then runs deferred deletions. The
// whole sequence is one figure.
double openEmpty(QSize size)
{
    QElapsedTimer t;
    t.start();
    auto *w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(size);
    w->show();
    QCoreApplication::processEvents();
    bench::closeNow(w);
    return bench::ms(t.nsecsElapsed());
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    worksheet::setProgramFolder(QStringLiteral(LEXI_PROGRAM_DIR));
    platform::FakeDesktop desk;  // a message would stop the run; each one is a fault here
    platform::setDesktop(&desk);

    forms::FormRegistry registries[2];
    // Every non-index form of both parts, paired with its part so the right registry opens it.
    QList<std::pair<int, QString>> windows;
    for (int part : {1, 2}) {
        forms::FormRegistry &r = registries[part - 1];
        const QStringList problems = lexindex::registerPart(lexindex::partValues(part), r);
        if (!problems.isEmpty())
            bench::fail(problems.join(QLatin1Char('\n')));
        for (const QString &form : r.formNames())
            if (form != lexindex::partValues(part).indexForm)
                windows.append({part, form});
    }

    QSize sizeSum;
    // Both passes open the same windows in the same order; only the picture cache differs, holding
    // what the first pass decoded.
    for (const char *pass : {"first opening, pictures decoded on the way", "pictures already decoded"}) {
        std::vector<double> totals;
        Opening slowest;
        for (const auto &[part, form] : windows) {
            const Opening o = open(registries[part - 1], part, form);
            totals.push_back(o.total());
            if (o.total() > slowest.total())
                slowest = o;
        }
        // Checked once per pass, after all its windows, since any message shown is a fault.
        if (!desk.messages.isEmpty())
            bench::fail(QStringLiteral("a message was shown: ") + desk.messages.first().text);
        double sum = 0;
        for (double v : totals)
            sum += v;
        bench::figure(QStringLiteral("open+show+close each worksheet window (%1 windows, %2): mean %3 ms, median %4 ms, "
                                     "slowest %5 ms (%6: create %7, show %8, close %9)")
                          .arg(windows.size()).arg(QLatin1String(pass))
                          .arg(sum / totals.size(), 0, 'f', 2).arg(bench::median(totals), 0, 'f', 2)
                          .arg(slowest.total(), 0, 'f', 2).arg(slowest.name)
                          .arg(slowest.createMs, 0, 'f', 2).arg(slowest.showMs, 0, 'f', 2).arg(slowest.closeMs, 0, 'f', 2));
        // A default QSize is invalid and counts as empty, so the mean size is computed once, after
        // the first pass. For pixel widths 480 and 640 the mean is 560; integer division drops any
        // remainder.
        if (sizeSum.isEmpty()) {
            // The yardstick takes the mean size of the worksheet windows.
            int w = 0, h = 0;
            for (const auto &[part, form] : windows) {
                const forms::FormDef *d = registries[part - 1].definition(form);
                w += forms::twipsToPixels(d->clientWidth);
                h += forms::twipsToPixels(d->clientHeight);
            }
            sizeSum = QSize(w / int(windows.size()), h / int(windows.size()));
        }
        // The empty-window yardstick runs only in the second pass, so it is compared with
        // worksheet windows whose pictures are already decoded.
        if (QByteArray(pass).startsWith("pictures")) {
            // An untimed first opening, so one-time set-up stays out of the median.
            openEmpty(sizeSum);  // warm-up
            std::vector<double> empty;
            // As many empty windows as worksheet windows; the figure's ratio divides the two
            // medians.
            for (int i = 0; i < int(windows.size()); ++i)
                empty.push_back(openEmpty(sizeSum));
            bench::figure(QStringLiteral("open+show+close an empty Qt window (%1 x %2): median %3 ms; worksheet window / empty: %4")
                              .arg(sizeSum.width()).arg(sizeSum.height()).arg(bench::median(empty), 0, 'f', 2)
                              .arg(bench::median(totals) / bench::median(empty), 0, 'f', 1));
        }
    }
    // Unset before desk goes out of scope.
    platform::setDesktop(nullptr);
    return 0;
}
