// The 单 panel's large-order table: its 0x0901 request per market, the rows
// of the answer and of large-order pushes inside the size class, the
// answers and pushes it refuses, the host's keys, band and settings, and
// the two class dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PanelRequest.h"
#include "chart/framework/RequestQuoteData.h"
#include "controls/NuvButton.h"
#include "grid/reports/right/DefMassData.h"
#include "grid/reports/right/DlgMassData.h"
#include "grid/reports/right/DlgMassSetting.h"
#include "grid/reports/right/GridMassData.h"
#include "grid/reports/right/MassRecords.h"
#include "pages/PageContextMenus.h"
#include "platform/ui/Menu.h"
#include "platform/ByteReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/frames/reports/RightPanelFixture.h"

namespace reporttest {
namespace {

// Cell and Column take these column ids, not positions. The loops that walk columns from 0 use
// positions instead, so the two kinds of number must not be mixed.
constexpr int kTime = 11000, kName = 10047, kPrice = 10049, kSize = 10052, kTrades = 11006;

// Gives each test a large-order class that starts out unset, in a profile file of its own, plus
// one stock each in the markets 0x1201 and 0x1400 beside those of the base fixture. What a test
// leaves behind in shared state, such as the open window, the stored class or a pending request,
// is cleared in TearDown.
class MassDataTest : public RightPanelFixture {
protected:
    void SetUp() override {
        RightPanelFixture::SetUp();
        // An application object already in the process is used as it is. One is created here just
        // when there is none, because the profile calls below go through AfxGetApp().
        if (!AfxGetApp()) m_ownApp = std::make_unique<CWinApp>();
        m_profile = GetDirectory(DIR_SETTING) + "massdata-test.ini";
        // The application gets a bare pointer into m_profile's buffer, so m_profile must not be
        // changed or destroyed while the name is set. TearDown sets the pointer back to null for
        // that reason.
        AfxGetApp()->m_pszProfileName = m_profile.GetString();
        // This has to follow the line that sets the profile name, or the keys would be removed
        // from another profile. It drops a class that an earlier run may have left in the same
        // file.
        ClearClass();
        AddMarketOf(0x1201, {marketfixtures::MakeCode(0x1201, "000001", "深发展", 8000)});
        AddMarketOf(0x1400, {marketfixtures::MakeCode(0x1400, "1B0001", "银行板块", 1000)});
    }
    void TearDown() override {
        // The window is shared by the whole process and a test may end with it open. It is
        // destroyed first, while the page and the application it was opened with still exist.
        if (CDlgMassData* open = GetMassDataWindow()) open->DestroyWindow();
        ClearClass();
        AfxGetApp()->m_pszProfileName = nullptr;
        // A request that still waits on its timer would otherwise carry over into the next test,
        // where the checks of PendingRequestTimerId would see it.
        DiscardPendingRequests();
        RightPanelFixture::TearDown();
    }
    // Writing a null value deletes the key. The next read then gives the reader's default, which
    // is not the same as a stored 0, the case AClassBeginOfZeroInTheProfileNeverAsks covers.
    static void ClearClass() {
        AfxGetApp()->WriteProfileString("UserData", "MassClassBegin", nullptr);
        AfxGetApp()->WriteProfileString("UserData", "MassClassEnd", nullptr);
    }
    // The default of -1 stands for a key that is not in the profile. It can't be taken for a
    // class, since the dialogs accept nothing below 4.
    static int Stored(const char* key) { return static_cast<int>(AfxGetApp()->GetProfileInt("UserData", key, -1)); }

    CDefMassData& Host(CRect place = CRect(0, 0, 260, 300)) { return MakeHost<CDefMassData>(40033, place); }
    // Plays the page's part when it gathers requests: it sends the host a record that points at a
    // local packet, which the host fills. SendMessage returns after the handler has run, so the
    // pointers to locals are good for the whole call. An empty packet means that the host asked
    // for nothing, and stock may be null.
    static RequestPacket Collect(CDefRightBase& host, const StockInfo* stock) {
        RequestPacket result;
        PanelRequestRecord request;
        request.kind = 40033;
        request.serial = 7;
        request.result = &result;
        request.stock = stock;
        host.SendMessage(g_uMsgParent, 40033, reinterpret_cast<LPARAM>(&request));
        return result;
    }
    // One trade of an answer, with its size in lots. The minute counts from 09:30, so 1 shows as
    // 09:31 and 30 as 10:00. The stock is dereferenced and must not be null.
    static MassAnswerRecord Trade(const StockInfo* stock, int minute, int32_t price, int32_t lots, int32_t trades) {
        return MassAnswerRecord{minute, stock->m_code, price, lots, trades};
    }
    // The 0x0901 answer with count (default: the records').
    static std::vector<BYTE> Answer(uint32_t key, const std::vector<MassAnswerRecord>& records, int count = -1) {
        // The head starts as zeros, so a field that isn't set below reads as 0. The records follow
        // directly after it.
        std::vector<BYTE> bytes(kMassAnswerHead, 0);
        StoreUnaligned<uint16_t>(bytes.data(), kMassRequestType);
        bytes[2] = static_cast<BYTE>(NextRequestSerial(0));
        StoreUnaligned<uint32_t>(bytes.data() + 4, key);
        // A marker in the first byte of the answer block. The row test looks for it in
        // GetSetting().answerBlock to see that the block was copied from the right offset.
        bytes[kMassAnswerBlock] = 0x5A;
        // A negative count means the true number of records, while 0 or more is written as given.
        // A test can so build an answer that claims 2 records and carries 1.
        StoreUnaligned<int32_t>(bytes.data() + kMassAnswerCount, count < 0 ? static_cast<int>(records.size()) : count);
        // The records go out as their bytes in memory, so MassAnswerRecord must have exactly the
        // layout of the message, padding included.
        for (const auto& r : records)
            bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&r), reinterpret_cast<const BYTE*>(&r) + sizeof r);
        return bytes;
    }
    // Built like Answer, but under the fixed push key instead of the grid's request key, and with
    // a count of 16 bits. Passing another key or count gives a push the table has to refuse.
    static std::vector<BYTE> Push(const std::vector<MassPushRecord>& records, uint32_t key = kMassPushKey, int count = -1) {
        std::vector<BYTE> bytes(kMassPushHead, 0);
        StoreUnaligned<uint16_t>(bytes.data(), kMassPushType);
        StoreUnaligned<uint32_t>(bytes.data() + 4, key);
        StoreUnaligned<int16_t>(bytes.data() + kMassPushCount,
                                static_cast<int16_t>(count < 0 ? static_cast<int>(records.size()) : count));
        for (const auto& r : records)
            bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&r), reinterpret_cast<const BYTE*>(&r) + sizeof r);
        return bytes;
    }
    // The size is in shares here, where Trade takes lots. At 100 shares a lot, 79999 shares make
    // 799 lots.
    static MassPushRecord Pushed(const StockInfo* stock, int16_t minute, int32_t price, uint32_t shares) {
        return MassPushRecord{stock->m_code, 0, minute, price, shares};
    }
    // The data rows' cells of a column, top to bottom.
    static std::vector<CString> Column(CGridMassData& grid, int id) {
        // Header rows are skipped and the cells keep the order on screen, so the result also tells
        // how the rows are sorted.
        std::vector<CString> cells;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) cells.push_back(Cell(&grid, row, id));
        return cells;
    }

    // Members are destroyed in reverse order, so m_profile goes before the application. An
    // application that was there before the test even outlives both, which is why the name pointer
    // must be cleared in TearDown and not left to the destructors.
    std::unique_ptr<CWinApp> m_ownApp;
    CString m_profile;
};

TEST_F(MassDataTest, TheRequestAsksForTheClassOfTheStocksMarketOnceAMarket) {
    auto& host = Host();
    CGridMassData& grid = *host.GetMassGrid();
    // The first request of a fresh table, so it carries the default class. The size is asserted
    // before the fields, because the reads below take fixed offsets up to 156.
    const RequestPacket packet = Collect(host, Stock(0x1101, "600000"));
    ASSERT_EQ(packet.size(), 164u);
    EXPECT_EQ(At<uint16_t>(packet, 0), 0x0901);
    // The serial that Collect put into its record, not one the table made up.
    EXPECT_EQ(packet[2], 7);
    EXPECT_EQ(At<uint32_t>(packet, 4), grid.GetRequestKey());
    EXPECT_EQ(std::memcmp(packet.data() + 8, &Stock(0x1101, "600000")->m_code, 8), 0);
    EXPECT_EQ(At<int16_t>(packet, 16), 18);
    // The class bounds travel in hundreds of lots: 4 and 8 stand for 400 up to, but not including,
    // 800 lots. They are the defaults, since SetUp removed the stored class.
    EXPECT_EQ(At<int16_t>(packet, 20), 4);
    EXPECT_EQ(At<int16_t>(packet, 22), 8);
    EXPECT_EQ(At<int32_t>(packet, 152), 1);
    EXPECT_EQ(At<uint16_t>(packet, 156), 0x1101);

    // The table covers a whole market, so changing to another stock of 0x1101 needs no new request
    // and the packet stays empty.
    EXPECT_TRUE(Collect(host, Stock(0x1101, "600001")).empty()) << "another stock of the same market";
    const RequestPacket other = Collect(host, Stock(0x1201, "000001"));
    ASSERT_EQ(other.size(), 164u) << "another market asks again";
    EXPECT_EQ(At<uint16_t>(other, 156), 0x1201);
    // Without a stock there is no market to ask for.
    EXPECT_TRUE(Collect(host, nullptr).empty());

    const struct {
        uint16_t market;
        uint16_t asked;
    } markets[] = {{0x1100, 0x1101}, {0x1103, 0x1101}, {0x1104, 0x1101}, {0x1102, 0x1102}, {0x1201, 0x1201}};
    // Several market codes share one list: 0x1100, 0x1103 and 0x1104 are asked as 0x1101, while
    // 0x1102 and 0x1201 are asked as themselves. Both sides are compared as unsigned 16-bit
    // values.
    for (const auto& m : markets) EXPECT_EQ(static_cast<uint16_t>(MassRequestMarket(m.market)), m.asked) << m.market;
}

TEST_F(MassDataTest, AClassBeginOfZeroInTheProfileNeverAsks) {
    // Written before the host is made, so the table finds the zero from its first read on.
    AfxGetApp()->WriteProfileInt("UserData", "MassClassBegin", 0);
    auto& host = Host();
    EXPECT_TRUE(Collect(host, Stock(0x1101, "600000")).empty());
    // Starts at -1 so that the 0 checked below proves BuildRequest sets the length even when it
    // returns null.
    int length = -1;
    // Settings mode is the one that may ask again for a market already asked. Even there, and for
    // a different market, a class begin of 0 yields no request.
    EXPECT_EQ(host.GetMassGrid()->BuildRequest(Stock(0x1201, "000001"), 1, &length, CGridMassData::kModeSettings), nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(MassDataTest, AnswerRowsAreTheTradesInsideTheClassSortedByTime) {
    auto& host = Host();
    CGridMassData& grid = *host.GetMassGrid();
    ASSERT_FALSE(Collect(host, Stock(0x1101, "600000")).empty());
    const StockInfo* pufa = Stock(0x1101, "600000");
    const StockInfo* handan = Stock(0x1101, "600001");
    // The sizes lie on both sides of each bound: 399 is out and 400 in, 799 is in and 800 out. The
    // three that stay arrive with the minutes 1, 30 and 3, an order that neither rises nor falls,
    // so the check of the times below can't pass without a sort.
    Deliver(grid, Answer(grid.GetRequestKey(), {Trade(pufa, 5, 10100, 399, 2), Trade(pufa, 1, 10100, 400, 0),
                                               Trade(handan, 30, 4900, 799, 999999), Trade(handan, 2, 5000, 800, 3),
                                               Trade(handan, 3, 5000, 500, 12)}));
    ASSERT_EQ(grid.GetRowCount() - grid.GetFixedRowCount(), 3) << "400, 500 and 799 lots";
    EXPECT_EQ(grid.GetSetting().answerBlock[0], 0x5A) << "the answer block is kept";
    // The sizes are sorted as text here just to compare them as a set; the order of the rows is
    // checked by time further down.
    std::vector<CString> sizes = Column(grid, kSize);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<CString>{"+400", "+500", "+799"})) << "现手 always starts with +";
    // Sorted by time: 09:31, 09:33 and 10:00 in one direction or the other.
    std::vector<CString> times = Column(grid, kTime);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_TRUE((times == std::vector<CString>{"09:31", "09:33", "10:00"}) ||
                (times == std::vector<CString>{"10:00", "09:33", "09:31"}))
        << times[0] << " " << times[1] << " " << times[2];
    // Rows are recognised by their size, because the sort direction, and with it the row number,
    // is left open.
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        const CString size = Cell(&grid, row, kSize);
        const CString trades = Cell(&grid, row, kTrades);
        if (size == "+400") {
            EXPECT_EQ(trades, "") << "0 trades shows nothing";
            EXPECT_EQ(Cell(&grid, row, kName), "浦发银行");
        }
        if (size == "+799") {
            EXPECT_EQ(trades, "") << "999999 shows nothing";
            // Only the first character is checked: the sign that 4900 gets against the stock's
            // previous close.
            EXPECT_EQ(Cell(&grid, row, kPrice).Left(1), "-") << "below the previous close";
        }
        if (size == "+500") {
            EXPECT_EQ(trades, "+12") << "the sign goes as the column says";
        }
    }
    const std::string path = PictureFolder() + "right-large-orders.png";
    EXPECT_TRUE(RenderWindowToPng(&host, path.c_str()));

    // Answers that lie about their count, belong to another grid or bring
    // nothing change nothing.
    const auto lying = Answer(grid.GetRequestKey(), {Trade(pufa, 9, 10000, 450, 1)}, 2);
    const auto foreign = Answer(grid.GetRequestKey() + 1, {Trade(pufa, 9, 10000, 450, 1)});
    const auto empty = Answer(grid.GetRequestKey(), {});
    // After each delivery the three rows must still be there. A taken answer would show: replacing
    // the rows would leave 1 or 0, and adding to them would give 4. The empty one has the right
    // key and an honest count of 0, and still must not clear the table.
    for (const auto* bad : {&lying, &foreign, &empty}) {
        Deliver(grid, *bad);
        EXPECT_EQ(grid.GetOrderStocks().size(), 3u);
    }
}

TEST_F(MassDataTest, PushesInSharesAppendTradesInsideTheClassColouredByTheirPrice) {
    auto& host = Host();
    CGridMassData& grid = *host.GetMassGrid();
    ASSERT_FALSE(Collect(host, Stock(0x1101, "600000")).empty());
    const StockInfo* pufa = Stock(0x1101, "600000");
    // One listed row to start from, so that the pushes can be seen to add to the answer's rows and
    // not to replace them.
    Deliver(grid, Answer(grid.GetRequestKey(), {Trade(pufa, 1, 10100, 400, 1)}));
    ASSERT_EQ(grid.GetOrderStocks().size(), 1u);

    // 799 lots listed, 800 not, 399.99 lots not.
    Deliver(grid, Push({Pushed(pufa, 10, 9900, 79999), Pushed(pufa, 11, 9900, 80000), Pushed(pufa, 12, 9900, 39999)}));
    // The answer's row plus the one push that fits: 79999 shares are 799 lots, while 80000 reach
    // the upper bound and 39999 fall short of the lower.
    ASSERT_EQ(grid.GetOrderStocks().size(), 2u) << "the answer's row stays";
    // Without this flag the loop would pass when no 09:40 row exists at all. Minute 10 after 09:30
    // is the time looked for.
    bool found = false;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        if (Cell(&grid, row, kTime) == "09:40") {
            found = true;
            EXPECT_EQ(Cell(&grid, row, kSize), "-799") << "the size takes the falling price's sign";
            // Pushed fills in no number of trades, so the cell stays blank.
            EXPECT_EQ(Cell(&grid, row, kTrades), "");
        }
    EXPECT_TRUE(found);

    // A push under a request key, one that lies about its count, and one
    // of an unknown stock change no row.
    MassPushRecord unknown = Pushed(pufa, 13, 10000, 50000);
    // Six characters of a good record's code are overwritten and its market stays, so nothing but
    // the unlisted code can make the table drop it.
    std::memcpy(unknown.code.m_szCode, "699999", 6);
    // These three pushes carry 50000 shares, 500 lots and well inside the class, so each fails for
    // its one wrong part: the key, the count or the stock.
    Deliver(grid, Push({Pushed(pufa, 13, 10000, 50000)}, grid.GetRequestKey()));
    Deliver(grid, Push({Pushed(pufa, 13, 10000, 50000)}, kMassPushKey, 2));
    Deliver(grid, Push({unknown}));
    EXPECT_EQ(grid.GetOrderStocks().size(), 2u);
}

TEST_F(MassDataTest, TheHostPagesWithTheArrowsAndHandsPageKeysOn) {
    auto& host = Host();
    CGridMassData& grid = *host.GetMassGrid();
    ParentNotifyRecord record;
    // Hands the host a key the way the grid would. The host may rewrite record.key in place, so
    // the key is set anew for each call and read back after it. A result of 0 comes with the
    // arrows' replaced key, 1 with a key that went to the page.
    const auto offer = [&](int key) {
        record.key = key;
        return host.SendMessage(g_uMsgParent, reinterpret_cast<WPARAM>(grid.GetSafeHwnd()), reinterpret_cast<LPARAM>(&record));
    };
    EXPECT_EQ(offer(VK_UP), 0);
    EXPECT_EQ(record.key, VK_PRIOR);
    EXPECT_EQ(offer(VK_DOWN), 0);
    EXPECT_EQ(record.key, VK_NEXT);
    for (int key : {VK_RETURN, VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_F1, VK_F2, VK_F5}) EXPECT_EQ(offer(key), 1) << key;
    // The list holds exactly the eight keys of the loop in their order, which also shows that the
    // two arrows never reached the page.
    EXPECT_EQ(m_page->keys, (std::vector<UINT>{VK_RETURN, VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_F1, VK_F2, VK_F5}));

    CRect place;
    // GetWindowRect gives screen coordinates. They are turned into the host's own before the top
    // is compared with the height of the band.
    grid.GetWindowRect(&place);
    host.ScreenToClient(&place);
    EXPECT_EQ(place.top, 14) << "below the class band";
    // The band shows the class in lots: 4 and 8 times 100.
    EXPECT_EQ(host.GetBandText(), " >= 400手 < 800手的大单");
    ASSERT_NE(host.GetSettingsButton(), nullptr);
    EXPECT_TRUE(host.GetSettingsButton()->IsWindowVisible()) << "its picture exists";
}

TEST_F(MassDataTest, TheSettingsKeepANewClassAndAskForItAtOnce) {
    auto& host = Host();
    CGridMassData& grid = *host.GetMassGrid();
    ASSERT_FALSE(Collect(host, Stock(0x1101, "600000")).empty());
    Deliver(grid, Answer(grid.GetRequestKey(), {Trade(Stock(0x1101, "600000"), 1, 10100, 400, 1)}));
    ASSERT_EQ(grid.GetOrderStocks().size(), 1u);

    int shownBegin = 0, shownEnd = 0;
    // The function stands in for the modal dialog and runs inside the SendMessage below, so its
    // references to locals hold. It notes the class the dialog came up with, types 5 and 10, and
    // ends with OK only if TakeClass accepts them. Set returns the earlier function, which is put
    // back after the command.
    const auto previous = MassSettingAnswer::Set([&](CDlgMassSetting& dialog) -> INT_PTR {
        shownBegin = dialog.m_nBegin;
        shownEnd = dialog.m_nEnd;
        dialog.m_nBegin = 5;
        dialog.m_nEnd = 10;
        return dialog.TakeClass() ? IDOK : IDCANCEL;
    });
    host.SendMessage(WM_COMMAND, CDefMassData::kSettingsButtonId, 0);
    MassSettingAnswer::Set(previous);
    EXPECT_EQ(shownBegin, 4);
    EXPECT_EQ(shownEnd, 8);
    EXPECT_EQ(grid.GetClassBegin(), 5);
    EXPECT_EQ(grid.GetClassEnd(), 10);
    EXPECT_EQ(Stored("MassClassBegin"), 5);
    EXPECT_EQ(Stored("MassClassEnd"), 10);
    // Normally a market is asked once. A new class makes the old rows wrong, so they go at once
    // and a request is queued though the market is unchanged.
    EXPECT_TRUE(grid.GetOrderStocks().empty()) << "the same market is asked again";
    EXPECT_NE(PendingRequestTimerId(), 0u);
    EXPECT_EQ(host.GetBandText(), " >= 500手 < 1000手的大单");

    // Cancel changes nothing.
    MassSettingAnswer::Set([](CDlgMassSetting&) -> INT_PTR { return IDCANCEL; });
    host.SendMessage(WM_COMMAND, CDefMassData::kSettingsButtonId, 0);
    MassSettingAnswer::Set(previous);
    EXPECT_EQ(grid.GetClassBegin(), 5);
}

// Each case is a typed range and the message it must bring, null for an accepted one. The bounds 4
// and 30000 are both allowed, and the end must be greater than the begin, so 100 to 100 is refused
// like 8 to 5.
TEST_F(MassDataTest, TheClassDialogTakesOnlyAValidRange) {
    const struct {
        int begin, end;
        const char* message;
    } cases[] = {
        {4, 100, nullptr},
        {5, 30000, nullptr},
        {3, 8, "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕"},
        {5, 30001, "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕"},
        {8, 5, "您设置的区间不是有效区间，右区间必须大于左区间！"},
        {100, 100, "您设置的区间不是有效区间，右区间必须大于左区间！"},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so the count of boxes starts from 0 and an earlier message
        // isn't counted again.
        MessageBoxRecorder boxes;
        MassSetting range{};
        // The record starts at 4 and 8. No refused case begins with 4 and no accepted one ends
        // with 8, so both a wrong write and a missing one would show.
        range.classBegin = 4;
        range.classEnd = 8;
        // The dialog keeps the pointer, and TakeClass writes the accepted class through it. The
        // record must outlive the dialog, which its earlier declaration ensures.
        CDlgMassSetting dialog(&range, nullptr);
        dialog.m_nBegin = c.begin;
        dialog.m_nEnd = c.end;
        EXPECT_EQ(dialog.TakeClass() != FALSE, c.message == nullptr) << c.begin << "-" << c.end;
        if (c.message) {
            ASSERT_EQ(boxes.calls.size(), 1u);
            EXPECT_EQ(boxes.calls[0].text, c.message);
            EXPECT_EQ(boxes.calls[0].caption, "错误");
            EXPECT_EQ(range.classBegin, 4) << "the record keeps its class";
        } else {
            EXPECT_TRUE(boxes.calls.empty());
            EXPECT_EQ(range.classBegin, c.begin);
            EXPECT_EQ(range.classEnd, c.end);
        }
    }
}

TEST_F(MassDataTest, TheLargeOrderWindowAppliesOnlyAChangedValidClass) {
    CDlgMassData* window = OpenMassDataWindow(m_page);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(OpenMassDataWindow(m_page), window) << "one window";
    ASSERT_NE(window->GetGrid(), nullptr);
    EXPECT_NE(PendingRequestTimerId(), 0u) << "it asks when it opens";
    // Drops the request made on opening, so that a pending timer seen later can come from OnApply
    // alone.
    DiscardPendingRequests();
    const auto edits = [&](const char* begin, const char* end) {
        window->GetDlgItem(CDlgMassData::IDC_BEGIN)->SetWindowText(begin);
        window->GetDlgItem(CDlgMassData::IDC_END)->SetWindowText(end);
    };
    const auto edit = [&](int id) {
        CString text;
        window->GetDlgItem(id)->GetWindowText(text);
        return text;
    };
    EXPECT_EQ(edit(CDlgMassData::IDC_BEGIN), "4");

    MessageBoxRecorder boxes;
    // The fields still hold the table's own class here, which is the case of no change.
    window->OnApply();
    EXPECT_EQ(Stored("MassClassBegin"), -1) << "no change writes nothing";
    EXPECT_EQ(PendingRequestTimerId(), 0u) << "and asks for nothing";

    // Refused for its order, since 200 is above 100. The edits then go back to 4 and 8, so the
    // next step starts from the table's class again.
    edits("200", "100");
    window->OnApply();
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "您设置的区间不是有效区间，右区间必须大于左区间！");
    EXPECT_EQ(edit(CDlgMassData::IDC_BEGIN), "4") << "the table's class is shown again";
    EXPECT_EQ(edit(CDlgMassData::IDC_END), "8");

    edits("4", "100");
    window->OnApply();
    // Still the one box from the refused range: the accepted one brings no message.
    EXPECT_EQ(boxes.calls.size(), 1u);
    // Both bounds are stored, though only the end was changed.
    EXPECT_EQ(Stored("MassClassBegin"), 4);
    EXPECT_EQ(Stored("MassClassEnd"), 100);
    EXPECT_EQ(window->GetGrid()->GetClassEnd(), 100);
    EXPECT_NE(PendingRequestTimerId(), 0u);

    const std::string path = PictureFolder() + "large-order-window.png";
    EXPECT_TRUE(RenderWindowToPng(window, path.c_str()));
    // The command frees the window, so the pointer is dead from here on. The picture has to be
    // taken before it, and afterwards only GetMassDataWindow may be asked.
    window->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(GetMassDataWindow(), nullptr) << "关闭 closes and frees it";
}

// Every column of the large-order window is as wide as the texts it shows
// in the window's own font, names of four characters included, so no text
// runs into the next column.
TEST_F(MassDataTest, TheLargeOrderWindowsColumnsHoldTheirTexts) {
    CDlgMassData* window = OpenMassDataWindow(m_page);
    ASSERT_NE(window, nullptr);
    CGridMassData& grid = *window->GetGrid();
    // Sizes of 720 and 420 lots fit the default class, so both trades are listed and their names,
    // times and prices are there to be measured.
    Deliver(grid, Answer(grid.GetRequestKey(), {Trade(Stock(0x1101, "600000"), 226, 9208, 720, 5),
                                               Trade(Stock(0x1101, "600001"), 236, 5386, 420, 4)}));
    ASSERT_EQ(grid.GetRowCount() - grid.GetFixedRowCount(), 2);
    CClientDC dc(&grid);
    // Starts at row 0 and not at the first data row, because the captions have to fit as well.
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int column = 0; column < grid.GetColumnCount(); ++column) {
            // Each cell is measured in the font it is drawn with. The old font is selected back at
            // once, so the device context never keeps a font of the grid.
            CFont* old = dc.SelectObject(grid.GetCellFont(row, column));
            const CString text = grid.GetItemText(row, column);
            const int needed = static_cast<int>(dc.GetTextExtent(text).cx);
            dc.SelectObject(old);
            // Leaves more than 2 pixels over: a text of 40 pixels needs a column of at least 43.
            EXPECT_GT(grid.GetColumnWidth(column), needed + 2) << "row " << row << " column " << column << ": " << text;
        }
    const std::string path = PictureFolder() + "large-order-window-names.png";
    EXPECT_TRUE(RenderWindowToPng(window, path.c_str()));
}

TEST_F(MassDataTest, EnterOnABlockIndexRowShowsTheBlocksList) {
    StockPage* page = m_page;
    // The page is given the index as its current stock before the host is created.
    page->stock = Stock(0x1400, "1B0001");
    auto& host = Host();
    CGridMassData& grid = *host.GetMassGrid();
    ASSERT_FALSE(Collect(host, Stock(0x1400, "1B0001")).empty());
    Deliver(grid, Answer(grid.GetRequestKey(), {Trade(Stock(0x1400, "1B0001"), 1, 1000, 600, 1)}));
    ASSERT_EQ(grid.GetOrderStocks().size(), 1u);
    grid.SetFocusCell(grid.GetFixedRowCount(), 1);
    // Enter arrives as a double-click message with VK_RETURN in its WPARAM. Its position is 0, so
    // the row is the one of the focus cell set above.
    grid.SendMessage(WM_LBUTTONDBLCLK, VK_RETURN, 0);
    ASSERT_EQ(page->shown.size(), 1u);
    // The entry handed to the page takes its market and its name from the index in the row, as the
    // checks below show.
    EXPECT_EQ(page->shown[0].m_lId, 130);
    EXPECT_EQ(page->shown[0].m_lKind, 0x8200) << "not a user block";
    EXPECT_EQ(page->shown[0].m_code.m_wMarket, 0x1400);
    EXPECT_EQ(page->shown[0].GetName32(), "银行板块");
}

}  // namespace
}  // namespace reporttest

namespace reporttest {
namespace {

TEST_F(MassDataTest, ARightClickOverTheRowsShowsThePanelMenuOwnedByThePageFrame) {
    // Registers the page menus, which has to happen before the click that asks for one.
    RegisterPageContextMenus();
    auto& host = Host();
    CGridMassData& grid = *host.GetMassGrid();
    ASSERT_FALSE(Collect(host, Stock(0x1101, "600000")).empty());
    Deliver(grid, Answer(grid.GetRequestKey(), {Trade(Stock(0x1101, "600000"), 1, 10000, 600, 1)}));
    std::vector<UINT> ids;
    CWnd* owner = nullptr;
    int shown = 0;
    // Takes the place of the menu on screen and notes what would have been shown. The ids are
    // cleared for each request so they always belong to the last one, and returning 0 picks no
    // command.
    SetPopupTracker([&](const PopupRequest& request) -> UINT {
        ++shown;
        owner = request.owner;
        ids.clear();
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) ids.push_back(request.menu->GetMenuItemID(i));
        return 0;
    });
    CRect cell;
    // The click goes to the middle of a cell of the first data row, in the grid's client
    // coordinates.
    grid.GetCellRect(grid.GetFixedRowCount(), 1, cell);
    grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
    // The header has no menu of its own.
    grid.GetCellRect(0, 1, cell);
    grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
    // The tracker refers to locals of this test, so it has to be removed before they go out of
    // scope.
    SetPopupTracker({});
    // Two clicks and one menu: the click on the header brought none.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ids, (std::vector<UINT>{40001, 40002, 40003, 40004, 40034, 40030, 40032, 40008}));
    // The owner must be the page's frame and not the grid that was clicked.
    EXPECT_EQ(owner, static_cast<CWnd*>(m_frame));
}

}  // namespace
}  // namespace reporttest
