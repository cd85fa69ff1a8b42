// 系统选股 opened by its frame command on a scratch condition.ini: the tabs
// and conditions, the condition request sent at once, the answer's stocks
// and their quote request, prices from quote answers and pushes, the
// explanation switch and the double-click.
#include "dialogs/blocks/PimDlgSrvCondition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/MarketRegistry.h"
#include "dialogs/tools/ToolWindows.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "comm/RequestSending.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace marketfixtures;

namespace {

constexpr const char* kLongName = "一二三四五六七八九十甲乙丙丁戊己庚";  // 34 bytes

// Keeps the stocks it is asked to hand to a page.
class OpenRecorder : public PimDlgSrvCondition {
public:
    using PimDlgSrvCondition::PimDlgSrvCondition;
    std::vector<std::string> opened;

protected:
    void OpenStockInPage(const StockInfo& stock) override { opened.push_back(stock.GetCode().GetString()); }
};

struct Sent {
    std::string bytes;
    int flags;
};

class SystemStockPickTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        MarketKindInfo a = MakeKind("A股", 0x1101, 0, 2);
        a.m_nPriceUnit = 1000;
        Apply(BuildSection(0x1100, 20240105, {a},
                           {MakeCode(0x1101, "600000", "浦发银行", 10000), MakeCode(0x1101, "600036", "招商银行", 0)}),
              2);
        std::filesystem::create_directories(home + "Setting");
        std::ofstream(home + "Setting/condition.ini", std::ios::binary)
            << "[技术选股]\r\n突破=股价突破前高\r\n无说明=\r\n" << kLongName << "=长名\r\n"
            << "[说明]\r\n用法=看说明\r\n[基本面]\r\n低市盈=市盈率低于20\r\n";
        GetAnalysisDialogOpeners().toolWindow = &OpenToolWindowFor;
        SetServerRequestRecorder([this](const void* data, int length, int flags, int) {
            sent.push_back({std::string(static_cast<const char*>(data), static_cast<size_t>(length)), flags});
            return length;
        });
        child = NewChild();
    }
    void TearDown() override {
        if (PimDlgSrvCondition* open = PimDlgSrvCondition::Instance()) open->DestroyWindow();
        SetServerRequestRecorder(nullptr);
        DiscardPendingRequests();
        GetAnalysisDialogOpeners().toolWindow = nullptr;
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    static void Deliver(CWnd& dialog, const std::string& bytes) {
        CommNotify notify;
        notify.m_dwEvent = kCommEventData;
        notify.m_state = kCommDataComplete;
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(bytes.size());
        notify.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
        dialog.SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&notify));
    }
    static std::string Head(WORD type, uint32_t key, int count, int serial = NextRequestSerial(0)) {
        RequestHeader head{};
        head.m_wType = type;
        head.m_byIndex = static_cast<uint8_t>(serial);
        head.m_lKey = static_cast<int32_t>(key);
        head.m_nCount = static_cast<int16_t>(count);
        return std::string(reinterpret_cast<const char*>(&head), sizeof head);
    }
    // A condition answer: L at 48, the codes from 56; it answers the
    // request of the given serial (default: the newest).
    static std::string ConditionAnswer(uint32_t key, const std::vector<StockCode>& codes, uint32_t listBytes,
                                       int serial = NextRequestSerial(0)) {
        std::string answer = Head(0x0408, key, 0, serial);
        answer.resize(56, '\0');
        std::memcpy(answer.data() + 48, &listBytes, sizeof listBytes);
        for (const StockCode& code : codes) answer.append(reinterpret_cast<const char*>(&code), sizeof code);
        return answer;
    }
    static std::string QuoteRecord(const StockCode& code, int32_t open, int32_t price) {
        std::string record(static_cast<size_t>(kRealtimeRecordHead + RealtimeBodySize(code)), '\0');
        std::memcpy(record.data(), &code, sizeof code);
        std::memcpy(record.data() + kRealtimeRecordHead, &open, sizeof open);
        std::memcpy(record.data() + kRealtimeRecordHead + 12, &price, sizeof price);
        return record;
    }
    static std::string PushRecord(const StockCode& code, int32_t price) {
        std::string record(32, '\0');
        std::memcpy(record.data(), &code, sizeof code);
        std::memcpy(record.data() + 8, &price, sizeof price);
        return record;
    }
    // The condition requests sent, by name.
    std::vector<std::string> ConditionNames() const {
        std::vector<std::string> names;
        for (const Sent& s : sent)
            if (s.bytes.size() == 64 && static_cast<BYTE>(s.bytes[0]) == 0x08 && s.bytes[1] == 0x04)
                names.push_back(std::string(s.bytes.c_str() + 24, strnlen(s.bytes.c_str() + 24, 32)));
        return names;
    }

    mainframetest::RecordingChild* child = nullptr;
    std::vector<Sent> sent;
};

TEST_F(SystemStockPickTest, OpeningListsTheTabsAndAsksForTheFirstConditionAtOnce) {
    child->OnBlockCommand(27189);
    PimDlgSrvCondition* d = PimDlgSrvCondition::Instance();
    ASSERT_NE(d, nullptr);
    child->OnBlockCommand(27189);
    EXPECT_EQ(PimDlgSrvCondition::Instance(), d) << "a second command opens no second window";

    // "说明" gives no tab; the others keep their order.
    ASSERT_EQ(d->Tabs().GetItemCount(), 2);
    EXPECT_EQ(d->Tabs().GetCurSel(), 0);
    ASSERT_EQ(d->Conditions().GetItemCount(), 3);
    EXPECT_EQ(d->Conditions().GetItemText(1, 0), "无说明");
    EXPECT_EQ(d->Explanation(), "股价突破前高");

    // The request: 64 bytes, 0x0408, the serial, the window's key, the name.
    ASSERT_EQ(sent.size(), 1u);
    const std::string& request = sent[0].bytes;
    ASSERT_EQ(request.size(), 64u);
    EXPECT_EQ(static_cast<BYTE>(request[0]), 0x08);
    EXPECT_EQ(static_cast<BYTE>(request[1]), 0x04);
    EXPECT_EQ(static_cast<BYTE>(request[2]), static_cast<BYTE>(NextRequestSerial(0)));
    int32_t key = 0;
    std::memcpy(&key, request.data() + 4, sizeof key);
    EXPECT_EQ(static_cast<uint32_t>(key), d->Handle());
    EXPECT_EQ(static_cast<BYTE>(request[16]), 64);
    EXPECT_EQ(ConditionNames(), (std::vector<std::string>{"突破"}));

    // A condition without explanation shows "<tab>-<name>" and asks nothing;
    // a long name goes out cut to 32 bytes.
    d->Conditions().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(d->Explanation(), "技术选股-无说明");
    EXPECT_EQ(sent.size(), 1u);
    d->Conditions().SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes.substr(24, 32), std::string(kLongName, 32));

    // The second tab lists its own conditions and asks for its first.
    d->Tabs().SetCurSel(1);
    NMHDR change{d->Tabs().GetSafeHwnd(), PimDlgSrvCondition::IDC_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    d->SendMessage(WM_NOTIFY, PimDlgSrvCondition::IDC_TABS, reinterpret_cast<LPARAM>(&change));
    ASSERT_EQ(d->Conditions().GetItemCount(), 1);
    EXPECT_EQ(ConditionNames().back(), "低市盈");

    // "说明" twice brings the results back.
    d->SendMessage(WM_COMMAND, PimDlgSrvCondition::IDC_EXPLAIN, 0);
    EXPECT_TRUE(d->ShowsExplanation());
    EXPECT_FALSE(d->Results().IsWindowVisible());
    d->SendMessage(WM_COMMAND, PimDlgSrvCondition::IDC_EXPLAIN, 0);
    EXPECT_TRUE(d->Results().IsWindowVisible());

    d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(PimDlgSrvCondition::Instance(), nullptr);
}

TEST_F(SystemStockPickTest, TheAnswersStocksAreListedAndTheirPricesKeptCurrent) {
    PimDlgSrvCondition* slot = nullptr;
    auto* d = new OpenRecorder(main, &slot);
    CListCtrl& rows = d->Results();
    const int asked = NextRequestSerial(0);  // the first condition's request
    sent.clear();

    // Two known codes and an unknown one: two rows, one quote request for both.
    const StockCode known1 = Code(0x1101, "600000"), known2 = Code(0x1101, "600036"), unknown = Code(0x1101, "999999");
    Deliver(*d, ConditionAnswer(d->Handle(), {known1, unknown, known2}, 4 + 3 * 8));
    ASSERT_EQ(rows.GetItemCount(), 2);
    EXPECT_EQ(rows.GetItemText(0, 0), "600000");
    EXPECT_EQ(rows.GetItemText(0, 1), "浦发银行");
    EXPECT_EQ(rows.GetItemText(1, 0), "600036");
    OnRequestTimer(PendingRequestTimerId());
    ASSERT_FALSE(sent.empty());
    // One 36-byte quote request: its head and the two codes.
    const std::string& sentBytes = sent.front().bytes;
    const size_t codesAt = sentBytes.find(std::string("\x01\x11" "600000\x01\x11" "600036", 16));
    ASSERT_NE(codesAt, std::string::npos);
    ASSERT_GE(codesAt, 20u);
    const std::string quotes = sentBytes.substr(codesAt - 20, 36);
    RequestHeader head{};
    std::memcpy(&head, quotes.data(), sizeof head);
    EXPECT_EQ(head.m_wType, 0x0201);
    EXPECT_EQ(static_cast<uint32_t>(head.m_lKey), d->Handle());
    EXPECT_EQ(head.m_nCount, 2);

    // A quote answer sets 现价, 开盘, 涨幅; a push of 10500 over 10000 is +5%.
    Deliver(*d, Head(0x0201, d->Handle(), 1) + QuoteRecord(known1, 9800, 10000));
    EXPECT_EQ(rows.GetItemText(0, 3), "-9.80");
    EXPECT_EQ(rows.GetItemText(0, 4), GetEmptyValueText()) << "a price equal to the reference";
    Deliver(*d, Head(0x0A02, 77, 2) + PushRecord(known1, 10500) + PushRecord(known2, 20000));
    EXPECT_EQ(rows.GetItemText(0, 2), "+10.50");
    EXPECT_EQ(rows.GetItemText(0, 4), "+5.00%");
    EXPECT_EQ(rows.GetItemText(0, 3), "-9.80") << "a push carries no open price";
    EXPECT_EQ(rows.GetItemText(1, 4), GetEmptyValueText()) << "no reference price, no change";
    // Another key's answers are not the window's; pushes are taken whatever theirs.
    Deliver(*d, Head(0x0201, d->Handle() + 1, 1) + QuoteRecord(known1, 1, 30000));
    EXPECT_EQ(rows.GetItemText(0, 2), "+10.50");
    RenderWindowToPng(d, (home + "stock-pick.png").c_str());

    // The double-click hands the marked row's stock to a page.
    rows.SetSelectionMark(1);
    d->SendMessage(WM_LIST_NOTIFY, 2, 0);
    EXPECT_EQ(d->opened, (std::vector<std::string>{"600036"}));

    // A list length of 4 lists nothing and asks nothing; codes past the
    // received bytes are not read.
    sent.clear();
    Deliver(*d, ConditionAnswer(d->Handle(), {known1}, 4, asked));
    EXPECT_EQ(rows.GetItemCount(), 0);
    Deliver(*d, ConditionAnswer(d->Handle(), {known1}, 4 + 100 * 8, asked));
    EXPECT_EQ(rows.GetItemCount(), 1);
    Deliver(*d, ConditionAnswer(d->Handle() + 1, {known2}, 4 + 8, asked));
    EXPECT_EQ(rows.GetItemText(0, 0), "600000") << "another key's stocks";
    d->DestroyWindow();
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
