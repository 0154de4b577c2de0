#pragma once
// What a worksheet window's definition tells the worksheet layer about itself: its `handler` object,
// which the window runtime keeps as written and which is read and checked here. The first fields are
// for the shared handlers; the others name the skeleton's controls and give the settings in which this
// window's design departs from the common worksheet, for the skeleton check (Skeleton.h) and the book.
#include "forms/Definition.h"

#include <QSize>
#include <optional>

namespace worksheet {

struct WorksheetOptions {
    QString markSlots = QStringLiteral("Image5");  // the control array of mark slots
    QString rightMark = QStringLiteral("Image6");  // hidden holder of the right mark
    QString wrongMark = QStringLiteral("Image7");  // hidden holder of the wrong mark
    bool lockBeforeSound = false;                  // lock the sheet before looking for the completion sound

    QString hiddenLabel = QStringLiteral("Label1");  // the hidden label without a caption
    QString howToLine = QStringLiteral("Label8");    // the line on pressing Enter: for the screen, not the book
    // The credit words "Content" and "Code", in that order; none when empty.
    QStringList creditWords = {QStringLiteral("Label3"), QStringLiteral("Label5")};
    QString logo = QStringLiteral("Image4");  // the image showing the logo; none when empty
    forms::FontDef windowFont;                // MS Sans Serif 8.25
    std::optional<forms::FontDef> answerFont;   // the boxes' font; when not given MS Sans Serif 12 or 9.75
    int answerAlignment = 0;                     // of the answer boxes: 0 left, 2 centred
    QSize markSlotSize{375, 375};                // twips
    forms::ColorValue lineBackColor{0x00FFFFFFu};       // of the score and time lines
    std::optional<forms::ColorValue> lineForeColor;     // of the score and time lines, where the design sets it

    bool operator==(const WorksheetOptions &) const = default;
};

struct OptionsRead {
    WorksheetOptions options;  // a field left out or written wrong keeps its default
    QStringList errors;        // each names the file and the window
};

// The options of a window, from its definition's `handler` object.
OptionsRead readOptions(const forms::FormDef &def);

// The faults of a window's `handler` object: fields unknown or written wrong, and mark names that are not
// controls of the right kind in the window (the mark slots an array of images, each mark holder one image).
QStringList checkOptions(const forms::FormDef &def);

}  // namespace worksheet
