/*
 * Turns 32-bit pixels into bitmap bytes, and checks bitmap files before their pixels are used.
 * WriteBmpFile builds a whole file, matching pixels to a fixed palette at 8 bits or fewer.
 * MakeDib32 builds a block without a file header and FileHeaderFor derives that header from a
 * block; both count colour entries with WriterColorEntries, so their pixel offsets agree. Parse
 * works the other way: it copies out the information header and colour table, and describes the
 * pixels by offset and size within the caller's bytes.
 */
#include "platform/BmpFormat.h"

#include <cstring>
#include <unordered_map>

#include "platform/ByteReader.h"

namespace bmp {

int WriterColorEntries(int bitCount) {
    // The double remainder keeps the shift in 0..31 for negative counts too. 8 gives 256 entries,
    // 24 gives none, and 32 wraps to a shift of 0 and gives one.
    int shift = ((bitCount % 32) + 32) % 32;
    if (shift > 8) return 0;
    return 1 << shift;
}

uint64_t RowBytes(int64_t width, int bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    // Rounds the bits up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32
    // = 8 words, so 32 bytes.
    return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32) * 4;
}

int SaveBitCountForDisplay(int displayBits) {
    if (displayBits <= 1) return 1;
    if (displayBits <= 4) return 4;
    if (displayBits <= 8) return 8;
    return 24;
}

std::vector<RGBQUAD> DefaultPalette(int bitCount) {
    auto entry = [](int r, int g, int b) {
        // Callers pass red first, but RGBQUAD stores blue first.
        return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
    };
    std::vector<RGBQUAD> palette;
    switch (bitCount) {
    case 1: palette = {entry(0, 0, 0), entry(255, 255, 255)}; break;
    case 4: {
        static constexpr int kStandard[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : kStandard) palette.push_back(entry(c[0], c[1], c[2]));
        break;
    }
    case 8:
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) palette.push_back(entry(r * 51, g * 51, b * 51));
        // Greys between the cube's steps.
        for (int i = 1; palette.size() < 256; ++i) {
            // The cube fills 216 entries, so 40 remain: i = 1 gives level 6 and i = 40 gives 248.
            // Multiples of 51 are greys the cube already holds.
            const int level = i * 255 / 41;
            if (level % 51 == 0) continue;
            palette.push_back(entry(level, level, level));
        }
        while (palette.size() < 256) palette.push_back(entry(0, 0, 0));
        break;
    default: break;
    }
    return palette;
}

namespace {

int NearestEntry(const std::vector<RGBQUAD>& palette, uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF),
              b = static_cast<int>(pixel & 0xFF);
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry always
    // replaces it. The strict comparison below lets the lower index win a tie. Between black and
    // white, 0x7F7F7F is 48387 from black and 49152 from white, so it becomes black.
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = r - palette[i].rgbRed, dg = g - palette[i].rgbGreen, db = b - palette[i].rgbBlue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void PutLE(std::string& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WriteBmpFile(int width, int height, const uint32_t* topDownPixels, int bitCount) {
    if (width <= 0 || height <= 0 || !topDownPixels) return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return {};
    const std::vector<RGBQUAD> palette = DefaultPalette(bitCount);
    const uint64_t row = RowBytes(width, bitCount);
    const uint64_t paletteBytes = 4 * palette.size();
    // Cannot wrap in 64 bits: a row is at most about 6.4e9 bytes and the height is below 2^31. A 2
    // x 2 picture at 24 bits has rows of 8 bytes and a total of 54 + 16 = 70.
    const uint64_t total = 54 + paletteBytes + row * static_cast<uint64_t>(height);
    if (total > 0x7FFFFFFFu) return {};
    // The zero fill matters: header fields not set below, such as compression and the used-colour
    // count, must read 0, row padding stays 0, and the 1-bit and 4-bit cases OR pixels into these
    // bytes.
    std::string file(static_cast<size_t>(total), '\0');
    PutLE(file, 0, kBmSignature, 2);
    PutLE(file, 2, static_cast<uint32_t>(total), 4);
    PutLE(file, 10, static_cast<uint32_t>(54 + paletteBytes), 4);
    PutLE(file, 14, 40, 4);
    PutLE(file, 18, static_cast<uint32_t>(width), 4);
    PutLE(file, 22, static_cast<uint32_t>(height), 4);
    PutLE(file, 26, 1, 2);
    PutLE(file, 28, static_cast<uint32_t>(bitCount), 2);
    if (!palette.empty()) std::memcpy(file.data() + 54, palette.data(), paletteBytes);
    // Pictures hold few colours: each distinct one is looked up once.
    std::unordered_map<uint32_t, int> nearest;
    auto index = [&](uint32_t pixel) {
        // Drops the top byte, so pixels that differ only in alpha share one cached result.
        pixel &= 0xFFFFFFu;
        const auto found = nearest.find(pixel);
        if (found != nearest.end()) return found->second;
        const int entry = NearestEntry(palette, pixel);
        nearest.emplace(pixel, entry);
        return entry;
    };
    const size_t pixels = static_cast<size_t>(54 + paletteBytes);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = topDownPixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        // Rows are stored bottom-up, so source row 0 lands in the last row of the file, at height
        // - 1.
        char* out = file.data() + pixels + static_cast<size_t>(row) * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = src[x];
            switch (bitCount) {
            case 24:
                out[3 * x] = static_cast<char>(p & 0xFF);
                out[3 * x + 1] = static_cast<char>((p >> 8) & 0xFF);
                out[3 * x + 2] = static_cast<char>((p >> 16) & 0xFF);
                break;
            case 8: out[x] = static_cast<char>(index(p)); break;
            // The left pixel of each pair takes the high four bits: x = 4 and x = 5 share byte 2,
            // high half then low half.
            case 4: out[x / 2] = static_cast<char>(out[x / 2] | (index(p) << (x % 2 ? 0 : 4))); break;
            case 1:
                // The leftmost pixel is the top bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. Entry
                // 0 needs no write because the bytes start at zero.
                if (index(p)) out[x / 8] = static_cast<char>(out[x / 8] | (0x80 >> (x % 8)));
                break;
            default: break;
            }
        }
    }
    return file;
}

std::string MakeDib32(int width, int height, const uint32_t* topDownPixels) {
    if (width <= 0 || height <= 0) return {};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(RowBytes(width, 32) * static_cast<uint64_t>(height));
    std::string dib(sizeof info, '\0');
    std::memcpy(dib.data(), &info, sizeof info);
    // One zero entry of 4 bytes. It must stay in step with FileHeaderFor, which places the pixels
    // of this block at 14 + 40 + 4 = 58.
    dib.append(4 * WriterColorEntries(32), '\0');
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = height - 1; y >= 0; --y) {
        // Without source pixels the block keeps its full size, with every pixel byte zero.
        if (topDownPixels) {
            const uint32_t* src = topDownPixels + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int x = 0; x < width; ++x) {
                uint32_t p = src[x];
                char px[4] = {static_cast<char>(p & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                              static_cast<char>((p >> 16) & 0xFF), 0};
                dib.append(px, 4);
            }
        } else {
            dib.append(row, '\0');
        }
    }
    return dib;
}

std::string FileHeaderFor(std::string_view dib) {
    // The upper limit leaves room for the 14 header bytes, so the file size below still fits its
    // 32-bit field.
    if (dib.size() < sizeof(BITMAPINFOHEADER) || dib.size() > 0xFFFFFFFFu - 14) return {};
    BITMAPINFOHEADER info;
    std::memcpy(&info, dib.data(), sizeof info);
    if (info.biSize < sizeof(BITMAPINFOHEADER) || info.biSize > dib.size()) return {};
    BITMAPFILEHEADER fh{};
    fh.bfType = kBmSignature;
    fh.bfSize = static_cast<DWORD>(dib.size() + 14);
    fh.bfOffBits = static_cast<DWORD>(14 + info.biSize + 4 * WriterColorEntries(info.biBitCount));
    std::string out(sizeof fh, '\0');
    std::memcpy(out.data(), &fh, sizeof fh);
    return out;
}

namespace {

// Returns false so that a check can record its reason and leave in one statement; error may be
// null.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool Parse(std::string_view file, Image& out, std::string* error) {
    // Clears results of an earlier call. The header is then read straight into out, so after a
    // failure out.info may hold rejected values.
    out = Image{};
    ByteReader r(file);
    const uint16_t type = r.U16();
    r.U32();  // file size: not trusted, the real length is known
    r.U32();  // reserved
    const uint64_t offBits = r.U32();
    BITMAPINFOHEADER& info = out.info;
    info = r.Read<BITMAPINFOHEADER>();
    // A failed read keeps the reader failed, so this one test covers all the reads above: anything
    // shorter than 14 + 40 = 54 bytes stops here.
    if (!r.Ok()) return Fail(error, "file too short");
    if (type != kBmSignature) return Fail(error, "not a BMP file");
    const uint64_t length = file.size();
    if (info.biSize < sizeof(BITMAPINFOHEADER) || 14 + uint64_t{info.biSize} > length)
        return Fail(error, "bad information header size");
    // A negative height means top-down rows and is accepted, except INT32_MIN, whose magnitude
    // does not fit in 32 bits.
    if (info.biWidth <= 0 || info.biHeight == 0 || info.biHeight == INT32_MIN) return Fail(error, "bad dimensions");
    if (info.biPlanes != 1) return Fail(error, "bad plane count");
    const int bits = info.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, "bad bit count");
    const DWORD comp = info.biCompression;
    if (comp > BI_BITFIELDS || (comp == BI_RLE8 && bits != 8) || (comp == BI_RLE4 && bits != 4) ||
        (comp == BI_BITFIELDS && bits != 16 && bits != 32))
        return Fail(error, "bad compression");

    // Colour table: the default of 1 << bits applies only up to 8 bits per
    // pixel; deeper images carry the used-colour count (and bit fields
    // their three masks after a 40-byte header).
    uint64_t colors = info.biClrUsed;
    if (bits <= 8) {
        if (colors == 0) colors = uint64_t{1} << bits;
        if (colors > (uint64_t{1} << bits)) return Fail(error, "colour count too large");
    }
    // The three masks are 4 bytes each, the size of a colour entry, so they are counted and read
    // as entries. With a longer header none are added.
    if (comp == BI_BITFIELDS && info.biSize == sizeof(BITMAPINFOHEADER)) colors += 3;
    // Summed in 64 bits, so a huge colour count cannot wrap past the length check. An 8-bit file
    // with a 40-byte header and a count of 0 ends its table at 14 + 40 + 4 * 256 = 1078.
    const uint64_t tableEnd = 14 + uint64_t{info.biSize} + 4 * colors;
    if (tableEnd > length) return Fail(error, "colour table beyond the end of the file");
    // A gap between table and pixels is allowed, an overlap is not. The upper bound also keeps
    // length - offBits below from wrapping.
    if (offBits < tableEnd || offBits > length) return Fail(error, "bad pixel offset");

    const uint64_t height = info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight;
    uint64_t pixelBytes;
    if (comp == BI_RLE8 || comp == BI_RLE4) {
        // Run-length data has no size that follows from the dimensions, so the header must state
        // it.
        pixelBytes = info.biSizeImage;
        if (pixelBytes == 0) return Fail(error, "compressed image without size");
    } else {
        // Even the largest case, 4 * (2^31 - 1)^2 bytes at 32 bits, stays below 2^64.
        pixelBytes = RowBytes(info.biWidth, bits) * height;
    }
    if (pixelBytes > length - offBits) return Fail(error, "pixels beyond the end of the file");

    // Starts right after the information header, whatever its size. The table was checked against
    // the length above, so the reserve is bounded by the file and these reads cannot run short.
    ByteReader table(file.substr(14 + info.biSize));
    out.colors.reserve(static_cast<size_t>(colors));
    for (uint64_t i = 0; i < colors; ++i) out.colors.push_back(table.Read<RGBQUAD>());
    out.pixelOffset = static_cast<size_t>(offBits);
    out.pixelBytes = static_cast<size_t>(pixelBytes);
    return true;
}

}  // namespace bmp
