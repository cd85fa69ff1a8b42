// CVqDisk answers of information files (types 0x0501 to 0x0504): the file
// of an information item from the local information folders, whole or a
// window of it.
#include <cstring>
#include <string>
#include <vector>

#include "app/InfoPathFields.h"
#include "app/StockInfoFolder.h"
#include "data/CVqDisk.h"
#include "platform/GbkText.h"
#include "platform/Path.h"

namespace {
// The last fixed field ends at 208 + 192 = 400, so a body of this size covers every field read
// below.
constexpr int kMinimumBody = 400;
constexpr int kFieldsOffset = 16, kFieldsBytes = 128;
constexpr int kTitleOffset = 144, kTitleBytes = 64;
constexpr int kPathOffset = 208, kPathBytes = 192;
constexpr int kDataOffset = 420;
// The answer's length travels as a 32-bit count.
constexpr uint64_t kLargestFile = 0x7FFFFFF0u - kDataOffset;

// A field filled to its last byte has no terminator, so the width also ends the text.
std::string FixedText(const uint8_t* p, int width) {
    const char* text = reinterpret_cast<const char*>(p);
    size_t n = 0;
    while (n < static_cast<size_t>(width) && text[n]) ++n;
    return {text, n};
}

// A name from a request made safe to put inside its folder: characters not
// allowed in file names become '_'; an empty name, "." and ".." give none.
std::string SafeFileName(std::string name) {
    static const char kBad[] = "/\\:*?\"<>|";
    // Stepping by whole characters keeps a double-byte character intact when its second byte
    // equals a backslash or a bar.
    for (size_t i = 0; i < name.size(); i += gbk::CharLength(name, i))
        if (gbk::CharLength(name, i) == 1 && std::strchr(kBad, name[i])) name[i] = '_';
    if (name.empty() || name == "." || name == "..") return {};
    return name;
}

bool OpenForReading(CFile& file, const CString& folder, const std::string& name) {
    const std::string safe = SafeFileName(name);
    return !safe.empty() && file.Open(folder + safe.c_str(), CFile::modeRead | CFile::shareDenyNone);
}
}  // namespace

// Each early return sends no answer. The type chooses the folder and the file name, then all types
// share the reading and sending below.
void CVqDisk::AnswerInfoFile(const RequestHeader* request, int length) {
    if (!request || length < 20 + kMinimumBody || !CheckRequest(request, kMinimumBody, 0)) return;
    const uint16_t type = request->m_wType;
    if (type < 0x0501 || type > 0x0504) return;
    const uint8_t* body = reinterpret_cast<const uint8_t*>(request) + 20;
    const std::string fieldText = FixedText(body + kFieldsOffset, kFieldsBytes);
    const InfoPathFields fields = SplitInfoPathFields(fieldText.c_str());
    // Only the last component of the requested path is kept; the folder comes from the local
    // settings, not from the request.
    const std::string fileName = path::FileName(FixedText(body + kPathOffset, kPathBytes));

    CFile file;
    CString folder;
    int64_t start = 0, want = 0;
    if (type == 0x0501 || type == 0x0502) {
        // Only the report information of a configured provider is served.
        if (fields.format.IsEmpty() || std::strspn(fields.format, "%s报表资讯路径") < 1) return;
        if (!ResolveStockInfoFolder(&request->m_code, fields, folder) || !OpenForReading(file, folder, fileName)) return;
    } else if (type == 0x0503) {
        if (!ResolveStockInfoFolder(&request->m_code, fields, folder)) return;
        // The name built from the item comes first, and the requested file name is the second
        // choice.
        if (!OpenForReading(file, folder, MakeInfoItemName(body).str()) && !OpenForReading(file, folder, fileName))
            return;
        // The window is a start and an exclusive end: 100 and 300 ask for 200 bytes. The
        // difference is taken in 64 bits so that extreme values cannot overflow.
        int32_t window[2];
        std::memcpy(window, body + 4, sizeof window);
        start = window[0];
        want = int64_t{window[1]} - window[0];
    } else {
        if (!OpenForReading(file, GetUserInfoFolder(), fileName)) return;
    }

    const uint64_t size = file.GetLength();
    if (size > kLargestFile) return;
    const auto fileLength = static_cast<int64_t>(size);
    // A window that does not fit is adjusted, not refused. In a file of 1000 bytes, 900 to 1200
    // asks for 300 and gets the last 100; a start at or past the end becomes 0. The other types
    // leave both values at 0 and so get the whole file.
    if (start < 0 || start >= fileLength) start = 0;
    if (want < 1 || start + want > fileLength) want = fileLength - start;
    if (want < 1) return;

    // The extra zero byte terminates the data: 100 bytes make an answer of 521, while the length
    // field at 416 still says 100.
    std::vector<uint8_t> answer(kDataOffset + static_cast<size_t>(want) + 1, 0);
    if (file.Seek(start, CFile::begin) != static_cast<ULONGLONG>(start)) return;
    if (file.Read(answer.data() + kDataOffset, static_cast<UINT>(want)) != static_cast<UINT>(want)) return;
    MakeAnswerHead(answer.data(), request);
    // The request's fields and title are echoed at 32 and 160, ahead of the data length.
    std::memcpy(answer.data() + 32, body + kFieldsOffset, kFieldsBytes);
    std::memcpy(answer.data() + 160, body + kTitleOffset, kTitleBytes);
    const auto dataLength = static_cast<int32_t>(want);
    std::memcpy(answer.data() + 416, &dataLength, 4);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}
