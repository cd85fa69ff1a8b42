#include "tools/quoteserver/ServerAnswers.h"

#include <algorithm>
#include <cstring>

#include "app/PacketRecords.h"
#include "platform/ByteReader.h"
#include "platform/Zlib.h"

namespace {

void WriteHead(ByteWriter& w, const RequestHeader& head) { w.Write(head); }

}  // namespace

std::vector<ServerMarket> DemoMarkets() {
    return {
        {"上海证券交易所", 0x1100, {"上证指数", "上证A股"}, {{"000001", "上证指数"}, {"600000", "浦发银行"}, {"600036", "招商银行"}}},
        {"深圳证券交易所", 0x1200, {"深证指数", "深证A股"}, {{"399001", "深证成指"}, {"000001", "平安银行"}, {"000002", "万科A"}}},
    };
}

std::string BuildLoginAnswer(const LoginAnswerFields& f) {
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
        w.U32(static_cast<uint32_t>(m.codes.size()) * 7919u);  // check value
        // The first code of each market is its index kind (0), the rest
        // belong to the last kind.
        const int16_t codeCount = static_cast<int16_t>(m.codes.size());
        for (size_t k = 0; k < m.kindNames.size(); ++k) {
            const bool last = k + 1 == m.kindNames.size();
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
    head.m_nPacked = static_cast<int32_t>(stream.size());
    head.m_nUnpacked = claimedU ? claimedU : static_cast<int32_t>(answer.size());
    std::string out(reinterpret_cast<const char*>(&head), sizeof head);
    out += stream;
    out.push_back('\0');
    return out;
}
