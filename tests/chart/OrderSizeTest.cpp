// The order-size panel: its two requests, answers of its own stock only
// (whole records only), the pie notice, the colour table and the pie
// window's placement.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/special/DrawROrderSize.h"
#include "platform/FileSystem.h"
#include "platform/ui/Dc.h"
#include "tests/chart/IntradayPageFixture.h"

namespace {

using namespace trendtest;

// The pie window keeps what each notice carried during the call.
struct PieWindow : charttest::TestWindow {
    // One notice as copied values, so a test can compare it after the sender's structure is gone.
    // type is the message's wParam, and index 0 of the arrays is the extra-large class.
    struct Notice {
        WPARAM type;
        int32_t buy[4];
        int32_t sell[4];
        COLORREF buyColour;
    };
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message == g_uMsgCommData) {
            const auto* n = reinterpret_cast<const OrderSizeNotice*>(l);
            // The braces zero both arrays and take the second buy colour; the volumes follow by
            // memcpy because arrays cannot be assigned.
            Notice copy{w, {}, {}, n->buyColours[1]};
            std::memcpy(copy.buy, n->buy, sizeof(copy.buy));
            std::memcpy(copy.sell, n->sell, sizeof(copy.sell));
            notices.push_back(copy);
            return 0;
        }
        return TestWindow::WindowProc(message, w, l);
    }
    std::vector<Notice> notices;
};

struct PieHost : charttest::TestPageView {
    // The panel reaches its pie window through this call, and other ids get null.
    CWnd* GetPane(int id) override { return id == CDrawROrderSize::kPanelId ? &pie : nullptr; }
    PieWindow pie;
};

// A statistics block: buys small..extra-large volumes at 24, amounts at 40;
// sells at 80 and 96.
void PutBlock(std::vector<BYTE>& b, size_t at, int base) {
    // With base 200 the buys are 200 to 203 at offsets 24 to 36 and the sells 2000 to 2003 at 80
    // to 92, so a value read back tells its side, its class and its record.
    for (int i = 0; i < 4; ++i) {
        Put32(b, static_cast<int>(at + 24 + 4 * i), base + i);        // small .. extra-large
        const float amount = static_cast<float>(base + i);
        std::memcpy(b.data() + at + 40 + 4 * i, &amount, 4);
        Put32(b, static_cast<int>(at + 80 + 4 * i), 10 * base + i);
    }
}

class OrderSizeTest : public TrendStocksFixture {
protected:
    // stated goes into the answer as it is and need not match the records. Size 0 means 24 bytes
    // plus 128 per record; a smaller size stops the loop at the last record that fits whole.
    std::vector<BYTE> Push(const std::vector<StockInfo*>& records, int stated, size_t size = 0) {
        std::vector<BYTE> p = Head(0x0A0E, 0, a->m_code, static_cast<int>(size ? size : 24 + 128 * records.size()), 0);
        Put32(p, 20, stated);
        for (size_t i = 0; i < records.size() && 24 + 128 * (i + 1) <= p.size(); ++i) {
            std::memcpy(p.data() + 24 + 128 * i, &records[i]->m_code, 8);
            PutBlock(p, 24 + 128 * i + 8, 100 * static_cast<int>(i + 1));
        }
        return p;
    }
    void Deliver(CDrawROrderSize& panel, const std::vector<BYTE>& b) {
        const CommNotify n = Notify(b);
        panel.OnData(&n, &pieHost);
    }
    // Outlives the panels that are given its address, since those are local to the test bodies.
    PieHost pieHost;
};

TEST_F(OrderSizeTest, TwoRequestsForThePanelsStock) {
    // The braces matter: with round brackets, panel(CRect()) would declare a function.
    CDrawROrderSize panel{CRect()};
    RequestStockList codes;
    RequestPacketList packets;
    EXPECT_TRUE(panel.BuildRequests(3, codes, packets).empty()) << "no stock, no request";
    panel.SetStockRecord(a);
    const RequestPacket push = panel.BuildRequests(3, codes, packets);
    ASSERT_EQ(packets.size(), 1u);
    // The snapshot request goes into packets and the push request is the return value; both have
    // the same 28-byte form.
    for (const RequestPacket* p : std::vector<const RequestPacket*>{&packets[0], &push}) {
        ASSERT_EQ(p->size(), 28u);
        EXPECT_EQ(p->at(2), 3);
        EXPECT_EQ(std::memcmp(p->data() + 20, &a->m_code, 8), 0);
    }
    // The type is stored low byte first, so 0x0B07 stands as the bytes 07 and 0B.
    EXPECT_EQ(packets[0][0] | (packets[0][1] << 8), 0x0B07);
    EXPECT_EQ(push[0] | (push[1] << 8), 0x0A0E);
}

TEST_F(OrderSizeTest, APushTakesOnlyItsOwnStocksWholeRecord) {
    CDrawROrderSize panel{CRect()};
    // The host must be set first, because the change of stock sends its notice at once.
    panel.SetHost(&pieHost);
    panel.SetStockRecord(a);
    ASSERT_EQ(pieHost.pie.notices.size(), 1u);
    EXPECT_EQ(pieHost.pie.notices[0].type, 0u) << "a new stock clears the pie at once";
    // Three records, the panel's stock second: extra-large first, amounts x 10.
    Deliver(panel, Push({b, a, futures}, 3));
    ASSERT_EQ(pieHost.pie.notices.size(), 2u);
    const PieWindow::Notice& n = pieHost.pie.notices.back();
    EXPECT_EQ(n.type, 0x0A0Eu);
    EXPECT_EQ(n.buy[0], 203);  // the extra-large buy from offset 36
    // The record stores small to extra-large and the panel keeps them reversed, so the small buy,
    // 200, ends up at index 3.
    EXPECT_EQ(n.buy[3], 200);
    EXPECT_EQ(n.sell[0], 2003);
    // 203 from the extra-large amount, times 10.
    EXPECT_FLOAT_EQ(panel.Buy().amount[0], 2030.0f);
    EXPECT_EQ(n.buyColour, RGB(191, 63, 63));
    // Without the stock nothing changes.
    Deliver(panel, Push({b, futures}, 2));
    EXPECT_EQ(pieHost.pie.notices.size(), 2u);
    // A count of 1000 in a 300-byte answer reads its two whole records only.
    Deliver(panel, Push({b, futures, a}, 1000, 300));
    // Two records end at 24 + 256 = 280, while a third would need 408 of the 300 bytes. The
    // panel's stock is that third one.
    EXPECT_EQ(pieHost.pie.notices.size(), 2u) << "the third record is not whole";
    // A new stock sends zero volumes before any answer.
    panel.SetStockRecord(b);
    EXPECT_EQ(pieHost.pie.notices.back().type, 0u);
    EXPECT_EQ(pieHost.pie.notices.back().buy[0], 0);
}

TEST_F(OrderSizeTest, ASnapshotShorterThanItsBlockChangesNothing) {
    CDrawROrderSize panel{CRect()};
    panel.SetHost(&pieHost);
    panel.SetStockRecord(a);
    std::vector<BYTE> snap = Head(0x0B07, 0, a->m_code, 140, 0);
    std::memcpy(snap.data() + 20, &a->m_code, 8);
    PutBlock(snap, 28, 7);
    // The block starts at 28 and takes 112 bytes, which makes exactly 140, so one byte less leaves
    // it incomplete.
    std::vector<BYTE> cut(snap.begin(), snap.end() - 1);
    Deliver(panel, cut);
    EXPECT_EQ(pieHost.pie.notices.size(), 1u);
    Deliver(panel, snap);
    ASSERT_EQ(pieHost.pie.notices.size(), 2u);
    EXPECT_EQ(pieHost.pie.notices.back().type, 0x0B07u);
    // Base 7 plus 3 for the extra-large class.
    EXPECT_EQ(pieHost.pie.notices.back().buy[0], 10);
}

TEST_F(OrderSizeTest, ColoursComeFromTheAppearanceFileAndAMalformedOneIsKept) {
    const CString path = GetAdvanceFileCfgPath();
    const std::array<COLORREF, 8> saved = OrderSizeColors();
    // Written before the panel is made, because constructing it is what reads the colours.
    WriteIniString("龙虎榜颜色", "特-买", "1,2,3", path);
    WriteIniString("龙虎榜颜色", "大-买", "red", path);
    CDrawROrderSize panel{CRect()};
    EXPECT_EQ(OrderSizeColors()[0], RGB(1, 2, 3));
    EXPECT_EQ(OrderSizeColors()[1], saved[1]) << "a malformed colour keeps the previous one";
    WriteIniString("龙虎榜颜色", nullptr, nullptr, path);
    // The colour table belongs to the process and not to the panel, so it has to be put back for
    // the other tests.
    OrderSizeColors() = saved;
}

TEST_F(OrderSizeTest, ThePieWindowMovesOnlyWhenBothSidesDiffer) {
    CDrawROrderSize panel(CRect(10, 10, 210, 110));
    panel.SetHost(&pieHost);
    CRecordingDC dc(400, 300);
    // The panel is 200 x 100. Here just the height differs, so the window keeps its 50 rows; at
    // 120 x 50 both sides differ and it is moved.
    pieHost.pie.MoveWindow(0, 0, 200, 50, FALSE);  // same width, another height
    panel.DrawContent(&dc, 0);
    CRect client;
    pieHost.pie.GetClientRect(&client);
    EXPECT_EQ(client.Height(), 50);
    pieHost.pie.MoveWindow(0, 0, 120, 50, FALSE);
    panel.DrawContent(&dc, 0);
    pieHost.pie.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200);
    EXPECT_EQ(client.Height(), 100);
}

}  // namespace
