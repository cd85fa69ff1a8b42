// The install job of the data disk: classifying sources, the day-folder
// converter, zip archives and CVqDisk::RunInstallJob.
#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>

#include "app/DirectoryTable.h"
#include "app/NumericUtil.h"
#include "app/ZipDll.h"
#include "data/BarWorker.h"
#include "data/CDadFileReader.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/DfxExporter.h"
#include "data/FinanceHistoryStore.h"
#include "data/InstallJobRecord.h"
#include "data/InstallJob.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {

// Shared by all jobs and not owned here. The atomic protects the pointer only, not the lifetime of
// the window behind it.
std::atomic<InstallNotifyWindow*> g_installNotify{nullptr};

// The day folder is process-wide state: InstallSource sets it and ReadDayFolderBars picks it up,
// since its parameters carry no folder. Every access goes through the two functions below, which
// hold this lock.
std::mutex& DayFolderLock() {
    static std::mutex lock;
    return lock;
}
CString& DayFolderSlot() {
    static CString folder;
    return folder;
}
void SetDayFolder(const CString& folder) {
    std::lock_guard<std::mutex> guard(DayFolderLock());
    DayFolderSlot() = folder;
}
CString GetDayFolder() {
    std::lock_guard<std::mutex> guard(DayFolderLock());
    return DayFolderSlot();
}

// Folds only A to Z, so the result does not depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the last path component starts (after the last separator; a GBK
// trail byte 0x5C counts as a separator only outside a double-byte pair).
size_t LastComponentStart(std::string_view p) {
    // For C:\data\a.zip the result is 8. A path that ends in a separator gives its own length,
    // that is, an empty last component.
    size_t start = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < p.size()) {
            ++i;
            continue;
        }
        if (IsSeparator(p[i])) start = i + 1;
    }
    return start;
}

// The text after the first '.' of the last component; nullopt without one.
std::optional<std::string_view> ExtensionOf(std::string_view p) {
    // Starting at the last component keeps dots in folder names out. The first dot counts, so
    // a.b.dad has the extension b.dad and is not taken for a dad file.
    const size_t start = LastComponentStart(p);
    const size_t dot = p.find('.', start);
    if (dot == std::string_view::npos) return std::nullopt;
    return p.substr(dot + 1);
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

CString WithTrailingSeparator(const CString& path) {
    if (path.IsEmpty() || IsSeparator(path.view().back())) return path;
    return path + "\\";
}

// The market folder a day folder lies in ("shase" of data\shase\day\), or
// empty when its parent is not a market folder.
CString ParentFolderName(const CString& folder) {
    std::string_view p = folder.view();
    while (!p.empty() && IsSeparator(p.back())) p.remove_suffix(1);
    p = p.substr(0, LastComponentStart(p));
    while (!p.empty() && IsSeparator(p.back())) p.remove_suffix(1);
    return CString(p.substr(LastComponentStart(p)));
}

// The stocks of every market but the block-index and former-names ones.
std::vector<StockInfo> CollectInstallStocks() {
    // The stocks are copied so that the long installation can run without holding the market lock.
    std::vector<StockInfo> stocks;
    MarketReadLock lock;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        if (key == kMarketFormerNames || key == kMarketBlockIndex) return;
        for (int i = 0; i < market.GetStockCount(); ++i)
            if (const StockInfo* s = market.GetStock(i)) stocks.push_back(*s);
    });
    return stocks;
}

// Frees a converter on every way out, exceptions included. The disk can be its own converter, for
// day folders, and must then not be deleted; any other converter was created for this source.
struct ConverterHolder {
    CVqDisk* disk;
    IDataConverter* converter = nullptr;
    ~ConverterHolder() { Release(); }
    void Release() {
        if (converter != disk) delete converter;
        converter = nullptr;
    }
};

}  // namespace

InstallNotifyWindow* GetInstallNotifyWindow() { return g_installNotify.load(); }
void SetInstallNotifyWindow(InstallNotifyWindow* window) { g_installNotify.store(window); }

// Returns the window's own answer, or 0 without a window. RunInstallJob uses the answer to its
// first notice as the address of the continue flag.
LRESULT SendInstallProgress(InstallProgress& progress) {
    InstallNotifyWindow* window = GetInstallNotifyWindow();
    return window ? window->SendInstallMessage(kInstallProgressNotice, reinterpret_cast<LPARAM>(&progress)) : 0;
}

// Nothing of value may be kept here: the folder is deleted before each extraction and at the end
// of a job.
CString GetInstallUnzipFolder() { return GetDirectory(7) + "$&Temp^\\"; }

int IsZipFile(const char* path) {
    if (!path || !*path) return 0;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return 0;
    uint8_t head[4] = {};
    if (file.Read(head, sizeof head) != sizeof head) return 0;
    // These are the bytes PK 3 4, the signature of a zip archive's first local file header, so an
    // archive is recognised whatever its extension.
    return LoadUnaligned<uint32_t>(head) == 0x04034B50 ? 1 : 0;
}

int UnzipFile(const char* archive, const char* folder) {
    if (!archive || !*archive || !folder || !*folder) return 0;
    if (!files::IsFile(archive) || !files::IsFolder(folder)) return 0;
    // Any exception from the plug-in becomes a plain failure, the same result as when there is no
    // plug-in.
    try {
        CZipDll* zip = GetZipPlugin();
        return zip ? zip->UnZip(archive, folder) : 0;
    } catch (...) {
        return 0;
    }
}

int ExtractZipToTemp(std::vector<CString>& list, const char* archive) {
    const CString folder = GetInstallUnzipFolder();
    // Emptied first, or files of an earlier archive would be listed with this one's.
    DeleteDirectoryTree(folder);
    CreateDirectoryPath(folder, TRUE);
    // The count covers entries the list already had; after a failed extraction the list is
    // unchanged.
    if (!UnzipFile(archive, folder)) return static_cast<int>(list.size());
    for (const files::Entry& entry : files::List(folder.view()))
        if (!entry.isFolder) list.push_back(folder + entry.name.c_str());
    return static_cast<int>(list.size());
}

int CVqDisk::HasExtension(const char* path, const char* extension) {
    if (!path || !extension) return 0;
    const auto ext = ExtensionOf(path);
    if (!ext || ext->empty()) return 0;
    return EqualsNoCase(TrimBlanks(*ext), extension) ? 1 : 0;
}

void CVqDisk::ScaleAmounts(BarRecord* records, int count, double divisor) {
    if (!records || count <= 0) return;
    for (int i = 0; i < count; ++i) records[i].m_nAmount = TruncateToInt32(records[i].m_nAmount / divisor);
}

// Works in two modes. With a list it only expands the path into sources and returns null, which is
// then no failure. Without one it returns the converter of a single source: this object for a day
// folder, which the caller must not delete, or a new reader that the caller owns.
IDataConverter* CVqDisk::OpenDataSource(const char* path, DWORD* kind, std::vector<CString>* list) {
    if (kind) *kind = kDataDayBars;
    const CString source(path ? path : "");
    if (source.IsEmpty()) return nullptr;
    const auto ext = ExtensionOf(source.view());
    if (!ext) {
        if (list) {
            const std::string_view p = source.view();
            // D:\old\Data stands for a whole data folder and yields its shase\DAY and sznse\DAY
            // folders. With a trailing separator the path no longer ends in DATA and counts as a
            // single day folder.
            if (p.size() > 4 && EqualsNoCase(p.substr(p.size() - 4), "DATA")) {
                const CString root = WithTrailingSeparator(source);
                list->push_back(root + "shase\\DAY\\");
                list->push_back(root + "sznse\\DAY\\");
            } else {
                list->push_back(WithTrailingSeparator(source));
            }
            return nullptr;
        }
        if (kind) *kind |= 0x2000;
        return this;
    }
    if (EqualsNoCase(*ext, "zip") || IsZipFile(source)) {
        // Extracted files are added without being classified; that happens when InstallSource
        // opens each one.
        if (list) ExtractZipToTemp(*list, source);
        return nullptr;
    }
    if (list) {
        // Any extension is accepted at this stage; an unsuitable file shows up as an open error in
        // InstallSource.
        list->push_back(source);
        return nullptr;
    }
    const std::string_view trimmed = TrimBlanks(*ext);
    if (EqualsNoCase(trimmed, "dad")) return new CDadFileReader;
    if (EqualsNoCase(trimmed, "dfx")) return new CDfxFileReader;
    // Both bits together give 0x6000 under the mask 0xF000, so InstallSource does not mistake an
    // unknown format for a day folder, which has 0x2000 alone.
    if (kind) *kind |= 0x2000 | 0x4000;
    return nullptr;
}

// The bars lie in the calling thread's bar worker buffer, so the next read on this thread
// overwrites them. An empty result stands for both a missing file and a failed read.
ConvertedBars CVqDisk::ReadDayFolderBars(const DataRequest& request, int) {
    const CString folder = GetDayFolder();
    if (folder.IsEmpty()) return {};
    // A market's day folder (data\shase\day\) serves that market's stocks
    // only: Shanghai 000001 is not Shenzhen 000001.
    const CString parent = ParentFolderName(folder);
    const MarketType type = request.m_code.m_wMarket;
    const bool stocks = MarketClassOf(type) == kMarketClassStocks;
    if (EqualsNoCase(parent.view(), "shase") && !(stocks && ExchangeOf(type) == 0x0100)) return {};
    if (EqualsNoCase(parent.view(), "sznse") && !(stocks && ExchangeOf(type) == 0x0200)) return {};
    const CString path =
        BuildDataFilePath(&request.m_code, static_cast<uint16_t>(request.m_header.m_wType), 0, folder, nullptr);
    if (path.IsEmpty()) return {};
    // Read only: an import never creates files in the folder it reads.
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return {};
    const uint64_t length = file.GetLength();
    // An incomplete record at the end is dropped by the division, and the cap keeps the byte size
    // within a 32-bit int.
    const uint64_t count = std::min<uint64_t>(length / sizeof(BarRecord), 0x7FFFFFFF / sizeof(BarRecord));
    if (count == 0) return {};
    std::vector<BarRecord>& buffer = GetThreadBarWorker().ReadBuffer();
    buffer.resize(static_cast<size_t>(count));
    const UINT bytes = static_cast<UINT>(count * sizeof(BarRecord));
    if (file.Read(buffer.data(), bytes) != bytes) return {};
    for (BarRecord& bar : buffer) bar.m_dwExtraHandle = 0;
    return {buffer.data(), static_cast<int>(count)};
}

namespace {

// The texts of the job's report.
constexpr const char* kReportStart = "提示信息开始\r\n\r\n";
constexpr const char* kReportEnd = "提示信息终止\r\n\r\n";
constexpr const char* kStoppedBetweenSources = "被用户强制终止!!!\r\n\r\n";
constexpr const char* kStoppedBetweenStocks = "\r\n被用户强制终止!!!\r\n\r\n";

// State passed through all steps of one job. The flag belongs to the window that supplied it;
// without one the job cannot be stopped.
struct JobState {
    InstallNotifyWindow* window = nullptr;
    std::atomic<int>* keepGoing = nullptr;
    InstallProgress progress;
    CString report;

    void Send(LONG kind) {
        progress.m_nKind = kind;
        SendInstallProgress(progress);
    }
    bool Stopped() const { return keepGoing && keepGoing->load() == 0; }
};

// Installs one source; false when the user stopped the job.
bool InstallSource(CVqDisk& disk, JobState& job, const CString& source, const std::vector<StockInfo>& stocks) {
    job.progress.m_strText = source;
    job.progress.m_nKind = 5;
    DWORD kind = kDataDayBars;
    ConverterHolder holder{&disk};
    holder.converter = disk.OpenDataSource(source, &kind, nullptr);
    // Has to be set before any bars are read, because ReadDayFolderBars finds its folder only
    // there.
    if ((kind & 0xF000) == 0x2000) SetDayFolder(source);
    if (!holder.converter) {
        job.report += "打开文件 " + source + " 错误!!!\r\n\r\n";
        // A source that cannot be opened is reported but still answers true, so InstallPath goes
        // on to the next one.
        return true;
    }
    if (!holder.converter->Open(source, job.keepGoing)) {
        job.report += "初始化文件 " + source + " 失败，请您确认磁盘空间是否够用!!!\r\n\r\n";
        // Released before the notice, so the converter is already gone when the window handles it.
        holder.Release();
        job.Send(8);
        return true;
    }
    job.report += "):安装文件 " + source + " 数据开始!!!\r\n\r\n";
    if (job.Stopped()) {
        job.report += kStoppedBetweenSources;
        return false;
    }
    DataRequest request;
    // The mask keeps the data kind and drops the source flags such as 0x2000.
    request.m_header.m_wType = static_cast<uint16_t>(kind & 0xF0);
    job.progress.m_nPosition = 0;
    job.progress.m_nTotal = static_cast<LONG>(stocks.size());
    job.Send(5);
    const bool dad = CVqDisk::HasExtension(source, "dad") != 0;
    int counter = 0;
    for (const StockInfo& stock : stocks) {
        // Checked before each stock; bars saved so far stay installed. RunInstallJob resets the
        // day folder that this early return leaves set.
        if (job.Stopped()) {
            job.report += kStoppedBetweenStocks;
            return false;
        }
        request.m_code = stock.m_code;
        int unit = GetPriceUnitOfCode(&stock.m_code);
        if (unit <= 0) unit = 1;
        ConvertedBars bars = holder.converter->ReadBars(request, unit);
        if (bars) {
            // Bars from dad files have their amounts divided by 1000, in place in the converter's
            // buffer. Each ReadBars result is scaled once and must be saved before the next call
            // replaces it.
            if (dad) CVqDisk::ScaleAmounts(bars.m_pBars, bars.m_nCount, 1000.0);
            BarRequestHead head{};
            head.m_nPeriod = 1;
            head.m_nKind = static_cast<int16_t>(kind & 0xF0);
            head.m_code = stock.m_code;
            CVqDisk::SaveBarsAfterHours(&head, bars.m_pBars, bars.m_nCount);
            CString line;
            line.Format(" %04i.股票 ", counter);
            job.report += line + stock.m_code.GetCode() + "-" + stock.GetName() + " 数据成功安装!\r\n";
            ++counter;
        }
        // The position counts every stock tried, while counter numbers only those with bars: three
        // stocks, the second without data, end at position 3 and counter 2.
        ++job.progress.m_nPosition;
        job.Send(5);
    }
    // Cleared so that this folder does not stay in force for a later source.
    if (holder.converter == &disk) SetDayFolder(CString());
    holder.Release();
    job.report += "\r\n):安装文件 " + source + " 数据结束!!!\r\n\r\n";
    return true;
}

// Installs the record's path; true for success.
bool InstallPath(CVqDisk& disk, JobState& job, const InstallJobRecord& record) {
    if (record.m_dwFlags & kJobFinanceHistory) {
        job.report += "操作:\r\n安装财务报表分析数据文件\r\n\r\n路径:\r\n" + record.m_strPath + "\r\n\r\n信息:\r\n";
        // The record is constant, so the job's window is filled into a copy when the record names
        // none.
        InstallJobRecord copy = record;
        if (!copy.m_pNotifyWnd) copy.m_pNotifyWnd = job.window;
        CString result;
        {
            CFinanceHistoryStore store;
            store.InstallPackage(result, copy, job.keepGoing);
        }
        job.report += result + "\r\n\r\n";
        if (job.window) job.window->PostDragDataNotice(0x1002, 0);
        // Answers true whatever the package's result text says; that text goes into the report.
        return true;
    }
    std::vector<CString> sources;
    // The first call only lists the sources; InstallSource calls again for each one to get its
    // converter.
    disk.OpenDataSource(record.m_strPath, nullptr, &sources);
    if (sources.empty()) {
        job.report += "无法识别的数据格式!!!\r\n\r\n";
        return false;
    }
    // Gathered once and used for all sources, so stocks added to the markets during the job are
    // not included.
    const std::vector<StockInfo> stocks = CollectInstallStocks();
    for (const CString& source : sources) {
        try {
            if (!InstallSource(disk, job, source, stocks)) return false;
        } catch (const std::exception&) {
            // An exception skips the reset at the end of InstallSource, so it is repeated here.
            // The holder has already freed the converter, and the loop continues with the next
            // source.
            SetDayFolder(CString());
            job.Send(8);
        }
    }
    return true;
}

}  // namespace

void CVqDisk::RunInstallJob(const InstallJobRecord* record, void*) {
    if (!record || (record->m_dwFlags & kJobNothing)) return;
    // The record's own window first: a window closed since an earlier job
    // must not swallow the reports of later ones.
    if (record->m_pNotifyWnd || !GetInstallNotifyWindow()) SetInstallNotifyWindow(record->m_pNotifyWnd);
    JobState job;
    job.window = GetInstallNotifyWindow();
    job.report = kReportStart;
    bool ok = true;
    try {
        if (record->m_dwFlags & kJobInstallPath) {
            job.progress.m_nTotal = -1;
            job.progress.m_nKind = 0;
            // The window answers the opening notice of kind 0 with the address of its continue
            // flag. That flag must outlive the job, which writes to it once more at the very end.
            job.keepGoing = reinterpret_cast<std::atomic<int>*>(SendInstallProgress(job.progress));
            // Set to 1 because the previous job left 0 in it, which would stop this one at its
            // first check.
            if (job.keepGoing) job.keepGoing->store(1);
            ok = InstallPath(*this, job, *record);
        } else if (record->m_dwFlags & kJobExport) {
            CString result;
            job.report += CDfxExporter(job.window).Run(result, record->m_export);
        }
    } catch (const std::exception&) {
        job.report += "处理过程中出现异常错误,不能完整进行!!!\r\n\r\n";
        // Has to be sent before the window is cleared: afterwards SendInstallProgress finds no
        // window and sends nothing.
        job.Send(7);
        SetInstallNotifyWindow(nullptr);
        job.window = nullptr;
        ok = false;
    }
    // Also covers a stopped job, where InstallSource returns with the day folder still set.
    SetDayFolder(CString());
    // By now the converters are gone, so no reader still holds an extracted file open.
    DeleteDirectoryTree(GetInstallUnzipFolder());
    if (job.window && GetInstallNotifyWindow()) {
        // In the closing notice of kind 2 the total carries the outcome, 1 for success and -1
        // otherwise; the report text follows in a message of its own.
        job.progress.m_nTotal = ok ? 1 : -1;
        job.Send(2);
        job.report += kReportEnd;
        FlagTextRecord report;
        report.m_strText = job.report;
        // The report is a local object, so the window may use the pointer only during this call
        // and must copy any text it keeps.
        job.window->SendInstallMessage(kInstallReportNotice, reinterpret_cast<LPARAM>(&report));
    }
    // Written last, after all notices, so a 0 from here means that the job is over. Export jobs
    // never received a flag.
    if (job.keepGoing) job.keepGoing->store(0);
}
