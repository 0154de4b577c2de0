#pragma once
// The controls every worksheet window must hold, with their fixed settings, and the departures that
// particular windows are allowed.
#include "forms/Definition.h"

namespace worksheet {

// `part` is the program the window belongs to (1 or 2). Messages name the file, the control and the fault.
QStringList checkSkeleton(const forms::FormDef &def, int part);

// The stored settings of the media player in every worksheet window.
QVariantMap mediaPlayerSettings();

}  // namespace worksheet
