#include "platform/ui/PictureReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>

#include "platform/BmpFormat.h"
#include "platform/ui/detail/PictureLoad.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

bool Refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

uint32_t LittleU32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t LittleU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// An uncompressed BMP (plain or bit fields, any header) must hold every row
// it claims after its pixel offset; a compressed one may fill the rest of
// the picture with one end code, so it takes the general rule. Last-row
// padding a writer left out is forgiven. True when the file is no such BMP.
bool UncompressedBmpRowsFit(const unsigned char* p, size_t size, std::string* why) {
    if (size < 26 || p[0] != 'B' || p[1] != 'M') return true;
    const uint32_t headerSize = LittleU32(p + 14);
    int64_t width = 0, height = 0;
    int bits = 0;
    if (headerSize == 12) {  // the core header: 16-bit sizes, never compressed
        width = LittleU16(p + 18);
        height = LittleU16(p + 20);
        bits = LittleU16(p + 24);
    } else if (headerSize >= 40 && size >= 34) {
        const uint32_t compression = LittleU32(p + 30);
        if (compression != 0 && compression != 3) return true;
        width = static_cast<int32_t>(LittleU32(p + 18));
        height = static_cast<int32_t>(LittleU32(p + 22));
        bits = LittleU16(p + 28);
    } else {
        return true;
    }
    if (width <= 0 || bits <= 0 || bits > 32) return true;  // the decoder refuses these itself
    if (height < 0) height = -height;
    const uint64_t offset = LittleU32(p + 10);
    const uint64_t rowBytes = bmp::RowBytes(width, bits);
    const uint64_t needed = rowBytes * static_cast<uint64_t>(height);
    const uint64_t there = offset < size ? size - offset : 0;
    if (needed > there + 3)
        return Refuse(why, "the BMP claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, " +
                               std::to_string(needed) + " bytes, but holds " + std::to_string(there));
    return true;
}

// The claim of the header the reader found, against the cap and the bytes.
bool ClaimFits(QImageReader& reader, const void* data, size_t size, std::string* why) {
    const QSize claimed = reader.size();
    if (!claimed.isValid()) return true;
    const int64_t pixels = int64_t{claimed.width()} * claimed.height();
    if (pixels > kMaxPictureBytes / 4)
        return Refuse(why, "the picture claims " + std::to_string(claimed.width()) + " x " +
                               std::to_string(claimed.height()) + " pixels, more than one picture may take");
    if (pixels > static_cast<int64_t>(size) * kMaxPixelsPerFileByte)
        return Refuse(why, "the picture claims " + std::to_string(claimed.width()) + " x " +
                               std::to_string(claimed.height()) + " pixels, more than its " + std::to_string(size) +
                               " bytes can fill");
    return UncompressedBmpRowsFit(static_cast<const unsigned char*>(data), size, why);
}

// The reader's own allocation limit, in MiB, so that a decoder that grows
// its buffers past the header's claim (a frame of an animated picture, a
// plug-in's scratch) stops at the same cap.
void CapReaderAllocation() {
    static const bool capped = [] {
        QImageReader::setAllocationLimit(static_cast<int>(kMaxPictureBytes >> 20));
        return true;
    }();
    (void)capped;
}

}  // namespace

bool PictureClaimFits(const void* data, size_t size, std::string* why) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return Refuse(why, "no picture bytes");
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return Refuse(why, "no picture bytes");
    QImageReader reader(&buffer);
    return ClaimFits(reader, data, size, why);
}

namespace uidetail {

QImage LoadPicture(const void* data, size_t size) {
    CapReaderAllocation();
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return QImage();
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer);
    if (!ClaimFits(reader, data, size, nullptr)) return QImage();
    QImage image;
    if (!reader.read(&image)) return QImage();
    return image;
}

QImage LoadPictureFile(const std::string& nativePath) {
    QFile file(QString::fromStdString(nativePath));
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    // Pictures the program reads are small; a file past the cap is no picture of ours.
    if (file.size() <= 0 || file.size() > kMaxPictureBytes) return QImage();
    const QByteArray bytes = file.readAll();
    return LoadPicture(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace uidetail

bool DecodePicture(const void* data, size_t size, ImageData& out, int64_t maxPixels) {
    out = ImageData{};
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    CapReaderAllocation();
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (announced.isValid() && static_cast<int64_t>(announced.width()) * announced.height() > maxPixels) return false;
    if (!ClaimFits(reader, data, size, nullptr)) return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    if (static_cast<int64_t>(image.width()) * image.height() > maxPixels) return false;
    out = uidetail::ToImageData(image);
    return !out.IsNull();
}
