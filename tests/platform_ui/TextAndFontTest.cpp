// Fonts and text layout. Checks compare measurements with each other so
// they hold for whatever font the substitution picks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Resources.h"

namespace {

// The sign of height matters: negative asks for that character size in pixels, positive for a cell
// height, and 0 for the default size.
LOGFONT Font(int height, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    // strncpy writes no terminator when the name fills the count. The structure was zeroed and the
    // last byte is left out of the copy, so a long name is cut but still ends in a zero.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// The bounding box of non-white pixels of a memory DC.
CRect Ink(CDC& dc, int w, int h) {
    // The box starts inside out, so the first inked pixel sets all four sides. With no ink it
    // stays that way, and IsRectEmpty reports it as empty.
    CRect box(w, h, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // The 1 added makes right and bottom exclusive, as in other rectangles: a single
                // pixel at (3, 4) gives (3, 4, 4, 5), which is 1 wide and 1 high.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// A white 32-bit bitmap with a font selected, ready for text. Ink counts whatever is not white, so
// a test that draws takes a fresh canvas when earlier ink would spoil its measurement.
struct TextCanvas {
    CDC dc;
    CBitmap bmp;
    CFont font;
    TextCanvas(int w, int h, const LOGFONT& lf) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        // The bitmap has to be in the DC before the fill below, or the white would not land on it.
        dc.SelectObject(&bmp);
        CRect all(0, 0, w, h);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
    }
};

}  // namespace

TEST(Fonts, FaceSubstitutionUsesInstalledFamilies) {
    EXPECT_EQ(CString("WenQuanYi Micro Hei"), ResolveFaceName("宋体"));
    EXPECT_EQ(CString("WenQuanYi Micro Hei"), ResolveFaceName("楷体_GB2312"));
    EXPECT_EQ(CString("WenQuanYi Micro Hei"), ResolveFaceName("System"));
    // An unknown name still resolves to a family, the same one the Chinese faces get.
    EXPECT_EQ(CString("WenQuanYi Micro Hei"), ResolveFaceName("no such face"));
    // Latin faces map to an installed sans family, mono faces to a mono one.
    EXPECT_NE(CString("Arial"), ResolveFaceName("Arial"));
    // Find returns -1 when the part is missing. Looking for a part of the name leaves open which
    // mono family is chosen.
    EXPECT_NE(-1, ResolveFaceName("Courier New").Find("Mono"));
    // The substitutes are in order of preference, with the fallback last. back() needs a list that
    // is not empty, hence the ASSERT before it.
    const auto subs = GetFaceSubstitutes("Tahoma");
    ASSERT_FALSE(subs.empty());
    EXPECT_EQ(CString("WenQuanYi Micro Hei"), subs.back());  // CJK glyphs always reachable
}

TEST(Fonts, HeightRules) {
    // A size of -12 is taken as it is, and height 0 also gives 12, the default.
    EXPECT_EQ(12, FontPixelSize(Font(-12, "宋体")));
    EXPECT_EQ(12, FontPixelSize(Font(0, "宋体")));
    // A positive height is the cell height: the font's text height matches it.
    CRecordingDC dc;
    CFont f;
    LOGFONT lf = Font(20, "宋体");
    f.CreateFontIndirect(&lf);
    dc.SelectObject(&f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // Font sizes step in whole pixels, so the cell can miss the requested height by one.
    EXPECT_NEAR(20, tm.tmHeight, 1);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A cell of 20 also holds the leading above the characters, so the size found must be smaller
    // than 20. Being above 12, it is not the default size either.
    EXPECT_GT(FontPixelSize(lf), 12);
    EXPECT_LT(FontPixelSize(lf), 20);
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
    TextCanvas c(200, 80, Font(-12, "宋体"));
    const CSize ext = c.dc.GetTextExtent("上证指数 3000", -1);
    // The rectangle starts 1 by 1 at (10, 10). Measuring keeps its left and top and moves right
    // and bottom out to the text's extent.
    CRect r(10, 10, 11, 11);
    const int h = c.dc.DrawText("上证指数 3000", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(ext.cy, h);
    EXPECT_EQ(CRect(10, 10, 10 + ext.cx, 10 + ext.cy), r);
    EXPECT_TRUE(Ink(c.dc, 200, 80).IsRectEmpty());

    // Word breaking keeps the width and stacks lines.
    CRect wrap(0, 0, ext.cx / 2 + 4, 0);
    // Just over half the text's width can't hold it on one line, so it breaks at the space. The
    // height starts at 0 and has to come from the call, which returns the same number.
    const int wrapped = c.dc.DrawText("上证指数 3000", -1, &wrap, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(wrapped, 2 * ext.cy);
    EXPECT_EQ(wrapped, wrap.Height());
    // A text that fits on one line is bounded by its last character.
    CRect wide(0, 0, 5000, 0);
    c.dc.DrawText("上证指数 3000", -1, &wide, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(ext.cx, wide.Width());

    // The mnemonic mark takes no room; with DT_NOPREFIX it is text.
    CRect a(0, 0, 0, 0), b(0, 0, 0, 0), plain(0, 0, 0, 0);
    c.dc.DrawText("&File", -1, &a, DT_SINGLELINE | DT_CALCRECT);
    c.dc.DrawText("&File", -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    c.dc.DrawText("File", -1, &plain, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(plain.Width(), a.Width());
    EXPECT_GT(b.Width(), a.Width());
}

TEST(DrawText, AlignmentPlacesTheInk) {
    struct Case {
        const char* name;
        UINT fmt;
    };
    const Case cases[] = {{"left-top", DT_SINGLELINE},
                          {"center-vcenter", DT_SINGLELINE | DT_CENTER | DT_VCENTER},
                          {"right-bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM}};
    CRect inks[3];
    for (int i = 0; i < 3; ++i) {
        // A new canvas for each alignment keeps the ink of one case out of the next one's box.
        TextCanvas c(200, 60, Font(-12, "宋体"));
        // The rectangle leaves 20 pixels free on both sides of the bitmap, so text placed too far
        // out would show up there instead of being cut by the bitmap's edge.
        CRect r(20, 5, 180, 55);
        c.dc.DrawText("成交量", -1, &r, cases[i].fmt);
        inks[i] = Ink(c.dc, 200, 60);
        ASSERT_FALSE(inks[i].IsRectEmpty()) << cases[i].name;
        EXPECT_GE(inks[i].left, 20) << cases[i].name;
        EXPECT_LE(inks[i].right, 180) << cases[i].name;
    }
    // The three boxes are compared with each other, which holds for whatever glyph sizes the font
    // has.
    EXPECT_LT(inks[0].left, inks[1].left);
    EXPECT_LT(inks[1].left, inks[2].left);
    EXPECT_LT(inks[0].top, inks[1].top);
    EXPECT_LT(inks[1].top, inks[2].top);
    // The ink must come within 10 pixels of the rectangle's right edge at 180 and its bottom at
    // 55. The slack is for the empty margins inside the character cells.
    EXPECT_GE(inks[2].right, 170);
    EXPECT_GE(inks[2].bottom, 45);
}

TEST(DrawText, ClipsToTheRectangleUnlessNoClipAndEllipsizes) {
    TextCanvas c(200, 30, Font(-12, "宋体"));
    CRect r(0, 0, 30, 20);
    // Ten characters of about 12 pixels need some 120, four times the width of r, yet fit on the
    // 200-pixel canvas. Ink past x 30 therefore depends on clipping alone.
    c.dc.DrawText("一二三四五六七八九十", -1, &r, DT_SINGLELINE);
    EXPECT_LE(Ink(c.dc, 200, 30).right, 30);

    TextCanvas d(200, 30, Font(-12, "宋体"));
    d.dc.DrawText("一二三四五六七八九十", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink(d.dc, 200, 30).right, 30);

    CRecordingDC rec;
    CRect e(0, 0, 60, 20);
    CFont f;
    LOGFONT lf = Font(-12, "宋体");
    f.CreateFontIndirect(&lf);
    rec.SelectObject(&f);
    CRect measured = e;
    // The measured width is that of the shortened text with its ellipsis, so it stays within the
    // 60 pixels given. The uncut text would need about twice that.
    rec.DrawText("一二三四五六七八九十", -1, &measured, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(measured.Width(), 60);
}

TEST(Text, TextOutAlignmentAndOpaqueBackground) {
    TextCanvas c(200, 40, Font(-12, "宋体"));
    c.dc.SetBkMode(OPAQUE);
    c.dc.SetBkColor(RGB(0, 255, 0));
    // With TA_RIGHT the x given is the text's right edge, so the cell covers columns 100 - ext.cx
    // to 99. The two pixels read below are the cell's first column and the first one past it.
    c.dc.SetTextAlign(TA_RIGHT | TA_TOP);
    c.dc.TextOut(100, 5, "ABC");
    const CSize ext = c.dc.GetTextExtent("ABC");
    EXPECT_EQ(RGB(0, 255, 0), c.dc.GetPixel(100 - ext.cx, 5));  // the cell is filled
    EXPECT_EQ(RGB(255, 255, 255), c.dc.GetPixel(100, 5));
}

TEST(DialogUnits, FollowTheFontMetrics) {
    const LOGFONT small = Font(-12, "宋体");
    const LOGFONT big = Font(-24, "宋体");
    const SIZE a = GetDialogBaseUnits(small);
    const SIZE b = GetDialogBaseUnits(big);
    EXPECT_GT(a.cx, 0);
    EXPECT_GT(b.cx, a.cx);
    EXPECT_GT(b.cy, a.cy);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. 4 and 8 therefore map to exactly one base unit, 8 and 16 to two, with no
    // rounding to allow for.
    RECT r{4, 8, 8, 16};
    MapDialogRect(small, &r);
    EXPECT_EQ(a.cx, r.left);
    EXPECT_EQ(a.cy, r.top);
    EXPECT_EQ(2 * a.cx, r.right);
    EXPECT_EQ(2 * a.cy, r.bottom);
}

// Short texts are laid out once and drawn again from that layout; a text
// too long for that (or not ASCII) is shaped at each call. Both give the
// same pixels: the
// same characters drawn short (twice, TextOut and DrawText) and at the head
// of a long text.
TEST(Text, AShortTextLaidOutOnceDrawsAsAShapedOne) {
    // "AV" and "fi" are pairs that shaping may move together or join, where a layout made
    // character by character would differ. In the last text the percent sign also ends the hex
    // escape, which would otherwise take in following hex digits.
    const char* const texts[] = {"23.88", "-1.76%", "141035.20", "Wq AV fi", "\xd5\xc7\xb7\xf9%"};  // 涨幅%
    for (const LOGFONT& lf : {Font(-12, "SimSun"), Font(-16, "Arial"), Font(-14, "Tahoma")}) {
        for (const char* text : texts) {
            TextCanvas canvas(240, 90, lf);
            const std::string shortText = text;
            // The forty spaces add no ink but make the text too long for the kept layout, so this
            // string is shaped and serves as the reference.
            const std::string longText = shortText + std::string(40, ' ');
            // The canvas is split into three bands 30 pixels high: the short text by TextOut at 0,
            // by DrawText at 30, and the reference at 60. They share the left edge 3, so equal
            // pixels have the same x in each band.
            canvas.dc.TextOut(3, 60, longText.c_str(), static_cast<int>(longText.size()));
            canvas.dc.TextOut(3, 0, shortText.c_str(), static_cast<int>(shortText.size()));
            CRect cell(3, 30, 240, 60);
            canvas.dc.DrawText(shortText.c_str(), -1, &cell, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            int differing = 0, inked = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 240; ++x) {
                    const COLORREF shaped = canvas.dc.GetPixel(x, 60 + y);
                    differing += canvas.dc.GetPixel(x, y) != shaped ? 1 : 0;
                    differing += canvas.dc.GetPixel(x, 30 + y) != shaped ? 1 : 0;
                    inked += shaped != RGB(255, 255, 255) ? 1 : 0;
                }
            // Three blank bands would also be equal, so this makes sure there was text to compare.
            EXPECT_GT(inked, 10) << text << " in " << lf.lfFaceName;
            EXPECT_EQ(differing, 0) << text << " in " << lf.lfFaceName;
        }
    }
}
