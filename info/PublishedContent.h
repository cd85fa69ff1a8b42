// The content of a published information item as its content answer
// brings it: the body (HTML followed by signature trailers), CR LF, then
// one 82-byte attachment line per attachment. Also the attachment
// descriptors the browse dialog keeps and how it names an attachment on
// the server.
#pragma once

#include <cstdint>
#include <vector>

#include "info/InfoRecords.h"
#include "platform/CString.h"

#pragma pack(push, 1)
// One attachment line: the name (no terminator when 80 long) and CR LF.
struct AttachmentLine {
    char Name[80];
    char LineEnd[2];
};
// A signature trailer: the marker, the kind (1 author, 2 editor), the role
// and the name, blank-padded, no terminators.
struct InfoSignatureTrailer {
    char Marker[9];
    BYTE Kind;
    char Role[20];
    char Name[40];
    CString NameText() const;
};
#pragma pack(pop)
static_assert(sizeof(AttachmentLine) == 82 && sizeof(InfoSignatureTrailer) == 70);

// The trailer marker: "QARIM", 0x01, 0x02, "VQ".
extern const char kTrailerMarker[9];

struct PublishAttachment {
    static constexpr BYTE kRemote = 0x80;
    uint32_t size = 0;
    int32_t id = 0;        // the attachment's time stamp
    BYTE numberFlags = 0;  // bit 7: still on the server; bits 0-6: number 1-5
    CString name;
    std::vector<char> bytes;  // empty while on the server

    bool IsRemote() const { return (numberFlags & kRemote) != 0; }
    int Number() const { return numberFlags & 0x7F; }
};

// Splits data into the body, the attachments of the entry (when given) and
// the trailers (when both are given). The attachment count is the entry's
// (or, with an index number, its first attachment slot) held to 0..5 and
// to the lines the data has room for. 0 for no data, else 1.
int ParsePublishedContent(const InfoTitleEntry* entry, const char* data, size_t length, CString& body,
                          std::vector<PublishAttachment>& attachments, InfoSignatureTrailer* author,
                          InfoSignatureTrailer* editor);

// The server name of attachment link number index of the entry, and the
// descriptor it takes its name from; false when there is no such
// attachment. With an index number: "<IndexNo><number, 3 digits>" (links 0
// and 1 are attachment 1); without: the content file's folder and the
// attachment's id.
bool AttachmentServerName(const InfoTitleEntry& entry, int index, int descriptors, CString& name, int& position);

// What a clicked link in the content asks for.
enum class InfoLinkAction { None, Attachment, Upgrade, Reservation };
// The action of a link text and its number (the part after the first "&"
// following the keyword); "ZIDUROATTATCH" before "ZIDUROQUICKUPDATE"
// before "ZIDURORESERVATION". A keyword without a number gives None.
InfoLinkAction ParseInfoLink(const char* url, int& number);

// Writes received bytes to a new file in the system temporary folder with
// the extension (letters and digits only) and opens it with the desktop's
// application, unless it is a program, script or launcher (or has no
// extension): that is only saved, and opened set false. The path, empty
// when nothing could be written.
CString SaveTempAndOpen(const char* extension, const void* data, size_t length, bool* opened);
// Whether a file with the extension may be opened by the desktop.
bool IsSafeToOpenExtension(const CString& extension);
