/*
 * Turns picture ids into pixmaps, looking in the named bundle's resources and then in "common", or
 * asking a provider when one is set. Results, including misses, go into one process-wide hash
 * keyed "bundle/id". Resource decodes are also keyed by resource path, so a picture shared by
 * several bundles is decoded once.
 */
#include "Pictures.h"

#include <QResource>
#include <QtEndian>

namespace forms {

QImage decodeBmp24(QByteArrayView bmp)
{
    const auto *d = reinterpret_cast<const uchar *>(bmp.data());
    const qint64 size = bmp.size();
    if (size < 54 || d[0] != 'B' || d[1] != 'M')
        return {};
    // These are the standard BMP fields: data offset at 10, info header size at 14, width at 18
    // and height at 22, then planes, bit count and compression. A negative height marks top-down
    // rows.
    const qint64 offset = qFromLittleEndian<quint32>(d + 10);
    const quint32 header = qFromLittleEndian<quint32>(d + 14);
    const qint64 w = qFromLittleEndian<qint32>(d + 18);
    const qint64 h = qFromLittleEndian<qint32>(d + 22);
    if (header < 40 || qFromLittleEndian<quint16>(d + 26) != 1 || qFromLittleEndian<quint16>(d + 28) != 24
        || qFromLittleEndian<quint32>(d + 30) != 0 || w <= 0 || h == 0 || w > 32768 || h > 32768 || h < -32768)
        return {};
    const qint64 rows = h < 0 ? -h : h;
    // Each row is padded to a multiple of 4 bytes. For example, width 5 gives 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const qint64 rowBytes = (w * 3 + 3) & ~qint64(3);
    // The pixel data must start after both headers, and every padded row must lie within the data.
    if (offset < 14 + qint64(header) || offset + rowBytes * rows > size)
        return {};
    QImage image(int(w), int(rows), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (qint64 y = 0; y < rows; ++y) {
        // For bottom-up files, image row 0 comes from the last stored row.
        const uchar *src = d + offset + (h > 0 ? rows - 1 - y : y) * rowBytes;
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (qint64 x = 0; x < w; ++x, src += 3)
            dst[x] = qRgb(src[2], src[1], src[0]);  // stored blue, green, red
    }
    return image;
}

namespace {
QHash<QString, QPixmap> &cache()
{
    static QHash<QString, QPixmap> c;
    return c;
}
int decoded = 0;
std::function<QPixmap(const QString &)> provider;
}  // namespace

void PictureCache::setProvider(std::function<QPixmap(const QString &)> p)
{
    provider = std::move(p);
    // Clearing the hash drops pictures cached from the previous source. decodedCount is not reset.
    cache().clear();
}

QPixmap PictureCache::get(const QString &bundle, const QString &id)
{
    // An empty id gives a null pixmap and is not cached.
    if (id.isEmpty())
        return {};
    const QString key = bundle + QLatin1Char('/') + id;
    if (auto it = cache().constFind(key); it != cache().constEnd())
        return *it;
    QPixmap pm;
    if (provider) {
        pm = provider(id);
        if (!pm.isNull())
            ++decoded;
    } else {
        // The first bundle that holds a valid resource ends the search, even if that resource
        // fails to decode.
        for (const QString &b : {bundle, QStringLiteral("common")}) {
            const QString path = QStringLiteral(":/%1/pictures/%2.bmp").arg(b, id);
            // Keyed by resource too, so a shared picture is decoded once for every set that shows it.
            const QString sharedKey = QStringLiteral("=") + path;
            if (auto shared = cache().constFind(sharedKey); shared != cache().constEnd()) {
                pm = *shared;
                break;
            }
            const QResource resource(path);
            if (!resource.isValid())
                continue;
            // Decoded here rather than by the image readers, which load every image format plugin first.
            const QByteArray bytes = resource.compressionAlgorithm() == QResource::NoCompression
                                         ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
                                         : resource.uncompressedData();
            QImage image = decodeBmp24(bytes);
            if (!image.isNull()) {
                pm = QPixmap::fromImage(std::move(image));
                ++decoded;
                cache().insert(sharedKey, pm);
            }
            break;
        }
    }
    // A null result is cached too, so a missing picture is not looked up again until setProvider
    // clears the hash.
    cache().insert(key, pm);
    return pm;
}

int PictureCache::decodedCount() { return decoded; }

}  // namespace forms
