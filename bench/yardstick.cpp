// The yardsticks of start-up: a bare Qt window, maximized as the index windows open, ending after its
// first activation. Built twice: empty, and showing one line of text in a label (which pays for the
// font set-up that any program drawing text pays). With --rss it prints its peak resident size in kB
// as it ends.
#include "BenchSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {
class FirstActivation : public QObject {
public:
    QWidget *window = nullptr;
    bool printRss = false;
    bool seen = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!seen && o == window && e->type() == QEvent::WindowActivate) {
            seen = true;
            QTimer::singleShot(0, this, [this] {
                if (printRss)
                    bench::figure(QString::number(bench::peakResidentKb()));
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstActivation ending;
    ending.printRss = app.arguments().contains(QStringLiteral("--rss"));
    app.installEventFilter(&ending);
#ifdef LEXI_BENCH_LABEL
    QLabel window(QStringLiteral("Click on the name of the worksheet to open it."));
#else
    QWidget window;
#endif
    ending.window = &window;
    window.showMaximized();
    QTimer::singleShot(10000, [] { bench::fail(QStringLiteral("the window was not activated within 10 s")); });
    return app.exec();
}
