// The Windows resources of both programs: the icon group file read back field by field against the
// drawing it comes from, and each program's resource script compiled with the cross resource compiler,
// its version record read back from the compiled resources.
#include "forms/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

using Strings = QMap<QString, QString>;

namespace {

const QString kIconFile = QStringLiteral(LEXI_ICON_DIR "/lexiwell.ico");

quint16 u16(const QByteArray &d, qsizetype at)
{
    return at >= 0 && at + 2 <= d.size() ? qFromLittleEndian<quint16>(d.constData() + at) : 0xDEAD;
}
quint32 u32(const QByteArray &d, qsizetype at)
{
    return at >= 0 && at + 4 <= d.size() ? qFromLittleEndian<quint32>(d.constData() + at) : 0xDEADBEEF;
}
qsizetype align4(qsizetype at) { return (at + 3) & ~qsizetype(3); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One image of an icon file, decoded from its BMP-based entry.
struct IconEntry {
    int width = 0, height = 0, colourCount = 0, planes = 0, bits = 0;
    QByteArray data;  // the image's bytes as the directory points at them
    QList<QRgb> palette;
    QList<int> index;   // palette index per pixel, rows from the top
    QList<bool> clear;  // AND mask bit per pixel
};

// Reads a BMP-based image entry: header, colour table, colour rows and mask rows (bottom-up,
// each row padded to 4 bytes). Problems are reported through QVERIFY in the caller.
bool decodeEntry(IconEntry &e, QString &problem)
{
    const QByteArray &d = e.data;
    const int n = e.width;
    auto fail = [&](const QString &what) { problem = what; return false; };
    if (u32(d, 0) != 40)
        return fail(QStringLiteral("header size %1, not 40").arg(u32(d, 0)));
    if (qint32(u32(d, 4)) != n || qint32(u32(d, 8)) != 2 * e.height)
        return fail(QStringLiteral("header size %1 x %2 for a %3 x %4 entry").arg(qint32(u32(d, 4))).arg(qint32(u32(d, 8))).arg(n).arg(e.height));
    if (u16(d, 12) != 1 || u16(d, 14) != e.bits)
        return fail(QStringLiteral("header planes %1, bits %2 differ from the directory").arg(u16(d, 12)).arg(u16(d, 14)));
    if (u32(d, 16) != 0)
        return fail(QStringLiteral("compressed (%1)").arg(u32(d, 16)));
    const int colours = u32(d, 32) ? int(u32(d, 32)) : 1 << e.bits;
    const qsizetype colourStride = (n * e.bits + 31) / 32 * 4, maskStride = (n + 31) / 32 * 4;
    const qsizetype colourRows = 40 + 4 * colours, maskRows = colourRows + colourStride * e.height;
    if (d.size() != maskRows + maskStride * e.height)
        return fail(QStringLiteral("%1 bytes, not header, %2 colours, colour rows and mask rows").arg(d.size()).arg(colours));
    for (int i = 0; i < colours; ++i) {
        const auto *c = reinterpret_cast<const uchar *>(d.constData()) + 40 + 4 * i;
        e.palette << qRgb(c[2], c[1], c[0]);
    }
    auto bitsAt = [&](qsizetype rowStart, int x, int bits) {
        const int bit = x * bits;
        return (uchar(d[rowStart + bit / 8]) >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
    };
    for (int y = 0; y < e.height; ++y) {
        const int fromBottom = e.height - 1 - y;
        for (int x = 0; x < n; ++x) {
            e.index << bitsAt(colourRows + fromBottom * colourStride, x, e.bits);
            e.clear << (bitsAt(maskRows + fromBottom * maskStride, x, 1) == 1);
        }
        for (int x = n; x < maskStride * 8; ++x)
            if (bitsAt(maskRows + fromBottom * maskStride, x, 1) != 0)
                return fail(QStringLiteral("mask row %1 has bits set in its padding").arg(y));
    }
    return true;
}

QList<IconEntry> readIconFile(const QByteArray &ico, QString &problem)
{
    QList<IconEntry> entries;
    if (u16(ico, 0) != 0 || u16(ico, 2) != 1) {
        problem = QStringLiteral("not an icon file (reserved %1, type %2)").arg(u16(ico, 0)).arg(u16(ico, 2));
        return entries;
    }
    const int count = u16(ico, 4);
    qsizetype expectedOffset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + 16 * i;
        IconEntry e;
        e.width = uchar(ico[at]) ? uchar(ico[at]) : 256;
        e.height = uchar(ico[at + 1]) ? uchar(ico[at + 1]) : 256;
        e.colourCount = uchar(ico[at + 2]);
        e.planes = u16(ico, at + 4);
        e.bits = u16(ico, at + 6);
        const quint32 size = u32(ico, at + 8), offset = u32(ico, at + 12);
        if (ico[at + 3] != 0 || offset != expectedOffset || offset + size > quint32(ico.size())) {
            problem = QStringLiteral("entry %1: reserved byte, offset %2 or size %3 wrong").arg(i).arg(offset).arg(size);
            return {};
        }
        expectedOffset += size;
        e.data = ico.mid(offset, size);
        entries << e;
    }
    if (expectedOffset != ico.size())
        problem = QStringLiteral("%1 bytes after the last image").arg(ico.size() - expectedOffset);
    return entries;
}

double correlation(const QList<double> &a, const QList<double> &b)
{
    const double n = a.size();
    double ma = 0, mb = 0;
    for (int i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double ab = 0, aa = 0, bb = 0;
    for (int i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

QImage iconDrawing(int size)
{
    forms::Catalogue catalogue;
    QStringList errors;
    forms::readCatalogueFile(QStringLiteral(LEXI_SOURCE_DIR "/index/pictures.json"), catalogue, errors);
    const QString id = QStringLiteral("icon-%1").arg(size);
    return catalogue.contains(id) ? forms::renderPicture(catalogue.value(id)) : QImage();
}

// ---- compiled resources -------------------------------------------------------------------------

struct Resource {
    QString type, name;  // "#16" for ordinals
    QByteArray data;
};

QString readResourceId(const QByteArray &d, qsizetype &at)
{
    if (u16(d, at) == 0xFFFF) {
        const QString id = QStringLiteral("#%1").arg(u16(d, at + 2));
        at += 4;
        return id;
    }
    QString s;
    while (at + 2 <= d.size() && u16(d, at) != 0) {
        s += QChar(u16(d, at));
        at += 2;
    }
    at += 2;
    return s;
}

QList<Resource> readResFile(const QByteArray &d)
{
    QList<Resource> out;
    qsizetype at = 0;
    while (at + 32 <= d.size()) {
        const quint32 dataSize = u32(d, at), headerSize = u32(d, at + 4);
        qsizetype p = at + 8;
        Resource r;
        r.type = readResourceId(d, p);
        r.name = readResourceId(d, p);
        r.data = d.mid(at + headerSize, dataSize);
        if (dataSize || r.type != QLatin1String("#0"))
            out << r;
        at = align4(at + headerSize + dataSize);
    }
    return out;
}

// A node of a version record: length, value length, type (1 = text), key, value, children.
struct VersionNode {
    QString key;
    QByteArray value;
    bool text = false;
    QList<VersionNode> children;
};

VersionNode readVersionNode(const QByteArray &d, qsizetype at)
{
    VersionNode node;
    const qsizetype end = at + u16(d, at);
    const quint16 valueLength = u16(d, at + 2);
    node.text = u16(d, at + 4) == 1;
    qsizetype p = at + 6;
    while (p + 2 <= end && u16(d, p) != 0) {
        node.key += QChar(u16(d, p));
        p += 2;
    }
    p = align4(p + 2);
    const qsizetype valueBytes = node.text ? 2 * valueLength : valueLength;
    node.value = d.mid(p, valueBytes);
    p = align4(p + valueBytes);
    while (p + 6 <= end && u16(d, p) > 0) {
        node.children << readVersionNode(d, p);
        p = align4(p + u16(d, p));
    }
    return node;
}

QString textValue(const VersionNode &n)
{
    QString s;
    for (qsizetype i = 0; i + 1 < n.value.size(); i += 2)
        s += QChar(u16(n.value, i));
    while (s.endsWith(QChar(0)))
        s.chop(1);
    return s;
}

const VersionNode *child(const VersionNode &n, const QString &key)
{
    for (const VersionNode &c : n.children)
        if (c.key == key)
            return &c;
    return nullptr;
}

}  // namespace

class TestWinRes : public QObject {
    Q_OBJECT
private slots:
    void iconGroupHasThreeClassicImagesOfTheDrawing();
    void resourceScriptsCompileToTheirVersionRecords_data();
    void resourceScriptsCompileToTheirVersionRecords();
};

void TestWinRes::iconGroupHasThreeClassicImagesOfTheDrawing()
{
    const QByteArray ico = readAll(kIconFile);
    QVERIFY2(!ico.isEmpty(), qPrintable(kIconFile));
    QString problem;
    QList<IconEntry> entries = readIconFile(ico, problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    struct Expected { int size, bits, colours; };
    const QList<Expected> expected{{32, 1, 2}, {32, 4, 16}, {16, 4, 16}};
    QCOMPARE(entries.size(), expected.size());
    for (int i = 0; i < entries.size(); ++i) {
        IconEntry &e = entries[i];
        const Expected &x = expected[i];
        const QString at = QStringLiteral("image %1 (%2 x %2, %3 bits)").arg(i).arg(x.size).arg(x.bits);
        QVERIFY2(e.width == x.size && e.height == x.size, qPrintable(at + QStringLiteral(": %1 x %2").arg(e.width).arg(e.height)));
        QVERIFY2(e.bits == x.bits && e.planes == 1, qPrintable(at + QStringLiteral(": directory says %1 bits, %2 planes").arg(e.bits).arg(e.planes)));
        QVERIFY2(e.colourCount == x.colours, qPrintable(at + QStringLiteral(": directory colour count %1").arg(e.colourCount)));
        QVERIFY2(decodeEntry(e, problem), qPrintable(at + QStringLiteral(": ") + problem));
        QVERIFY2(e.palette.size() == x.colours, qPrintable(at + QStringLiteral(": %1 palette entries").arg(e.palette.size())));
        if (x.bits == 1)
            QCOMPARE(e.palette, (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));

        // The image is the drawing: see-through only where the drawing shows its white background
        // (the corners), opaque wherever it draws, and see-through pixels black so nothing is inverted.
        const QImage drawing = iconDrawing(x.size);
        QCOMPARE(drawing.size(), QSize(x.size, x.size));
        QVERIFY2(e.clear.first() && e.clear.last(), qPrintable(at + QStringLiteral(": corners are not see-through")));
        QVERIFY2(!e.clear[x.size * (x.size / 2) + x.size / 2], qPrintable(at + QStringLiteral(": centre is see-through")));
        // Lightness follows the drawing, compared over 2 x 2 blocks (two colours show grey as a
        // checkerboard); sixteen colours keep colour, not only greys.
        QList<double> drawnGrey, iconGrey;
        QSet<QRgb> chromatic;
        for (int y = 0; y < x.size; ++y)
            for (int px = 0; px < x.size; ++px) {
                const int k = y * x.size + px;
                const QRgb want = drawing.pixel(px, y);
                const QString where = at + QStringLiteral(" pixel %1,%2").arg(px).arg(y);
                QVERIFY2(e.clear[k] == e.clear[y * x.size + (x.size - 1 - px)], qPrintable(where + QStringLiteral(": mask not symmetric like the drawing")));
                QVERIFY2(e.index[k] < e.palette.size(), qPrintable(where + QStringLiteral(": index past the palette")));
                const QRgb got = e.clear[k] ? qRgb(255, 255, 255) : e.palette[e.index[k]];
                if (e.clear[k]) {
                    QVERIFY2(e.index[k] == 0 && e.palette[0] == qRgb(0, 0, 0), qPrintable(where + QStringLiteral(": see-through but not black")));
                    QVERIFY2(qMin(qRed(want), qMin(qGreen(want), qBlue(want))) >= 160, qPrintable(where + QStringLiteral(": drawn, yet see-through")));
                } else if (qRed(got) != qGreen(got) || qGreen(got) != qBlue(got)) {
                    chromatic << got;
                }
                const int block = (y / 2) * (x.size / 2) + px / 2;
                if (drawnGrey.size() <= block) {
                    drawnGrey.resize(block + 1);
                    iconGrey.resize(block + 1);
                }
                drawnGrey[block] += qGray(want);
                iconGrey[block] += qGray(got);
            }
        const double r = correlation(drawnGrey, iconGrey);
        QVERIFY2(r > 0.8, qPrintable(at + QStringLiteral(": lightness follows the drawing only with correlation %1").arg(r)));
        if (x.bits == 4)
            QVERIFY2(chromatic.size() >= 2, qPrintable(at + QStringLiteral(": %1 colours besides greys").arg(chromatic.size())));
    }

    // A second reader sees the same three images with see-through corners.
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    QCOMPARE(reader.imageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage img = reader.read();
        QCOMPARE(img.size(), QSize(expected[i].size, expected[i].size));
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(expected[i].size / 2, expected[i].size / 2)), 255);
    }
}

void TestWinRes::resourceScriptsCompileToTheirVersionRecords_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<Strings>("strings");
    const Strings common{{QStringLiteral("CompanyName"), QStringLiteral("Quennick Works")},
                                        {QStringLiteral("FileVersion"), QStringLiteral("1.00")},
                                        {QStringLiteral("ProductVersion"), QStringLiteral("1.00")}};
    Strings part1 = common, part2 = common;
    part1.insert(QStringLiteral("InternalName"), QStringLiteral("Lexiwell"));
    part1.insert(QStringLiteral("OriginalFilename"), QStringLiteral("Lexiwell.exe"));
    part2.insert(QStringLiteral("InternalName"), QStringLiteral("LexiwellPart2"));
    part2.insert(QStringLiteral("OriginalFilename"), QStringLiteral("LexiwellPart2.exe"));
    part2.insert(QStringLiteral("ProductName"), QStringLiteral("LexiwellPart2"));
    QTest::newRow("part 1: no product name") << QStringLiteral("Lexiwell") << part1;
    QTest::newRow("part 2") << QStringLiteral("LexiwellPart2") << part2;
}

void TestWinRes::resourceScriptsCompileToTheirVersionRecords()
{
    QFETCH(QString, program);
    QFETCH(Strings, strings);
    const QString windres = QStringLiteral(LEXI_WINDRES);
    QVERIFY2(QFileInfo(windres).isExecutable(),
             "the cross resource compiler x86_64-w64-mingw32-windres is missing (binutils-mingw-w64-x86-64)");
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString script = QStringLiteral(LEXI_BINARY_DIR "/%1.rc").arg(program), res = tmp.filePath(QStringLiteral("out.res"));
    // The host's C preprocessor serves: the scripts need no platform headers, so no cross compiler.
    QProcess compile;
    compile.start(windres, {QStringLiteral("--preprocessor=cpp"), QStringLiteral("--preprocessor-arg=-DRC_INVOKED"),
                            QStringLiteral("-i"), script, QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral("-o"), res});
    QVERIFY2(compile.waitForFinished(60000), "the resource compiler did not finish");
    QVERIFY2(compile.exitStatus() == QProcess::NormalExit && compile.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(compile.readAllStandardError())));

    const QList<Resource> resources = readResFile(readAll(res));
    QList<Resource> versions, groups, icons;
    for (const Resource &r : resources) {
        if (r.type == QLatin1String("#16")) versions << r;
        else if (r.type == QLatin1String("#14")) groups << r;
        else if (r.type == QLatin1String("#3")) icons << r;
    }

    // The version record: its fixed-size block gives 1.0.0.0 as file and product version; the strings follow.
    QCOMPARE(versions.size(), 1);
    const VersionNode root = readVersionNode(versions[0].data, 0);
    QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));
    QCOMPARE(root.value.size(), 52);
    QCOMPARE(u32(root.value, 0), quint32(0xFEEF04BD));
    QCOMPARE(u32(root.value, 8), quint32(0x00010000));   // file version 1.0
    QCOMPARE(u32(root.value, 12), quint32(0));           // .0.0
    QCOMPARE(u32(root.value, 16), quint32(0x00010000));  // product version 1.0
    QCOMPARE(u32(root.value, 20), quint32(0));
    QCOMPARE(u32(root.value, 36), quint32(1));           // an application
    const VersionNode *stringInfo = child(root, QStringLiteral("StringFileInfo"));
    QVERIFY(stringInfo && stringInfo->children.size() == 1);
    const VersionNode &table = stringInfo->children.first();
    QCOMPARE(table.key, QStringLiteral("040904b0"));
    Strings got;
    for (const VersionNode &s : table.children) {
        QVERIFY2(s.text, qPrintable(s.key));
        got.insert(s.key, textValue(s));
    }
    QCOMPARE(got, strings);
    const VersionNode *varInfo = child(root, QStringLiteral("VarFileInfo"));
    const VersionNode *translation = varInfo ? child(*varInfo, QStringLiteral("Translation")) : nullptr;
    QVERIFY(translation);
    QCOMPARE(translation->value, QByteArray::fromHex("0904b004"));

    // The icon group: the three images of the icon file, in its order.
    QCOMPARE(groups.size(), 1);
    QString problem;
    const QList<IconEntry> entries = readIconFile(readAll(kIconFile), problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QByteArray &group = groups[0].data;
    QCOMPARE(u16(group, 4), quint16(entries.size()));
    QCOMPARE(icons.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const qsizetype at = 6 + 14 * i;
        QCOMPARE(int(uchar(group[at])), entries[i].width);
        QCOMPARE(int(u16(group, at + 6)), entries[i].bits);
        const QString iconId = QStringLiteral("#%1").arg(u16(group, at + 12));
        const auto icon = std::find_if(icons.begin(), icons.end(), [&](const Resource &r) { return r.name == iconId; });
        QVERIFY(icon != icons.end());
        QVERIFY2(icon->data == entries[i].data, qPrintable(QStringLiteral("icon %1 differs from the icon file's image").arg(i)));
    }
}

QTEST_MAIN(TestWinRes)
#include "tst_winres.moc"
