// What every control shares: its place in twips, shown or hidden, its font and name.
#include "ControlSupport.h"
#include "Controls.h"
#include "FormWindow.h"

namespace forms {

// Each edge is rounded on its own, so a width can come out a pixel more or less: left 7, width 8
// gives l round(0.47)=0, r round(1.0)=1 and a 1-pixel width; a negative width or height is clamped
// to 0.
QRect twipsRectToPixels(int left, int top, int width, int height)
{
    const int l = twipsToPixels(left), t = twipsToPixels(top);
    const int r = twipsToPixels(left + width), b = twipsToPixels(top + height);
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

Control::Control(FormWindow *form, const ControlDef &def)
    : m_form(form), m_name(def.name), m_index(def.index), m_type(def.type), m_left(def.left), m_top(def.top),
      m_width(def.width), m_height(def.height), m_visible(def.visible)
{
}

// Takes the height through the virtual heightTw(), so a list that shows whole lines only gets its
// reported height, not the stored one.
void Control::applyGeometry()
{
    if (QWidget *w = widget())
        w->setGeometry(twipsRectToPixels(m_left, m_top, m_width, heightTw()));
}

void Control::setShown(bool v)
{
    m_visible = v;
    if (QWidget *w = widget())
        w->setVisible(v);
}

void setupCommon(QWidget *w, Control *c, const ControlDef &def, const FormDef &form)
{
    w->setFont(makeFont(def.font.value_or(form.font)));
    w->setObjectName(c->index() >= 0 ? QStringLiteral("%1_%2").arg(c->name()).arg(c->index()) : c->name());
}

Qt::Alignment horizontalAlignment(int a)
{
    return a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

}  // namespace forms
