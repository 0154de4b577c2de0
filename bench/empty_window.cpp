// The yardstick of start-up: an empty Qt window, shown, ending after its first activation.
// With --rss it prints its resident size in kB as it ends.
#include "BenchSupport.h"

#include <QApplication>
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
                    bench::figure(QString::number(bench::residentKb()));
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
    QWidget window;
    ending.window = &window;
    window.showMaximized();  // as the index windows open
    QTimer::singleShot(10000, [] { bench::fail(QStringLiteral("the window was not activated within 10 s")); });
    return app.exec();
}
