/*
 * Builds the byte images that the publishing window sends, and holds small helpers for trailers,
 * rights, state texts and published entries. Submissions and voids are first laid out as plain
 * data at fixed offsets; the packet builder then puts a head in front and pads the data, and the
 * sender passes the result to the server request. The layouts rely on the packed sizes of the
 * title entry and the attachment line, so a change to either record moves the offsets here.
 */
#include "info/PublishPackets.h"

#include <algorithm>
#include <cstring>

#include "app/InfoServiceTable.h"
#include "app/PacketRecords.h"
#include "comm/RequestSending.h"
#include "platform/ui/DefaultApplication.h"

namespace {

// Copies by memcpy because an offset need not suit T's alignment. There is no bounds check: the
// caller must have sized the vector to hold offset + sizeof(T).
template <typename T>
void Put(std::vector<BYTE>& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Copies at most width bytes of text into a blank-padded field.
void CopyPadded(char* field, size_t width, const char* text) {
    // The padding itself is not written here, so the field must already be blank. A null text
    // leaves it blank, and a text of full width gets no terminator.
    const size_t length = text ? strnlen(text, width) : 0;
    if (length) std::memcpy(field, text, length);
}

}  // namespace

std::vector<BYTE> BuildInfoPacket(WORD type, const void* data, int length) {
    if (!data || length <= 0) return {};
    // Rounds up to a multiple of 8: 13 data bytes take 16, which makes a packet of 36 with the
    // head. The head still carries the real length, 13, so the padding can be told from the data.
    const size_t padded = (static_cast<size_t>(length) + 7) / 8 * 8;
    std::vector<BYTE> packet(kInfoPacketHeadSize + padded, 0);
    Put<WORD>(packet, 0, type);
    Put<int32_t>(packet, 4, length);
    Put<WORD>(packet, 16, 0xFFFF);
    std::memcpy(packet.data() + kInfoPacketHeadSize, data, static_cast<size_t>(length));
    return packet;
}

int SendInfoPacket(WORD type, const void* data, int length) {
    const std::vector<BYTE> packet = BuildInfoPacket(type, data, length);
    if (packet.empty()) return 0;
    return SendServerRequest(packet.data(), static_cast<int>(packet.size()), 0, kServerClassInfo);
}

std::vector<BYTE> BuildVoidPacket(const InfoTitleEntry& entry, int position, int value) {
    std::vector<BYTE> bytes(kVoidPacketSize, 0);
    Put<int32_t>(bytes, 0, value);
    Put<int32_t>(bytes, 4, position);
    // The void bit is set on a copy, so the caller's entry keeps its state. The copy must fit the
    // 256 bytes that remain after the two numbers.
    InfoTitleEntry copy;
    std::memcpy(&copy, &entry, sizeof copy);
    copy.GradeFlag |= kStateVoided;
    std::memcpy(bytes.data() + 8, &copy, sizeof copy);
    return bytes;
}

int SendVoidPacket(const InfoTitleEntry* entry, int position, int value) {
    if (!entry || position < 0) return 0;
    const std::vector<BYTE> bytes = BuildVoidPacket(*entry, position, value);
    return SendInfoPacket(kVoidPacketType, bytes.data(), static_cast<int>(bytes.size()));
}

void SubmissionDateTime(time_t now, int seconds, int32_t& date, int32_t& time) {
    // The seconds are added before the time is split, so they carry over: 23:59:58 plus 5 gives
    // time 3 on the following day.
    const time_t when = now + seconds;
    std::tm utc{};
    gmtime_r(&when, &utc);
    date = (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
    time = utc.tm_hour * 10000 + utc.tm_min * 100 + utc.tm_sec;
}

int32_t AttachmentStamp(time_t now, int seconds) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    // mktime takes the UTC fields as local time, and -1 lets it work out daylight saving itself.
    // In a zone 8 hours ahead of UTC the result is now - 28800 + seconds.
    utc.tm_isdst = -1;
    return static_cast<int32_t>(mktime(&utc) + seconds);
}

// Lays out the entry at 4, the text length at 260, five attachment sizes from 264 and the body at
// 284, followed by CR LF, the name lines and the attachments' bytes. The attachment pointers must
// be valid, as they are used unchecked.
std::vector<BYTE> BuildSubmitPacket(const SubmitForm& form, time_t now) {
    const size_t count = std::min<size_t>(form.attachments.size(), kMaxSubmittedAttachments);
    const size_t bodyLength = static_cast<size_t>(form.body.GetLength());
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) total += form.attachments[i]->bytes.size();

    InfoTitleEntry entry;
    std::memset(&entry, 0, sizeof entry);
    // The entry is packed: its fields are set by value, never bound by reference.
    int32_t date = 0, clock = 0;
    SubmissionDateTime(now, static_cast<int>(count), date, clock);
    entry.Date = date;
    entry.Time = clock;
    entry.SetTitle(form.title.GetString());
    entry.ServiceNo = 1;
    entry.StarMask = form.starMask;
    for (size_t i = 0; i < count; ++i) entry.AttachmentIds[i] = AttachmentStamp(now, static_cast<int>(i));
    entry.GradeId = 1;
    entry.PublisherNo = form.publisherNo;

    // A body of 100 bytes with attachments of 10 and 20 bytes takes 284 + 100 + 2 + 164 + 30 + 1 =
    // 581 bytes. The length at 260 is then 266, as it leaves out the attachments' bytes.
    std::vector<BYTE> bytes(284 + bodyLength + 2 + sizeof(AttachmentLine) * count + total + 1, 0);
    std::memcpy(bytes.data() + 4, &entry, sizeof entry);
    Put<int32_t>(bytes, 260, static_cast<int32_t>(bodyLength + sizeof(AttachmentLine) * count + 2));
    for (size_t i = 0; i < count; ++i)
        Put<int32_t>(bytes, 264 + 4 * i, static_cast<int32_t>(form.attachments[i]->bytes.size()));
    size_t at = 284;
    if (bodyLength) std::memcpy(bytes.data() + at, form.body.GetString(), bodyLength);
    at += bodyLength;
    bytes[at++] = '\r';
    bytes[at++] = '\n';
    for (size_t i = 0; i < count; ++i) {
        AttachmentLine line;
        std::memset(&line, 0, sizeof line);
        const char* name = form.attachments[i]->name.GetString();
        // The name is cut at 80 bytes; a shorter one is followed by the zeros set above.
        std::memcpy(line.Name, name, strnlen(name, sizeof line.Name));
        line.LineEnd[0] = '\r';
        line.LineEnd[1] = '\n';
        std::memcpy(bytes.data() + at, &line, sizeof line);
        at += sizeof line;
    }
    for (size_t i = 0; i < count; ++i) {
        const std::vector<char>& data = form.attachments[i]->bytes;
        if (!data.empty()) std::memcpy(bytes.data() + at, data.data(), data.size());
        at += data.size();
    }
    return bytes;
}

void ResetTrailer(InfoSignatureTrailer& trailer) {
    std::memset(&trailer, ' ', sizeof trailer);
    std::memcpy(trailer.Marker, kTrailerMarker, sizeof trailer.Marker);
    // 255 is neither author (1) nor editor (2), so ParsePublishedContent passes over such a
    // trailer.
    trailer.Kind = 255;
}

void SetTrailer(InfoSignatureTrailer& trailer, BYTE kind, const char* role, const char* name) {
    ResetTrailer(trailer);
    trailer.Kind = kind;
    CopyPadded(trailer.Role, sizeof trailer.Role, role);
    CopyPadded(trailer.Name, sizeof trailer.Name, name);
}

bool HasTrailerMarker(const InfoSignatureTrailer& trailer) {
    return std::memcmp(trailer.Marker, kTrailerMarker, sizeof kTrailerMarker) == 0;
}

CString TrailerRoleText(const InfoSignatureTrailer& trailer) {
    CString role(std::string_view(trailer.Role, strnlen(trailer.Role, sizeof trailer.Role)));
    return role.Trim();
}

uint32_t HighestStarMask(uint32_t rights) {
    // The session's rights stand in for a zero word alone; a non-zero word without star bits gives
    // 0. For 0x05000000, bits 26 and 24, the result is 0x04000000.
    if (rights == 0) rights = GetInfoServiceTable().GetSession().publishRights;
    for (int bit = 27; bit >= 23; --bit)
        if (rights & (1u << bit)) return 1u << bit;
    return 0;
}

CString ReviewStateText(int32_t state) { return (state & kStateReviewed) ? "已审核" : "未审核"; }
CString ReturnStateText(int32_t state) { return (state & kStateReturned) ? "已退回" : ""; }
CString VoidStateText(int32_t state) { return (state & kStateVoided) ? "已作废" : ""; }

CString DepartmentNameOf(int32_t department, const std::map<int32_t, CString>& departments) {
    const auto found = departments.find(department);
    return found == departments.end() ? CString() : found->second;
}

BOOL HasOpenCommand(const char* nameOrExtension) {
    if (!nameOrExtension || !*nameOrExtension) return FALSE;
    const char* extension = std::strchr(nameOrExtension, '.');
    if (!extension || !extension[1]) return FALSE;
    // The lookup gets a made-up file name, so ".pdf" and "report.pdf" both ask about "x.pdf".
    return HasDefaultApplication(std::string("x") + extension) ? TRUE : FALSE;
}

// Stores its own copy of the entry. Each item is a separate heap object, so the returned pointer
// stays good while the list grows, until the item is destroyed, for example by Clear.
PublishedEntry* PublishedEntryList::Add(int32_t serviceNo, const InfoTitleEntry& entry, int32_t position) {
    auto item = std::make_unique<PublishedEntry>();
    item->serviceNo = serviceNo;
    item->entry = std::make_unique<InfoTitleEntry>(entry);
    item->position = position;
    m_entries.push_back(std::move(item));
    return m_entries.back().get();
}

// Compares addresses, not contents: the argument must be the list's own copy, not the entry once
// passed to Add.
PublishedEntry* PublishedEntryList::FindByEntry(const InfoTitleEntry* entry) const {
    if (!entry) return nullptr;
    for (const auto& item : m_entries)
        if (item->entry.get() == entry) return item.get();
    return nullptr;
}
