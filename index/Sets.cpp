#include "Sets.h"
#include "IndexController.h"
#include "forms/Pictures.h"
#include "worksheet/WorksheetController.h"

#include <QApplication>
#include <QIcon>

namespace lexindex {

static worksheet::WorksheetOptions optionsFor(int part, const QString &form)
{
    worksheet::WorksheetOptions o;
    if (part == 1 && form == QLatin1String("Form2")) {
        o.markSlots = QStringLiteral("Image2");
        o.rightMark = QStringLiteral("Image8");
    } else if (part == 1 && form == QLatin1String("Form5")) {
        o.lockBeforeSound = true;
    }
    return o;
}

forms::ControllerFactory controllerFactory(int part, const forms::FormRegistry &registry)
{
    const PartValues &values = partValues(part);
    return [part, &values, &registry](const forms::FormDef &def) -> forms::FormController * {
        if (def.form == values.indexForm)
            return new IndexController(values, registry);
        return new worksheet::WorksheetController(optionsFor(part, def.form));
    };
}

QStringList registerPart(int part, forms::FormRegistry &registry)
{
    applyCaptionSettings();
    const PartValues &values = partValues(part);
    worksheet::setProgramTitle(values.programTitle);
    return registry.addBundle(values.bundle, controllerFactory(part, registry));
}

forms::FormWindow *startIndexWindow(int part, forms::FormRegistry &registry)
{
    forms::FormWindow *w = registry.create(partValues(part).indexForm);
    if (!w)
        return nullptr;
    IndexController::setStartupWindow(w);
    w->show();
    w->activateWindow();
    return w;
}

}  // namespace lexindex

namespace lexindex {

forms::FormWindow *startProgram(int part, forms::FormRegistry &registry, QStringList *problems)
{
    QApplication::setOrganizationName(QStringLiteral("Quennick Works"));
    QApplication::setApplicationName(part == 1 ? QStringLiteral("Lexiwell") : QStringLiteral("LexiwellPart2"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    QApplication::setApplicationDisplayName(partValues(part).programTitle);
    QApplication::setWindowIcon(QIcon(forms::PictureCache::get(QStringLiteral("common"), QStringLiteral("icon-32"))));
    const QStringList found = registerPart(part, registry);
    if (problems)
        *problems = found;
    return startIndexWindow(part, registry);
}

}  // namespace lexindex
