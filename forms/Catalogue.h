#pragma once
// Picture catalogues, the picture renderer and the BMP writer: the build draws every picture with them
// (tools/PictureRender.cpp); the tests, the validator and the review tools draw from the catalogues
// directly. The programs carry the drawn pictures only and do not link this.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace forms {

struct TextItem {
    int x = 0, y = 0;
    int size = 14;  // pixel size of the font
    bool bold = false, italic = false;
    QString color = QStringLiteral("#000000");
    QString align = QStringLiteral("left");
    QString text;
};

struct PictureDef {
    QString id;
    QString file;  // catalogue it comes from
    int width = 0, height = 0;
    QList<TextItem> text;
    QString drawing;      // tick, cross, logo, book, credits, part-label
    QString drawingText;  // words of a drawing that carries some
    QList<QLine> lines;
    QList<QRect> boxes;
};

using Catalogue = QHash<QString, PictureDef>;

// Reads one catalogue file into `into`; problems are appended to `errors` naming file and asset.
void readCatalogue(const QByteArray &json, const QString &fileName, Catalogue &into, QStringList &errors);
bool readCatalogueFile(const QString &path, Catalogue &into, QStringList &errors);

// The family every text item is drawn in.
QString pictureFontFamily();
// The font a text item is drawn in.
QFont textItemFont(const TextItem &item);
// The rectangle a text item covers in picture pixels.
QRect textItemRect(const TextItem &item);

QImage renderPicture(const PictureDef &pic);
// A 24-bit Windows BMP: 14 + 40 byte headers, no colour table, bottom-up rows padded to 4 bytes, resolution 0.
QByteArray encodeBmp24(const QImage &image);

// Makes the picture cache draw every picture from the catalogue itself, on first use, instead of
// reading the embedded ones.
void drawPicturesFrom(const Catalogue &catalogue);

}  // namespace forms
