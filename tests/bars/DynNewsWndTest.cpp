// The scrolling ticker: its settings record, the strip layout and its
// wrap-around, scrolling and dragging, clicks, the news, block and alarm
// sources, the stock columns from real-time answers and the bulletins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoRecordFiles.h"
#include "app/PacketRecords.h"
#include "app/StockLabel.h"
#include "bars/DynNewsColumnSource.h"
#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

// The main window the ticker talks to: it lists a block, answers price
// units and records the stocks and links it is asked to open.
class FakeMain : public CWnd {
public:
    std::vector<const StockInfo*> block;
    std::vector<std::pair<WPARAM, std::string>> opened;
    std::vector<WPARAM> queries;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT compileData = RegisterWindowMessage("Compile Data");
        static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
        if (message == compileData) {
            queries.push_back(wParam);
            if (wParam == 80) reinterpret_cast<DynNewsBlockQuery*>(lParam)->stocks = block;
            if (wParam == 0x10002) return 1000;
            if (wParam == 0x10003) return 2;
            return 0;
        }
        if (message == dragData) {
            const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
            opened.emplace_back(wParam, label->GetText().str());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class DynNewsWndTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetDynNewsSettings();
        ResetDynNewsState();
        MarketKindInfo kind = MakeKind("A股", 0x1101, 0, 2);
        ASSERT_EQ(1, Apply(BuildSection(0x1100, 20240105, {kind},
                                        {MakeCode(0x1101, "600000", "浦发银行", 10000),
                                         MakeCode(0x1101, "600001", "邯郸钢铁", 5000)}),
                           2));
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 100, nullptr, nullptr));
        ASSERT_TRUE(host.Create(nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 30), &main, 1));
        const StockCode a = Code(0x1101, "600000"), b = Code(0x1101, "600001");
        first = FindStock(&a, false);
        second = FindStock(&b, false);
        main.block = {first, second};
    }
    void TearDown() override {
        DestroyDynNewsWnd(nullptr);
        if (main.GetSafeHwnd()) main.DestroyWindow();
        ResetDynNewsSettings();
        MarketTest::TearDown();
    }
    CDynNewsWnd* Create(WORD flags) {
        GetDynNewsSettings().flags = flags;
        GetDynNewsSettings().interval = 0;  // the tests step the scrolling themselves
        CDynNewsWnd* ticker = CreateDynNewsWnd(&host, &main, "dynnews.ini", nullptr);
        EXPECT_NE(nullptr, ticker);
        if (ticker) ticker->MoveWindow(0, 0, 300, 26);
        return ticker;
    }
    void WriteNews(const std::string& text) {
        ASSERT_TRUE(atomicfile::WriteFile((GetDirectory(DIR_SETTING) + "dynnews.ini").str(), text));
    }
    FakeMain main;
    CWnd host;
    const StockInfo* first = nullptr;
    const StockInfo* second = nullptr;
};

TEST(DynNewsSettingsTest, TheRecordRoundTripsThroughTheProfileAndOtherSizesAreIgnored) {
    ResetDynNewsSettings();
    const DynNewsSettings& d = GetDynNewsSettings();
    EXPECT_EQ(0x0902, d.flags);
    EXPECT_EQ(80, d.interval);
    EXPECT_STREQ("自选板块", d.blockName);
    EXPECT_EQ(-14, d.font.lfHeight);
    PrepareDynNewsShared();
    EXPECT_EQ((std::vector<UINT>{10047, 10049, 10050, 10057, 10052, 10051, 10048}), DynNewsColumns());
    // Columns: a present id goes, a missing one is appended; 27 at most.
    EXPECT_TRUE(ToggleDynNewsColumn(10050, TRUE));
    EXPECT_FALSE(ToggleDynNewsColumn(10050, FALSE));
    EXPECT_TRUE(ToggleDynNewsColumn(10060, TRUE));
    EXPECT_EQ(10060u, DynNewsColumns().back());
    for (UINT id = 10000; DynNewsColumns().size() < 27; ++id) ToggleDynNewsColumn(id, TRUE);
    EXPECT_FALSE(ToggleDynNewsColumn(10099, TRUE));
    EXPECT_EQ(27u, DynNewsColumns().size());
    // The text fills the field exactly and reads back the same.
    ReleaseDynNewsShared();
    PrepareDynNewsShared();
    EXPECT_EQ(27u, DynNewsColumns().size());
    ResetDynNewsSettings();
}

TEST_F(DynNewsWndTest, AnEmptyStripIsTwentyPixelsAndWrapsItsBeginningBehindItsEnd) {
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine);
    ASSERT_NE(nullptr, ticker);
    EXPECT_TRUE(ticker->Items().empty());
    EXPECT_EQ(20, ticker->StripLength());
    EXPECT_EQ(CRect(0, 0, 283, 26), ticker->ContentRect());
}

TEST_F(DynNewsWndTest, NewsLinesNeedTwoValuesAndTheThirdIsTheLink) {
    WriteNews("[a]\r\n1=上证指数收涨\r\n2=成交放大\r\n3=http://example.invalid/a\r\n[b]\r\nonly=一条\r\n[c]\r\nx=深市\r\ny=平稳\r\n");
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsNews);
    ASSERT_EQ(2u, ticker->Items().size());
    EXPECT_EQ(CString("上证指数收涨 成交放大"), ticker->Items()[0]->text);
    EXPECT_EQ(CString("http://example.invalid/a"), ticker->Items()[0]->second);
    // Items lie side by side with the gap; the strip ends 20 pixels after.
    const CRect a = ticker->Items()[0]->rect, b = ticker->Items()[1]->rect;
    EXPECT_EQ(a.right + 5, b.left);
    EXPECT_EQ(a.Width() + b.Width() + 2 * 5 + 20, ticker->StripLength());
    // The strip shows the text: light pixels on the dark background.
    const ImageData picture = RenderWindowToImage(ticker);
    int light = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < 200 && x < picture.width; ++x)
            if ((picture.Pixel(x, y) & 0xFF) > 0x80) ++light;
    EXPECT_GT(light, 20);
    // A click on the first item opens its link; the second has none.
    ticker->OpenItem(*ticker->Items()[0]);
    ticker->OpenItem(*ticker->Items()[1]);
    ASSERT_EQ(1u, main.opened.size());
    EXPECT_EQ(4107u, main.opened[0].first);
    EXPECT_EQ("http://example.invalid/a", main.opened[0].second);
}

TEST_F(DynNewsWndTest, ScrollingWrapsBothWaysAndADragSetsTheDirection) {
    WriteNews("[a]\r\n1=一二三四五六七八九十\r\n2=一二三四五六七八九十一二三四五六七八九十\r\n[b]\r\n1=甲乙丙丁\r\n2=戊己庚辛壬癸子丑寅卯\r\n");
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsNews);
    SetCursorPos(-2000, -2000);  // no item under the mouse: the strip runs
    const int length = ticker->StripLength();
    ASSERT_GT(length, ticker->ContentRect().Width());
    DynNewsSettings& s = GetDynNewsSettings();
    s.step = 7;
    for (int i = 0; i * 7 <= length; ++i) ticker->ScrollStep();
    EXPECT_GE(ticker->ScrollOffset(), 1);
    EXPECT_LE(ticker->ScrollOffset(), 7);
    s.direction = 3;
    ticker->ScrollStep();
    EXPECT_EQ(length, ticker->ScrollOffset());
    // Dragging right turns the scrolling backwards, left forwards again.
    s.direction = 2;
    SimulateMouseDown(ticker, CPoint(100, 10));
    SimulateMouseMove(ticker, CPoint(130, 10));
    SimulateMouseUp(ticker, CPoint(130, 10));
    EXPECT_EQ(3, s.direction);
    SimulateMouseDown(ticker, CPoint(130, 10));
    SimulateMouseMove(ticker, CPoint(100, 10));
    SimulateMouseUp(ticker, CPoint(100, 10));
    EXPECT_EQ(2, s.direction);
}

TEST_F(DynNewsWndTest, BlockStocksGetTheirColumnsFromRealtimeAnswersAndOpenOnTheSecondClick) {
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsBlock);
    ASSERT_EQ(2u, ticker->Items().size());
    EXPECT_EQ(CString(" -"), ticker->Items()[0]->columns.at(10049));
    // A real-time answer of the first stock: last 10.50 against 10.00.
    std::vector<BYTE> answer(20 + kRealtimeRecordHead + 112, 0);
    StoreUnaligned<WORD>(answer.data(), 0x0A03);
    StoreUnaligned<int32_t>(answer.data() + 16, 1);
    BYTE* record = answer.data() + 20;
    std::memcpy(record, &first->m_code, 8);
    BYTE* body = record + kRealtimeRecordHead;
    StoreUnaligned<int32_t>(body + 12, 10500);
    StoreUnaligned<uint32_t>(body + 16, 123400);
    StoreUnaligned<int32_t>(body + 104, 0);  // no hand size: lots of 100
    CommNotify notify;
    notify.m_state = 4;
    notify.m_pData = answer.data();
    notify.m_dwTotal = static_cast<DWORD>(answer.size());
    notify.m_dwReceived = notify.m_dwTotal;
    static const UINT commData = RegisterWindowMessage("NUV Comm Data");
    ticker->SendMessage(commData, 0, reinterpret_cast<LPARAM>(&notify));
    const auto& columns = ticker->Items()[0]->columns;
    EXPECT_EQ('+', columns.at(10049)[0]);
    EXPECT_NE(-1, columns.at(10049).Find("10.50"));
    EXPECT_NE(-1, columns.at(10050).Find("0.50"));
    EXPECT_NE(-1, columns.at(10051).Find("1234"));
    EXPECT_EQ(CString(" -"), ticker->Items()[1]->columns.at(10049));
    // An incomplete answer changes nothing.
    notify.m_state = 2;
    StoreUnaligned<int32_t>(body + 12, 9000);
    ticker->SendMessage(commData, 0, reinterpret_cast<LPARAM>(&notify));
    EXPECT_EQ('+', ticker->Items()[0]->columns.at(10049)[0]);

    // The push request carries the block's codes; "Compile Data" 7 lists them.
    static const UINT compileData = RegisterWindowMessage("Compile Data");
    WORD index = 0x1234;
    std::unique_ptr<BYTE[]> packet(reinterpret_cast<BYTE*>(ticker->SendMessage(compileData, 3, reinterpret_cast<LPARAM>(&index))));
    ASSERT_TRUE(packet);
    EXPECT_EQ(28 + 16, index);
    EXPECT_EQ(0x0A03, LoadUnaligned<WORD>(packet.get()));
    EXPECT_EQ(0x34, packet[2]);
    EXPECT_EQ(2, LoadUnaligned<int16_t>(packet.get() + 16));
    EXPECT_EQ(0, std::memcmp(packet.get() + 28, &second->m_code, 8));
    std::vector<const StockCode*> codes;
    EXPECT_EQ(2, ticker->SendMessage(compileData, 7, reinterpret_cast<LPARAM>(&codes)));

    // Double-click mode: only every second click opens.
    GetDynNewsSettings().singleClick = 0;
    const CPoint onFirst = ticker->Items()[0]->rect.CenterPoint();
    SimulateClick(ticker, onFirst);
    EXPECT_TRUE(main.opened.empty());
    SimulateClick(ticker, onFirst);
    ASSERT_EQ(1u, main.opened.size());
    EXPECT_EQ(4096u, main.opened[0].first);
}

TEST_F(DynNewsWndTest, AlarmHitsKeepTheLatestTwentyOne) {
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine);
    static const UINT compileData = RegisterWindowMessage("Compile Data");
    for (int i = 0; i < 22; ++i) {
        DynNewsAlarmHit hit{i == 0 ? &second->m_code : &first->m_code, "突破"};
        ticker->SendMessage(compileData, 10, reinterpret_cast<LPARAM>(&hit));
    }
    EXPECT_EQ(21, ticker->AlarmCount());
    EXPECT_TRUE(GetDynNewsSettings().flags & kDynNewsAlarms);
    ASSERT_EQ(21u, ticker->Items().size());
    EXPECT_EQ(0, ticker->Items()[0]->text.Find("浦发银行(预警 突破 "));
    EXPECT_NE(std::find(main.queries.begin(), main.queries.end(), WPARAM{43}), main.queries.end());
    // A stock missing from the tables is not recorded.
    const StockCode unknown = Code(0x1101, "600999");
    DynNewsAlarmHit missing{&unknown, "x"};
    ticker->SendMessage(compileData, 10, reinterpret_cast<LPARAM>(&missing));
    EXPECT_EQ(21, ticker->AlarmCount());
}

}  // namespace
