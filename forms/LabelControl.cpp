// The label.
#include "ControlSupport.h"
#include "Controls.h"
#include "FormWindow.h"

#include <QPainter>
#include <QStyleOption>
#include <QTextLayout>

namespace forms {

LabelControl::LabelControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QLabel(parent), Control(form, def), m_autoSize(def.autoSize)
{
    setupCommon(this, this, def, form->definition());
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setWordWrap(!def.autoSize);
    setAlignment(horizontalAlignment(def.alignment) | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    QPalette pal = palette();
    if (def.backColor) {
        setAutoFillBackground(true);
        pal.setColor(QPalette::Window, resolveColor(*def.backColor, pal));
    }
    if (def.foreColor)
        pal.setColor(QPalette::WindowText, resolveColor(*def.foreColor, pal));
    setPalette(pal);
    applyGeometry();
    setCaption(def.caption);
}

void LabelControl::setCaption(const QString &text)
{
    setText(text);
    if (m_autoSize) {
        const QFontMetrics fm(font());
        m_width = fm.horizontalAdvance(text) * 15;
        m_height = fm.height() * 15;
        applyGeometry();
    }
}

int LabelControl::wholeLinesHeight(const QRect &cr, int flags) const
{
    const QString caption = text();
    if (m_whole.height >= 0 && m_whole.text == caption && m_whole.size == cr.size() && m_whole.font == font())
        return m_whole.height;
    int whole = 0;
    const QFontMetrics fm(font());
    if (fm.boundingRect(cr, flags, caption).height() > cr.height()) {
        QTextLayout layout(caption, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(cr.width());
            const int height = fm.boundingRect(cr, flags, caption.left(line.textStart() + line.textLength())).height();
            if (height > cr.height())
                break;
            whole = height;
        }
        layout.endLayout();
    }
    m_whole = {caption, cr.size(), font(), whole};
    return whole;
}

void LabelControl::paintEvent(QPaintEvent *event)
{
    if (!wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    // A wrapped caption shows the lines that fit its rectangle whole; a line that does not fit is cut
    // off entirely rather than left as a row of half letters along the bottom edge. The height of the
    // first lines is measured as the text is drawn (hinted line heights and the leading between them),
    // so a caption that fits shows whole, descenders of its last line included. It is measured once for
    // each caption, size and font, not at every painting.
    QPainter painter(this);
    const QRect cr = contentsRect();
    const int flags = int(alignment()) | Qt::TextWordWrap;
    if (const int whole = wholeLinesHeight(cr, flags); whole > 0)
        painter.setClipRect(QRect(cr.left(), cr.top(), cr.width(), whole));
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawItemText(&painter, cr, flags, opt.palette, isEnabled(), text(), foregroundRole());
}

}  // namespace forms
