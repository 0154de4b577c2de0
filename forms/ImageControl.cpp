// The image.
#include "ControlSupport.h"
#include "Controls.h"
#include "FormWindow.h"
#include "Pictures.h"

#include <QPainter>

namespace forms {

ImageControl::ImageControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QWidget(parent), Control(form, def), m_stretch(def.stretch)
{
    setupCommon(this, this, def, form->definition());
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    applyGeometry();
}

// The new picture replaces any earlier one; update() schedules a repaint so it is drawn.
void ImageControl::setPicture(const QPixmap &pm, const QString &id)
{
    m_picture = pm;
    m_pictureId = id;
    update();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    // With no picture nothing is drawn, so the control shows what lies behind it.
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (m_stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretched, the picture is scaled to fill the whole rectangle, with smoothing, whatever
        // its proportions.
        p.drawPixmap(rect(), m_picture);
    } else {
        p.drawPixmap(0, 0, m_picture);  // natural size from the top-left corner, cut at the rectangle
    }
}

}  // namespace forms
