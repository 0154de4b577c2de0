#pragma once
// The program folder, the data paths under it, and the worksheet key.
#include <QStringList>

namespace worksheet {

// The folder of the running program, without a trailing separator.
QString programFolder();
void setProgramFolder(const QString &folder);  // tests and tools; empty restores the real one

// The program folder followed by a relative text such as "\txt\P32.txt", its backslashes turned into
// the platform's separator. Where the exact name is missing, a name differing only in letter case is taken.
QString dataPath(const QString &relative);
// The folder and the relative text joined, both with "/" separators.
QString joinProgramPath(const QString &folder, const QString &relative);
QString resolveCaseInsensitive(const QString &path);

// The first three characters of a caption (fewer if it is shorter).
QString worksheetKey(const QString &caption);

QString answerKeyPath(const QString &key);       // "\txt\<key>.txt"
QString completionSoundPath(const QString &key);  // "\mp3\<key>.mp3"

// Every field of a worksheet's answer key file (none when it cannot be read).
QStringList readAnswerKey(const QString &key);

}  // namespace worksheet
