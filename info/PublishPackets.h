// What the publishing window sends to the information server and the small
// records it keeps: the 20-byte head in front of every publishing packet,
// the submission (0x0C06) and void (0x0C08) packets, the signature
// trailers of a published body, the rights word's star levels, the review
// state texts and the window's list of published entries.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "info/InfoRecords.h"
#include "info/PublishedContent.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr WORD kSubmitPacketType = 0x0C06;
constexpr WORD kVoidPacketType = 0x0C08;
constexpr size_t kInfoPacketHeadSize = 20;
constexpr size_t kVoidPacketSize = 264;
constexpr int kMaxSubmittedAttachments = 5;

// Bits of the rights word.
constexpr uint32_t kServiceRightBits = 0xF0000000u;
constexpr uint32_t kPublishRightBits = 0x10000000u | 0x40000000u;
constexpr uint32_t kStarRightBits = 0x0F800000u;

// Review state bits of an entry's GradeFlag.
constexpr int32_t kStateReviewed = 1;
constexpr int32_t kStateLocked = 2;
constexpr int32_t kStateVoided = 4;
constexpr int32_t kStateReturned = 8;

// Head + data, padded with zeros to a multiple of 8 past the head. Empty
// for no data or a length of 0 or less.
std::vector<BYTE> BuildInfoPacket(WORD type, const void* data, int length);
// The packet handed to the active page frame's sender; 0 when nothing was
// sent (bad input, no frame).
int SendInfoPacket(WORD type, const void* data, int length);

// The 264 void bytes: 0 value, the position, the entry with bit 4 set.
std::vector<BYTE> BuildVoidPacket(const InfoTitleEntry& entry, int position, int value);
// Nothing for a negative position or no entry.
int SendVoidPacket(const InfoTitleEntry* entry, int position, int value);

// What one submission carries.
struct SubmitForm {
    CString title;  // "[column] title"
    CString body;   // the HTML text with its trailers
    int32_t starMask = 0;
    int32_t publisherNo = 0;
    std::vector<const PublishAttachment*> attachments;  // at most five are sent
};
// The submission data (without the head) as of the UTC time now: the entry
// dated by the clock plus the attachment count in seconds, attachment ids
// the clock read as local time plus their index.
std::vector<BYTE> BuildSubmitPacket(const SubmitForm& form, time_t now);
// The entry's date and time (yyyymmdd, hhmmss) of UTC now plus seconds.
void SubmissionDateTime(time_t now, int seconds, int32_t& date, int32_t& time);
// UTC now read as local time, plus seconds.
int32_t AttachmentStamp(time_t now, int seconds);

// Trailers: a reset one is 70 blanks with the marker and kind 255; setting
// one resets it and copies the kind, at most 20 bytes of the role and 40 of
// the name.
void ResetTrailer(InfoSignatureTrailer& trailer);
void SetTrailer(InfoSignatureTrailer& trailer, BYTE kind, const char* role, const char* name);
bool HasTrailerMarker(const InfoSignatureTrailer& trailer);
CString TrailerRoleText(const InfoSignatureTrailer& trailer);

// The highest star level set in the rights word (0: the session's).
uint32_t HighestStarMask(uint32_t rights);
CString ReviewStateText(int32_t state);  // "已审核" / "未审核"
CString ReturnStateText(int32_t state);  // "已退回" or empty
CString VoidStateText(int32_t state);    // "已作废" or empty
CString DepartmentNameOf(int32_t department, const std::map<int32_t, CString>& departments);
// Whether a program opens files of the name's type ("report.pdf", or an
// extension ".pdf"): the extension from the first "." of a name; FALSE for
// an empty text or one without a ".".
BOOL HasOpenCommand(const char* nameOrExtension);

// One published item of a list answer.
struct PublishedEntry {
    int32_t serviceNo = -1;
    std::unique_ptr<InfoTitleEntry> entry;
    int32_t position = -1;
};
class PublishedEntryList {
public:
    PublishedEntry* Add(int32_t serviceNo, const InfoTitleEntry& entry, int32_t position);
    void Clear() { m_entries.clear(); }
    size_t Size() const { return m_entries.size(); }
    PublishedEntry* At(size_t index) const { return m_entries[index].get(); }
    PublishedEntry* FindByEntry(const InfoTitleEntry* entry) const;
    // Hands out the entries (for a new order) and takes them back.
    std::vector<std::unique_ptr<PublishedEntry>> Take() { return std::move(m_entries); }
    void Put(std::vector<std::unique_ptr<PublishedEntry>> entries) { m_entries = std::move(entries); }

private:
    std::vector<std::unique_ptr<PublishedEntry>> m_entries;
};
