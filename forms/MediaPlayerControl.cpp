// The media player: its bar of buttons and sliders; the sound itself plays on the sound thread.
#include "ControlSupport.h"
#include "Controls.h"
#include "FormWindow.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace forms {

namespace {
// How long setUrl waits for the line's opened answer before the player shows "Sound not ready", in
// milliseconds. There is one value for every player in the process.
int answerWait = 2000;
}

int MediaPlayerControl::answerWaitMs() { return answerWait; }
// Takes effect when the next setUrl starts the wait. The value is not checked, so any int passes
// straight to QTimer::start.
void MediaPlayerControl::setAnswerWaitMs(int ms) { answerWait = ms; }

// Volume is read on a 0 to 100 scale, 50 by default, and autoStart is true by default. Until the
// output answers as ready, updateButtons keeps play, stop and position disabled.
MediaPlayerControl::MediaPlayerControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QWidget(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(40, 40, 40));
    pal.setColor(QPalette::WindowText, QColor(230, 230, 230));
    setPalette(pal);
    m_volume = def.player.value(QStringLiteral("volume"), 50).toInt();
    m_autoStart = def.player.value(QStringLiteral("autoStart"), true).toBool();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_play = new QToolButton(this);
    m_play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_stop = new QToolButton(this);
    m_stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    m_stop->setToolTip(QObject::tr("Stop"));
    m_position = new QSlider(Qt::Horizontal, this);
    m_position->setToolTip(QObject::tr("Position"));
    m_reason = new QLabel(this);
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_reason->hide();
    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->setValue(m_volume);
    m_volumeSlider->setMaximumWidth(50);
    m_volumeSlider->setToolTip(QObject::tr("Volume"));
    layout->addWidget(m_play);
    layout->addWidget(m_stop);
    layout->addWidget(m_position, 1);
    layout->addWidget(m_reason, 1);
    layout->addWidget(m_volumeSlider);
    setFocusProxy(m_play);
    setFocusPolicy(Qt::StrongFocus);

    // When the wait runs out, the player becomes Unavailable. An opened answer that arrives later
    // still sets the state it reports.
    m_answerWait.setSingleShot(true);
    QObject::connect(&m_answerWait, &QTimer::timeout, this,
                     [this] { setState(State::Unavailable, QObject::tr("Sound not ready")); });
    // m_playing changes only when the output reports playingChanged. A second click before that
    // report posts play again rather than pause.
    QObject::connect(m_play, &QToolButton::clicked, this, [this] {
        if (m_playing)
            post([](sound::Output &e) { e.pause(); });
        else
            post([](sound::Output &e) { e.play(); });
    });
    QObject::connect(m_stop, &QToolButton::clicked, this, [this] { post([](sound::Output &e) { e.stop(); }); });
    // The slider's percentage becomes the output's 0 to 1 scale, so 50 becomes 0.5. It is also
    // kept in m_volume, so the next open uses it.
    QObject::connect(m_volumeSlider, &QSlider::valueChanged, this, [this](int v) {
        m_volume = v;
        post([v](sound::Output &e) { e.setVolume(v / 100.0f); });
    });
    // sliderMoved fires only on a user drag, so the setValue calls driven by positionChanged never
    // post a position back.
    QObject::connect(m_position, &QSlider::sliderMoved, this, [this](int ms) {
        post([ms](sound::Output &e) { e.setPosition(ms); });
    });
    updateButtons();
    applyGeometry();
}

MediaPlayerControl::~MediaPlayerControl() = default;  // the line goes with its child objects, and never waits

// Before the first non-empty setUrl there is no line, and calls are dropped. A volume change then
// only updates m_volume.
void MediaPlayerControl::post(std::function<void(sound::Output &)> call)
{
    if (m_line)
        m_line->call(std::move(call));
}

// Every state except Opening ends the answer wait, so a reply that arrives in time stops the
// timeout.
void MediaPlayerControl::setState(State s, const QString &reason)
{
    m_state = s;
    if (s != State::Opening)
        m_answerWait.stop();
    m_reason->setText(reason);
    updateButtons();
}

// Only Ready enables the controls. While Opening they are shown but disabled, and the tooltip says
// why.
void MediaPlayerControl::updateButtons()
{
    const bool ready = m_state == State::Ready;
    const bool unavailable = m_state == State::Unavailable;
    m_play->setEnabled(ready);
    m_stop->setEnabled(ready);
    m_position->setEnabled(ready);
    // Why nothing can play takes the place of the position and the volume, which need an output: so
    // it reads whole also on the narrowest bar.
    m_position->setVisible(!unavailable);
    m_volumeSlider->setVisible(!unavailable);
    m_reason->setVisible(unavailable);
    m_play->setIcon(style()->standardIcon(m_playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_play->setToolTip(unavailable ? m_reason->text()
                       : m_state == State::Opening ? QObject::tr("Opening the sound output")
                       : m_playing ? QObject::tr("Pause") : QObject::tr("Play"));
}

// An empty path only records m_url. The line and its four connections are made once and reused by
// later files.
void MediaPlayerControl::setUrl(const QString &path)
{
    m_url = path;
    if (path.isEmpty())
        return;
    if (!m_line) {
        m_line = new sound::Line(this);
        QObject::connect(m_line, &sound::Line::opened, this, [this](const QString &reason) {
            // An empty reason means ready. Otherwise the reason becomes the text shown in place of
            // the sliders.
            setState(reason.isEmpty() ? State::Ready : State::Unavailable, reason);
            if (reason.isEmpty() && m_autoStart)
                post([](sound::Output &e) { e.play(); });
        });
        // The duration in ms is narrowed to int for the slider's range.
        QObject::connect(m_line, &sound::Line::durationChanged, this, [this](qint64 d) { m_position->setRange(0, int(d)); });
        QObject::connect(m_line, &sound::Line::positionChanged, this, [this](qint64 p) {
            // While the user holds the thumb, reported positions are ignored so it does not jump
            // back.
            if (!m_position->isSliderDown())
                m_position->setValue(int(p));
        });
        QObject::connect(m_line, &sound::Line::playingChanged, this, [this](bool playing) {
            m_playing = playing;
            updateButtons();
        });
    }
    // A player that is already Ready stays enabled while the new file opens, but the wait still
    // runs.
    if (m_state != State::Ready)
        setState(State::Opening);
    m_answerWait.start(answerWait);
    const QUrl file = QUrl::fromLocalFile(path);
    // For example, m_volume 75 opens the file at 0.75.
    const float volume = m_volume / 100.0f;
    post([file, volume](sound::Output &e) { e.open(file, volume); });
}

}  // namespace forms
