/*
 * Records each message box and program start rather than acting on them; file lookup still asks
 * the Qt desktop, so it checks the real disk.
 */
#include "FakeDesktop.h"

namespace platform {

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
