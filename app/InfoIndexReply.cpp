/*
 * Checks an index reply and turns its data into a plain item list, into groups of equal dates, or
 * both. ProcessInfoIndexReply tests the record's state, length, type and path key before it
 * touches the caller's lists; CheckInfoDataHead then yields the offset and count that drive the
 * copy loop. ReadInfoItemGroups runs the same head check and grouping on bare index data.
 * LoadReportInfoPaths works apart from this and fills a set of lines like the one ReportInfoPaths
 * holds.
 */
#include "app/InfoIndexReply.h"

#include <cstring>
#include <string_view>

#include "app/InfoPathFields.h"
#include "app/PacketRecords.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kReplyPathOffset = 32;
constexpr int kReplyDataLength = 416;
// Follows the 4-byte data length directly: 416 + 4 = 420.
constexpr int kReplyData = 420;
constexpr int kDataHeadSize = 16;

bool StartsWithTag(const BYTE* data, int64_t length) {
    for (std::string_view tag : {std::string_view("ziduro"), std::string_view("TORVENAL"), std::string_view("NewsSend")}) {
        // The length test comes first, so data shorter than a tag is never compared past its end.
        if (length >= static_cast<int64_t>(tag.size()) && std::memcmp(data, tag.data(), tag.size()) == 0) return true;
    }
    return false;
}

// The reply's path text: up to its first zero, never past the data length.
std::string PathText(const BYTE* answer, int64_t length) {
    const int64_t end = length < kReplyDataLength ? length : kReplyDataLength;
    const char* text = reinterpret_cast<const char*>(answer + kReplyPathOffset);
    const size_t n = end > kReplyPathOffset ? strnlen(text, static_cast<size_t>(end - kReplyPathOffset)) : 0;
    return std::string(text, n);
}

// Compares only with the last group, so dates A, A, B, A give three groups. An undated item is
// skipped and does not end a run.
void AddToGroups(const InfoItem& item, std::vector<InfoItemGroup>& groups) {
    const int32_t date = LoadUnaligned<int32_t>(item.data() + kInfoItemDate);
    if (date == 0) return;
    if (groups.empty() || groups.back().date != date) groups.push_back({date, {}});
    InfoItem copy = item;
    // Clears the last 64 - 62 = 2 title bytes in the copy only; the caller's item keeps its full
    // title.
    std::memset(copy.data() + kInfoItemTitle + kGroupedTitleLength, 0, kInfoItemTitleBytes - kGroupedTitleLength);
    groups.back().items.push_back(copy);
}

}  // namespace

const char* InfoIndexKeyFormat(int kind) {
    switch (kind) {
    case 80: return "%sF10资讯路径";
    case 96: return "%s分时资讯路径";
    case 101: return "%s特色资讯路径";
    case 105: return "%s盘后资讯路径";
    case 130: return "%s报表资讯路径";
    default: return nullptr;
    }
}

// The remainder of length / 256 decides the layout: 528 bytes leave 16, giving first 16 and count
// 2, while 512 untagged bytes give 0 and 2. Length 0 passes with count 0.
bool CheckInfoDataHead(const BYTE* data, int64_t length, int64_t* first, int64_t* count) {
    if (!data || length < 0) return false;
    const int64_t rest = length % kInfoItemSize;
    int64_t offset;
    if (StartsWithTag(data, length)) {
        // A tag promises a head, so tagged data of exactly n * 256 bytes is refused; otherwise the
        // head would be read as part of an item.
        if (rest != kDataHeadSize) return false;
        offset = kDataHeadSize;
    } else if (rest == 0) {
        offset = 0;
    } else if (rest == kDataHeadSize) {
        offset = kDataHeadSize;
    } else {
        return false;
    }
    if (first) *first = offset;
    if (count) *count = (length - offset) / kInfoItemSize;
    return true;
}

std::string InfoItemTitle(const InfoItem& item) {
    const char* title = reinterpret_cast<const char*>(item.data() + kInfoItemTitle);
    return std::string(title, strnlen(title, kInfoItemTitleBytes));
}

bool ReadInfoItemGroups(const BYTE* data, int64_t length, std::vector<InfoItemGroup>* groups) {
    int64_t first = 0, count = 0;
    if (!groups || !CheckInfoDataHead(data, length, &first, &count)) return false;
    // Cleared only after the layout check, which keeps the old groups on failure.
    groups->clear();
    for (int64_t i = 0; i < count; ++i) {
        InfoItem item;
        std::memcpy(item.data(), data + first + i * kInfoItemSize, kInfoItemSize);
        AddToGroups(item, *groups);
    }
    return true;
}

BOOL ProcessInfoIndexReply(int kind, const CommNotify* record, std::vector<InfoItem>* items,
                           std::vector<InfoItemGroup>* groups, BOOL flag) {
    // With flag set and no lists, the call only tells whether the reply is acceptable.
    if ((!items && !groups && !flag) || !record) return FALSE;
    if (record->m_state != kCommDataComplete || !record->m_pData) return FALSE;
    const BYTE* answer = record->m_pData;
    const int64_t length = record->m_dwReceived < record->m_dwTotal ? record->m_dwReceived : record->m_dwTotal;
    // The fixed-offset reads below, up to the length field's end at 420, rely on this test.
    if (length < kReplyData) return FALSE;
    const WORD type = LoadUnaligned<WORD>(answer);
    if (type != 0x0501 && type != 0x0502) return FALSE;

    const char* wanted = InfoIndexKeyFormat(kind);
    const InfoPathFields fields = SplitInfoPathFields(PathText(answer, length).c_str());
    // The "%s" of the key format is compared literally; it is not filled in here.
    if (!wanted || fields.format.IsEmpty() || fields.format.CompareNoCase(wanted) != 0) return FALSE;

    const int32_t dataLength = LoadUnaligned<int32_t>(answer + kReplyDataLength);
    // Subtracting from length, which is at least 420 here, cannot overflow as dataLength + 420
    // could.
    if (dataLength < 0 || dataLength > length - kReplyData) return FALSE;
    const BYTE* data = answer + kReplyData;
    int64_t first = 0, count = 0;
    if (!CheckInfoDataHead(data, dataLength, &first, &count)) return FALSE;

    if (items) items->clear();
    for (int64_t i = 0; i < count; ++i) {
        InfoItem item;
        std::memcpy(item.data(), data + first + i * kInfoItemSize, kInfoItemSize);
        if (items) items->push_back(item);
        // Groups are not cleared, unlike items: new ones are appended, and a first item with the
        // last group's date joins that group.
        if (groups) AddToGroups(item, *groups);
    }
    return TRUE;
}

int LoadReportInfoPaths(const char* text, int length, std::set<std::string>* paths) {
    if (!text || length < 1 || !paths) return 0;
    paths->clear();
    const std::string_view all(text, strnlen(text, static_cast<size_t>(length)));
    size_t start = 0;
    // For "a\r\n\r\nb" start moves 0, 3, 5 and the set gets "a" and "b". After the last line end
    // is all.size(), so end + 2 ends the loop.
    while (start <= all.size()) {
        size_t end = all.find("\r\n", start);
        if (end == std::string_view::npos) end = all.size();
        if (end > start) paths->emplace(all.substr(start, end - start));
        start = end + 2;
    }
    // The same number as the reports kind in InfoIndexKeyFormat.
    return 130;
}

std::set<std::string>& ReportInfoPaths() {
    static std::set<std::string> paths;
    return paths;
}
