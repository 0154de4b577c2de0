// Building a window from its definition: the controls made, placed, stacked, the tab order set and
// the timer started. Measured for the window with the most controls (Part 1 Form2) and for the one with
// the most pictures of both sets. The first window decodes its pictures; every later one takes them
// from the shared picture cache and must decode none. Loading (the answer key read) and deleting are
// timed on their own.
#include "BenchSupport.h"
#include "forms/Pictures.h"
#include "index/Sets.h"
#include "support/FakeDesktop.h"
#include "worksheet/DataPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>

namespace {

// Counts the controls that name a picture; one id used on two controls counts twice, unlike the
// distinct set in measure.
int pictured(const forms::FormDef &def)
{
    int n = 0;
    for (const forms::ControlDef *c : def.allControls())
        n += c->picture.isEmpty() ? 0 : 1;
    return n;
}

// Times one form: a first window whose pictures may still need decoding, then 200 windows each
// built, loaded and deleted with every phase timed on its own. The run fails if any of those later
// windows decodes a picture.
void measure(int part, const forms::FormRegistry &registry, const QString &form, const platform::FakeDesktop &desk)
{
    const forms::FormDef *found = registry.definition(form);
    if (!found)
        bench::fail(QStringLiteral("part %1 has no %2").arg(part).arg(form));
    // One copy of the registry's definition, shared by every window built below.
    const auto def = std::make_shared<const forms::FormDef>(*found);
    const QString bundle = lexindex::partValues(part).bundle;
    const forms::ControllerFactory factory = lexindex::controllerFactory(lexindex::partValues(part), registry);
    QSet<QString> distinct;
    for (const forms::ControlDef *c : def->allControls())
        if (!c->picture.isEmpty())
            distinct.insert(c->picture);

    QElapsedTimer t;
    const int decodedBefore = forms::PictureCache::decodedCount();
    t.start();
    // Built and deleted in one expression, so firstMs includes the deletion as well as the build.
    delete new forms::FormWindow(def, bundle, factory(*def));
    const double firstMs = bench::ms(t.nsecsElapsed());
    const int decodedFirst = forms::PictureCache::decodedCount() - decodedBefore;

    const int runs = 200;
    std::vector<double> build, load, destroy;
    // Read after the first window, so its decoding is excluded and any later decoding shows up in
    // decodedLater.
    const int decodedBeforeRuns = forms::PictureCache::decodedCount();
    for (int i = 0; i < runs; ++i) {
        t.restart();
        auto *w = new forms::FormWindow(def, bundle, factory(*def));
        build.push_back(bench::ms(t.nsecsElapsed()));
        t.restart();
        w->load();
        load.push_back(bench::ms(t.nsecsElapsed()));
        // Checked after load; the first message the fake desktop captured, if any, gives the
        // reason.
        if (w->showRefused())
            bench::fail(form + QStringLiteral(" refused to open: ") + desk.messages.value(0).text);
        t.restart();
        delete w;
        destroy.push_back(bench::ms(t.nsecsElapsed()));
    }
    const int decodedLater = forms::PictureCache::decodedCount() - decodedBeforeRuns;
    if (decodedLater != 0)
        bench::fail(QStringLiteral("later windows of %1 decoded %2 pictures again").arg(form).arg(decodedLater));

    const QString what = QStringLiteral("part%1 %2 (%3 controls, %4 with a picture, %5 distinct)")
                             .arg(part).arg(form).arg(def->allControls().size()).arg(pictured(*def)).arg(distinct.size());
    bench::figure(QStringLiteral("build %1, first window, %2 pictures decoded: %3 ms").arg(what).arg(decodedFirst).arg(firstMs, 0, 'f', 2));
    bench::figure(QStringLiteral("build %1, pictures already decoded, %2 windows: median %3 ms, max %4 ms, 0 pictures decoded")
                      .arg(what).arg(runs).arg(bench::median(build), 0, 'f', 3).arg(bench::maximum(build), 0, 'f', 3));
    bench::figure(QStringLiteral("load part%1 %2 (answer key read): median %3 ms; delete the window: median %4 ms")
                      .arg(part).arg(form).arg(bench::median(load), 0, 'f', 3).arg(bench::median(destroy), 0, 'f', 3));
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    worksheet::setProgramFolder(QStringLiteral(LEXI_PROGRAM_DIR));
    platform::FakeDesktop desk;
    platform::setDesktop(&desk);

    forms::FormRegistry registries[2];
    int mostPart = 0;
    QString mostForm;
    // Starts below zero so a form is chosen even when no form has a picture; with the strict
    // comparison, the first form reaching the highest count wins a tie.
    int most = -1;
    for (int part : {1, 2}) {
        // Each part registers into its own registry, indexed by part minus one, so the two sets'
        // forms do not mix.
        const QStringList problems = lexindex::registerPart(lexindex::partValues(part), registries[part - 1]);
        if (!problems.isEmpty())
            bench::fail(problems.join(QLatin1Char('\n')));
        for (const QString &form : registries[part - 1].formNames()) {
            // The index window is not a worksheet, so it is left out of the search.
            if (form == lexindex::partValues(part).indexForm)
                continue;
            const int n = pictured(*registries[part - 1].definition(form));
            if (n > most) {
                most = n;
                mostPart = part;
                mostForm = form;
            }
        }
    }
    measure(1, registries[0], QStringLiteral("Form2"), desk);
    // Part 1 Form2 is always measured; the most-pictured form is measured as well unless it is
    // that same form.
    if (!(mostPart == 1 && mostForm == QLatin1String("Form2")))
        measure(mostPart, registries[mostPart - 1], mostForm, desk);
    // Unset before desk leaves scope at the end of main.
    platform::setDesktop(nullptr);
    return 0;
}
