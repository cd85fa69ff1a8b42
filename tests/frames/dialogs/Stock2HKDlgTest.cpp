// The A/H price comparison opened by its frame command: the pairs of the
// pair file, the quote requests of both sides, prices from quote answers
// and pushes, the differences, the double-click and the monitored list.
#include "dialogs/tools/Stock2HKDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/MonitoredStockList.h"
#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/MarketRegistry.h"
#include "dialogs/tools/ToolWindows.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "comm/RequestSending.h"
#include "platform/ByteReader.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace marketfixtures;

namespace {

// Keeps the stocks it is asked to open.
class OpenRecorder : public CStock2HKDlg {
public:
    using CStock2HKDlg::CStock2HKDlg;
    std::vector<std::string> opened;

protected:
    // Only records the code, so no chart is opened and the order of the calls can be compared.
    void OpenStock(const StockInfo& stock) override { opened.push_back(stock.GetCode().GetString()); }
};

// Sets up two A stocks, two H stocks and a pair file, and collects the request bytes in sent.
// Answers are then built as raw records and delivered by message, so the tests cover the dialog's
// parsing as well as its list.
class Stock2HKDlgTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        MarketKindInfo a = MakeKind("A股", 0x1101, 0, 2);
        // With 1000 units to one, a raw price of 10000 shows as 10.00.
        a.m_nPriceUnit = 1000;
        Apply(BuildSection(0x1100, 20240105, {a},
                           {MakeCode(0x1101, "600000", "浦发银行", 10000), MakeCode(0x1101, "600036", "招商银行", 30000)}),
              2);
        MarketKindInfo h = MakeKind("港股", 0x2101, 0, 2);
        h.m_nPriceUnit = 1000;
        Apply(BuildSection(0x2100, 20240105, {h}, {MakeCode(0x2101, "00700", "腾讯", 8000), MakeCode(0x2101, "00939", "建行", 5000)}),
              2);
        std::filesystem::create_directories(home + "Setting");
        // Of the four lines two give rows. 999999 is not a known code, 600036 alone has no comma,
        // and the third column of the last line is ignored.
        std::ofstream(home + "Setting/HACompare.txt", std::ios::binary)
            << "600000,00700\r\n999999,00939\r\n600036\r\n600036,00939,第三栏\r\n";
        GetAnalysisDialogOpeners().toolWindow = &OpenToolWindowFor;
        // Takes the place of the real sending and returns the full length, as if every byte had
        // gone out. It captures this, so TearDown has to remove it before the fixture is gone.
        SetServerRequestRecorder([this](const void* data, int length, int, int) {
            sent.append(static_cast<const char*>(data), static_cast<size_t>(length));
            return length;
        });
    }
    void TearDown() override {
        // The window goes first, while the recorder and the markets it may still use are in place.
        if (CStock2HKDlg* open = CStock2HKDlg::Instance()) open->DestroyWindow();
        SetServerRequestRecorder(nullptr);
        DiscardPendingRequests();
        GetAnalysisDialogOpeners().toolWindow = nullptr;
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    // A complete answer delivered as the frame forwards it.
    static void Deliver(CWnd& dialog, const std::string& bytes) {
        CommNotify notify;
        notify.m_dwEvent = kCommEventData;
        notify.m_state = kCommDataComplete;
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(bytes.size());
        // The data pointer refers to the caller's string. SendMessage returns only after the
        // dialog has handled the message, so even a temporary string lives long enough.
        notify.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
        dialog.SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&notify));
    }
    // The key names the window a quote answer is meant for. The count is what the header claims
    // and need not match the records appended after it, which some tests make use of.
    static std::string Head(WORD type, uint32_t key, int count) {
        RequestHeader head{};
        head.m_wType = type;
        head.m_byIndex = static_cast<uint8_t>(NextRequestSerial(0));
        head.m_lKey = static_cast<int32_t>(key);
        head.m_nCount = static_cast<int16_t>(count);
        return std::string(reinterpret_cast<const char*>(&head), sizeof head);
    }
    // A quote answer record: head with the code, the latest price at body offset 12.
    static std::string QuoteRecord(const StockCode& code, int32_t price) {
        // The body size depends on the code's market, so records of A and H stocks may differ in
        // length. A reader has to work out each step from the code in the record.
        std::string record(static_cast<size_t>(kRealtimeRecordHead + RealtimeBodySize(code)), '\0');
        std::memcpy(record.data(), &code, sizeof code);
        std::memcpy(record.data() + kRealtimeRecordHead + 12, &price, sizeof price);
        return record;
    }
    // A push record is a fixed 32 bytes with the code at offset 0 and the price at 8, unlike the
    // quote record above.
    static std::string PushRecord(const StockCode& code, int32_t price) {
        std::string record(32, '\0');
        std::memcpy(record.data(), &code, sizeof code);
        std::memcpy(record.data() + 8, &price, sizeof price);
        return record;
    }

    std::string sent;
};

TEST_F(Stock2HKDlgTest, TheCommandListsThePairsAndAsksForBothSides) {
    mainframetest::RecordingChild* child = NewChild();
    child->OnIndicatorMenuCommand(28792);
    CStock2HKDlg* d = CStock2HKDlg::Instance();
    ASSERT_NE(d, nullptr);
    child->OnIndicatorMenuCommand(28792);
    EXPECT_EQ(CStock2HKDlg::Instance(), d) << "a second command opens no second window";
    CListCtrl& list = d->List();
    ASSERT_EQ(list.GetItemCount(), 2) << "unknown codes and lines without a comma give no row";
    EXPECT_EQ(list.GetItemText(0, 0), "600000");
    EXPECT_EQ(list.GetItemText(0, 1), "00700");
    EXPECT_EQ(list.GetItemText(0, 2), "浦发银行");
    EXPECT_EQ(list.GetItemText(1, 1), "00939");
    EXPECT_EQ(list.GetEmptyText(), "");
    // The headers are simplified Chinese.
    LVCOLUMN column{};
    char text[32] = {};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = sizeof text;
    ASSERT_TRUE(list.GetColumn(5, &column));
    EXPECT_STREQ(text, "差价(港元)");

    // The timer sends the A codes first, then the H codes, with the push lists.
    d->SendMessage(WM_TIMER, d->Handle(), 0);
    // Two pairs with two stocks each, both sides included.
    ASSERT_EQ(MonitoredStockList().size(), 4u);
    // The requests wait in a queue until its timer runs. Calling the timer function directly sends
    // them at once.
    OnRequestTimer(PendingRequestTimerId());
    // Each code takes 8 bytes: the kind with its low byte first, so 0x1101 is 01 11, then six
    // characters padded with zeros. The length 16 is given because the H codes contain zero bytes
    // that would end a C string.
    const size_t aCodes = sent.find(std::string("\x01\x11" "600000\x01\x11" "600036", 16));
    const size_t hCodes = sent.find(std::string("\x01\x21" "00700\0\x01\x21" "00939\0", 16));
    ASSERT_NE(aCodes, std::string::npos);
    ASSERT_NE(hCodes, std::string::npos);
    EXPECT_LT(aCodes, hCodes);
    RequestHeader head{};
    // The request header lies in the 20 bytes just before the first code.
    std::memcpy(&head, sent.data() + aCodes - 20, sizeof head);
    EXPECT_EQ(head.m_wType, 0x0201);
    EXPECT_EQ(static_cast<uint32_t>(head.m_lKey), d->Handle());
    EXPECT_EQ(head.m_nCount, 2);

    // Quote answers: A 10.00, H 8.00.
    Deliver(*d, Head(0x0201, d->Handle(), 2) + QuoteRecord(Code(0x1101, "600000"), 10000) +
                    QuoteRecord(Code(0x2101, "00700"), 8000));
    // The difference is H minus A, 8.00 - 10.00 = -2.00. The next column gives it as a percentage
    // of the A price, -2.00 / 10.00 = -20.00.
    EXPECT_EQ(list.GetItemText(0, 5), "-2.00");
    EXPECT_EQ(list.GetItemText(0, 6), "-20.00");
    EXPECT_EQ(list.GetItemText(1, 5), "") << "no difference before both prices are known";
    // Another key's answer is not the dialog's.
    Deliver(*d, Head(0x0201, d->Handle() + 1, 1) + QuoteRecord(Code(0x1101, "600000"), 20000));
    EXPECT_EQ(list.GetItemText(0, 5), "-2.00");
    // A push below the reference price shows its sign; the difference uses the price.
    Deliver(*d, Head(0x0A02, 0, 5) + PushRecord(Code(0x1101, "600000"), 9000));
    // The push carries key 0 and is accepted all the same, so pushes are not matched by key. Its
    // header claims five records while only one follows, and that one is still applied.
    EXPECT_EQ(list.GetItemText(0, 4).Left(1), "-");
    EXPECT_NE(list.GetItemText(0, 4).Find("9.00"), -1) << list.GetItemText(0, 4).GetString();
    // The H price stays at 8.00, so the difference is 8.00 - 9.00 = -1.00, and -1.00 / 9.00 gives
    // -11.11 percent.
    EXPECT_EQ(list.GetItemText(0, 5), "-1.00");
    EXPECT_EQ(list.GetItemText(0, 6), "-11.11");
    RenderWindowToPng(d, (home + "ha-compare.png").c_str());

    d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(CStock2HKDlg::Instance(), nullptr);
    EXPECT_TRUE(MonitoredStockList().empty()) << "closing takes the pair stocks off the pushed list";
}

TEST_F(Stock2HKDlgTest, ADoubleClickOpensTheStockOfItsCodeColumn) {
    // The dialog stores its own address in slot and clears it when it closes. After Cancel the
    // test therefore looks at slot and no longer at d.
    CStock2HKDlg* slot = nullptr;
    auto* d = new OpenRecorder(main, &slot);
    ASSERT_EQ(slot, d);
    CListCtrl& list = d->List();
    ASSERT_EQ(list.GetItemCount(), 2);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(1);
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    // OpenStockAt takes a screen position, so the offset from the row's left edge is converted
    // from client coordinates.
    const auto at = [&](int x) {
        CPoint point(row.left + x, row.CenterPoint().y);
        list.ClientToScreen(&point);
        return point;
    };
    // Columns are 72 wide, so the offsets 10, 82 and 154 fall in the A code, the H code and the
    // name. The name column opens nothing, which leaves two codes for three calls.
    d->OpenStockAt(at(10));
    d->OpenStockAt(at(72 + 10));
    d->OpenStockAt(at(2 * 72 + 10));
    EXPECT_EQ(d->opened, (std::vector<std::string>{"600036", "00939"}));
    d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(Stock2HKDlgTest, WithoutAPairFileTheListIsEmptyAndNothingIsAsked) {
    // Removed before the dialog is opened, because the pairs are read at that time.
    std::filesystem::remove(home + "Setting/HACompare.txt");
    CStock2HKDlg* d = CStock2HKDlg::Open(main);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->List().GetItemCount(), 0);
    // The empty list says which file it lacks.
    EXPECT_NE(d->List().GetEmptyText().Find("HACompare.txt"), -1) << d->List().GetEmptyText().GetString();
    // Push records of unknown stocks and a count past the bytes change nothing.
    Deliver(*d, Head(0x0A02, 0, 100) + PushRecord(Code(0x1101, "600000"), 9000));
    // Without pairs no stock is put on the pushed list, and the push delivered above must not add
    // one either.
    EXPECT_TRUE(MonitoredStockList().empty());
    d->DestroyWindow();
    EXPECT_EQ(CStock2HKDlg::Instance(), nullptr);
}

}  // namespace
