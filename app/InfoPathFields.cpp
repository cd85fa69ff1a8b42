/*
 * Splits the joined information-path text into its four fields and builds the local names under
 * which information files are stored. MakeTitledFileName only skips the answer's head and leaves
 * the work to MakeInfoItemName.
 */
#include "app/InfoPathFields.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/SystemUtils.h"
#include "platform/Path.h"

namespace {
constexpr int kTitleOffset = 144, kTitleBytes = 64;
constexpr int kPathOffset = 208, kPathBytes = 192;

// A fixed-width text field up to its first NUL.
std::string_view FixedText(const uint8_t* p, int width) {
    const char* text = reinterpret_cast<const char*>(p);
    // A field without a NUL is taken at its full width.
    size_t n = 0;
    while (n < static_cast<size_t>(width) && text[n]) ++n;
    return {text, n};
}
}  // namespace

InfoPathFields SplitInfoPathFields(const char* text) {
    std::vector<CString> pieces;
    SplitText(text ? text : "", ";", pieces);
    InfoPathFields out;
    CString* fields[] = {&out.format, &out.provider, &out.key, &out.iniFile};
    for (size_t i = 0; i < 4 && i < pieces.size(); ++i) {
        *fields[i] = pieces[i];
        fields[i]->Trim();
    }
    // Depends on the number of pieces, so a fourth piece that is blank leaves iniFile empty
    // instead of giving the default.
    if (pieces.size() < 4) out.iniFile = "infopath.ini";
    return out;
}

CString GetUserInfoFolder() {
    const CString folder = GetDirectory(DIR_INFO_DATA) + "UsrDefInfo\\";
    CreateDirectoryPath(folder, TRUE);
    return folder;
}

CString MakeInfoItemName(const uint8_t* body) {
    if (!body) return CString();
    const std::string title(FixedText(body + kTitleOffset, kTitleBytes));
    return CString(title + "-" + path::FileName(FixedText(body + kPathOffset, kPathBytes)));
}

// Skips the 16-byte head, so the title lies at 16 + 144 = 160 of the answer.
CString MakeTitledFileName(const uint8_t* answer) { return answer ? MakeInfoItemName(answer + 16) : CString(); }
