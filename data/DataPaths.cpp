/*
 * Maps a stock code, data kind and period to the file that holds the data, and keeps the root
 * folders these paths start from. The roots are read from the settings once, under one lock, and
 * each root getter triggers that reading itself, so no start-up call is required. A path grows
 * from left to right: root and market folder, sub-folder of the kind, file code, extension. For
 * futures the file code may be shortened to product and month, so contracts of different years can
 * share a file name.
 */
#include "data/DataPaths.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/MarketTypeName.h"
#include "data/MarketType.h"
#include "platform/Profile.h"

namespace {
struct Roots {
    std::mutex lock;
    bool ready = false;
    CString afterHours;
    CString intraday;
    CString info;
};

// Built at the first call, so code that runs during the static initialisation of other files can
// use it too.
Roots& GetRoots() {
    static Roots roots;
    return roots;
}

constexpr const char* kRootSection = "数据读取路径";

void EnsureTrailingBackslash(CString& path) {
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/') path += '\\';
}

// Reads one root key; an empty value is written back so the key exists.
CString ReadRootKey(const char* key, const CString& ini) {
    CString value = GetPrivateProfileCString(kRootSection, key, "", ini);
    if (value.IsEmpty())
        WritePrivateProfileString(kRootSection, key, "", ini);
    else
        EnsureTrailingBackslash(value);
    return value;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int CodeLength(const StockCode& code) {
    int n = 0;
    while (n < 6 && code.m_szCode[n] != '\0') ++n;
    return n;
}

struct KindFile {
    const char* folder;     // null: no sub-folder
    const char* extension;  // null: no extension
};

// Periods without a case, 0 and 1 among them, fall back to the day file. HasOwnBarFile lists the
// periods that have a file of their own, so a period added here must be added there.
KindFile DayFile(int period) {
    switch (period) {
    case 7: return {"week\\", ".week"};
    case 30: return {"month\\", ".month"};
    case 90: return {"season\\", ".season"};
    case 360: return {"year\\", ".year"};
    default: return {"day\\", ".day"};
    }
}

// The period counts steps of five minutes: 3 is 15 minutes, 24 is 120. A null period counts as 1.
KindFile FiveMinuteFile(const int16_t* period) {
    switch (period ? *period : 1) {
    case 3: return {"min15\\", ".15"};
    case 6: return {"min30\\", ".30"};
    case 12: return {"min60\\", ".60"};
    case 24: return {"min120\\", ".120"};
    default: return {"min\\", ".nmn"};
    }
}

// The sub-folder and extension of an ordinary kind; both null for others.
KindFile FileOfKind(uint16_t kind, const int16_t* period) {
    switch (kind) {
    case kDataDayBars: return DayFile(period ? *period : 1);
    case kDataFiveMinuteBars: return FiveMinuteFile(period);
    // The extension is the same as for five-minute bars, so only the folder keeps the two files of
    // a code apart.
    case kDataMinuteBars: return {"min1\\", ".nmn"};
    case kDataTrend: return {"tend\\", ".ten3"};
    case kDataTicks: return {"TICK\\", ".tik"};
    case kDataTickSummary: return {"TICK\\", ".tks"};
    case kDataBso: return {"tend\\", ".bso"};
    case kDataFinance: return {"FINANCE\\", ".fin"};
    case kDataBaseInfo: return {"BASE\\", ".txt"};
    default: return {nullptr, nullptr};
    }
}

// The fixed file names directly in the after-hours root.
const char* RootFileOfKind(uint16_t kind) {
    switch (kind) {
    case kDataNotice: return "notice.txt";
    case kDataShanghaiNew: return "shNew.txt";
    case kDataShenzhenNew: return "szNew.txt";
    case kDataQlNew: return "qlNew.txt";
    case kDataQsNew: return "qsNew.txt";
    case kDataQtNew: return "qtNew.txt";
    default: return nullptr;
    }
}

// Creates a data sub-folder once per process: paths are built for every
// load, and the folders, once made, stay. (Writers create the folder of a
// file again when they open it.)
void EnsureFolder(const CString& folder) {
    static std::mutex lock;
    static std::unordered_set<std::string> made;
    {
        // The lock is not held while the folder is made, so disk work does not block other
        // threads; two of them may try to make the same folder at once.
        std::lock_guard<std::mutex> guard(lock);
        if (made.count(folder.str())) return;
    }
    // A failed creation is not recorded, so the next path tries again.
    if (!CreateDirectoryPath(folder, TRUE)) return;
    std::lock_guard<std::mutex> guard(lock);
    made.insert(folder.str());
}

CString FileCodeOf(const StockCode& code, int mode) {
    if (mode == kPathShortCode) return MakeShortFileCode(&code);
    StockCode month{};
    if (MapFuturesMonthCode(&code, &month)) return month.GetCode();
    return code.GetCode();
}
}  // namespace

void InitDataRoots() {
    Roots& roots = GetRoots();
    // Held through the whole set-up, so a second thread waits for complete roots. Nothing below
    // may call the root getters, because they lock this same mutex, which is not recursive.
    std::lock_guard<std::mutex> guard(roots.lock);
    if (roots.ready) return;
    const CString ini = GetDirectory(DIR_SETTING) + "CompMan.INI";
    roots.afterHours = ReadRootKey("盘后数据", ini);
    roots.intraday = ReadRootKey("盘中数据", ini);
    // The default is not written to the settings, so while the key is empty the root follows the
    // program's folder.
    if (roots.afterHours.IsEmpty()) roots.afterHours = GetAppDirectory() + "data\\";
    if (roots.intraday.IsEmpty()) roots.intraday = GetAppDirectory() + "LOND\\dat\\";
    CreateDirectoryPath(roots.afterHours + "qsinfo\\", TRUE);
    CreateDirectoryPath(roots.afterHours + "OTHER\\", TRUE);
    CreateDirectoryPath(roots.intraday, TRUE);

    roots.info = GetDirectory(DIR_INFO_DATA) +
                 GetPrivateProfileCString(kRootSection, "当前缺省资讯数据路径", "wsat", GetMainProfilePath());
    CreateDirectoryPath(roots.info, TRUE);
    EnsureTrailingBackslash(roots.info);
    for (const char* exchange : {"SHASE\\", "SZNSE\\"}) {
        CreateDirectoryPath(roots.info + exchange, TRUE);
        for (const char* sub : {"INFO2\\", "INFO1\\", "F10\\"}) CreateDirectoryPath(roots.info + exchange + sub, TRUE);
    }
    CreateDirectoryPath(roots.info + "spec\\", TRUE);
    roots.ready = true;
}

void InitDataStore() {
    InitDataRoots();
    // The store has no further start-up work of its own yet.
}

CString GetAfterHoursRoot() {
    // This must run before the guard is taken, as it locks the same mutex. The root is returned as
    // a copy made under the lock, so a later SetAfterHoursRoot does not change it.
    InitDataRoots();
    std::lock_guard<std::mutex> guard(GetRoots().lock);
    return GetRoots().afterHours;
}

CString SetAfterHoursRoot(const CString& path) {
    InitDataRoots();
    if (path.IsEmpty()) return GetAfterHoursRoot();
    CString root = path;
    EnsureTrailingBackslash(root);
    CreateDirectoryPath(root, TRUE);
    WritePrivateProfileString(kRootSection, "盘后数据", root, GetDirectory(DIR_SETTING) + "CompMan.INI");
    std::lock_guard<std::mutex> guard(GetRoots().lock);
    GetRoots().afterHours = root;
    return root;
}

CString GetIntradayRoot() {
    InitDataRoots();
    std::lock_guard<std::mutex> guard(GetRoots().lock);
    return GetRoots().intraday;
}

CString GetInfoRoot() {
    InitDataRoots();
    std::lock_guard<std::mutex> guard(GetRoots().lock);
    return GetRoots().info;
}

void ResetDataRootsForTesting() {
    Roots& roots = GetRoots();
    std::lock_guard<std::mutex> guard(roots.lock);
    roots.ready = false;
    roots.afterHours.Empty();
    roots.intraday.Empty();
    roots.info.Empty();
}

CString GetMarketFolder(unsigned short marketType) {
    return GetAfterHoursRoot() + MarketTypeName(marketType) + "\\";
}

bool IsSafeFileCode(const CString& code) {
    bool onlyDots = true;
    for (char c : code.view()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
        if (c != '.') onlyDots = false;
    }
    // Names of dots alone, such as "..", would lead to another folder. Empty text passes here, so
    // callers must test for it themselves.
    return !onlyDots || code.IsEmpty();
}

// For other periods BuildDataFilePath still returns a path, that of the base file: day bars of
// period 5 give the .day file.
bool HasOwnBarFile(uint16_t kind, int16_t period) {
    switch (kind) {
    case kDataDayBars:
        return period == 0 || period == 1 || period == 7 || period == 30 || period == 90 || period == 360;
    case kDataFiveMinuteBars:
        return period == 0 || period == 1 || period == 3 || period == 6 || period == 12 || period == 24;
    case kDataMinuteBars: return period == 0 || period == 1;
    default: return false;
    }
}

CString BuildDataFilePath(const StockCode* code, uint16_t kind, int mode, const char* root, const int16_t* period) {
    const bool ownRoot = root && *root;
    // These kinds ignore the code, the mode and the caller's root.
    if (const char* name = RootFileOfKind(kind)) return GetAfterHoursRoot() + name;

    CString path = ownRoot ? CString(root) : (code ? GetMarketFolder(code->m_wMarket) : CString());
    if (path.IsEmpty()) return path;  // nothing to build on: never a path relative to the current folder
    // The sub-folder is left out only for a caller's root with a mode other than
    // kPathWithSubFolder.
    const bool addFolder = mode == kPathWithSubFolder || !ownRoot;
    // These two kinds get the folder itself, ending in a backslash, without a file name.
    if (kind == kDataStatistics || kind == kDataOther) {
        path += "OTHER\\";
        if (addFolder) EnsureFolder(path);
        return path;
    }
    const KindFile file = FileOfKind(kind, period);
    if (file.folder && addFolder) {
        path += file.folder;
        EnsureFolder(path);
    }
    if (code) {
        CString fileCode = FileCodeOf(*code, mode);
        fileCode.TrimRight();
        // Without this check a blank code would give a bare extension such as ".day", and a code
        // with a separator would reach another folder.
        if (!IsSafeFileCode(fileCode) || fileCode.IsEmpty()) return CString();
        path += fileCode;
    }
    path.TrimRight();
    // Code 600000 with day bars of period 7 ends in week\600000.week below its market's folder.
    if (file.extension) path += file.extension;
    return path;
}

int StripContractDigits(const StockCode* code, StockCode* out, int keep) {
    if (!code || !out) return 0;
    const int n = CodeLength(*code);
    if (n < 2) return 0;
    StockCode result{};
    result.m_wMarket = code->m_wMarket;
    int used = 0;
    for (int i = 0; i < n; ++i) {
        const char c = code->m_szCode[i];
        // Digits are dropped between the first keep characters and the last two: CA2405 with keep
        // 0 becomes CA05.
        if (i < keep || i >= n - 2 || !IsDigit(c)) result.m_szCode[used++] = c;
    }
    *out = result;
    return 1;
}

int MapFuturesMonthCode(const StockCode* code, StockCode* out) {
    if (!code || !out || MarketClassOf(code->m_wMarket) != kMarketClassFutures) return 0;
    const char* c = code->m_szCode;
    bool hasNonLetter = false;
    // Closing zeros count as non-letters, so only a code of six letters is refused.
    for (int i = 0; i < 6; ++i) hasNonLetter = hasNonLetter || !IsLetter(c[i]);
    if (!hasNonLetter) return 0;
    const int n = CodeLength(*code);
    StockCode result{};
    result.m_wMarket = code->m_wMarket;
    char* o = result.m_szCode;
    const auto appendA = [o]() {
        const int used = static_cast<int>(strnlen(o, 6));
        if (used < 6) o[used] = 'A';
    };
    const MarketType group = MarketGroupOf(code->m_wMarket);
    switch (group) {
    case 0x4100:
        if (!IsLetter(c[0])) return 0;
        o[0] = c[0];
        // One product letter: A2405 keeps the two month digits and gives A05. For product A an
        // even year adds the mark, A05A, so A2405 and A2505 get different files.
        std::memcpy(o + 1, n <= 3 ? c + 1 : c + 3, 3);
        if (c[0] == 'A' && IsDigit(c[1]) && IsDigit(c[2]) && ((c[1] - '0') * 10 + (c[2] - '0')) % 2 == 0) appendA();
        break;
    case 0x4300:
        if (!IsLetter(c[0]) && !IsLetter(c[1])) return 0;
        o[0] = c[0];
        o[1] = c[1];
        // Three-digit contracts skip the year digit: SR405 gives SR05, then SR05A because 4 is
        // even, while SR505 stays SR05.
        std::memcpy(o + 2, n < 5 ? c + 2 : c + 3, 2);
        if ((std::strncmp(c, "WS", 2) == 0 || std::strncmp(c, "SR", 2) == 0) && IsDigit(c[2]) && (c[2] - '0') % 2 == 0)
            appendA();
        break;
    case 0x4400:
        // Kind 1 of this group is not mapped, so FileCodeOf keeps its full code.
        if (KindOf(code->m_wMarket) == 1) return 0;
        [[fallthrough]];
    case 0x4200:
    case 0x4500:
    case 0x4800:
    case 0x4900:
        if (!IsLetter(c[0]) && !IsLetter(c[1])) return 0;
        o[0] = c[0];
        o[1] = c[1];
        // Four-digit contracts skip both year digits, so CU2405 gives CU05; a short code such as
        // CU05 stays as it is.
        std::memcpy(o + 2, n < 5 ? c + 2 : c + 4, 2);
        break;
    case 0x4610:
    // StripContractDigits fills out itself, so the copy after the switch is not needed.
    case 0x4620: return StripContractDigits(code, out, 0);
    default: return 0;
    }
    *out = result;
    return 1;
}

CString MakeShortFileCode(const StockCode* code) {
    if (!code) return CString();
    const CString text = code->GetCode();
    // The first two characters are dropped: 000001 becomes 0001.
    if (MarketGroupOf(code->m_wMarket) == kMarketShenzhen) return text.Mid(2, 4);
    return text;
}
