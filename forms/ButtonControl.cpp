// The command button.
#include "ControlSupport.h"
#include "Controls.h"
#include "FormWindow.h"

#include <QKeyEvent>
#include <QPainter>

namespace forms {

ButtonControl::ButtonControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QPushButton(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    setText(def.caption);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    applyGeometry();
    QObject::connect(this, &QPushButton::clicked, this, [this] { m_form->raiseClick(this); });
}

void ButtonControl::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as the space bar does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ButtonControl::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus mark: a dotted rectangle in the caption's colour just inside the button's edge.
    QPainter p(this);
    QPen pen(palette().color(QPalette::ButtonText), 0);
    pen.setDashPattern({1, 1});
    p.setPen(pen);
    p.drawRect(rect().adjusted(3, 3, -4, -4));
}

}  // namespace forms
