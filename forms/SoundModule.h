#pragma once
// The sound module: the media player's sound output, built apart ("lexisound" in the program folder)
// so that the programs do not load the media libraries before a player first gets a file. The module
// and the programs share nothing but the two interfaces below and Qt's own libraries.
#include <QString>
#include <QUrl>

namespace forms::sound {

// What the output tells the program, on the thread its calls come on.
class Listener {
public:
    // The output is open and the file given to it; or, in `reason`, a few words on why nothing can play.
    virtual void outputOpened(const QString &reason) = 0;
    virtual void durationKnown(qint64 ms) = 0;
    virtual void positionMoved(qint64 ms) = 0;
    virtual void playingSwitched(bool playing) = 0;

protected:
    ~Listener() = default;
};

// One player's output. Made, called and destroyed on one thread; each call may take as long as the
// sound system does.
class Output {
public:
    virtual ~Output() = default;
    virtual void open(const QUrl &file, float volume) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setPosition(qint64 ms) = 0;
};

// The one function the module exports, by this name: a new output that tells `listener`.
using MakeOutput = Output *(*)(Listener *listener);
inline constexpr char makeOutputName[] = "lexiwellMakeSoundOutput";

// The programs' side: loads the module `file` (its path without the platform's suffix) and returns its
// maker, or null with the loader's reason in `error`. The module stays loaded.
MakeOutput loadModule(const QString &file, QString *error = nullptr);

}  // namespace forms::sound
