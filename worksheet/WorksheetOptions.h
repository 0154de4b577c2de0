#pragma once
// What a worksheet window's definition tells the shared worksheet handlers about itself: its `handler`
// object, which the window runtime keeps as written and which is read and checked here.
#include "forms/Definition.h"

namespace worksheet {

struct WorksheetOptions {
    QString markSlots = QStringLiteral("Image5");  // the control array of mark slots
    QString rightMark = QStringLiteral("Image6");  // hidden holder of the right mark
    QString wrongMark = QStringLiteral("Image7");  // hidden holder of the wrong mark
    bool lockBeforeSound = false;                  // lock the sheet before looking for the completion sound
    bool operator==(const WorksheetOptions &) const = default;
};

struct OptionsRead {
    WorksheetOptions options;  // a field left out or written wrong keeps its default
    QStringList errors;        // each names the file and the window
};

// The options of a window, from its definition's `handler` object.
OptionsRead readOptions(const forms::FormDef &def);

// The faults of a window's `handler` object: fields unknown or written wrong, and names that are not
// controls of the right kind in the window (the mark slots an array of images, each mark holder one image).
QStringList checkOptions(const forms::FormDef &def);

}  // namespace worksheet
