#include "FormWindow.h"
#include "Pictures.h"

#include <QApplication>
#include <QMoveEvent>
#include <QWindow>
#include <QResizeEvent>
#include <QSet>
#include <algorithm>

namespace forms {

namespace {
// The window of the program that was last activated: Activate comes only when another of the
// program's own windows was active before (or none), not when the learner returns from another program.
QPointer<FormWindow> lastActiveForm;

QString key(const QString &name, int index) { return index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name; }
}  // namespace

FormWindow::FormWindow(std::shared_ptr<const FormDef> shared, const QString &bundle, FormController *controller)
    : QWidget(nullptr), m_def(std::move(shared)), m_bundle(bundle), m_controller(controller)
{
    const FormDef &def = *m_def;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(def.form);
    // 1. the window
    setWindowTitle(def.caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, resolveColor(def.backColor, pal));
    setPalette(pal);
    setFont(makeFont(def.font));
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (def.maxButton)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    // The stored client size is also the size that a maximized window is restored to.
    resize(twipsToPixels(def.clientWidth), twipsToPixels(def.clientHeight));
    if (!def.maxButton)
        setFixedSize(size());
    if (def.maximized)
        setWindowState(Qt::WindowMaximized);
    if (controller)
        controller->setParent(this);

    m_settle.setSingleShot(true);
    m_settle.setInterval(250);
    QObject::connect(&m_settle, &QTimer::timeout, this, [this] {
        if (isVisible() && outerRect() != m_laidOutFor)
            resizeLater();
    });

    // 2. the controls, in drawing order
    build(m_def->controls, this);

    // 3. the handlers
    for (const QString &e : def.events)
        m_boundEvents.insert(QStringLiteral("Form.") + e);
    for (const ControlDef *c : m_def->allControls())
        for (const QString &e : c->events)
            m_boundEvents.insert(c->name + QLatin1Char('.') + e);

    // Tab order from TabIndex, never Qt's creation order.
    QWidget *previous = nullptr;
    for (Control *c : tabOrder()) {
        QWidget *w = c->widget();
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }

    // 4. the timers
    for (auto &c : m_controls)
        if (auto *t = dynamic_cast<TimerControl *>(c.get()))
            t->start();
}

FormWindow::~FormWindow()
{
    // Children before their frame, so the frame never deletes a control that is still owned here.
    while (!m_controls.empty())
        m_controls.pop_back();
}

void FormWindow::build(const QList<ControlDef> &defs, QWidget *parent)
{
    QList<QWidget *> made;
    for (const ControlDef &d : defs) {
        std::unique_ptr<Control> c;
        switch (d.type) {
        case ControlType::Label: c = std::make_unique<LabelControl>(this, d, parent); break;
        case ControlType::TextBox: c = std::make_unique<TextBoxControl>(this, d, parent); break;
        case ControlType::CommandButton: c = std::make_unique<ButtonControl>(this, d, parent); break;
        case ControlType::Image: {
            auto img = std::make_unique<ImageControl>(this, d, parent);
            if (!d.picture.isEmpty())
                img->setPicture(PictureCache::get(m_bundle, d.picture), d.picture);
            c = std::move(img);
            break;
        }
        case ControlType::ListBox: c = std::make_unique<ListControl>(this, d, parent); break;
        case ControlType::Frame: c = std::make_unique<FrameControl>(this, d, parent); break;
        case ControlType::Timer: c = std::make_unique<TimerControl>(this, d); break;
        case ControlType::MediaPlayer: c = std::make_unique<MediaPlayerControl>(this, d, parent); break;
        }
        Control *raw = c.get();
        m_byKey.insert(key(d.name, d.index), raw);
        m_controls.push_back(std::move(c));
        if (QWidget *w = raw->widget()) {
            // Shown or hidden once it has its geometry: a widget shown before it has a size is first
            // sized to its content, which lays out its text for nothing.
            w->setVisible(d.visible);
            made << w;
        }
        if (d.type == ControlType::Frame)
            build(d.children, raw->widget());
    }
    // An earlier record lies above a later one: raise from the last record to the first.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        (*it)->raise();
}

void FormWindow::load()
{
    if (m_controller && m_boundEvents.contains(QStringLiteral("Form.Load")))
        m_controller->formLoad(*this);
}

Control *FormWindow::control(const QString &name, int index) const { return m_byKey.value(key(name, index)); }

QList<Control *> FormWindow::controls() const
{
    QList<Control *> out;
    for (const auto &c : m_controls)
        out << c.get();
    return out;
}

QList<Control *> FormWindow::tabOrder() const
{
    QList<std::pair<int, Control *>> withIndex;
    for (const ControlDef *d : m_def->allControls())
        if (d->tabIndex >= 0)
            if (Control *c = control(d->name, d->index))
                withIndex.append({d->tabIndex, c});
    std::stable_sort(withIndex.begin(), withIndex.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Control *> out;
    for (const auto &p : withIndex)
        out << p.second;
    return out;
}

int FormWindow::leftTw() const { return outerRect().left() * 15; }
int FormWindow::topTw() const { return outerRect().top() * 15; }
int FormWindow::widthTw() const { return outerRect().width() * 15; }
int FormWindow::heightTw() const { return outerRect().height() * 15; }

void FormWindow::refresh() { repaint(); }

void FormWindow::focusFirst()
{
    for (Control *c : tabOrder()) {
        QWidget *w = c->widget();
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (w->isVisibleTo(this) && w->isEnabledTo(this) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool FormWindow::binds(const Control *c, const QString &event) const
{
    return m_boundEvents.contains(c->name() + QLatin1Char('.') + event);
}

void FormWindow::raiseClick(Control *c)
{
    if (m_controller && binds(c, QStringLiteral("Click")))
        m_controller->click(*this, c->name(), c->index());
}

void FormWindow::raiseKeyPress(Control *c, int &keyAscii)
{
    if (m_controller && binds(c, QStringLiteral("KeyPress")))
        m_controller->keyPress(*this, c->name(), c->index(), keyAscii);
}

void FormWindow::raiseTimer(Control *c)
{
    if (m_controller && binds(c, QStringLiteral("Timer")))
        m_controller->timer(*this, c->name(), c->index());
}

void FormWindow::fireResize()
{
    m_laidOutFor = outerRect();
    if (m_controller && m_boundEvents.contains(QStringLiteral("Form.Resize")))
        m_controller->formResize(*this);
}

void FormWindow::resizeLater()
{
    // One run of the handler for the news that the window system has queued: a state change and the
    // resize that comes with it are one change.
    if (m_resizePending)
        return;
    m_resizePending = true;
    QMetaObject::invokeMethod(this, &FormWindow::runPendingResize, Qt::QueuedConnection);
}

void FormWindow::sizeChanged()
{
    // A window manager tells a change of size in pieces: the new size first, the window's new place on
    // the screen after it, and its new border (which moves no window) later still. The handler runs
    // again when the place follows shortly, and once more if the outer rectangle has changed by the
    // time the window has settled, so that it last sees the window as the change left it.
    m_sizeChanged.start();
    m_settle.start();
    resizeLater();
}

void FormWindow::runPendingResize()
{
    if (!m_resizePending)
        return;
    m_resizePending = false;
    fireResize();
}

QRect FormWindow::outerRect() const
{
    // The platform window's border is read as the window manager has last told it.
    return windowHandle() ? windowHandle()->frameGeometry() : frameGeometry();
}

bool FormWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        runPendingResize();  // a change of size is told before the activation that follows it
        const bool fire = lastActiveForm != this;
        lastActiveForm = this;
        const bool handled = QWidget::event(e);
        if (fire && m_controller && m_boundEvents.contains(QStringLiteral("Form.Activate")))
            m_controller->formActivate(*this);
        return handled;
    }
    return QWidget::event(e);
}

void FormWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_everShown && !e->spontaneous()) {
        m_everShown = true;
        focusFirst();
        fireResize();
    }
}

void FormWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_everShown && isVisible() && e->size() != e->oldSize())
        sizeChanged();
}

void FormWindow::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    constexpr qint64 placeFollowsWithinMs = 1000;
    if (m_everShown && isVisible() && e->spontaneous() && m_sizeChanged.isValid() && !m_sizeChanged.hasExpired(placeFollowsWithinMs))
        resizeLater();
}

void FormWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && m_everShown)
        sizeChanged();
}

}  // namespace forms
