// The Windows resources of both programs: the icon group file read back field by field against the
// drawing it comes from, and each program's resource script compiled with the cross resource compiler,
// its version record and icons read back from the script the same compiler writes of the compiled
// resources.
#include "forms/Catalogue.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

using Strings = QMap<QString, QString>;

namespace {

const QString kIconFile = QStringLiteral(LEXI_ICON_DIR "/lexiwell.ico");

// A little-endian number at `at`, or `past` where its bytes run past the end. A null array's data is
// a shared one-byte buffer: ruled out first, so that the compiler sees no read from it.
template <typename T>
T number(const QByteArray &d, qsizetype at, T past)
{
    if (d.isNull() || at < 0 || at + qsizetype(sizeof(T)) > d.size())
        return past;
    return qFromLittleEndian<T>(d.constData() + at);
}
quint16 u16(const QByteArray &d, qsizetype at) { return number<quint16>(d, at, 0xDEAD); }
quint32 u32(const QByteArray &d, qsizetype at) { return number<quint32>(d, at, 0xDEADBEEF); }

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
    if (expectedOffset > ico.size()) {
        problem = QStringLiteral("a directory of %1 images in a file of %2 bytes").arg(count).arg(ico.size());
        return entries;
    }
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + 16 * i;
        IconEntry e;
        e.width = uchar(ico[at]) ? uchar(ico[at]) : 256;
        e.height = uchar(ico[at + 1]) ? uchar(ico[at + 1]) : 256;
        e.colourCount = uchar(ico[at + 2]);
        e.planes = u16(ico, at + 4);
        e.bits = u16(ico, at + 6);
        const quint32 size = u32(ico, at + 8), offset = u32(ico, at + 12);
        if (ico[at + 3] != 0 || offset != expectedOffset || qint64(offset) + size > ico.size()) {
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

// ---- compiled resources, as the resource compiler writes them back as a script ----------------

// The bytes of each icon image of a decompiled script, by the image's number: windres writes their
// data as little-endian 32-bit words ("0x28L, ..."); an image is a whole number of words.
QMap<int, QByteArray> iconImages(const QString &rc, QString &problem)
{
    QMap<int, QByteArray> images;
    static const QRegularExpression block(QStringLiteral("^(\\d+) 3 /\\* RT_ICON \\*/[^\\n]*\\nBEGIN\\n(.*?)^END$"),
                                          QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(QStringLiteral("^0x([0-9a-f]{1,8})L$"));
    for (auto it = block.globalMatch(rc); it.hasNext();) {
        const auto m = it.next();
        QByteArray bytes;
        for (const QString &token : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto w = word.match(token.trimmed());
            if (!w.hasMatch()) {
                problem = QStringLiteral("icon %1: data \"%2\" not in words").arg(m.captured(1), token.trimmed());
                return {};
            }
            char le[4];
            qToLittleEndian<quint32>(w.captured(1).toUInt(nullptr, 16), le);
            bytes.append(le, 4);
        }
        images.insert(m.captured(1).toInt(), bytes);
    }
    return images;
}

// One element of a decompiled icon group, written as "width height colours pad", planes, bits, bytes,
// image number.
struct GroupElement {
    int width = 0, bits = 0, image = 0;
};

struct IconGroup {
    int declared = 0;  // the count the group gives
    QList<GroupElement> elements;
};

QList<IconGroup> iconGroups(const QString &rc)
{
    static const QRegularExpression group(QStringLiteral("^\\S+ 14 /\\* RT_GROUP_ICON \\*/[^\\n]*\\nBEGIN\\n\\s*0, 1, (\\d+),(.*?)^END$"),
                                          QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression element(QStringLiteral("\"((?:\\\\[0-7]{3}|[^\"\\\\])+)\", (\\d+), (\\d+), 0x[0-9a-f]+L, (\\d+)"));
    QList<IconGroup> out;
    for (auto it = group.globalMatch(rc); it.hasNext();) {
        const auto m = it.next();
        IconGroup g;
        g.declared = m.captured(1).toInt();
        for (auto e = element.globalMatch(m.captured(2)); e.hasNext();) {
            const auto x = e.next();
            QByteArray dims;  // C string escapes: octal or the character itself
            const QString s = x.captured(1);
            for (int i = 0; i < s.size(); ++i) {
                if (s[i] == QLatin1Char('\\')) {
                    dims += char(s.mid(i + 1, 3).toInt(nullptr, 8));
                    i += 3;
                } else {
                    dims += s[i].toLatin1();
                }
            }
            const int width = dims.isEmpty() ? -1 : uchar(dims[0]) ? uchar(dims[0]) : 256;
            g.elements.append({width, x.captured(3).toInt(), x.captured(4).toInt()});
        }
        out << g;
    }
    return out;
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

    // The compiled resources written back as a script. The resource compiler reads the version record
    // as one only with the key VS_VERSION_INFO and a 52-byte fixed block that starts with its signature.
    QProcess decompile;
    decompile.start(windres, {QStringLiteral("-i"), res, QStringLiteral("-O"), QStringLiteral("rc")});
    QVERIFY2(decompile.waitForFinished(60000), "the resource compiler did not finish");
    const QString stderrText = QString::fromLocal8Bit(decompile.readAllStandardError());
    QVERIFY2(decompile.exitStatus() == QProcess::NormalExit && decompile.exitCode() == 0, qPrintable(stderrText));
    const QString rc = QString::fromLatin1(decompile.readAllStandardOutput());

    // The version record: its fixed-size block gives 1.0.0.0 as file and product version; the strings follow.
    static const QRegularExpression versionRecord(QStringLiteral(R"re(^1 VERSIONINFO\n(.*?)^BEGIN\n(.*?)^END$)re"),
                                                  QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    QCOMPARE(rc.count(QStringLiteral(" VERSIONINFO\n")), 1);
    const auto version = versionRecord.match(rc);
    QVERIFY2(version.hasMatch(), qPrintable(rc));
    const QStringList fixed = version.captured(1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(fixed.contains(QStringLiteral(" FILEVERSION 1, 0, 0, 0")), qPrintable(version.captured(1)));
    QVERIFY2(fixed.contains(QStringLiteral(" PRODUCTVERSION 1, 0, 0, 0")), qPrintable(version.captured(1)));
    QVERIFY2(fixed.contains(QStringLiteral(" FILETYPE 0x1")), qPrintable(version.captured(1)));  // an application
    const QString blocks = version.captured(2);
    static const QRegularExpression blockName(QStringLiteral(R"re(BLOCK "([^"]*)")re"));
    QStringList names;
    for (auto it = blockName.globalMatch(blocks); it.hasNext();)
        names << it.next().captured(1);
    // One string table, for US English in Unicode, then the translation.
    QCOMPARE(names, (QStringList{QStringLiteral("StringFileInfo"), QStringLiteral("040904b0"), QStringLiteral("VarFileInfo")}));
    static const QRegularExpression text(QStringLiteral(R"re(^\s*VALUE "([^"]*)", "([^"]*)"$)re"), QRegularExpression::MultilineOption);
    Strings got;
    for (auto it = text.globalMatch(blocks.section(QStringLiteral("BLOCK \"VarFileInfo\""), 0, 0)); it.hasNext();) {
        const auto m = it.next();
        got.insert(m.captured(1), m.captured(2));
    }
    QCOMPARE(got, strings);
    static const QRegularExpression translation(QStringLiteral(R"re(^\s*VALUE "Translation", (.*)$)re"), QRegularExpression::MultilineOption);
    QCOMPARE(translation.match(blocks.section(QStringLiteral("BLOCK \"VarFileInfo\""), 1)).captured(1), QStringLiteral("0x409, 1200"));

    // The icon group: the three images of the icon file, in its order.
    const QList<IconGroup> groups = iconGroups(rc);
    QCOMPARE(groups.size(), 1);
    QString problem;
    const QList<IconEntry> entries = readIconFile(readAll(kIconFile), problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QMap<int, QByteArray> icons = iconImages(rc, problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(groups[0].declared, entries.size());
    QCOMPARE(groups[0].elements.size(), entries.size());
    QCOMPARE(icons.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const GroupElement &e = groups[0].elements[i];
        QCOMPARE(e.width, entries[i].width);
        QCOMPARE(e.bits, entries[i].bits);
        QVERIFY(icons.contains(e.image));
        QVERIFY2(icons.value(e.image) == entries[i].data, qPrintable(QStringLiteral("icon %1 differs from the icon file's image").arg(i)));
    }
}

QTEST_MAIN(TestWinRes)
#include "tst_winres.moc"
