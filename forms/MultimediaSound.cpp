// The sound module: plays through Qt Multimedia. Everything here runs on the program's sound thread,
// which makes, calls and destroys the outputs.
//
// A player is given its file when it is shown and may wait long before it is played. The file is not
// handed to the media framework until Play is pressed, and is taken back whenever playback stops (at
// the end of the sound or by Stop): on GStreamer a file handed over is prerolled at once into a paused
// pipeline whose audio sink has already opened its stream, and that sink's clock runs on while it
// waits. Pressed after that wait, the first sample is written as far into the stream as the wait was
// long: silence for that long, then, once the pipeline believes the sound has ended and stops, only
// the last fraction of a second of it.
#include "Sound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <memory>
#include <string_view>
#include <type_traits>

namespace {

class MultimediaOutput final : public forms::sound::Output {
public:
    explicit MultimediaOutput(forms::sound::Listener *listener) : m_listener(listener) {}

    void open(const QUrl &file, float volume) override
    {
        if (!m_player) {
            // Without an output the platform lists, the media framework falls back on one sound system
            // after another (some of them can hang) and ends with a silent sink: nothing would be heard.
            if (QMediaDevices::audioOutputs().isEmpty()) {
                m_listener->outputOpened(QObject::tr("No sound output"));
                return;
            }
            m_output = std::make_unique<QAudioOutput>();
            m_player = std::make_unique<QMediaPlayer>();
            m_player->setAudioOutput(m_output.get());
            QMediaPlayer *p = m_player.get();
            forms::sound::Listener *l = m_listener;
            QObject::connect(p, &QMediaPlayer::durationChanged, p, [l](qint64 ms) {
                if (ms > 0)  // a file taken back keeps its length on the bar
                    l->durationKnown(ms);
            });
            QObject::connect(p, &QMediaPlayer::positionChanged, p, [l](qint64 ms) { l->positionMoved(ms); });
            QObject::connect(p, &QMediaPlayer::playbackStateChanged, p, [l](QMediaPlayer::PlaybackState s) {
                l->playingSwitched(s == QMediaPlayer::PlayingState);
            });
            QObject::connect(p, &QMediaPlayer::mediaStatusChanged, p, [this, p](QMediaPlayer::MediaStatus s) {
                if (s == QMediaPlayer::EndOfMedia)  // taken back once the media framework is done with it
                    QMetaObject::invokeMethod(p, [this] { unload(); }, Qt::QueuedConnection);
            });
        }
        m_output->setVolume(volume);
        m_file = file;
        unload();
        m_listener->outputOpened(QString());
    }
    void play() override
    {
        if (!m_player)
            return;
        if (m_player->source().isEmpty())
            m_player->setSource(m_file);
        m_player->play();
    }
    void pause() override { if (m_player) m_player->pause(); }
    void stop() override
    {
        if (!m_player)
            return;
        m_player->stop();
        unload();
    }
    void setVolume(float volume) override { if (m_output) m_output->setVolume(volume); }
    void setPosition(qint64 ms) override
    {
        if (m_player && !m_player->source().isEmpty())
            m_player->setPosition(ms);
    }

private:
    void unload()
    {
        if (m_player->playbackState() == QMediaPlayer::StoppedState && !m_player->source().isEmpty())
            m_player->setSource(QUrl());
    }
    forms::sound::Listener *m_listener;
    QUrl m_file;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;  // destroyed before the output it plays through
};

}  // namespace

extern "C" Q_DECL_EXPORT forms::sound::Output *lexiwellMakeSoundOutput(forms::sound::Listener *listener)
{
    return new MultimediaOutput(listener);
}
static_assert(std::is_same_v<decltype(&lexiwellMakeSoundOutput), forms::sound::MakeOutput>);
static_assert(std::string_view(forms::sound::makeOutputName) == "lexiwellMakeSoundOutput");
