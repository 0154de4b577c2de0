/*
 * Checks how question lines sit beside their answer boxes, and reads the list of lines allowed to
 * break those checks. readRowExceptions turns a JSON file into RowException entries and reports
 * bad entries as problems. checkRows goes through each visible, unstretched Image control of a
 * window. For each text item of the control's catalogue picture, it finds the ink columns by
 * rendering that item alone, works out the line's middle in window pixels, and picks the nearest
 * Text1 box on that row. Gap and middle breaches become messages unless a matching exception
 * covers them. A match sets that exception's used flag, and the exception list is passed by
 * reference so those flags persist across calls.
 */
#include "RowCheck.h"

#include "forms/Controls.h"

#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace rowcheck {

QList<RowException> readRowExceptions(const QString &path, QStringList &problems)
{
    QList<RowException> out;
    QFile f(path);
    // An unreadable file gives one problem and an empty list.
    if (!f.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("%1: cannot be read").arg(path);
        return out;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // A parse error is reported with its byte offset, and nothing from the file is kept.
    if (error.error != QJsonParseError::NoError) {
        problems << QStringLiteral("%1: %2 at offset %3").arg(path, error.errorString()).arg(error.offset);
        return out;
    }
    // If the document is not an object, or has no "exceptions" array, the loop sees an empty
    // array: no exceptions and no problem.
    for (const QJsonValue &v : doc.object().value(QStringLiteral("exceptions")).toArray()) {
        const QJsonObject o = v.toObject();
        RowException e{o.value(QStringLiteral("sheet")).toString(), o.value(QStringLiteral("picture")).toString(),
                       o.value(QStringLiteral("text")).toString(), o.value(QStringLiteral("measure")).toString(),
                       o.value(QStringLiteral("reason")).toString()};
        // Each incomplete entry adds its own problem and is dropped, while the remaining entries
        // are still read; measure must be exactly "gap" or "middle".
        if (e.sheet.isEmpty() || e.picture.isEmpty() || e.text.isEmpty() || e.reason.isEmpty()
            || (e.measure != QLatin1String("gap") && e.measure != QLatin1String("middle")))
            problems << QStringLiteral("%1: an exception needs sheet, picture, text, measure (gap or middle) and reason").arg(path);
        else
            out << e;
    }
    return out;
}

namespace {

// The columns of a text item's ink in its picture, or an empty range.
std::pair<int, int> inkColumns(const forms::PictureDef &pic, const forms::TextItem &item)
{
    // Only this item is drawn, so other text, lines, boxes and drawing in the picture never count
    // as its ink.
    forms::PictureDef alone = pic;
    alone.text = {item};
    alone.lines.clear();
    alone.boxes.clear();
    alone.drawing.clear();
    const QImage img = forms::renderPicture(alone);
    int first = -1, last = -1;
    // The scan goes column by column, and one pixel darker than grey 200 is enough to mark a
    // column. A picture with no such pixel returns {-1, -1}.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 200) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

QStringList checkRows(const forms::FormDef &def, const forms::Catalogue &catalogue, const QString &sheet,
                      QList<RowException> &exceptions, QStringList *notes)
{
    QStringList out;
    QList<QRect> boxes;
    // The answer boxes are only the visible TextBox controls named Text1, placed in window pixels.
    for (const forms::ControlDef &c : def.controls)
        if (c.type == forms::ControlType::TextBox && c.name == QLatin1String("Text1") && c.visible)
            boxes << forms::twipsRectToPixels(c.left, c.top, c.width, c.height);
    // An exception must match sheet, picture, text and measure. Only the first match is marked
    // used.
    auto excused = [&](const QString &picture, const QString &text, const char *measure) {
        for (RowException &e : exceptions)
            if (e.sheet == sheet && e.picture == picture && e.text == text && e.measure == QLatin1String(measure)) {
                e.used = true;
                return true;
            }
        return false;
    };
    for (const forms::ControlDef &c : def.controls) {
        // Stretched, hidden and uncatalogued images are skipped.
        if (c.type != forms::ControlType::Image || c.stretch || !c.visible || !catalogue.contains(c.picture))
            continue;
        const forms::PictureDef &pic = catalogue.value(c.picture);
        const QRect place = forms::twipsRectToPixels(c.left, c.top, c.width, c.height);
        for (const forms::TextItem &item : pic.text) {
            const auto [inkLeft, inkRight] = inkColumns(pic, item);
            if (inkLeft < 0)
                continue;
            const QFont font = forms::textItemFont(item);
            // The middle sits half the capital height above the baseline. With place top 100, item
            // y 10, ascent 15 and cap height 10, it is 100 + 10 + 15 - 5 = 120.
            const double middle = place.top() + item.y + QFontMetrics(font).ascent() - QFontMetricsF(font).capHeight() / 2;
            // If ink spans columns 5 to 9 and the place's left edge is 50, the line covers [55,
            // 60).
            const int left = place.left() + inkLeft, right = place.left() + inkRight + 1;  // ink spans [left, right)
            const QRect *after = nullptr, *before = nullptr;  // the nearest box on the row after and before the line
            int gapAfter = 0, gapBefore = 0;
            for (const QRect &b : boxes) {
                // A box is on the row when the middle lies within [top, top + height], both ends
                // included.
                if (middle < b.top() || middle > b.top() + b.height())
                    continue;
                // Only boxes wholly to one side count: a box overlapping the ink columns is
                // neither after nor before.
                if (b.left() >= right && (!after || b.left() - right < gapAfter)) {
                    after = &b;
                    gapAfter = b.left() - right;
                } else if (b.left() + b.width() <= left && (!before || left - (b.left() + b.width()) < gapBefore)) {
                    before = &b;
                    gapBefore = left - (b.left() + b.width());
                }
            }
            // A box after the line within 96 px counts as its question box; a box before it counts
            // only within 12 px.
            if (after && gapAfter > kQuestionReach)
                after = nullptr;
            if (before && gapBefore > kContinuation)
                before = nullptr;
            const QString line = QStringLiteral("%1: %2 \"%3\" at (%4, %5) of picture '%6'")
                                     .arg(def.file, c.displayName(), item.text).arg(item.x).arg(item.y).arg(c.picture);
            // Each remaining box is checked. For example, a 4 px gap is reported because it is
            // under 6, unless a "gap" exception covers it.
            for (auto [box, gap] : {std::pair{after, gapAfter}, std::pair{before, gapBefore}})
                if (box && gap < kMinimumGap && !excused(c.picture, item.text, "gap"))
                    out << QStringLiteral("%1 has %2 px between its ink and the answer box %3 it (at least %4)")
                               .arg(line).arg(gap).arg(box == after ? QStringLiteral("after") : QStringLiteral("before")).arg(kMinimumGap);
            // The line's own box is the nearer of the two, and a tie goes to the box after.
            const QRect *own = after && before ? (gapAfter <= gapBefore ? after : before) : after ? after : before;
            if (!own)
                continue;
            // A positive offset means the line's middle is below the box's middle. A middle of 120
            // beside a box with top 110 and height 21 gives -0.5, which passes.
            const double offset = middle - (own->top() + own->height() / 2.0);
            if (std::abs(offset) <= kMaximumOffset || excused(c.picture, item.text, "middle"))
                continue;
            const QString where = QStringLiteral("%1 stands %2 px %3 the middle of its answer box")
                                      .arg(line).arg(std::abs(offset), 0, 'f', 1)
                                      .arg(offset > 0 ? QStringLiteral("below") : QStringLiteral("above"));
            // A line at the top of a picture that begins below the box's middle line, or at the bottom of
            // one that ends above it, stands as near as the picture's fixed place lets it.
            const QRect box = forms::textItemRect(item);
            // A line already at the picture's top edge with its middle below the box's, or at the
            // bottom edge with its middle above, is not a problem. It goes to notes, or is dropped
            // when notes is null.
            if ((offset > 0 && box.top() <= 0) || (offset < 0 && box.bottom() + 1 >= pic.height)) {
                if (notes)
                    *notes << QStringLiteral("%1, as near as its picture lets it").arg(where);
                continue;
            }
            // The limit is printed without decimals.
            out << QStringLiteral("%1 (at most %2)").arg(where).arg(kMaximumOffset, 0, 'f', 0);
        }
    }
    return out;
}

}  // namespace rowcheck
