#pragma once
// Checks of what every window definition must hold; each message names the file, the control and the fault.
#include "Definition.h"
#include "Catalogue.h"

namespace forms {

// Structure: tab indices 0..n-1 without a gap over all controls but images and timers; array indices
// without a gap, one type per array; unique names outside arrays; pictures known to the catalogue and
// every unstretched image exactly 15 times its picture; text items inside their picture and under no
// answer box or stretched image (mark slot) that is drawn over the picture.
QStringList validateDefinition(const FormDef &def, const Catalogue &catalogue);

// Text items of a picture that lie outside it, for every picture of the catalogue.
QStringList validateCatalogue(const Catalogue &catalogue);

}  // namespace forms
