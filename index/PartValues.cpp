/*
 * Holds the fixed values that tell the two programs apart, plus the build-time strings they share.
 * Each part names the other part's program so it can start it. applyCaptionSettings passes the
 * three host names to the window definitions' captions.
 */
#include "PartValues.h"
#include "forms/Definition.h"

namespace lexindex {

const PartValues &partValues(int part)
{
#ifdef Q_OS_WIN
    // The ".exe" suffix is added only on Windows, so the other program's file name matches each
    // platform.
    static const QString exe = QStringLiteral(".exe");
#else
    static const QString exe;
#endif
    // Program names and titles come from the build (CMakeLists.txt).
    static const PartValues part1{1, QStringLiteral("part1"), QStringLiteral("Form3"), QStringLiteral("\\txt\\index.txt"),
                                  QStringLiteral(LEXIWELL_PROGRAM_1), QStringLiteral(LEXIWELL_PROGRAM_2) + exe,
                                  QStringLiteral(LEXIWELL_TITLE_1)};
    static const PartValues part2{2, QStringLiteral("part2"), QStringLiteral("Form1"), QStringLiteral("\\txt\\index2.txt"),
                                  QStringLiteral(LEXIWELL_PROGRAM_2), QStringLiteral(LEXIWELL_PROGRAM_1) + exe,
                                  QStringLiteral(LEXIWELL_TITLE_2)};
    // Any value other than 1 gives part 2.
    return part == 1 ? part1 : part2;
}

QString companyName() { return QStringLiteral(LEXIWELL_COMPANY); }
QString versionText() { return QStringLiteral(LEXIWELL_VERSION_TEXT); }
QString contentHost() { return QStringLiteral(LEXIWELL_CONTENT_HOST); }
QString codeHost() { return QStringLiteral(LEXIWELL_CODE_HOST); }
QString readerHost() { return QStringLiteral(LEXIWELL_READER_HOST); }
// The content site is always reached over HTTPS at the content host.
QString contentAddress() { return QStringLiteral("https://") + contentHost(); }
QString companionPdfRelative() { return QStringLiteral("\\complete-ovenbird.pdf"); }

void applyCaptionSettings()
{
    forms::setCaptionSetting(QStringLiteral("CONTENT_HOST"), contentHost());
    forms::setCaptionSetting(QStringLiteral("CODE_HOST"), codeHost());
    forms::setCaptionSetting(QStringLiteral("READER_HOST"), readerHost());
}

}  // namespace lexindex
