#include "Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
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

void FakeDesktop::messageBox(QWidget *, const QString &text, const QString &title)
{
    messages.append({text, title});
    if (whileMessageOpen)
        whileMessageOpen();
}

QString FakeDesktop::fileLookup(const QString &path) { return QtDesktop().fileLookup(path); }

bool FakeDesktop::startProgram(const QString &path)
{
    started << path;
    return startSucceeds;
}

}  // namespace platform
