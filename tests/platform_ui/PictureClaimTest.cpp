// A picture's header may claim any size: the loaders refuse a claim its
// bytes cannot fill or one beyond what a picture may take, before anything
// is allocated for it, and still read every picture whose bytes are there.
#include "platform/ui/PictureReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/BmpFormat.h"
#include "platform/ui/Dc.h"

namespace {

void PutU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A whole 24-bit BMP of width x height grey pixels.
std::string WholeBmp(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF808080u);
    return bmp::WriteBmpFile(width, height, pixels.data(), 24);
}

// The 56-byte file that claimed 3 x 5,177,346 pixels: headers of a 3 x 1
// picture with the height raised, and two bytes of pixels.
std::string TinyBmpClaimingMillions() {
    std::string bytes = WholeBmp(3, 1).substr(0, 56);
    PutU32(bytes, 22, 5177346);
    return bytes;
}

}  // namespace

TEST(PictureClaim, RefusesWhatTheBytesCannotFillAndReadsWhatTheyHold) {
    std::string lastRowUnpadded = WholeBmp(3, 4);  // rows of 9 bytes padded to 12
    lastRowUnpadded.resize(lastRowUnpadded.size() - 3);
    std::string rowMissing = WholeBmp(3, 4);
    rowMissing.resize(rowMissing.size() - 12);
    std::string pbmFits = "P4\n16 16\n" + std::string(32, '\x55');
    struct Case {
        const char* name;
        std::string bytes;
        bool fits;
        const char* says;  // in the reason when refused
    } cases[] = {
        {"a whole BMP", WholeBmp(3, 5), true, ""},
        {"a BMP without its last row's padding", lastRowUnpadded, true, ""},
        {"a BMP one row short", rowMissing, false, "but holds"},
        {"56 bytes claiming 3 x 5177346", TinyBmpClaimingMillions(), false, "3 x 5177346"},
        {"a whole bitmap of another format", pbmFits, true, ""},
        {"22 bytes claiming 3000 x 3000", "P4\n3000 3000\n" + std::string(10, '\0'), false, "bytes can fill"},
        {"a claim beyond the cap", "P4\n20000 20000\n" + std::string(4 << 20, '\0'), false, "more than one picture may take"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(PictureClaimFits(c.bytes.data(), c.bytes.size(), &why), c.fits) << c.name << ": " << why;
        if (!c.fits) {
            EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        }
        // The loaders of bytes apply the same rule.
        ImageData decoded;
        EXPECT_EQ(DecodePicture(c.bytes.data(), c.bytes.size(), decoded, int64_t{1} << 40), c.fits) << c.name;
        CBitmap bitmap;
        EXPECT_EQ(bitmap.LoadFromMemory(c.bytes.data(), c.bytes.size()) != FALSE, c.fits) << c.name;
        if (c.fits) {
            BITMAP info{};
            bitmap.GetBitmap(&info);
            EXPECT_GT(info.bmWidth, 0) << c.name;
        }
    }
}
