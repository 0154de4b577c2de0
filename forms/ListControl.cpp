// The list box.
#include "ControlSupport.h"
#include "Controls.h"
#include "FormWindow.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace forms {

ListControl::ListControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QListWidget(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    if (QStyle *barStyle = bandedScrollBarStyle())
        verticalScrollBar()->setStyle(barStyle);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyGeometry();
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            m_form->raiseClick(this);
    });
}

void ListControl::focusInEvent(QFocusEvent *e)
{
    // Taking the focus selects no line: the first arrow key does.
    const bool hadCurrent = currentIndex().isValid();
    m_filling = true;
    QListWidget::focusInEvent(e);
    if (!hadCurrent && currentIndex().isValid())
        setCurrentIndex(QModelIndex());
    m_filling = false;
    viewport()->update();  // the focus mark shows
}

void ListControl::focusOutEvent(QFocusEvent *e)
{
    QListWidget::focusOutEvent(e);
    viewport()->update();  // the focus mark goes
}

int ListControl::lastWholeLineShown() const
{
    const int height = viewport()->height();
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return -1;
    int row = top.row();
    while (row + 1 < count() && visualRect(model()->index(row + 1, 0)).bottom() < height)
        ++row;
    return row;
}

QModelIndex ListControl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With a line selected, the keys move as the view moves them: the arrows a line, Page Down to the
    // last line of the page that begins at the selection, Page Up to the first line of the page that
    // ends there, Home and End to the first and the last line. With none selected (after every
    // reading of the lines), End takes the last line and Page Down the last line shown whole; every
    // other key the first line.
    if (currentIndex().isValid() || count() == 0)
        return QListWidget::moveCursor(action, modifiers);
    int row = 0;
    if (action == MoveEnd)
        row = count() - 1;
    else if (action == MovePageDown)
        row = std::max(0, lastWholeLineShown());
    return model()->index(row, 0);
}

void ListControl::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    if (hasFocus() && !currentIndex().isValid())
        viewport()->update();  // the focus mark goes to the new first line shown
}

void ListControl::paintEvent(QPaintEvent *e)
{
    QListWidget::paintEvent(e);
    // While the list has the focus and no line is selected, the style's focus frame marks the first
    // line shown (the place of the first line in an empty list); a selected line has its own.
    if (!hasFocus() || currentIndex().isValid())
        return;
    QRect line(0, 0, viewport()->width(), lineHeightPixels());
    if (const QModelIndex top = indexAt(QPoint(0, 0)); top.isValid())
        line = visualRect(top);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = line;
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item | QStyle::State_HasFocus;
    focus.backgroundColor = palette().color(QPalette::Base);
    QPainter p(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

void ListControl::clearLines()
{
    // An emptied list starts again at its top: the lines read next show from the first one.
    m_filling = true;
    clear();
    scrollToTop();
    m_filling = false;
}

void ListControl::addLine(const QString &text)
{
    m_filling = true;
    addItem(text);
    m_filling = false;
}

int ListControl::lineHeightPixels() const
{
    // What the item delegate asks of the style for a line of text in the list's font.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("Xg");
    return std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).height() + spacing());
}

int ListControl::wholeLineHeightPixels(int pixels) const
{
    const int frame = 2 * frameWidth();
    const int line = lineHeightPixels();
    if (pixels <= frame)
        return std::max(0, pixels);
    return frame + ((pixels - frame) / line) * line;
}

int ListControl::heightTw() const
{
    // The height the list really has, in twips: whole lines and its border.
    // Never more pixels than the twips given allow, whatever the rounding of the edges.
    const int requested = std::min(twipsToPixels(m_top + m_height) - twipsToPixels(m_top), m_height / 15);
    return wholeLineHeightPixels(requested) * 15;
}

void ListControl::setHeightTw(int v)
{
    m_height = std::max(0, v);
    applyGeometry();
}

}  // namespace forms
