#pragma once
// A desktop that records what the handlers ask of it instead of doing it: for the tests, the benchmarks
// and the tools that run windows without a learner (the book, the review renderer). Not part of the
// programs.
#include "platform/Desktop.h"

#include <QList>
#include <functional>

namespace platform {

// Records every call; shows no message box, opens and starts nothing.
class FakeDesktop : public Desktop {
public:
    struct Message {
        QString text, title;
    };
    QList<Message> messages;
    QStringList opened;
    QStringList started;
    int ended = 0;
    bool startSucceeds = true;
    std::function<void()> whileMessageOpen;  // runs while a message box is "open"

    void messageBox(QWidget *owner, const QString &text, const QString &title) override;
    QString fileLookup(const QString &path) override;
    void open(const QString &fileOrAddress) override { opened << fileOrAddress; }
    bool startProgram(const QString &path) override;
    void endProgram() override { ++ended; }
};

// Installs a fake for the lifetime of the object.
class ScopedFakeDesktop : public FakeDesktop {
public:
    ScopedFakeDesktop() { setDesktop(this); }
    ~ScopedFakeDesktop() override { setDesktop(nullptr); }
};

}  // namespace platform
