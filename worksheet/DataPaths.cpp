#include "DataPaths.h"
#include "TextFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace worksheet {

namespace {
QString overrideFolder;
}

QString programFolder()
{
    QString f = overrideFolder.isEmpty() ? QCoreApplication::applicationDirPath() : overrideFolder;
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))) && !f.endsWith(QLatin1String(":/")))
        f.chop(1);
    return f;
}

void setProgramFolder(const QString &folder) { overrideFolder = folder; }

QString resolveCaseInsensitive(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    // Walk the path from the root, taking at each step the entry whose name matches ignoring case.
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    QString current = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            continue;
        const QString exact = current.isEmpty() ? part : QDir(current).filePath(part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        QString found;
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        if (found.isEmpty())
            return path;  // nothing matches: the exact path, which does not exist
        current = current.isEmpty() ? found : dir.filePath(found);
    }
    return current;
}

QString joinProgramPath(const QString &folder, const QString &relative)
{
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A folder that is a root ("C:/", "/") ends in the separator that the relative part begins with:
    // one of the two goes. Nothing else is touched, so a network path keeps its leading "//".
    if (path.endsWith(QLatin1Char('/')) && rel.startsWith(QLatin1Char('/')))
        path.chop(1);
    return path + rel;
}

QString dataPath(const QString &relative)
{
    return QDir::toNativeSeparators(resolveCaseInsensitive(joinProgramPath(programFolder(), relative)));
}

QString worksheetKey(const QString &caption) { return caption.left(3); }

QString answerKeyPath(const QString &key) { return dataPath(QStringLiteral("\\txt\\") + key + QStringLiteral(".txt")); }

QStringList readAnswerKey(const QString &key) { return readFields(readDataFile(answerKeyPath(key)).value_or(QString())); }

QString completionSoundPath(const QString &key) { return dataPath(QStringLiteral("\\mp3\\") + key + QStringLiteral(".mp3")); }

}  // namespace worksheet
