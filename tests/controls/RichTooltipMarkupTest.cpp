/*
 * Checks how tooltip markup is measured and drawn, without depending on real fonts. A subclass
 * replaces the text metrics with constants, so every expected size can be worked out by hand.
 * RenderMarkup runs in two passes over the same text: the first, with its last argument true,
 * measures and leaves the line widths and heights in the tip, and the second draws into a
 * recording DC. The tests then read the returned size, the stored line tables, the recorded calls
 * or single pixels.
 */
#include "controls/RichTooltip.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/BmpFormat.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

// Fixed text metrics: 7 px a byte, 14 px high, average width 7.
class FixedMetricsTooltip : public CRichTooltip {
protected:
    // The width depends on the length alone, so bold and italic runs measure the same as plain
    // ones.
    CSize TextExtent(CDC*, const CString& run) override { return CSize(7 * run.GetLength(), 14); }
    void BaseMetrics(CDC*, int& height, int& averageWidth) override { height = 14, averageWidth = 7; }
};

class MarkupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        // The base weight of 400 makes a doubled bold weight come out as 800. Each colour entry
        // holds its own index as a grey, so a drawn colour tells which entry was used: RGB(17, 17,
        // 17) is entry 17.
        tip.m_lfBase.lfHeight = -12;
        tip.m_lfBase.lfWeight = 400;
        for (int i = 0; i < CRichTooltip::kColorCount; ++i) tip.m_colors[i] = RGB(i, i, i);
    }
    CSize Measure(const char* text) { return tip.RenderMarkup(&dc, CRect(0, 0, 300, 200), text, true); }
    // Measures, then draws; the drawn text runs.
    std::vector<DcRecord> Draw(const char* text, CRect rect = CRect(0, 0, 300, 200)) {
        tip.RenderMarkup(&dc, rect, text, true);
        // The measuring pass may leave records too; clearing them keeps the returned runs to the
        // drawing pass.
        dc.ClearRecords();
        tip.RenderMarkup(&dc, rect, text, false);
        return dc.CallsOf("TextOut");
    }
    FixedMetricsTooltip tip;
    CRecordingDC dc{400, 300};
};

}  // namespace

// Tabs go to the next multiple of 28, four average widths: "ab" ends at 14, the tab moves to 28,
// and "cd" ends at 42. A break at the end still opens a line, an unclosed tag such as "<b" is
// dropped, and a lone "<" at the very end counts as text.
TEST_F(MarkupTest, SizesOfLinesBreaksAndTabs) {
    struct Case {
        const char* text;
        LONG cx, cy;
    } cases[] = {
        {"abc", 21, 14},          {"a<br>b", 7, 28},       {"a<br=2>b", 7, 42},   {"a<br>", 7, 28},
        {"ab\tcd", 42, 14},       {"ab<t>cd", 42, 14},     {"<t>a", 35, 14},      {"x<t=2>", 56, 14},
        {"ab\ncd", 14, 28},       {"a<br 3>b", 7, 28},     {"", 0, 0},            {"<zz>abc", 21, 14},
        {"a<b", 7, 14},             {"a<", 14, 14},          {"a<<b", 21, 14},      {"<hr>", 100, 14},
        {"<hr=50>x", 57, 14},     {"abcdef<br><hr=100%>", 42, 28},
    };
    for (const Case& c : cases) {
        const CSize size = Measure(c.text);
        EXPECT_EQ(size.cx, c.cx) << c.text;
        EXPECT_EQ(size.cy, c.cy) << c.text;
    }
    Measure("abcdef<br><hr=100%>");
    EXPECT_EQ(tip.m_lineWidths, (std::vector<uint32_t>{42, 42})) << "the rule spans the widest line";
    EXPECT_EQ(tip.m_lineHeights, (std::vector<uint32_t>{14, 14}));
}

TEST_F(MarkupTest, DrawnRunsAndEscapes) {
    const auto runs = Draw("a<<b<br>c<");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, CString("a<b"));
    EXPECT_EQ(runs[1].text, CString("c<"));
    EXPECT_EQ(runs[1].args[1], 14) << "second line";
    const auto unknown = Draw("<what ever=1>abc");
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].text, CString("abc"));
    const auto tabbed = Draw("ab\tcd");
    ASSERT_EQ(tabbed.size(), 2u);
    EXPECT_EQ(tabbed[0].text, CString("ab"));
    // The first argument of a text record is x and the second is y; 28 is the tab stop after the
    // 14 pixels of "ab".
    EXPECT_EQ(tabbed[1].args[0], 28);
}

TEST_F(MarkupTest, FontAndColourTags) {
    // Colour values are COLORREFs with red in the low byte, so 0x0000FF is red and 0xFFFF00 is
    // cyan. Closing a text colour goes to entry 17 rather than back to the colour before it.
    const auto runs = Draw("<b><b>x</b>y<i>z<ct=0x0000FF>r</ct>k<cti=8>e<cti=30>f<cb=0xFFFF00>g</cb>h");
    ASSERT_EQ(runs.size(), 9u);
    EXPECT_EQ(runs[0].font.lfWeight, 800) << "two bold tags: still double";
    EXPECT_EQ(runs[1].font.lfWeight, 400) << "one closing tag restores";
    EXPECT_EQ(runs[2].font.lfItalic, 1);
    EXPECT_EQ(runs[3].textColor, RGB(255, 0, 0));
    EXPECT_EQ(runs[4].textColor, RGB(17, 17, 17)) << "closing: entry 17";
    EXPECT_EQ(runs[5].textColor, RGB(8, 8, 8));
    EXPECT_EQ(runs[6].textColor, RGB(8, 8, 8)) << "index 30 changes nothing";
    EXPECT_EQ(runs[7].bkMode, OPAQUE);
    EXPECT_EQ(runs[7].bkColor, RGB(0, 255, 255));
    EXPECT_EQ(runs[8].bkMode, TRANSPARENT);
}

TEST_F(MarkupTest, AlignedLinesAndRules) {
    const auto runs = Draw("<al_c>a<br>bbbbbb<al_r>c<br>d", CRect(10, 0, 110, 100));
    ASSERT_EQ(runs.size(), 4u);
    // Worked out: the first line starts at 10 + 46 = 56. The second is seven characters, 49 wide,
    // and starts at 35, so "c" follows at 77 in spite of its right-align tag. The last line starts
    // at 103 and ends at the right edge, 110.
    EXPECT_EQ(runs[0].args[0], 10 + (100 - 7) / 2);
    EXPECT_EQ(runs[1].args[0], 10 + (100 - 49) / 2) << "centred by its own width";
    EXPECT_EQ(runs[2].args[0], 10 + (100 - 49) / 2 + 42) << "alignment changes from the next line";
    EXPECT_EQ(runs[3].args[0], 10 + 100 - 7);

    // When measured, a percentage refers to the widest line, here 21; when drawn, it refers to the
    // 200 pixels of the rectangle. The rule runs through the middle of the second line, at 14 + 7.
    tip.RenderMarkup(&dc, CRect(0, 0, 200, 100), "abc<br><hr=100%>", true);
    dc.ClearRecords();
    tip.RenderMarkup(&dc, CRect(0, 0, 200, 100), "abc<br><hr=100%>", false);
    const auto lines = dc.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args[0], 200) << "as wide as the drawing rectangle";
    EXPECT_EQ(lines[0].args[1], 14 + 7);
}

TEST_F(MarkupTest, HugeValuesNeitherWrapNorOverflow) {
    CSize size = Measure("a<br=4000000000>b");
    EXPECT_EQ(size.cy, INT_MAX);
    // The two rules add up to 4,000,000,000, which fits the unsigned line width but not the signed
    // size. The stored width is therefore exact, while the returned size is held at INT_MAX.
    size = Measure("<hr=2000000000><hr=2000000000>");
    EXPECT_EQ(size.cx, INT_MAX);
    EXPECT_EQ(tip.m_lineWidths[0], 4000000000u);
    Measure("<hr=4000000000%>x<br>abc");  // percent scaled in 64 bits
    // The widest line is "abc" with 21, although it comes after the rule: 21 x 4,000,000,000 / 100
    // = 840,000,000, plus 7 for the "x". The product before dividing is 84,000,000,000, far beyond
    // 32 bits.
    EXPECT_EQ(tip.m_lineWidths[0], 7u + 840000000u);
    Draw("<br=4000000000>x<hr=2000000000>");  // draws at clamped positions
}

TEST_F(MarkupTest, IconsSitOnTheLineBottomAtTheirOwnOrAGivenSize) {
    // A 32 x 32 icon, blue above and red below.
    std::vector<uint32_t> pixels(32 * 32, 0xFFFF0000u);
    std::fill(pixels.begin(), pixels.begin() + 32 * 16, 0xFF0000FFu);
    const std::string dib = bmp::MakeDib32(32, 32, pixels.data());
    RegisterIconResource(9601, bmp::FileHeaderFor(dib) + dib);
    // The zero sizes stand for the icon's own size, so <img=up> measures 32 x 32.
    tip.m_namedImages.push_back({"up", 9601, 0, 0});

    struct Case {
        const char* text;
        LONG cx, cy;
    } cases[] = {{"<icon=9601>", 32, 32},        {"<icon=9601 cx=16 cy=16>", 16, 16}, {"a<icon=9601 cx=16>", 23, 32},
                 {"<icon=9602>", 0, 14},          {"<icon>x", 7, 14},                  {"<img=up>", 32, 32}};
    // Giving only cx leaves the height at the icon's own 32. An unknown icon, or a tag without a
    // number, adds no width and leaves a line of plain text height.
    for (const Case& c : cases) {
        const CSize size = Measure(c.text);
        EXPECT_EQ(size.cx, c.cx) << c.text;
        EXPECT_EQ(size.cy, c.cy) << c.text;
    }

    // Both sit on the bottom of their 32-pixel line.
    CRect rect(0, 0, 300, 200);
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    const char* text = "<icon=9601><icon=9601 cx=16 cy=16>";
    tip.RenderMarkup(&dc, rect, text, true);
    tip.RenderMarkup(&dc, rect, text, false);
    // The large icon covers x 0 to 31 and turns red at row 16. The small one covers x 32 to 47 and
    // rows 16 to 31, turning red at row 24.
    EXPECT_EQ(dc.GetPixel(10, 2), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(10, 30), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(40, 8), RGB(255, 255, 255)) << "above the small icon";
    EXPECT_EQ(dc.GetPixel(40, 18), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(40, 29), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(50, 20), RGB(255, 255, 255)) << "16 pixels wide";
}
