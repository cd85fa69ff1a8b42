/*
 * Draws list items into a recording device context and reads the recorded MoveTo and LineTo calls
 * back, so the frame is checked by coordinates and pen instead of by pixels.
 */
#include "app/ui/ImageListItem.h"

#include <gtest/gtest.h>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "platform/ui/Dc.h"

namespace {

COLORREF ExpectedFrameColor() {
    // The frame takes the inverse of colour item 4, channel by channel; a missing item counts as
    // 0, so white is expected then.
    const CLineAttr* background = GetEnvironment()->FindColorItem(4);
    const COLORREF c = background ? background->color : 0;
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

}  // namespace

TEST(ImageListItem, FocusBitDrawsADottedFrame) {
    CRecordingDC dc(100, 100);
    // An all-zero rectangle makes the frame follow the position 20, 30: x runs from 19 to 30 and y
    // from 30 to 43.
    DrawImageListItem(nullptr, &dc, 0, 20, 30, 0x3, RECT{0, 0, 0, 0});
    const std::vector<DcRecord> moves = dc.CallsOf("MoveTo");
    const std::vector<DcRecord> lines = dc.CallsOf("LineTo");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args, (std::vector<LONG>{19, 30}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].args, (std::vector<LONG>{19, 43}));
    EXPECT_EQ(lines[1].args, (std::vector<LONG>{30, 43}));
    EXPECT_EQ(lines[2].args, (std::vector<LONG>{30, 30}));
    EXPECT_EQ(lines[3].args, (std::vector<LONG>{19, 30}));
    EXPECT_EQ(lines[0].pen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(lines[0].pen.lopnColor, ExpectedFrameColor());
}

TEST(ImageListItem, GivenFrameIsUsedAndNoFrameWithoutTheBit) {
    CRecordingDC dc(100, 100);
    DrawImageListItem(nullptr, &dc, 0, 20, 30, 0x2, RECT{5, 6, 50, 60});
    const std::vector<DcRecord> lines = dc.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].args, (std::vector<LONG>{50, 60}));

    // Without this the four lines of the first drawing would still be counted below.
    dc.ClearRecords();
    DrawImageListItem(nullptr, &dc, 0, 20, 30, 0x1, RECT{0, 0, 0, 0});
    EXPECT_TRUE(dc.CallsOf("LineTo").empty());
}
