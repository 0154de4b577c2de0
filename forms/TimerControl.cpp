// The timer.
#include "Controls.h"
#include "FormWindow.h"

namespace forms {

TimerControl::TimerControl(FormWindow *form, const ControlDef &def) : Control(form, def)
{
    m_timer.setInterval(def.interval);
    m_timer.setTimerType(Qt::CoarseTimer);
    // Each timeout passes this control to the form's timer event through tick. The interval is
    // taken unchanged from the definition.
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void TimerControl::tick() { m_form->raiseTimer(this); }

}  // namespace forms
