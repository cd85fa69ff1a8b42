// The default right-hand object and the title strip.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "chart/panels/DrawRBasicInfo.h"
#include "chart/panels/DrawRStockTitle.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Dc.h"
#include "tests/chart/TestPageView.h"

namespace {

// Without a host the call answers 0 and the panel stays unattached. A second call with the same
// host still answers 1 but must not add the panel again, or it would be listed twice as a target
// for answers.
TEST(BasicInfoPanelTest, RegistersOnceWithItsHostAndNotWithoutOne) {
    charttest::TestPageView host;
    CDrawRBasicInfo panel;
    EXPECT_EQ(panel.OnInitialUpdate(nullptr, 1), 0);
    EXPECT_EQ(panel.GetOwnHost(), nullptr);
    EXPECT_EQ(panel.OnInitialUpdate(&host, 1), 1);
    EXPECT_EQ(panel.OnInitialUpdate(&host, 1), 1);
    EXPECT_EQ(panel.GetOwnHost(), &host);
    ASSERT_EQ(host.GetAnswerTargets().size(), 1u);
    EXPECT_EQ(host.GetAnswerTargets()[0], &panel);
}

TEST(BasicInfoPanelTest, MadeByNameIsTheSameEmptyPanel) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("CDrawRBasicInfo");
    ASSERT_NE(cls, nullptr);
    // CreateObject hands over a new object, which the smart pointer deletes through its base
    // class.
    std::unique_ptr<CObject> made(cls->CreateObject());
    auto* panel = dynamic_cast<CDrawRBasicInfo*>(made.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsKindOf(RUNTIME_CLASS(CDrawRTable)));
    EXPECT_FALSE(panel->IsSerializable());
    EXPECT_EQ(panel->m_nGroups, 1);
    EXPECT_EQ(panel->m_nMarkedCell, -1);
    CRecordingDC dc;
    panel->DrawContent(&dc, 0);
    EXPECT_TRUE(dc.CallsOf("DrawText").empty());
    StockInfo stock;
    // A stock can be set without a host. It is counted, but no cells are made for it.
    panel->SetStock(&stock, 1, nullptr);
    EXPECT_EQ(panel->m_nStockCount, 1);
    EXPECT_EQ(panel->GetCellCount(), 0);
}

// Records the page commands the frame receives.
class CommandSink : public CFrameDataSinkBase {
public:
    int PageCommand(UINT command, LPARAM value) override {
        last = command;
        code = static_cast<int>(value);
        return 1;
    }
    UINT last = 0;
    int code = 0;
};

struct TitleFixture {
    charttest::TestPageView host;
    // Declared after host because its constructor is given the host's address; members are built
    // in the order they are declared.
    CDrawRStockTitle title{&host};
    StockInfo stock;
    TitleFixture() {
        title.m_rect = CRect(0, 0, 200, 24);
        title.BuildTable(&host);
        // Fills the name field to its last byte, so a reader that looks for a terminating zero
        // would run on into the next field.
        std::memcpy(stock.m_szName, "ABCDEFGHIJKLMNOP", 16);  // no terminating zero
        stock.m_code.m_wMarket = 0x1101;
        stock.m_code.SetCodeText("600000");
        title.SetStock(&stock, 1, &host);
    }
};

TEST(StockTitleTest, ShowsTheWholeSixteenByteName) {
    TitleFixture t;
    CString name;
    t.title.GetCellText(0, name);
    EXPECT_EQ(name, "ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(t.title.m_arrRowLayouts.GetAt(0)->caption, "600000");
    CRecordingDC dc(220, 40);
    t.title.DrawContent(&dc, 0);
    bool drawn = false;
    for (const DcRecord& call : dc.CallsOf("DrawText")) drawn = drawn || call.text == "ABCDEFGHIJKLMNOP";
    EXPECT_TRUE(drawn);
}

// Drawn with the whole page as the clip (a plain page draws every object in
// one pass), the strip keeps to its own columns: the chart's title row to
// its left is left alone.
TEST(StockTitleTest, FillsOnlyItsOwnColumnsWhateverTheClip) {
    TitleFixture t;
    // The strip is moved after its table was built at the left edge, so drawing must follow the
    // present rectangle. The 600-wide surface leaves room on both sides for a stray fill to show.
    t.title.m_rect = CRect(300, 0, 500, 24);
    CRecordingDC dc(600, 40);
    t.title.DrawContent(&dc, 0);
    const auto fills = dc.CallsOf("FillSolidRect");
    ASSERT_FALSE(fills.empty());
    for (const DcRecord& fill : fills) {
        ASSERT_GE(fill.args.size(), 4u);
        EXPECT_GE(fill.args[0], 300);
        EXPECT_LE(fill.args[2], 500) << "the fill ends inside the strip";
    }
    for (const DcRecord& text : dc.CallsOf("DrawText")) {
        ASSERT_GE(text.args.size(), 4u);
        EXPECT_GE(text.args[0], 300) << text.text.GetString();
    }
}

TEST(StockTitleTest, CostZonesAnswerOnlyToTheirCommand) {
    TitleFixture t;
    // The title is given no pointer to the sink, so the sink has to exist before the first click.
    CommandSink sink;
    // Zones are measured from the strip's right edge at 200. Distances 1, 20, 40 and 60 give codes
    // 27, 59, 58 and 57; at 70 the click is left of them all.
    struct Case {
        UINT command;
        int fromRight;
        int result;
        int code;
    } cases[] = {{40008, 1, 1, 27}, {40008, 20, 1, 59}, {40008, 40, 1, 58}, {40008, 60, 1, 57},
                 {40008, 70, 0, 0},  {40007, 1, 0, 0}};
    for (const Case& c : cases) {
        // Cleared for each case, so a click that sends nothing cannot pass on the values of the
        // case before.
        sink.last = 0;
        sink.code = 0;
        EXPECT_EQ(t.title.OnLButtonDown(c.command, 200 - c.fromRight, 10, 0), c.result) << c.fromRight;
        EXPECT_EQ(sink.code, c.code) << c.fromRight;
        EXPECT_EQ(sink.last, c.result ? 29858u : 0u);
    }
    t.title.SetState(0x800000);
    // x = 199 is the spot that sent code 27 above. In this state it no longer answers.
    EXPECT_EQ(t.title.OnLButtonDown(40008, 199, 10, 0), 0);
}

}  // namespace
