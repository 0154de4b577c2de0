/*
 * Drives the index window. Each time the window is activated, the list and the title and form
 * arrays are refilled from the index file. Clicks on the list open a worksheet window through the
 * registry, and three buttons open the web site, open the PDF, or start the other program. A
 * missing file and an over-long file are each reported once. The two flags for this live at file
 * scope and are shared by every controller. The list takes its size from the start-up window.
 */
#include "IndexController.h"
#include "IndexFile.h"
#include "IndexLayout.h"
#include "platform/Desktop.h"
#include "worksheet/DataPaths.h"
#include "worksheet/TextFields.h"

#include <QDir>

namespace lexindex {

using forms::FormWindow;

namespace {
// QPointer becomes null when the start-up window is destroyed. layout then falls back to the
// window being laid out.
QPointer<FormWindow> startup;
// A missing index file is reported once, and again only after it has been read once more.
bool missingReported = false;
// Likewise an index file with too many records.
bool tooManyReported = false;
}  // namespace

void IndexController::setStartupWindow(FormWindow *w) { startup = w; }
FormWindow *IndexController::startupWindow() { return startup; }

void IndexController::formActivate(FormWindow &w)
{
    auto *list = w.get<forms::ListControl>(QStringLiteral("List1"));
    if (!list)
        return;
    // Clearing first stops repeated activations from adding the lines twice.
    list->clearLines();
    const QString path = worksheet::dataPath(m_part.indexFile);
    const std::optional<QString> text = worksheet::readDataFile(path);
    // The missing-file message shows only until a read succeeds; the flag is reset after the next
    // successful read.
    if (!text) {
        if (!missingReported) {
            missingReported = true;
            platform::desktop().messageBox(&w,
                QStringLiteral("The list of worksheets cannot be shown: the index file %1 is missing or cannot be read.")
                    .arg(QDir::toNativeSeparators(path)),
                m_part.programTitle);
        }
        // The window is laid out even when it has no list lines.
        layout(w);
        return;
    }
    missingReported = false;
    bool more = false;
    const QList<IndexRecord> records = readIndexRecords(*text, maxRecords, &more);
    // readIndexRecords returns at most maxRecords records, so every i is within the two arrays.
    for (int i = 0; i < records.size(); ++i) {
        m_titles[size_t(i)] = records[i].title;
        m_forms[size_t(i)] = records[i].form;
        list->addLine(records[i].title);
    }
    // The flag follows the last read. An over-long file is reported on its first read, and again
    // only after a read that fitted.
    if (more && !tooManyReported)
        platform::desktop().messageBox(&w,
            QStringLiteral("The index file %1 lists more than %2 worksheets; only the first %2 are shown.")
                .arg(QDir::toNativeSeparators(path)).arg(maxRecords),
            m_part.programTitle);
    tooManyReported = more;
    layout(w);
}

void IndexController::layout(FormWindow &w)
{
    // A minimized window is left alone; formResize lays it out again later.
    if (w.isMinimized())
        return;
    FormWindow *first = startup ? startup.data() : &w;
    runIndexLayout(w, outerRect(w), outerRect(*first));
}

void IndexController::formResize(FormWindow &w)
{
    layout(w);
    w.refresh();
}

void IndexController::click(FormWindow &w, const QString &control, int)
{
    // Clicks on other controls are ignored, and the control index is not used.
    if (control == QLatin1String("List1"))
        list1Click(w);
    else if (control == QLatin1String("Command1"))
        command1Click();
    else if (control == QLatin1String("Command2"))
        command2Click();
    else if (control == QLatin1String("Command3"))
        command3Click(w);
}

void IndexController::list1Click(FormWindow &w)
{
    auto *list = w.get<forms::ListControl>(QStringLiteral("List1"));
    if (!list)
        return;
    const int index = list->listIndex();
    // The check against count() matters after a shorter file: the arrays can still hold entries
    // from an earlier, longer file, but the list cannot reach them.
    if (index < 0 || index >= maxRecords || index >= list->count())
        return;
    const QString form = m_forms[size_t(index)];
    // A record with no second field gives an empty form name. That case and a name the registry
    // lacks get different messages.
    if (form.isEmpty() || !m_registry.has(form)) {
        platform::desktop().messageBox(&w,
            form.isEmpty() ? QStringLiteral("The line \"%1\" of the index file names no worksheet window.").arg(m_titles[size_t(index)])
                           : QStringLiteral("The line \"%1\" of the index file names the window \"%2\", which this program does not have.")
                                 .arg(m_titles[size_t(index)], form),
            m_part.programTitle);
        return;
    }
    FormWindow *opened = m_registry.create(form);
    if (!opened) {
        platform::desktop().messageBox(&w,
            QStringLiteral("The worksheet window \"%1\" cannot be built:\n%2").arg(form, m_registry.errors(form).join(QLatin1Char('\n'))),
            m_part.programTitle);
        return;
    }
    // A window that refuses to be shown is deleted here, because nothing else holds it.
    if (opened->showRefused()) {
        delete opened;
        return;
    }
    opened->show();  // modeless, no owner
    opened->activateWindow();
}

void IndexController::command1Click() { platform::desktop().open(contentAddress()); }

void IndexController::command2Click() { platform::desktop().open(worksheet::dataPath(companionPdfRelative())); }

void IndexController::command3Click(FormWindow &w)
{
    const QString other = worksheet::dataPath(QStringLiteral("\\") + m_part.otherProgram);
    if (!platform::desktop().startProgram(other)) {
        platform::desktop().messageBox(&w,
            QStringLiteral("The other part of this program, %1, cannot be started.").arg(QDir::toNativeSeparators(other)),
            m_part.programTitle);
        return;
    }
    // This program ends only after the other one has started.
    platform::desktop().endProgram();
}

}  // namespace lexindex
