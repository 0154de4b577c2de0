/*
 * Connects one part to the form registry and starts it. startProgram sets the application's
 * identity and icon, then registers the part's bundle. The bundle's factory gives the index form
 * an IndexController and every other form a WorksheetController built from that definition's
 * options. Finally the index window is created, recorded as the start-up window and shown.
 * Problems with the bundle are returned through problems. The function returns null when the index
 * window cannot be built.
 */
#include "Sets.h"
#include "IndexController.h"
#include "forms/Pictures.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QIcon>

namespace lexindex {

forms::ControllerFactory controllerFactory(const PartValues &values, const forms::FormRegistry &registry)
{
    // The factory captures values and registry by reference, so both must outlive every call the
    // registry makes to it.
    return [&values, &registry](const forms::FormDef &def) -> forms::FormController * {
        if (def.form == values.indexForm)
            return new IndexController(values, registry);
        return new worksheet::WorksheetController(worksheet::readOptions(def).options, values.programTitle);
    };
}

QStringList registerPart(const PartValues &values, forms::FormRegistry &registry)
{
    applyCaptionSettings();
    return registry.addBundle(values.bundle, controllerFactory(values, registry));
}

forms::FormWindow *startIndexWindow(const PartValues &values, forms::FormRegistry &registry)
{
    forms::FormWindow *w = registry.create(values.indexForm);
    if (!w)
        return nullptr;
    // The window is recorded before it is shown, so every layout from then on sizes the list from
    // it.
    IndexController::setStartupWindow(w);
    w->show();
    w->activateWindow();
    return w;
}

}  // namespace lexindex

namespace lexindex {

forms::FormWindow *startProgram(const PartValues &values, forms::FormRegistry &registry, QStringList *problems)
{
    QApplication::setOrganizationName(companyName());
    QApplication::setApplicationName(values.programName);
    QApplication::setApplicationVersion(versionText());
    // No display name: Qt would add it to every window title, and a title is the window's caption alone.
    QApplication::setWindowIcon(QIcon(forms::PictureCache::get(QStringLiteral("common"), QStringLiteral("icon-32"))));
    const QStringList found = registerPart(values, registry);
    // Problems with the bundle do not stop start-up; the index window is still attempted.
    if (problems)
        *problems = found;
    return startIndexWindow(values, registry);
}

}  // namespace lexindex
