#pragma once
// Row measures of the check tool: how each question line stands beside the answer box of its row.
#include "forms/Definition.h"
#include "forms/Catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rowcheck {

// Beside its box a question line keeps at least this much white between its ink and the box, and its
// middle (half the capital height above the baseline) stays this close to the box's middle.
constexpr int kMinimumGap = 6;
constexpr double kMaximumOffset = 2.0;
// How far from its box a line is still read with it: a question before its box, a sentence that goes
// on after it.
constexpr int kQuestionReach = 96;
constexpr int kContinuation = 12;

// A line allowed to break a row measure: sheet key, picture, the line's text, "gap" or "middle".
struct RowException {
    QString sheet, picture, text, measure, reason;
    bool used = false;
};

// The exceptions of a JSON file {"exceptions": [{"sheet", "picture", "text", "measure", "reason"}]};
// problems with the file are appended to `problems`.
QList<RowException> readRowExceptions(const QString &path, QStringList &problems);

// Every question line of a worksheet window that shares a row with an answer box (Text1): the white
// between the line's ink and the box, and how far the line's middle is from the box's middle. A line
// shares a box's row when its middle lies within the box's height and the box is the nearest one on
// that row either after the line, within kQuestionReach px, or before it, within kContinuation px. A
// word list that stands farther off beside the boxes is no question line. Places are the window's
// pixels as the program lays them out. Exceptions of `sheet` that excuse a line are marked used. A line
// off its box's middle that stands at the edge of its picture nearest that middle is no problem of the
// content (the picture's place is fixed): it goes to `notes` instead.
QStringList checkRows(const forms::FormDef &def, const forms::Catalogue &catalogue, const QString &sheet,
                      QList<RowException> &exceptions, QStringList *notes = nullptr);

}  // namespace rowcheck
