/*
 * Builds the ticker's small pictures from letter grids and registers them under fixed resource
 * ids. Paint turns a grid of 16 strings into ARGB pixels inside a buffer its caller has sized, and
 * RegisterDynNewsImages hands the buffer on as a bitmap or, wrapped as a BMP file, as an icon.
 * Code that loads these pictures relies on that function having run first.
 */
#include "bars/DynNewsImages.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/BmpFormat.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kSide = 16;
constexpr int kItemIcons = 19;

// '.' the background given, 'k' black, 'f' button face (0xC0C0C0, shown in
// the face colour), 'w' white, 'r' red, 'G' green, 'y' yellow, 'b' blue.
uint32_t ColourOf(char c, uint32_t background) {
    // '.' has no case of its own: it takes the default branch, as does any letter missing from the
    // table.
    switch (c) {
        case 'k': return 0xFF000000u;
        case 'f': return 0xFFC0C0C0u;
        case 'w': return 0xFFFFFFFFu;
        case 'g': return 0xFF808080u;
        case 'r': return 0xFFE02020u;
        case 'G': return 0xFF20A040u;
        case 'y': return 0xFFF0C000u;
        case 'b': return 0xFF3070E0u;
        default: return background;
    }
}

// The operations button: a menu glyph on the button face.
const char* const kButton[kSide] = {
    "ffffffffffffffff", "ffffffffffffffff", "ffffffffffffffff", "fffkkkkkkkkkffff", "ffffffffffffffff",
    "fffkkkkkkkkkffff", "ffffffffffffffff", "fffkkkkkkkkkffff", "ffffffffffffffff", "ffffffffffffffff",
    "ffffkkkkkkkfffff", "fffffkkkkkffffff", "ffffffkkkfffffff", "fffffffkffffffff", "ffffffffffffffff",
    "ffffffffffffffff"};

// The grip: four arrows around a dot.
const char* const kGrip[kSide] = {
    "................", ".......y........", "......yyy.......", ".....yyyyy......", ".......y........",
    "..y....y....y...", ".yy....y....yy..", "yyyyyyyyyyyyyyy.", ".yy....y....yy..", "..y....y....y...",
    ".......y........", ".....yyyyy......", "......yyy.......", ".......y........", "................",
    "................"};

// Item icons: a stock (a rising candle), a news line (a page), a bulletin
// (a notice with an exclamation mark).
const char* const kStock[kSide] = {
    "................", "..........k.....", ".........rrr....", ".........rrr....", "....k....rrr....",
    "...GGG...rrr....", "...GGG....k.....", "...GGG..........", "....k...........", "................",
    "................", ".kkkkkkkkkkkkkk.", "................", "................", "................",
    "................"};
const char* const kNews[kSide] = {
    "................", "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwkkkkwwkwk...", "..kwwwwwwwkkkk..",
    "..kwkkkkkkkkwk..", "..kwwwwwwwwwwk..", "..kwkkkkkkkkwk..", "..kwwwwwwwwwwk..", "..kwkkkkkkwwwk..",
    "..kwwwwwwwwwwk..", "..kwkkkkkkkkwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................",
    "................"};
const char* const kBulletin[kSide] = {
    "................", "......kkkk......", ".....kyyyyk.....", "....kyykkyyk....", "....kyykkyyk....",
    "...kyyykkyyyk...", "...kyyykkyyyk...", "..kyyyykkyyyyk..", "..kyyyykkyyyyk..", ".kyyyyyyyyyyyyk.",
    ".kyyyyykkyyyyyk.", "kyyyyyykkyyyyyyk", "kyyyyyyyyyyyyyyk", "kkkkkkkkkkkkkkkk", "................",
    "................"};

// Draws one grid with its left edge at pixel column left. Nothing is range-checked: left + 16 must
// not exceed width, and argb must hold 16 full rows. A row shorter than 16 letters leaves its
// remaining pixels as they were. For the bulletin in the 304-pixel strip left is 288, so x = 6 in
// row 1 lands at 304 + 288 + 6 = 598.
void Paint(std::vector<uint32_t>& argb, int width, int left, const char* const rows[kSide], uint32_t background) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide && rows[y][x]; ++x)
            argb[static_cast<size_t>(y) * width + left + x] = ColourOf(rows[y][x], background);
}

}  // namespace

void RegisterDynNewsImages() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    std::vector<uint32_t> button(kSide * kSide);
    Paint(button, kSide, 0, kButton, 0xFFC0C0C0u);
    RegisterBitmapPixels(10105, kSide, kSide, std::move(button));

    std::vector<uint32_t> grip(kSide * kSide);
    Paint(grip, kSide, 0, kGrip, 0x00000000u);  // transparent around the arrows
    // The file header is computed from the finished DIB, so the DIB has to be built first.
    const std::string dib = bmp::MakeDib32(kSide, kSide, grip.data());
    RegisterIconResource(10111, bmp::FileHeaderFor(dib) + dib);

    constexpr uint32_t kMask = 0xFF008080u;  // COLORREF 0x00808000 as ARGB
    const int width = kSide * kItemIcons;
    // Starting with the mask colour everywhere keeps the undrawn slots blank, since Paint touches
    // only its own 16 columns.
    std::vector<uint32_t> strip(static_cast<size_t>(width) * kSide, kMask);
    Paint(strip, width, 0 * kSide, kStock, kMask);
    Paint(strip, width, 2 * kSide, kNews, kMask);
    // Slot 18 covers columns 288 to 303, the last of the strip; a higher index needs a larger
    // kItemIcons.
    Paint(strip, width, 18 * kSide, kBulletin, kMask);
    RegisterBitmapPixels(28601, width, kSide, std::move(strip));
}
