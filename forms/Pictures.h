#pragma once
// The shared picture cache of the programs and the BMP reader it decodes with. The catalogues and the
// renderer that draws the pictures at build time are in Catalogue.h, outside the programs.
#include <QByteArrayView>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace forms {

// An uncompressed 24-bit BMP (rows bottom-up or top-down) as a 32-bit RGB image;
// a null image for anything else or for data that ends early.
QImage decodeBmp24(QByteArrayView bmp);

// Shared, decoded once per process: resource ":/<bundle>/pictures/<id>.bmp", looked up in the
// given bundle first and then in "common".
class PictureCache {
public:
    static QPixmap get(const QString &bundle, const QString &id);
    static int decodedCount();
    // Tools that work from the catalogues themselves draw pictures on demand instead (drawPicturesFrom);
    // an empty provider goes back to the embedded pictures.
    static void setProvider(std::function<QPixmap(const QString &id)> provider);
};

}  // namespace forms
