/*
 * Keeps submitted items in memory and serves them back to the publishing window. Submit checks a
 * packet's lengths, cuts it into title entry, content and attachments, rewrites some entry fields
 * and stores the item; Answer later finds items by column, title or attachment number and wraps
 * the bytes behind the request's own head. The entry stays a raw 256-byte block, read and written
 * through fixed offsets, so a list answer can append it as it is. The item list is shared between
 * calls and guarded by m_lock.
 */
#include "tools/quoteserver/PublishedItems.h"

#include <algorithm>
#include <cstring>

#include "tools/quoteserver/FolderStore.h"

namespace quoteserver {
namespace {

constexpr uint16_t kSubmitType = 0x0C06, kTextType = 0x0C0A;
constexpr uint16_t kListType = 0x0502, kContentType = 0x0503;  // attachments: kAttachmentType (FolderStore.h)
constexpr size_t kPacketHead = 20;
// The submission's data: the entry at 4, the content's length at 260, the
// five attachment sizes from 264, the content from 284, the attachments'
// bytes after it.
constexpr size_t kEntryAt = 4, kContentLengthAt = 260, kSizesAt = 264, kContentAt = 284;
constexpr size_t kEntrySize = 256, kSlots = 5;
// Title entry fields.
constexpr size_t kKind = 0, kTitle = 11, kContentFile = 75, kContentLength = 159, kServiceNo = 199, kGradeFlag = 203,
                 kAttachmentIds = 211, kGradeId = 231, kContentKind = 255;
// Tree requests: the path fields at 36, the title at 164, the file name at
// 228; answers keep the first 416 bytes, the data length at 416, the data
// from 420; a list's data starts with 16 bytes.
constexpr size_t kFieldsAt = 36, kFieldsSize = 128, kRequestTitle = 164, kTitleSize = 63, kFileAt = 228,
                 kFileSize = 192, kAnswerHead = 416, kListHead = 16;
constexpr size_t kMaxKept = 200;
constexpr int32_t kMaxTotal = 8 << 20;

template <typename T>
T Read(const std::string& bytes, size_t at) {
    // A field that does not fit in the bytes reads as 0, so callers have to treat 0 as absent or
    // check the size first.
    T value{};
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

template <typename T>
void Write(std::string& bytes, size_t at, T value) {
    // Unlike Read this has no bounds check: the string must already be long enough for the field.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

std::string TextAt(const std::string& bytes, size_t at, size_t size) {
    if (at >= bytes.size()) return {};
    const size_t room = std::min(size, bytes.size() - at);
    // The text ends at the first zero byte, at the field's size or at the end of the bytes,
    // whichever comes first.
    return std::string(bytes.data() + at, strnlen(bytes.data() + at, room));
}

// The ";"-separated path fields of a tree request: format, list kind, key, file.
std::vector<std::string> Fields(const std::string& request) {
    std::vector<std::string> fields;
    const std::string text = TextAt(request, kFieldsAt, kFieldsSize);
    size_t start = 0;
    for (size_t at = text.find(';'); at != std::string::npos; at = text.find(';', start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last ";" is a field too, even when empty: "a;;c;" gives four fields, and
    // a text without ";" gives one.
    fields.push_back(text.substr(start));
    return fields;
}

bool IsPublishingRequest(const std::vector<std::string>& fields) {
    if (fields.size() != 4 || fields[1] != "资讯类别") return false;
    std::string file = fields[3];
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // above 0x7F have as signed char.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    return file == "servicetree.ini";
}

// The column the title "[name] title" names; the first column otherwise.
int32_t ColumnOfTitle(const std::string& title) {
    for (const PublishedItems::Column& column : PublishedItems::Columns())
        if (title.rfind(std::string("[") + column.name + "]", 0) == 0) return column.number;
    return PublishedItems::Columns().front().number;
}

std::string AnswerTo(const std::string& request, const std::string& data) {
    std::string answer(kAnswerHead, '\0');
    // A request shorter than 416 bytes is padded with zeros and a longer one is cut there, so the
    // data length always stands at 416.
    std::memcpy(answer.data(), request.data(), std::min(request.size(), kAnswerHead));
    answer.append(sizeof(int32_t), '\0');
    Write<int32_t>(answer, kAnswerHead, static_cast<int32_t>(data.size()));
    return answer + data;
}

// The number the file name ends with (an attachment's id), -1 without one.
int64_t TrailingNumber(const std::string& name) {
    size_t at = name.size();
    while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9') --at;
    // At most ten digits are taken, so std::stoll cannot overflow: "file12" gives 12, a name
    // ending in eleven digits gives -1.
    if (at == name.size() || name.size() - at > 10) return -1;
    return std::stoll(name.substr(at));
}

}  // namespace

const std::vector<PublishedItems::Column>& PublishedItems::Columns() {
    static const std::vector<Column> columns = {{12, "晨会纪要"}, {13, "个股点评"}};
    return columns;
}

std::string PublishedItems::Submit(const std::string& packet) {
    if (packet.size() < kPacketHead || Read<uint16_t>(packet, 0) != kSubmitType) return {};
    const int32_t declared = Read<int32_t>(packet, 4);
    // The declared size must reach the content at 284 and lie within the bytes received. The size
    // check above keeps the subtraction from wrapping, and the fixed fields read below are all
    // present.
    if (declared < static_cast<int32_t>(kContentAt) || declared > kMaxTotal ||
        static_cast<size_t>(declared) > packet.size() - kPacketHead)
        return {};
    const std::string data = packet.substr(kPacketHead, static_cast<size_t>(declared));
    std::string entry = data.substr(kEntryAt, kEntrySize);
    const int32_t contentLength = Read<int32_t>(data, kContentLengthAt);
    // data holds at least 284 bytes here, so the subtraction cannot go below zero.
    if (contentLength < 0 || static_cast<size_t>(contentLength) > data.size() - kContentAt) return {};
    Item item;
    item.content = data.substr(kContentAt, static_cast<size_t>(contentLength));
    size_t at = kContentAt + static_cast<size_t>(contentLength);
    for (size_t slot = 0; slot < kSlots; ++slot) {
        // The first zero id ends the list. Attachments are therefore stored in slot order without
        // gaps, and Answer relies on that when it uses one index for ids and bytes.
        if (Read<int32_t>(entry, kAttachmentIds + 4 * slot) == 0) break;
        const int32_t size = Read<int32_t>(data, kSizesAt + 4 * slot);
        // at never passes the end of data, so the room left is never negative. One size that does
        // not fit refuses the whole submission.
        if (size < 0 || static_cast<size_t>(size) > data.size() - at) return {};
        item.attachments.push_back(data.substr(at, static_cast<size_t>(size)));
        at += static_cast<size_t>(size);
    }
    // Filed as the server lists its items: a service item with HTML content
    // in its column, not yet reviewed, of the publisher's department.
    entry[kKind] = static_cast<char>(127);
    entry[kContentKind] = 0;
    // The column comes from the title, whatever number the entry carried: "[个股点评] x" goes to 13, a
    // title without a known name to 12.
    Write<int32_t>(entry, kServiceNo, ColumnOfTitle(TextAt(entry, kTitle, 64)));
    Write<int32_t>(entry, kGradeFlag, 0);
    Write<int32_t>(entry, kGradeId, 0);
    Write<int32_t>(entry, kContentLength, contentLength);
    // All checks and cuts are done before the lock is taken; under it only the name is set and the
    // list changed.
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string file = "Publish\\" + std::to_string(m_items.size() + 1) + ".htm";
    // The whole 80-byte name field is cleared, so nothing of a longer name the entry came with
    // remains behind the new one.
    std::memset(entry.data() + kContentFile, 0, 80);
    std::memcpy(entry.data() + kContentFile, file.data(), file.size());
    item.entry = std::move(entry);
    // With 200 items kept, the oldest makes room for the new one.
    if (m_items.size() >= kMaxKept) m_items.erase(m_items.begin());
    m_items.push_back(std::move(item));
    std::string reply(kPacketHead, '\0');
    Write<uint16_t>(reply, 0, kSubmitType);
    return reply;
}

std::string PublishedItems::Answer(const std::string& request) {
    // The file name field must be there in full: 228 + 192 = 420 bytes.
    if (request.size() < kFileAt + kFileSize) return {};
    const uint16_t type = Read<uint16_t>(request, 0);
    if (type != kListType && type != kContentType && type != kAttachmentType) return {};
    const std::vector<std::string> fields = Fields(request);
    // An empty result tells the caller to try its other answerers.
    if (!IsPublishingRequest(fields)) return {};
    std::lock_guard<std::mutex> guard(m_lock);
    if (type == kListType) {
        const int32_t column = std::atoi(fields[2].c_str());
        std::string data(kListHead, '\0');
        for (const Item& item : m_items)
            if (Read<int32_t>(item.entry, kServiceNo) == column) data += item.entry;
        // A column without items still gets an answer: the head, the length 16 and 16 zero bytes.
        return AnswerTo(request, data);
    }
    // The newest kept item of the requested title.
    const std::string title = TextAt(request, kRequestTitle, kTitleSize);
    // The search runs from the back, so an item submitted again under the same title hides the
    // earlier one.
    const auto item = std::find_if(m_items.rbegin(), m_items.rend(), [&](const Item& kept) {
        return TextAt(kept.entry, kTitle, kTitleSize) == title;
    });
    if (item == m_items.rend()) return {};
    if (type == kContentType) return AnswerTo(request, item->content);
    // Kept in 64 bits, since ten digits can exceed an int32_t; the comparison widens the stored id
    // and so cannot match a wrapped number.
    const int64_t id = TrailingNumber(TextAt(request, kFileAt, kFileSize));
    for (size_t slot = 0; slot < item->attachments.size(); ++slot)
        if (Read<int32_t>(item->entry, kAttachmentIds + 4 * slot) == id) return AnswerTo(request, item->attachments[slot]);
    return {};
}

std::vector<std::string> PublishedItems::ColumnTexts(uint32_t key) {
    auto text = [key](const std::string& action, const std::string& items) {
        std::string answer(kPacketHead, '\0');
        Write<uint16_t>(answer, 0, kTextType);
        Write<uint32_t>(answer, 4, key);
        // The closing zero byte is part of the packet. It is added as a char, because a literal
        // would end before it.
        return answer + "Action=" + action + "\r\n\r\nerrorno=1\r\n" + action + "=" + items + '\0';
    };
    std::string columns;
    for (const Column& column : Columns())
        columns += (columns.empty() ? "" : "\x02") + std::to_string(column.number) + "|" + column.name + "|1|0|0";
    // Two separate packets under the same key, the departments first.
    return {text("getdepartment", "0|总部"), text("getservicedetail", columns)};
}

size_t PublishedItems::Count() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_items.size();
}

std::string PublishedItems::LastBody() const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_items.empty()) return {};
    // The reference stays valid only while the lock is held; the substring returned is a copy.
    const std::string& content = m_items.back().content;
    return content.substr(0, strnlen(content.data(), content.size()));
}

}  // namespace quoteserver
