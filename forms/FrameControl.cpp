// The frame.
#include "ControlSupport.h"
#include "Controls.h"
#include "FormWindow.h"

namespace forms {

FrameControl::FrameControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QFrame(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    setFocusPolicy(Qt::NoFocus);
    // A border style of 0 draws no border; any other value draws a box.
    setFrameShape(def.borderStyle == 0 ? QFrame::NoFrame : QFrame::Box);
    // Without a stored back colour the frame paints no background of its own and shows what lies
    // behind it.
    if (def.backColor) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, resolveColor(*def.backColor, pal));
        setPalette(pal);
    }
    applyGeometry();
}

}  // namespace forms
