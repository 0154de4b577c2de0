// The text box.
#include "ControlSupport.h"
#include "Controls.h"
#include "FormWindow.h"

#include <QKeyEvent>
#include <QPointer>
#include <QStyle>

namespace forms {

TextBoxControl::TextBoxControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QLineEdit(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(horizontalAlignment(def.alignment) | Qt::AlignVCenter);
    setTextMargins(1, 0, 1, 0);
    // A disabled box draws its text in a grey dark enough to read on white, on the grey of a disabled
    // box and on the light red of a wrong answer; its background keeps the disabled look.
    QPalette pal = palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, disabledTextColor());
    setPalette(pal);
    applyGeometry();
}

void TextBoxControl::setBackColor(ColorValue c)
{
    m_back = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, resolveColor(c, pal));
    setPalette(pal);
}

bool TextBoxControl::showsWhole(const QString &text) const
{
    // The line edit lays its text out in its contents rectangle less the text margins and a fixed
    // 2-pixel margin each side, and scrolls when the text and the cursor's pixel do not fit.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    const int room = contents.width() - 2 * 2;
    return QFontMetrics(font()).horizontalAdvance(text) + 1 <= room;
}

void TextBoxControl::keyPressEvent(QKeyEvent *event)
{
    // Alt with a key is an access-key chord, never typing (AltGr arrives as Ctrl+Alt or as its own
    // modifier and still types).
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const QString text = event->text();
    int code = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (text.size() == 1)
        code = text.at(0).unicode();
    if (code == 0) {  // not a character: arrows, Home, and the like
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int original = code;
    QPointer<QLineEdit> self(this);
    m_form->raiseKeyPress(this, code);
    if (!self)
        return;
    if (code == 0)
        return;  // the handler discarded the key
    if (code == original) {
        QLineEdit::keyPressEvent(event);
    } else if (!isReadOnly() && code >= 32) {
        insert(QString(QChar(code)));
    }
}

}  // namespace forms
