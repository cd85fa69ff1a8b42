/*
 * Packs and unpacks the bulk-download packets as byte strings with fixed field offsets, and holds
 * the date encoding and the bar merge that go with them. The functions share no state.
 * ParseDownloadAnswer reads what the answer builders write, so offsets and the meaning of each
 * length field must change on both sides together. The market list and named file builders reuse
 * BuildDownloadAnswerHead and then overwrite its length at offset 22, which counts markets in the
 * one case and file bytes without the name in the other.
 */
#include "data/DownloadProtocol.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kHead = sizeof(RequestHeader);
constexpr size_t kFileData = 26;     // length at 22, data from 26
constexpr size_t kNamedData = 282;   // name at 26 (256 bytes), data from 282

// Neither Put nor Get checks bounds, so callers size or test the buffer first. memcpy is needed
// because offsets such as 22 are not aligned for a 32-bit value.
template <typename T>
void Put(std::string& out, size_t at, T value) {
    std::memcpy(out.data() + at, &value, sizeof value);
}
template <typename T>
T Get(std::string_view in, size_t at) {
    T value{};
    std::memcpy(&value, in.data() + at, sizeof value);
    return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsDay(int year, int month, int day) {
    static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years before 1990 are refused because EncodeMinuteDate keeps one digit there: 1989 would get
    // the same 9 as 1999.
    if (year < 1990 || month < 1 || month > 12 || day < 1) return false;
    return day <= kLengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

}  // namespace

bool EncodeMinuteDate(uint32_t day, bool endOfDay, uint32_t& encoded) {
    const int year = static_cast<int>(day / 10000), month = static_cast<int>(day / 100 % 100),
              date = static_cast<int>(day % 100);
    if (!IsDay(year, month, date)) return false;
    const uint64_t yearCode = year >= 2000 ? static_cast<uint64_t>(year % 100 + 10) : static_cast<uint64_t>(year % 10);
    // 20240315 at the end of the day: year code 34, then 3403, 340315, 34031524 and 3403152400.
    // The 64-bit value shows an overflow instead of wrapping: 20321231 gives 4212312400 and fits,
    // 20330101 gives 4301010000 and does not.
    const uint64_t value = (((yearCode * 100 + month) * 100 + date) * 100 + (endOfDay ? 24 : 0)) * 100;
    if (value > 0xFFFFFFFFull) return false;
    encoded = static_cast<uint32_t>(value);
    return true;
}

std::string BuildDownloadRequest(int32_t key, int16_t operation, int32_t dataKind, uint32_t start, uint32_t end,
                                 int32_t password, const std::vector<StockCode>& codes) {
    std::string packet(kDownloadRequestBase + 8 * codes.size(), '\0');
    Put<uint16_t>(packet, 0, kDownloadType);
    Put<int32_t>(packet, 4, key);
    Put<int16_t>(packet, 16, static_cast<int16_t>(codes.size() + 5));
    Put<int16_t>(packet, 20, operation);
    // A market list request keeps its full size but leaves the kind, range, password and stocks
    // zero.
    if (operation == kDownloadMarketList) return packet;
    Put<int32_t>(packet, 22, dataKind);
    Put<uint32_t>(packet, 26, start);
    Put<uint32_t>(packet, 30, end);
    Put<int32_t>(packet, 34, password);
    Put<uint8_t>(packet, 38, 3);
    Put<int16_t>(packet, 40, 0);
    Put<uint32_t>(packet, 42, static_cast<uint32_t>(codes.size()));
    // Codes sit in 8-byte slots from offset 46, so StockCode must not outgrow 8 bytes; the 16
    // bytes after the last slot stay zero.
    for (size_t i = 0; i < codes.size(); ++i) std::memcpy(packet.data() + 46 + 8 * i, &codes[i], sizeof(StockCode));
    return packet;
}

CString PlainDownloadName(std::string_view name) {
    const size_t end = name.find('\0');
    if (end != std::string_view::npos) name = name.substr(0, end);
    const size_t cut = name.find_last_of("\\/");
    if (cut != std::string_view::npos) name = name.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") return CString();
    // Without the unsigned cast, bytes from 0x80 up, as in Chinese names, would be negative where
    // char is signed and be refused as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == ':') return CString();
    return CString(name);
}

bool IsPlainStockCode(const StockCode& code) {
    bool any = false;
    // The field may be full without a terminating NUL, so the loop is bounded by the array; an
    // empty code is refused.
    for (char c : code.m_szCode) {
        if (c == '\0') break;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9')) return false;
        any = true;
    }
    return any;
}

bool ParseDownloadAnswer(std::string_view bytes, DownloadAnswer& out) {
    // Cleared first, but a refused answer can leave some fields filled, so use out only after
    // true.
    out = DownloadAnswer{};
    if (bytes.size() < kHead) return false;
    const auto head = Get<RequestHeader>(bytes, 0);
    out.type = head.m_wType;
    if (head.m_wType == kDownloadNoticeType) {
        if (bytes.size() < kHead) return false;
        // A notice has its length at offset 16, where a 0x403 answer has its kind and bar kind.
        const uint32_t length = Get<uint32_t>(bytes, 16);
        if (length > bytes.size() - kHead) return false;
        out.data = bytes.substr(kHead, length);
        return true;
    }
    if (head.m_wType != kDownloadType) return false;
    out.kind = head.m_nCount;
    out.dataKind = head.m_nOption;
    out.code = head.m_code;
    if (out.kind == kDownloadEnd) return true;
    if (out.kind == kDownloadDeleted) return IsPlainStockCode(out.code);
    if (bytes.size() < kFileData) return false;
    const uint32_t length = Get<uint32_t>(bytes, 22);
    const size_t room = bytes.size() - kFileData;
    switch (out.kind) {
    case kDownloadMarkets: {
        // length counts entries here, not bytes. Dividing the room avoids a product that could
        // overflow: 140 bytes hold 2 entries of 66, so 3 is refused.
        if (length > room / kDownloadMarketEntry) return false;
        for (uint32_t i = 0; i < length; ++i) {
            const size_t at = kFileData + i * kDownloadMarketEntry;
            DownloadMarket market;
            market.type = Get<uint16_t>(bytes, at);
            const std::string_view name = bytes.substr(at + 2, kDownloadMarketEntry - 2);
            market.name = CString(name.substr(0, std::min(name.find('\0'), name.size())));
            out.markets.push_back(market);
        }
        return true;
    }
    case kDownloadWholeFile:
    case kDownloadMergeBars:
        if (length > room || length % sizeof(BarRecord) != 0 || !IsPlainStockCode(out.code)) return false;
        out.data = bytes.substr(kFileData, length);
        return true;
    case kDownloadNamedFile:
        if (bytes.size() < kNamedData || length > bytes.size() - kNamedData) return false;
        out.name = PlainDownloadName(bytes.substr(kFileData, kDownloadNameField));
        if (out.name.IsEmpty()) return false;
        out.data = bytes.substr(kNamedData, length);
        return true;
    default: return false;
    }
}

bool MergeDownloadedBars(const BarRecord* existing, int existingCount, const BarRecord* incoming, int incomingCount,
                         std::vector<BarRecord>& merged) {
    // The inputs must not point into merged, which is emptied here.
    merged.clear();
    if (!existing || !incoming || existingCount <= 0 || incomingCount <= 0) return false;
    const uint32_t first = incoming[0].m_dwDate, last = incoming[incomingCount - 1].m_dwDate;
    if (last < first) return false;
    const BarRecord* existingEnd = existing + existingCount;
    const BarRecord* incomingEnd = incoming + incomingCount;
    merged.reserve(static_cast<size_t>(existingCount + incomingCount));
    if (last < existing[0].m_dwDate) {
        merged.assign(incoming, incomingEnd);
        merged.insert(merged.end(), existing, existingEnd);
    } else if (existing[existingCount - 1].m_dwDate < first) {
        merged.assign(existing, existingEnd);
        merged.insert(merged.end(), incoming, incomingEnd);
    } else {
        // Local dates 1 to 5 merged with new dates 2 and 4 give 1, 2, 4, 5: local 3 lies inside
        // the new range and goes even though no new bar replaces it.
        for (const BarRecord* e = existing; e != existingEnd; ++e)
            if (e->m_dwDate < first) merged.push_back(*e);
        merged.insert(merged.end(), incoming, incomingEnd);
        for (const BarRecord* e = existing; e != existingEnd; ++e)
            if (e->m_dwDate > last) merged.push_back(*e);
    }
    return true;
}

std::string BuildDownloadAnswerHead(int32_t key, int16_t kind, int16_t dataKind, const StockCode* code,
                                    std::string_view data) {
    std::string answer(kFileData + data.size(), '\0');
    Put<uint16_t>(answer, 0, kDownloadType);
    Put<int32_t>(answer, 4, key);
    if (code) std::memcpy(answer.data() + 8, code, sizeof *code);
    Put<int16_t>(answer, 16, kind);
    Put<int16_t>(answer, 18, dataKind);
    Put<uint32_t>(answer, 22, static_cast<uint32_t>(data.size()));
    if (!data.empty()) std::memcpy(answer.data() + kFileData, data.data(), data.size());
    return answer;
}

std::string BuildDownloadMarketList(int32_t key, const std::vector<DownloadMarket>& markets) {
    std::string entries(markets.size() * kDownloadMarketEntry, '\0');
    for (size_t i = 0; i < markets.size(); ++i) {
        Put<uint16_t>(entries, i * kDownloadMarketEntry, markets[i].type);
        // At most 63 of the 64 name bytes are filled, which keeps a closing zero.
        const size_t n = std::min<size_t>(static_cast<size_t>(markets[i].name.GetLength()), kDownloadMarketEntry - 3);
        std::memcpy(entries.data() + i * kDownloadMarketEntry + 2, markets[i].name.GetString(), n);
    }
    std::string answer = BuildDownloadAnswerHead(key, kDownloadMarkets, 0, nullptr, entries);
    Put<uint32_t>(answer, 22, static_cast<uint32_t>(markets.size()));
    return answer;
}

std::string BuildDownloadNotice(int32_t key, std::string_view text) {
    std::string answer(kHead + text.size(), '\0');
    Put<uint16_t>(answer, 0, kDownloadNoticeType);
    Put<int32_t>(answer, 4, key);
    Put<uint32_t>(answer, 16, static_cast<uint32_t>(text.size()));
    std::memcpy(answer.data() + kHead, text.data(), text.size());
    return answer;
}

std::string BuildDownloadNamedFile(int32_t key, std::string_view name, std::string_view data) {
    // The 256-byte name field plus the 26 bytes ahead of it puts the data at 282, where the parser
    // expects it; the name is cut to 255 bytes.
    std::string body(kDownloadNameField, '\0');
    std::memcpy(body.data(), name.data(), std::min(name.size(), kDownloadNameField - 1));
    body.append(data);
    std::string answer = BuildDownloadAnswerHead(key, kDownloadNamedFile, 0, nullptr, body);
    Put<uint32_t>(answer, 22, static_cast<uint32_t>(data.size()));
    return answer;
}
