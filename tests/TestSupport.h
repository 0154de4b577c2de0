#pragma once
// Shared helpers of the tests: fixture windows, typing into boxes, reading pixels.
#include "forms/FormRegistry.h"
#include "forms/Catalogue.h"
#include "forms/Pictures.h"
#include "support/FakeDesktop.h"

#include <QColor>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

forms::FormDef parseDefinition(const QByteArray &json, const QString &name = QStringLiteral("fixture.json"));
forms::FormDef loadFixture(const QString &relativePath);
// Draws pictures from the given catalogue files (plus the shared one) instead of the embedded ones.
void usePicturesOf(const QStringList &catalogueFiles);
void useEmbeddedPictures();

// Writes a file of bytes (Windows-1252 text as given) under a folder, making folders as needed.
void writeFile(const QString &path, const QByteArray &bytes);

// Types text into a box with real key events and presses Enter.
void typeAndEnter(QWidget *box, const QString &text);
void pressEnter(QWidget *box);

QColor pixelAt(QWidget *window, QPoint p);
// The contrast ratio of two colours by their relative luminance: 1 (same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);
// Deletes every top-level window nothing owns (and so the windows they own), as a test's clean-up does.
void deleteAllWindows();
// Shows a window and waits until it is exposed (and active, where the platform activates windows).
void showAndWait(QWidget *w);

// The sound of every test program, set before any test runs: an output that opens at once and plays
// nothing, so no test reaches the machine's sound system. It notes each call it gets ("open <url> at <percent>%",
// "play", "pause", "stop", "volume <percent>%", "position <ms>"). A test that installs other outputs puts
// this one back with useSilentSound().
void useSilentSound();
// Players that play through the sound module `file` (its path without the platform's suffix).
void useSoundModule(const QString &file);
// Players whose output answers at once that it cannot play, for `reason`.
void useNoSound(const QString &reason);
QStringList takeSoundCalls();  // the calls noted since the last take, oldest first

// Runs this test program again for one test function (e.g. "name" or "name:tag") in a process of its
// own, with the environment `variable` set to `value` so that the function knows it takes the child's
// part; waits at most 60 s, then ends it. `succeeded`: it ended normally with status 0.
struct ChildRun {
    bool ended = false;
    bool succeeded = false;
    QByteArray out, errors;
};
ChildRun runTestAgain(const QString &function, const char *variable, const QString &value);

}  // namespace testsupport
