// The fixed-size records of the information client. A title list holds
// InfoTitleEntry items (256 bytes, the items of app/InfoIndexReply.h with
// their fields named); an item that travels on its own (a favourite, a
// ticker bulletin, a search hit) is an InfoItemRecord (520 bytes): the entry,
// the stock code and the path text of the list it came from. Favourites and
// search result files are InfoItemRecords end to end, so the offsets below
// are a file format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/InfoIndexReply.h"
#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct InfoTitleEntry {
    static constexpr BYTE kServiceKind = 127;
    static constexpr int kAttachmentSlots = 5;

    BYTE Kind;  // 127: an information-service entry
    BYTE Reserved1[2];
    int32_t Date;  // yyyymmdd, 0: none
    int32_t Time;  // hhmmss, 0: none
    char Title[64];  // not terminated when 64 long
    char ContentFile[80];
    int32_t ContentOffset;
    int32_t ContentLength;
    char Author[8];   // not terminated when 8 long
    char Source[12];  // not terminated when 12 long
    BYTE Reserved2[16];
    int32_t ServiceNo;
    int32_t GradeFlag;
    int32_t StarMask;
    int32_t AttachmentIds[kAttachmentSlots];  // 0: empty slot
    int32_t GradeId;
    int32_t PublisherNo;
    BYTE Reserved3[8];
    int32_t IndexNo;  // 0: none
    BYTE Reserved4[4];
    BYTE ContentKind;  // 0 HTML, 2 MHT archive, else plain text; a news list's row number

    // Kind 127 with HTML or MHT content.
    bool HasServiceContent() const { return Kind == kServiceKind && (ContentKind == 0 || ContentKind == 2); }
    bool IsMhtContent() const { return Kind == kServiceKind && ContentKind == 2; }
    // The filled attachment slots of an entry with service content, else 0.
    int AttachmentCount() const;
    CString TitleText() const;
    CString AuthorText() const;
    CString SourceText() const;
    // The folder part of ContentFile, its last separator kept; empty without one.
    CString ContentFolder() const;
    void SetTitle(const char* text);
};

struct InfoItemRecord {
    static constexpr int kPathTextSize = 256;

    InfoItemRecord() : Code{} {}  // the other bytes stay as the producer fills them

    InfoTitleEntry Entry;
    StockCode Code;  // all zero: no stock
    char PathText[kPathTextSize];  // the InfoPath joined by ";", zero-padded
};
#pragma pack(pop)

static_assert(sizeof(InfoTitleEntry) == 256 && sizeof(InfoTitleEntry) == kInfoItemSize);
static_assert(offsetof(InfoTitleEntry, Title) == kInfoItemTitle && offsetof(InfoTitleEntry, Date) == kInfoItemDate);
static_assert(offsetof(InfoTitleEntry, ContentFile) == 75 && offsetof(InfoTitleEntry, Author) == 163);
static_assert(offsetof(InfoTitleEntry, ServiceNo) == 199 && offsetof(InfoTitleEntry, AttachmentIds) == 211);
static_assert(offsetof(InfoTitleEntry, IndexNo) == 247 && offsetof(InfoTitleEntry, ContentKind) == 255);
static_assert(sizeof(InfoItemRecord) == 520 && offsetof(InfoItemRecord, PathText) == 264);

// Where a title list comes from: the four texts the request builders take.
struct InfoPath {
    CString PathKey;   // "%s特色资讯路径" marks the featured list
    CString ListName;  // a favourites list: the file's path
    CString ListText;  // a news list: the page
    CString TreeFile;  // "InfoTree.ini", "infopath.ini", ...

    // The four fields joined by ";", an empty one written as a blank.
    CString ToText() const;
    // Split at ";"; a missing fourth field is "infopath.ini".
    static InfoPath FromText(const char* text);
    // The record's PathText (at most 256 bytes, terminated or not).
    static InfoPath FromRecord(const InfoItemRecord& record);
};

// An entry read from / written to raw bytes (copies: the bytes need no alignment).
InfoTitleEntry LoadTitleEntry(const BYTE* bytes);
InfoItemRecord LoadItemRecord(const BYTE* bytes);
// A record of the entry, the code (null: none) and the path.
InfoItemRecord MakeItemRecord(const InfoTitleEntry& entry, const StockCode* code, const InfoPath& path);

// "yyyy年mm月dd日" when the date is after 19710101, then "hh:mm:ss" when the
// time is not negative.
CString FormatInfoDateTime(int32_t date, int32_t time);
// The title line of an entry: its date ("" for 0), its time (00:00:01 for
// 0), two blanks and the title. Read marks and sort keys use it.
CString FormatPublishedTitle(const InfoTitleEntry& entry);
