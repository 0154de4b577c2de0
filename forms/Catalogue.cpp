/*
 * Turns picture definitions, written as a JSON object keyed by picture id, into a Catalogue, and
 * draws those pictures into images. readCatalogue checks each entry, appends one line per problem
 * to the caller's error list and skips only entries it cannot size or name; readCatalogueFile
 * wraps it for one file. renderPicture paints a picture's named drawing first, then its lines,
 * boxes and text items on top, measuring text with the same font helper it draws with.
 * drawPicturesFrom gives PictureCache a provider that renders by id from its own copy of the
 * catalogue, so entries read into the original afterwards are not seen. encodeBmp24 writes such an
 * image as an uncompressed 24-bit BMP.
 */
#include "Catalogue.h"
#include "Pictures.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

namespace forms {

// All picture text, in both drawings and text items, uses this one family.
QString pictureFontFamily() { return QStringLiteral("DejaVu Sans"); }

// Size is set in pixels, so item.size is the font's pixel height, matching the pixel sizes of the
// pictures themselves.
QFont textItemFont(const TextItem &item)
{
    QFont f(pictureFontFamily());
    f.setPixelSize(item.size);
    f.setBold(item.bold);
    f.setItalic(item.italic);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// The box a text item covers, measured with the same font it is drawn with. x is an anchor: with a
// width of 80 and x = 100, align "center" starts the box at 60 and "right" at 20; any other value
// keeps 100 as the left edge. y is the top and the height is the font's line height.
QRect textItemRect(const TextItem &item)
{
    const QFontMetrics fm(textItemFont(item));
    const int w = fm.horizontalAdvance(item.text);
    const int h = fm.height();
    int x = item.x;
    if (item.align == QLatin1String("center"))
        x -= w / 2;
    else if (item.align == QLatin1String("right"))
        x -= w;
    return QRect(x, item.y, w, h);
}

// Errors are only appended, never cleared, and each is prefixed with the file name and the picture
// id.
void readCatalogue(const QByteArray &json, const QString &fileName, Catalogue &into, QStringList &errors)
{
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    // A parse error or a top level that is not an object rejects the whole file with one error and
    // adds no picture.
    if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
        errors << QStringLiteral("%1: not a JSON object (%2 at offset %3)").arg(fileName, perr.errorString()).arg(perr.offset);
        return;
    }
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString id = it.key();
        auto err = [&](const QString &what) { errors << QStringLiteral("%1: picture %2: %3").arg(fileName, id, what); };
        // Ids must start with a small letter or a digit; an id that does not match is reported and
        // skipped.
        static const QRegularExpression idRe(QStringLiteral("^[a-z0-9][a-z0-9._-]*$"));
        if (!idRe.match(id).hasMatch()) {
            err(QStringLiteral("asset ids use small letters, digits, '.', '_' and '-'"));
            continue;
        }
        // The check runs against everything already in into, so reading several files into one
        // catalogue catches an id defined in two of them; the first definition is kept.
        if (into.contains(id)) {
            err(QStringLiteral("defined twice (also in %1)").arg(into.value(id).file));
            continue;
        }
        if (!it.value().isObject()) {
            err(QStringLiteral("must be an object"));
            continue;
        }
        const QJsonObject o = it.value().toObject();
        // Unknown keys are reported, but the picture is still read.
        static const QSet<QString> known = {"width", "height", "text", "drawing", "lines", "boxes"};
        for (auto k = o.begin(); k != o.end(); ++k)
            if (!known.contains(k.key()))
                err(QStringLiteral("unknown field '%1'").arg(k.key()));
        PictureDef p;
        p.id = id;
        p.file = fileName;
        p.width = o.value(QLatin1String("width")).toInt(0);
        p.height = o.value(QLatin1String("height")).toInt(0);
        // Both sides must lie from 1 to 2184 pixels; a missing or non-integer value reads as 0,
        // which fails here and skips the picture.
        if (p.width <= 0 || p.height <= 0 || p.width > 2184 || p.height > 2184) {
            err(QStringLiteral("needs a pixel 'width' and 'height' from 1 to 2184"));
            continue;
        }
        // A drawing takes precedence: when one is named, 'text' is used only as a plain string
        // handed to the drawing, and a list of text items is not read.
        if (o.contains(QLatin1String("drawing"))) {
            static const QSet<QString> drawings = {"tick", "cross", "logo", "icon", "book", "credits", "part-label"};
            p.drawing = o.value(QLatin1String("drawing")).toString();
            // An unknown drawing is reported, but the picture is still stored; renderPicture then
            // draws only its white background plus any lines, boxes and text.
            if (!drawings.contains(p.drawing))
                err(QStringLiteral("unknown drawing '%1'").arg(p.drawing));
            if (o.value(QLatin1String("text")).isString())
                p.drawingText = o.value(QLatin1String("text")).toString();
        } else if (o.contains(QLatin1String("text"))) {
            const QJsonValue tv = o.value(QLatin1String("text"));
            if (!tv.isArray())
                err(QStringLiteral("'text' must be a list of text items"));
            // n is the item's position in the list, named in its error message.
            int n = 0;
            for (const QJsonValue v : tv.toArray()) {
                const QJsonObject t = v.toObject();
                TextItem item;
                // A missing x or y reads as -1 and a missing size as 0, so each fails the check
                // below; colour defaults to black and alignment to left.
                item.x = t.value(QLatin1String("x")).toInt(-1);
                item.y = t.value(QLatin1String("y")).toInt(-1);
                item.size = t.value(QLatin1String("size")).toInt(0);
                item.bold = t.value(QLatin1String("bold")).toBool(false);
                item.italic = t.value(QLatin1String("italic")).toBool(false);
                item.color = t.value(QLatin1String("color")).toString(QStringLiteral("#000000"));
                item.align = t.value(QLatin1String("align")).toString(QStringLiteral("left"));
                item.text = t.value(QLatin1String("text")).toString();
                // A failing item is reported by position but still appended to the picture.
                if (!v.isObject() || item.x < 0 || item.y < 0 || item.size < 6 || item.size > 200 || item.text.isEmpty()
                    || !QColor(item.color).isValid()
                    || !QStringList{"left", "center", "right"}.contains(item.align))
                    err(QStringLiteral("text item %1 needs x, y >= 0, a size from 6 to 200, a valid colour and alignment, and text").arg(n));
                p.text << item;
                ++n;
            }
        }
        // Lines and boxes are read whatever else the picture has; a missing or non-array field
        // gives no entries, and any missing coordinate reads as 0.
        for (const QJsonValue v : o.value(QLatin1String("lines")).toArray()) {
            const QJsonObject l = v.toObject();
            p.lines << QLine(l.value("x1").toInt(), l.value("y1").toInt(), l.value("x2").toInt(), l.value("y2").toInt());
        }
        for (const QJsonValue v : o.value(QLatin1String("boxes")).toArray()) {
            const QJsonObject b = v.toObject();
            p.boxes << QRect(b.value("x").toInt(), b.value("y").toInt(), b.value("w").toInt(), b.value("h").toInt());
        }
        // Reached by every picture that passed the id, duplicate, object and size checks,
        // including ones with reported item or field errors.
        into.insert(id, p);
    }
}

// Returns false when the file cannot be opened or when reading it added any error; pictures that
// passed their checks are added to into either way.
bool readCatalogueFile(const QString &path, Catalogue &into, QStringList &errors)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        errors << QStringLiteral("%1: cannot be read (%2)").arg(path, f.errorString());
        return false;
    }
    const int before = errors.size();
    readCatalogue(f.readAll(), path, into, errors);
    return errors.size() == before;
}

// ---- drawings ---------------------------------------------------------------------------------

static void drawTick(QPainter &p, int w, int h)
{
    QPainterPath path;
    path.moveTo(w * 0.12, h * 0.55);
    path.lineTo(w * 0.40, h * 0.82);
    path.lineTo(w * 0.88, h * 0.16);
    // The pen is 13% of the width but never under 3 px: a 16-px-wide tick gets 3 instead of 2.08,
    // a 40-px one gets 5.2.
    p.setPen(QPen(QColor(0, 150, 40), std::max(3.0, w * 0.13), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

static void drawCross(QPainter &p, int w, int h)
{
    p.setPen(QPen(QColor(210, 20, 20), std::max(3.0, w * 0.13), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.18, h * 0.18), QPointF(w * 0.82, h * 0.82));
    p.drawLine(QPointF(w * 0.82, h * 0.18), QPointF(w * 0.18, h * 0.82));
}

static void drawLogo(QPainter &p, int w, int h)
{
    // The logo fills its whole area white first. The mark is a rounded square whose side is 62% of
    // the height, with two page outlines inside it, and the words start at 80% of the height from
    // the left, just right of the mark.
    p.fillRect(QRect(0, 0, w, h), QColor(255, 255, 255));
    // An open book as the mark, the name beside it.
    const QColor blue(30, 80, 160), gold(235, 170, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawRoundedRect(QRectF(6, h * 0.18, h * 0.62, h * 0.62), 6, 6);
    p.setPen(QPen(blue, 3));
    p.setBrush(Qt::white);
    const double bx = 10, by = h * 0.28, bw = h * 0.54, bh = h * 0.42;
    p.drawRect(QRectF(bx, by, bw / 2, bh));
    p.drawRect(QRectF(bx + bw / 2, by, bw / 2, bh));
    QFont f(pictureFontFamily());
    f.setPixelSize(int(h * 0.42));
    f.setBold(true);
    p.setFont(f);
    p.setPen(blue);
    p.drawText(QRect(int(h * 0.8), 0, w - int(h * 0.8), int(h * 0.66)), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lexiwell"));
    QFont s(pictureFontFamily());
    s.setPixelSize(int(h * 0.2));
    p.setFont(s);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(int(h * 0.82), int(h * 0.62), w - int(h * 0.82), int(h * 0.34)), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Grammar worksheets"));
}

static void drawIcon(QPainter &p, int w, int h)
{
    const QColor blue(30, 80, 160), gold(235, 170, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    // Corners are rounded by 18% of each side; the two page outlines are each 36% of the width and
    // meet at the middle.
    p.drawRoundedRect(QRectF(0, 0, w, h), w * 0.18, h * 0.18);
    p.setPen(QPen(blue, std::max(1.0, w / 12.0)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(w * 0.14, h * 0.22, w * 0.36, h * 0.56));
    p.drawRect(QRectF(w * 0.50, h * 0.22, w * 0.36, h * 0.56));
}

// A pale panel, two facing pages each ruled with seven lines (i from 1 to 7, spaced height / 8.5),
// a gold spine and a caption in the bottom eighth; empty words give the default caption.
static void drawBook(QPainter &p, int w, int h, const QString &words)
{
    const QColor cover(30, 80, 160), gold(235, 170, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 232, 245));
    p.drawRoundedRect(QRectF(w * 0.08, h * 0.1, w * 0.84, h * 0.82), 12, 12);
    // Two facing pages with lines of "text".
    p.setBrush(Qt::white);
    p.setPen(QPen(cover, 3));
    const QRectF left(w * 0.14, h * 0.18, w * 0.36, h * 0.66), right(w * 0.50, h * 0.18, w * 0.36, h * 0.66);
    p.drawRect(left);
    p.drawRect(right);
    p.setPen(QPen(QColor(150, 160, 180), 2));
    for (int i = 1; i < 8; ++i) {
        const double y = left.top() + i * left.height() / 8.5;
        p.drawLine(QPointF(left.left() + 12, y), QPointF(left.right() - 12, y));
        p.drawLine(QPointF(right.left() + 12, y), QPointF(right.right() - 12, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    // The spine is 1% of the width plus 3 px, so it is at least 3 px wide on any size.
    p.drawRect(QRectF(w * 0.495, h * 0.12, w * 0.01 + 3, h * 0.78));
    QFont f(pictureFontFamily());
    f.setPixelSize(int(h * 0.08));
    f.setBold(true);
    p.setFont(f);
    p.setPen(cover);
    p.drawText(QRectF(0, h * 0.88, w, h * 0.12), Qt::AlignCenter, words.isEmpty() ? QStringLiteral("Ovenbird") : words);
}

static void drawCredits(QPainter &p, int w, int h, const QString &words)
{
    p.setPen(QPen(QColor(30, 80, 160), 2));
    p.setBrush(QColor(245, 248, 255));
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 10, 10);
    QFont f(pictureFontFamily());
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    // Words wrap within a 10-pixel margin on every side and start at the top.
    p.drawText(QRect(10, 10, w - 20, h - 20), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, words);
}

static void drawPartLabel(QPainter &p, int w, int h, const QString &words)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 160));
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 8, 8);
    QFont f(pictureFontFamily());
    // The words are half the label's height, centred on it.
    f.setPixelSize(int(h * 0.5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, words);
}

QImage renderPicture(const PictureDef &pic)
{
    // RGB888 has no alpha channel, so everything is painted onto a white fill; it is also the
    // layout encodeBmp24 reads bytes from.
    QImage img(pic.width, pic.height, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At most one drawing is chosen by name; an empty or unknown name draws nothing here.
    if (pic.drawing == QLatin1String("tick"))
        drawTick(p, pic.width, pic.height);
    else if (pic.drawing == QLatin1String("cross"))
        drawCross(p, pic.width, pic.height);
    else if (pic.drawing == QLatin1String("logo"))
        drawLogo(p, pic.width, pic.height);
    else if (pic.drawing == QLatin1String("icon"))
        drawIcon(p, pic.width, pic.height);
    else if (pic.drawing == QLatin1String("book"))
        drawBook(p, pic.width, pic.height, pic.drawingText);
    else if (pic.drawing == QLatin1String("credits"))
        drawCredits(p, pic.width, pic.height, pic.drawingText);
    else if (pic.drawing == QLatin1String("part-label"))
        drawPartLabel(p, pic.width, pic.height, pic.drawingText);
    // Antialiasing is turned off so 1-pixel lines and box edges land on whole pixels in plain
    // black.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    for (const QLine &l : pic.lines)
        p.drawLine(l);
    for (const QRect &b : pic.boxes)
        p.drawRect(b.adjusted(0, 0, -1, -1));
    // Text items are drawn last, on top of everything else; alignment is already resolved by
    // textItemRect, so each is drawn left-aligned in its box.
    for (const TextItem &item : pic.text) {
        p.setFont(textItemFont(item));
        p.setPen(QColor(item.color));
        const QRect r = textItemRect(item);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.text);
    }
    p.end();
    return img;
}

// Writes a 14-byte file header and a 40-byte info header, 54 bytes in all, then the pixel rows.
QByteArray encodeBmp24(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width(), h = image.height();
    // Each row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    const quint32 dataSize = quint32(rowBytes) * quint32(h);
    QByteArray out(54 + int(dataSize), '\0');
    uchar *d = reinterpret_cast<uchar *>(out.data());
    d[0] = 'B';
    d[1] = 'M';
    // Total file size at offset 2, start of the pixel data at offset 10, info header size at 14.
    qToLittleEndian<quint32>(54 + dataSize, d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(w, d + 18);
    qToLittleEndian<qint32>(h, d + 22);  // positive height: rows bottom-up
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(24, d + 28);
    qToLittleEndian<quint32>(0, d + 30);  // no compression
    qToLittleEndian<quint32>(dataSize, d + 34);
    // resolution fields (38, 42) and colour counts (46, 50) stay zero
    for (int y = 0; y < h; ++y) {
        // With a positive height BMP rows run bottom-up, so output row 0 takes the image's last
        // scanline.
        const uchar *src = image.constScanLine(h - 1 - y);
        uchar *dst = d + 54 + y * rowBytes;
        for (int x = 0; x < w; ++x) {
            // BMP pixels are stored blue, green, red while RGB888 is red, green, blue, so the
            // first and third bytes swap; padding bytes stay zero from the buffer's fill.
            dst[x * 3 + 0] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3 + 0];
        }
    }
    return out;
}

void drawPicturesFrom(const Catalogue &catalogue)
{
    // The lambda captures catalogue by value, so the provider keeps its own copy; an id missing
    // from it gives a null QPixmap, and each call renders the picture afresh.
    PictureCache::setProvider([catalogue](const QString &id) {
        return catalogue.contains(id) ? QPixmap::fromImage(renderPicture(catalogue.value(id))) : QPixmap();
    });
}

}  // namespace forms
