// The broker queue dialog: the seat typed or chosen, the 0x0805 request
// it sends to the Hong Kong server, and the rows it lists from an answer.
#include "dialogs/trading/DlgBrokerList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RequestSwitch.h"
#include "app/ui/ProgramGlobals.h"
#include "data/BrokerTable.h"
#include "data/ReferenceLookups.h"
#include "comm/RequestSending.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Stands in for the server: requests the dialog sends end up in the vectors below, and answers are
// built by hand and posted back to its window. The market and broker table are small enough that
// the expected rows can be worked out from SetUp.
class DlgBrokerListTest : public storefixtures::StoreTest {
protected:
    // The base set-up comes first because it prepares the store and the home folder used here. The
    // broker table is released only after broker.ini is written, so that a table kept from an
    // earlier test does not hide these two brokers.
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        marketfixtures::AddMarket(0x2100, {marketfixtures::MakeCode(0x2101, "00005", "汇丰控股"),
                                           marketfixtures::MakeCode(0x2101, "00700", "腾讯控股")});
        // Two brokers: 1234 to 1236, and 5678 alone.
        testsupport::WriteFileBytes(home + "Setting/broker.ini",
                                    "[BROKER]\r\nNUM=2\r\n[DETAIL]\r\nNC0=甲证券\r\nNE0=ALPHA SEC\r\nCS0=1234\r\nCE0=1236\r\n"
                                    "CO0=\r\nTEL0=1\r\nNC1=乙证券\r\nNE1=BETA\r\nCS1=5678\r\nCE1=5678\r\nCO1=\r\nTEL1=2\r\n");
        ReleaseBrokerTable(true);
        // The switch outlives the test, so its old value is kept for TearDown before requests are
        // turned on.
        requests = ArePageRequestsEnabled();
        SetPageRequestsEnabled(1);
        // One call adds one element to each of the three vectors, so the same index in sent,
        // sentFlags and classes describes the same request. The bytes are copied by length because
        // a binary request can hold zeros.
        SetServerRequestRecorder([this](const void* data, int length, int flags, int serverClass) {
            sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
            sentFlags.push_back(flags);
            classes.push_back(serverClass);
            return 1;
        });
    }
    void TearDown() override {
        // The window goes first, while the recorder and the store still stand. The recorder holds
        // this fixture's pointer and must be taken out before the fixture is destroyed.
        if (CDlgBrokerList* open = CDlgBrokerList::Instance()) open->DestroyWindow();
        SetServerRequestRecorder(nullptr);
        SetPageRequestsEnabled(requests);
        ReleaseBrokerTable(true);
        StoreTest::TearDown();
    }

    // An answer of type 0x0805 with blocks of (seat, entries of code, side, levels, count).
    struct Entry {
        const char* code;
        uint8_t side, levels, count;
    };
    struct Block {
        const char* seat;
        std::vector<Entry> entries;
    };
    // Lays out a 20-byte head with the type at 0 and the block count at 16, then for each block a
    // 4-byte seat, a 4-byte entry count and 12 bytes per entry. One block with one entry makes 20
    // + 8 + 12 = 40 bytes. Byte 2 stays 0 until Deliver puts the serial there.
    static std::vector<uint8_t> Answer(const std::vector<Block>& blocks, uint16_t type = 0x0805) {
        std::vector<uint8_t> bytes(20, 0);
        std::memcpy(bytes.data(), &type, 2);
        const int32_t count = static_cast<int32_t>(blocks.size());
        std::memcpy(bytes.data() + 16, &count, 4);
        for (const Block& b : blocks) {
            // Exactly four characters are copied without a terminator, so a seat must be at least
            // that long.
            bytes.insert(bytes.end(), b.seat, b.seat + 4);
            const int32_t n = static_cast<int32_t>(b.entries.size());
            const auto* np = reinterpret_cast<const uint8_t*>(&n);
            bytes.insert(bytes.end(), np, np + 4);
            for (const Entry& e : b.entries) {
                uint8_t entry[12] = {};
                const StockCode code = marketfixtures::Code(0x2101, e.code);
                std::memcpy(entry, &code, 8);
                // The code fills bytes 0 to 7 and these three follow it; byte 11 stays 0.
                entry[8] = e.side, entry[9] = e.levels, entry[10] = e.count;
                bytes.insert(bytes.end(), entry, entry + 12);
            }
        }
        return bytes;
    }
    // An answer carries the serial of the dialog's latest request unless
    // serial names another.
    static LRESULT Deliver(CDlgBrokerList& d, std::vector<uint8_t> bytes, int serial = -1) {
        if (bytes.size() > 2) bytes[2] = static_cast<uint8_t>(serial < 0 ? d.Serial() : serial);
        CommNotify record;
        record.m_state = kCommDataComplete;
        record.m_dwReceived = static_cast<DWORD>(bytes.size());
        record.m_pData = bytes.data();
        return d.SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    }
    static std::vector<std::string> Rows(CListCtrl& list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            std::string row;
            for (int c = 0; c < 4; ++c) row += std::string(list.GetItemText(i, c).GetString()) + (c < 3 ? "," : "");
            rows.push_back(row);
        }
        return rows;
    }
    void Enter(CDlgBrokerList& d, const char* code) {
        d.SetDlgItemText(CDlgBrokerList::IDC_CODE, code);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgBrokerList::IDC_ENTER, BN_CLICKED), 0);
    }
    // Setting the selection from code raises no notification, so the change message a user's click
    // would cause is sent by hand.
    void Choose(CDlgBrokerList& d, int index) {
        auto* seats = static_cast<CListBox*>(d.GetDlgItem(CDlgBrokerList::IDC_SEATS));
        seats->SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgBrokerList::IDC_SEATS, LBN_SELCHANGE), 0);
    }

    int32_t requests = 1;
    std::vector<std::string> sent;
    std::vector<int> sentFlags, classes;
    MessageBoxRecorder boxes;
};

TEST_F(DlgBrokerListTest, ASeatAsksForItsQueuesAndAllForEverySeat) {
    CDlgBrokerList* d = CDlgBrokerList::Show(nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(CDlgBrokerList::Show(nullptr), d) << "one window";

    Enter(*d, "9999");
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "无此经纪席位号，请校对后重新输入!");
    EXPECT_TRUE(sent.empty());

    // 1235 is neither end of a broker's range but lies inside 1234 to 1236, so it resolves to the
    // first broker.
    Enter(*d, "1235");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(classes[0], CDlgBrokerList::kHongKongServer);
    EXPECT_EQ(sentFlags[0], 2);
    // 20 bytes of head and one 4-character seat.
    ASSERT_EQ(sent[0].size(), 24u);
    RequestHeader head{};
    std::memcpy(&head, sent[0].data(), sizeof head);
    EXPECT_EQ(head.m_wType, 0x0805);
    EXPECT_EQ(head.m_nCount, 1);
    EXPECT_EQ(static_cast<uint32_t>(head.m_lKey), HandleFromHwnd(d->GetSafeHwnd()));
    EXPECT_EQ(sent[0].substr(20), "1235");
    CString name;
    d->GetDlgItemText(CDlgBrokerList::IDC_NAME, name);
    EXPECT_EQ(name, "甲证券");
    auto* seats = static_cast<CListBox*>(d->GetDlgItem(CDlgBrokerList::IDC_SEATS));
    ASSERT_EQ(seats->GetCount(), 4) << "All and three seats";
    // Row 0 is All and the seats follow in order, which puts 1235 at row 2.
    EXPECT_EQ(seats->GetCurSel(), 2);

    Choose(*d, 0);
    ASSERT_EQ(sent.size(), 2u);
    // All sends the broker's three seats in one request, 20 + 3 * 4 bytes, with no separator
    // between them.
    EXPECT_EQ(sent[1].size(), 32u);
    EXPECT_EQ(sent[1].substr(20), "123412351236");
    std::memcpy(&head, sent[1].data(), sizeof head);
    EXPECT_EQ(head.m_nCount, 3);
    EXPECT_EQ(head.m_byIndex, 2) << "the serial grows with every request";

    // The list has rows 0 to 3, so 7 selects nothing and the count of requests stays at two.
    Choose(*d, 7);
    EXPECT_EQ(sent.size(), 2u) << "no such seat";
}

TEST_F(DlgBrokerListTest, TheAnswerListsTheSeatsBlockAndSkipsEmptyCodes) {
    CDlgBrokerList* d = CDlgBrokerList::Show(nullptr);
    ASSERT_NE(d, nullptr);
    // Asks for seat 1236 first, so that the dialog has a seat to match blocks against and a
    // current serial for Deliver to use.
    ASSERT_TRUE(d->ShowBroker("1236", FALSE));
    // In the second block side 1 belongs to the buy list and side 0 to the sell list; the entry
    // with the empty code must appear in neither.
    const std::vector<uint8_t> answer =
        Answer({{"1234", {{"00700", 1, 9, 9}}}, {"1236", {{"00005", 1, 2, 3}, {"", 1, 1, 1}, {"00700", 0, 4, 5}}}});
    EXPECT_EQ(Deliver(*d, answer), 1);
    EXPECT_EQ(Rows(d->BuyList()), std::vector<std::string>({"00005,汇丰控股,2,3"})) << "another seat's block first";
    EXPECT_EQ(Rows(d->SellList()), std::vector<std::string>({"00700,腾讯控股,4,5"}));
    RenderWindowToPng(d, (home + "broker-list.png").c_str());

    EXPECT_EQ(Deliver(*d, Answer({}, 0x0A05)), 1) << "taken without effect";
    EXPECT_EQ(d->BuyList().GetItemCount(), 1);
    EXPECT_EQ(Deliver(*d, Answer({}, 0x0A01)), 0);

    // A block that claims more entries than the answer holds is not read.
    std::vector<uint8_t> cut = Answer({{"1236", {{"00005", 1, 2, 3}}}});
    const int32_t many = 1000000;
    // Offset 24 is the first block's entry count, after the 20-byte head and the 4-byte seat. A
    // million entries would need 12,000,000 bytes, while only 12 follow.
    std::memcpy(cut.data() + 24, &many, 4);
    EXPECT_EQ(Deliver(*d, cut), 1);
    // The row listed before is gone too: an answer that is taken replaces the old rows even when
    // it yields none.
    EXPECT_EQ(d->BuyList().GetItemCount(), 0);

    // Every seat of the broker counts with All; a late answer to the
    // request All replaced changes nothing.
    Choose(*d, 0);
    EXPECT_EQ(Deliver(*d, cut, d->Serial() - 1), 1);
    EXPECT_EQ(d->BuyList().GetItemCount(), 0) << "the replaced request's answer is dropped";
    EXPECT_EQ(Deliver(*d, answer), 1);
    // One buy row comes from seat 1234 (00700) and one from seat 1236 (00005); the empty code is
    // still skipped.
    EXPECT_EQ(d->BuyList().GetItemCount(), 2);
}

TEST_F(DlgBrokerListTest, ASeatRecordOpensTheWindowOnlyForAKnownSeat) {
    // An unknown seat still returns the window, but hidden and without a request, so a non-null
    // result does not mean that something is shown.
    CDlgBrokerList* d = CDlgBrokerList::OpenForSeat(nullptr, "0000");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsWindowVisible());
    EXPECT_TRUE(boxes.calls.empty()) << "no message for a seat record";
    EXPECT_TRUE(sent.empty());
    // The range 5678 to 5678 holds a single seat. The hidden window from the first call is reused
    // and made visible.
    EXPECT_EQ(CDlgBrokerList::OpenForSeat(nullptr, "5678"), d);
    EXPECT_TRUE(d->IsWindowVisible());
    ASSERT_EQ(sent.size(), 1u);
    // Closing destroys the window and clears the shared instance, rather than hiding it for later
    // use.
    d->SendMessage(WM_CLOSE);
    EXPECT_EQ(CDlgBrokerList::Instance(), nullptr);
}

}  // namespace
