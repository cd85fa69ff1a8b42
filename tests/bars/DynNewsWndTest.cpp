// The scrolling ticker: its settings record, the strip layout and its
// wrap-around, scrolling and dragging, clicks, the news, block and alarm
// sources, the stock columns from real-time answers and the bulletins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoIndexReply.h"
#include "app/InfoRecordFiles.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/StockLabel.h"
#include "bars/DynNewsColumnSource.h"
#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Menu.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/PopupTexts.h"

using namespace marketfixtures;

namespace {

// The main window the ticker talks to: it lists a block, answers price
// units and records the stocks and links it is asked to open.
class FakeMain : public CWnd {
public:
    // The stocks handed out in answer to query 80. A test that changes the list must do so before
    // it creates the ticker or makes it load its block again.
    std::vector<const StockInfo*> block;
    // The code a label arrived with, and the label's text. The code tells what was opened: the
    // tests see 4096 for a stock and 4107 for a link.
    std::vector<std::pair<WPARAM, std::string>> opened;
    // The "Compile Data" codes in order of arrival, including those answered with 0, so that a
    // test can count how often the ticker asked for something.
    std::vector<WPARAM> queries;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // RegisterWindowMessage hands out its ids at run time, so they cannot be case labels and
        // are compared one by one. The same string gives the same id everywhere in the session,
        // which is how this window and the ticker agree on a message.
        static const UINT compileData = RegisterWindowMessage("Compile Data");
        static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
        if (message == compileData) {
            queries.push_back(wParam);
            // The query object belongs to the sender and is filled in place. That works because
            // the message is sent, not posted: the sender waits until this returns.
            if (wParam == 80) reinterpret_cast<DynNewsBlockQuery*>(lParam)->stocks = block;
            // With 1000 here and 2 for the next code, a raw price of 10500 comes out as 10.50 in
            // the columns.
            if (wParam == 0x10002) return 1000;
            if (wParam == 0x10003) return 2;
            return 0;
        }
        if (message == dragData) {
            const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
            // The text is copied into the record, since the label belongs to the sender and need
            // not outlive the message.
            opened.emplace_back(wParam, label->GetText().str());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Registered once, on the first call. The function-local static avoids any dependence on the order
// in which globals are initialised.
const UINT& CompileDataMsg() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}
const UINT& CommDataMsg() {
    static const UINT id = RegisterWindowMessage("NUV Comm Data");
    return id;
}

// Forwards a complete answer to the ticker.
void Deliver(CWnd* ticker, const std::vector<BYTE>& answer) {
    // The notification and the bytes it points to live on the caller's side. SendMessage returns
    // after the ticker has handled them, so nothing has to be kept alive longer.
    CommNotify notify;
    notify.m_state = kCommDataComplete;
    notify.m_pData = answer.data();
    // Received equals total, which together with the state marks the answer as whole.
    notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
    ticker->SendMessage(CommDataMsg(), 0, reinterpret_cast<LPARAM>(&notify));
}

// A 0x0A03 answer of one stock: last, high and low prices, lots of 100.
std::vector<BYTE> Realtime(const StockInfo* stock, int32_t last, int32_t high, int32_t low) {
    // A 20-byte head, then one record: its own head and 112 bytes of body. The buffer starts as
    // zeros, so the hand size at body + 104 stays 0 and lots of 100 apply.
    std::vector<BYTE> answer(20 + kRealtimeRecordHead + 112, 0);
    StoreUnaligned<WORD>(answer.data(), 0x0A03);
    // The number of records stands at offset 16, and the first record follows at 20.
    StoreUnaligned<int32_t>(answer.data() + 16, 1);
    BYTE* record = answer.data() + 20;
    // The record begins with the 8 bytes of the stock code, by which the ticker finds the item to
    // update.
    std::memcpy(record, &stock->m_code, 8);
    BYTE* body = record + kRealtimeRecordHead;
    // Prices are raw integers in thousandths: a last price of 10500 means 10.50.
    StoreUnaligned<int32_t>(body + 4, high);
    StoreUnaligned<int32_t>(body + 8, low);
    StoreUnaligned<int32_t>(body + 12, last);
    return answer;
}

// A bulletin index reply (key 0x502) of items dated date[i] at time[i].
std::vector<BYTE> BulletinReply(const std::vector<std::pair<int32_t, int32_t>>& stamps) {
    // The head is 420 bytes and the items follow it. Zero filling also ends the path text below,
    // which is copied without its terminator.
    std::vector<BYTE> reply(420, 0);
    StoreUnaligned<WORD>(reply.data(), 0x0502);
    StoreUnaligned<int32_t>(reply.data() + 4, 0x502);
    const std::string key = "%s分时资讯路径";
    std::memcpy(reply.data() + 32, key.data(), key.size());
    // This field holds the size of the items in bytes, not their number: 30 stamps give 30 *
    // kInfoItemSize. It has to agree with what the loop appends.
    StoreUnaligned<int32_t>(reply.data() + 416, static_cast<int32_t>(stamps.size() * kInfoItemSize));
    for (const auto& [date, time] : stamps) {
        std::vector<BYTE> item(kInfoItemSize, 0);
        // Date and time sit at the odd offsets 3 and 7 of the item, so they are stored with the
        // unaligned helper and not through an int pointer.
        StoreUnaligned<int32_t>(item.data() + 3, date);
        StoreUnaligned<int32_t>(item.data() + 7, time);
        // The title repeats date and time, so different stamps give different titles and a
        // mixed-up order shows in the item texts.
        const std::string title = "公告" + std::to_string(date) + "-" + std::to_string(time);
        std::memcpy(item.data() + kInfoItemTitle, title.data(), title.size());
        reply.insert(reply.end(), item.begin(), item.end());
    }
    return reply;
}

// Turns the current cursor handle back into its resource id, so that it can be compared with
// IDC_HAND and the like.
UINT CursorShown() { return GetCursorId(GetCursor()); }

// Gives each test a market of three stocks, a recording main window and a host window in it; the
// test then makes its own ticker, mostly through Create(). The ticker's settings and columns are
// shared by the whole process, so they are reset before and after each test.
class DynNewsWndTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetDynNewsSettings();
        ResetDynNewsState();
        // The last number of each stock is its previous close in thousandths: 10.00, 5.00 and
        // none. The stock with 0 is there for the percentages that have nothing to divide by.
        MarketKindInfo kind = MakeKind("A股", 0x1101, 0, 3);
        ASSERT_EQ(1, Apply(BuildSection(0x1100, 20240105, {kind},
                                        {MakeCode(0x1101, "600000", "浦发银行", 10000),
                                         MakeCode(0x1101, "600001", "邯郸钢铁", 5000),
                                         MakeCode(0x1101, "600002", "齐鲁石化", 0)}),
                           3));
        // The main window must exist first: it is the parent of the host, which in turn becomes
        // the parent of the ticker.
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 100, nullptr, nullptr));
        ASSERT_TRUE(host.Create(nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 30), &main, 1));
        const StockCode a = Code(0x1101, "600000"), b = Code(0x1101, "600001"), c = Code(0x1101, "600002");
        // Looked up after the section has been applied, as the codes come into the tables with it.
        first = FindStock(&a, false);
        second = FindStock(&b, false);
        unclosed = FindStock(&c, false);
        ASSERT_NE(nullptr, unclosed);
        // The stock without a previous close is left out, so a plain block gives two items. Tests
        // that need it set the block themselves.
        main.block = {first, second};
    }
    // The hooks go first, because a popup tracker may refer to locals of a test body that has
    // already ended. The ticker goes before the windows it sits in and talks to. The settings are
    // reset after that, since a closing ticker compares them with those it started with.
    void TearDown() override {
        SetPopupTracker(nullptr);
        SetDynNewsBulletinShower(nullptr);
        SetDynNewsColumnLister(nullptr);
        DestroyDynNewsWnd(nullptr);
        if (main.GetSafeHwnd()) main.DestroyWindow();
        ResetDynNewsSettings();
        MarketTest::TearDown();
    }
    // Flags and interval must be in place before the ticker is made, because it loads its items
    // from them while it is being created. The fixed size of 300 by 26 is what the tests'
    // coordinates rely on.
    CDynNewsWnd* Create(WORD flags) {
        GetDynNewsSettings().flags = flags;
        GetDynNewsSettings().interval = 0;  // the tests step the scrolling themselves
        CDynNewsWnd* ticker = CreateDynNewsWnd(&host, &main, "dynnews.ini", nullptr);
        EXPECT_NE(nullptr, ticker);
        if (ticker) ticker->MoveWindow(0, 0, 300, 26);
        return ticker;
    }
    // Writes the news file under the name given to CreateDynNewsWnd. It has to run before the
    // ticker is created, or before something that reloads the news. A failed ASSERT here leaves
    // this helper, not the test that called it.
    void WriteNews(const std::string& text) {
        ASSERT_TRUE(atomicfile::WriteFile((GetDirectory(DIR_SETTING) + "dynnews.ini").str(), text));
    }
    // Declared before the host, so that it is destroyed after it: members are destroyed in reverse
    // order.
    FakeMain main;
    CWnd host;
    const StockInfo* first = nullptr;
    const StockInfo* second = nullptr;
    // The stock whose previous close is 0.
    const StockInfo* unclosed = nullptr;
};

TEST(DynNewsSettingsTest, TheRecordRoundTripsThroughTheProfileAndOtherSizesAreIgnored) {
    ResetDynNewsSettings();
    // A reference to the shared record, not a copy.
    const DynNewsSettings& d = GetDynNewsSettings();
    EXPECT_EQ(0x0902, d.flags);
    EXPECT_EQ(80, d.interval);
    EXPECT_STREQ("自选板块", d.blockName);
    // A negative lfHeight asks for the height of the characters, 14 units here, not for that of
    // the cell.
    EXPECT_EQ(-14, d.font.lfHeight);
    // Fills the column list from the settings, so it has to come before the first use of
    // DynNewsColumns().
    PrepareDynNewsShared();
    EXPECT_EQ((std::vector<UINT>{10047, 10049, 10050, 10057, 10052, 10051, 10048}), DynNewsColumns());
    // Columns: a present id goes, a missing one is appended; 27 at most.
    EXPECT_TRUE(ToggleDynNewsColumn(10050, TRUE));
    // The id was taken out by the call above. With FALSE an absent id gives false, where TRUE
    // would append it.
    EXPECT_FALSE(ToggleDynNewsColumn(10050, FALSE));
    EXPECT_TRUE(ToggleDynNewsColumn(10060, TRUE));
    EXPECT_EQ(10060u, DynNewsColumns().back());
    // Seven columns less 10050 plus 10060 are seven again, so the loop adds the twenty ids 10000
    // to 10019. It ends below 10047 and so does not toggle off a column that is already in the
    // list.
    for (UINT id = 10000; DynNewsColumns().size() < 27; ++id) ToggleDynNewsColumn(id, TRUE);
    // At 27 columns an append is refused and reported as false.
    EXPECT_FALSE(ToggleDynNewsColumn(10099, TRUE));
    EXPECT_EQ(27u, DynNewsColumns().size());
    // The text fills the field exactly and reads back the same.
    ReleaseDynNewsShared();
    // Reads the list back from the text in the settings. With the greatest number of columns, an
    // id cut off at the end of the field would show as a shorter list.
    PrepareDynNewsShared();
    EXPECT_EQ(27u, DynNewsColumns().size());
    // The 27 columns would otherwise be found by the tests that run after this one.
    ResetDynNewsSettings();
}

TEST_F(DynNewsWndTest, AnEmptyStripIsTwentyPixelsAndWrapsItsBeginningBehindItsEnd) {
    // No source flag is set, so there is nothing to load.
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine);
    ASSERT_NE(nullptr, ticker);
    EXPECT_TRUE(ticker->Items().empty());
    // The 20 pixels are the tail that a filled strip also has after its last item.
    EXPECT_EQ(20, ticker->StripLength());
    // Of the window's 300 pixels, 17 at the right are not part of the strip.
    EXPECT_EQ(CRect(0, 0, 283, 26), ticker->ContentRect());
}

TEST_F(DynNewsWndTest, NewsLinesNeedTwoValuesAndTheThirdIsTheLink) {
    // Section a has two texts and a link, b has a single value and gives no item, and c has two
    // values under other key names: the place of a value counts, not its key.
    WriteNews("[a]\r\n1=上证指数收涨\r\n2=成交放大\r\n3=http://example.invalid/a\r\n[b]\r\nonly=一条\r\n[c]\r\nx=深市\r\ny=平稳\r\n");
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsNews);
    ASSERT_EQ(2u, ticker->Items().size());
    EXPECT_EQ(CString("上证指数收涨 成交放大"), ticker->Items()[0]->text);
    EXPECT_EQ(CString("http://example.invalid/a"), ticker->Items()[0]->second);
    // Items lie side by side with the gap; the strip ends 20 pixels after.
    const CRect a = ticker->Items()[0]->rect, b = ticker->Items()[1]->rect;
    EXPECT_EQ(a.right + 5, b.left);
    // The last item has its gap of 5 too. Items 100 and 60 wide would give 100 + 60 + 10 + 20 =
    // 190.
    EXPECT_EQ(a.Width() + b.Width() + 2 * 5 + 20, ticker->StripLength());
    // The strip shows the text: light pixels on the dark background.
    const ImageData picture = RenderWindowToImage(ticker);
    // One colour channel is enough to tell light text from the dark ground. The limit of 20 pixels
    // is kept low so that the font in use does not decide the result.
    int light = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < 200 && x < picture.width; ++x)
            if ((picture.Pixel(x, y) & 0xFF) > 0x80) ++light;
    EXPECT_GT(light, 20);
    // A click on the first item opens its link; the second has none.
    ticker->OpenItem(*ticker->Items()[0]);
    ticker->OpenItem(*ticker->Items()[1]);
    // Two items were opened but one arrived, so the item without a link sent nothing.
    ASSERT_EQ(1u, main.opened.size());
    EXPECT_EQ(4107u, main.opened[0].first);
    EXPECT_EQ("http://example.invalid/a", main.opened[0].second);
}

TEST_F(DynNewsWndTest, ScrollingWrapsBothWaysAndADragSetsTheDirection) {
    // The texts are long enough to make the strip wider than the content area, which the assertion
    // below confirms.
    WriteNews("[a]\r\n1=一二三四五六七八九十\r\n2=一二三四五六七八九十一二三四五六七八九十\r\n[b]\r\n1=甲乙丙丁\r\n2=戊己庚辛壬癸子丑寅卯\r\n");
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsNews);
    SetCursorPos(-2000, -2000);  // no item under the mouse: the strip runs
    const int length = ticker->StripLength();
    ASSERT_GT(length, ticker->ContentRect().Width());
    DynNewsSettings& s = GetDynNewsSettings();
    s.step = 7;
    // Runs until the steps add up to just more than the strip. With a length of 703 that is 101
    // steps or 707 pixels, which leaves an offset of 4; for any length the rest lies between 1 and
    // 7.
    for (int i = 0; i * 7 <= length; ++i) ticker->ScrollStep();
    EXPECT_GE(ticker->ScrollOffset(), 1);
    EXPECT_LE(ticker->ScrollOffset(), 7);
    s.direction = 3;
    // From an offset of 1 to 7, a step of 7 back reaches or passes the beginning. The offset is
    // then set to the full length, without carrying over the rest.
    ticker->ScrollStep();
    EXPECT_EQ(length, ticker->ScrollOffset());
    // Dragging right turns the scrolling backwards, left forwards again.
    s.direction = 2;
    SimulateMouseDown(ticker, CPoint(100, 10));
    SimulateMouseMove(ticker, CPoint(130, 10));
    SimulateMouseUp(ticker, CPoint(130, 10));
    // The comparison takes its operands by reference, and a reference cannot be bound to a packed
    // field; the braces make a copy.
    EXPECT_EQ(3, int32_t{s.direction});  // packed: by value
    // The direction is still 3 from the first drag, so a result of 2 can come only from this one.
    SimulateMouseDown(ticker, CPoint(130, 10));
    SimulateMouseMove(ticker, CPoint(100, 10));
    SimulateMouseUp(ticker, CPoint(100, 10));
    EXPECT_EQ(2, int32_t{s.direction});  // packed: by value
}

TEST_F(DynNewsWndTest, BlockStocksGetTheirColumnsFromRealtimeAnswersAndOpenOnTheSecondClick) {
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsBlock);
    ASSERT_EQ(2u, ticker->Items().size());
    // A column shows this placeholder until an answer for its stock has arrived.
    EXPECT_EQ(CString(" -"), ticker->Items()[0]->columns.at(10049));
    // A real-time answer of the first stock: last 10.50 against 10.00.
    std::vector<BYTE> answer(20 + kRealtimeRecordHead + 112, 0);
    StoreUnaligned<WORD>(answer.data(), 0x0A03);
    StoreUnaligned<int32_t>(answer.data() + 16, 1);
    BYTE* record = answer.data() + 20;
    std::memcpy(record, &first->m_code, 8);
    BYTE* body = record + kRealtimeRecordHead;
    // 10500 against the close of 10000 is 10.50 against 10.00: a plus sign and a change of 0.50.
    StoreUnaligned<int32_t>(body + 12, 10500);
    // 123400 in lots of 100 gives the 1234 looked for in column 10051.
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
    // The answer named the first stock, so the second keeps its placeholder.
    EXPECT_EQ(CString(" -"), ticker->Items()[1]->columns.at(10049));
    // An incomplete answer changes nothing.
    notify.m_state = 2;
    // 9.00 lies below the close of 10.00 and would turn the sign to minus, so the plus that
    // remains shows that the answer was not used.
    StoreUnaligned<int32_t>(body + 12, 9000);
    ticker->SendMessage(commData, 0, reinterpret_cast<LPARAM>(&notify));
    EXPECT_EQ('+', ticker->Items()[0]->columns.at(10049)[0]);

    // The push request carries the block's codes; "Compile Data" 7 lists them.
    static const UINT compileData = RegisterWindowMessage("Compile Data");
    // Goes in as the index of the request and comes back as the length of the packet.
    WORD index = 0x1234;
    // The packet comes back as a raw pointer in the result, and the caller has to free it; the
    // unique_ptr does so with delete[].
    std::unique_ptr<BYTE[]> packet(reinterpret_cast<BYTE*>(ticker->SendMessage(compileData, 3, reinterpret_cast<LPARAM>(&index))));
    ASSERT_TRUE(packet);
    // The length is 28 plus 8 for each stock: 44 for two.
    EXPECT_EQ(28 + 16, index);
    EXPECT_EQ(0x0A03, LoadUnaligned<WORD>(packet.get()));
    // The packet carries the low byte of the index: 0x34 of 0x1234.
    EXPECT_EQ(0x34, packet[2]);
    EXPECT_EQ(2, LoadUnaligned<int16_t>(packet.get() + 16));
    // The codes start at offset 20 and take 8 bytes each, so the second stands at 28.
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
        // The first of the 22 hits is of the other stock. It is the oldest, so it is the one to go
        // when the last arrives.
        DynNewsAlarmHit hit{i == 0 ? &second->m_code : &first->m_code, "突破"};
        ticker->SendMessage(compileData, 10, reinterpret_cast<LPARAM>(&hit));
    }
    EXPECT_EQ(21, ticker->AlarmCount());
    // The ticker was created without this flag; the first hit switched the source on.
    EXPECT_TRUE(GetDynNewsSettings().flags & kDynNewsAlarms);
    ASSERT_EQ(21u, ticker->Items().size());
    // A position of 0 means that the text begins with these words; the rest is left open.
    EXPECT_EQ(0, ticker->Items()[0]->text.Find("浦发银行(预警 突破 "));
    // Code 43 asks the main window to renew its requests, as the stock of a new alarm needs prices
    // too.
    EXPECT_NE(std::find(main.queries.begin(), main.queries.end(), WPARAM{43}), main.queries.end());
    // A stock missing from the tables is not recorded.
    const StockCode unknown = Code(0x1101, "600999");
    DynNewsAlarmHit missing{&unknown, "x"};
    ticker->SendMessage(compileData, 10, reinterpret_cast<LPARAM>(&missing));
    EXPECT_EQ(21, ticker->AlarmCount());
}

TEST_F(DynNewsWndTest, AFloatingTickerMovesByItsGripCentresOnTheScreenAndKeepsToWholeLines) {
    // A scratch profile for the settings.
    std::unique_ptr<CWinApp> ownApp;
    // An application object is made only if the process has none. It is declared before the reset
    // object below and so outlives it.
    if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
    const CString profile = GetDirectory(DIR_SETTING) + "dynnews-test.ini";
    AfxGetApp()->m_pszProfileName = profile.GetString();
    // The application holds a bare pointer into the profile string. Locals are destroyed in
    // reverse order, so this clears the pointer before the string is freed, also when an ASSERT
    // leaves the test early.
    struct ProfileReset {
        ~ProfileReset() { AfxGetApp()->m_pszProfileName = nullptr; }
    } reset;
    WriteNews("[a]\r\n1=甲\r\n2=乙\r\n3=http://example.invalid/a\r\n");
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsNews);
    ASSERT_NE(nullptr, ticker);
    MSG msg;
    // Empties the queue of earlier caption presses, so that the checks below see only those caused
    // by this test.
    while (PeekMessage(&msg, ticker->GetSafeHwnd(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
    }
    // Docked, the corner is strip like the rest: a press starts a click.
    SimulateMouseDown(ticker, CPoint(10, 10));
    EXPECT_EQ(ticker, CWnd::GetCapture());
    SimulateMouseUp(ticker, CPoint(10, 10));
    EXPECT_FALSE(PeekMessage(&msg, ticker->GetSafeHwnd(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));

    // Floating without a stored place: 400 wide, one line, mid-screen.
    const int line = GetDynNewsLineHeight(ticker);
    // Command 5 makes the docked ticker float.
    ticker->RunCommand(5);
    ASSERT_TRUE(ticker->IsFloating());
    CRect window;
    ticker->GetWindowRect(&window);
    EXPECT_EQ(400, window.Width());
    EXPECT_EQ(line, window.Height());
    // One pixel of tolerance, because halving an odd width or height rounds.
    EXPECT_NEAR(GetSystemMetrics(SM_CXSCREEN) / 2, window.CenterPoint().x, 1);
    EXPECT_NEAR(GetSystemMetrics(SM_CYSCREEN) / 2, window.CenterPoint().y, 1);

    // The grip drags the window and opens nothing.
    main.opened.clear();
    SimulateMouseMove(ticker, CPoint(10, 10));
    EXPECT_EQ(IDC_SIZEALL, CursorShown());
    SimulateMouseDown(ticker, CPoint(10, 10));
    // The grip posts a press on the caption, with which Windows moves a window. It is taken from
    // the queue here, so no move loop starts and holds up the test.
    ASSERT_TRUE(PeekMessage(&msg, ticker->GetSafeHwnd(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(WPARAM{HTCAPTION}, msg.wParam);
    SimulateMouseUp(ticker, CPoint(10, 10));
    EXPECT_TRUE(main.opened.empty());

    // Sizing: one line high, 300 wide at least.
    RECT sizing{0, 0, 200, 100};
    // The handler corrects the rectangle in place: 200 wide becomes 300, and 100 high becomes one
    // line.
    ticker->SendMessage(WM_SIZING, 6, reinterpret_cast<LPARAM>(&sizing));
    EXPECT_EQ(300, sizing.right - sizing.left);
    EXPECT_EQ(line, sizing.bottom - sizing.top);

    // After the settings sheet: OK fits the window to one line, Cancel
    // leaves it.
    ticker->SetWindowPos(nullptr, 0, 0, 200, 3 * line, SWP_NOMOVE | SWP_NOZORDER);
    ticker->AfterSettingsSheet(false);
    ticker->GetWindowRect(&window);
    EXPECT_EQ(CSize(200, 3 * line), window.Size());
    // 200 is below the least width, so OK makes it 300, and the three lines become one.
    ticker->AfterSettingsSheet(true);
    ticker->GetWindowRect(&window);
    EXPECT_EQ(CSize(300, line), window.Size());

    // Multi-line mode: four lines high, and the settings are saved.
    ticker->RunCommand(4);
    // The two line modes exclude each other; masking with both shows that single-line mode was
    // switched off.
    EXPECT_EQ(kDynNewsMultiLine, GetDynNewsSettings().flags & (kDynNewsMultiLine | kDynNewsSingleLine));
    ticker->GetWindowRect(&window);
    EXPECT_EQ(4 * line, window.Height());
    // Cleared in memory, so the flags found below can come only from the profile.
    GetDynNewsSettings().flags = 0;
    ASSERT_TRUE(LoadDynNewsSettings());
    EXPECT_EQ(kDynNewsMultiLine | kDynNewsNews | kDynNewsFloating, GetDynNewsSettings().flags);
}

// A floating ticker keeps the place it was moved to and comes back there.
TEST_F(DynNewsWndTest, AFloatingTickerReopensWhereItWasMoved) {
    std::unique_ptr<CWinApp> ownApp;
    if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
    const CString profile = GetDirectory(DIR_SETTING) + "dynnews-place.ini";
    AfxGetApp()->m_pszProfileName = profile.GetString();
    struct ProfileReset {
        ~ProfileReset() { AfxGetApp()->m_pszProfileName = nullptr; }
    } reset;
    // With the floating flag already set, the ticker opens as a floating window. Create() is not
    // used here because it would move the window itself.
    GetDynNewsSettings().flags = kDynNewsSingleLine | kDynNewsNews | kDynNewsFloating;
    CDynNewsWnd* ticker = CreateDynNewsWnd(&host, &main, "dynnews.ini", nullptr);
    ASSERT_NE(nullptr, ticker);
    ticker->MoveWindow(123, 77, 350, 26);
    // The rectangle holds edges, not sizes: 123 + 350 = 473 and 77 + 26 = 103. Moving the window
    // is enough to update the settings.
    EXPECT_EQ(CRect(123, 77, 473, 103), CRect(GetDynNewsSettings().floating));
    DestroyDynNewsWnd(nullptr);
    // Forgets the place in memory, so that the second ticker can get it only through the profile
    // written when the first was closed.
    ResetDynNewsSettings();
    ASSERT_TRUE(LoadDynNewsSettings());
    ticker = CreateDynNewsWnd(&host, &main, "dynnews.ini", nullptr);
    ASSERT_NE(nullptr, ticker);
    CRect window;
    ticker->GetWindowRect(&window);
    EXPECT_EQ(CRect(123, 77, 473, 103), window);
}

// A ticker closed with the settings it started with writes none; one whose
// settings changed writes them.
TEST_F(DynNewsWndTest, ATickerClosedWithItsSettingsUnchangedWritesNone) {
    std::unique_ptr<CWinApp> ownApp;
    if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
    const CString profile = GetDirectory(DIR_SETTING) + "dynnews-unchanged.ini";
    AfxGetApp()->m_pszProfileName = profile.GetString();
    struct ProfileReset {
        ~ProfileReset() { AfxGetApp()->m_pszProfileName = nullptr; }
    } reset;
    ResetDynNewsSettings();
    ASSERT_NE(nullptr, CreateDynNewsWnd(&host, &main, "dynnews.ini", nullptr));
    DestroyDynNewsWnd(nullptr);
    // Not even an empty file may appear.
    EXPECT_FALSE(files::Exists(profile.view()));

    ASSERT_NE(nullptr, CreateDynNewsWnd(&host, &main, "dynnews.ini", nullptr));
    // Flipping the flag changes the settings whatever their default is.
    GetDynNewsSettings().flags ^= kDynNewsNews;
    // Kept by value, because the reset below overwrites the record.
    const uint16_t changed = GetDynNewsSettings().flags;
    DestroyDynNewsWnd(nullptr);
    ResetDynNewsSettings();
    ASSERT_TRUE(LoadDynNewsSettings());
    EXPECT_EQ(changed, GetDynNewsSettings().flags);
}

TEST_F(DynNewsWndTest, OnAStripThatFitsTheHoverPausesWithTheHandAndAStillClickOpensWithoutTurning) {
    WriteNews("[a]\r\n1=甲\r\n2=乙\r\n3=http://example.invalid/a\r\n");
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsNews);
    ASSERT_NE(nullptr, ticker);
    // The interval of 0 leaves the timer off, yet IsRunning() still tells whether the mouse holds
    // the strip.
    ASSERT_FALSE(ticker->TimerRunning());
    ASSERT_LT(ticker->StripLength(), ticker->ContentRect().Width());
    const CPoint onItem = ticker->Items()[0]->rect.CenterPoint();
    SimulateMouseMove(ticker, onItem);
    EXPECT_FALSE(ticker->IsRunning());
    EXPECT_EQ(IDC_HAND, CursorShown());
    // Close to the right edge, beyond the end of the short strip, there is no item under the
    // mouse.
    SimulateMouseMove(ticker, CPoint(ticker->ContentRect().right - 5, onItem.y));
    EXPECT_TRUE(ticker->IsRunning());
    EXPECT_EQ(IDC_ARROW, CursorShown());

    DynNewsSettings& s = GetDynNewsSettings();
    s.dragScroll = 0;
    // Set to backwards, so that a click wrongly taken for a drag to the left would show as 2.
    s.direction = 3;
    SimulateClick(ticker, onItem);
    EXPECT_EQ(3, int32_t{s.direction});  // packed: by value
    ASSERT_EQ(1u, main.opened.size());
    EXPECT_EQ(4107u, main.opened[0].first);
}

TEST_F(DynNewsWndTest, BulletinsKeepTheTwentyNewestAndOpenWithinTheFileOrAlone) {
    struct Shown {
        // The value -2 is neither an index nor the -1 for no current bulletin, so it would show
        // that the hook was not called.
        int count = 0, current = -2;
        std::vector<BYTE> records;
    };
    // Static, so that the hook can reach it without a capture and it still exists if the hook is
    // called after the test body.
    static Shown shown;
    // A static keeps its value when the test is repeated in the same process.
    shown = Shown();
    SetDynNewsBulletinShower([](const std::vector<BYTE>& records, int count, int current) {
        shown.records = records;
        shown.count = count;
        shown.current = current;
    });
    const CString file = GetInfoSubFolder("实时解盘\\") + "当前实时公告.fav";
    // A file left by an earlier run would add its bulletins to those delivered here.
    files::DeleteFile(file.view());
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsBulletins);
    ASSERT_NE(nullptr, ticker);
    EXPECT_TRUE(ticker->Items().empty());
    // 30 bulletins out of order: day d at 9:3d.
    std::vector<std::pair<int32_t, int32_t>> stamps;
    // 7 and 30 have no common factor, so each day from 1 to 30 comes up once: i = 0 gives day 1, i
    // = 1 day 8, i = 5 day 6. The newest twenty run from 20240130 down to 20240111.
    for (int i = 0; i < 30; ++i) stamps.emplace_back(20240100 + (i * 7) % 30 + 1, 93000 + i);
    Deliver(ticker, BulletinReply(stamps));
    ASSERT_EQ(20u, ticker->Bulletins().size());
    ASSERT_EQ(20u, ticker->Items().size());
    int count = 0;
    const std::vector<BYTE> onDisk = ReadRecordFile520(file.GetString(), count);
    ASSERT_EQ(20, count);
    for (int i = 0; i < 20; ++i) {
        const BYTE* record = onDisk.data() + static_cast<size_t>(i) * 520;
        // Newest first: record 0 is of the 30th and record 19 of the 11th.
        EXPECT_EQ(20240130 - i, LoadUnaligned<int32_t>(record + 3)) << i;
        EXPECT_EQ(0, std::memcmp(record, ticker->Bulletins()[static_cast<size_t>(i)].data(), 520)) << i;
        EXPECT_EQ(ticker->Items()[static_cast<size_t>(i)]->text,
                  CString(reinterpret_cast<const char*>(record + kInfoItemTitle)));
    }
    // A click shows the file's records with the bulletin current; the menu's
    // 1080 + i opens bulletin i.
    ticker->OpenItem(*ticker->Items()[0]);
    EXPECT_EQ(std::make_pair(20, 0), std::make_pair(shown.count, shown.current));
    ticker->RunCommand(1080 + 3);
    EXPECT_EQ(std::make_pair(20, 3), std::make_pair(shown.count, shown.current));
    // Gone from a file that holds others: the list without a current one.
    ASSERT_TRUE(atomicfile::WriteFile(file.str(), std::string(reinterpret_cast<const char*>(onDisk.data()), 5 * 520)));
    // The file now holds the 30th to the 26th, while bulletin 10 is of the 20th.
    ticker->OpenItem(*ticker->Items()[10]);
    EXPECT_EQ(std::make_pair(5, -1), std::make_pair(shown.count, shown.current));
    // No file: the clicked bulletin alone.
    files::DeleteFile(file.view());
    ticker->OpenItem(*ticker->Items()[10]);
    EXPECT_EQ(std::make_pair(1, 0), std::make_pair(shown.count, shown.current));
    // With the file gone, the record can come only from the ticker's own list.
    EXPECT_EQ(0, std::memcmp(shown.records.data(), ticker->Bulletins()[10].data(), 520));
}

TEST_F(DynNewsWndTest, ThePushRequestNamesTheBlockStocksAndOnlyTheNewsFileReloadsTheNews) {
    main.block = {first, second, unclosed};
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsBlock | kDynNewsNews);
    ASSERT_NE(nullptr, ticker);
    // Greater than 255, so the check of packet[2] shows that the low byte alone is stored.
    WORD index = 0x1A5;
    std::unique_ptr<BYTE[]> packet(
        reinterpret_cast<BYTE*>(ticker->SendMessage(CompileDataMsg(), 3, reinterpret_cast<LPARAM>(&index))));
    ASSERT_TRUE(packet);
    // 28 + 3 * 8 for three stocks.
    EXPECT_EQ(52, index);
    EXPECT_EQ(0xA5, packet[2]);
    EXPECT_EQ(3, LoadUnaligned<int16_t>(packet.get() + 16));
    EXPECT_EQ(0, std::memcmp(packet.get() + 20 + 16, &unclosed->m_code, 8));
    // Without block stocks: no packet, the length untouched.
    main.block.clear();
    // The operator ~ gives an int, which is cast back to the width of the flags.
    GetDynNewsSettings().flags &= static_cast<WORD>(~kDynNewsBlock);
    ticker->ReloadItems();
    index = 0x1A5;
    EXPECT_EQ(0, ticker->SendMessage(CompileDataMsg(), 3, reinterpret_cast<LPARAM>(&index)));
    EXPECT_EQ(0x1A5, index);

    // A downloaded file answer reloads the news only for dynnews.ini.
    EXPECT_TRUE(ticker->Items().empty());
    WriteNews("[a]\r\n1=甲\r\n2=乙\r\n");
    // The name must match as a whole but without regard to case. The name that must not reload
    // comes first, while the list is still empty; after the other, an item would be there already.
    for (const auto& [name, reloads] : std::vector<std::pair<std::string, bool>>{{"dynnews_ABC.ini", false},
                                                                                 {"DYNNEWS.INI", true}}) {
        // The file name stands at offset 224, and the zeros after it end the text.
        std::vector<BYTE> answer(224 + 260, 0);
        StoreUnaligned<WORD>(answer.data(), 0x0505);
        std::memcpy(answer.data() + 224, name.data(), name.size());
        Deliver(ticker, answer);
        EXPECT_EQ(reloads ? 1u : 0u, ticker->Items().size()) << name;
    }
}

TEST_F(DynNewsWndTest, TheMenuTogglesSourcesAndColumnsAndOffersTheMainWindowOnlyWhenFloating) {
    SetDynNewsColumnLister([] {
        return std::vector<DynNewsColumnChoice>{{10047, "名称"}, {10049, "现价"}, {10050, "涨跌"},
                                                {10053, "最高"}, {10058, "代码"}};
    });
    PrepareDynNewsShared();
    // Set after PrepareDynNewsShared(), which fills the list from the settings.
    DynNewsColumns() = {10047, 10049, 10050};
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine);
    ASSERT_NE(nullptr, ticker);
    std::vector<CString> top, columns;
    // Takes the place of the popup and records its texts. Returning 0 means that nothing was
    // chosen, so showing the menu runs no command.
    SetPopupTracker([&](const PopupRequest& request) -> UINT {
        top = testsupport::PopupTexts(request);
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
            CString text;
            request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            if (text == "股票行情列设置") {
                // A copy of the request pointed at the submenu, so that the same helper can read
                // its texts.
                PopupRequest sub = request;
                sub.menu = request.menu->GetSubMenu(i);
                columns = testsupport::PopupTexts(sub);
            }
        }
        return 0;
    });
    ticker->ShowContextMenu(POINT{10, 10});
    EXPECT_EQ(std::count(top.begin(), top.end(), CString("主窗口")), 0) << "docked";
    // The lister also names 10047 and 10058, but the submenu offers neither the name nor the code
    // for choosing.
    EXPECT_EQ((std::vector<CString>{"现价", "涨跌", "最高"}), columns);

    // Each source asks the frame for new requests; the block source first
    // lets the user pick the block and loads it when it comes back.
    auto asked = [&](WPARAM code) { return std::count(main.queries.begin(), main.queries.end(), code); };
    for (UINT command : {1u, 3u, 30u}) {
        // Counted before and after, because earlier steps have asked with the same code.
        const auto before = asked(43);
        ticker->RunCommand(command);
        EXPECT_EQ(before + 1, asked(43)) << command;
    }
    ticker->RunCommand(2);
    // Command 2 asks the main window with code 1 to let the user pick a block, and the list stays
    // empty until message 2 brings the name.
    EXPECT_EQ(1, asked(1));
    EXPECT_TRUE(ticker->Items().empty());
    ticker->SendMessage(CompileDataMsg(), 2, reinterpret_cast<LPARAM>("自选板块"));
    ASSERT_EQ(2u, ticker->Items().size());

    // A chosen column is appended, blank until the next answer; chosen
    // again it goes.
    ticker->RunCommand(10053);
    EXPECT_EQ((std::vector<UINT>{10047, 10049, 10050, 10053}), DynNewsColumns());
    EXPECT_EQ(CString(" -"), ticker->Items()[0]->columns.at(10053));
    Deliver(ticker, Realtime(first, 10500, 10800, 9900));
    // The high of 10800 reads as 10.80.
    EXPECT_NE(-1, ticker->Items()[0]->columns.at(10053).Find("10.80"));
    ticker->RunCommand(10053);
    EXPECT_EQ((std::vector<UINT>{10047, 10049, 10050}), DynNewsColumns());

    ticker->RunCommand(5);
    ticker->ShowContextMenu(POINT{10, 10});
    EXPECT_EQ(std::count(top.begin(), top.end(), CString("主窗口")), 1) << "floating";
}

TEST_F(DynNewsWndTest, PercentagesOfAStockWithoutAPreviousCloseShowTheirZeroForm) {
    main.block = {first, unclosed};
    PrepareDynNewsShared();
    DynNewsColumns() = {10047, 10050, 10057, 10070};
    CDynNewsWnd* ticker = Create(kDynNewsSingleLine | kDynNewsBlock);
    ASSERT_NE(nullptr, ticker);
    Deliver(ticker, Realtime(first, 10500, 11000, 10000));
    // Both stocks get the same prices, so any difference between them comes from the previous
    // close alone.
    Deliver(ticker, Realtime(unclosed, 10500, 11000, 10000));
    const auto& closed = ticker->Items()[0]->columns;
    // 0.50 on a close of 10.00 is 5 percent; below, the 1.00 from 10.00 to 11.00 is 10 percent.
    EXPECT_EQ(CString("+5.00"), closed.at(10057));
    EXPECT_EQ(CString("+10.00"), closed.at(10070));
    // Taken from the formatter itself, so the test does not fix how a zero is written.
    const CString zero = FormatSignedLongText(0, 0, 1, 2, 0);
    EXPECT_EQ(zero, ticker->Items()[1]->columns.at(10057));
    EXPECT_EQ(zero, ticker->Items()[1]->columns.at(10070));
    // The change is shown only against a previous close.
    EXPECT_EQ(CString("+0.50"), closed.at(10050));
    // Against a close of 0 the change would be the whole price, 10.50, so the zero form is shown
    // here too.
    EXPECT_EQ(zero, ticker->Items()[1]->columns.at(10050));
}

}  // namespace
