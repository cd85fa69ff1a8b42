#include "app/DeliveryGate.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ForeignPage.h"
#include "platform/GbkText.h"
#include "platform/IniFile.h"
#include "platform/Path.h"

namespace delivery {
namespace {

// Folders programs and libraries are installed into: no answer type may
// reach them, whatever the table says.
constexpr std::string_view kInstallFolders[] = {"ExternExeProgram", "XiaDan", "Exchange"};

// The trader's own files of the Setting folder and of the block folders.
constexpr const char* kTraderSettingFiles[] = {
    "CorvelStar.ini",    "Communication.ini",     "CurrentUser.reg",   "ColorTempl.cfg",    "FontTempl.cfg",
    "ColProperty.cfg",   "ReportTabUsr.ini",      "windowstyle.ini",   "WindowTab.ini",     "userdefinfo.ini",
    "KeyboardOrder.ini", "IntelligentSelect.ini", "serversetting.ini", "TableColGroup.cfg", "TableColMap.cfg",
    "DialogTip.cfg",     "AdvanceFile.cfg",       "runlog.dat",        "SelfCodeData.dat",  "shipped-pages.lst",
    "shipped-code.lst",  "trusted-code.lst",
    // Written only by the login's configuration text, through its own table
    // of sections and keys: an answer must not go round that table.
    "LoginServers.ini",  "LoginSettings.ini",
};
constexpr const char* kTraderBlockFiles[] = {"自选板块.blk", "条件选股.blk", "UsrDefblock.def"};
constexpr const char* kUserBlockSection = "自定义板块";

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

bool IsBlockFolder(std::string_view folder) {
    for (std::string_view prefix : {"", "HQ", "GG", "QH", "WH"})
        if (EqualNoCase(folder, std::string(prefix) + "Block")) return true;
    return false;
}

// The GBK form of a component sent in UTF-8 (else the component itself):
// both spellings of a name are the same file to the trader.
std::string GbkForm(const std::string& part) {
    std::string gbk;
    const bool ascii = std::all_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && gbk::FromUtf8Exact(part, gbk)) return gbk;
    return part;
}

std::string JoinParts(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += '\\';
        out += p;
    }
    return out;
}

// The trader's own blocks listed in the block folder's UsrDefblock.def.
bool IsUserBlock(const std::string& blockFolder, std::string_view file) {
    if (!EndsWithNoCase(file, ".blk")) return false;
    const std::string title(file.substr(0, file.size() - 4));
    std::string text;
    if (!files::ReadAll((GetAppDirectory().str() + blockFolder + "\\UsrDefblock.def"), text)) return false;
    const ini::IniDocument doc = ini::IniDocument::Parse(text);
    for (const auto& [key, value] : doc.Pairs(kUserBlockSection))
        if (EqualNoCase(GbkForm(key), title)) return true;
    return false;
}

bool IsTraderParts(const std::vector<std::string>& parts) {
    if (parts.size() != 2) return false;
    const std::string folder = GbkForm(parts[0]), file = GbkForm(parts[1]);
    if (EqualNoCase(folder, "Setting")) {
        for (const char* own : kTraderSettingFiles)
            if (EqualNoCase(file, own)) return true;
        return false;
    }
    if (IsBlockFolder(folder)) {
        for (const char* own : kTraderBlockFiles)
            if (EqualNoCase(file, own)) return true;
        return IsUserBlock(parts[0], file);
    }
    return false;
}

// The folder below the program folder as components; false when it lies
// outside it.
bool FolderParts(const CString& folder, std::vector<std::string>* parts) {
    const std::string app = path::Normalize(GetAppDirectory().view(), '\\');
    const std::string full = path::Normalize(folder.view(), '\\');
    if (app.empty() || full.size() < app.size() || !EqualNoCase(std::string_view(full).substr(0, app.size()), app))
        return false;
    return NormaliseName(std::string_view(full).substr(app.size()), parts) || full.size() == app.size();
}

// Never the program folder itself, never an install folder: whatever a
// row says, these stay out of reach (answer 1800's formula files alone
// reach ExternDll\).
bool OutsideInstallFolders(int answerType, const std::vector<std::string>& parts, std::string* reason) {
    if (parts.size() < 2) {
        *reason = "the program folder itself";
        return false;
    }
    const std::string top = GbkForm(parts[0]);
    for (std::string_view install : kInstallFolders)
        if (EqualNoCase(top, install) && !(parts.size() > 2 && EqualNoCase(GbkForm(parts[1]), "JySetting"))) {
            *reason = "an install folder";
            return false;
        }
    if (EqualNoCase(top, "ExternDll") && answerType != 1800) {
        *reason = "an install folder";
        return false;
    }
    return true;
}

// The upgrade's own files. What each was before a server's answer first
// replaced it is kept in Setting\UpgradeUndo\, across runs, until the
// trader answers the upgrade: "<name>.orig" holds its bytes, "<name>.none"
// says there was none. The first replacement is recorded; later ones keep
// that record, so a no in a later run still restores the trader's file.
constexpr std::string_view kUpgradeFiles[] = {"FilterMenu.cfg", "clientversion.ini", "UpdateConfig.ini"};
constexpr std::string_view kKeptSuffix = ".orig";
constexpr std::string_view kNoneSuffix = ".none";
std::mutex g_upgradeLock;

std::string UndoFolderOf(std::string_view settingFolder) {
    return path::Join(path::WithoutTrailingSeparator(settingFolder), kUpgradeUndoFolder);
}

bool IsUpgradeFileName(std::string_view name) {
    return std::any_of(std::begin(kUpgradeFiles), std::end(kUpgradeFiles),
                       [&](std::string_view file) { return EqualNoCase(name, file); });
}

// Records what path held before its first replacement; false when it must
// not be replaced: the record could not be made (a file that exists but
// cannot be read is no "none").
bool KeepUpgradeOriginal(const std::vector<std::string>& parts, const CString& path) {
    if (parts.size() != 2 || !EqualNoCase(parts[0], "Setting") || !IsUpgradeFileName(parts[1])) return true;
    std::lock_guard<std::mutex> guard(g_upgradeLock);
    const std::string undo = UndoFolderOf(path::Folder(path.view()));
    const std::string name = path::FileName(path.view());
    const std::string kept = path::Join(undo, name + std::string(kKeptSuffix));
    const std::string none = path::Join(undo, name + std::string(kNoneSuffix));
    if (files::IsFile(kept) || files::IsFile(none)) return true;
    if (!files::CreateFolderTree(undo) || !files::IsFolder(undo)) return false;
    if (!files::Exists(path.view())) return atomicfile::WritePrivateFile(none, "");
    std::string old;
    return files::IsFile(path.view()) && files::ReadAll(path.view(), old) && atomicfile::WritePrivateFile(kept, old);
}

// Calls done(name, kept bytes or none) for every record of the undo folder
// that names one of the upgrade's files, and removes the record when done
// says it was dealt with.
template <typename Done>
void TakeUpgradeRecords(Done done) {
    std::lock_guard<std::mutex> guard(g_upgradeLock);
    const std::string undo = UndoFolderOf(GetDirectory(DIR_SETTING).view());
    for (const files::Entry& entry : files::List(undo)) {
        if (entry.isFolder || entry.isLink) continue;
        const std::string record = path::Join(undo, entry.name);
        const bool kept = EndsWithNoCase(entry.name, kKeptSuffix);
        const std::string_view suffix = kept ? kKeptSuffix : kNoneSuffix;
        if (!kept && !EndsWithNoCase(entry.name, kNoneSuffix)) continue;
        const std::string name = entry.name.substr(0, entry.name.size() - suffix.size());
        if (!IsUpgradeFileName(name)) continue;
        std::string bytes;
        if (kept && !files::ReadAll(record, bytes)) continue;
        if (done(name, kept ? std::optional<std::string>(bytes) : std::nullopt)) files::DeleteFile(record);
    }
}

// A name the library loader would open ("x.so", "libx.so.1").
bool IsLoadableName(std::string_view file) {
    return EndsWithNoCase(file, ".so") || [&] {
        std::string lower(file);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
        return lower.find(".so.") != std::string::npos;
    }();
}

bool IsPageName(std::string_view name) {
    const std::string file(path::FileName(name));
    for (std::string_view page : {".htm", ".html", ".xhtml", ".xht", ".shtml", ".shtm", ".mht", ".mhtml", ".xml",
                                  ".svg"})
        if (EndsWithNoCase(file, page)) return true;
    return false;
}

}  // namespace

bool NormaliseName(std::string_view name, std::vector<std::string>* parts) {
    parts->clear();
    if (name.empty()) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::string part;
    auto take = [&]() {
        // Windows drops trailing dots and blanks: "a.ini. " is "a.ini".
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
        if (part == "") return true;  // "", "." and "..." alike
        parts->push_back(part);
        part.clear();
        return true;
    };
    for (size_t i = 0; i < name.size();) {
        const size_t n = gbk::CharLength(name, i);
        const auto c = static_cast<unsigned char>(name[i]);
        if (n == 1 && (c == '\\' || c == '/')) {
            if (part == "..") return false;
            take();
        } else if (n == 1 && (c < 0x20 || c == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                              c == '>' || c == '|')) {
            return false;
        } else {
            part.append(name.substr(i, n));
        }
        i += n;
    }
    if (part == "..") return false;
    take();
    return !parts->empty();
}

bool IsTraderFile(std::string_view relative) {
    std::vector<std::string> parts;
    return NormaliseName(relative, &parts) && IsTraderParts(parts);
}

bool IsShowable(std::string_view name, std::string_view bytes) {
    if (IsPageName(name)) return true;
    // Text (no NUL near the start) with a tag in it shows as a page too,
    // whatever its extension (".txt", ".cfg", none). Plain text stays as
    // it came: without evidence the browser treats it as foreign anyway.
    const std::string_view head = bytes.substr(0, 4096);
    if (head.find('\0') != std::string_view::npos) return false;
    const std::string_view probe = bytes.substr(0, 65536);
    for (size_t at = probe.find('<'); at != std::string_view::npos && at + 1 < probe.size(); at = probe.find('<', at + 1)) {
        const char next = probe[at + 1];
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '!' || next == '/') return true;
    }
    return false;
}

void LogRefusal(int answerType, std::string_view file, std::string_view reason) {
    char type[32];
    std::snprintf(type, sizeof type, "%d/0x%04X", answerType, static_cast<unsigned>(answerType));
    std::string line = std::string("delivery refused (answer ") + type + "): ";
    line += std::string(file.substr(0, 300));
    line += ": ";
    line += reason;
    AppendRunLog(line.c_str());
}

Verdict Check(int answerType, const CString& folder, std::string_view name) {
    Verdict verdict;
    std::vector<std::string> parts, sent;
    if (!FolderParts(folder, &parts)) {
        verdict.reason = "outside the program folder";
        return verdict;
    }
    if (!NormaliseName(name, &sent)) {
        verdict.reason = "not a name inside its folder";
        return verdict;
    }
    parts.insert(parts.end(), sent.begin(), sent.end());
    verdict.relative = CString(JoinParts(parts));
    verdict.path = GetAppDirectory() + verdict.relative;
    std::vector<std::string> gbkParts;
    for (const std::string& part : parts) gbkParts.push_back(GbkForm(part));
    if (IsNeverDelivered(gbkParts, &verdict.reason)) return verdict;
    if (!OutsideInstallFolders(answerType, parts, &verdict.reason)) return verdict;
    if (IsTraderParts(parts)) {
        verdict.reason = "the trader's own file";
        return verdict;
    }
    if (IsLoadableName(parts.back())) {
        verdict.reason = "a library name";
        return verdict;
    }
    verdict.row = FindRow(answerType, gbkParts);
    if (!verdict.row) {
        verdict.reason = "not named for this answer";
        return verdict;
    }
    if (files::HasLinkBelow(GetAppDirectory().view(), verdict.path.view())) {
        verdict.reason = "a symbolic link on the way";
        return verdict;
    }
    verdict.allowed = true;
    return verdict;
}

namespace {
// What Write decides before it writes: the verdict of Check, then whether
// the file was asked for and the bytes read as the row's format.
Verdict Judge(int answerType, const CString& folder, std::string_view name, std::string_view bytes) {
    Verdict verdict = Check(answerType, folder, name);
    if (!verdict.allowed) return verdict;
    const std::string file(path::FileName(verdict.relative.view()));
    if ((verdict.row->flags & kAskedOnly) && !WasAsked(answerType, GbkForm(file))) {
        verdict.allowed = false;
        verdict.reason = "not asked for";
        return verdict;
    }
    std::string why;
    if (!ParsesAs(verdict.row->format, file, bytes, &why)) {
        verdict.allowed = false;
        verdict.reason = std::string("does not read as ") + FormatName(verdict.row->format) + ": " + why;
    }
    return verdict;
}
}  // namespace

void DiscardUpgradeFiles() {
    const CString setting = GetDirectory(DIR_SETTING);
    TakeUpgradeRecords([&](const std::string& name, const std::optional<std::string>& bytes) {
        const std::string file = path::Join(path::WithoutTrailingSeparator(setting.view()), name);
        const bool done = bytes ? atomicfile::WritePrivateFile(file, *bytes) : (!files::Exists(file) || files::DeleteFile(file));
        // An undo that failed keeps its record for the next no.
        AppendRunLog(((done ? "upgrade declined, server's file undone: Setting\\" : "upgrade declined, cannot undo: Setting\\") +
                      name).c_str());
        return done;
    });
}

void KeepUpgradeFiles() {
    TakeUpgradeRecords([](const std::string&, const std::optional<std::string>&) { return true; });
}

bool Write(int answerType, const CString& folder, std::string_view name, std::string_view bytes, CString* written) {
    const Verdict verdict = Judge(answerType, folder, name, bytes);
    const CString shown = verdict.relative.IsEmpty() ? folder + CString(std::string(name)) : verdict.relative;
    if (!verdict.allowed) {
        LogRefusal(answerType, shown.view(), verdict.reason);
        return false;
    }
    if (!ChargeQuota(bytes.size())) {
        LogRefusal(answerType, shown.view(), "past the server's quota");
        return false;
    }
    const std::string parent = path::Folder(verdict.path.view());
    if (!parent.empty()) files::CreateFolderTree(parent);
    // Making the folders may not have planted a link (another writer could).
    if (files::HasLinkBelow(GetAppDirectory().view(), verdict.path.view())) {
        LogRefusal(answerType, shown.view(), "a symbolic link on the way");
        return false;
    }
    std::vector<std::string> parts;
    NormaliseName(verdict.relative.view(), &parts);
    // An upgrade file is replaced only once what it was is kept for a no.
    if (!KeepUpgradeOriginal(parts, verdict.path)) {
        LogRefusal(answerType, shown.view(), "its original could not be kept");
        return false;
    }
    const bool page = IsShowable(verdict.path.view(), bytes);
    const std::string marked = page ? foreignpage::Mark(bytes, !IsPageName(verdict.path.view())) : std::string();
    if (!atomicfile::WritePrivateFile(verdict.path.view(), page ? std::string_view(marked) : bytes)) {
        LogRefusal(answerType, shown.view(), "cannot be written");
        return false;
    }
    if (written) *written = verdict.path;
    return true;
}

}  // namespace delivery
