/*
 * Builds the byte strings a quote server gives as answers and pushes, with fixed demo content for
 * some of them; nothing is sent from here. Most answers begin with AnswerHeadFor, which carries
 * the request's identifying fields over, and then append their records in the exact order and
 * width written here. The user-server login and the service list are special cases that go through
 * the general login and table builders. WrapCompressed packs a finished answer, and
 * ServiceRequestStamp takes a field out of a request's text.
 */
#include "tools/quoteserver/ServerAnswers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/PacketRecords.h"
#include "platform/ByteReader.h"
#include "platform/Zlib.h"

namespace {

void WriteHead(ByteWriter& w, const RequestHeader& head) { w.Write(head); }

}  // namespace

std::vector<ServerMarket> DemoMarkets() {
    // The index must come first in each code list, because BuildMarketPackage gives the first code
    // kind 0 and the others kind 1.
    return {
        {"上海证券交易所", 0x1100, {"上证指数", "上证A股"}, {{"000001", "上证指数"}, {"600000", "浦发银行"}, {"600036", "招商银行"}}},
        {"深圳证券交易所", 0x1200, {"深证指数", "深证A股"}, {{"399001", "深证成指"}, {"000001", "平安银行"}, {"000002", "万科A"}}},
    };
}

std::string BuildLoginAnswer(const LoginAnswerFields& f) {
    // The fixed part takes 24 bytes. The length written before the text leaves out the closing
    // zero, so an empty text makes 25 bytes.
    ByteWriter w;
    w.U16(f.serverType);
    w.U8(0);
    w.U8(0);  // Hong Kong depth byte
    w.I32(f.serverId);
    w.U16(f.loginKind);
    w.U16(f.flags);
    w.U32(0);
    w.Write<int16_t>(f.result);
    w.U16(0);
    w.I32(static_cast<int32_t>(f.text.size()));
    w.Bytes(f.text.data(), f.text.size());
    w.U8(0);  // the byte copied with the text
    return w.bytes();
}

std::string BuildUserServerLoginAnswer(LoginAnswerFields fields) {
    fields.serverType = 258;
    fields.loginKind = 2059;
    return BuildLoginAnswer(fields);
}

RequestHeader AnswerHeadFor(const RequestHeader& request, uint16_t type) {
    RequestHeader head{};
    head.m_wType = type;
    head.m_byIndex = request.m_byIndex;
    head.m_byOperator = request.m_byOperator;
    head.m_lKey = request.m_lKey;
    head.m_code = request.m_code;
    return head;
}

std::string BuildMarketPackage(const RequestHeader& request, const std::vector<ServerMarket>& markets) {
    ByteWriter w;
    RequestHeader head = AnswerHeadFor(request, 257);
    head.m_nCount = static_cast<short>(markets.size());
    head.m_nOption = 0;  // answers a request
    WriteHead(w, head);
    for (const ServerMarket& m : markets) {
        w.FixedText(m.name, 20);
        w.U16(m.type);
        w.Write<int16_t>(static_cast<int16_t>(m.kindNames.size()));
        w.U32(m.date);
        // Depends only on the number of codes: 3 codes give 3 * 7919 = 23757, and exchanging one
        // code for another leaves it the same.
        w.U32(static_cast<uint32_t>(m.codes.size()) * 7919u);  // check value
        // The first code of each market is its index kind (0), the rest
        // belong to the last kind.
        const int16_t codeCount = static_cast<int16_t>(m.codes.size());
        for (size_t k = 0; k < m.kindNames.size(); ++k) {
            const bool last = k + 1 == m.kindNames.size();
            // For two kinds and three codes, kind 0 gets first 0 and count 1, and the last kind
            // gets first 1 and count 2. Kinds in between are announced with count 0.
            const int16_t first = static_cast<int16_t>(k == 0 ? 0 : 1);
            const int16_t count = static_cast<int16_t>(k == 0 ? std::min<int16_t>(1, codeCount) : last ? codeCount - 1 : 0);
            w.FixedText(m.kindNames[k], 20);
            w.U16(static_cast<uint16_t>(m.type | k));  // kind type
            w.Write<int16_t>(count);
            w.Write<int16_t>(first);
            w.Write<int16_t>(0);  // price unit
            w.Write<int16_t>(0);  // close index
            w.Write<int16_t>(0);  // trading minutes
            for (int session = 0; session < 22; ++session) w.Write<int16_t>(-1);
            w.Write<int16_t>(-1);  // price exponent
            w.Write<int16_t>(-1);  // decimals
        }
        w.U32(static_cast<uint32_t>(m.codes.size()));
        for (size_t i = 0; i < m.codes.size(); ++i) {
            StockCode code{};
            // These kind numbers agree with the kind types written above for a market with two
            // kinds, as both demo markets have.
            code.m_wMarket = static_cast<uint16_t>(m.type | (i == 0 ? 0 : 1));
            code.SetCodeText(m.codes[i].first);
            w.FixedText(m.codes[i].second, 16);
            w.Write(code);
            w.U32(1000 + static_cast<uint32_t>(i));  // previous close
            w.U32(0);
        }
    }
    return w.bytes();
}

std::string BuildAccountAnswer(const RequestHeader& request, std::string_view user, int32_t days) {
    ByteWriter w;
    WriteHead(w, AnswerHeadFor(request, 259));
    w.FixedText({}, 28);
    w.FixedText(user, 20);  // at 48, zero-terminated
    w.I32(days);            // at 68
    return w.bytes();
}

std::string BuildRealtimeAnswer(const RequestHeader& request, const std::vector<StockCode>& codes,
                                int16_t countOverride) {
    ByteWriter w;
    RequestHeader head = AnswerHeadFor(request, 0x0A10);
    // An override of 0 means the true count; another number makes the head claim that many records
    // while the body keeps the real ones.
    head.m_nCount = countOverride ? countOverride : static_cast<short>(codes.size());
    WriteHead(w, head);
    for (size_t i = 0; i < codes.size(); ++i) {
        w.Write(codes[i]);
        w.U32(static_cast<uint32_t>(i));
        w.FixedText({}, 20);
        const std::string body(static_cast<size_t>(RealtimeBodySize(codes[i])), static_cast<char>(0xA0 + (i & 15)));
        w.Bytes(body.data(), body.size());
    }
    return w.bytes();
}

std::string WrapCompressed(std::string_view answer, int32_t claimedU) {
    std::string stream;
    zlib::Deflate(answer, stream);
    CompressedAnswerHead head{};
    head.m_wType = kCompressedAnswerType;
    // The packed size leaves out the zero byte appended at the end.
    head.m_nPacked = static_cast<int32_t>(stream.size());
    head.m_nUnpacked = claimedU ? claimedU : static_cast<int32_t>(answer.size());
    std::string out(reinterpret_cast<const char*>(&head), sizeof head);
    out += stream;
    out.push_back('\0');
    return out;
}

InfoServiceList DemoInfoServices() {
    InfoServiceList list;
    list.columns = {"l_crc_zx", "l_service_no", "vc_service_name", "l_color", "l_title", "vc_service_site",
                    "c_view_type", "vc_link", "l_reservation_no"};
    // Fills the l_crc_zx cell until BuildServiceListAnswer overwrites it with the list's own
    // stamp.
    const char* stamp = "1";
    list.rows = {
        {stamp, "100", "资讯", "0", "1", "A", "1", "", "0"},
        {stamp, "101", "财经要闻", "255", "1", "A01", "1", "", "0"},
        {stamp, "102", "个股点评", "0", "1", "A02", "2", "", "0"},
        {stamp, "200", "公告", "0", "1", "B", "1", "", "0"},
        {stamp, "201", "交易所公告", "16711680", "1", "B01", "1", "", "0"},
        {stamp, "202", "券商公告", "0", "0", "B02", "1", "", "0"},
    };
    return list;
}

std::string ServiceRequestStamp(std::string_view request) {
    // The text follows a 24-byte head and 19 service bytes with the text length at their offset
    // 11, the same 19-byte arrangement that BuildServiceTableAnswer writes.
    constexpr size_t kText = 24 + 19;
    if (request.size() < kText) return {};
    uint32_t length = 0;
    std::memcpy(&length, request.data() + 24 + 11, 4);
    if (length > request.size() - kText) return {};
    std::string_view text = request.substr(kText, length);
    // Skips five fields, each ended by byte 1. In a table of two columns and one row these would
    // be the two counts, both names and the first value, so the second value is returned.
    for (int field = 0; field < 5; ++field) {
        const size_t at = text.find('\x01');
        if (at == std::string_view::npos) return {};
        text.remove_prefix(at + 1);
    }
    return std::string(text.substr(0, text.find('\x01')));
}

std::string BuildServiceListAnswer(const RequestHeader& request, const InfoServiceList& list, bool unchanged) {
    std::vector<std::string> columns = list.columns;
    std::vector<std::vector<std::string>> rows = list.rows;
    if (unchanged) {
        columns = {"l_crc_zx", "vc_service_name"};
        rows = {{"-1", ""}};
    } else {
        // The stamp goes into the first cell of each row, so l_crc_zx has to stay the first
        // column.
        for (auto& row : rows)
            if (!row.empty()) row[0] = list.stamp;
    }
    return BuildServiceTableAnswer(request, 20054, columns, rows);
}

std::string BuildServiceTableAnswer(const RequestHeader& request, int16_t function,
                                    const std::vector<std::string>& columns,
                                    const std::vector<std::vector<std::string>>& rows, int32_t result) {
    std::string text = std::to_string(columns.size()) + '\x01' + std::to_string(rows.size()) + '\x01';
    for (const std::string& c : columns) text += c + '\x01';
    // Each row yields exactly one cell per column: short rows are filled with empty cells and
    // surplus cells are dropped, which keeps the counts at the front true.
    for (const auto& row : rows)
        for (size_t i = 0; i < columns.size(); ++i) text += (i < row.size() ? row[i] : std::string()) + '\x01';
    ByteWriter service;
    // The 19 counts the bytes from the first U8 to the result, without the four leading words. On
    // a little-endian host the swap puts the length in network order: 119 is stored as 00 00 00
    // 77.
    const uint32_t netLength = __builtin_bswap32(static_cast<uint32_t>(19 + text.size())), second = 0x5A5A0001;
    service.U32(0);
    service.U32(netLength);
    service.U32(second);
    // Computed from the two words before it, the length in its swapped form, so it has to be
    // redone whenever either changes.
    service.U32(std::rotl(netLength, 19) ^ std::rotl(second, 25));
    service.U8(1);
    service.U8(1);  // answers carry 1 here
    service.U16(1);
    service.Write<int16_t>(function);
    service.U32(0x08080808);
    service.U8(0);
    service.U32(static_cast<uint32_t>(text.size()));
    service.I32(result);
    service.Bytes(text.data(), text.size());
    RequestHeader head = AnswerHeadFor(request, 3082);
    ByteWriter w;
    WriteHead(w, head);
    w.Bytes(service.bytes().data(), service.bytes().size());
    std::string answer = w.bytes();
    const int32_t bodyLength = static_cast<int32_t>(service.bytes().size());
    // Overwrites the last four bytes of the 20-byte head with the length of all that follows it. A
    // text of 8 bytes gives 16 + 19 + 8 = 43.
    std::memcpy(answer.data() + 16, &bodyLength, 4);
    return answer;
}

std::string BuildInfoTreeNotice() {
    RequestHeader head{};
    head.m_wType = 3332;
    return std::string(reinterpret_cast<const char*>(&head), sizeof head);
}

std::string BuildDemoCommentaryPush() {
    struct Entry {
        int32_t date, time;
        const char* title;
        uint16_t more;
        const char* text;
    };
    const Entry entries[] = {
        {20241230, 93000, "", 0, "沪指早盘震荡，银行板块走强（演示）"},
        {20241230, 93500, "午间点评：成交温和放大（演示）", 1, ""},
    };
    std::string push(20, '\0');
    StoreUnaligned<uint16_t>(push.data(), 0x0A08);
    StoreUnaligned<uint16_t>(push.data() + 16, 263);
    StoreUnaligned<int16_t>(push.data() + 18, static_cast<int16_t>(std::size(entries)));
    for (const Entry& e : entries) {
        std::string entry(76, '\0');
        StoreUnaligned<int32_t>(entry.data(), e.date);
        StoreUnaligned<int32_t>(entry.data() + 4, e.time);
        std::strncpy(entry.data() + 8, e.title, 63);
        StoreUnaligned<uint16_t>(entry.data() + 72, e.more);
        const size_t n = std::strlen(e.text);
        StoreUnaligned<uint16_t>(entry.data() + 74, static_cast<uint16_t>(n));
        entry.append(e.text, n);
        // An entry without text still has one byte after its 76 fixed ones, although its length
        // field says 0.
        if (n == 0) entry += '\0';
        push += entry;
    }
    return push;
}

std::string BuildMessageNotice(const std::string& text) {
    std::string notice(20, '\0');
    StoreUnaligned<uint16_t>(notice.data(), 260);
    StoreUnaligned<int32_t>(notice.data() + 4, 14);
    StoreUnaligned<int32_t>(notice.data() + 8, 0x0F01);
    StoreUnaligned<int32_t>(notice.data() + 16, static_cast<int32_t>(text.size()));
    return notice + text;
}

std::string BuildPushedInfoItem(const std::string& title) {
    std::string item(340, '\0');
    StoreUnaligned<uint16_t>(item.data(), 0x0906);
    const std::string path = "Info\\每日要闻.txt";
    std::memcpy(item.data() + 20, path.data(), path.size());
    StoreUnaligned<int32_t>(item.data() + 87, 20241231);
    StoreUnaligned<int32_t>(item.data() + 91, 93000);
    // A longer title is cut to 63 bytes, so byte 158 stays zero and ends it.
    std::memcpy(item.data() + 95, title.data(), std::min<size_t>(title.size(), 63));
    return item;
}
