// Build step: draws every picture of the given catalogues as a 24-bit BMP and writes the resource
// collection file that embeds them, with the window definitions, into a program.
//   lexi-pictures --bundle NAME --out DIR --qrc FILE [--catalogue FILE]... [--forms FILE]...
#include "forms/Definition.h"
#include "forms/Catalogue.h"
#include "forms/Validator.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

// ---- program icons ------------------------------------------------------------------------------
// The desktop icons are PNG files. The Windows icon group is the classic kind: three BMP-based images
// (32 x 32 in two colours, 32 x 32 and 16 x 16 in the 16 standard colours), each a colour table, the
// colour bitmap and the 1-bit AND mask that makes the background see-through.

namespace {

// The 16 colours of the standard Windows palette, in their usual order.
const QList<QRgb> kPalette16{0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                             0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                             0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
const QList<QRgb> kPalette2{0xff000000, 0xffffffff};

struct IconImage {
    int size = 0;  // width and height in pixels
    int bits = 0;  // bits per pixel of the colour bitmap: 1 or 4
    QList<QRgb> palette;
    QList<int> index;   // palette index per pixel, rows from the top
    QList<bool> clear;  // see-through pixels (AND mask bit set)
};

// CIE L*a*b* of an sRGB colour: the palette colour a person sees as nearest is the one nearest here.
std::array<double, 3> lab(QRgb c)
{
    auto linear = [](int v) {
        const double u = v / 255.0;
        return u > 0.04045 ? std::pow((u + 0.055) / 1.055, 2.4) : u / 12.92;
    };
    const double r = linear(qRed(c)), g = linear(qGreen(c)), b = linear(qBlue(c));
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

int nearestColour(QRgb c, const QList<QRgb> &palette)
{
    const auto want = lab(c);
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const auto have = lab(palette[i]);
        const double d = std::pow(want[0] - have[0], 2) + std::pow(want[1] - have[1], 2) + std::pow(want[2] - have[2], 2);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The drawing in the 16 colours. It is drawn kDetail times larger and each icon pixel takes the colour
// that most of its block comes nearest to, so edges stay crisp instead of turning into stray blends.
// White pixels joined to the edge through white pixels are background.
constexpr int kDetail = 8;

IconImage reduceTo16(const forms::PictureDef &picture)
{
    forms::PictureDef large = picture;
    large.width *= kDetail;
    large.height *= kDetail;
    const QImage drawing = forms::renderPicture(large);
    const int n = picture.width;
    IconImage icon{n, 4, kPalette16, {}, QList<bool>(n * n, false)};
    QHash<QRgb, int> nearest;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            QList<int> votes(kPalette16.size(), 0);
            for (int dy = 0; dy < kDetail; ++dy)
                for (int dx = 0; dx < kDetail; ++dx) {
                    const QRgb c = drawing.pixel(x * kDetail + dx, y * kDetail + dy);
                    auto it = nearest.find(c);
                    if (it == nearest.end())
                        it = nearest.insert(c, nearestColour(c, kPalette16));
                    ++votes[*it];
                }
            icon.index << int(std::max_element(votes.begin(), votes.end()) - votes.begin());
        }
    const int white = int(kPalette16.size()) - 1;
    QList<QPoint> todo;
    for (int i = 0; i < n; ++i)
        todo << QPoint(i, 0) << QPoint(i, n - 1) << QPoint(0, i) << QPoint(n - 1, i);
    while (!todo.isEmpty()) {
        const QPoint q = todo.takeLast();
        if (q.x() < 0 || q.y() < 0 || q.x() >= n || q.y() >= n)
            continue;
        const int at = q.y() * n + q.x();
        if (icon.clear[at] || icon.index[at] != white)
            continue;
        icon.clear[at] = true;
        icon.index[at] = 0;  // see-through pixels are black in the colour bitmap
        todo << q + QPoint(1, 0) << q - QPoint(1, 0) << q + QPoint(0, 1) << q - QPoint(0, 1);
    }
    return icon;
}

// The 16-colour image in black and white: dark colours black, light ones white, and the middle
// lightnesses the checkerboard that stands for grey in two colours.
IconImage reduceTo2(const IconImage &colour)
{
    const int n = colour.size;
    IconImage icon{n, 1, kPalette2, QList<int>(n * n, 0), colour.clear};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int at = y * n + x;
            if (icon.clear[at])
                continue;
            const double lightness = lab(colour.palette[colour.index[at]])[0];
            icon.index[at] = lightness > 90 ? 1 : lightness < 30 ? 0 : (x + y) % 2;
        }
    return icon;
}

// Bottom-up rows of `bits`-bit values, most significant bits first, each row padded to 4 bytes.
QByteArray packRows(int size, int bits, const std::function<int(int)> &valueAt)
{
    const int stride = (size * bits + 31) / 32 * 4;
    QByteArray out(stride * size, '\0');
    for (int y = 0; y < size; ++y) {
        uchar *row = reinterpret_cast<uchar *>(out.data()) + (size - 1 - y) * stride;
        for (int x = 0; x < size; ++x) {
            const int bit = x * bits;
            row[bit / 8] |= uchar(valueAt(y * size + x) << (8 - bits - bit % 8));
        }
    }
    return out;
}

// One image of the group: BITMAPINFOHEADER (height doubled for the mask), colour table, colour bitmap, AND mask.
QByteArray iconImageData(const IconImage &icon)
{
    const QByteArray colours = packRows(icon.size, icon.bits, [&](int i) { return icon.index[i]; });
    const QByteArray mask = packRows(icon.size, 1, [&](int i) { return icon.clear[i] ? 1 : 0; });
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint32(40) << qint32(icon.size) << qint32(2 * icon.size) << quint16(1) << quint16(icon.bits)
      << quint32(0) << quint32(colours.size() + mask.size()) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (QRgb c : icon.palette)
        s << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    s.writeRawData(colours.constData(), int(colours.size()));
    s.writeRawData(mask.constData(), int(mask.size()));
    return data;
}

QByteArray iconFile(const QList<IconImage> &images)
{
    QList<QByteArray> data;
    for (const IconImage &icon : images)
        data << iconImageData(icon);
    QByteArray ico;
    QDataStream s(&ico, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        s << quint8(images[i].size) << quint8(images[i].size) << quint8(images[i].palette.size()) << quint8(0)
          << quint16(1) << quint16(images[i].bits) << quint32(data[i].size()) << offset;
        offset += quint32(data[i].size());
    }
    for (const QByteArray &d : data)
        s.writeRawData(d.constData(), int(d.size()));
    return ico;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

static bool writeIcons(const forms::Catalogue &catalogue, const QString &dir)
{
    QDir().mkpath(dir);
    for (int size : {32, 16}) {
        const QString id = QStringLiteral("icon-%1").arg(size);
        if (!catalogue.contains(id))
            return true;
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        forms::renderPicture(catalogue.value(id)).save(&buf, "PNG");
        if (!writeFile(QStringLiteral("%1/lexiwell-%2.png").arg(dir).arg(size), png))
            return false;
    }
    const IconImage colour32 = reduceTo16(catalogue.value(QStringLiteral("icon-32")));
    const QList<IconImage> group{reduceTo2(colour32), colour32, reduceTo16(catalogue.value(QStringLiteral("icon-16")))};
    return writeFile(dir + QStringLiteral("/lexiwell.ico"), iconFile(group));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString bundle, outDir, qrc;
    QStringList catalogues, formFiles;
    QString iconDir;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &a = args[i], &v = args[i + 1];
        if (a == QLatin1String("--bundle")) bundle = v;
        else if (a == QLatin1String("--out")) outDir = v;
        else if (a == QLatin1String("--qrc")) qrc = v;
        else if (a == QLatin1String("--catalogue")) catalogues << v;
        else if (a == QLatin1String("--forms")) formFiles << v;
        else if (a == QLatin1String("--icons")) iconDir = v;
        else {
            std::fprintf(stderr, "lexi-pictures: unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }
    if (bundle.isEmpty() || outDir.isEmpty() || qrc.isEmpty()) {
        std::fprintf(stderr, "usage: lexi-pictures --bundle NAME --out DIR --qrc FILE [--catalogue FILE]... [--forms FILE]...\n");
        return 2;
    }
    QStringList errors;
    forms::Catalogue catalogue;
    for (const QString &c : catalogues)
        forms::readCatalogueFile(c, catalogue, errors);
    errors << forms::validateCatalogue(catalogue);
    for (const QString &f : formFiles) {
        const forms::ReadResult r = forms::readDefinitionFile(f);
        errors << r.errors;
    }
    if (!errors.isEmpty()) {
        for (const QString &e : errors)
            std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }
    QDir().mkpath(outDir + QStringLiteral("/pictures"));
    if (!iconDir.isEmpty() && !writeIcons(catalogue, iconDir))
        return 1;
    QString xml;
    QTextStream x(&xml);
    x << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/" << bundle << "\">\n";
    QStringList ids = catalogue.keys();
    ids.sort();
    for (const QString &id : ids) {
        const QString path = QDir(outDir).absoluteFilePath(QStringLiteral("pictures/%1.bmp").arg(id));
        const QByteArray bmp = forms::encodeBmp24(forms::renderPicture(catalogue.value(id)));
        QFile out(path);
        // Unchanged pictures keep their file, so the resource step sees no change.
        if (!(out.open(QIODevice::ReadOnly) && out.readAll() == bmp)) {
            out.close();
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bmp) != bmp.size()) {
                std::fprintf(stderr, "lexi-pictures: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        x << "  <file alias=\"pictures/" << id << ".bmp\">" << path << "</file>\n";
    }
    for (const QString &f : formFiles)
        x << "  <file alias=\"forms/" << QFileInfo(f).fileName() << "\">" << QFileInfo(f).absoluteFilePath() << "</file>\n";
    x << "</qresource>\n</RCC>\n";
    x.flush();
    QFile q(qrc);
    if (!q.open(QIODevice::WriteOnly | QIODevice::Truncate) || q.write(xml.toUtf8()) < 0) {
        std::fprintf(stderr, "lexi-pictures: cannot write %s\n", qPrintable(qrc));
        return 1;
    }
    return 0;
}
