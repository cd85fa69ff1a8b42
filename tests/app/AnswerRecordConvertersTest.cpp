/*
 * Exercises the unpacking of answer records in which bit masks say which four-byte fields are
 * present. The tests build small byte buffers by hand, pass them to the converters and check both
 * the values stored and the count or pointer returned. Cut-short input is tried alongside complete
 * records, since a converter must not store part of a record. Further tests cover the optional
 * trailing blocks and the mapping from column ids to field indexes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/AnswerRecordConverters.h"

namespace {

std::vector<uint8_t> Values(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Each set bit stands for a four-byte field, so 32 bits give 128 bytes.
TEST(AnswerRecordConvertersTest, MaskedFieldBytesCountsEveryBit) {
    EXPECT_EQ(MaskedFieldBytes(0xFFFFFFFFu), 128);
    EXPECT_EQ(MaskedFieldBytes(0), 0);
}

TEST(AnswerRecordConvertersTest, QuoteFieldsByClassAndSkippedValue) {
    // Mask 0x21 has bits 0 and 5, so 11 goes to a[0] and 1234 to a[5]. Bit 4 of the second mask
    // consumes 99 without storing it, which is why 12 bytes are reported while b[4] keeps its 7.
    const std::vector<uint8_t> fields = Values({11, 1234, 99});
    for (uint16_t market : {uint16_t{0x1101}, uint16_t{0x4101}}) {
        int32_t a[28] = {}, b[6] = {}, c[20] = {};
        b[4] = 7;
        uint8_t head[32] = {};
        // The market word at offset 16 of the head picks the class: for 0x4101 the value in a[5]
        // is stored as float bits, for 0x1101 as an integer.
        std::memcpy(head + 16, &market, 2);
        EXPECT_EQ(UnpackQuoteFields(fields.data(), fields.size(), a, b, head, c, 0x21, 0x10), 12);
        EXPECT_EQ(a[0], 11);
        EXPECT_EQ(b[4], 7);  // its value is skipped
        if (market == 0x4101) {
            float f;
            std::memcpy(&f, &a[5], 4);
            EXPECT_EQ(f, 1234.0f);
        } else {
            EXPECT_EQ(a[5], 1234);
        }
    }
}

TEST(AnswerRecordConvertersTest, RecordsCutShortUnpackNothing) {
    const std::vector<uint8_t> fields = Values({1, 2, 3});
    int32_t a[28] = {}, b[6] = {}, c[20] = {};
    // The masks ask for three fields, 12 bytes, but 8 are given; nothing is stored, not even the
    // fields that would fit.
    EXPECT_EQ(UnpackQuoteFields(fields.data(), 8, a, b, nullptr, c, 0x21, 0x10), 0);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(UnpackQuoteFields(fields.data(), 12, a, b, nullptr, c, 0, 0), 0);
    // Mask 2 bits 6 on go to record C.
    EXPECT_EQ(UnpackQuoteFields(fields.data(), 12, a, b, nullptr, c, 0, 0xC0), 8);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 2);

    // An 8-byte stock code followed by the values 1 and 2.
    std::vector<uint8_t> record(8 + 8);
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    std::memcpy(record.data(), &code, 8);
    std::memcpy(record.data() + 8, fields.data(), 8);
    int32_t ma[28] = {}, mb[6] = {};
    StockCode out{};
    // Bits 28-31 of mask 1 and 6-31 of mask 2 are ignored.
    EXPECT_EQ(UnpackMaskedFields(record.data(), record.size(), 0xF0000001u, 0xFFFFFFC1u, ma, mb, &out),
              record.data() + 16);
    // Bit 0 of each mask is all that counts, so the first value lands in ma and the second in mb.
    // The returned pointer is 8 + 4 + 4 = 16 bytes on, just past what was read.
    EXPECT_EQ(ma[0], 1);
    EXPECT_EQ(mb[0], 2);
    EXPECT_EQ(out.GetCode(), "600000");
    EXPECT_EQ(UnpackMaskedFields(record.data(), 15, 1, 1, ma, mb, nullptr), nullptr);

    uint8_t key[32] = {};
    int32_t body[28] = {}, common[6] = {}, extra[20] = {};
    // The result counts field bytes without the code, which is copied to offset 16 of the key.
    EXPECT_EQ(DecodeMaskedQuoteRecord(record.data(), record.size(), body, common, key, extra, 0x3, 0), 8);
    EXPECT_EQ(std::memcmp(key + 16, &code, 8), 0);
    EXPECT_EQ(body[1], 2);
    // Twelve bytes hold the code and one of the two fields asked for, so the record is refused.
    EXPECT_EQ(DecodeMaskedQuoteRecord(record.data(), 12, body, common, key, extra, 0x3, 0), 0);
}

TEST(AnswerRecordConvertersTest, ExtraBlocksNeedTheBytesLeft) {
    // Filling the record with 0xAB makes copied bytes easy to tell from the defaults.
    std::vector<uint8_t> record(24 + 78 + 24 + 14, 0xAB);
    const uint16_t flags = 0x200 | 0x8000;
    std::memcpy(&record[10], &flags, 2);
    const int32_t offset = 0;
    std::memcpy(&record[20], &offset, 4);
    uint8_t lengthRecord[28] = {};
    // Left uninitialised, so the zeros and the -1 expected for absent blocks must have been
    // written by the call.
    uint8_t b78[78], b24[24], b14[14];
    // With 25 + 60 there are 60 bytes for blocks: too few for the 78, enough for the 14. With 25 +
    // 78 the first block uses them up and the 14 gets none.
    const struct {
        int32_t total;
        bool got78, got14;
    } cases[] = {  // each block by itself: a 78-byte block that does not fit leaves room for the 14
        {25 + 78 + 14, true, true}, {25 + 78, true, false}, {25 + 60, false, true}, {10, false, false}};
    for (const auto& c : cases) {
        std::memcpy(lengthRecord + 24, &c.total, 4);
        const uint16_t* word = CopyAnswerExtraBlocks(record.data(), lengthRecord, b78, b24, b14);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(word), record.data() + 10);
        EXPECT_EQ(b78[0], c.got78 ? 0xAB : 0) << c.total;
        EXPECT_EQ(b24[0], 0) << c.total;
        int32_t second;
        std::memcpy(&second, b14 + 4, 4);
        EXPECT_EQ(second, c.got14 ? static_cast<int32_t>(0xABABABAB) : -1) << c.total;
    }
}

// The ids form runs, such as 10104 to 10111 for fields 8 to 15, but the order of the runs is not
// that of the ids: 10063 maps to 16. Ids without a field give -1.
TEST(AnswerRecordConvertersTest, ColumnFields) {
    const struct {
        int column, field;
    } cases[] = {{10048, 0}, {10067, 5}, {10102, 6}, {10103, 7}, {10104, 8},  {10111, 15},
                 {10063, 16}, {10113, 17}, {10121, 25}, {10127, 27}, {10122, -1}, {0, -1}};
    for (const auto& c : cases) EXPECT_EQ(ColumnIdToFieldIndex(c.column), c.field) << c.column;
    EXPECT_EQ(RequestTypeE06(), 0x0E06);
}

}  // namespace
