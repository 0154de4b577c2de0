#include "Sets.h"
#include "IndexController.h"
#include "worksheet/WorksheetController.h"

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
