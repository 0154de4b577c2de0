#pragma once
// Picture catalogues, the picture renderer, the BMP writer and the shared picture cache.
#include <QByteArrayView>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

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
// The reverse for any uncompressed 24-bit BMP (rows bottom-up or top-down), as a 32-bit RGB image;
// a null image for anything else or for data that ends early.
QImage decodeBmp24(QByteArrayView bmp);

// Shared, decoded once per process: resource ":/<bundle>/pictures/<id>.bmp", looked up in the
// given bundle first and then in "common".
class PictureCache {
public:
    static QPixmap get(const QString &bundle, const QString &id);
    static int decodedCount();
    // Tools that work from the catalogues themselves draw pictures on demand instead.
    static void setProvider(std::function<QPixmap(const QString &id)> provider);
    // Draws every picture from the catalogue itself, on first use.
    static void drawFrom(const Catalogue &catalogue);
};

}  // namespace forms
