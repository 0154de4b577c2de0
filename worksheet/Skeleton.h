#pragma once
// The controls every worksheet window must hold, with their fixed settings. Where a window's design
// departs from the common worksheet (other names, fonts, sizes, no logo ...), its definition's `handler`
// object says so (WorksheetOptions.h); nothing here knows windows by their number.
#include "forms/Definition.h"

namespace worksheet {

// Messages name the file, the control and the fault.
QStringList checkSkeleton(const forms::FormDef &def);

// The stored settings of the media player in every worksheet window.
QVariantMap mediaPlayerSettings();

}  // namespace worksheet
