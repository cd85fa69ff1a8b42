// The K-line page: its figure set, periods, figure groups, requests,
// answers, live quotes and the bars it writes back.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/BarInfoChain.h"
#include "app/BarTime.h"
#include "app/RequestSerial.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/AnswerBars.h"
#include "chart/pages/NoLocalBarsNote.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/special/DrawHSplitBar.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "app/DirectoryTable.h"
#include "data/CVqDisk.h"
#include "data/LocalDataChannel.h"
#include "data/PriceRules.h"
#include "data/TradingSessions.h"
#include "data/DataPaths.h"
#include "data/ExRightsAdjust.h"
#include "data/ExRightsRecord.h"
#include "formula/CVqDataSource.h"
#include "formula/DataSourceRecords.h"
#include "formula/FormulaDataHost.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "tests/comm/CommFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/data/StoreFixtures.h"
#include "ButtonFolder.h"
#include "PlayedQuoteServer.h"
#include "TestPageView.h"

using marketfixtures::AddMarket;
using marketfixtures::Code;
using marketfixtures::MakeCode;
using storefixtures::BarsOn;

namespace {

// Only the code is filled in; the other members of the record stay zero.
StockInfo StockOf(WORD market, const char* code) {
    StockInfo s{};
    s.m_code = Code(market, code);
    return s;
}

// Lists the group's figures in the order of its ids, looking each id up in the page. An id whose
// child is not a CVqMinuteFigure is left out, so the list can be shorter than the group.
std::vector<std::string> Names(const CCutTechAnalysis& page, const IFigureGroup* g) {
    std::vector<std::string> names;
    auto* group = dynamic_cast<const CDragObjManager*>(g);
    for (DWORD id : group->GetIds())
        if (auto* figure = dynamic_cast<CVqMinuteFigure*>(page.FindChildById(id))) {
            std::string key = figure->m_strKeyName.GetString();
            // Exactly one character is cut off, so this gives the plain name as long as the sub id
            // is one character long.
            names.push_back(key.substr(0, key.size() - 1));  // the key name ends with the sub id
        }
    return names;
}

using Column = std::vector<std::vector<std::string>>;

// Turns the whole page into nested name lists, top group first, so that a test can compare the
// figure set and its order in one expression.
Column ColumnOf(const CCutTechAnalysis& page) {
    Column column;
    for (const IFigureGroup* g : page.m_groups) column.push_back(Names(page, g));
    return column;
}

class KLinePageTest : public storefixtures::StoreTest {
protected:
    // Uses the code 600000 whatever the market word, and by default asks for three groups on the
    // day period (6) in the normal page mode without a host. Each call overwrites the member
    // stock, so a later ChangeStock(&stock) uses the market of the last Make.
    std::unique_ptr<CCutTechAnalysis> Make(WORD market, int subFigures = 3, int period = 6, int mode = 0,
                                           CVqView* host = nullptr) {
        stock = StockOf(market, "600000");
        KLinePageArgs args;
        args.stock = &stock;
        args.subFigures = subFigures;
        args.period = period;
        args.pageMode = mode;
        args.host = host;
        return std::make_unique<CCutTechAnalysis>(args);
    }
    StockInfo stock{};
};

// The market word picks the sub-figures: 0x4101 has OPI in the third group where 0x1101 has MACD,
// and 0x8101 has no VOL and shows MACD and KDJ. The count given to Make includes the main group,
// so 1 leaves just the candles with their companions.
TEST_F(KLinePageTest, DefaultFigureSetsByMarketAndMode) {
    const Column stockColumn{{"KLINE", "MA", "净值"}, {"VOL"}, {"MACD"}};
    EXPECT_EQ(ColumnOf(*Make(0x1101)), stockColumn);
    EXPECT_EQ(ColumnOf(*Make(0x4101)), (Column{{"KLINE", "MA", "净值"}, {"VOL"}, {"OPI"}}));
    EXPECT_EQ(ColumnOf(*Make(0x8101)), (Column{{"KLINE", "MA", "净值"}, {"MACD"}, {"KDJ"}}));
    EXPECT_EQ(ColumnOf(*Make(0x1101, 1)), (Column{{"KLINE", "MA", "净值"}}));
    EXPECT_EQ(ColumnOf(*Make(0x1101, 0)), stockColumn) << "sub-figures outside 1..3 mean 3";
    EXPECT_EQ(ColumnOf(*Make(0x1101, 3, 6, 1)), (Column{{"KLINE"}}));

    charttest::TestPageView host;
    auto page = Make(0x1101, 3, 6, 0, &host);
    page->SetRectOnHost(CRect(0, 0, 800, 900), &host);
    // MA is drawn over the candles; the net value figure is hidden; one
    // splitter bar per boundary between groups.
    auto* ma = page->FindFigure(static_cast<DWORD>(-1));
    ASSERT_NE(ma, nullptr);
    const auto& main = dynamic_cast<CDragObjManager&>(*page->m_groups[0]);
    // Member 0 is the candles and member 1 is MA. The flag marks a figure drawn over its group's
    // base figure; the moving test below expects 0 for a figure that becomes the first of its
    // group.
    EXPECT_EQ(dynamic_cast<CVqMinuteFigure*>(main.GetMemberAt(1))->m_bFlag1, 1);
    EXPECT_FALSE(page->FindFigure(kNetValueFigureId)->IsVisible());
    EXPECT_EQ(page->GetSplitBars().size(), 2u);
    EXPECT_EQ(page->m_pBottomFigure, page->FindFigure(kMacdFigureId));
}

TEST_F(KLinePageTest, PeriodsAndTheirTitles) {
    struct Case {
        int given;
        int period;
        const char* title;
    };
    // 0 and 11 lie outside the known periods and fall back to the day period, while 2 and 8 are
    // kept as given.
    for (const Case& c : {Case{0, 6, "日线"}, Case{11, 6, "日线"}, Case{2, 2, "5分钟"}, Case{8, 8, "月线"}}) {
        auto page = Make(0x1101, 3, c.given);
        EXPECT_EQ(page->GetPeriodCode(), c.period) << c.given;
        EXPECT_STREQ(page->m_strPeriodTitle.GetString(), c.title) << c.given;
    }
    auto page = Make(0x1101, 3, 7);
    page->SetPeriod(10, nullptr, nullptr, 0);
    EXPECT_STREQ(page->m_strPeriodTitle.GetString(), "180分");
    // The kind is set by hand before SetPeriod(9), so the checks show that this call leaves both
    // the kind and the title of period 10 alone. Reading the settings from the profile is covered
    // by the next test.
    page->m_nPeriodKind = 1;
    page->SetPeriod(9, nullptr, nullptr, 0);
    EXPECT_STREQ(page->m_strPeriodTitle.GetString(), "180分") << "the custom period keeps the title";
    EXPECT_EQ(page->m_nPeriodKind, 1);
    // A period of -1 keeps the current period, here 9, but still drops the remembered cursor date.
    page->m_nCursorDate = 20240105;
    page->SetPeriod(-1, nullptr, nullptr, 0);
    EXPECT_EQ(page->GetPeriodCode(), 9);
    EXPECT_EQ(page->m_nCursorDate, -1);
}

// The custom period (9) takes its multiple, unit, kind and title from the
// profile when the page comes to it, by F8 or by being made on it, instead
// of keeping the request of the period before.
TEST_F(KLinePageTest, TheCustomPeriodReadsItsSettingsWhenThePageComesToIt) {
    // The main profile path is shared by the process, so it is pointed at a scratch file for this
    // test and put back at the end.
    const std::string ini = testsupport::MakeScratchDir("kline-customperiod") + "CorvelStar.ini";
    const CString saved = GetMainProfilePath();
    SetMainProfilePath(path::FromNative(ini).c_str());
    // The kind in the profile decides which count is read. Without one the kind is 0 and the day
    // count holds, 10 when that is absent too. Kind 1 takes the minute count with unit 192 and
    // kind 2 the second count with unit 224. The title is the count with its suffix, so 7 minutes
    // give 7分, and only kind 1 counts as a minute period.
    struct Case {
        const char* profile;
        const char* title;
        int kind;
        WORD unit, multiple;
        BOOL minutes;
    } cases[] = {
        {"", "10日", 0, 16, 10, FALSE},
        {"[多日线天数]\r\n多日线天数=5\r\n", "5日", 0, 16, 5, FALSE},
        {"[多日线天数]\r\n多周期类型=1\r\n多分钟=7\r\n", "7分", 1, 192, 7, TRUE},
        {"[多日线天数]\r\n多周期类型=2\r\n多秒钟=20\r\n", "20秒", 2, 224, 20, FALSE},
    };
    for (const Case& c : cases) {
        testsupport::WriteFileBytes(ini, c.profile);
        // F8 from the month bars steps to the custom period.
        auto page = Make(0x1101, 3, 8);
        EXPECT_EQ(page->OnPageKey(119, 0, 0), 1);
        ASSERT_EQ(page->GetPeriodCode(), 9);
        // Made on the custom period, a page reads the same.
        auto made = Make(0x1101, 3, 9);
        for (CCutTechAnalysis* p : {page.get(), made.get()}) {
            EXPECT_STREQ(p->m_strPeriodTitle.GetString(), c.title) << c.profile;
            EXPECT_EQ(p->m_nPeriodKind, c.kind) << c.profile;
            EXPECT_EQ(p->m_barRequest.m_wUnit, c.unit) << c.profile;
            EXPECT_EQ(p->m_barRequest.m_wMultiple, c.multiple) << c.profile;
            EXPECT_EQ(p->IsMinutePeriod(), c.minutes) << c.profile;
        }
        // The next F8 leaves it for the one-minute bars with their title.
        page->OnPageKey(119, 0, 0);
        EXPECT_EQ(page->GetPeriodCode(), 1);
        EXPECT_STREQ(page->m_strPeriodTitle.GetString(), "1分钟");
        // The kind has to fall back to 0 here, otherwise the one-minute bars would still carry the
        // minute or second kind of the custom period.
        EXPECT_EQ(page->m_nPeriodKind, 0);
    }
    // The period given with the key (both words 9) reads the settings too.
    testsupport::WriteFileBytes(ini, "[多日线天数]\r\n多日线天数=3\r\n");
    auto page = Make(0x1101, 3, 7);
    page->OnPageKey(119, 9, 9);
    EXPECT_STREQ(page->m_strPeriodTitle.GetString(), "3日");
    EXPECT_EQ(page->m_barRequest.m_wMultiple, 3);
    SetMainProfilePath(saved);
}

TEST_F(KLinePageTest, TitleButtonsFromTheAdvancedSettings) {
    // Four entries are configured, but the second has no value and no picture is written for the
    // fourth, so two remain. The toggle for the right panel makes the third button. The pictures
    // are written before the page is made, since its constructor builds the bar.
    const CString path = GetAdvanceFileCfgPath();
    CreateDirectoryForFile(path, TRUE);
    std::ofstream(path::ToNative(path.view()))
        << "[技术-顶部标签按钮]\n按钮1=F10.bmp,0,1,,,资料\n按钮2=\n按钮3=Info.bmp,0,2,,,资讯\n按钮4=None.bmp,0,5\n";
    charttest::WriteChartButtonBitmaps();
    charttest::WriteButtonBitmap("F10.bmp", 24, 16);
    charttest::WriteButtonBitmap("Info.bmp", 24, 16);
    charttest::TestPageView host;
    auto page = Make(0x1101, 3, 6, 0, &host);
    const CObjButtonBar& bar = page->m_buttonBar;
    ASSERT_EQ(bar.GetButtonCount(), 3) << "the empty value and the missing picture add nothing";
    EXPECT_EQ(bar.GetButton(0)->key, 1);
    EXPECT_EQ(bar.GetButton(2)->key, kButtonRightPanel) << "the toggle comes last";
    EXPECT_NE(bar.GetButton(2)->bitmapAlt, nullptr) << "Left.bmp while the panel is hidden";
    EXPECT_EQ(bar.GetButton(2)->bitmapCurrent, bar.GetButton(2)->bitmap);
    // Turning this host flag off stands for a page inside a pane. The two configured buttons stay
    // and only the toggle goes.
    host.SetHostFlag(2, FALSE);
    EXPECT_EQ(Make(0x1101, 3, 6, 0, &host)->m_buttonBar.GetButtonCount(), 2) << "no toggle in a pane";
    EXPECT_EQ(Make(0x1101)->m_buttonBar.GetButtonCount(), 0) << "no buttons without a host";
}

TEST_F(KLinePageTest, DeletingAndMovingFigures) {
    charttest::TestPageView host;
    auto page = Make(0x1101, 3, 6, 0, &host);
    page->SetRectOnHost(CRect(0, 0, 800, 900), &host);
    EXPECT_EQ(page->DeleteFigure(kMainKLineKey, 0), 0) << "the main figure stays without flag 2";
    // VOL is the only figure of its group, so the group goes with it. Three groups become two and
    // the two splitter bars become one.
    EXPECT_EQ(page->DeleteFigure(kVolumeFigureId, 0), 2);
    EXPECT_EQ(ColumnOf(*page), (Column{{"KLINE", "MA", "净值"}, {"MACD"}}));
    EXPECT_EQ(page->GetSplitBars().size(), 1u);
    // The lower group's figures start at the bar under the main group.
    const CRect main = page->FindFigure(kMainKLineKey)->GetBoundsRect();
    // The sub-figure begins one pixel below the bottom of the main figure, so the space VOL had is
    // shared out again without a gap.
    EXPECT_EQ(page->FindFigure(kMacdFigureId)->GetBoundsRect().top, main.bottom + 1);

    // A single-figure group dropped on another group swaps the two.
    ASSERT_EQ(page->MoveFigureToGroup(kMainKLineKey, kMacdFigureId, TRUE), 1);
    EXPECT_EQ(ColumnOf(*page), (Column{{"MACD"}, {"KLINE", "MA", "净值"}}));
    // Here the candles are moved and take MA and the net value figure along, although their group
    // has three members. This puts the candles back on top, which the column expected further down
    // relies on.
    ASSERT_EQ(page->MoveFigureToGroup(kMacdFigureId, kMainKLineKey, TRUE), 1);

    // A figure of a larger group gets its own group, inserted before the
    // target, with the target's upper half.
    page->SetRectOnHost(CRect(0, 0, 800, 900), &host);
    const DWORD net = kNetValueFigureId;
    const CRect target = dynamic_cast<CDragObjManager*>(page->m_groups[1])->GetBoundsRect();
    auto* figure = page->FindFigure(net);
    CRect placed;
    // The net value figure leaves a group of three, so it gets a group of its own in front of
    // MACD. It was an overlay among the candles, and its flag must be cleared now that it is the
    // base of its group.
    ASSERT_EQ(page->MoveFigureToGroup(kMacdFigureId, net, TRUE), 1);
    EXPECT_EQ(ColumnOf(*page), (Column{{"KLINE", "MA"}, {"净值"}, {"MACD"}}));
    EXPECT_EQ(figure->m_bFlag1, 0) << "a group's first figure is its base";
    (void)target;
    (void)placed;
}

TEST_F(KLinePageTest, FigureSetsFromGroupsOfNames) {
    charttest::TestPageView host;
    auto page = Make(0x1101, 3, 6, 0, &host);
    page->SetRectOnHost(CRect(0, 0, 800, 900), &host);
    CString names;
    // Members of a group are parted by commas and each group ends with a semicolon, the last one
    // too. The net value figure is listed although it is hidden, so a template saved from this
    // text keeps it.
    EXPECT_EQ(page->GetIndicatorNames(names), 1);
    EXPECT_STREQ(names.GetString(), "KLINE,MA,净值;VOL;MACD;");
    // The page view asks for them through the page's message operation (a
    // template saved from the bottom strip).
    CString asked;
    EXPECT_EQ(page->OnMessage(4118, reinterpret_cast<LPARAM>(&asked)), 1);
    EXPECT_EQ(asked, names);

    // A list without the candles first gets the main group in front.
    std::vector<NamedStringList> list{{"VOL", {}}, {"KDJ:1", {"", "RSI"}}};
    // A null list is refused with 0, and the good list after it still builds as usual.
    EXPECT_EQ(page->BuildFiguresFromGroups(0, nullptr), 0);
    ASSERT_EQ(page->BuildFiguresFromGroups(0, &list), 1);
    EXPECT_EQ(ColumnOf(*page), (Column{{"KLINE", "MA", "净值"}, {"VOL"}, {"KDJ", "RSI"}}));
    EXPECT_EQ(page->GetMainFigure(), page->FindFigure(kMainKLineKey));
    // The bottom figure must be set anew when the groups are rebuilt. It has to sit in the last
    // group, and its lower edge reaches 900, the height given to the page before the rebuild.
    EXPECT_EQ(page->FindFigureGroup(page->m_pBottomFigure), page->m_groups.back());
    EXPECT_FALSE(page->FindFigure(kNetValueFigureId)->IsVisible()) << "a stock is no bond";
    EXPECT_EQ(page->m_pBottomFigure->GetBoundsRect().bottom, 900) << "laid out again";
}

TEST_F(KLinePageTest, ConstructionFromGroupsOfNames) {
    charttest::TestPageView host;
    stock = StockOf(0x1101, "600000");
    std::vector<NamedStringList> list{{"VOL", {}}, {"KDJ", {}}};
    KLinePageArgs args;
    args.stock = &stock;
    args.host = &host;
    args.period = 7;
    // The list is passed by address and the page takes its contents over, so the caller's list is
    // empty afterwards. The second half of the test therefore fills a new one.
    args.groups = &list;
    CCutTechAnalysis page(args);
    EXPECT_TRUE(list.empty()) << "the groups are taken";
    EXPECT_EQ(ColumnOf(page), (Column{{"KLINE", "MA", "净值"}, {"VOL"}, {"KDJ"}}));
    EXPECT_EQ(page.m_nPeriodCode, 7);
    EXPECT_EQ(page.m_pMainBuffer->m_code.GetCode(), CString("600000"));
    EXPECT_EQ(page.GetViewMode(), 1);
    // A period outside 1..9 gives the day period.
    KLineLayoutRecord record;
    record.m_nPeriod = 10;
    record.m_strTitle = "日线";
    std::vector<NamedStringList> again{{"MACD", {}}};
    CCutTechAnalysis rebuilt;
    rebuilt.BuildFromLayout(&host, &stock, record, &again);
    EXPECT_EQ(rebuilt.m_nPeriodCode, 6);
    EXPECT_EQ(ColumnOf(rebuilt), (Column{{"KLINE", "MA", "净值"}, {"MACD"}}));
}

TEST_F(KLinePageTest, TheMainChartKindSwitchesTheMainAndOverlayFigures) {
    charttest::TestPageView host;
    auto page = Make(0x1101, 3, 6, 0, &host);
    page->SetRectOnHost(CRect(0, 0, 800, 900), &host);
    // MACD is given the overlay state by hand, so two figures follow the chart kind, the candles
    // and this one. That goes with the answer 2, and VOL, which has the normal state, keeps its
    // indicator. An empty kind changes nothing and answers 0.
    page->FindFigure(kMacdFigureId)->SetState(kOverlayFigureState);  // as an overlay stock's figure
    EXPECT_EQ(page->SetMainChartType("", &host), 0);
    EXPECT_EQ(page->SetMainChartType("MA", &host), 2);
    EXPECT_EQ(page->FindFigure(kMainKLineKey)->GetTechIndicator()->GetName(), CString("MA"));
    EXPECT_EQ(page->FindFigure(kMacdFigureId)->GetTechIndicator()->GetName(), CString("MA"));
    EXPECT_EQ(page->FindFigure(kVolumeFigureId)->GetTechIndicator()->GetName(), CString("VOL"));
    EXPECT_EQ(page->SetFigureIndicator(nullptr, &host, nullptr), 0);
}

TEST_F(KLinePageTest, MaximisingAGroupAndRestoringTheColumn) {
    charttest::WriteChartButtonBitmaps();
    charttest::TestPageView host;
    auto page = Make(0x1101, 3, 6, 0, &host);
    page->SetRectOnHost(CRect(0, 0, 800, 900), &host);
    const Column full{{"KLINE", "MA", "净值"}, {"VOL"}, {"MACD"}};

    // Maximising a sub-figure leaves the main group above it, so the column shrinks to two groups
    // and not to one.
    ASSERT_EQ(page->ToggleMaximizedGroup(page->FindFigure(kVolumeFigureId)), 1);
    EXPECT_EQ(ColumnOf(*page), (Column{{"KLINE", "MA", "净值"}, {"VOL"}})) << "a sub-figure keeps the main group";
    EXPECT_TRUE(page->IsMaximized());
    // The figure is looked up through the page after each toggle instead of being kept from
    // before, because the toggle changes the set of groups.
    CDrawTechKLine* volume = page->FirstSubFigure();
    ASSERT_NE(volume, nullptr);
    CObjButtonBar* bar = volume->CreateTitleButtons();
    // The button shows its second picture while the figure is maximised and goes back to the first
    // one after the restore.
    EXPECT_EQ(bar->FindButton(kButtonMaximizeFigure)->bitmapCurrent, bar->FindButton(kButtonMaximizeFigure)->bitmapAlt.get());
    EXPECT_TRUE(bar->FindButton(kButtonAddFigure)->IsHidden()) << "no new figure while one is maximised";

    // The second toggle on the maximised figure brings back the full column in its old order, with
    // MACD, which was not on the page in between.
    ASSERT_EQ(page->ToggleMaximizedGroup(page->FirstSubFigure()), 1);
    EXPECT_EQ(ColumnOf(*page), full);
    EXPECT_FALSE(page->IsMaximized());
    bar = page->FirstSubFigure()->CreateTitleButtons();
    EXPECT_FALSE(bar->FindButton(kButtonAddFigure)->IsHidden());
    EXPECT_EQ(bar->FindButton(kButtonMaximizeFigure)->bitmapCurrent, bar->FindButton(kButtonMaximizeFigure)->bitmap);

    // The candles alone; a sub-figure of a two-group page stays.
    ASSERT_EQ(page->ToggleMaximizedGroup(page->FindFigure(kMainKLineKey)), 1);
    EXPECT_EQ(ColumnOf(*page), (Column{{"KLINE", "MA", "净值"}}));
    page->ToggleMaximizedGroup(page->FindFigure(kMainKLineKey));
    EXPECT_EQ(ColumnOf(*page), full);
    auto two = Make(0x1101, 2, 6, 0, &host);
    // A page of two groups already shows what maximising its sub-figure would leave, the main
    // group and that figure, so the call answers 0. A null figure is refused the same way.
    EXPECT_EQ(two->ToggleMaximizedGroup(two->FindFigure(kVolumeFigureId)), 0);
    EXPECT_EQ(page->ToggleMaximizedGroup(nullptr), 0);
}

// ---- requests ----

std::vector<BYTE> Bytes(std::initializer_list<int> values) {
    std::vector<BYTE> out;
    for (int v : values) out.push_back(static_cast<BYTE>(v));
    return out;
}

TEST_F(KLinePageTest, BarRequestBytesAndCountRules) {
    // While this object lives the page has a quote server to ask, and the count rules below hold.
    // Without one the page asks for the whole history, as the next test shows.
    const charttest::PlayedQuoteServer server;
    auto page = Make(0x1101);
    ASSERT_FALSE(page->m_pDataSource->HasFlag(kExRightsForward | kExRightsBackward)) << "ex-rights option off";
    const StockCode code = Code(0x1101, "600000");
    RequestPacket packet = page->MakeKLineRequest(&code, 5, TRUE);
    ASSERT_EQ(packet.size(), 44u);
    const DWORD key = page->GetKeyHandle();
    // Numbers are little endian. Type 0x0E07 is at 0, the serial at 2, the page key at 4 and the
    // code at 8. The ex-rights bits are at 18, the multiple at 20, the start at 24, the count at
    // 28 (0x012C is 300), the unit at 30 and the code again at 32. The key differs from run to
    // run, so it is copied in afterwards.
    std::vector<BYTE> want = Bytes({0x07, 0x0E, 5, 0, 0, 0, 0, 0, 0x01, 0x11, '6', '0', '0', '0', '0', '0', 3, 0,
                                    0x80, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 16, 0, 0x01, 0x11, '6', '0', '0',
                                    '0', '0', '0', 0, 0, 0, 0});
    std::memcpy(want.data() + 4, &key, 4);
    EXPECT_EQ(packet, want);

    // The ex-rights direction: backward wins, never both bits.
    page->m_pDataSource->AddFlags(kExRightsForward | kExRightsBackward);
    // The base value 0x80 gains 0x40 for backward and 0x20 for forward. With both flags set the
    // result is 0xC0, not 0xE0.
    EXPECT_EQ(page->MakeKLineRequest(&code, 5, TRUE)[18], 0xC0);
    page->m_pDataSource->RemoveFlags(kExRightsBackward);
    EXPECT_EQ(page->MakeKLineRequest(&code, 5, TRUE)[18], 0xA0);

    // The main figure's need: 120 -> 300, 1200 kept, 40000 -> 32000, a
    // negative need -> 32000; a continuation keeping 12 asks for 80.
    auto* main = page->FindFigure(kMainKLineKey);
    struct Case {
        int visible, held, start, want;
    };
    // The need is the visible count less the bars held, so 100 visible with 500 held gives -400.
    // It is raised to at least 300 and cut at 32000, and a negative need takes the upper limit
    // instead of the lower one.
    for (const Case& c : {Case{120, 0, 0, 300}, Case{1200, 0, 0, 1200}, Case{40000, 0, 0, 32000},
                          Case{100, 500, 0, 32000}}) {
        page->m_barRequest.m_nStart = c.start;
        main->m_nVisibleCount = c.visible;
        main->m_nBarCount = c.held;
        page->MakeKLineRequest(&code, 5, TRUE);
        EXPECT_EQ(page->m_barRequest.m_wCount, c.want) << c.visible << " " << c.held;
    }
    // A start other than 0 marks a continuation. That branch goes by the count already in the
    // request and no longer by the visible and held counts left from the loop, and it raises 12 to
    // 80.
    page->m_barRequest.m_nStart = 200;
    page->m_barRequest.m_wCount = 12;
    page->MakeKLineRequest(&code, 5, TRUE);
    EXPECT_EQ(page->m_barRequest.m_wCount, 80);

    // Period 9 keeps the multiple and unit the multi-day settings gave.
    page->m_nPeriodCode = 9;
    page->m_barRequest.m_wMultiple = 3;
    page->m_barRequest.m_wUnit = 48;
    packet = page->MakeKLineRequest(&code, 5, TRUE);
    EXPECT_EQ(packet[20], 3);
    EXPECT_EQ(packet[30], 48);
    // A compact page asks for nothing.
    EXPECT_TRUE(Make(0x1101, 3, 6, 1)->MakeKLineRequest(&code, 5, TRUE).empty());
}

// Without a server the local store answers from the stored files: every
// request of the page's stock asks for the whole history.
TEST_F(KLinePageTest, BarRequestsToTheLocalStoreAskForTheWholeHistory) {
    auto page = Make(0x1101);
    const StockCode code = Code(0x1101, "600000");
    auto* main = page->FindFigure(kMainKLineKey);
    struct Case {
        int visible, held, start;
    };
    // These are the kinds of need from the test before, and the last case is a continuation from
    // 200 that would ask a server for 80. Here each of them gives 32000, the upper limit of a
    // request.
    for (const Case& c : {Case{120, 0, 0}, Case{1200, 0, 0}, Case{100, 500, 0}, Case{100, 0, 200}}) {
        page->m_barRequest.m_nStart = c.start;
        page->m_barRequest.m_wCount = 12;
        main->m_nVisibleCount = c.visible;
        main->m_nBarCount = c.held;
        const RequestPacket packet = page->MakeKLineRequest(&code, 5, TRUE);
        // The count is read from the packet at offset 28 and not from the page's request block, so
        // the check covers what is really sent.
        uint16_t count = 0;
        std::memcpy(&count, packet.data() + 28, 2);
        EXPECT_EQ(count, 32000) << c.visible << " " << c.held << " " << c.start;
    }
}

TEST_F(KLinePageTest, OverlayFirstRequestAsksFromTheStart) {
    const charttest::PlayedQuoteServer server;
    auto page = Make(0x1101);
    page->ChangeStock(&stock);
    // An overlay stock has its own bar buffer behind the main one. BuildRequests returns the main
    // stock's packet and puts the packets of the other buffers in the list.
    auto overlay = std::make_unique<CBarBuffer>();
    const StockCode other = Code(0x1101, "600001");
    overlay->Init(page.get(), 1, &other);
    page->m_barBuffers.push_back(std::move(overlay));
    // The page has already moved its window to start 500 with 300 bars, but the overlay holds
    // nothing yet. Its first request must therefore cover both parts, from 0 with 500 + 300 = 800
    // bars.
    page->m_barRequest.m_nStart = 500;
    page->m_barRequest.m_wCount = 300;
    RequestStockList codes;
    RequestPacketList packets;
    RequestPacket main = page->BuildRequests(5, codes, packets);
    ASSERT_EQ(main.size(), 44u);
    ASSERT_EQ(packets.size(), 1u);
    int32_t start;
    uint16_t count;
    std::memcpy(&start, packets[0].data() + 24, 4);
    std::memcpy(&count, packets[0].data() + 28, 2);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 800);
    EXPECT_EQ(std::memcmp(packets[0].data() + 32, &other, 8), 0);
    packets.clear();
    page->BuildRequests(5, codes, packets);
    std::memcpy(&start, packets[0].data() + 24, 4);
    EXPECT_EQ(start, 500) << "later requests carry the page's start";
}

// ---- answers ----

std::vector<BYTE> BarAnswer(WORD type, const StockCode& code, int serial, DWORD key, int announced,
                            const std::vector<BarRecord>& bars, int32_t start = 0, int32_t lastTime = 0) {
    const int offset = type == 0x0E07 || type == 0x040D ? 32 : type == 0x0409 ? 24 : 20;
    std::vector<BYTE> a(static_cast<size_t>(offset) + bars.size() * kAnswerBarSize, 0);
    std::memcpy(a.data(), &type, 2);
    a[2] = static_cast<BYTE>(serial);
    std::memcpy(a.data() + 4, &key, 4);
    std::memcpy(a.data() + 8, &code, 8);
    std::memcpy(a.data() + 16, &announced, 4);
    if (offset == 32) {
        std::memcpy(a.data() + 20, &lastTime, 4);
        std::memcpy(a.data() + 24, &start, 4);
    }
    // Each bar takes kAnswerBarSize bytes in the packet, copied from the front of the record, so
    // the stride is that size and not the size of BarRecord.
    for (size_t i = 0; i < bars.size(); ++i) std::memcpy(a.data() + offset + i * kAnswerBarSize, &bars[i], kAnswerBarSize);
    return a;
}

// The notice points into the caller's answer and copies nothing, so the answer has to outlive it.
// Connection 0 stands for an answer that does not come from the local store.
CommNotify NotifyOf(const std::vector<BYTE>& answer, DWORD connection = 0) {
    CommNotify n;
    n.m_hConnection = connection;
    n.m_dwEvent = 32;
    n.m_state = kCommDataComplete;
    n.m_dwTotal = static_cast<DWORD>(answer.size());
    n.m_pData = answer.data();
    return n;
}

TEST(AnswerBarsTest, CountsAreClippedToThePacket) {
    const StockCode code = Code(0x1101, "600000");
    const std::vector<BarRecord> bars = BarsOn({20240102, 20240103, 20240104});
    struct Case {
        WORD type;
        int announced;
        int want;
    };
    // The smaller of the announced count and the bars present wins: 1000000 gives 3, while 2
    // announced of 3 present gives 2. A negative count becomes 0 instead of turning into a huge
    // unsigned number.
    for (const Case& c : {Case{0x0E07, 3, 3}, Case{0x0E07, 1000000, 3}, Case{0x0402, 7, 3}, Case{0x0409, -5, 0},
                          Case{0x040D, 2, 2}}) {
        const std::vector<BYTE> a = BarAnswer(c.type, code, 1, 0, c.announced, bars, 77, 5);
        AnswerBars read;
        ASSERT_TRUE(ReadAnswerBars(a.data(), static_cast<int>(a.size()), read)) << std::hex << c.type;
        EXPECT_EQ(read.count, c.want) << std::hex << c.type;
    }
    // A packet cut inside a record keeps the whole records only; one
    // shorter than its head is dropped.
    std::vector<BYTE> a = BarAnswer(0x0E07, code, 1, 0, 3, bars);
    AnswerBars read;
    // One byte short leaves the third record incomplete, so two remain. Lengths of 30 and 19 are
    // below the 32-byte head of this type, where no field could be read in full.
    ASSERT_TRUE(ReadAnswerBars(a.data(), static_cast<int>(a.size()) - 1, read));
    EXPECT_EQ(read.count, 2);
    EXPECT_FALSE(ReadAnswerBars(a.data(), 30, read));
    EXPECT_FALSE(ReadAnswerBars(a.data(), 19, read));
}

// Gives each case a started page of 600000 on a host and helpers that send answers straight into
// OnData, with no network between. The answers carry the serial and the page key that the page
// checks.
class KLineAnswerTest : public KLinePageTest {
protected:
    void SetUp() override {
        KLinePageTest::SetUp();
        // The stock is entered in the market before the page exists, so that ChangeStock and the
        // cases' own FindStock can find it.
        AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行")});
        page = Make(0x1101, 3, 6, 0, &host);
        page->OnInitialUpdate(&host, 1);
        page->ChangeStock(&stock);
        // This serial is stamped into the answers made by Bars. A case that makes a request of its
        // own has to use the serial of that request instead.
        serial = NextRequestSerial(0);
    }
    // The notice lives on the stack and points into the answer; that is enough here, since OnData
    // is called directly and the bars are checked after it returns.
    void Deliver(const std::vector<BYTE>& answer, DWORD connection = 0) {
        const CommNotify n = NotifyOf(answer, connection);
        page->OnData(&n, &host);
    }
    std::vector<BYTE> Bars(WORD type, const std::vector<uint32_t>& dates, int32_t start = 0) {
        return BarAnswer(type, stock.m_code, serial, page->GetKeyHandle(), static_cast<int>(dates.size()),
                         BarsOn(dates), start);
    }
    charttest::TestPageView host;
    CFrameDataSinkBase sink;
    std::unique_ptr<CCutTechAnalysis> page;
    int serial = 0;
};

TEST_F(KLineAnswerTest, BarAnswersFillTheMainBuffer) {
    Deliver(Bars(0x0E07, {20240102, 20240103, 20240104}, 300));
    ASSERT_EQ(page->GetBarCount(), 3);
    // The start is taken from the answer's head and not counted up by the page.
    EXPECT_EQ(page->m_barRequest.m_nStart, 300);
    EXPECT_EQ(page->m_pMainBuffer->m_tRequest, MakeMarketTime(2024, 1, 4, 0, 0, 0)) << "the last bar's time";
    EXPECT_EQ(page->FindFigure(kMainKLineKey)->GetBarCount(), 3) << "the figures took the bars";

    // Another serial, another key or a compact page change nothing.
    std::vector<BYTE> other = Bars(0x0E07, {20240105});
    // One answer differs only in its serial and the other only in one bit of its key, so each
    // check is tested alone. Had either been taken, the count would have become 4.
    other[2] = static_cast<BYTE>(serial + 1);
    Deliver(other);
    std::vector<BYTE> foreign = Bars(0x0E07, {20240105});
    foreign[4] ^= 1;
    Deliver(foreign);
    EXPECT_EQ(page->GetBarCount(), 3);

    // 0x0206: no further bars.
    std::vector<BYTE> end = Bars(0x0E07, {});
    // Only the type word of an empty answer is overwritten. The -1 in the start marks that the
    // history is used up, and nothing is left requested.
    const WORD noMore = 0x0206;
    std::memcpy(end.data(), &noMore, 2);
    Deliver(end);
    EXPECT_EQ(page->m_barRequest.m_nStart, -1);
    EXPECT_EQ(page->GetRequestedCount(), 0);
}

// Another pane of the window asking after the page's own bar request (a
// newer serial) leaves the bars answering that request the page's own; the
// answer to an older request is still dropped.
TEST_F(KLineAnswerTest, TheBarsOfItsOwnLastRequestAreTakenAfterAnotherPaneAsked) {
    const int own = NextRequestSerial(1);
    // The request's period rules are the fixture's (no period), as for the
    // other answers here: only the serial it records matters.
    const BarRequestBlock window = page->m_barRequest;
    ASSERT_FALSE(page->MakeKLineRequest(&stock.m_code, own, TRUE).empty());
    page->m_barRequest = window;
    NextRequestSerial(1);  // the next pane's request
    // The older serial is sent first, while the page is empty, so a bar wrongly taken from it
    // would show as a count of 1.
    Deliver(BarAnswer(0x0E07, stock.m_code, own - 1, page->GetKeyHandle(), 1, BarsOn({20240102})));
    EXPECT_EQ(page->GetBarCount(), 0) << "an answer to an older request";
    Deliver(BarAnswer(0x0E07, stock.m_code, own, page->GetKeyHandle(), 3, BarsOn({20240102, 20240103, 20240104}), 300));
    EXPECT_EQ(page->GetBarCount(), 3);
}

TEST_F(KLineAnswerTest, BarsWithPricesNoMarketCanTradeAreNotDrawn) {
    std::vector<BarRecord> bars = BarsOn({20240102, 20240103, 20240104, 20240105});
    // One bar is broken by a high beyond any price and another by a negative low, while their
    // other prices stay good. A single bad field is enough to drop the whole bar, which leaves the
    // two others.
    bars[1].m_nHigh = 2131711940;  // random bytes
    bars[2].m_nLow = -5;
    Deliver(BarAnswer(0x0E07, stock.m_code, serial, page->GetKeyHandle(), 4, bars));
    EXPECT_EQ(page->GetBarCount(), 2);
}

// Bars at 0.5, 0.89, 1.11 and 2 times the bars around them are real (an
// ex-rights day, a week's move); a bar at 30 times them is damage.
TEST_F(KLineAnswerTest, ABarAtThirtyTimesItsNeighboursIsNotDrawn) {
    const StockInfo* shown = FindStock(&stock.m_code, false);
    ASSERT_NE(shown, nullptr);
    // Sets the stock's previous close to the price of the unmoved bars, so the check sees a
    // matching reference. FindStock hands out a const record, hence the cast.
    const_cast<StockInfo*>(shown)->m_lPrevClose = 24000;
    for (const double factor : {0.5, 0.89, 1.11, 2.0, 30.0}) {
        std::vector<BarRecord> bars = BarsOn({20240102, 20240103, 20240104});
        for (BarRecord& bar : bars) bar.m_nOpen = bar.m_nHigh = bar.m_nLow = bar.m_nClose = 24000;
        // The damaged bar goes in the middle, with a good bar on either side: 24000 times 30 gives
        // 720000 between two bars at 24000. The real moves are put on the first bar, where the
        // later bars stay at the new level, as after an ex-rights day at 0.5.
        BarRecord& moved = bars[factor == 30.0 ? 1 : 0];
        moved.m_nOpen = moved.m_nHigh = moved.m_nLow = moved.m_nClose = static_cast<int32_t>(24000 * factor);
        // A new page for each factor, so that bars from the round before cannot be merged into the
        // count.
        page = Make(0x1101, 3, 6, 0, &host);
        page->OnInitialUpdate(&host, 1);
        page->ChangeStock(&stock);
        Deliver(BarAnswer(0x0E07, stock.m_code, serial, page->GetKeyHandle(), 3, bars));
        EXPECT_EQ(page->GetBarCount(), factor == 30.0 ? 2 : 3) << factor << " times";
    }
}

TEST_F(KLineAnswerTest, LocalChannelAnswersGrowHeldAndKeepStart) {
    // An answer counts as local when its connection equals this handle. The handle is global, so
    // it goes back to 0 at the end of the case.
    SetLocalStoreHandle(0x4321);
    page->m_barRequest.m_nStart = 40;
    Deliver(Bars(0x0402, {20240102, 20240103}), 0x4321);
    EXPECT_EQ(page->GetBarCount(), 2);
    // Two local bars raise the held count to 2 and leave the start at 40. The single bar from the
    // server then moves the start to 41 and leaves the held count alone, so the two sources never
    // advance the same counter.
    EXPECT_EQ(page->m_barRequest.m_wHeld, 2);
    EXPECT_EQ(page->m_barRequest.m_nStart, 40);
    // From the server the start moves on by the count.
    Deliver(Bars(0x0402, {20240104}));
    EXPECT_EQ(page->m_barRequest.m_nStart, 41);
    EXPECT_EQ(page->m_barRequest.m_wHeld, 2);
    SetLocalStoreHandle(0);
}

// Without a quote connection the local store is the only source of the
// 15, 30 and 60 minute bars: its answers are taken. With a connection the
// server answers these periods and the local ones are dropped.
TEST_F(KLineAnswerTest, MinuteMultiplesFromTheLocalStoreShowOnlyWhileNoServerAnswers) {
    SetLocalStoreHandle(0x4321);
    commtest::FakePluginScope fake;
    // No quote server set up; one set up that cannot be reached (it has a
    // handle, the plug-in still tries); one connected, which answers itself.
    enum class Server { None, Unreachable, Connected };
    for (const Server server : {Server::None, Server::Unreachable, Server::Connected}) {
        // The manager is global, so each round starts without one; the first round leaves it that
        // way.
        DestroyCommManager();
        if (server != Server::None) {
            ASSERT_EQ(2, GetCommManager()->CreateChannels(0x40001234, 0, 1, 0, 2, 0, 0, 0, 0, nullptr, 0));
            // The handle is written in by hand and is the same in both server rounds. Only the
            // plug-in's answer to the connect question differs, so having a handle must not be
            // taken for being connected.
            GetCommManager()->GetConnection(1)->m_hHandle = 0x51;
            fake.plugin.isConnect = server == Server::Connected ? 1 : 0;
        }
        // Periods 3, 4 and 5 are the 15, 30 and 60 minute bars. The page is made anew for each
        // one, and the two bars are delivered under the local store's handle.
        for (const int period : {3, 4, 5}) {
            page = Make(0x1101, 3, period, 0, &host);
            page->OnInitialUpdate(&host, 1);
            page->ChangeStock(&stock);
            serial = NextRequestSerial(0);
            Deliver(Bars(0x0E07, {PackMinuteBarTime(2024, 1, 3, 10, 0), PackMinuteBarTime(2024, 1, 3, 11, 0)}),
                    0x4321);
            EXPECT_EQ(server == Server::Connected ? 0 : 2, page->GetBarCount())
                << period << " server " << static_cast<int>(server);
        }
        if (server != Server::None) GetCommManager()->GetConnection(1)->m_hHandle = 0;
    }
    DestroyCommManager();
    SetLocalStoreHandle(0);
}

TEST_F(KLineAnswerTest, CompactPageIgnoresAnswers) {
    page = Make(0x1101, 3, 6, 1, &host);
    page->ChangeStock(&stock);
    Deliver(Bars(0x0E07, {20240102}));
    EXPECT_EQ(page->GetBarCount(), 0);
}

// The compact page sends nothing; it takes its stock's bars from the local
// store through the formula data host, so its formulas have bars to align to.
TEST_F(KLineAnswerTest, CompactPageTakesItsBarsFromTheLocalStore) {
    // Stands in for the local store. It answers the bar request alone, notes a copy of what was
    // asked and returns the address of its own bar array as the result. The array points into
    // bars, so bars is declared first and the object must outlive the page's use of the answer.
    struct LocalStore : IFormulaDataHost {
        intptr_t RequestData(int code, const void* record) override {
            if (code != kRequestBars) return 0;
            const auto* query = static_cast<const BarLoadRequest*>(record);
            asked.push_back(*query->m_pBarRequest);
            return reinterpret_cast<intptr_t>(&answer);
        }
        std::vector<BarRecord> bars = BarsOn({20240102, 20240103, 20240104});
        BarArray answer{bars.data(), 3};
        std::vector<BarFileRequest> asked;
    } store;
    // The data host is global; the earlier one is kept here and put back as soon as the request
    // has been made.
    IFormulaDataHost* previous = GetFormulaDataHost();
    page = Make(0x1101, 3, 6, 1, &host);
    page->OnInitialUpdate(&host, 1);
    page->ChangeStock(&stock);
    RequestStockList codes;
    RequestPacketList packets;
    SetFormulaDataHost(nullptr);
    EXPECT_TRUE(page->BuildRequests(5, codes, packets).empty());
    EXPECT_EQ(page->GetBarCount(), 0) << "no store, no bars";
    // Nothing else would fill the page: it says why it is empty.
    const auto noteDrawn = [&] {
        CRecordingDC dc(400, 300);
        page->FindFigure(kMainKLineKey)->DrawContent(&dc, 0);
        for (const DcRecord& call : dc.Calls())
            if (call.op == "DrawText" && call.text.Find("本地没有") >= 0) return call.text;
        return CString();
    };
    EXPECT_NE(noteDrawn().Find("(600000)的K线数据"), -1);
    SetFormulaDataHost(&store);
    EXPECT_TRUE(page->BuildRequests(5, codes, packets).empty());
    SetFormulaDataHost(previous);
    EXPECT_TRUE(packets.empty()) << "nothing goes to the server";
    // A single query shows that the page asked the store once, for its own stock, with kind 0x10,
    // the same 16 that the day period has as its unit.
    ASSERT_EQ(store.asked.size(), 1u);
    EXPECT_EQ(store.asked[0].m_code.GetCode(), CString("600000"));
    EXPECT_EQ(store.asked[0].m_nKind, 0x10) << "day bars";
    EXPECT_EQ(store.asked[0].m_nPeriod, 1);
    ASSERT_EQ(page->GetBarCount(), 3);
    EXPECT_EQ(page->FindFigure(kMainKLineKey)->GetBarCount(), 3) << "the figures took the bars";
    EXPECT_TRUE(noteDrawn().IsEmpty());
    // The bars are taken away and the page is set to the normal mode. It is now just as empty as
    // before, so it is the mode that decides about the note and not the lack of bars alone.
    page->m_nPageMode = 0;
    page->m_pMainBuffer->m_nBarCount = 0;
    EXPECT_TRUE(NoLocalBarsNote(*page).IsEmpty()) << "a page that asks the server waits for it";
}

// ---- live quotes ----

// A real-time record body: open, high, low, last, total volume, amount.
std::vector<BYTE> QuoteBody(int32_t open, int32_t high, int32_t low, int32_t last, uint32_t volume, float amount) {
    std::vector<BYTE> body(112, 0);
    std::memcpy(body.data(), &open, 4);
    std::memcpy(body.data() + 4, &high, 4);
    std::memcpy(body.data() + 8, &low, 4);
    std::memcpy(body.data() + 12, &last, 4);
    std::memcpy(body.data() + 16, &volume, 4);
    std::memcpy(body.data() + 20, &amount, 4);
    return body;
}

// The block that stands before a quote's body. Only its time is filled in, as 32 bits at offset
// 20.
std::vector<BYTE> Common(int64_t time) {
    std::vector<BYTE> common(24, 0);
    const int32_t t = static_cast<int32_t>(time);
    std::memcpy(common.data() + 20, &t, 4);
    return common;
}

TEST_F(KLineAnswerTest, LiveQuotesOnTheDayPeriod) {
    Deliver(Bars(0x0E07, {20240102, 20240103}));
    CBarBuffer& buffer = *page->m_pMainBuffer;
    const int64_t jan3 = MakeMarketTime(2024, 1, 3, 10, 0, 0);
    // The first quote only gives the totals.
    EXPECT_EQ(page->ApplyRealtimeRecord(buffer, QuoteBody(200, 260, 150, 240, 1000, 5000).data(), 30, &host,
                                        Common(jan3).data()),
              0);
    EXPECT_EQ(buffer.m_dwLastTotalVolume, 1000u);
    // The same day: high, low, close and the day's totals.
    ASSERT_EQ(page->ApplyRealtimeRecord(buffer, QuoteBody(200, 270, 150, 265, 1500, 8000).data(), 31, &host,
                                        Common(jan3 + 60).data()),
              1);
    ASSERT_EQ(page->GetBarCount(), 2);
    const BarRecord& last = buffer.GetBars()[1];
    EXPECT_EQ(last.m_dwDate, 20240103u);
    EXPECT_EQ(last.m_nClose, 265);
    EXPECT_EQ(last.m_nHigh, 270);
    // A later day starts its own bar.
    const int64_t jan4 = MakeMarketTime(2024, 1, 4, 9, 40, 0);
    ASSERT_EQ(page->ApplyRealtimeRecord(buffer, QuoteBody(266, 280, 260, 275, 300, 900).data(), 10, &host,
                                        Common(jan4).data()),
              1);
    ASSERT_EQ(page->GetBarCount(), 3);
    EXPECT_EQ(buffer.GetBars()[2].m_dwDate, 20240104u);
    EXPECT_EQ(buffer.GetBars()[1].m_nClose, 265) << "the day before is kept";
}

// A 0x0A01 push of one stock's real-time record.
std::vector<BYTE> Push(const StockCode& code, const std::vector<BYTE>& body, int64_t time) {
    const int bodySize = RealtimeBodySize(code);
    std::vector<BYTE> a(20 + 32 + static_cast<size_t>(bodySize), 0);
    const WORD type = 0x0A01;
    const int32_t count = 1, t = static_cast<int32_t>(time);
    std::memcpy(a.data(), &type, 2);
    std::memcpy(a.data() + 16, &count, 4);
    std::memcpy(a.data() + 20, &code, 8);
    std::memcpy(a.data() + 28 + 20, &t, 4);
    std::memcpy(a.data() + 52, body.data(), std::min<size_t>(body.size(), static_cast<size_t>(bodySize)));
    return a;
}

TEST_F(KLineAnswerTest, PushedQuotesReachTheLastBar) {
    Deliver(Bars(0x0E07, {20240102, 20240103}));
    const int64_t jan3 = MakeMarketTime(2024, 1, 3, 10, 0, 0);
    // Amounts a day's volume trades for between its low and high.
    Deliver(Push(stock.m_code, QuoteBody(200, 260, 150, 240, 1000, 220000), jan3));
    Deliver(Push(stock.m_code, QuoteBody(200, 290, 150, 288, 1500, 350000), jan3 + 60));
    ASSERT_EQ(page->GetBarCount(), 2);
    EXPECT_EQ(page->m_pMainBuffer->GetBars()[1].m_nClose, 288);
    // Not on the 180-minute period, nor with the inverse rate.
    page->m_bInverseRate = 1;
    Deliver(Push(stock.m_code, QuoteBody(200, 300, 150, 299, 1600, 380000), jan3 + 120));
    EXPECT_EQ(page->m_pMainBuffer->GetBars()[1].m_nClose, 288);
}

TEST_F(KLineAnswerTest, FuturesOnMinutesTakeTheirOwnRecords) {
    AddMarket(0x4100, {MakeCode(0x4101, "IF2401", "期指")});
    page = Make(0x4101, 3, 2, 0, &host);
    // Make has set the stock to 600000 of the futures market, so it is replaced here before
    // ChangeStock moves the page to the contract.
    stock = StockOf(0x4101, "IF2401");
    page->OnInitialUpdate(&host, 1);
    page->ChangeStock(&stock);
    Deliver(Bars(0x0E07, {PackMinuteBarTime(2024, 1, 3, 9, 35), PackMinuteBarTime(2024, 1, 3, 9, 40)}));
    ASSERT_EQ(page->GetBarCount(), 2);
    const BarRecord before = page->m_pMainBuffer->GetBars()[1];
    // An earlier total is set by hand. Without it the first push would change nothing anyway, and
    // the check would not show that the record type was refused.
    page->m_pMainBuffer->m_dwLastTotalVolume = 10;
    const int64_t t = MakeMarketTime(2024, 1, 3, 9, 41, 0);
    Deliver(Push(stock.m_code, QuoteBody(200, 300, 150, 299, 1600, 8100), t));
    EXPECT_EQ(std::memcmp(&page->m_pMainBuffer->GetBars()[1], &before, sizeof before), 0) << "0x0A01 is not theirs";
    // A futures record addressed to someone (key not 0) changes nothing.
    std::vector<BYTE> records(20 + 20, 0);
    const WORD type = 0x0A10;
    const int32_t key = 5, count = 1, time = static_cast<int32_t>(t), last = 299;
    std::memcpy(records.data(), &type, 2);
    std::memcpy(records.data() + 4, &key, 4);
    std::memcpy(records.data() + 8, &stock.m_code, 8);
    std::memcpy(records.data() + 16, &count, 4);
    std::memcpy(records.data() + 24, &time, 4);
    std::memcpy(records.data() + 28, &last, 4);
    Deliver(records);
    EXPECT_EQ(std::memcmp(&page->m_pMainBuffer->GetBars()[1], &before, sizeof before), 0);
}

// Statistics blocks pushed whole, then updated record by record.
std::vector<BYTE> PushBlock(const StockCode& code, int serial, uint32_t key, int16_t kind, int32_t time,
                            const std::vector<std::vector<BYTE>>& records, int32_t claimed = -1) {
    std::vector<BYTE> a(36, 0);
    const WORD type = 0x0509;
    const int32_t length = claimed >= 0 ? claimed : static_cast<int32_t>(records.size() * 120);
    std::memcpy(a.data(), &type, 2);
    a[2] = static_cast<BYTE>(serial);
    std::memcpy(a.data() + 4, &key, 4);
    std::memcpy(a.data() + 8, &code, 8);
    std::memcpy(a.data() + 16, &kind, 2);
    std::memcpy(a.data() + 20, &time, 4);
    std::memcpy(a.data() + 32, &length, 4);
    for (const auto& r : records) a.insert(a.end(), r.begin(), r.end());
    return a;
}

std::vector<BYTE> StatisticsRecord(uint32_t barKey, int32_t value, float first) {
    std::vector<BYTE> r(120, 0);
    std::memcpy(r.data(), &barKey, 4);
    std::memcpy(r.data() + 4, &value, 4);
    std::memcpy(r.data() + 8, &first, 4);
    return r;
}

// A 0x0A11 record: time, value, group A's first float and its 8-byte tail.
std::vector<BYTE> Update(int32_t time, int32_t value, float first, int64_t tail) {
    std::vector<BYTE> u(124, 0);
    std::memcpy(u.data() + 4, &time, 4);
    std::memcpy(u.data() + 8, &value, 4);
    std::memcpy(u.data() + 12, &first, 4);
    std::memcpy(u.data() + 12 + 48, &tail, 8);
    return u;
}

// The count at offset 16 is a number of records, unlike the length in bytes of a whole block. A
// claimed count overrides it in the same way.
std::vector<BYTE> Updates(const StockCode& code, int serial, int32_t key, const std::vector<std::vector<BYTE>>& records,
                          int32_t claimed = -1) {
    std::vector<BYTE> a(20, 0);
    const WORD type = 0x0A11;
    const int32_t count = claimed >= 0 ? claimed : static_cast<int32_t>(records.size());
    std::memcpy(a.data(), &type, 2);
    a[2] = static_cast<BYTE>(serial);
    std::memcpy(a.data() + 4, &key, 4);
    std::memcpy(a.data() + 8, &code, 8);
    std::memcpy(a.data() + 16, &count, 4);
    for (const auto& r : records) a.insert(a.end(), r.begin(), r.end());
    return a;
}

TEST_F(KLineAnswerTest, StatisticsBlocksArePushedWholeThenUpdated) {
    Deliver(Bars(0x0E07, {20240102, 20240103}));
    const int32_t t0 = static_cast<int32_t>(MakeMarketTime(2024, 1, 3, 9, 30, 0));
    const auto block = [&] { return page->m_pDataSource->GetDataBlock('g'); };
    // Reads a float out of the stored block by record number and byte offset. The block is fetched
    // anew on each call, since an update can lengthen it and move its bytes.
    const auto recordAt = [&](size_t i, size_t offset) {
        float f;
        std::memcpy(&f, block()->data() + i * 120 + offset, 4);
        return f;
    };
    // The packet claims 1000 bytes and holds 120. A whole block is refused in that case, while an
    // update with too high a count, further down, is cut to the records present.
    Deliver(PushBlock(stock.m_code, serial, page->GetKeyHandle(), 'g', t0, {StatisticsRecord(20240102, 1, 1.0f)}, 1000));
    EXPECT_EQ(block(), nullptr) << "a block longer than its packet is dropped";
    Deliver(PushBlock(stock.m_code, serial, page->GetKeyHandle(), 'g', t0,
                      {StatisticsRecord(20240102, 1, 1.0f), StatisticsRecord(20240103, 2, 2.0f)}));
    ASSERT_NE(block(), nullptr);
    EXPECT_EQ(block()->size(), 240u);
    EXPECT_EQ(page->m_pMainBuffer->m_tSpare, t0) << "the block's time";

    // An update of the same day adds into the last record; an older one is
    // skipped, one of the same time applied; another key changes nothing.
    const int32_t t1 = t0 + 600;
    Deliver(Updates(stock.m_code, serial, 5, {Update(t1, 9, 100.0f, 7)}));
    EXPECT_FLOAT_EQ(recordAt(1, 8), 2.0f);
    // Key 0 addresses any page. The first update gives 2.0 + 0.5 = 2.5, the second is older than
    // t1 and skipped, and the third has the same time and gives 2.75. The claimed million records
    // are cut to the three present.
    Deliver(Updates(stock.m_code, serial, 0, {Update(t1, 9, 0.5f, 7), Update(t0, 9, 100.0f, 7), Update(t1, 10, 0.25f, 8)},
                    1000000));
    ASSERT_EQ(block()->size(), 240u);
    EXPECT_FLOAT_EQ(recordAt(1, 8), 2.75f) << "older than the update time: skipped; a lying count is clipped";
    int32_t value;
    int64_t tail;
    std::memcpy(&value, block()->data() + 120 + 4, 4);
    std::memcpy(&tail, block()->data() + 120 + 56, 8);
    // Floats are added up, but value and tail are replaced, so they hold what the last applied
    // update carried: 10 and 8.
    EXPECT_EQ(value, 10);
    EXPECT_EQ(tail, 8);
    EXPECT_EQ(page->m_pMainBuffer->m_tSpare, t1);

    // The next day opens a record, keyed by the buffer's last bar.
    const int32_t nextDay = static_cast<int32_t>(MakeMarketTime(2024, 1, 4, 9, 31, 0));
    // The update's time falls on a new day, so a third record of 120 bytes is added and starts at
    // 4.0 instead of adding to 2.75. The bars still end on 3 January, and the new record takes
    // that date as its key.
    Deliver(Updates(stock.m_code, serial, 0, {Update(nextDay, 3, 4.0f, 1)}));
    ASSERT_EQ(block()->size(), 360u);
    EXPECT_FLOAT_EQ(recordAt(2, 8), 4.0f);
    uint32_t key;
    std::memcpy(&key, block()->data() + 240, 4);
    EXPECT_EQ(key, 20240103u);
    EXPECT_EQ(page->m_pMainBuffer->m_nPageInt1, 3);
}

TEST_F(KLineAnswerTest, TheSendListPutsTheBarRequestFirst) {
    auto typeOf = [](const RequestPacket& p) { return static_cast<WORD>(p[0] | p[1] << 8); };
    RequestPacketList packets;
    RequestStockList codes;
    // The page's own bar request leads the list, and the quote request and the futures request
    // close it. They are found by position from the end, because other packets may lie between.
    ASSERT_EQ(page->CollectSendList(5, FALSE, packets, codes), 1);
    ASSERT_GE(packets.size(), 3u);
    EXPECT_EQ(typeOf(packets.front()), 0x0E07);
    const RequestPacket& quote = packets[packets.size() - 2];
    ASSERT_EQ(quote.size(), 28u);
    EXPECT_EQ(typeOf(quote), 0x0201);
    uint32_t key;
    std::memcpy(&key, quote.data() + 4, 4);
    EXPECT_EQ(key, page->GetKeyHandle()) << "its answer is the page's";
    EXPECT_EQ(std::memcmp(quote.data() + 20, &stock.m_code, 8), 0);
    const RequestPacket& futures = packets.back();
    ASSERT_EQ(futures.size(), 28u);
    EXPECT_EQ(typeOf(futures), 0x0A10);
    EXPECT_EQ(futures[3], 4) << "server class 1";
    EXPECT_EQ(futures[16], 0) << "a stock asks for no futures records";

    // Bars only: the bar requests alone, no code lists.
    page->m_bRequestsSent = FALSE;
    // The request mark is cleared before collecting a second time. A leftover code is put into the
    // list to show that the bars-only way empties it, and the answer gains the bit 0x800.
    packets.clear();
    codes.push_back(&stock);
    ASSERT_EQ(page->CollectSendList(5, TRUE, packets, codes), 0x801);
    for (const RequestPacket& p : packets) EXPECT_EQ(typeOf(p), 0x0E07);
    EXPECT_TRUE(codes.empty());

    // A futures contract on five minutes asks for its live records.
    auto futuresPage = Make(0x4101, 3, 2, 0, &host);
    ASSERT_NE(futuresPage->GetStockRecord(), nullptr);
    EXPECT_EQ(futuresPage->MakeFuturesCodeRequest(5)[16], 1);
    EXPECT_EQ(std::memcmp(futuresPage->MakeFuturesCodeRequest(5).data() + 20, &futuresPage->GetStockRecord()->m_code, 8), 0);
}

TEST_F(KLineAnswerTest, TheInverseRateInvertsEachBarOnce) {
    page->m_bInverseRate = 1;
    Deliver(Bars(0x0E07, {20240102, 20240103}));
    ASSERT_EQ(page->GetBarCount(), 2);
    const int unit = page->m_nPriceUnit;
    const auto close = [&](int i) { return page->m_pMainBuffer->GetBars()[i].m_nClose; };
    // The inverse of a price is unit * unit / price in whole numbers, here with the plain close
    // 210. If the unit were 1000, the result would be 1000000 / 210 = 4761. The product is taken
    // in 64 bits so that a large unit does not overflow.
    EXPECT_EQ(close(1), static_cast<int32_t>(static_cast<int64_t>(unit) * unit / 210));
    EXPECT_EQ(page->FindFigure(kMainKLineKey)->GetBars()[1].m_nClose, close(1)) << "the figures show it";
    // Applying again (a redraw, another buffer's answer) keeps the inverse,
    // never the plain rate back.
    page->ApplyBars(*page->m_pMainBuffer, &host, FALSE, FALSE, nullptr);
    EXPECT_EQ(close(1), static_cast<int32_t>(static_cast<int64_t>(unit) * unit / 210));
    page->m_bInverseRate = 0;
    // The TRUE asks for the working bars to be rebuilt from the received ones. That is how the
    // plain 210 comes back exactly, with no rounding left from dividing twice.
    page->ApplyBars(*page->m_pMainBuffer, &host, TRUE, FALSE, nullptr);
    EXPECT_EQ(close(1), 210) << "rebuilt from the received bars";
}

TEST_F(KLineAnswerTest, TotalsThatGoBackGiveNoHugeDelta) {
    // On the week period a quote adds the growth of the day's total to the bar, so a wrong
    // difference would stay in the week's volume.
    page->SetPeriod(7, nullptr, &host, 0);
    Deliver(Bars(0x0E07, {20240105}));
    CBarBuffer& buffer = *page->m_pMainBuffer;
    const uint32_t volumeBefore = buffer.GetBars()[0].m_dwVolume;
    // The remembered total of 5000 is higher than the next quote's 100. Subtracted without a sign
    // this would give 4294962396, so the quote adds nothing and only sets the new starting total.
    buffer.m_dwLastTotalVolume = 5000;
    buffer.m_fLastAmount = 9000;
    const int64_t friday = MakeMarketTime(2024, 1, 5, 10, 0, 0);
    page->ApplyRealtimeRecord(buffer, QuoteBody(100, 200, 50, 120, 100, 200).data(), 30, &host,
                              Common(friday).data());
    EXPECT_EQ(buffer.GetBars()[0].m_dwVolume, volumeBefore) << "no wrapped unsigned delta";
    EXPECT_EQ(buffer.m_dwLastTotalVolume, 100u) << "the totals start again from the quote";
    page->ApplyRealtimeRecord(buffer, QuoteBody(100, 200, 50, 125, 400, 500).data(), 31, &host,
                              Common(friday + 60).data());
    // The total grows from 100 to 400, and the 300 are converted into lots before they are added.
    // The lower limit of 1 keeps the expected value free of a division by zero.
    EXPECT_EQ(buffer.GetBars()[0].m_dwVolume, volumeBefore + 300 / std::max(1, GetStockLotSize(&buffer.m_code, std::vector<BYTE>(112, 0).data(), 112)));
}

// ---- bar preparation ----

TEST(MergeBarsByKeyTest, RunsOfOneDirection) {
    std::vector<BarRecord> bars = BarsOn({20240102, 20240103, 20240104, 20240105, 20240108, 20240109});
    // The volumes run from 10 to 60. The runs are [10], [11, 12], [11, 11] and [13]; an equal
    // close continues the run it follows. The merged volumes are therefore 10, 20 + 30 = 50, 40 +
    // 50 = 90 and 60.
    const int closes[] = {10, 11, 12, 11, 11, 13};
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].m_nClose = closes[i];
        bars[i].m_dwVolume = static_cast<uint32_t>(10 * (i + 1));
    }
    // The bars are merged in place, so the two records are copied before the call overwrites them.
    // A merged bar has the open of its first bar and the close and date of its last.
    const BarRecord first = bars[0], second = bars[1];
    ASSERT_EQ(MergeBarsByKey(bars.data(), 6), 4);
    EXPECT_EQ(bars[0].m_dwVolume, first.m_dwVolume) << "[10]";
    EXPECT_EQ(bars[1].m_nOpen, second.m_nOpen) << "[11, 12]";
    EXPECT_EQ(bars[1].m_nClose, 12);
    EXPECT_EQ(bars[1].m_dwDate, 20240104u);
    EXPECT_EQ(bars[1].m_dwVolume, 50u);
    EXPECT_EQ(bars[2].m_nClose, 11) << "[11, 11]";
    EXPECT_EQ(bars[2].m_dwVolume, 90u);
    EXPECT_EQ(bars[3].m_nClose, 13) << "the last run is written too";
    EXPECT_EQ(bars[3].m_dwDate, 20240109u);
}

TEST_F(KLineAnswerTest, MemosMarkTheirBars) {
    // The second memo is dated on a Saturday without a bar. It must not slide to the next trading
    // day, so the bar of 8 January stays without flags.
    page->m_memos = {{20240103, "开会"}, {20240106, "周六"}};
    Deliver(Bars(0x0E07, {20240102, 20240103, 20240104, 20240108}));
    const BarRecord* bars = page->m_pMainBuffer->GetBars();
    ASSERT_EQ(page->GetBarCount(), 4);
    EXPECT_EQ(bars[1].m_dwFlags & 0x2400, 0x2400u);
    for (int i : {0, 2, 3}) EXPECT_EQ(bars[i].m_dwFlags, 0u) << i;
    // The direction bar mode merges the working bars, never the received ones.
    page->m_nBarModeCommand = 28749;
    page->ApplyBars(*page->m_pMainBuffer, &host, TRUE, FALSE, nullptr);
    EXPECT_LT(page->GetBarCount(), 4);
    // The second set of bars keeps all four as received, so switching the bar mode off again can
    // start from them.
    EXPECT_EQ(page->m_pMainBuffer->m_nSecondCount, 4);
}

// ---- mark tips ----

TEST(MarkTipTextTest, ExRightsParts) {
    // Bonus, dividend and rights are stored per share and shown per ten: 0.3 becomes 3 and 0.05
    // becomes 0.5. The rights price is a price and stays 5.5. Parts that are zero are left out of
    // the text.
    ExRightsRecord bonus{};
    bonus.m_nDate = 20050620;
    bonus.m_fBonus = 0.3f;
    bonus.m_fDividend = 0.05f;
    EXPECT_EQ(FormatExRightsTip(bonus), CString("2005年06月20日除权(每十股:送3股,红利0.5元)"));
    ExRightsRecord rights{};
    rights.m_nDate = 20050620;
    rights.m_fRights = 0.3f;
    rights.m_fRightsPrice = 5.5f;
    EXPECT_EQ(FormatExRightsTip(rights), CString("2005年06月20日除权(每十股:配3股,配股价5.5)"));
}

TEST_F(KLineAnswerTest, MarkTipsOfSelectionsAndMemos) {
    Deliver(Bars(0x0E07, {20240102, 20240103, 20240104, 20240105, 20240108, 20240109, 20240110, 20240111}));
    page->SetRectOnHost(CRect(0, 0, 800, 600), &host);
    auto* kline = page->FindFigure(kMainKLineKey);
    BarRecord* bars = page->m_pMainBuffer->GetBars();
    // The bar keeps no more than a handle to the chain, and the chain a pointer to the date. Both
    // are locals of this test and have to live until the last tip has been asked for.
    BarInfoChainList store;
    BarInfoChain* chain = store.NewChain();
    uint32_t hit = 20240109;
    chain->GetFollowing(2)->m_pValue = &hit;
    bars[5].m_dwExtraHandle = BarInfoChainList::HandleOf(chain);
    bars[5].m_dwFlags |= 0x100;
    page->m_strLastSelection = "均线金叉";
    const RECT plot = kline->GetPainter()->GetPlotRect();
    // Gives the x position of a bar, so that the tips are asked for at the place where its mark is
    // drawn.
    auto at = [&](int bar) { return static_cast<int>(kline->GetBarPos(bar)); };

    SmartTipText tip;
    // The selection mark is on bar 5. Asked for at bar 7 it is found, two bars away; from bar 2 it
    // is three bars away and out of reach. The height matters too: 5 pixels above the plot's
    // bottom is in the selection band and 60 is above the bands.
    ASSERT_TRUE(kline->GetMarkTip(tip, 7, at(7), plot.bottom - 5)) << "a mark two bars left";
    EXPECT_EQ(tip.caption, CString("选股提示"));
    EXPECT_EQ(tip.body, CString("2024年01月09日 均线金叉"));
    EXPECT_FALSE(kline->GetMarkTip(tip, 2, at(2), plot.bottom - 5)) << "a mark three bars right";
    EXPECT_FALSE(kline->GetMarkTip(tip, 7, at(7), plot.bottom - 60)) << "above the bands";

    // Bar 3 is 5 January. Of the three memos two have that date; they are numbered in list order,
    // and each ends with a line break.
    bars[3].m_dwFlags |= 0x400;
    page->m_memos = {{20240105, "开会"}, {20240104, "别的一天"}, {20240105, "调仓"}};
    ASSERT_TRUE(kline->GetMarkTip(tip, 3, at(3), plot.bottom - 20));
    EXPECT_EQ(tip.caption, CString("备忘录提示"));
    EXPECT_EQ(tip.body, CString("1、开会\r\n2、调仓\r\n"));
    // A memo mark answers only at its own bar. Bar 4 is right beside it and gives no tip, unlike
    // the selection mark, which is found from two bars away.
    EXPECT_FALSE(kline->GetMarkTip(tip, 4, at(4), plot.bottom - 20)) << "no memo mark on that bar";
}

// ---- after-hours saving ----

TEST_F(KLineAnswerTest, AfterHoursSavingWritesTheBarsAsReceived) {
    // Multiple 1 with unit 16 describes plain day bars, which is the kind of file that is read
    // back below.
    page->m_barRequest.m_wMultiple = 1;
    page->m_barRequest.m_wUnit = 16;
    CBarBuffer& buffer = *page->m_pMainBuffer;
    // Two plausible days of the stock (the store takes no other) and a bar of no date.
    std::vector<BarRecord> received = {storefixtures::Bar(20240102, 1000, 1050, 990, 1010),
                                       storefixtures::Bar(0, 1000, 1050, 990, 1010),
                                       storefixtures::Bar(20240103, 1010, 1060, 1000, 1040)};
    buffer.SetSecondBars(received.data(), 3);
    buffer.m_nSecondCount = 3;
    // The working bars are adjusted: they never reach the file.
    std::vector<BarRecord> adjusted = BarsOn({20240102, 20240103});
    for (BarRecord& b : adjusted) b.m_nClose /= 2;
    buffer.SetBars(adjusted.data(), 2);
    buffer.m_nBarCount = 2;
    // Saving happens while the page is destroyed, so the file can be read only after this.
    page.reset();

    int16_t period = 1;
    const CString path = BuildDataFilePath(&stock.m_code, kDataDayBars, 0, "", &period);
    const std::string bytes = testsupport::ReadFileBytes(path::ToNative(path.view()));
    // The size is checked before the bytes are read as records. It is two records and not three,
    // so the bar without a date was left out.
    ASSERT_EQ(bytes.size(), 2 * sizeof(BarRecord));
    BarArray stored_{reinterpret_cast<const BarRecord*>(bytes.data()), 2};
    const BarArray* stored = &stored_;
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->m_nCount, 2);
    EXPECT_EQ(stored->m_pBars[0].m_nClose, received[0].m_nClose);
    EXPECT_EQ(stored->m_pBars[1].m_dwDate, 20240103u);
}

TEST_F(KLineAnswerTest, ClosingAPageOfTheNewestBarsLeavesTheLongerFileAsItIs) {
    page->m_barRequest.m_wMultiple = 1;
    page->m_barRequest.m_wUnit = 16;
    std::vector<uint32_t> dates;  // 783 days of 28-day months from 2021
    // Months of 28 days keep each date valid. 336 days make a year, so the last index 782 gives
    // year 2023, month 4 and day 27, that is 20230427.
    for (uint32_t i = 0; i < 783; ++i) dates.push_back((2021 + i / 336) * 10000 + (i / 28 % 12 + 1) * 100 + i % 28 + 1);
    int16_t period = 1;
    const CString path = BuildDataFilePath(&stock.m_code, kDataDayBars, 0, "", &period);
    const std::vector<BarRecord> all = BarsOn(dates);
    const std::string stored = storefixtures::BarBytes(all);
    ASSERT_TRUE(atomicfile::WriteFile(path.view(), stored));
    std::vector<BarRecord> window(all.end() - 300, all.end());
    // The page gets just the newest 300 of the 783 stored bars, as after a request for the last
    // few hundred.
    page->MergeBars(*page->m_pMainBuffer, window.data(), 300, &host);
    ASSERT_EQ(page->m_pMainBuffer->m_nSecondCount, 300);
    page.reset();
    // The file is compared byte for byte. Writing the 300 bars over it on closing would lose the
    // 483 older ones.
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(path.view())), stored);
}

}  // namespace
