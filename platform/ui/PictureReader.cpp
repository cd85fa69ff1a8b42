#include "platform/ui/PictureReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/ui/detail/UiPrivate.h"

bool DecodePicture(const void* data, size_t size, ImageData& out, int64_t maxPixels) {
    out = ImageData{};
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (announced.isValid() && static_cast<int64_t>(announced.width()) * announced.height() > maxPixels) return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    if (static_cast<int64_t>(image.width()) * image.height() > maxPixels) return false;
    out = uidetail::ToImageData(image);
    return !out.IsNull();
}
