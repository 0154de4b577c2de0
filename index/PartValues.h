#pragma once
// What the two programs differ in.
#include <QString>

namespace lexindex {

struct PartValues {
    int part;                 // 1 or 2
    QString bundle;           // resources of its set: "part1" or "part2"
    QString indexForm;        // form name of the index window
    QString indexFile;        // relative to the program folder
    QString programName;      // the program's application name (its file name without a suffix)
    QString otherProgram;     // file name of the other part's program
    QString programTitle;     // title of the program's own messages
};

const PartValues &partValues(int part);

// The maker's name and the version as the programs show it ("1.00"): from the build, like the names.
QString companyName();
QString versionText();

QString contentHost();
QString codeHost();
QString readerHost();
QString contentAddress();  // the content provider's web site
QString companionPdfRelative();

// Makes the web addresses known to the window definitions' captions.
void applyCaptionSettings();

}  // namespace lexindex
