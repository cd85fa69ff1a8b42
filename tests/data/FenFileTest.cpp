/*
 * Exercises CFenFile, the file of a market that keeps a quote slot and a block of tick and minute
 * bytes per stock. The numbers in the tests follow its layout: a 16-byte head, one 318-byte entry
 * per stock, then the blocks. Tests open it through BuildIndex, which either keeps the stored file
 * or starts it over, then read and write by stock code and often reopen it to see what lasted. The
 * last test runs readers on other threads while the store closes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/CFenFile.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "platform/FileSystem.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;
using marketfixtures::NumberedCodes;

namespace {
class FenFileTest : public storefixtures::StoreTest {
protected:
    // Stocks are numbered from 000000 up, so a code tells its position in the table. The date goes
    // into the market's head, from where Open copies it into the head given to BuildIndex.
    MarketInfo* Market(int stocks, int32_t date = 20240105) {
        MarketInfo* market = marketfixtures::AddMarket(0x1100, NumberedCodes(0x1101, stocks));
        if (market) market->Head().m_lDate = date;
        return market;
    }
    static std::vector<const StockInfo*> StocksOf(const MarketInfo* market) {
        std::vector<const StockInfo*> stocks;
        for (int i = 0; i < market->GetStockCount(); ++i) stocks.push_back(market->GetStock(i));
        return stocks;
    }
    // A snapshot object for the market with its index built; result in built.
    std::unique_ptr<CFenFile> Open(MarketInfo* market, bool rebuild = false, int* built = nullptr) {
        auto fen = std::make_unique<CFenFile>(market, false);
        FenFileHead head;
        head.m_lDate = market->Head().m_lDate;
        const int result = fen->BuildIndex(&head, StocksOf(market), rebuild);
        if (built) *built = result;
        return fen;
    }
    std::string DiskImage(MarketInfo* market) {
        std::string bytes;
        files::ReadAll(market->GetFenPath("fen").view(), bytes);
        return bytes;
    }
    void WriteDisk(MarketInfo* market, const std::string& bytes) {
        ASSERT_TRUE(atomicfile::WriteFile(market->GetFenPath("fen").view(), bytes));
    }
    // The first 432 bytes are ticks and the rest minutes, each part filled with its own letter, so
    // a test can see which part of a block a write replaced. A block of 432 bytes or less holds
    // ticks only.
    static std::string Block(int capacity, char tick, char minute) {
        std::string b(static_cast<size_t>(capacity), minute);
        std::memset(b.data(), tick, std::min(capacity, 432));
        return b;
    }
};

const StockCode kFirst = Code(0x1101, "000000");
const StockCode kSecond = Code(0x1101, "000001");
}  // namespace

TEST_F(FenFileTest, EmptyTableBuildsNothing) {
    MarketInfo* market = Market(1);
    CFenFile fen(market, false);
    FenFileHead head;
    EXPECT_EQ(fen.BuildIndex(&head, {}, false), 0);
    fen.Close();
    // A missing file and an empty one both count as 0 here.
    EXPECT_EQ(files::FileSize(market->GetFenPath("fen").view()).value_or(0), 0u);
}

TEST_F(FenFileTest, BlocksFollowTheirWriteRules) {
    MarketInfo* market = Market(3);
    auto fen = Open(market);
    ASSERT_TRUE(IsFenFileOpen(fen.get()));
    ByteBuffer out;
    FenSlot slot;
    std::memset(static_cast<void*>(&slot), 0x55, sizeof slot);
    EXPECT_EQ(fen->ReadBlock(&kFirst, out, &slot, 310), nullptr);
    EXPECT_EQ(slot.m_payload[0], 0x55);  // not filled

    const std::string first = Block(9108, 'a', 'b');
    // 500 bytes are stored but 9108 reserved, which leaves room for the block to grow in place.
    ASSERT_TRUE(fen->WriteBlock(&kFirst, first.data(), 500, 9108));
    ASSERT_NE(fen->ReadBlock(&kFirst, out, &slot, 310), nullptr);
    EXPECT_EQ(out.GetSize(), 500);
    // Blocks begin right behind the entries: 16 + 318 * 3 = 970.
    EXPECT_EQ(slot.m_head.m_lBlockOffset, 16 + 318 * 3);
    const std::string second = Block(900, 'c', 'd');
    // On a block of the same day, a write longer than 432 bytes replaces the minutes and the
    // length but leaves the stored ticks, so the 'c' bytes are not taken over.
    ASSERT_TRUE(fen->WriteBlock(&kFirst, second.data(), 900, 0));
    ASSERT_NE(fen->ReadBlock(&kFirst, out, nullptr, 0), nullptr);
    ASSERT_EQ(out.GetSize(), 900);
    EXPECT_EQ(out.GetData()[0], 'a');    // ticks of the first write
    EXPECT_EQ(out.GetData()[432], 'd');  // minutes of the second
    const std::string ticks = Block(432, 'e', 'e');
    // A write of exactly 432 bytes does the reverse: the ticks are replaced, while the minutes and
    // the length of 900 stay.
    ASSERT_TRUE(fen->WriteBlock(&kFirst, ticks.data(), 432, 0));
    ASSERT_NE(fen->ReadBlock(&kFirst, out, nullptr, 0), nullptr);
    EXPECT_EQ(out.GetSize(), 900);
    EXPECT_EQ(out.GetData()[0], 'e');
    EXPECT_EQ(out.GetData()[500], 'd');

    // A block of the second stock behind the first limits the first's room.
    const std::string small = Block(500, 'f', 'g');
    // The second block starts at 970 + 9108 = 10078 and, with 500 bytes reserved, ends the file at
    // 10578. So 9200 bytes do not fit the first stock's room and 600 do not fit the second's.
    ASSERT_TRUE(fen->WriteBlock(&kSecond, small.data(), 500, 500));
    const std::string big = Block(9200, 'h', 'i');
    EXPECT_FALSE(fen->WriteBlock(&kFirst, big.data(), 9200, 0));
    EXPECT_FALSE(fen->WriteBlock(&kSecond, big.data(), 600, 0));  // past the end of the file
    EXPECT_TRUE(fen->WriteBlock(&kSecond, big.data(), 500, 0));
    const StockCode third = Code(0x1101, "000002");
    EXPECT_FALSE(fen->WriteBlock(&third, big.data(), 600, 500));  // capacity below length
}

// A slot is read as 310 bytes, a 16-byte head and 294 of payload. Writing 100 bytes at payload
// offset 200 would end at 300 and is refused, and so is a part of length 0.
TEST_F(FenFileTest, SlotPartsStayInsideThePayload) {
    MarketInfo* market = Market(2);
    auto fen = Open(market);
    const std::string body(112, 'B');
    EXPECT_FALSE(fen->WriteSlotPart(&kFirst, body.data(), 24, 0));
    EXPECT_FALSE(fen->WriteSlotPart(&kFirst, body.data(), 200, 100));
    ASSERT_TRUE(fen->WriteSlotPart(&kFirst, body.data(), 24, 112));
    FenSlot slot;
    ASSERT_TRUE(fen->ReadSlot(&kFirst, &slot, 310));
    // Payload offset 24 lies at 16 + 24 = 40 in the slot, so 112 bytes fill 40 to 151. The zeros
    // at 39 and 152 show that nothing spilled over.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&slot);
    EXPECT_EQ(bytes[39], 0);
    EXPECT_EQ(bytes[40], 'B');
    EXPECT_EQ(bytes[151], 'B');
    EXPECT_EQ(bytes[152], 0);
    // The first entry starts at 16 with the 8-byte code, and its slot follows at 24.
    EXPECT_EQ(slot.m_head.m_lSlotOffset, 24);
    const StockCode unknown = Code(0x1101, "999999");
    EXPECT_FALSE(fen->WriteSlotPart(&unknown, body.data(), 24, 112));
}

TEST_F(FenFileTest, StoredFileIsKeptOnlyWhileItsHeadMatches) {
    MarketInfo* market = Market(2);
    const std::string block = Block(500, 't', 'm');
    {
        // Each inner scope ends by destroying its CFenFile, so the next one works from what was
        // left on disk.
        auto fen = Open(market);
        ASSERT_TRUE(fen->WriteBlock(&kFirst, block.data(), 500, 500));
        ASSERT_TRUE(fen->WriteSlotPart(&kSecond, "quote", 0, 5));
    }
    ByteBuffer out;
    FenSlot slot;
    {
        int built = 0;
        auto fen = Open(market, false, &built);
        EXPECT_EQ(built, 1);
        ASSERT_NE(fen->ReadBlock(&kFirst, out, nullptr, 0), nullptr);
        ASSERT_TRUE(fen->ReadSlot(&kSecond, &slot, 310));
        EXPECT_EQ(std::memcmp(slot.m_payload, "quote", 5), 0);
    }
    {
        // Asked to rebuild for a table of the same stocks (a reconnect): the
        // day's blocks and quotes stay.
        auto fen = Open(market, true);
        EXPECT_NE(fen->ReadBlock(&kFirst, out, nullptr, 0), nullptr);
        // Carried means taken over from an earlier date. The date has not changed here, so the
        // block still counts as the running day's.
        EXPECT_FALSE(fen->HoldsCarriedBlock(&kFirst));
        // Written on this day and left alone on the next, so that it can be read as a carried
        // block further down.
        ASSERT_TRUE(fen->WriteBlock(&kSecond, block.data(), 500, 500));
    }
    market->Head().m_lDate = 20240108;  // a new trading day
    {
        // The last day stays for an offline start, marked as the last day:
        // the running day reads none of it.
        auto fen = Open(market, true);
        EXPECT_EQ(fen->ReadBlock(&kFirst, out, nullptr, 0), nullptr);
        EXPECT_TRUE(fen->HoldsCarriedBlock(&kFirst));
        ASSERT_TRUE(fen->ReadSlot(&kSecond, &slot, 310));
        EXPECT_EQ(std::memcmp(slot.m_payload, "quote", 5), 0);
        FenFileHead head;
        ASSERT_TRUE(fen->ReadHead(&head));
        EXPECT_EQ(head.m_lDate, 20240108);
        // The new day's first ticks start the block over: no minute of the
        // last day stays beside them.
        const std::string ticks = Block(432, 'n', 'n');
        // The length becomes 432 instead of staying 500, as it would for ticks written to a block
        // of the same day.
        ASSERT_TRUE(fen->WriteBlock(&kFirst, ticks.data(), 432, 500));
        EXPECT_FALSE(fen->HoldsCarriedBlock(&kFirst));
        ASSERT_NE(fen->ReadBlock(&kFirst, out, nullptr, 0), nullptr);
        EXPECT_EQ(out.GetSize(), 432);
    }
    {
        // A later start on the file of its date reads the carried blocks.
        auto fen = Open(market);
        // The mark as last day's data does not outlive the object that took the day over. This one
        // finds its own date in the file and hands the block out.
        ASSERT_NE(fen->ReadBlock(&kSecond, out, nullptr, 0), nullptr);
        EXPECT_EQ(out.GetSize(), 500);
    }
    // A table of other stocks (here the same in another order) starts over.
    CFenFile fen(market, false);
    FenFileHead head;
    head.m_lDate = market->Head().m_lDate;
    const std::vector<const StockInfo*> stocks = StocksOf(market);
    // Swapping the stocks moves each code to another slot, so a kept file would show one stock's
    // quote under the other's code. That is why the second stock's payload must read as zero
    // again.
    ASSERT_EQ(fen.BuildIndex(&head, {stocks[1], stocks[0]}, true), 1);
    EXPECT_EQ(fen.ReadBlock(&kFirst, out, nullptr, 0), nullptr);
    ASSERT_TRUE(fen.ReadSlot(&kSecond, &slot, 310));
    EXPECT_EQ(slot.m_payload[0], 0);
}

TEST_F(FenFileTest, DamagedStoredFilesAreRebuilt) {
    MarketInfo* market = Market(2);
    const std::string block = Block(500, 't', 'm');
    // Leaves a sound file with one 500-byte block for the second stock at 16 + 318 * 2 = 652,
    // ending at 1152. The object is gone on return, so the image can then be edited on disk.
    auto build = [&] {
        auto fen = Open(market, true);
        ASSERT_TRUE(fen->WriteBlock(&kSecond, block.data(), 500, 500));
    };
    // Opens without asking for a rebuild, so the block is missing only if BuildIndex turned the
    // stored file down.
    auto blockSurvives = [&] {
        ByteBuffer out;
        auto fen = Open(market);
        return fen->ReadBlock(&kSecond, out, nullptr, 0) != nullptr;
    };
    build();
    ASSERT_TRUE(blockSurvives());
    // The second slot starts at 24 + 318 and has its block offset 8 bytes in; a slot's own offset
    // is 4 bytes in. A block moved to 652 + 400 = 1052 would run to 1552 in a file of 1152 bytes,
    // 100 lies below the first possible block at 652, and 342 is the second slot's offset put into
    // the first.
    struct Damage {
        const char* name;
        size_t at;  // offset of the i32 to overwrite
        int32_t value;
    } damages[] = {
        {"block past the end", 24 + 318 + 8, 16 + 318 * 2 + 400},
        {"block inside the entries", 24 + 318 + 8, 100},
        {"slot not at its place", 24 + 4, 342},
    };
    for (const Damage& d : damages) {
        // The case before left a file without the block, so each one starts from a sound image and
        // shows the effect of its own damage.
        build();
        std::string image = DiskImage(market);
        ASSERT_GT(image.size(), d.at + 4);
        std::memcpy(image.data() + d.at, &d.value, 4);
        WriteDisk(market, image);
        EXPECT_FALSE(blockSurvives()) << d.name;
    }
    build();
    // 334 bytes hold the head and one entry, though the head counts two.
    std::string shortImage = DiskImage(market).substr(0, 16 + 318);
    WriteDisk(market, shortImage);
    EXPECT_FALSE(blockSurvives()) << "file shorter than its entries";
}

TEST_F(FenFileTest, LargeMarketIsCappedAndKeepsItsBlocks) {
    MarketInfo* market = Market(10001);
    const StockCode last = Code(0x1101, "009999");
    const std::string block = Block(500, 't', 'm');
    {
        int built = 0;
        auto fen = Open(market, false, &built);
        ASSERT_EQ(built, 1);
        int count = 0;
        ASSERT_NE(fen->ReadIndexArea(&count), nullptr);
        EXPECT_EQ(count, 10000);
        ASSERT_TRUE(fen->WriteBlock(&last, block.data(), 500, 500));
        // Codes count from 000000, so 009999 is the last of the 10000 entries and 010000 the first
        // stock left out.
        const StockCode beyond = Code(0x1101, "010000");
        EXPECT_FALSE(fen->WriteSlotPart(&beyond, "x", 0, 1));
    }
    // The market still has 10001 stocks while the file counts 10000. The block survives only if
    // the stored head is compared with the capped count, not with the full table.
    auto fen = Open(market);
    ByteBuffer out;
    EXPECT_NE(fen->ReadBlock(&last, out, nullptr, 0), nullptr);
}

TEST_F(FenFileTest, DuplicateCodesIndexTheLastSlot) {
    MarketInfo* market = Market(2);
    CFenFile fen(market, false);
    FenFileHead head;
    std::vector<const StockInfo*> stocks = StocksOf(market);
    // The first stock now stands at positions 0 and 2. The index keeps the later one, at 24 + 318
    // * 2 = 660, and the count written into the caller's head includes the duplicate.
    stocks.push_back(stocks[0]);
    ASSERT_EQ(fen.BuildIndex(&head, stocks, true), 1);
    EXPECT_EQ(head.m_lCount, 3);
    EXPECT_EQ(fen.FindRecord(&kFirst)->m_lSlotOffset, 24 + 318 * 2);
}

TEST_F(FenFileTest, IndexAreaNeedsTheTag) {
    MarketInfo* market = Market(2);
    {
        auto fen = Open(market);
        int count = -1;
        ByteBuffer* area = fen->ReadIndexArea(&count);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(count, 2);
        // The area is the entries without the file's head, so it begins with the first stock's
        // 8-byte code.
        EXPECT_EQ(area->GetSize(), 2 * 318);
        EXPECT_EQ(std::memcmp(area->GetData(), &kFirst, 8), 0);
        // With another tag in the head the entries are not handed out, and count is set to 0
        // instead of keeping the 2 of the call before.
        FenFileHead bad;
        bad.m_dwTag = 1;
        fen->WriteHead(&bad);
        EXPECT_EQ(fen->ReadIndexArea(&count), nullptr);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(FenFileTest, MarketsWithoutQuotesGetNoFile) {
    CreateLocalMarkets();  // the block-index and former-name tables, empty
    ASSERT_NE(Market(2), nullptr);
    // Of the local tables and the quoted market, just the latter gets a file. Its name is the
    // market number in decimal: 0x1100 is 4352.
    EXPECT_EQ(OpenAllFenFiles(), 1);
    CloseAllFenFiles();
    std::vector<std::string> names;
    for (const files::Entry& e : files::List(GetDirectory(DIR_FENSHI_DAT).view())) names.push_back(e.name);
    EXPECT_EQ(names, std::vector<std::string>{"4352.fen"});
    // Rebuilding a local table after it filled makes no file either.
    EXPECT_EQ(MarketInfo::OpenFenFile(GetMarketInfo(kMarketFormerNames), true), 0);
    EXPECT_FALSE(files::Exists(GetMarketInfo(kMarketFormerNames)->GetFenPath("fen").view()));
}

// Readers on other threads while the store stops: every read either sees
// the stored slot whole or fails; none reads a released object or a map
// being emptied (run under ThreadSanitizer, this is the check of the locks).
TEST_F(FenFileTest, ReadersSurviveTheStoreStopping) {
    MarketInfo* market = Market(20);
    const std::string body(112, 'R');
    // Whether a read meets the closing depends on timing, hence the many rounds. Each opens the
    // file anew after the last one closed it.
    for (int round = 0; round < 200; ++round) {
        // These asserts stand before the threads start: leaving the test with a thread not yet
        // joined would end the whole process.
        ASSERT_EQ(1, MarketInfo::OpenFenFile(market, false));
        ASSERT_TRUE(GetFenFileOfStock(&kSecond)->WriteSlotPart(&kSecond, body.data(), 24, 112));
        std::atomic<bool> stopped{false};
        std::atomic<int> torn{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 8; ++t) {
            readers.emplace_back([&] {
                for (bool last = false; !last;) {
                    // The flag is read before the slot, so each thread makes one full pass after
                    // the store has been closed.
                    last = stopped.load();
                    FenSlot slot;
                    // Holding the shared pointer keeps the object alive through the read, even if
                    // the store lets go of it meanwhile.
                    const std::shared_ptr<CFenFile> file = GetFenFileOfStock(&kSecond);
                    // A failed read is allowed; torn counts successful reads whose body differs
                    // from the one written. The body lies at 40, the 16-byte slot head plus
                    // payload offset 24.
                    if (file && file->ReadSlot(&kSecond, &slot, 310) &&
                        std::memcmp(reinterpret_cast<const char*>(&slot) + 40, body.data(), body.size()) != 0)
                        ++torn;
                }
            });
        }
        CloseAllFenFiles();
        // Done while the readers still run, since their lookup by stock has to stand the clearing
        // of the index too.
        market->ClearSnapshotIndex();
        stopped = true;
        // The threads use this round's variables by reference, so they must end before the round
        // does.
        for (std::thread& reader : readers) reader.join();
        EXPECT_EQ(0, torn.load());
        EXPECT_EQ(nullptr, GetFenFileOfStock(&kSecond));
    }
}
