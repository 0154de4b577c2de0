// The list's scroll bar style: the style's own drawing, in bands.
#include "ControlSupport.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace forms {

namespace {

// The one instance of a proxy of the application's style, made when a control first asks for it and
// shared by every control that uses it for the rest of the program; nullptr when the application's
// style cannot be made again by name (the control then keeps the application's style).
template <typename Proxy>
QStyle *sharedProxyStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        if (QStyle *base = QStyleFactory::create(QApplication::style()->name())) {
            style = new Proxy(base);
            style->setParent(qApp);
        }
    }
    return style;
}

// Draws the list's scroll bar as its style does, in bands of fewer than 96 rows. Qt's raster engine
// shares any fill of 96 rows or more out to a pool of threads, one per processor core, which it
// starts on first use; a tall scroll bar is the only such fill in the index window, so drawn whole it
// would start (and, at the end, join) all those threads for one small gradient.
// A painter that scales gets the bar drawn whole, at the device's own resolution.
class BandedScrollBarStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    static constexpr int band = 95;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *opt, QPainter *p, const QWidget *w) const override
    {
        const QRect r = opt->rect;
        if (control != CC_ScrollBar || r.height() <= band || r.width() <= 0
            || p->deviceTransform().type() > QTransform::TxTranslate) {
            QProxyStyle::drawComplexControl(control, opt, p, w);
            return;
        }
        QImage part(r.width(), band, QImage::Format_ARGB32_Premultiplied);
        for (int top = r.top(); top <= r.bottom(); top += band) {
            part.fill(Qt::transparent);
            QPainter partPainter(&part);
            partPainter.setRenderHints(p->renderHints());
            partPainter.translate(-r.left(), -top);
            QProxyStyle::drawComplexControl(control, opt, &partPainter, w);
            partPainter.end();
            p->drawImage(QPoint(r.left(), top), part, QRect(0, 0, r.width(), std::min(band, r.bottom() + 1 - top)));
        }
    }
};

}  // namespace

QStyle *bandedScrollBarStyle() { return sharedProxyStyle<BandedScrollBarStyle>(); }

}  // namespace forms
