#pragma once
// The services a desktop gives the handlers: message box, file lookup, opening a document or web
// address, starting a program, ending this program. Handlers reach the desktop only through here.
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Modal, OK button only, no icon; brought to the foreground. Returns when the learner closes it.
    virtual void messageBox(QWidget *owner, const QString &text, const QString &title) = 0;
    // The file's name if a file exists at `path`, else an empty text (also when the folder is missing).
    virtual QString fileLookup(const QString &path) = 0;
    // Opens a document or a web address in the program the user has chosen for it.
    virtual void open(const QString &fileOrAddress) = 0;
    // Starts a program, its window maximized and focused. False when it cannot be started.
    virtual bool startProgram(const QString &path) = 0;
    // Ends this program at once, closing all its windows.
    virtual void endProgram() = 0;
};

Desktop &desktop();
void setDesktop(Desktop *d);  // nullptr restores the real desktop

class QtDesktop : public Desktop {
public:
    void messageBox(QWidget *owner, const QString &text, const QString &title) override;
    QString fileLookup(const QString &path) override;
    void open(const QString &fileOrAddress) override;
    bool startProgram(const QString &path) override;
    void endProgram() override;
};

}  // namespace platform
