/*
 * Draws the button pictures of the main tool bar from text instead of loading a picture file. One
 * function turns the letters of the table into 32-bit pixels, and the registering function sets
 * the eleven pictures side by side in a single strip, which it hands over under the caller's
 * bitmap number. The order of the table is the order in the strip, so moving an entry moves its
 * picture to another button. Nothing is kept here between calls.
 */
#include "frames/MainToolBarImages.h"

#include <cstdint>
#include <vector>

#include "platform/ui/Resources.h"

namespace {

constexpr int kWidth = 16;
// Each picture needs exactly this many rows: an extra row does not compile, but a row left out
// becomes a null pointer that the copying loop would read.
constexpr int kHeight = 15;
// Raise this together with the table when a picture is added. It also sets the strip's width, 16 *
// 11 = 176 pixels.
constexpr int kImages = 11;

// One image per button of the main tool bar, in bar order, as rows of
// characters: '.' transparent (magenta), 'k' black, 'g' grey, 'w' white, 'r' red,
// 'G' green, 'b' blue, 'y' yellow, 'c' cyan.
const char* const kImageRows[kImages][kHeight] = {
    // connect: two plugs meeting
    {"................", "................", "...........kk...", "..........kGGk..", ".........kGGGGk.", "....kk..kGGGGk..",
     "...kGGkkkGGGk...", "..kGGGGGGGGk....", "...kGGGGGGk.....", "..kGGGkkGGGk....", ".kGGGk..kGGGk...",
     ".kGGk....kkk....", "..kk............", "................", "................"},
    // disconnect: two plugs apart with a red cross
    {"................", "..........kk....", ".........kggk...", "........kggggk..", ".......kggggk...", "......kgggk.....",
     "................", "....r...r.......", ".....r.r........", "......r.........", ".....r.r........",
     "..kkr...r.......", ".kggk...........", "kggk............", ".kk............."},
    // technical analysis: candles
    {"................", "...k............", "..rrr.......k...", "..rrr......GGG..", "..rrr...k..GGG..", "..rrr..rrr.GGG..",
     "...k...rrr.GGG..", "........rrr..k..", "........k.......", "................", "kkkkkkkkkkkkkkkk",
     "k...............", "k...............", "................", "................"},
    // intraday: a price line over a volume strip
    {"................", "k...............", "k..........yy...", "k.........y..y..", "k...yy...y....y.", "k..y..y.y.......",
     "k.y....y........", "ky..............", "k...............", "kbbbbbbbbbbbbbbb", "k...............",
     "k.g.g.gg.g.gg.g.", "k.g.g.gg.g.gg.g.", "kkkkkkkkkkkkkkkk", "................"},
    // F10: a page of notes
    {"................", "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwkkkkwwkwk...", "..kwwwwwwwkkkk..", "..kwkkkkkkwwwk..",
     "..kwwwwwwwwwwk..", "..kwkkkkkkkkwk..", "..kwwwwwwwwwwk..", "..kwkkkkkkkkwk..", "..kwwwwwwwwwwk..",
     "..kwkkkkkwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................"},
    // day bars: one candle
    {"................", "......k.........", ".....rrr........", ".....rrr........", ".....rrr........", ".....rrr........",
     ".....rrr........", ".....rrr........", "......k.........", "......k.........", "................",
     "..bbbbbbbbbbbb..", "..b..........b..", "..bbbbbbbbbbbb..", "................"},
    // week bars: two candles
    {"................", "...k............", "..rrr.....k.....", "..rrr....GGG....", "..rrr....GGG....", "..rrr....GGG....",
     "...k.....GGG....", "...k......k.....", "................", "................", "................",
     "..bbbbbbbbbbbb..", "..b....b.....b..", "..bbbbbbbbbbbb..", "................"},
    // month bars: three candles
    {"................", "..k.............", ".rrr.....k......", ".rrr....GGG..k..", ".rrr....GGG.rrr.", "..k.....GGG.rrr.",
     "..k......k..rrr.", "..............k.", "................", "................", "................",
     "..bbbbbbbbbbbb..", "..b...b...b..b..", "..bbbbbbbbbbbb..", "................"},
    // indicator: two crossing curves
    {"................", "k...............", "k.yy.........bb.", "k...y.......b...", "k....y.....b....", "k.....y...b.....",
     "k......yyb......", "k.......by......", "k......b..y.....", "k.....b....yy...", "k...bb.......y..",
     "k..............y", "kkkkkkkkkkkkkkkk", "................", "................"},
    // stock picking: a magnifier over a grid
    {"................", "gggggggggg......", "g..g..g..g......", "gggggg.kkk......", "g..g.kkcckk.....", "ggggkccwcck.....",
     "g..gkcwccck.....", "ggggkccccck.....", "....kkccckk.....", ".....kkkkkk.....", "..........kk....",
     "...........kk...", "............kk..", ".............kk.", "................"},
    // settings: a gear
    {"................", "......kkk.......", "..kk..kgk..kk...", "..kgkkkgkkkgk...", "...kggggggggk...", "..kgggkkkgggk...",
     "kkkggk...kgggkk.", "kgggk.....kgggk.", "kkkggk...kgggkk.", "..kgggkkkgggk...", "...kggggggggk...",
     "..kgkkkgkkkgk...", "..kk..kgk..kk...", "......kkk.......", "................"},
};

// The values are 0xAARRGGBB, with red above blue, so they are not COLORREFs: 'b' gives red 0x20,
// green 0x50 and blue 0xD0. Upper and lower case differ, 'g' being grey and 'G' green.
uint32_t ColourOf(char c) {
    switch (c) {
        case 'k': return 0xFF000000u;
        case 'g': return 0xFF808080u;
        case 'w': return 0xFFFFFFFFu;
        case 'r': return 0xFFE02020u;
        case 'G': return 0xFF20A040u;
        case 'b': return 0xFF2050D0u;
        case 'y': return 0xFFE0A000u;
        case 'c': return 0xFF60C0E0u;
        // Takes '.' and also any letter without a case, so a mistyped letter shows as a hole. The
        // alpha byte is full here too; transparency hangs on the magenta colour itself.
        default: return 0xFFFF00FFu;
    }
}

}  // namespace

void RegisterMainToolBarImages(UINT bitmapId) {
    const int width = kWidth * kImages;
    // The strip starts out wholly transparent, so pixels that no row covers need no further care.
    std::vector<uint32_t> argb(static_cast<size_t>(width) * kHeight, ColourOf('.'));
    for (int i = 0; i < kImages; ++i)
        for (int y = 0; y < kHeight; ++y) {
            const char* row = kImageRows[i][y];
            // A row shorter than 16 characters ends at its terminator and stays transparent from
            // there on.
            for (int x = 0; x < kWidth && row[x]; ++x)
                argb[static_cast<size_t>(y) * width + i * kWidth + x] = ColourOf(row[x]);
        }
    // The pixels are moved out, so argb must not be used after this call.
    RegisterBitmapPixels(bitmapId, width, kHeight, std::move(argb));
}
