#pragma once
// The sound behind the media players. Every player's output lives on one program-wide sound thread,
// which makes, calls and destroys them all: a sound system that answers slowly or never (opening an
// output can block for many seconds, or for ever) holds up that thread alone, never a window.
//
// An output comes from the sound module ("lexisound" in the program folder, built apart so that the
// programs do not load the media libraries before a player first gets a file), whose one export makes
// them. The module and the programs share nothing but Output, Listener and Qt's own libraries.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace forms::sound {

// What an output tells its player, on the sound thread, from within the output's own calls or from
// the sound thread's event loop.
class Listener {
public:
    // The output is ready to play the file; or, in `reason`, a few words on why nothing can play.
    virtual void outputOpened(const QString &reason) = 0;
    virtual void durationKnown(qint64 ms) = 0;
    virtual void positionMoved(qint64 ms) = 0;
    virtual void playingSwitched(bool playing) = 0;

protected:
    ~Listener() = default;
};

// One player's output. Each call may take as long as the sound system does.
class Output {
public:
    virtual ~Output() = default;
    virtual void open(const QUrl &file, float volume) = 0;  // answers with outputOpened()
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setPosition(qint64 ms) = 0;
};

// The one function the module exports, by this name: a new output that tells `listener`.
using MakeOutput = Output *(*)(Listener *listener);
inline constexpr char makeOutputName[] = "lexiwellMakeSoundOutput";

// ---- The programs' side ---------------------------------------------------------------------------

// Loads the module `file` (its path without the platform's suffix) and returns its maker, or null with
// the loader's reason in `error`. The module stays loaded.
MakeOutput loadModule(const QString &file, QString *error = nullptr);

// Makes a player's output, on the sound thread; null when there is no sound module ("Sound not
// installed" on the player).
using OutputMaker = std::function<Output *(Listener *listener)>;
// The outputs of the module `file`, loaded on the sound thread when a player first gets a file. When it
// cannot be loaded, the loader's reason is written to standard error, once in the program's run.
OutputMaker moduleOutputs(const QString &file);
// Where the outputs of players given a file from now on come from. Empty: moduleOutputs() of
// "lexisound" in the program's folder.
void setOutputMaker(OutputMaker make);

// A player's line to its output. Made, called and destroyed on a window's thread, and never waits:
// each call is queued to the sound thread (the first one makes the output there), and what the output
// tells comes back as these signals. The output is destroyed on the sound thread after the line.
class Line : public QObject {
    Q_OBJECT
public:
    explicit Line(QObject *parent = nullptr);
    ~Line() override;
    void call(std::function<void(Output &)> f);

signals:
    void opened(const QString &reason);
    void durationChanged(qint64 ms);
    void positionChanged(qint64 ms);
    void playingChanged(bool playing);

private:
    QObject *m_channel;  // lives on the sound thread
};

// For main(), once the event loop has returned `status`: ends the sound thread and returns `status`.
// Every output is destroyed on the sound thread first. When the thread is still inside a call of the
// sound system after a short while, the process ends here, with `status` and without running any exit
// handler (the media libraries' own would wait for, or pull from under, the stuck call): the programs
// write no files, and nothing is lost.
int endProgram(int status);

}  // namespace forms::sound
