#pragma once
// What the control files share among themselves; not for use outside forms/.
#include "Definition.h"

#include <Qt>

class QStyle;
class QWidget;

namespace forms {

class Control;

// The control's font (its own, or the window's) and its object name (name, or name_index in an array).
void setupCommon(QWidget *w, Control *c, const ControlDef &def, const FormDef &form);
// A definition's alignment value (0 left, 1 right, 2 centre) as Qt's.
Qt::Alignment horizontalAlignment(int alignment);
// The style the list box's scroll bar is drawn with, shared by every list; nullptr where the
// application's style cannot be made again (the bar keeps the application's style).
QStyle *bandedScrollBarStyle();

}  // namespace forms
