/*
 * Checks the info service's formats, from the text of a request through its packet to the table
 * parsed from an answer. A table is one run of fields, each ended by the byte 0x01: the column
 * count, the row count, the column names, then the values row by row. Table and Answer put such
 * replies together, Parse hands them to a request object, and the object's accessors then read
 * what the last parse left in it. The final test runs the splitting and lookup helpers on plain
 * strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/DataBuffer.h"
#include "info/service/InfoRequestClasses.h"
#include "info/service/InfoText.h"
#include "platform/ByteReader.h"

namespace {

// A 19-byte answer head and its text; textLength overrides the true length.
std::string Answer(int16_t function, const std::string& text, int32_t result = 0, int32_t textLength = -2) {
    // Bytes not set below stay zero. The function number sits at 4, the text length at 11 and the
    // result at 15; the last two are not aligned, hence StoreUnaligned.
    std::string bytes(kInfoHeadSize, '\0');
    bytes[0] = 1;
    bytes[1] = 1;
    bytes[2] = 1;
    StoreUnaligned<int16_t>(bytes.data() + 4, function);
    // The default -2 stands for the true size, which leaves -1 free to be passed as a wrong
    // length.
    StoreUnaligned<int32_t>(bytes.data() + 11, textLength == -2 ? static_cast<int32_t>(text.size()) : textLength);
    StoreUnaligned<int32_t>(bytes.data() + 15, result);
    return bytes + text;
}

// Fields joined with 0x01 after each.
std::string Table(const std::vector<std::string>& fields) {
    std::string text;
    for (const auto& f : fields) text += f + '\x01';
    return text;
}

int Parse(CInfoRequest& request, const std::string& answer) {
    return request.ParseAnswer(reinterpret_cast<const BYTE*>(answer.data()), static_cast<int>(answer.size()));
}

// A request is itself a table. The first one names 6 columns and 1 row, so it has 2 + 6 + 6 = 14
// fields; the empty fifth value still takes its place as a lone separator.
TEST(InfoServiceRequestTest, RequestTextsEndEachFieldWithTheSeparator) {
    EXPECT_EQ(Table({"6", "1", "l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_audit_no",
                     "vc_audit_depart", "10000", "0", "0", "3", "", "0"}),
              CRankListRequest().BuildDefaultText());
    // The float goes out as text with six decimals.
    EXPECT_EQ(Table({"3", "1", "l_depart_no", "vc_user_no", "en_index", "10000", "u", "0.000000"}),
              CRankIndexRequest().BuildText(10000, "u", 0.0f));
    // A comma inside a value becomes a separator too; a double-byte
    // character whose second byte is a comma stays whole.
    EXPECT_EQ(Table({"1", "1", "vc_user_no", "a", "b"}), CUserInfoRequest().BuildText("a,b"));
    const std::string wide = "\x81,";
    EXPECT_EQ(Table({"1", "1", "vc_user_no", wide}), CUserInfoRequest().BuildText(wide));
}

// An empty text returns 0. Otherwise the packet is a 19-byte head plus the text, here 22 bytes,
// and wrapping puts 24 more in front. The prefix repeats the key at 4 and holds the whole length,
// 46, at 16 in two bytes and the packet's own length, 22, at 20.
TEST(InfoServiceRequestTest, PacketAndPrefixCarryTheKeyAndLengths) {
    DataBuffer packet, wrapped;
    EXPECT_EQ(0, InfoServicePacket("", 20012, 7, packet));
    ASSERT_EQ(19 + 3, InfoServicePacket("abc", 20012, 0x12345678, packet));
    const uint8_t* p = packet.GetData();
    EXPECT_EQ(1, p[0]);
    EXPECT_EQ(0, p[1]);
    EXPECT_EQ(20012, LoadUnaligned<int16_t>(p + 4));
    EXPECT_EQ(0x12345678u, LoadUnaligned<uint32_t>(p + 6));
    EXPECT_EQ(3, LoadUnaligned<int32_t>(p + 11));
    EXPECT_EQ(0, std::memcmp(p + 19, "abc", 3));
    ASSERT_EQ(24 + 22, WrapInfoPayload(packet, wrapped, 0x12345678));
    const uint8_t* w = wrapped.GetData();
    EXPECT_EQ(0x0C0A, LoadUnaligned<uint16_t>(w));
    EXPECT_EQ(0x12345678u, LoadUnaligned<uint32_t>(w + 4));
    EXPECT_EQ(46, LoadUnaligned<uint16_t>(w + 16));
    EXPECT_EQ(22, LoadUnaligned<int32_t>(w + 20));
}

TEST(InfoServiceRequestTest, ParseAnswerReportsEachFailure) {
    struct Case {
        const char* name;
        std::string answer;
        int code;
        std::string error;
    };
    // An error table replaces the head's code: 12 wins over -1. If that table is cut short, the
    // head's -7 stays, and a text of one field is itself the message. For 20105, 3 columns by 2
    // rows call for six values and seven are given, so the counts disagree. The count 4294967296
    // is 2 to the 32nd, which would wrap to 0 in 32 bits; it must end as a mismatch too, not as an
    // empty table.
    const std::vector<Case> cases = {
        {"error table", Answer(20012, Table({"2", "1", "error_no", "error_info", "12", "bad"}), -1), 12, "bad"},
        {"short error table", Answer(20012, Table({"2", "1", "error_no"}), -7), -7, "20012 待解析的数据不完整!!"},
        {"empty text", Answer(20012, ""), 0, "20012 待解析的数据不完整!!"},
        {"one field", Answer(20012, "busy", 3), 3, "busy"},
        {"other function", Answer(20037, Table({"1", "0", "x"})), 0, "无效,或者功能号错误!!"},
        {"values short", Answer(20105, Table({"3", "2", "l_reservation_no", "vc_reservation_name", "vc_comments",
                                              "1", "2", "3", "4", "5", "6", "7"})),
         0, "数据分解完成,传回数据个数和行列不匹配"},
        {"missing column", Answer(20105, Table({"2", "1", "l_reservation_no", "vc_comments", "1", "c"})), 0,
         "返回表结构,和内部存储表格不匹配"},
        {"huge counts", Answer(20105, Table({"4294967296", "4294967296", "a"})), 0,
         "数据分解完成,传回数据个数和行列不匹配"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReservationListRequest reservations;
        CRankListRequest ranks;
        // Reading two bytes at 4 needs at least six, hence the size test. The 20037 answer goes to
        // the rank request, which must refuse it. The casts give both branches the one base type
        // that the conditional needs.
        CInfoRequest& request = c.answer.size() > 5 && LoadUnaligned<int16_t>(c.answer.data() + 4) == 20105
                                    ? static_cast<CInfoRequest&>(reservations)
                                    : static_cast<CInfoRequest&>(ranks);
        EXPECT_EQ(0, Parse(request, c.answer));
        EXPECT_EQ(c.code, request.GetErrorCode());
        EXPECT_EQ(c.error, request.GetErrorText());
        // -1 says that no answer is held.
        EXPECT_EQ(-1, request.RowCount());
    }
}

// The good answer is parsed first, so HasAnswer turning 0 shows that a refused parse also drops
// the earlier table.
TEST(InfoServiceRequestTest, TextLengthsThatDoNotFitTheBytesAreRefused) {
    CReservationListRequest request;
    const std::string good = Answer(20105, Table({"3", "1", "l_reservation_no", "vc_reservation_name",
                                                  "vc_comments", "5", "n", "c"}));
    ASSERT_EQ(1, Parse(request, good));
    // The size of the whole answer counts the head as well, so it claims 19 bytes more than
    // follow. INT32_MAX would overflow if the head size were added to it in 32 bits.
    for (int32_t length : {-1, static_cast<int32_t>(good.size()), INT32_MAX}) {
        std::string bad = good;
        StoreUnaligned<int32_t>(bad.data() + 11, length);
        EXPECT_EQ(0, Parse(request, bad)) << length;
        EXPECT_EQ(0, request.HasAnswer());
    }
    // Fewer bytes than the head.
    EXPECT_EQ(0, request.ParseAnswer(reinterpret_cast<const BYTE*>(good.data()), 10));
}

TEST(InfoServiceRequestTest, ColumnsAreFoundByNameInAnyOrder) {
    CReservationListRequest request;
    // Names match without regard to case and unknown columns are let through. Cells lie row by
    // row, so row 1, column 2 is value 1 * 4 + 2 = 6 counted from 0, the "5".
    ASSERT_EQ(1, Parse(request, Answer(20105, Table({"4", "2", "VC_COMMENTS", "extra", "l_reservation_no",
                                                     "vc_reservation_name", "c1", "x", "3", "n1", "c2", "y", "5",
                                                     "n2"}))));
    EXPECT_EQ(2, request.RowCount());
    EXPECT_EQ(4, request.ColumnCount());
    EXPECT_EQ("5", request.GetCell(1, request.AnswerColumn(CReservationListRequest::ReservationNo)));
    // Value takes the request's own column constant, while GetCell and GetColumn take the position
    // in the answer. A position out of range gives an empty cell, or -1 for a whole column.
    EXPECT_EQ("c1", request.Value(0, CReservationListRequest::Comments));
    EXPECT_EQ("n2", request.Value(1, CReservationListRequest::ReservationName));
    EXPECT_EQ("", request.GetCell(0, -1));
    EXPECT_EQ("", request.GetCell(2, 0));
    std::vector<std::string> values;
    EXPECT_EQ(2, request.GetColumn(2, values));
    EXPECT_EQ((std::vector<std::string>{"3", "5"}), values);
    EXPECT_EQ(-1, request.GetColumn(4, values));

    // No rows: a success without an answer.
    EXPECT_EQ(1, Parse(request, Answer(20105, Table({"3", "0", "l_reservation_no", "vc_reservation_name",
                                                     "vc_comments"}))));
    EXPECT_EQ(0, request.HasAnswer());
    EXPECT_EQ(-1, request.RowCount());
}

// Each further character of a site code is one level down. Below "1" lie "11" and "12", rows 1 and
// 2, but not the grandchild "121"; level 1 holds "1" and "2", rows 0 and 4. Without an answer, or
// for an empty code, the result is -1.
TEST(InfoServiceRequestTest, ServiceSiteCodesFormATree) {
    CUserServiceRequest request;
    std::vector<std::string> fields = {"8", "5", "l_service_no", "vc_service_site", "vc_service_name",
                                       "vc_service_type", "vc_service_content", "l_color", "l_crc_zx", "l_title"};
    for (const char* site : {"1", "11", "12", "121", "2"})
        for (const char* v : {"0", site, "n", "t", "c", "0", "0", "0"}) fields.push_back(v);
    std::vector<int> rows;
    EXPECT_EQ(-1, request.ChildRows("1", rows));
    ASSERT_EQ(1, Parse(request, Answer(20054, Table(fields))));
    EXPECT_EQ(2, request.ChildRows("1", rows));
    EXPECT_EQ((std::vector<int>{1, 2}), rows);
    EXPECT_EQ(-1, request.ChildRows("", rows));
    EXPECT_EQ(2, request.RowsAtLevel(1, rows));
    EXPECT_EQ((std::vector<int>{0, 4}), rows);
}

TEST(InfoServiceRequestTest, SplittingKeepsInnerEmptyFieldsOnly) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> fields;
    };
    // One separator at the end closes the last field and opens no new one, so two of them leave
    // one empty field. The literal "a\x01" "b" is written in two parts because the hex escape
    // would otherwise take the b as a digit.
    const std::vector<Case> cases = {
        {"a\x01\x01", "\x01", {"a", ""}},
        {"a\x01" "b", "\x01", {"a", "b"}},
        {"", "\x01", {}},
        {"abc", "", {}},
        {"x\r\ny\r\n", "\r\n", {"x", "y"}},
    };
    for (const Case& c : cases) {
        // The old entry shows that the output is emptied first, even when nothing is split.
        std::vector<std::string> out{"old"};
        EXPECT_EQ(static_cast<int>(c.fields.size()), SplitInfoText(c.text, out, c.separator)) << c.text;
        EXPECT_EQ(c.fields, out);
    }
    std::string before, after;
    EXPECT_EQ(1, SplitFirst("k=v=w", before, after, "="));
    EXPECT_EQ("k", before);
    EXPECT_EQ("v=w", after);
    EXPECT_EQ(0, SplitFirst("", before, after, "="));

    DataBuffer value;
    // A line without "=" is passed over, the key is compared without regard to case, and the first
    // match wins over the later one.
    const std::vector<std::string> lines = {"none", "Action=getrankinfo", "action=later"};
    EXPECT_EQ(1, FindKeyValue("ACTION", value, lines));
    EXPECT_STREQ("getrankinfo", reinterpret_cast<const char*>(value.GetData()));
    EXPECT_EQ(0, FindKeyValueInt("missing", lines));
    std::vector<uint32_t> numbers;
    // A text that is no number becomes 0xFFFFFFFF and the call still returns 1, so the return
    // value does not reveal it.
    EXPECT_EQ(1, ParseNumberList({"7", "x"}, &numbers));
    EXPECT_EQ((std::vector<uint32_t>{7, 0xFFFFFFFFu}), numbers);
    int found = 0;
    EXPECT_EQ(1, FindListValue("b", found, {{1, "a"}, {2, "b"}}));
    EXPECT_EQ(2, found);
    EXPECT_EQ(0, FindListValue("z", found, {{1, "a"}}));
    // A failed search overwrites the earlier 2 with -1.
    EXPECT_EQ(-1, found);
}

}  // namespace
