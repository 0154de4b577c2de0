#pragma once
// One small wrapper per control type. Every control keeps its rectangle in twips; the widget follows it.
#include "Definition.h"
#include "Sound.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QSlider;
class QToolButton;

namespace forms {

class FormWindow;

// 15 twips to a pixel; each edge converted on its own so that touching controls touch on screen.
inline int twipsToPixels(int twips) { return qRound(twips / 15.0); }
QRect twipsRectToPixels(int left, int top, int width, int height);
QFont makeFont(const FontDef &font);
QColor resolveColor(ColorValue c, const QPalette &palette);
// The grey of a disabled box's text: one step darker than the desktop's grey for unavailable text
// (109,109,109), so that it reads at 4.5:1 also on the grey ground of a disabled box.
inline QColor disabledTextColor() { return QColor(108, 108, 108); }

class Control {
public:
    Control(FormWindow *form, const ControlDef &def);
    virtual ~Control() = default;

    const QString &name() const { return m_name; }
    int index() const { return m_index; }
    ControlType type() const { return m_type; }
    FormWindow *form() const { return m_form; }
    virtual QWidget *widget() = 0;

    // Run-time place and size in twips.
    int leftTw() const { return m_left; }
    int topTw() const { return m_top; }
    int widthTw() const { return m_width; }
    virtual int heightTw() const { return m_height; }
    void setLeftTw(int v) { m_left = v; applyGeometry(); }
    void setTopTw(int v) { m_top = v; applyGeometry(); }
    void setWidthTw(int v) { m_width = std::max(0, v); applyGeometry(); }
    virtual void setHeightTw(int v) { m_height = std::max(0, v); applyGeometry(); }

    // The Visible property: whether the control is shown when its window is.
    bool shown() const { return m_visible; }
    void setShown(bool v);

protected:
    void applyGeometry();
    FormWindow *m_form;
    QString m_name;
    int m_index;
    ControlType m_type;
    int m_left, m_top, m_width, m_height;
    bool m_visible;
};

class LabelControl : public QLabel, public Control {
public:
    LabelControl(FormWindow *form, const ControlDef &def, QWidget *parent);
    QWidget *widget() override { return this; }
    QString caption() const { return text(); }
    void setCaption(const QString &text);
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    int wholeLinesHeight(const QRect &rect, int flags) const;
    bool m_autoSize;
    // The height of the wrapped caption's lines that fit whole (0: all of it fits), kept for the
    // caption, rectangle and font it was measured for.
    mutable struct {
        QString text;
        QSize size;
        QFont font;
        int height = -1;
    } m_whole;
};

class TextBoxControl : public QLineEdit, public Control {
public:
    TextBoxControl(FormWindow *form, const ControlDef &def, QWidget *parent);
    QWidget *widget() override { return this; }
    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    void setBackColor(ColorValue c);
    ColorValue backColor() const { return m_back; }
    // Whether `text` is shown whole, without scrolling, in the box as it is laid out now.
    bool showsWhole(const QString &text) const;
protected:
    void keyPressEvent(QKeyEvent *event) override;
private:
    ColorValue m_back{0x80000005u};
};

class ButtonControl : public QPushButton, public Control {
public:
    ButtonControl(FormWindow *form, const ControlDef &def, QWidget *parent);
    QWidget *widget() override { return this; }
protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

class ImageControl : public QWidget, public Control {
public:
    ImageControl(FormWindow *form, const ControlDef &def, QWidget *parent);
    QWidget *widget() override { return this; }
    QPixmap picture() const { return m_picture; }
    QString pictureId() const { return m_pictureId; }
    void setPicture(const QPixmap &pm, const QString &id);
protected:
    void paintEvent(QPaintEvent *) override;
private:
    QPixmap m_picture;
    QString m_pictureId;
    bool m_stretch;
};

class ListControl : public QListWidget, public Control {
public:
    ListControl(FormWindow *form, const ControlDef &def, QWidget *parent);
    QWidget *widget() override { return this; }
    void clearLines();
    void addLine(const QString &text);
    int listIndex() const { return currentRow(); }
    // The list shows whole lines only: the height it reports may be below the height it was given.
    int heightTw() const override;
    void setHeightTw(int v) override;
    // The height of one line as the list draws it, in pixels.
    int lineHeightPixels() const;
protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *e) override;
private:
    int wholeLineHeightPixels(int pixels) const;
    // The last line shown whole at the list's scroll place; -1 when no line is shown.
    int lastWholeLineShown() const;
    bool m_filling = false;
};

class FrameControl : public QFrame, public Control {
public:
    FrameControl(FormWindow *form, const ControlDef &def, QWidget *parent);
    QWidget *widget() override { return this; }
};

class TimerControl : public QObject, public Control {
public:
    TimerControl(FormWindow *form, const ControlDef &def);
    QWidget *widget() override { return nullptr; }
    void start() { m_timer.start(); }
    int interval() const { return m_timer.interval(); }
    bool isActive() const { return m_timer.isActive(); }
    void tick();  // one tick, as the clock gives it
private:
    QTimer m_timer;
};

class MediaPlayerControl : public QWidget, public Control {
public:
    MediaPlayerControl(FormWindow *form, const ControlDef &def, QWidget *parent);
    ~MediaPlayerControl() override;
    QWidget *widget() override { return this; }
    QString url() const { return m_url; }
    // Hands the file to the sound engine and returns at once; playback waits for the learner unless
    // autoStart is set.
    void setUrl(const QString &path);
    int volume() const { return m_volume; }
    bool autoStart() const { return m_autoStart; }

    // What the bar has heard from its output: the output is open; the sound plays; why nothing can
    // play (empty while the output opens or once it is open).
    bool canPlay() const { return m_state == State::Ready; }
    bool isPlaying() const { return m_playing; }
    QString reason() const { return m_state == State::Unavailable ? m_reason->text() : QString(); }
    QToolButton *playButton() const { return m_play; }
    // How long a bar given a file from now on waits for its output before it says that the sound
    // system does not answer (2 s unless set).
    static int answerWaitMs();
    static void setAnswerWaitMs(int ms);

private:
    enum class State { Idle, Opening, Ready, Unavailable };
    void post(std::function<void(sound::Output &)> call);
    void setState(State s, const QString &reason = {});
    void updateButtons();
    QString m_url;
    int m_volume = 50;
    bool m_autoStart = true;
    State m_state = State::Idle;
    bool m_playing = false;
    sound::Line *m_line = nullptr;  // made when the bar is first given a file
    QTimer m_answerWait;
    QToolButton *m_play, *m_stop;
    QSlider *m_position, *m_volumeSlider;
    QLabel *m_reason;
};

}  // namespace forms
