/*
 * Builds request packets, compressed answers and realtime records byte by byte in memory and
 * checks how they are classified, unpacked and walked. Most tests stand alone, but the
 * served-market masks and connection flags live in tables shared by the process, so the test that
 * uses them clears them before and after. The malformed inputs matter as much as the good ones:
 * they fix what is returned when a length or a size field does not fit the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "platform/Zlib.h"

namespace {

// Makes a zeroed request with the type at offset 0, the operator byte at 3, the private market at
// 8 and the first code's market at 20. The private market is written without a check, so length
// must be at least 10.
std::vector<BYTE> Request(int length, BYTE op, WORD firstMarket, WORD privateMarket = 0, WORD type = 0x0A10) {
    std::vector<BYTE> packet(static_cast<size_t>(length), 0);
    std::memcpy(packet.data(), &type, 2);
    packet[3] = op;
    std::memcpy(packet.data() + 8, &privateMarket, 2);
    // The first market takes bytes 20 and 21, so a shorter packet, such as the 15 and 20 byte
    // cases, goes without it.
    if (length >= 22) std::memcpy(packet.data() + 20, &firstMarket, 2);
    return packet;
}

// The class sits above the two low bits of the operator: 0x0C >> 2 is 3, while 0xFC read as a
// signed byte is -4 and gives -1. Only when those bits are 0 do the markets decide, the private
// one first: 0x2100 yields 5 although the first code 0x4101 alone would yield 2.
TEST(PacketRecordsTest, RequestClassFollowsOperatorThenCodes) {
    struct Case {
        const char* name;
        std::vector<BYTE> packet;
        int expected;
    } cases[] = {
        {"short header without class", Request(20, 0x00, 0, 0x1100), -1},
        {"under 16 bytes", Request(15, 0x0C, 0), -1},
        {"operator names class 3", Request(28, 0x0C, 0x4101), 3},
        {"operator sign-extends", Request(28, 0xFC, 0x1101), -1},
        {"multi-packet without class", Request(28, 0x00, 0x1101, 0, 0x8FFE), -1},
        {"first code futures", Request(28, 0x00, 0x4101), 2},
        {"private code before first code", Request(28, 0x00, 0x4101, 0x2100), 5},
        {"forex", Request(28, 0x01, 0x8100), 4},
        {"foreign markets", Request(28, 0x02, 0x5100), 6},
        {"unknown market", Request(28, 0x00, 0x7100), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRequestServerClass(c.packet.data(), static_cast<int>(c.packet.size())), c.expected) << c.name;
    EXPECT_EQ(GetRequestServerClass(nullptr, 28), -1);
    EXPECT_EQ(GetServerClassOfMarket(nullptr), -1);
}

TEST(PacketRecordsTest, SetRequestClassKeepsOptionBits) {
    std::vector<BYTE> packet = Request(28, 0x0F, 0);
    // 0x0F is class 3 plus both option bits. 300 names no class, so the class bits drop to 0 and
    // 0x03 remains.
    SetRequestServerClass(packet.data(), 28, 300);
    EXPECT_EQ(packet[3], 0x03);
    SetRequestServerClass(packet.data(), 28, 264);
    // 264 maps to class 2, giving 0x0B with the option bits still carried over from the first
    // packet byte.
    EXPECT_EQ(packet[3], (2 << 2) | 0x03);
    SetRequestServerClass(packet.data(), 28, 266);
    EXPECT_EQ(packet[3] >> 2, 6);

    std::vector<BYTE> shortPacket = Request(27, 0x0F, 0);
    // One byte under the 28 that the calls above had, so the operator byte is left alone.
    SetRequestServerClass(shortPacket.data(), 27, 258);
    EXPECT_EQ(shortPacket[3], 0x0F);
}

TEST(PacketRecordsTest, ClassTablesIgnoreOutsideIndexes) {
    // Index -1 addresses no single class but resets everything, which gives this test a known
    // start whatever ran before it.
    SetServedMarketMask(-1, 0);
    SetClassConnected(2, 1);
    SetClassConnected(8, 1);
    EXPECT_EQ(IsClassConnected(2), 1);
    EXPECT_EQ(IsClassConnected(8), 0);
    EXPECT_EQ(IsClassConnected(-2), 0);

    // 0x08 covers class 2 but not class 1 itself, so entry 1 counts as unserved until bit 0x01
    // joins it in 0x09.
    SetServedMarketMask(1, 0x08);
    EXPECT_FALSE(IsServerClassServed(1));
    EXPECT_TRUE(MarketMaskHasClass(2, GetServedMarketMask(1)));
    SetServedMarketMask(1, 0x09);
    EXPECT_TRUE(IsServerClassServed(1));
    // Class 3 has no bit in the mask, so even a mask of all ones does not contain it.
    EXPECT_FALSE(MarketMaskHasClass(3, 0xFFFFFFFF));

    SetServedMarketMask(-1, 0);  // clears both tables
    EXPECT_EQ(IsClassConnected(2), 0);
    EXPECT_EQ(GetServedMarketMask(1), 0u);
}

TEST(PacketRecordsTest, RecordsConstructZeroed) {
    DataRequest request;
    // Reset clears the request but must carry the index over, so a caller may set it beforehand.
    request.m_header.m_byIndex = 9;
    request.m_header.m_wType = 0x0A10;
    request.Reset();
    EXPECT_EQ(request.m_header.m_byIndex, 9);
    // The unary plus hands the macro a copied value, since a reference cannot bind to a field of a
    // packed struct.
    EXPECT_EQ(+request.m_header.m_wType, 0);

    ServerEntry entry;
    entry.m_dwValue = 5;
    entry.m_oldSiteBlock[0] = 1;
    ResetServerEntry(entry);
    const std::vector<BYTE> zeros(sizeof entry, 0);
    // Compares the whole object, padding included, so a field added later is covered without a
    // change here.
    EXPECT_EQ(std::memcmp(&entry, zeros.data(), sizeof entry), 0);

    CommSettings settings{};
    settings.m_hNotifyWindow = 0x40000001;
    settings.m_hConnection = 0x40000002;
    settings.m_hLoginData = 0x40000003;
    settings.m_wPort = 7709;
    const CommSettings stored = StorableSettings(settings);
    // The OR is 0 only if all three handles are 0; the port shows that the other settings survive
    // the copy.
    EXPECT_EQ(+(stored.m_hNotifyWindow | stored.m_hConnection | stored.m_hLoginData), 0u);
    EXPECT_EQ(+stored.m_wPort, 7709);
}

// A compressed answer of U bytes whose fields can be made to lie.
struct Wrapped {
    // The event's data pointer aims into this vector's heap block. Moving a Wrapped keeps that
    // block, but a copy's event would still point at the source's bytes.
    std::vector<BYTE> bytes;
    CommNotify event;
};

// Packs plain into an answer. A claimedU of -1 states the true unpacked size, any value from 0 up
// is written as given, and adjustP shifts the packed size away from the real stream length.
Wrapped Wrap(const std::string& plain, int32_t claimedU = -1, int adjustP = 0) {
    std::string stream;
    zlib::Deflate(plain, stream);
    CompressedAnswerHead head{};
    head.m_wType = kCompressedAnswerType;
    head.m_nPacked = static_cast<int32_t>(stream.size()) + adjustP;
    head.m_nUnpacked = claimedU >= 0 ? claimedU : static_cast<int32_t>(plain.size());
    Wrapped w;
    // One zero byte follows the stream, so a truthful packed size equals the total minus the head
    // minus 1.
    w.bytes.resize(sizeof head + stream.size() + 1);
    std::memcpy(w.bytes.data(), &head, sizeof head);
    std::memcpy(w.bytes.data() + sizeof head, stream.data(), stream.size());
    w.event.m_dwEvent = kCommEventData;
    w.event.m_dwTotal = static_cast<DWORD>(w.bytes.size());
    w.event.m_dwReceived = w.event.m_dwTotal;
    w.event.m_pData = w.bytes.data();
    return w;
}

TEST(PacketRecordsTest, UnpacksAGoodWrapper) {
    std::string plain(5000, '\0');
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7);
    Wrapped w = Wrap(plain);
    bool owns = false;
    BYTE* out = UnpackCompressedAnswer(w.bytes.data(), &w.event, &owns);
    ASSERT_NE(out, nullptr);
    // The unpacked block comes from new[] and belongs to the caller once owns is true, so the
    // holder must be the array form.
    std::unique_ptr<BYTE[]> holder(out);
    EXPECT_TRUE(owns);
    // On success the event is redirected to the new block and both its sizes become the unpacked
    // size, so later readers need no knowledge of the wrapper.
    EXPECT_EQ(w.event.m_pData, out);
    EXPECT_EQ(w.event.m_dwTotal, 5000u);
    EXPECT_EQ(w.event.m_dwReceived, 5000u);
    EXPECT_EQ(std::memcmp(out, plain.data(), plain.size()), 0);

    std::vector<BYTE> quote = Request(28, 0, 0x1100);
    CommNotify event;
    event.m_dwTotal = 28;
    // Preset to true to prove that the call itself clears it when a plain packet is passed
    // through; freeing that packet as an owned block would be wrong.
    owns = true;
    EXPECT_EQ(UnpackCompressedAnswer(quote.data(), &event, &owns), quote.data());
    EXPECT_FALSE(owns);
    // A one-byte answer: its type is not read past its end.
    auto one = std::make_unique<BYTE[]>(1);
    one[0] = 0x01;
    event.m_dwTotal = 1;
    EXPECT_EQ(UnpackCompressedAnswer(one.get(), &event, &owns), one.get());
}

TEST(PacketRecordsTest, RefusesBadWrappers) {
    const std::string plain(2000, 'q');
    struct Case {
        const char* name;
        Wrapped w;
    } cases[] = {
        {"U zero", Wrap(plain, 0)},
        {"U one byte short", Wrap(plain, 1999)},
        {"U one byte over", Wrap(plain, 2001)},
        {"U over the cap", Wrap(plain, 0x7FFFFFFF)},
        {"P not total - 13", Wrap(plain, -1, 1)},
        {"P negative", Wrap(plain, -1, -100000)},
    };
    for (Case& c : cases) {
        // Starts true so that a refusal is seen to clear it. The sizes 1999 and 2001 against a
        // real 2000 show that the claimed size must match exactly.
        bool owns = true;
        EXPECT_EQ(UnpackCompressedAnswer(c.w.bytes.data(), &c.w.event, &owns), nullptr) << c.name;
        EXPECT_FALSE(owns) << c.name;
    }
    Wrapped corrupt = Wrap(plain);
    // Flips bits inside the stream while the head stays consistent, so the refusal has to come
    // from unpacking. The owns pointer may be null.
    corrupt.bytes[sizeof(CompressedAnswerHead) + 3] ^= 0x55;
    corrupt.bytes[sizeof(CompressedAnswerHead) + 4] ^= 0x55;
    EXPECT_EQ(UnpackCompressedAnswer(corrupt.bytes.data(), &corrupt.event, nullptr), nullptr);
    Wrapped tiny = Wrap(plain);
    // 12 is one short of the 13 bytes that remain when the packed size is 0.
    tiny.event.m_dwTotal = 12;
    EXPECT_EQ(UnpackCompressedAnswer(tiny.bytes.data(), &tiny.event, nullptr), nullptr);
}

TEST(PacketRecordsTest, RealtimeBodiesFollowTheMarketClass) {
    struct Case {
        WORD market;
        int body;
    } cases[] = {{0x1100, 80}, {0x110E, 80}, {0x1001, 112}, {0x1101, 112}, {0x1000, 112},
                 {0x2101, 108}, {0x4101, 96}, {0x5101, 96}, {0x8101, 24}, {0x3101, 0}};
    // The whole market word counts, not just its low byte: 0x1100 has a body of 80 but 0x1000 one
    // of 112, and 0x3101 has none.
    for (const Case& c : cases) {
        StockCode code{};
        code.m_wMarket = c.market;
        EXPECT_EQ(RealtimeBodySize(code), c.body) << std::hex << c.market;
    }
}

TEST(PacketRecordsTest, NextRecordStopsAtTheEnd) {
    // Three records: a stock (112), an index (80), a forex code (24).
    const WORD markets[] = {0x1101, 0x1100, 0x8101};
    std::vector<BYTE> body;
    for (WORD m : markets) {
        std::vector<BYTE> rec(32, 0);
        std::memcpy(rec.data(), &m, 2);
        StockCode code{};
        code.m_wMarket = m;
        // Each record is a 32-byte head plus its body: 144 + 112 + 56 = 312 bytes in all.
        rec.resize(32 + static_cast<size_t>(RealtimeBodySize(code)), 0xAB);
        body.insert(body.end(), rec.begin(), rec.end());
    }
    const BYTE* pos = body.data();
    const BYTE* end = body.data() + body.size();
    int total = 0, walked = 0, size = 0;
    for (int i = 0; i < 30000; ++i) {  // the count lies: 30000 records claimed
        const BYTE* next = NextAnswerRecord(pos, end, &size, &total);
        // An unchanged position is the only stop signal. Without this test the loop would stay on
        // the same spot for the rest of the claimed count.
        if (next == pos) break;
        pos = next;
        ++walked;
    }
    EXPECT_EQ(walked, 3);
    EXPECT_EQ(pos, end);
    // The total is added up across calls, heads included, so it must start at 0.
    EXPECT_EQ(total, static_cast<int>(body.size()));

    // A head that fits but a body that does not: unchanged.
    EXPECT_EQ(NextAnswerRecord(body.data(), body.data() + 100, &size, nullptr), body.data());
    // A head that does not fit.
    EXPECT_EQ(NextAnswerRecord(body.data(), body.data() + 31, &size, nullptr), body.data());
    // A given body size overrides the market's.
    EXPECT_EQ(NextAnswerRecord(body.data(), end, &size, nullptr, 8), body.data() + 40);
    // The reported size is the body alone, while the position moved by 32 + 8 = 40.
    EXPECT_EQ(size, 8);
    EXPECT_EQ(NextAnswerRecord(nullptr, end, &size, nullptr), nullptr);
}

}  // namespace
