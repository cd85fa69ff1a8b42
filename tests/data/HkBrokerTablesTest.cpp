/*
 * Checks the two reference tables read from disk: brokers found by name or seat number, and Hong
 * Kong stocks' static records with their lot sizes. The tests write small files into scratch
 * folders, load a table from them and look records up, with damaged counts, offsets and lengths
 * among the input. The last test goes through the global accessors instead, which load from the
 * program folder on first use and share their tables, so it releases them before it relies on a
 * fresh load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "data/ReferenceLookups.h"
#include "tests/support/TestSupport.h"

namespace {

StockCode HkCode(const char* text) {
    StockCode code{};
    code.m_wMarket = 0x2101;
    code.SetCodeText(text);
    return code;
}

// Writes the value's bytes at pos and first grows the string with zeros if it ends too early, so
// fields can be put in any order.
template <typename T>
void PutAt(std::string& bytes, size_t pos, T value) {
    if (bytes.size() < pos + sizeof value) bytes.resize(pos + sizeof value, '\0');
    std::memcpy(&bytes[pos], &value, sizeof value);
}

// Of the seven brokers three load: Alpha, Beta and Nameless. Gamma has no seat, Again repeats
// Alpha's NC, and Huge and Many ask for too many seats.
TEST(BrokerTableTest, SeatsNamesAndRefusals) {
    const std::string dir = testsupport::MakeScratchDir("brokers");
    testsupport::WriteFileBytes(dir + "broker.ini",
                                "[BROKER]\nNUM=7\n[DETAIL]\n"
                                "NC0=甲证券\nNE0=Alpha\nCS0=1000\nCE0=1003\nCO0=2001,,2002,\nTEL0=12345\n"
                                "NC1=乙证券\nNE1=Beta\nCS1=5\nCE1=4\nCO1=3001\n"
                                "NC2=丙证券\nNE2=Gamma\nCS2=9\nCE2=1\n"                      // no seats: skipped
                                "NC3=甲证券\nNE3=Again\nCS3=4000\nCE3=4000\n"                // same NC: skipped
                                "NC4=\nNE4=Nameless\nCS4=6000\nCE4=6000\n"                   // empty NC: loaded
                                "NC5=丁\nNE5=Huge\nCS5=-9223372036854775807\nCE5=9223372036854775807\n"
                                "NC6=戊\nNE6=Many\nCS6=1\nCE6=201\n");                        // 201 seats
    CBrokerTable table;
    EXPECT_EQ(table.Load((dir + "broker.ini").c_str()), 3);
    const BrokerRecord* alpha = table.Find("Alpha");
    ASSERT_NE(alpha, nullptr);
    // Four seats come from the range 1000 to 1003 and two from the CO list; the empty item between
    // its commas makes no seat.
    ASSERT_EQ(alpha->m_nSeatCount, 6);
    const char* seats[] = {"1000", "1001", "1002", "1003", "2001", "2002"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(alpha->GetSeat(i), seats[i]);
        EXPECT_EQ(table.Find(seats[i]), alpha);
    }
    EXPECT_EQ(table.Find("甲证券"), alpha);
    EXPECT_STREQ(alpha->m_szTel, "12345");
    const BrokerRecord* beta = table.Find("3001");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->m_nSeatCount, 1);  // CE below CS: the CO seats alone
    EXPECT_EQ(table.Find("Gamma"), nullptr);
    EXPECT_EQ(table.Find("Again"), nullptr);
    EXPECT_EQ(table.Find("6000"), table.Find("Nameless"));
    EXPECT_EQ(table.Find(""), nullptr);
    // The range runs from near the lowest to the highest 64-bit number, so its length does not fit
    // a signed 64-bit value and a plain subtraction would overflow.
    EXPECT_EQ(table.Find("Huge"), nullptr);

    testsupport::WriteFileBytes(dir + "none.ini", "[DETAIL]\nNC0=x\n");
    CBrokerTable empty;
    // Without a NUM the load reports -1, unlike a file that merely names no usable broker, and the
    // table stays empty.
    EXPECT_EQ(empty.Load((dir + "none.ini").c_str()), -1);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(BrokerTableTest, AHugeBrokerCountReadsOnlyTheBrokersTheFileNames) {
    // NUM two thousand million: a broker without a line holds nothing, so
    // only the two named ones are read (the loop used to make one empty
    // broker per number).
    const std::string dir = testsupport::MakeScratchDir("brokers");
    testsupport::WriteFileBytes(dir + "broker.ini",
                                "[BROKER]\nNUM=2000000000\n[DETAIL]\n"
                                "NE0=Alpha\nCS0=7\nCE0=7\nne1999999998=Omega\nCO1999999998=9\nNE01=Zero\n");
    CBrokerTable table;
    // Omega's name key is in lower case and its CO key in upper case, yet both go to broker
    // 1999999998. The file counts as two brokers whatever NUM says.
    EXPECT_EQ(table.Load((dir + "broker.ini").c_str()), 2);
    // A seat from a CS to CE range is found under its four-digit form, so 7 answers to "0007"; the
    // CO seat below is found as written, "9".
    EXPECT_EQ(table.Find("0007"), table.Find("Alpha"));
    EXPECT_EQ(table.Find("9"), table.Find("Omega"));
    EXPECT_EQ(table.Find("Zero"), nullptr);  // "01" is not the key of broker 1
}

// hkstatic.dat with one record per code: lot size and list counts.
std::string HkFile(uint32_t magic, const std::vector<std::pair<const char*, int32_t>>& stocks, int listCount = 0,
                   int shortBy = 0) {
    // The layout is a 16-byte head with the record count at 12, then 16 bytes of index per code
    // (code, offset, length), then the records. A record has its lot size at 124 and its list
    // count at 144.
    std::string bytes;
    PutAt(bytes, 0, magic);
    PutAt(bytes, 4, uint32_t{0});
    PutAt(bytes, 8, uint32_t{4000});
    PutAt(bytes, 12, static_cast<uint32_t>(stocks.size()));
    size_t recordAt = 16 + 16 * stocks.size();
    bytes.resize(recordAt, '\0');
    // The fixed part is 152 bytes and a list item 8, so two items give 168. With three items and
    // shortBy 8 the length is also 168, while the count stored in the record calls for 176.
    const size_t length = 152 + 8 * static_cast<size_t>(listCount) - static_cast<size_t>(shortBy);
    for (size_t i = 0; i < stocks.size(); ++i) {
        const StockCode code = HkCode(stocks[i].first);
        std::memcpy(&bytes[16 + 16 * i], &code, 8);
        PutAt(bytes, 16 + 16 * i + 8, static_cast<uint32_t>(recordAt));
        PutAt(bytes, 16 + 16 * i + 12, static_cast<uint32_t>(length));
        PutAt(bytes, recordAt + 124, stocks[i].second);
        PutAt(bytes, recordAt + 144, static_cast<uint16_t>(listCount));
        // The puts above reach only byte 146 of the record; this fills it up to the length its
        // index entry names, so the next record starts where recordAt will point.
        bytes.resize(recordAt + length, '\0');
        recordAt += length;
    }
    return bytes;
}

TEST(HkStaticTableTest, LotSizesFromFileAndQuotes) {
    const std::string dir = testsupport::MakeScratchDir("hkstatic");
    testsupport::WriteFileBytes(dir + "hkstatic.dat", HkFile(kHkStaticMagic, {{"00001", 1000}, {"00005", 400}}, 2));
    CHkStaticTable table;
    ASSERT_EQ(table.Load((dir + "hkstatic.dat").c_str()), 1);
    // A second load of a loaded table returns the number of codes, 2 here, where the first
    // returned 1 for success.
    EXPECT_EQ(table.Load((dir + "hkstatic.dat").c_str()), 2);  // loaded: the code count
    const StockCode first = HkCode("00001");
    ASSERT_NE(table.ReadRecord(&first), nullptr);
    // The length is that of the record just read: 152 bytes and two list items of 8.
    EXPECT_EQ(table.GetRecordLength(), 152 + 16);
    EXPECT_EQ(table.GetLotSize(&first), 1000);
    // A lot size set from a quote holds until the record is read from the file again, which puts
    // the file's 1000 back.
    table.SetLotSize(&first, 500);
    EXPECT_EQ(table.GetLotSize(&first), 500);
    table.ReadRecord(&first);  // the file's value again
    EXPECT_EQ(table.GetLotSize(&first), 1000);
    const StockCode unknown = HkCode("09999");
    // A code that is not in the table and a null code both give 1, so a caller can divide by the
    // lot size.
    EXPECT_EQ(table.GetLotSize(&unknown), 1);
    EXPECT_EQ(table.GetLotSize(nullptr), 1);
}

// Damage to the head or the index makes Load fail, while a bad record passes Load and is refused
// when it is read.
TEST(HkStaticTableTest, UntrustedCountsAndLengths) {
    const std::string dir = testsupport::MakeScratchDir("hkstatic");
    const StockCode first = HkCode("00001");
    struct Case {
        const char* name;
        std::string bytes;
        int load;
        bool record;
    };
    std::string hugeCount = HkFile(kHkStaticMagic, {{"00001", 1000}});
    // 0x10000000 index entries of 16 bytes make 2^32 bytes, which is 0 in 32 bits; the size has to
    // be reckoned wider to be seen as past the end.
    PutAt(hugeCount, 12, uint32_t{0x10000000});
    std::string outside = HkFile(kHkStaticMagic, {{"00001", 1000}});
    // Byte 8 of the first index entry is the record's offset, now far beyond the end of the file.
    PutAt(outside, 16 + 8, uint32_t{0xFFFFFF00});
    const Case cases[] = {
        {"wrong magic", HkFile(0x12345678, {{"00001", 1000}}), -1, false},
        {"short head", std::string("\x01\x5C\xBC\x00", 4), -1, false},
        {"index past the end", hugeCount, -1, false},
        {"record outside the file", outside, 1, false},
        {"lists longer than the record", HkFile(kHkStaticMagic, {{"00001", 1000}}, 3, 8), 1, false},
        {"record under 152 bytes", HkFile(kHkStaticMagic, {{"00001", 1000}}, 0, 1), 1, false},
    };
    for (const Case& c : cases) {
        testsupport::WriteFileBytes(dir + "hk.dat", c.bytes);
        CHkStaticTable table;
        EXPECT_EQ(table.Load((dir + "hk.dat").c_str()), c.load) << c.name;
        EXPECT_EQ(table.ReadRecord(&first) != nullptr, c.record) << c.name;
        // The bad records do hold a lot size of 1000; the answer 1 shows that nothing of a refused
        // record is used.
        EXPECT_EQ(table.GetLotSize(&first), 1) << c.name;
    }
}

TEST(ReferenceLookupsTest, AccessorsLoadTheDefaultFilesOnFirstUse) {
    const std::string dir = testsupport::MakeScratchDir("lookups");
    SetProgramFolder(dir.c_str());
    testsupport::WriteFileBytes(dir + "Setting/broker.ini", "[BROKER]\nNUM=1\n[DETAIL]\nNE0=Alpha\nCS0=7\nCE0=7\n");
    ReleaseBrokerTable(true);
    ASSERT_NE(FindBroker("0007"), nullptr);
    // Released with false, the table is not loaded again by the next lookup; released with true,
    // it is. The calls below show both.
    ReleaseBrokerTable(false);
    EXPECT_EQ(FindBroker("0007"), nullptr);
    ReleaseBrokerTable(true);
    EXPECT_NE(FindBroker("Alpha"), nullptr);  // loaded anew
    // Without hkstatic.dat: lot size 1 until a quote supplies one.
    ReleaseHkStaticTable();
    const StockCode code = HkCode("00700");
    EXPECT_EQ(FindHkStaticRecord(&code), nullptr);
    EXPECT_EQ(GetHkLotSize(&code), 1);
    // The lookup finds no record and still answers 1, but it keeps the 100 handed in, which the
    // next call returns.
    EXPECT_EQ(LookupHKStaticData(&code, 100), 1);
    EXPECT_EQ(GetHkLotSize(&code), 100);
}

}  // namespace
