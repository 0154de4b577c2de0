// The start-up of one program as the program does it, ending once its index window has been
// activated for the first time (its Activate handler has read the index file by then).
// With --rss it prints its peak resident size in kB as it ends.
#include "BenchSupport.h"
#include "index/Sets.h"
#include "worksheet/DataPaths.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {
class FirstActivation : public QObject {
public:
    QPointer<QWidget> window;
    bool printRss = false;
    bool seen = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!seen && window && o == window && e->type() == QEvent::WindowActivate) {
            seen = true;
            // Queued, so that the window's own Activate handler runs first.
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        return false;
    }
    void finish()
    {
        auto *list = window ? window->findChild<QListWidget *>() : nullptr;
        if (!list || list->count() == 0)
            bench::fail(QStringLiteral("the index window shows no worksheets"));
        if (printRss)
            bench::figure(QString::number(bench::peakResidentKb()));
        QCoreApplication::exit(0);
    }
};
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    worksheet::setProgramFolder(QStringLiteral(LEXI_PROGRAM_DIR));
    FirstActivation ending;
    ending.printRss = app.arguments().contains(QStringLiteral("--rss"));
    app.installEventFilter(&ending);

    // From here on as the program's own start-up.
    QStringList problems;
    forms::FormWindow *index = lexindex::startProgram(lexindex::partValues(LEXIWELL_PART), forms::FormRegistry::instance(), &problems);
    if (!problems.isEmpty())
        bench::fail(QStringLiteral("windows that cannot be built:\n") + problems.join(QLatin1Char('\n')));
    if (!index)
        bench::fail(QStringLiteral("the index window is missing"));
    ending.window = index;
    QTimer::singleShot(10000, [] { bench::fail(QStringLiteral("the index window was not activated within 10 s")); });
    return app.exec();
}
