/*
 * Turns numeric folder ids into full '\' paths below the program folder, and creates and deletes
 * folders. The program folder is found on first use and cached together with the information data
 * folder, both under g_lock. Helpers ending in Locked expect the caller to hold that lock, which
 * is not recursive, so they must not call GetAppDirectory or another function that takes it.
 * SetProgramFolder replaces the first cache and empties the second, and later GetDirectory calls
 * build on the new folder.
 */
#include "app/DirectoryTable.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "app/RunLog.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

std::mutex g_lock;              // guards the two caches below
std::string g_programFolder;    // '\' form, ends with '\'
std::string g_infoDataFolder;   // id 11, filled on first use

// Folder text of each id of the table; null where the id has a rule of its
// own (0, 11, 17, 27, 35, 38) or none (9 falls to "Default\").
const char* const kFolders[50] = {
    nullptr,                   // 0: market-class prefix + "Block\"
    "SaveDrawInfo\\",          // 1
    "SaveGridInfo\\",          // 2
    "SavePageInfo\\",          // 3
    "Setting\\",               // 4
    "SelfDir\\",               // 5
    "SelfMenu\\",              // 6
    "SelfTemp\\",              // 7
    "DownloadDataTemp\\",      // 8
    nullptr,                   // 9: the default
    "InfoData\\",              // 10
    nullptr,                   // 11: information data folder
    "QQBasePath\\",            // 12
    "Memo\\",                  // 13
    "FinancialData\\",         // 14
    "html\\",                  // 15
    "Keyboard\\",              // 16
    nullptr,                   // 17: UserDefineIndex\UserDefineIndex.dat
    "FenshiDat\\",             // 18
    "InitDat\\",               // 19
    "XiaDan\\",                // 20
    "修改数据\\",              // 21
    "板块指数\\",              // 22
    "ExternDll\\",             // 23
    "SplitDir\\",              // 24
    "SplitRestoreDir\\",       // 25
    "SplitSetting\\",          // 26
    nullptr,                   // 27: as 0
    "Face\\",                  // 28
    "SplitTempletDir\\",       // 29
    "SplitStockPoolDir\\",     // 30
    "ObjectButtomDir\\",       // 31
    "IndicateConditionDir\\",  // 32
    "RSSItemData\\",           // 33
    "TempData\\",              // 34
    nullptr,                   // 35: Exchange\Exchange.exe
    "Sound\\",                 // 36
    "IntelligentPath\\",       // 37
    nullptr,                   // 38: IntelligentPath\Intelligent.dat
    "Exchange\\",              // 39
    "DrawLineExchange\\",      // 40
    "HqLog\\",                 // 41
    "RemoteTeach\\",           // 42
    "IntelligentDir\\",        // 43
    "GCCDir\\",                // 44
    "SelfFunData\\",           // 45
    "SelfFunSouces\\",         // 46
    "SelfFunTemp\\",           // 47
    "SelfIpAddr\\",            // 48
    "ExternExeProgram\\",      // 49
};

std::string ToFolderForm(std::string_view systemFolder) {
    // Empty stays empty, and in g_programFolder that means "not found yet".
    if (systemFolder.empty()) return {};
    std::string s = path::MakeAbsolute(path::Normalize(systemFolder, '\\'));
    return path::WithTrailingSeparator(path::Normalize(s, '\\'), '\\');
}

// In GBK the second byte of a character can be 0x5C, the same as '\', so the last byte alone does
// not prove a separator; both tests must hold.
bool EndsWithBackslash(const std::string& s) { return !s.empty() && s.back() == '\\' && path::EndsWithSeparator(s); }

std::string ProgramFolderLocked() {
    // An empty result is not remembered as final: the next call tries to resolve the folder again.
    if (g_programFolder.empty()) g_programFolder = ResolveProgramFolder(std::string()).str();
    return g_programFolder;
}

// Id 11: the program folder's "InfoData\" plus the folder named in the
// profile; computed once per run and never created.
std::string InfoDataFolderLocked() {
    if (!g_infoDataFolder.empty()) return g_infoDataFolder;
    const std::string base = ProgramFolderLocked();
    const std::string profile = base + "Setting\\CorvelStar.ini";
    std::string folder = base + "InfoData\\";
    // When the profile has no such entry, "wsat" is used and the result is the program folder plus
    // "InfoData\wsat\".
    folder += GetPrivateProfileCString("数据读取路径", "当前缺省资讯数据路径", "wsat", profile.c_str()).str();
    if (!EndsWithBackslash(folder)) folder += '\\';
    g_infoDataFolder = folder;
    return folder;
}

// Creates one folder level when the path is missing; the result is not
// needed by any caller.
void EnsureTableFolder(const std::string& folder) {
    if (!files::Exists(folder)) files::CreateFolder(folder);
}

}  // namespace

CString GetMarketClassPrefix(unsigned short marketType) {
    // The top four bits choose the class: 0x1101 & 0xF000 is 0x1000, so "HQ". A value with none or
    // several of these bits, such as 0x3000, gets an empty prefix and so the plain "Block\"
    // folder.
    switch (marketType & 0xF000) {
        case 0x1000: return "HQ";
        case 0x2000: return "GG";
        case 0x4000: return "QH";
        case 0x8000: return "WH";
        default: return "";
    }
}

// Apart from the information data folder, the folder is created if missing whenever its path is
// asked for. For ids that name a file, the folder is created but not the file.
CString GetDirectory(int id, unsigned short marketType) {
    std::string base;
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (id == DIR_INFO_DATA_CURRENT) return CString(InfoDataFolderLocked());
        // Copied under the lock so that the disk work below runs without holding it.
        base = ProgramFolderLocked();
    }
    std::string folder;
    const char* file = nullptr;
    switch (id) {
        case DIR_BLOCK:
        case DIR_MARKET_BLOCK:
            // Market type 0x2000 gives "GGBlock\". These names must stay among those IsBlockFolder
            // accepts in app/DeliveryTable.cpp, or files delivered to them match no row.
            folder = GetMarketClassPrefix(marketType).str() + "Block\\";
            break;
        case DIR_USER_DEFINE_INDEX_FILE:
            folder = "UserDefineIndex\\";
            file = "UserDefineIndex.dat";
            break;
        case DIR_EXCHANGE_EXE:
            folder = "Exchange\\";
            file = "Exchange.exe";
            break;
        case DIR_INTELLIGENT_FILE:
            folder = "IntelligentPath\\";
            file = "Intelligent.dat";
            break;
        default:
            // The range is tested before the array is read. An unknown id, or one with a null
            // entry and no case above, lands in "Default\".
            folder = (id >= 0 && id < 50 && kFolders[id]) ? kFolders[id] : "Default\\";
            break;
    }
    const std::string full = base + folder;
    // A failed creation is not reported: the path is returned all the same, and the caller notices
    // when it opens a file there.
    EnsureTableFolder(full);
    return CString(file ? full + file : full);
}

CString GetAppDirectory() {
    std::lock_guard<std::mutex> g(g_lock);
    return CString(ProgramFolderLocked());
}

BOOL InitAppDirectory() {
    std::lock_guard<std::mutex> g(g_lock);
    // TRUE stands for an empty program folder and FALSE for a known one, so FALSE is the good
    // result here. The call also fills the cache.
    return ProgramFolderLocked().empty() ? TRUE : FALSE;
}

void SetProgramFolder(const char* folder) {
    {
        // The lock ends with this block, before the run log is closed, so that log code asking for
        // the program folder would not wait for a lock its own thread holds.
        std::lock_guard<std::mutex> g(g_lock);
        // Null or empty clears the cache, and the next use resolves the folder from the
        // environment or the executable.
        g_programFolder = ToFolderForm(folder ? folder : "");
        // This path was built from the old program folder and has to be worked out again.
        g_infoDataFolder.clear();
    }
    // The run log reopens in the new folder's Setting folder.
    CloseRunLog();
}

CString GetProgramFolder() { return GetAppDirectory(); }

// The option wins over CORVELSTAR_HOME, which wins over the executable's folder; a variable set to
// nothing counts as absent. Neither the caches nor the lock are touched, which lets
// ProgramFolderLocked call this while holding g_lock.
CString ResolveProgramFolder(const std::string& homeOption) {
    std::string native = homeOption;
    if (native.empty())
        if (const char* env = std::getenv("CORVELSTAR_HOME")) native = env;
    if (!native.empty()) return CString(ToFolderForm(path::FromNative(native)));
    return CString(ToFolderForm(path::ExecutableFolder()));
}

void ResetDirectoryCachesForTesting() {
    std::lock_guard<std::mutex> g(g_lock);
    g_programFolder.clear();
    g_infoDataFolder.clear();
}

BOOL CreateDirectoryPath(const char* dirPath, BOOL allLevels) {
    if (!dirPath || !*dirPath) return FALSE;
    // An existing folder is a success; a file of that name is a failure, as no folder can be made
    // there.
    if (files::Exists(dirPath)) return files::IsFolder(dirPath) ? TRUE : FALSE;
    if (!allLevels) return files::CreateFolder(dirPath) ? TRUE : FALSE;
    const std::string p = path::Normalize(dirPath, '\\');
    // The leading '\' is kept apart because the loop drops empty pieces, which would turn a rooted
    // path into a relative one. For "\a\b" running goes from "\" to "\a" and then "\a\b".
    std::string running = p[0] == '\\' ? "\\" : "";
    size_t pos = running.size();
    while (pos < p.size()) {
        size_t sep = path::FindFirstSeparator(p, pos);
        if (sep == std::string::npos) sep = p.size();
        const std::string piece = p.substr(pos, sep - pos);
        pos = sep + 1;
        // Doubled and trailing separators leave empty pieces that name no folder.
        if (piece.empty()) continue;
        running += piece;
        // Stops at the first level that is a file or cannot be created; levels made before it stay
        // on disk.
        if (files::Exists(running) ? !files::IsFolder(running) : !files::CreateFolder(running)) return FALSE;
        running += '\\';
    }
    return TRUE;
}

// Prepares the folder part of the path and never creates the file. With allLevels FALSE just the
// last folder is made, so its parent must exist.
BOOL CreateDirectoryForFile(const char* filePath, BOOL allLevels) {
    if (!filePath || !*filePath) return FALSE;
    if (files::Exists(filePath)) return TRUE;
    const std::string folder = path::Folder(filePath);
    if (folder.empty()) return TRUE;  // a bare name lives in the working folder
    return CreateDirectoryPath(folder.c_str(), allLevels);
}

BOOL DeleteDirectoryTree(const char* dirPath) {
    if (!dirPath || !*dirPath) return FALSE;
    const std::string folder = path::WithoutTrailingSeparator(path::Normalize(dirPath, '\\'));
    // Tested first so that a link whose target is gone, or is a file, still reaches DeleteTree
    // instead of ending at one of the two checks below.
    const bool isLink = files::LinkTarget(folder).has_value();
    // A folder that is already gone counts as deleted.
    if (!isLink && !files::Exists(folder)) return TRUE;
    if (!isLink && !files::IsFolder(folder)) return FALSE;  // a file is no folder to remove
    // The platform walks the names as stored, so files whose names have no
    // GBK form go too; a link (this path itself or one inside) is removed as
    // a link, never followed.
    return files::DeleteTree(folder) ? TRUE : FALSE;
}

// Gives 0 for a null or empty path and 1 when the folder does not exist, otherwise what
// DeleteMatching returns. An ending of ".tmp" becomes the pattern "*.tmp"; a null or empty one
// becomes "*" and matches every name.
int DeleteMatchingFiles(const char* folderPath, const char* ending) {
    if (!folderPath || !*folderPath) return 0;
    if (!files::Exists(folderPath)) return 1;
    const std::string folder =
        path::WithTrailingSeparator(path::WithoutTrailingSeparator(path::Normalize(folderPath, '\\')));
    return files::DeleteMatching(folder, std::string("*") + (ending ? ending : ""));
}

// The ids are those of kFolders, and an empty name means the id has no backup archive. Id 27 has a
// single name without a market prefix, although GetDirectory gives it a folder for each market
// class.
CString GetBackupZipName(int id) {
    switch (id) {
        case 4: return "_selfSetting.zip";
        case 5: return "_selfSelfDir.zip";
        case 23: return "_selfExternDll.zip";
        case 24: return "_selfSplitDir.zip";
        case 25: return "_selfSplitRestoreDir.zip";
        case 26: return "_selfSplitSetting.zip";
        case 27: return "selfBlock.zip";
        case 28: return "_selfFace.zip";
        case 29: return "_selfSplitTempletDir.zip";
        case 30: return "_selfSplitStockPoolDir.zip";
        case 48: return "_selfIpAddr.zip";
        default: return "";
    }
}
