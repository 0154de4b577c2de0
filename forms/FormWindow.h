#pragma once
// A window instance built from its definition, and the handlers bound to its events.
#include "Controls.h"
#include "Definition.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

namespace forms {

class FormWindow;

// The handlers of one window instance. Only the events that the definition binds are delivered.
class FormController : public QObject {
public:
    virtual void formLoad(FormWindow &) {}
    virtual void formActivate(FormWindow &) {}
    virtual void formResize(FormWindow &) {}
    virtual void click(FormWindow &, const QString & /*control*/, int /*index*/) {}
    virtual void keyPress(FormWindow &, const QString & /*control*/, int /*index*/, int & /*keyAscii*/) {}
    virtual void timer(FormWindow &, const QString & /*control*/, int /*index*/) {}
};

class FormWindow : public QWidget {
public:
    // Steps 1 to 4 of creating an instance: window, controls in drawing order, handlers, timers.
    // `bundle` names the picture resources of the window's set.
    FormWindow(std::shared_ptr<const FormDef> def, const QString &bundle, FormController *controller);
    FormWindow(const FormDef &def, const QString &bundle, FormController *controller)
        : FormWindow(std::make_shared<const FormDef>(def), bundle, controller) {}
    ~FormWindow() override;

    const FormDef &definition() const { return *m_def; }
    QString formName() const { return m_def->form; }
    QString caption() const { return windowTitle(); }
    FormController *controller() const { return m_controller; }

    // Runs the Load handler, if bound (step 5). The caller then shows the window.
    void load();

    Control *control(const QString &name, int index = -1) const;
    template <class T> T *get(const QString &name, int index = -1) const { return dynamic_cast<T *>(control(name, index)); }
    QList<Control *> controls() const;
    QList<Control *> tabOrder() const;  // controls with a tab index, in tab order

    // The window's outer rectangle on the screen, in twips.
    int leftTw() const;
    int topTw() const;
    int widthTw() const;
    int heightTw() const;
    void refresh();

    // A Load handler that cannot set the window up says so; the caller then does not show it.
    void refuseShow() { m_showRefused = true; }
    bool showRefused() const { return m_showRefused; }

    // Gives the focus to the first control in tab order that can take it.
    void focusFirst();

    // Event entry points used by the control wrappers.
    void raiseClick(Control *c);
    void raiseKeyPress(Control *c, int &keyAscii);
    void raiseTimer(Control *c);
    bool binds(const Control *c, const QString &event) const;

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void build(const QList<ControlDef> &defs, QWidget *parent);
    void fireResize();
    void resizeLater();
    void sizeChanged();
    void runPendingResize();
    QRect outerRect() const;  // on the screen, in pixels
    std::shared_ptr<const FormDef> m_def;
    QString m_bundle;
    QPointer<FormController> m_controller;
    std::vector<std::unique_ptr<Control>> m_controls;
    QHash<QString, Control *> m_byKey;
    QSet<QString> m_boundEvents;  // "Name.Event"
    bool m_everShown = false;
    bool m_showRefused = false;
    bool m_resizePending = false;
    QElapsedTimer m_sizeChanged;  // since the last change of size or state
    QTimer m_settle;              // a while after it
    QRect m_laidOutFor;           // the outer rectangle the Resize handler last ran for
};

}  // namespace forms
