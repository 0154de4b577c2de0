// Resident size of the Part 2 program: its index window alone, with ten worksheet windows open, and
// after 1,000 worksheet windows opened and closed one after another. Before the long run every
// worksheet window is opened and closed once, so that the pictures every window shares, the fonts and
// Qt's own caches are in place; the run must then come back to within 1 MB of where it started.
#include "BenchSupport.h"
#include "index/Sets.h"
#include "support/FakeDesktop.h"
#include "worksheet/DataPaths.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

forms::FormWindow *openShown(const forms::FormRegistry &registry, const QString &form)
{
    forms::FormWindow *w = registry.create(form);
    if (!w || w->showRefused())
        bench::fail(form + QStringLiteral(" does not open"));
    w->show();
    QCoreApplication::processEvents();
    return w;
}

QString mb(long kb) { return QString::number(kb / 1024.0, 'f', 1) + QStringLiteral(" MB"); }

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    worksheet::setProgramFolder(QStringLiteral(LEXI_PROGRAM_DIR));
    platform::FakeDesktop desk;
    platform::setDesktop(&desk);

    const int part = 2;
    auto &registry = forms::FormRegistry::instance();
    const QStringList problems = lexindex::registerPart(lexindex::partValues(part), registry);
    if (!problems.isEmpty())
        bench::fail(problems.join(QLatin1Char('\n')));
    forms::FormWindow *index = lexindex::startIndexWindow(lexindex::partValues(part), registry);
    if (!index)
        bench::fail(QStringLiteral("no index window"));
    QCoreApplication::processEvents();
    const long alone = bench::residentKb();
    bench::figure(QStringLiteral("resident size, part2 index window alone: %1").arg(mb(alone)));

    QStringList worksheets = registry.formNames();
    worksheets.removeAll(lexindex::partValues(part).indexForm);
    if (worksheets.isEmpty())
        bench::fail(QStringLiteral("no worksheet windows"));

    QList<forms::FormWindow *> open;
    for (int i = 0; i < 10; ++i)
        open << openShown(registry, worksheets[i % worksheets.size()]);
    const long ten = bench::residentKb();
    bench::figure(QStringLiteral("resident size, part2 index window + 10 worksheet windows open: %1 (+%2)").arg(mb(ten), mb(ten - alone)));
    for (forms::FormWindow *w : open)
        bench::closeNow(w);

    // Warm-up: every worksheet window once.
    for (const QString &form : worksheets)
        bench::closeNow(openShown(registry, form));
    const long start = bench::residentKb();

    const int cycles = 1000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < cycles; ++i)
        bench::closeNow(openShown(registry, worksheets[i % worksheets.size()]));
    const double seconds = t.elapsed() / 1000.0;
    const long end = bench::residentKb();
    if (!desk.messages.isEmpty())
        bench::fail(QStringLiteral("a message was shown: ") + desk.messages.first().text);
    const long grown = end - start;
    bench::figure(QStringLiteral("resident size, %1 worksheet windows opened and closed (%2 s): %3 -> %4, %5%6 kB (%7 1 MB)")
                      .arg(cycles).arg(seconds, 0, 'f', 1).arg(mb(start), mb(end))
                      .arg(grown >= 0 ? QStringLiteral("+") : QString()).arg(grown)
                      .arg(std::abs(grown) <= 1024 ? QStringLiteral("within") : QStringLiteral("NOT within")));
    platform::setDesktop(nullptr);
    return std::abs(grown) <= 1024 ? 0 : 3;
}
