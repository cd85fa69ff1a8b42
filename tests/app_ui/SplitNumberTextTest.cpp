/*
 * Checks drawing a number in pieces: the whole part in the selected font, the digits after the dot
 * in a smaller font, and a percent sign in the normal font again. The dot itself is not drawn. A
 * recording DC logs each text call with its position, flags and font, and the tests compare these
 * with widths measured on the same DC. Text that cannot be split must go out in a single DrawText
 * call.
 */
#include "app/ui/SplitNumberText.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/Environment.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

struct Fixture {
    CRecordingDC dc{200, 40};
    CFont normal, small;
    Fixture() {
        AfxEnsureUiRuntime();  // text measuring needs the font database
        // CreatePointFont takes tenths of a point, so these are 12 and 8 point fonts.
        normal.CreatePointFont(120, "Arial");
        small.CreatePointFont(80, "Arial");
        dc.SelectObject(&normal);
    }
    // Measures in the given font and then selects the previous one again, so the drawing under
    // test still starts from the normal font.
    LONG Width(const char* text, CFont* font) {
        CFont* old = dc.SelectObject(font);
        LONG cx = dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
        dc.SelectObject(old);
        return cx;
    }
};

LOGFONT Log(CFont& font) {
    LOGFONT lf{};
    font.GetLogFont(&lf);
    return lf;
}

}  // namespace

TEST(SplitNumberText, FractionInTheSmallFontThenPercent) {
    Fixture f;
    const LONG w12 = f.Width("12", &f.normal), w34 = f.Width("34", &f.small), wPct = f.Width("%", &f.normal);
    const RECT rect{0, 0, 200, 40};
    // Cleared after measuring, so that the records hold only what the drawing call does.
    f.dc.ClearRecords();
    // The length -1 takes the text up to its end. The final TRUE asks for TextOut pieces; FALSE
    // gives DrawText pieces. With widths of 14, 10 and 11, say, right alignment gives a left edge
    // of 200 - 35 = 165, and the pieces start at 165, 179 and 189.
    const int left = DrawSplitNumberText(&f.dc, "12.34%", -1, rect, DT_SINGLELINE | DT_RIGHT | DT_VCENTER, &f.small,
                                         TRUE);
    EXPECT_EQ(left, 200 - (w12 + w34 + wPct));

    const std::vector<DcRecord> calls = f.dc.CallsOf("TextOut");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, CString("12"));
    EXPECT_EQ(calls[1].text, CString("34"));
    EXPECT_EQ(calls[2].text, CString("%"));
    EXPECT_EQ(calls[0].args[0], left);
    EXPECT_EQ(calls[1].args[0], left + w12);
    EXPECT_EQ(calls[2].args[0], left + w12 + w34);
    EXPECT_EQ(calls[0].font.lfHeight, Log(f.normal).lfHeight);
    EXPECT_EQ(calls[1].font.lfHeight, Log(f.small).lfHeight);
    // The percent sign is back in the normal font, so the small one applies to the fraction only.
    EXPECT_EQ(calls[2].font.lfHeight, Log(f.normal).lfHeight);
    EXPECT_EQ(calls[0].args[1], calls[1].args[1]);  // one top for all pieces

    // The environment's members draw the same.
    EXPECT_EQ(GetEnvironment()->DrawSplitNumberText(&f.dc, "12.34%", -1, rect, DT_SINGLELINE | DT_RIGHT | DT_VCENTER,
                                                    &f.small, TRUE),
              left);
    EXPECT_EQ(GetEnvironment()->GetTextSize(&f.dc, "12", 2).cx, w12);
}

TEST(SplitNumberText, DrawnWholeWhenItCannotSplit) {
    // Each row lacks one condition for splitting: a dot, a small font or DT_SINGLELINE. Missing
    // one is enough to have the text drawn whole.
    struct Case {
        const char* what;
        const char* text;
        UINT format;
        bool withSmallFont;
    } cases[] = {
        {"no dot", "1234", DT_SINGLELINE, true},
        {"no small font", "12.34", DT_SINGLELINE, false},
        {"not single-line", "12.34", DT_RIGHT, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.dc.ClearRecords();
        const RECT rect{10, 0, 200, 40};
        const int left = DrawSplitNumberText(&f.dc, c.text, -1, rect, c.format, c.withSmallFont ? &f.small : nullptr,
                                             TRUE);
        const std::vector<DcRecord> calls = f.dc.CallsOf("DrawText");
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].text, CString(c.text)) << c.what;
        EXPECT_EQ(calls[0].flags, c.format) << c.what;
        // Only the last row is right-aligned, so its left edge is 200 minus the text width; the
        // others start at the rectangle's left, 10.
        const LONG expectedLeft = (c.format & DT_RIGHT) ? 200 - f.Width(c.text, &f.normal) : 10;
        EXPECT_EQ(left, expectedLeft) << c.what;
        // The final TRUE does not matter here: unsplit text goes through DrawText even when
        // TextOut was asked for.
        EXPECT_TRUE(f.dc.CallsOf("TextOut").empty());
    }
}

TEST(SplitNumberText, DrawTextPiecesLoseTheAlignmentBits) {
    Fixture f;
    f.dc.ClearRecords();
    const RECT rect{0, 0, 200, 40};
    DrawSplitNumberText(&f.dc, "9.5", 3, rect, DT_SINGLELINE | DT_CENTER, &f.small, FALSE);
    const std::vector<DcRecord> calls = f.dc.CallsOf("DrawText");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, CString("9"));
    EXPECT_EQ(calls[1].text, CString("5"));
    // The function places each piece itself, so DT_CENTER must be gone; otherwise DrawText would
    // align the piece a second time inside its rectangle.
    EXPECT_EQ(calls[0].flags, static_cast<UINT>(DT_SINGLELINE));
}
