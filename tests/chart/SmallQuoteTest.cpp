// The small quote box of chart regions: the labels the field flags choose,
// the one-line shape's two-font cells, the show switch and its icon, relay
// mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/regions/CutBase.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "tests/chart/QuotePanelFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace quotepanels;

// The fixture puts three process-wide settings into a known state around each test: the main
// profile path, the static show switch and the relay window. The profile lives in a scratch
// directory, so clicks on the icon write there and not into a real settings file.
class SmallQuoteTest : public QuotePanelTest {
public:
    void SetUp() override {
        QuotePanelTest::SetUp();
        profile = testsupport::MakeScratchDir("small_quote") + "/main.ini";
        SetMainProfilePath(profile.c_str());
        // The switch is static and would carry over from one test to the next; the icon test
        // counts on starting here with the box shown.
        CDrawRSmallQuote::SetSmallQuoteShownForTesting(-1);
        SetRelayWindow(nullptr);
    }
    void TearDown() override {
        // A test's relay window is a local of its body and is already destroyed when this runs, so
        // the handle has to be cleared before another box could send to it.
        SetRelayWindow(nullptr);
        CDrawRSmallQuote::SetSmallQuoteShownForTesting(-1);
        QuotePanelTest::TearDown();
    }
    std::string profile;
};

// Each label is closed with a bar, the last one too, so the expected strings end in "|" and an
// empty label would show up as two bars in a row.
std::string Joined(const std::vector<CString>& labels) {
    std::string out;
    for (const CString& l : labels) out += std::string(l.GetString()) + "|";
    return out;
}

// The flags combine: adding 0x40 to 4 takes 成交, 金额 and 换手 out of the list that 4 gives alone. The
// trace prints the flags in decimal, so a failure in the 2 | 0x100 case reads 258.
TEST_F(SmallQuoteTest, TheFieldFlagsChooseTheLabels) {
    struct Case {
        int flags;
        const char* labels;
    } cases[] = {
        {4, "日期|开盘|最高|最低|收盘|成交|金额|涨跌|换手|振幅|"},
        {2 | 0x100, "日期|时间|最新|涨跌|均价|手数|总持|"},
        {0x40, "日期|时间|最新|涨跌    |跳动量|"},
        {4 | 0x40, "日期|开盘|最高|最低|收盘|涨跌|振幅|"},
        {1, "时间|指数|涨跌|成交|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CDrawRSmallQuote box;
        box.BuildLayout(&host, c.flags);
        EXPECT_EQ(Joined(box.m_arrLabels), c.labels);
        // Each label takes two rows, so the ten labels of flag 4 make 20 rows. Row 5 is then the
        // second row of label 2, the high, which is the cell examined below.
        EXPECT_EQ(box.m_nDataRows, 2 * static_cast<int>(box.m_arrLabels.size()));
    }
    // Daily bars: the high carries no change mark; other figures' second
    // price field does.
    CDrawRSmallQuote daily;
    daily.BuildLayout(&host, 4);
    EXPECT_FALSE(daily.m_arrRowLayouts.GetAt(5)->kind & kCellChangeMark);
    CDrawRSmallQuote minute;
    minute.BuildLayout(&host, 2);
    EXPECT_TRUE(minute.m_arrRowLayouts.GetAt(7)->kind & kCellChangeMark);
}

TEST_F(SmallQuoteTest, ABoxWithoutAPlaceDrawsNothing) {
    CDrawRSmallQuote box;
    box.BuildLayout(&host, 4);
    EXPECT_TRUE(box.m_rect.IsRectEmpty());
    EXPECT_GT(box.GetPanelHeight(), 0);
    // The display flag is on for both draws, which leaves the empty rectangle as the one reason
    // for the first to record nothing. The height is known from the layout alone and can be used
    // to make the place.
    box.SetDisplayFlag(1);
    CRecordingDC dc(100, 400);
    box.DrawContent(&dc, 0);
    EXPECT_TRUE(dc.Calls().empty());
    box.m_rect = CRect(0, 0, 80, box.GetPanelHeight());
    box.DrawContent(&dc, 0);
    EXPECT_FALSE(dc.CallsOf("DrawText").empty());
}

TEST_F(SmallQuoteTest, TheOneLineShapeDrawsTheLabelInThePanelFontAndTheValueAfterIt) {
    CDrawRSmallQuote box;
    box.BuildLayout(&host, 4 | kSmallQuoteOneLine);
    ASSERT_EQ(box.m_arrLabels[1], CString("开"));
    box.m_rect = CRect(0, 0, 600, 20);
    box.SetDisplayFlag(1);
    CRecordingDC dc(600, 40);
    // Values go to labels by index, so "+12.34" belongs to label 1. Its leading mark moves to the
    // front of the joined cell, giving "+开 12.34"; when drawn, the mark picks the colour and is
    // not part of either text.
    box.SetValues({" 20240105", "+12.34"}, &host, &dc);
    CString cell;
    box.GetCellTextAt(1, 0, cell);
    EXPECT_EQ(cell, "+开 12.34");
    // SetValues gets the DC as well, so the records are emptied to make sure that what is examined
    // next comes from DrawContent.
    dc.ClearRecords();
    box.DrawContent(&dc, 0);
    const CEnvValueItem* label = GetEnvironment()->FindFontItem(2011);
    const COLORREF up = *EnvColour(9);
    // The loop passes over texts that don't match, so without these two flags a box that drew
    // neither text would still pass.
    bool sawLabel = false, sawValue = false;
    for (const DcRecord& r : dc.CallsOf("DrawText")) {
        if (r.text == "开") {
            sawLabel = true;
            EXPECT_EQ(r.textColor, up);
            if (label && label->font) {
                EXPECT_STREQ(r.font.lfFaceName, "Arial");
            }
        }
        if (r.text == "12.34") {
            sawValue = true;
            EXPECT_EQ(r.textColor, up);
            EXPECT_TRUE(r.flags & DT_VCENTER);
        }
    }
    EXPECT_TRUE(sawLabel);
    EXPECT_TRUE(sawValue);
}

TEST_F(SmallQuoteTest, TwoClicksOnTheIconLeaveTheSwitchAndTheProfileAsTheyWere) {
    CDrawRSmallQuote box;
    box.BuildLayout(&host, 4);
    box.m_rect = CRect(0, 0, 80, 300);
    EXPECT_TRUE(CDrawRSmallQuote::IsSmallQuoteShown());
    // A press in the body of the box returns 0 and leaves the switch alone; the one at (70, 5), in
    // the top right of the 80 pixel wide box, hits the icon and returns 1.
    EXPECT_EQ(box.OnLButtonDown(0, 10, 100, 0), 0);
    EXPECT_EQ(box.OnLButtonDown(0, 70, 5, 0), 1);
    EXPECT_FALSE(CDrawRSmallQuote::IsSmallQuoteShown());
    // The default 7 is neither state of the switch, so a key that was never written can't be taken
    // for a stored 0 or 1.
    EXPECT_EQ(GetPrivateProfileInt("system", "是否显示分时/日线小报价", 7, profile.c_str()), 0u);
    EXPECT_EQ(box.OnLButtonDown(0, 70, 5, 0), 1);
    EXPECT_TRUE(CDrawRSmallQuote::IsSmallQuoteShown());
    EXPECT_EQ(GetPrivateProfileInt("system", "是否显示分时/日线小报价", 7, profile.c_str()), 1u);
}

// A window that keeps the texts it is sent with "Compile Data".
class RelayWindow : public CWnd {
public:
    RelayWindow() { CreateEx(0, nullptr, "relay", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
    // The window is destroyed in this destructor body because messages sent meanwhile still reach
    // this class's OnWndMsg, and texts still exists at that point.
    ~RelayWindow() override { DestroyWindow(); }
    // wParam is the length and lParam the address of the text. The bytes are copied at once by
    // length, so no terminator is needed and the sender may drop its buffer after the call.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == g_uMsgCompileData) {
            texts.emplace_back(reinterpret_cast<const char*>(lParam), static_cast<size_t>(wParam));
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
    std::vector<std::string> texts;
};

TEST_F(SmallQuoteTest, RelayModeSendsTheValuesAsTextAndDrawsNothing) {
    RelayWindow relay;
    SetRelayWindow(relay.GetSafeHwnd());
    CDrawRSmallQuote box;
    box.BuildLayout(&host, 4);
    box.m_rect = CRect(0, 0, 80, 300);
    box.SetDisplayFlag(1);
    CRecordingDC dc(100, 300);
    // Empty values are left out and the others go as "|label=value" with their mark kept. The text
    // is expected right after the call, with no message loop run in between.
    box.SetValues({"", "+12.34", ""}, &host, &dc);
    ASSERT_EQ(relay.texts.size(), 1u);
    EXPECT_EQ(relay.texts[0], "|开盘=+12.34");
    EXPECT_TRUE(dc.CallsOf("DrawText").empty());
    // With nothing but empty values no message is sent at all, so the count stays at one.
    box.SetValues({"", "", ""}, &host, &dc);
    EXPECT_EQ(relay.texts.size(), 1u);
}

TEST_F(SmallQuoteTest, TheRegionRebuildsItsBoxForNewFlagsAndHandsItTheValues) {
    CCutBase plain(CRect(0, 0, 400, 300), 0, &host, 0);
    plain.ShowSmallQuote({"+12.34"}, 4, &host);  // no cross cursor: nothing
    EXPECT_EQ(plain.m_pQuotePanel, nullptr);

    CCutBase region(CRect(0, 0, 400, 300), 0, &host, 0);
    // The flags must be set before OnInitialUpdate, which builds the box from them.
    region.m_dwPanelFlags = kRegionCompact | 4;
    region.OnInitialUpdate(&host, 1);
    ASSERT_NE(region.m_pQuotePanel, nullptr);
    EXPECT_EQ(region.m_pQuotePanel->m_arrLabels[1], CString("开"));
    region.ShowSmallQuote({" 20240105", "+12.34"}, kRegionCompact | 4, &host);
    CString cell;
    region.m_pQuotePanel->GetCellTextAt(1, 0, cell);
    EXPECT_EQ(cell, "+开 12.34");

    // Going from 4 to 2 changes the label set, so the region's box is laid out anew and registered
    // last with the host. The pointer is read from the region again after the call, because the
    // earlier box may have been replaced.
    region.ShowSmallQuote({" 0930", "+12.30"}, kRegionCompact | 2, &host);
    ASSERT_NE(region.m_pQuotePanel, nullptr);
    EXPECT_EQ(Joined(region.m_pQuotePanel->m_arrLabels), "时|新|涨跌|均|手|");
    EXPECT_EQ(host.m_objects.back(), region.m_pQuotePanel);
    region.m_pQuotePanel->GetCellTextAt(1, 0, cell);
    EXPECT_EQ(cell, "+新 12.30");
}

}  // namespace
