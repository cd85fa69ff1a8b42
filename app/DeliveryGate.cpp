#include "app/DeliveryGate.h"

#include <algorithm>
#include <cstdio>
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

// The folders (below the program folder, first components, any letter
// case) each answer type may write into. "*Block" stands for the block
// folders of every market class. Anything not listed is refused.
struct Reach {
    int answerType;
    std::vector<std::string_view> folders;
};

const std::vector<Reach>& ReachTable() {
    static const std::vector<Reach> table = {
        {0x0501, {"InfoData", "FinancialData", "DownloadDataTemp"}},
        {0x0502, {"InfoData", "FinancialData", "DownloadDataTemp"}},
        {0x0503, {"InfoData", "FinancialData", "DownloadDataTemp"}},
        {0x0504, {"InfoData"}},
        {0x0505, {"Setting", "DownloadDataTemp", "Exchange\\JySetting"}},
        {kUnpackedBlockPackage, {"*Block"}},
        {1029, {"Setting"}},
        {1032, {"*Block"}},
        {1800, {"ExternDll"}},  // formula libraries: never a loadable name (below)
        {2054, {"Setting", "*Block"}},
        // A folder package names its folder by number: the folders that
        // hold data, pages and templates, never programs or the trader's
        // own drawings, layouts and notes.
        {2056,
         {"Setting", "*Block", "SelfMenu", "DownloadDataTemp", "Default", "InfoData", "FinancialData", "html",
          "FenshiDat", "InitDat", "板块指数", "Face", "RSSItemData", "TempData", "Sound"}},
        {2065, {"Setting"}},
        {2067, {"Setting"}},
        {3082, {"Setting"}},
        {kUpgradeDownload, {"Setting", "DownloadDataTemp"}},
        {kInfoPromptDownload, {"Setting"}},
        {kPageDownload, {"SelfTemp", "DownloadDataTemp", "Setting", "html", "SelfMenu", "InfoData"}},
    };
    return table;
}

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

bool MayReach(int answerType, const std::vector<std::string>& parts, std::string* reason) {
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
    const auto reach = std::find_if(ReachTable().begin(), ReachTable().end(),
                                    [&](const Reach& r) { return r.answerType == answerType; });
    if (reach == ReachTable().end()) {
        *reason = "no folder for this answer";
        return false;
    }
    for (std::string_view allowed : reach->folders) {
        if (allowed == "*Block" ? IsBlockFolder(top) : EqualNoCase(top, allowed.substr(0, allowed.find('\\')))) {
            const size_t slash = allowed.find('\\');
            if (slash == std::string_view::npos) return true;
            if (parts.size() > 2 && EqualNoCase(GbkForm(parts[1]), allowed.substr(slash + 1))) return true;
        }
    }
    *reason = "a folder this answer may not reach";
    return false;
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
    if (!MayReach(answerType, parts, &verdict.reason)) return verdict;
    if (IsTraderParts(parts)) {
        verdict.reason = "the trader's own file";
        return verdict;
    }
    if (IsLoadableName(parts.back())) {
        verdict.reason = "a library name";
        return verdict;
    }
    if (files::HasLinkBelow(GetAppDirectory().view(), verdict.path.view())) {
        verdict.reason = "a symbolic link on the way";
        return verdict;
    }
    verdict.allowed = true;
    return verdict;
}

bool Write(int answerType, const CString& folder, std::string_view name, std::string_view bytes, CString* written) {
    const Verdict verdict = Check(answerType, folder, name);
    const CString shown = verdict.relative.IsEmpty() ? folder + CString(std::string(name)) : verdict.relative;
    if (!verdict.allowed) {
        LogRefusal(answerType, shown.view(), verdict.reason);
        return false;
    }
    const std::string parent = path::Folder(verdict.path.view());
    if (!parent.empty()) files::CreateFolderTree(parent);
    // Making the folders may not have planted a link (another writer could).
    if (files::HasLinkBelow(GetAppDirectory().view(), verdict.path.view())) {
        LogRefusal(answerType, shown.view(), "a symbolic link on the way");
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
