/*
 * Takes received content apart and handles the attachments and links found in it. Parsing works
 * from the end of the data: the attachment lines come off first, then the signature trailers, and
 * what is left is the body. The attachments it yields carry an id and a name but no bytes. Other
 * functions work out an attachment's server name, read the action out of a clicked link, and save
 * received bytes to a temporary file that is opened if its extension allows.
 */
#include "info/PublishedContent.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "platform/File.h"
#include "platform/Time.h"
#include "platform/FileSystem.h"
#include "platform/ui/ShellExecute.h"

// The header's extern declaration gives this constant external linkage. It has no terminating
// zero, so it must be compared and copied by its size.
const char kTrailerMarker[9] = {'Q', 'A', 'R', 'I', 'M', 0x01, 0x02, 'V', 'Q'};

namespace {
constexpr int kMaxAttachments = 5;
constexpr size_t kLineSize = sizeof(AttachmentLine);
constexpr size_t kTrailerSize = sizeof(InfoSignatureTrailer);

CString Trimmed(const char* text, size_t width) {
    CString value(std::string_view(text, strnlen(text, width)));
    return value.TrimRight();
}
}  // namespace

CString InfoSignatureTrailer::NameText() const { return Trimmed(Name, sizeof Name); }

// Without data the body is emptied and the other outputs stay untouched. Without an entry the
// attachments stay as they were and the whole data counts as text.
int ParsePublishedContent(const InfoTitleEntry* entry, const char* data, size_t length, CString& body,
                          std::vector<PublishAttachment>& attachments, InfoSignatureTrailer* author,
                          InfoSignatureTrailer* editor) {
    body.Empty();
    if (!data || length == 0) return 0;
    body = CString(std::string_view(data, strnlen(data, length)));
    size_t textLength = length;
    if (entry) {
        attachments.clear();
        int64_t n = entry->IndexNo != 0 ? entry->AttachmentIds[0] : entry->AttachmentCount();
        // The slot holds a time stamp when the item has an index number: the
        // count is held to the five slots and to the lines the data can hold.
        n = std::clamp<int64_t>(n, 0, kMaxAttachments);
        n = std::min<int64_t>(n, static_cast<int64_t>(length / kLineSize));
        // Strictly greater, so at least one byte is left for the text. With 1000 bytes and two
        // attachments the text is 836 bytes long, and the lines start at 836 and 918.
        if (n > 0 && length > static_cast<size_t>(n) * kLineSize) {
            textLength = length - static_cast<size_t>(n) * kLineSize;
            body = CString(std::string_view(data, strnlen(data, textLength))) + "\r\n";
            for (int i = 0; i < n; ++i) {
                const char* line = data + textLength + static_cast<size_t>(i) * kLineSize;
                PublishAttachment attachment;
                attachment.id = entry->AttachmentIds[i];
                attachment.numberFlags = static_cast<BYTE>(0x80 | (i + 1));
                attachment.name = CString(std::string_view(line, strnlen(line, 80)));
                attachments.push_back(attachment);
            }
        }
    }
    if (author && editor) {
        // Steps back over the CR LF that ends the text, so that m stands at the end of the last
        // trailer.
        size_t m = textLength >= 2 ? textLength - 2 : 0;
        while (m >= kTrailerSize) {
            const char* block = data + m - kTrailerSize;
            if (std::memcmp(block, kTrailerMarker, sizeof kTrailerMarker) != 0) break;
            InfoSignatureTrailer trailer;
            std::memcpy(&trailer, block, kTrailerSize);
            // The walk runs backwards, so of two trailers of the same kind the one nearer the body
            // wins. Other kinds are dropped from the body but not reported.
            if (trailer.Kind == 1) *author = trailer;
            else if (trailer.Kind == 2) *editor = trailer;
            m -= kTrailerSize;
        }
        // For a text under 2 bytes m is 0, and the first test keeps the unsigned subtraction from
        // wrapping.
        if (m > 0 && m < textLength - 2) body = CString(std::string_view(data, strnlen(data, m)));
    }
    return 1;
}

bool AttachmentServerName(const InfoTitleEntry& entry, int index, int descriptors, CString& name, int& position) {
    if (entry.IndexNo != 0) {
        // Here links count from 1, with 0 also meaning the first, while descriptors count from 0.
        // A negative index gives a negative position and is refused.
        position = index == 0 ? 0 : index - 1;
        if (position < 0 || position >= descriptors) return false;
        CString text;
        // The number is padded with blanks that then become zeros: IndexNo 12 and link 3 give
        // "12003".
        text.Format("%d%3d", entry.IndexNo, index == 0 ? 1 : index);
        text.Replace(' ', '0');
        name = text.GetLength() >= 80 ? text.Right(79) : text;
        return true;
    }
    if (index < 0 || index >= entry.AttachmentCount() || index >= descriptors) return false;
    position = index;
    name.Format("%s%i", entry.ContentFolder().GetString(), entry.AttachmentIds[index]);
    return true;
}

InfoLinkAction ParseInfoLink(const char* url, int& number) {
    number = 0;
    if (!url) return InfoLinkAction::None;
    CString text(url);
    text.MakeUpper();
    // Reads the number behind the first "&" after the keyword, so "ziduroattatch&3" gives
    // Attachment and 3. Without an "&", or with nothing behind it, the result is None; text that
    // is no number counts as 0.
    const auto numbered = [&](const char* keyword, InfoLinkAction action) {
        const CString rest = text.Mid(text.Find(keyword));
        const int amp = rest.Find('&');
        if (amp < 0 || amp + 1 >= rest.GetLength()) return InfoLinkAction::None;
        number = std::atoi(rest.Mid(amp + 1).GetString());
        return action;
    };
    if (text.Find("ZIDUROATTATCH") >= 0) return numbered("ZIDUROATTATCH", InfoLinkAction::Attachment);
    if (text.Find("ZIDUROQUICKUPDATE") >= 0) return InfoLinkAction::Upgrade;
    if (text.Find("ZIDURORESERVATION") >= 0) return numbered("ZIDURORESERVATION", InfoLinkAction::Reservation);
    return InfoLinkAction::None;
}

// The list holds bare lower-case names, so the extension must come without its dot; its case does
// not matter.
bool IsSafeToOpenExtension(const CString& extension) {
    static const char* const kPrograms[] = {
        "exe", "com", "bat", "cmd", "sh", "bash", "csh", "ksh", "zsh", "desktop", "jar", "py", "pyc", "pl",
        "rb", "js", "jse", "vbs", "vbe", "wsf", "ps1", "msi", "scr", "pif", "lnk", "reg", "app", "run",
        "bin", "appimage", "deb", "rpm", "so", "dll", "elf", "out", "command", "hta", "cpl", "php"};
    if (extension.IsEmpty()) return false;
    CString lower = extension;
    lower.MakeLower();
    return std::none_of(std::begin(kPrograms), std::end(kPrograms),
                        [&](const char* program) { return lower == program; });
}

CString SaveTempAndOpen(const char* extension, const void* data, size_t length, bool* opened) {
    if (opened) *opened = false;
    std::string ext;
    // Dropping everything but letters and digits keeps dots and path separators out of the file
    // name. The cast matters because isalnum is undefined for negative char values.
    for (const char* p = extension ? extension : ""; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) ext += *p;
    // Received attachments go to the program's own temporary folder.
    const CString folder = GetAppDirectory() + "Temp\\Attach\\";
    CreateDirectoryForFile(folder.GetString(), TRUE);
    static unsigned counter = 0;
    CString path;
    // The counter lives across calls and moves on with each try, so files saved within the same
    // second still get different names.
    for (int i = 0; i < 1000 && path.IsEmpty(); ++i) {
        CString candidate;
        candidate.Format("%sattach%lld-%u%s%s", folder.GetString(), static_cast<long long>(timeutil::NowSeconds()),
                         ++counter, ext.empty() ? "" : ".", ext.c_str());
        if (!files::Exists(candidate.view())) path = candidate;
    }
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeCreate | CFile::modeWrite)) return CString();
    if (length && !file.Write(data, static_cast<UINT>(length))) return CString();
    // Closed before the launch, so that the application finds the complete file.
    file.Close();
    // ShellExecute reports success by a value above 32. The test of opened comes last, so the file
    // is launched even when the caller passes null.
    if (IsSafeToOpenExtension(ext.c_str()) && ShellExecute(nullptr, "open", path.GetString(), nullptr, nullptr, 1) > 32 &&
        opened)
        *opened = true;
    return path;
}
