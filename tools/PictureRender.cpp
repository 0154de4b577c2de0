// Build step: draws every picture of the given catalogues as a 24-bit BMP and writes the resource
// collection file that embeds them, with the window definitions, into a program.
//   lexi-pictures --bundle NAME --out DIR --qrc FILE [--catalogue FILE]... [--forms FILE]...
#include "forms/Definition.h"
#include "forms/Pictures.h"
#include "forms/Validator.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

// The program icons for desktops: PNG files and one ICO holding both sizes (PNG entries).
static bool writeIcons(const forms::Catalogue &catalogue, const QString &dir)
{
    QDir().mkpath(dir);
    QByteArray ico;
    QList<QByteArray> pngs;
    const QList<int> sizes{32, 16};
    for (int size : sizes) {
        const QString id = QStringLiteral("icon-%1").arg(size);
        if (!catalogue.contains(id))
            return true;
        QImage img = forms::renderPicture(catalogue.value(id));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        pngs << png;
        QFile f(QStringLiteral("%1/lexiwell-%2.png").arg(dir).arg(size));
        if (!f.open(QIODevice::WriteOnly) || f.write(png) != png.size())
            return false;
    }
    QDataStream s(&ico, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(pngs.size());
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (int i = 0; i < pngs.size(); ++i) {
        s << quint8(sizes[i]) << quint8(sizes[i]) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
          << quint32(pngs[i].size()) << offset;
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        s.writeRawData(png.constData(), int(png.size()));
    QFile f(dir + QStringLiteral("/lexiwell.ico"));
    return f.open(QIODevice::WriteOnly) && f.write(ico) == ico.size();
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
