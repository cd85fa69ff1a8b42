// Packing, coalescing and sending of quote requests, seen through a
// recorder on SendServerRequest; the coalescing timer is fired by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bars/IndexTickerTable.h"
#include "chart/framework/FrameRoutes.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/PushCodeList.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/framework/FrameDataAccess.h"
#include "comm/QuoteGroupRoute.h"
#include "data/StockInfo.h"
#include "comm/RequestSending.h"
#include "bars/StockListRequests.h"
#include "platform/ByteReader.h"
#include "platform/Time.h"

namespace {

struct Sent {
    std::vector<BYTE> bytes;
    int flags;
    int serverClass;
};

// A decoded multi-request packet: its operator byte and its slots.
struct Multi {
    int op = 0;
    std::vector<int> sizes;
    std::vector<std::vector<BYTE>> slots;  // empty for an empty slot
};

Multi Decode(const std::vector<BYTE>& bytes, bool subHeaders = false) {
    Multi m;
    EXPECT_EQ(LoadUnaligned<WORD>(bytes.data()), kMultiRequestType);
    m.op = bytes[3];
    const int n = LoadUnaligned<int16_t>(bytes.data() + 16);
    size_t at = 18 + 2 * static_cast<size_t>(n);
    for (int i = 0; i < n; ++i) {
        const int size = LoadUnaligned<int16_t>(bytes.data() + 18 + 2 * i);
        m.sizes.push_back(size);
        const int head = subHeaders && size > 0 ? kSubHeaderSize : 0;
        m.slots.emplace_back(bytes.begin() + at + head, bytes.begin() + at + size);
        at += size;
    }
    EXPECT_EQ(at + (subHeaders ? 16 * std::count(m.sizes.begin(), m.sizes.end(), 0) : 0), bytes.size());
    return m;
}

WORD TypeOf(const std::vector<BYTE>& p) { return LoadUnaligned<WORD>(p.data()); }

// A request of the given type and size routed to serverClass, with flag bits.
RequestPacket Packet(WORD type, int size, int serverClass, int flagBits = 0) {
    RequestPacket p(size, 0);
    StoreUnaligned<WORD>(p.data(), type);
    p[3] = static_cast<BYTE>(serverClass << 2 | flagBits);
    return p;
}

StockInfo Stock(WORD market, const char* code) {
    StockInfo s{};
    s.m_code.m_wMarket = market;
    s.m_code.SetCodeText(code);
    return s;
}

class RequestQuoteDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        DiscardPendingRequests();
        SetServerRequestRecorder([this](const void* data, int length, int flags, int serverClass) {
            const auto* b = static_cast<const BYTE*>(data);
            sent.push_back({std::vector<BYTE>(b, b + length), flags, serverClass});
            return length;
        });
    }
    void TearDown() override {
        DiscardPendingRequests();
        SetServerRequestRecorder({});
        SetMultiPacketSubHeaderSwitch(0);
    }
    // The packets that are not the code-list reset (a multi-request whose
    // slots hold only code lists of no codes).
    std::vector<Sent> Batches() const {
        std::vector<Sent> out;
        for (const Sent& s : sent) {
            bool reset = true;
            for (const auto& slot : Decode(s.bytes).slots)
                reset = reset && !slot.empty() && LoadUnaligned<int16_t>(slot.data() + 16) == 0 &&
                        (TypeOf(slot) == kCodeListRequestType || TypeOf(slot) == kExtendedCodeListRequestType);
            if (!reset) out.push_back(s);
        }
        return out;
    }
    std::vector<Sent> sent;
};

TEST_F(RequestQuoteDataTest, CodeListOfNoCodesIsTwentyEightBytes) {
    const RequestPacketList lists = BuildCodeListRequest({}, 5, 2);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 28u);
    EXPECT_EQ(TypeOf(lists[0]), kCodeListRequestType);
    EXPECT_EQ(lists[0][2], 5);
    EXPECT_EQ(lists[0][3], 2 << 2);
    EXPECT_EQ(LoadUnaligned<int16_t>(lists[0].data() + 16), 0);
}

TEST_F(RequestQuoteDataTest, CodeListsFilterByClassAndTakeEachCodeOnce) {
    StockInfo sh = Stock(0x1101, "600000"), shAgain = Stock(0x1101, "600000"), fut = Stock(0x4401, "ab1234"),
              futUpper = Stock(0x4401, "AB1234");
    const RequestStockList codes{&sh, nullptr, &shAgain, &fut, &futUpper};
    EXPECT_EQ(BuildCodeListRequest(codes, 1, 0)[0].size(), 28u + 16);
    const RequestPacket stocks = BuildCodeListRequest(codes, 1, 1)[0];
    ASSERT_EQ(stocks.size(), 36u);
    EXPECT_EQ(std::memcmp(stocks.data() + 20, &sh.m_code, 8), 0);
    EXPECT_EQ(BuildCodeListRequestEx(codes, 1, 2)[0].size(), 36u);  // futures map to class 2
    EXPECT_EQ(BuildCodeListRequestEx(codes, 1, 1)[0].size(), 28u);  // no capability on class 1
}

TEST_F(RequestQuoteDataTest, LongCodeListsSplitBelowTheSixteenBitLimit) {
    std::vector<StockInfo> stocks;
    for (int i = 0; i < 5000; ++i) stocks.push_back(Stock(0x1101, std::to_string(600000 + i).c_str()));
    RequestStockList codes;
    for (StockInfo& s : stocks) codes.push_back(&s);
    const RequestPacketList lists = BuildCodeListRequest(codes, 1, 1);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].size(), 28u + 8 * 4092);
    EXPECT_EQ(LoadUnaligned<int16_t>(lists[1].data() + 16), 5000 - 4092);
}

TEST_F(RequestQuoteDataTest, PlainAndSubHeaderLayouts) {
    timeutil::ScopedTestClock clock(1'700'000'000'000);
    const auto slots = [] {
        RequestPacketList p;
        p.push_back(Packet(0x0601, 28, 1));
        p.push_back(Packet(0x0602, 36, 1));
        p.emplace_back();
        return p;
    };
    RequestPacketList packets = slots();
    RequestPacket plain;
    ASSERT_EQ(PackRequests(0, packets, {}, false, 0, 1, 3, &plain), 1);
    EXPECT_TRUE(packets.empty());
    ASSERT_EQ(plain.size(), 88u);
    EXPECT_EQ(plain[3], 3);
    const Multi m = Decode(plain);
    EXPECT_EQ(m.sizes, (std::vector<int>{28, 36, 0}));
    EXPECT_EQ(TypeOf(m.slots[1]), 0x0602);

    SetMultiPacketSubHeaderSwitch(1);
    packets = slots();
    RequestPacket withHeads;
    PackRequests(0, packets, {}, false, 0, 1, 3, &withHeads);
    ASSERT_EQ(withHeads.size(), 136u);
    EXPECT_EQ(withHeads[3], 0);
    const Multi h = Decode(withHeads, true);
    EXPECT_EQ(h.sizes, (std::vector<int>{44, 52, 0}));
    const BYTE* head = withHeads.data() + 24 + 44;  // the second packet's head
    EXPECT_EQ(LoadUnaligned<WORD>(head), kSubHeaderType);
    EXPECT_EQ(LoadUnaligned<WORD>(head + 2), 0);
    EXPECT_EQ(LoadUnaligned<DWORD>(head + 4), 36u);
    EXPECT_EQ(LoadUnaligned<DWORD>(head + 8), GetTickCount());
    EXPECT_EQ(LoadUnaligned<DWORD>(head + 12), 0u);
    EXPECT_EQ(std::vector<BYTE>(withHeads.end() - 16, withHeads.end()), std::vector<BYTE>(16, 0));

    RequestPacketList none;
    EXPECT_EQ(PackRequests(0, none, {}, false, 0, 1, 0, &plain), 0);
}

TEST_F(RequestQuoteDataTest, OversizedMemberIsDroppedNotWrapped) {
    RequestPacketList packets;
    packets.push_back(Packet(0x0601, 40000, 1));
    packets.push_back(Packet(0x0602, 28, 1));
    RequestPacket out;
    PackRequests(0, packets, {}, false, 0, 1, 0, &out);
    EXPECT_EQ(Decode(out).sizes, (std::vector<int>{0, 28}));
}

TEST_F(RequestQuoteDataTest, BurstSendsOnlyTheLastCall) {
    RequestPacketList first;
    first.push_back(Packet(0x0602, 28, 1));
    RequestQuoteData(7, first, {}, 0);
    EXPECT_TRUE(first[0].empty());  // taken from the caller
    const UINT_PTR superseded = PendingRequestTimerId();
    EXPECT_NE(superseded, 0u);

    RequestPacketList second;
    second.push_back(Packet(0x0602, 28, 1));
    second.push_back(Packet(0x0603, 32, 2, 1));
    RequestQuoteData(8, second, {}, 0);
    EXPECT_EQ(sent.size(), 2u);  // two code-list resets, nothing else yet
    EXPECT_TRUE(Batches().empty());
    OnRequestTimer(superseded);  // a stale timer finds no group
    EXPECT_TRUE(Batches().empty());

    OnRequestTimer(PendingRequestTimerId());
    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].serverClass, 1);
    EXPECT_EQ(batches[1].serverClass, 2);
    const Multi one = Decode(batches[0].bytes);
    EXPECT_EQ(TypeOf(one.slots[0]), 0x0602);
    EXPECT_EQ(one.op, 1);  // the OR of the flag bits of the group
    const Multi two = Decode(batches[1].bytes);
    EXPECT_EQ(two.slots[0][3], 1);  // routed by its batch: class bits gone
    // The code-list requests follow, serial = key.
    EXPECT_EQ(TypeOf(two.slots[1]), kCodeListRequestType);
    EXPECT_EQ(two.slots[1][2], 8);
    EXPECT_EQ(PendingRequestTimerId(), 0u);
}

// Two panes ask within the coalescing time: the first pane's request goes
// with the second's, while the first pane's own older request is replaced.
TEST_F(RequestQuoteDataTest, AWaitingRequestOfAnotherPaneGoesWithTheNextGroup) {
    const auto keyed = [](WORD type, uint32_t owner, int serverClass) {
        RequestPacket p = Packet(type, 28, serverClass);
        StoreUnaligned<uint32_t>(p.data() + 4, owner);
        return p;
    };
    StockInfo first = Stock(0x1101, "600001"), second = Stock(0x1101, "600002");
    RequestPacketList a, b, c;
    a.push_back(keyed(0x0301, 0x40000011, 1));
    a.push_back(keyed(0x0703, 0x40000011, 2));
    RequestQuoteData(1, a, {&first}, 0);
    b.push_back(keyed(0x0301, 0x40000022, 1));
    RequestQuoteData(2, b, {&second}, 0);
    c.push_back(keyed(0x0305, 0x40000022, 1));  // the second pane asks anew
    RequestQuoteData(3, c, {}, 0);
    OnRequestTimer(PendingRequestTimerId());
    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 2u);
    const Multi one = Decode(batches[0].bytes);
    ASSERT_GE(one.slots.size(), 3u);
    EXPECT_EQ(TypeOf(one.slots[0]), 0x0301);
    EXPECT_EQ(LoadUnaligned<uint32_t>(one.slots[0].data() + 4), 0x40000011u);
    EXPECT_EQ(TypeOf(one.slots[1]), 0x0305);
    // Both panes' stocks stay in the code list.
    EXPECT_EQ(TypeOf(one.slots[2]), kCodeListRequestType);
    EXPECT_EQ(LoadUnaligned<int16_t>(one.slots[2].data() + 16), 2);
    EXPECT_EQ(TypeOf(Decode(batches[1].bytes).slots[0]), 0x0703);
}

// Requests that name no pane (key 0: the alarm list's push request, a
// dialog's) are superseded only by the same request under a newer serial;
// another stock or another kind goes with the newer group.
TEST_F(RequestQuoteDataTest, AKeylessWaitingRequestIsSupersededOnlyByTheSameRequest) {
    auto ask = [](WORD type, int serverClass, const char* code, BYTE serial) {
        RequestPacket p = Packet(type, 40, serverClass);
        p[2] = serial;
        std::memcpy(p.data() + 10, code, 6);
        return p;
    };
    struct Case {
        const char* name;
        std::vector<RequestPacket> waiting, newer;
        std::vector<std::string> sent;  // type:code:serial of every slot sent
    };
    const Case cases[] = {
        {"the same request again", {ask(0x0301, 1, "600000", 3)}, {ask(0x0301, 1, "600000", 4)}, {"301:600000:4"}},
        {"another stock",
         {ask(0x0301, 1, "600000", 3)},
         {ask(0x0301, 1, "600001", 4)},
         {"301:600000:3", "301:600001:4"}},
        {"another kind", {ask(0x0A03, 1, "600000", 0)}, {ask(0x0301, 1, "600000", 4)}, {"301:600000:4", "a03:600000:0"}},
        {"one of two asked again",
         {ask(0x0301, 1, "600000", 3), ask(0x0201, 2, "000001", 3)},
         {ask(0x0301, 1, "600000", 4)},
         {"201:000001:3", "301:600000:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        RequestPacketList waiting(c.waiting), newer(c.newer);
        RequestQuoteData(3, waiting, {}, kRequestNoCodeLists);
        RequestQuoteData(4, newer, {}, kRequestNoCodeLists);
        EXPECT_TRUE(Batches().empty()) << "nothing before the timer";
        OnRequestTimer(PendingRequestTimerId());
        std::vector<std::string> slots;
        for (const Sent& batch : Batches())
            for (const auto& slot : Decode(batch.bytes).slots) {
                char text[32];
                std::snprintf(text, sizeof text, "%x:%.6s:%d", TypeOf(slot), slot.data() + 10, slot[2]);
                slots.push_back(text);
            }
        std::sort(slots.begin(), slots.end());
        EXPECT_EQ(slots, c.sent);
        EXPECT_EQ(PendingRequestTimerId(), 0u);
    }
}

TEST_F(RequestQuoteDataTest, KeepPendingKeepsTheFirstGroupOfTheSameKey) {
    RequestPacketList first, second;
    first.push_back(Packet(0x0601, 28, 1));
    second.push_back(Packet(0x0602, 28, 1));
    RequestQuoteData(7, first, {}, 0);
    RequestQuoteData(7, second, {}, kRequestKeepPending);
    OnRequestTimer(PendingRequestTimerId());
    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(TypeOf(Decode(batches[0].bytes).slots[0]), 0x0601);
}

// A page closed within the coalescing time frees its own stock record: the
// waiting group sends the code it was given, not what lies there now.
TEST_F(RequestQuoteDataTest, AWaitingGroupKeepsItsCodesWhenTheCallersRecordsGo) {
    RequestPacketList packets;
    packets.push_back(Packet(0x0601, 28, 1));
    {
        auto own = std::make_unique<StockInfo>(Stock(0x1101, "600123"));
        RequestQuoteData(9, packets, {own.get()}, 0);
        *own = Stock(0x1101, "999999");
    }
    OnRequestTimer(PendingRequestTimerId());
    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    const Multi multi = Decode(batches[0].bytes);
    ASSERT_EQ(multi.slots.size(), 3u);  // the packet, the code list, the extended list
    const RequestPacket& list = multi.slots[1];
    ASSERT_EQ(TypeOf(list), kCodeListRequestType);
    ASSERT_EQ(list.size(), 36u);
    const StockCode expected = Stock(0x1101, "600123").m_code;
    EXPECT_EQ(std::memcmp(list.data() + 20, &expected, 8), 0);
}

TEST_F(RequestQuoteDataTest, AtOnceSendsBeforeReturningWithOperatorOne) {
    RequestPacketList packets;
    packets.push_back(Packet(0x0601, 28, 4, 2));
    RequestQuoteData(3, packets, {}, kRequestAtOnce | kRequestOperatorOne | kRequestPlain);
    ASSERT_EQ(sent.size(), 1u);  // plain: no reset, no code lists
    EXPECT_EQ(sent[0].serverClass, 4);
    const Multi m = Decode(sent[0].bytes);
    EXPECT_EQ(m.op, 1);
    EXPECT_EQ(m.sizes, (std::vector<int>{28}));
    EXPECT_EQ(m.slots[0][3], 0xFE);  // flag bits 2 read as -2
    EXPECT_EQ(PendingRequestTimerId(), 0u);
}

TEST_F(RequestQuoteDataTest, OnlyUnroutablePacketsWithCodesSendCodeListsPerClass) {
    StockInfo sh = Stock(0x1101, "600000");
    RequestPacketList packets;
    packets.push_back(Packet(0x0601, 12, 0));  // too short to have a class
    RequestQuoteData(9, packets, {&sh}, 0);
    ASSERT_EQ(sent.size(), 5u);
    const int classes[] = {1, 2, 4, 5, 6};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sent[i].serverClass, classes[i]);
        const Multi m = Decode(sent[i].bytes);
        const size_t lists = i == 0 ? 1 : 0;  // the first carries the cleared slot
        ASSERT_EQ(m.slots.size(), lists + 2);
        if (i == 0) {
            EXPECT_EQ(m.sizes[0], 0);
        }
        EXPECT_EQ(TypeOf(m.slots[lists]), kCodeListRequestType);
        EXPECT_EQ(TypeOf(m.slots[lists + 1]), kExtendedCodeListRequestType);
        EXPECT_EQ(m.slots[lists].size(), i == 0 ? 36u : 28u);  // 600000 only on class 1
    }
    EXPECT_EQ(PendingRequestTimerId(), 0u);
}

// What a server of class 1 pushes after everything sent so far: an empty
// code list forgets every stock, a code list adds its stocks.
std::set<std::string> ServerPushes(const std::vector<Sent>& sent) {
    std::set<std::string> pushed;
    for (const Sent& s : sent) {
        if (s.serverClass != 1) continue;
        for (const auto& slot : Decode(s.bytes).slots) {
            if (slot.size() < 20 || TypeOf(slot) != kCodeListRequestType) continue;
            const int count = LoadUnaligned<int16_t>(slot.data() + 16);
            if (count == 0) pushed.clear();
            for (int i = 0; i < count && 28 + 8 * static_cast<size_t>(i) <= slot.size(); ++i)
                pushed.insert(std::string(reinterpret_cast<const char*>(slot.data()) + 22 + 8 * i, 6));
        }
    }
    return pushed;
}

RequestPacket PanePacket(WORD type, uint32_t pane) {
    RequestPacket p = Packet(type, 28, 1);
    StoreUnaligned<uint32_t>(p.data() + 4, pane);
    return p;
}

// Panes that ask in turn, each request sent before the next: every request
// resets the server's pushes, and what follows the reset names the stocks
// of every pane, so one pane's request replaces only its own.
TEST_F(RequestQuoteDataTest, APanesRequestReplacesOnlyItsOwnPushedStocks) {
    CPaneRequests board, page, dialog;
    board.SetOwnerKey(0x51);
    page.SetOwnerKey(0x52);
    StockInfo s1 = Stock(0x1101, "600001"), s2 = Stock(0x1101, "600002"), s3 = Stock(0x1101, "600003"),
              s4 = Stock(0x1101, "600004");
    using Codes = std::set<std::string>;
    auto ask = [&](uint32_t pane, RequestStockList stocks, int flags) {
        RequestPacketList packets;
        packets.push_back(PanePacket(0x0301, pane));
        RequestQuoteData(1, packets, stocks, flags);
        if (PendingRequestTimerId()) OnRequestTimer(PendingRequestTimerId());
    };

    ask(0x51, {&s1, &s2}, 0);
    EXPECT_EQ(ServerPushes(sent), (Codes{"600001", "600002"}));
    ask(0x52, {&s3}, 0);
    EXPECT_EQ(ServerPushes(sent), (Codes{"600001", "600002", "600003"})) << "the board's pushes stay";
    ask(0x52, {&s4}, kRequestAtOnce);
    EXPECT_EQ(ServerPushes(sent), (Codes{"600001", "600002", "600004"})) << "the page's own stock is replaced";
    ask(0x52, {&s4}, kRequestPlain | kRequestAtOnce);
    EXPECT_EQ(ServerPushes(sent), (Codes{"600001", "600002", "600004"})) << "a plain request resets nothing";

    // A request that builds no code lists (the tickers') and one whose
    // group names no class-1 packet still send every pane's stocks at once.
    ask(0x53, {}, kRequestNoCodeLists | 1);
    EXPECT_EQ(ServerPushes(sent), (Codes{"600001", "600002", "600004"}));
    RequestPacketList other;
    other.push_back(Packet(0x0703, 28, 2));
    RequestQuoteData(1, other, {}, 0);
    EXPECT_EQ(ServerPushes(sent), (Codes{"600001", "600002", "600004"}));
    OnRequestTimer(PendingRequestTimerId());

    // A pane that is gone leaves the list.
    page.SetOwnerKey(0);
    ask(0x51, {&s1}, 0);
    EXPECT_EQ(ServerPushes(sent), (Codes{"600001"}));
    EXPECT_EQ(CPushCodeList::Program().PaneCount(), 2u);  // the board and the nameless entry
}

// A request of one pane waits; another pane's request that builds no code
// lists supersedes the group, or is dropped in favour of the waiting one:
// either way the reset it sent is followed by every pane's stocks.
TEST_F(RequestQuoteDataTest, EveryResetIsFollowedByThePushListWhateverTheGroupsBecome) {
    CPaneRequests board, page;
    board.SetOwnerKey(0x61);
    page.SetOwnerKey(0x62);
    StockInfo s1 = Stock(0x1101, "600001"), s2 = Stock(0x1101, "600002");
    struct Case {
        const char* name;
        int secondFlags;
    };
    for (const Case& c : {Case{"superseded by a plain group", kRequestPlain},
                          Case{"superseded by a group without lists", kRequestNoCodeLists},
                          Case{"the second dropped for the waiting one", kRequestKeepPending}}) {
        SCOPED_TRACE(c.name);
        DiscardPendingRequests();
        sent.clear();
        RequestPacketList first, second;
        first.push_back(PanePacket(0x0301, 0x61));
        RequestQuoteData(7, first, {&s1}, kRequestAtOnce);
        first.push_back(PanePacket(0x0301, 0x62));
        RequestQuoteData(7, first, {&s2}, 0);
        second.push_back(PanePacket(0x0305, 0x62));
        RequestQuoteData(7, second, {&s2}, c.secondFlags);
        OnRequestTimer(PendingRequestTimerId());
        EXPECT_EQ(ServerPushes(sent), (std::set<std::string>{"600001", "600002"}));
    }
}

}  // namespace

namespace {

// The frame's initial-transfer batch goes out through this sender once the
// chart library's routes are installed.
TEST_F(RequestQuoteDataTest, FrameGroupsGoThroughTheChartSender) {
    InstallChartFrameRoutes();
    QuotePacketGroup packets;
    packets.push_back(Packet(0x0601, 28, 4));
    packets.push_back(Packet(0x0602, 24, 4));
    SendQuoteGroup(5, packets, kRequestAtOnce | kRequestPlain);
    InstallQuoteGroupSender(nullptr);
    ASSERT_EQ(sent.size(), 1u);  // one multi-request for class 4, sent at once
    EXPECT_EQ(sent[0].serverClass, 4);
    const Multi m = Decode(sent[0].bytes);
    EXPECT_EQ(m.sizes, (std::vector<int>{28, 24}));
    EXPECT_EQ(TypeOf(m.slots[1]), 0x0602);

    // The monitored stocks' ticker lists are the chart's code lists.
    StockInfo ticker = Stock(0x1100, "000001");
    CreateIndexTickerTable().SetCandidate(0, 0, &ticker);
    std::vector<StockListPacket> lists;
    EXPECT_EQ(BuildStockListRequests(lists), 1);
    DeleteIndexTickerTable();
    InstallCodeListBuilder(nullptr);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(TypeOf(lists[0]), 0x0A02);
    EXPECT_EQ(lists[0][3] >> 2, 1);
    EXPECT_EQ(0, std::memcmp(lists[0].data() + 20, &ticker.m_code, 8));

    GetCurrentStockCodeRecord()->m_code = Stock(0x1101, "600000").m_code;
    ASSERT_NE(GetCurrentCode(), nullptr);
    EXPECT_EQ(GetCurrentCode(), &GetCurrentStockCodeRecord()->m_code);
    InstallCurrentCodeSource(nullptr);
}

}  // namespace
