/*
 * Tests both directions of the service packet code. Answers are built as bytes by ServiceAnswer,
 * damaged or varied in one respect, and passed to CheckServiceAnswer, which yields a result code,
 * an error text and named columns. Requests go the other way: a template is filled with values,
 * split into fields and placed behind two heads, whose fields are then read back at fixed offsets.
 * Smaller tests cover the check value, the field splitter, the template filler and the coin status
 * text.
 */
#include "comm/ServicePacket.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "data/DataBuffer.h"
#include "tests/support/ServiceAnswerBytes.h"

namespace {

using testsupport::ServiceAnswer;

struct Checked {
    int result;
    std::string error;
    ServiceColumns columns;
};

// Starts from empty columns and an empty error for each call, so nothing left by an earlier answer
// can satisfy a comparison.
Checked Check(const std::string& bytes) {
    Checked c;
    c.result = CheckServiceAnswer(c.columns, reinterpret_cast<const BYTE*>(bytes.data()),
                                  static_cast<int>(bytes.size()), c.error);
    return c;
}

// The fields are column count, row count, column names, then the values row by row: two columns a
// and b, with one row x, y.
ServiceAnswer Rows() {
    ServiceAnswer a;
    a.fields = {"2", "1", "a", "b", "x", "y"};
    return a;
}

// The rows follow the answer from the outside in, and each one gets past the checks before its
// own. For example, the third row's envelope states a length of 15 and 15 bytes follow, so the
// envelope is accepted, but the TCP head needs 16 and the result is -3.
TEST(ServicePacketTest, RefusedAnswersGiveTheirCodeAndText) {
    ServiceAnswer shortEnvelope = Rows();
    shortEnvelope.envelope = true;
    shortEnvelope.envelopeLengthDelta = -1;
    ServiceAnswer badCheck = Rows();
    badCheck.badCheck = true;
    ServiceAnswer shortHead = Rows();
    shortHead.headLength = 18;
    ServiceAnswer validation = Rows();
    validation.function = kServiceValidationFunction;
    validation.fields.clear();
    validation.validationBlock.assign(528, 'v');
    ServiceAnswer empty;
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        std::string error;
    } cases[] = {
        {"envelope under 8 bytes", "2003abc", -1, ""},
        {"envelope length one short", shortEnvelope.Bytes(), -2, "Worning!!!!"},
        {"15 bytes after the envelope", "2003" + std::string("\x0f\0\0\0", 4) + std::string(15, 'h'), -3,
         "数据Tcp头长度错误"},
        {"wrong check word", badCheck.Bytes(), -4, "数据头校验错误"},
        {"head length 18", shortHead.Bytes(), -5, "数据包Packet数据长度错误"},
        {"validation block without text", validation.Bytes(), -10, "验证(-30000)长度错误"},
        {"empty text", empty.Bytes(), -99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Checked got = Check(c.bytes);
        EXPECT_EQ(c.result, got.result);
        EXPECT_EQ(c.error, got.error);
    }
    // The size is 16 for the TCP head, 19 for the packet head and 528 for the validation block,
    // 563 in all. The block is therefore complete, and the answer is refused for having no text
    // behind it.
    EXPECT_EQ(563u, validation.Bytes().size());
}

TEST(ServicePacketTest, TextLengthPastThePacketIsRefused) {
    std::string bytes = Rows().Bytes();
    const uint32_t lying = 10000;
    // The text length sits 11 bytes into the packet head, which follows the 16-byte TCP head. It
    // now claims 10000 bytes, far more than the packet holds.
    std::memcpy(bytes.data() + 16 + 11, &lying, 4);
    EXPECT_EQ(-5, Check(bytes).result);
}

TEST(ServicePacketTest, RowsDecodeIntoColumnsWithOrWithoutEnvelope) {
    for (bool envelope : {false, true}) {
        ServiceAnswer a = Rows();
        a.envelope = envelope;
        const Checked got = Check(a.Bytes());
        EXPECT_EQ(0, got.result);
        EXPECT_EQ((ServiceColumns{{"a", {"x"}}, {"b", {"y"}}}), got.columns);
    }
    // With the validation function the 528-byte block stands before the text and has to be
    // skipped, or its bytes would be read as the column count.
    ServiceAnswer validated = Rows();
    validated.function = kServiceValidationFunction;
    validated.validationBlock.assign(528, 'v');
    EXPECT_EQ((ServiceColumns{{"a", {"x"}}, {"b", {"y"}}}), Check(validated.Bytes()).columns);
}

// A nonzero result in the head is returned as it is, and the error text is taken from the column
// named error_info.
TEST(ServicePacketTest, ResultCodeCarriesTheErrorInfo) {
    ServiceAnswer a;
    a.fields = {"2", "1", "error_info", "n", "bad", "1"};
    a.result = 5;
    const Checked got = Check(a.Bytes());
    EXPECT_EQ(5, got.result);
    EXPECT_EQ("bad", got.error);
}

// A single field is taken as an error message. Two columns and two rows need 2 + 2 + 4 = 8 fields,
// but six are given. With three columns and -1 rows the sum 2 + 3 * (1 - 1) is 2, so a plain total
// would accept the answer although two names are missing.
TEST(ServicePacketTest, RowsThatDoNotFillTheFieldsAreRefused) {
    struct Case {
        std::vector<std::string> fields;
        int result;
        std::string error;
    } cases[] = {
        {{"only"}, -99, "only"},
        {{"0", "1", "a"}, -1, "行列返回错误！"},
        {{"2", "2", "a", "b", "x", "y"}, -99, "行列返回错误！"},
        // A negative row count must not read names past the fields.
        {{"3", "-1", "a"}, -99, "行列返回错误！"},
    };
    for (const Case& c : cases) {
        ServiceAnswer a;
        a.fields = c.fields;
        const Checked got = Check(a.Bytes());
        EXPECT_EQ(c.result, got.result) << c.fields[0];
        EXPECT_EQ(c.error, got.error);
    }
}

// Swapping the bytes of both words and calling them stored must give the same value as passing
// them unswapped and not stored.
TEST(ServicePacketTest, CheckValueReadsNetworkOrderUnlessStored) {
    const uint32_t a = 0x01020304, b = 0xA0B0C0D0;
    EXPECT_EQ(std::rotl(a, 19) ^ std::rotl(b, 25), ServiceHeadCheckValue(a, b, true));
    EXPECT_EQ(ServiceHeadCheckValue(__builtin_bswap32(a), __builtin_bswap32(b), true), ServiceHeadCheckValue(a, b, false));
}

TEST(ServicePacketTest, SplitKeepsInnerEmptyFields) {
    std::vector<std::string> fields;
    // The literal is cut before b because b is a hex digit and would otherwise join the \x01
    // escape. The last separator ends the field b and does not open a fourth.
    EXPECT_EQ(3, SplitServiceFields("a\x01\x01" "b\x01", fields));
    EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), fields);
    EXPECT_EQ(0, SplitServiceFields("", fields));
}

// The template's commas become \x01 separators and its line breaks vanish. The text is 32 bytes
// long, so the whole request is 24 + 19 + 32 = 75 bytes, and the service length, which leaves out
// the outer head, is 51.
TEST(ServicePacketTest, RequestIsTheFilledTextBehindBothHeads) {
    DataBuffer out;
    const int length = BuildServiceRequest({"alice", "7"}, "2,1,\r\nvc_user_no,l_crc_zx,\r\n%s,%d,\r\n", out, 0x40000011,
                                           20054);
    const std::string text = "2\x01" "1\x01vc_user_no\x01l_crc_zx\x01" "alice\x01" "7\x01";
    ASSERT_EQ(static_cast<int>(24 + 19 + text.size()), length);
    const uint8_t* p = out.GetData();
    uint16_t type, total;
    uint32_t key, serviceLength, textLength;
    int16_t function;
    std::memcpy(&type, p, 2);
    std::memcpy(&key, p + 4, 4);
    std::memcpy(&total, p + 16, 2);
    std::memcpy(&serviceLength, p + 20, 4);
    std::memcpy(&function, p + 24 + 4, 2);
    // The field lies at offset 35, which is not aligned for a 32-bit read, so it is copied out
    // with memcpy.
    std::memcpy(&textLength, p + 24 + 11, 4);
    EXPECT_EQ(0x0C0A, type);
    EXPECT_EQ(0x40000011u, key);
    EXPECT_EQ(length, total);
    EXPECT_EQ(19 + text.size(), serviceLength);
    EXPECT_EQ(20054, function);
    EXPECT_EQ(text.size(), textLength);
    EXPECT_EQ(1, p[24]);
    EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(p) + 43, text.size()));
}

// An empty value for %d becomes 0, and %c takes the first character of xyz. One value too many or
// too few fails the fill, and BuildServiceRequest then returns 0.
TEST(ServicePacketTest, PlaceholdersTakeAsManyValuesAsTheyAre) {
    const char* templ = "%s-%d-%c";
    std::string text;
    EXPECT_TRUE(FillServiceTemplate({"a", "", "xyz"}, templ, text));
    EXPECT_EQ("a-0-x", text);
    EXPECT_FALSE(FillServiceTemplate({"a", "1", "x", "extra"}, templ, text));
    EXPECT_FALSE(FillServiceTemplate({}, templ, text));
    DataBuffer out;
    EXPECT_EQ(0, BuildServiceRequest({"a", "1", "x", "extra"}, templ, out, 1, 1));
    // A "%" inside a value is a value, never read as a placeholder again.
    EXPECT_TRUE(FillServiceTemplate({"u%d", "%s"}, "%s/%s", text));
    EXPECT_EQ("u%d/%s", text);
}

// The map is replaced, not merged, so old disappears. The gold value exceeds 32 bits, the piece
// without an equals sign is skipped, and x becomes 0 because what follows its first equals sign is
// not a number.
TEST(ServicePacketTest, CoinStatusNamesAreTrimmed) {
    std::map<std::string, int64_t> status{{"old", 1}};
    EXPECT_EQ(0, ApplyCoinStatusText("a=1", nullptr));
    EXPECT_EQ(1, ApplyCoinStatusText(" gold =12345678901|silver=2||bad|x=y=3", &status));
    EXPECT_EQ((std::map<std::string, int64_t>{{"gold", 12345678901}, {"silver", 2}, {"x", 0}}), status);
}

}  // namespace
