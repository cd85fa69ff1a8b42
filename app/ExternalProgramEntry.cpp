/*
 * Finds the profile line behind a menu command, splits it at semicolons into an entry, and fills
 * the gaps of entries with placeholders. ReadExternalProgramById hands the line it finds to
 * ParseExternalProgram, which copies the raw fields. Parsing does not call Normalize, so a caller
 * that needs the placeholders has to do that itself.
 */
#include "app/ExternalProgramEntry.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "app/SystemUtils.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kSection = "外部程序";
// One above kLastExternalProgram, so eleven ids can be read.
constexpr UINT kLastReadableId = 28912;

constexpr const char* kUntitled = "[无标题]";
constexpr const char* kNone = "无";

bool HasDrive(const CString& path) {
    const std::string& text = path.str();
    if (!text.empty() && text[0] == '\\') return true;
    // The cast is needed because isalpha is undefined for negative values, which the bytes of
    // Chinese text become where char is signed.
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

}  // namespace

bool ExternalProgramEntry::IsNoneOrEmpty(const CString& text) {
    return text.IsEmpty() || text.CompareNoCase(kNone) == 0;
}

ExternalProgramEntry ExternalProgramEntry::MakeNew() {
    ExternalProgramEntry entry;
    entry.title = kUntitled;
    entry.commandLine = kNone;
    entry.parameters = kNone;
    entry.identifier = kNone;
    entry.Normalize();
    return entry;
}

void ExternalProgramEntry::Normalize() {
    if (title.IsEmpty()) title = kUntitled;
    for (CString* text : {&commandLine, &parameters, &identifier})
        if (text->IsEmpty()) *text = kNone;
    // An entry that already has a start folder leaves here, with the slashes of its command line
    // unconverted.
    if (!startFolder.IsEmpty()) return;
    commandLine.Replace('/', '\\');
    const int slash = commandLine.ReverseFind('\\');
    // slash + 1 keeps the separator: in "C:\tools\a.exe" the last one is at index 8, so Left(9)
    // gives "C:\tools\".
    if (slash >= 0 && HasDrive(commandLine)) startFolder = commandLine.Left(slash + 1);
    else if (IsNoneOrEmpty(commandLine)) commandLine = kNone;
    else startFolder = kNone;
}

BOOL ExternalProgramEntry::IsValid() const { return !IsNoneOrEmpty(title) && !IsNoneOrEmpty(commandLine); }

BOOL ExternalProgramEntry::IsDll() const {
    // The length test asks for at least one character before the extension, so ".dll" alone fails.
    return title.GetLength() >= 5 && title.Right(4).CompareNoCase(".dll") == 0;
}

CString ParseExternalProgram(const CString& value, ExternalProgramEntry* entry) {
    if (value.IsEmpty()) return CString();
    std::vector<CString> fields;
    SplitText(value.GetString(), ";", fields);
    if (fields.size() < 2) return CString();
    if (entry) {
        CString* targets[] = {&entry->title, &entry->commandLine, &entry->parameters, &entry->identifier,
                              &entry->startFolder};
        // Fields absent from the line leave the entry's earlier values in place.
        for (size_t i = 0; i < std::size(targets) && i < fields.size(); ++i) *targets[i] = fields[i];
        // Text that is not a number gives 0, which replaces the default kProgramFlags.
        if (fields.size() > 5) entry->flags = static_cast<DWORD>(std::strtol(fields[5].GetString(), nullptr, 10));
    }
    return fields[0];
}

CString ReadExternalProgramById(UINT id, ExternalProgramEntry* entry) {
    if (id < kFirstExternalProgram || id > kLastReadableId) return CString();
    const CString profile = GetMainProfilePath();
    CString key;
    key.Format("%u", id);
    const CString byNumber = GetPrivateProfileCString(kSection, key.GetString(), "", profile);
    // A line keyed by the number ends the search, even if it has too few fields and parses to
    // nothing.
    if (!byNumber.IsEmpty()) return ParseExternalProgram(byNumber, entry);
    const auto lines = GetProfileSectionPairs(kSection, profile.GetString());
    // The range check above keeps this unsigned subtraction from wrapping; id 28904 gives index 2,
    // the third line.
    const size_t index = id - kFirstExternalProgram;
    return index < lines.size() ? ParseExternalProgram(lines[index].second, entry) : CString();
}
