#include "Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {
Desktop *current = nullptr;
}

Desktop &desktop()
{
    static QtDesktop real;
    return current ? *current : real;
}

void setDesktop(Desktop *d) { current = d; }

void QtDesktop::messageBox(QWidget *owner, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                    QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // Wide enough to show its whole title in a caption bar beside an icon and three buttons; a box sized
    // for a short text alone would have its title cut short.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleRoom = QFontMetrics(titleFont).horizontalAdvance(title) + 8 * box.fontMetrics().height();
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleRoom, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1, grid->columnCount());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.raise();
    box.activateWindow();  // set-foreground
    box.exec();
}

QString QtDesktop::fileLookup(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() ? fi.fileName() : QString();
}

void QtDesktop::open(const QString &fileOrAddress)
{
    const QUrl url = fileOrAddress.contains(QLatin1String("://")) ? QUrl(fileOrAddress) : QUrl::fromLocalFile(fileOrAddress);
    QDesktopServices::openUrl(url);
}

bool QtDesktop::startProgram(const QString &path)
{
    if (!QFileInfo(path).isExecutable())
        return false;
    // The started program opens its own start-up window maximized.
    return QProcess::startDetached(path, {});
}

void QtDesktop::endProgram()
{
    QApplication::closeAllWindows();
    QApplication::exit(0);
}

}  // namespace platform
