/*
 * Builds the glyph sheet from character drawings and draws single glyphs from it. A static object
 * paints the pixels during start-up and registers them under the bitmap id; the first draw loads
 * that bitmap into a shared image strip, which later draws reuse.
 */
#include "controls/ButtonGlyphs.h"

#include <memory>
#include <vector>

#include "controls/ImageStrip.h"
#include "platform/ui/Resources.h"

namespace {

// The ground colour; it must stay equal to the transparent colour set in EnsureButtonGlyphs, or
// the ground would be painted.
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kInk = 0xFF000000u;     // button text once mapped
constexpr uint32_t kShade = 0xFF808080u;   // button shadow once mapped

// Each glyph as nine rows of nine characters: '#' ink, '+' shade, '.' ground.
const char* const kGlyphs[kButtonGlyphCount][9] = {
    {".........", ".........", ".........", ".#######.", "..#####..", "...###...", "....#....", ".........", "........."},
    {".........", ".........", "....#....", "...###...", "..#####..", ".#######.", ".........", ".........", "........."},
    {".........", ".....#...", "....##...", "...###...", "..####...", "...###...", "....##...", ".....#...", "........."},
    {".........", "...#.....", "...##....", "...###...", "...####..", "...###...", "...##....", "...#.....", "........."},
    {".........", ".##...##.", "..##.##..", "...###...", "....#....", "...###...", "..##.##..", ".##...##.", "........."},
    {".........", ".......#.", "......##.", ".#...##..", ".##.##...", "..###....", "...#.....", ".........", "........."},
    {".........", "....#....", "....#....", "....#....", ".#######.", "....#....", "....#....", "....#....", "........."},
    {".........", ".........", ".........", ".........", ".#######.", ".++++++..", ".........", ".........", "........."},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {".........", ".#.....#.", "..#...#..", "...#.#...", "....#....", ".#.....#.", "..#...#..", "...#.#...", "....#...."},
    {".........", ".........", ".........", ".........", ".#..#..#.", ".........", ".........", ".........", "........."},
};

struct GlyphSheetRegistrar {
    GlyphSheetRegistrar() {
        const int w = kButtonGlyphSize * kButtonGlyphCount, h = kButtonGlyphSize;
        std::vector<uint32_t> argb(static_cast<size_t>(w) * h, kMagenta);
        for (int g = 0; g < kButtonGlyphCount; ++g)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < kButtonGlyphSize; ++x) {
                    // The empty glyphs have null rows; their cells stay magenta and so draw
                    // nothing.
                    if (!kGlyphs[g][y]) continue;
                    const char c = kGlyphs[g][y][x];
                    // The glyphs lie side by side in a sheet 180 pixels wide: glyph 2, row 3,
                    // column 4 is pixel 3 * 180 + 2 * 9 + 4 = 562.
                    if (c != '.') argb[static_cast<size_t>(y) * w + g * kButtonGlyphSize + x] = c == '#' ? kInk : kShade;
                }
        RegisterBitmapPixels(kButtonGlyphBitmap, w, h, std::move(argb));
    }
} s_registrar;

// A local static is made on first use, so it does not depend on the order of start-up.
std::unique_ptr<CImageStrip>& Strip() {
    static std::unique_ptr<CImageStrip> strip;
    return strip;
}

}  // namespace

bool EnsureButtonGlyphs() {
    if (Strip()) return true;
    auto strip = std::make_unique<CImageStrip>();
    strip->SetImageSize(kButtonGlyphSize, kButtonGlyphSize);
    // The shared strip is set only once everything has succeeded, so a failed load is tried again
    // on the next call.
    if (!strip->Load(kButtonGlyphBitmap)) return false;
    strip->SetTransparentColor(RGB(255, 0, 255));
    strip->MapSysColors();
    Strip() = std::move(strip);
    return true;
}

CImageStrip* ButtonGlyphStrip() { return Strip().get(); }

bool DrawButtonGlyph(CDC* pDC, int index, CPoint pt) {
    // Loads the sheet on demand, so callers need not call EnsureButtonGlyphs first.
    if (!pDC || !EnsureButtonGlyphs()) return false;
    CImageStrip::DrawState state;
    if (!Strip()->PrepareDraw(state)) return false;
    const bool drawn = Strip()->Draw(pDC, pt.x, pt.y, index) != FALSE;
    // Pairs with PrepareDraw and runs even when Draw fails, which is why the result is kept first.
    Strip()->EndDraw(state);
    return drawn;
}
