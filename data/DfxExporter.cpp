/*
 * Writes chosen bar records of Shanghai and Shenzhen stocks into one exchange file. Run lists the
 * source files, turns the request into a date list and passes it to ExportDates, which writes the
 * head, one entry per stock with matching records and an end marker. The files must be listed
 * before the dates are built, because a span of 0 takes its dates from the first listed file.
 * While m_bAllDates is set, EntryData extends the date list with the new dates of each file it
 * reads, using m_knownDates to tell which are new.
 */
#include "data/DfxExporter.h"

#include <mutex>
#include <unordered_map>

#include "app/BarTime.h"
#include "data/BarRecord.h"
#include "data/DataPaths.h"
#include "data/MarketType.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace {

constexpr int kRecordBytes = 30;
constexpr const char* kNoOutputText = "^_^ 请您告诉我您要将结果输出到何处?\r\n\r\n或者您指定的日期为无效日期\r\n\r\n";

// Guards g_selected; the getter returns a copy, so a selection changed during an export does not
// affect the list already built.
std::mutex g_selectedLock;
std::vector<StockCode> g_selected;

CString Format1(const char* format, const CString& path) {
    CString text;
    text.Format(format, path.GetString());
    return text;
}

// The code of a stock file: the first six characters of its name before
// its first dot.
StockCode CodeOfFile(const CString& path, MarketType market) {
    std::string_view p = path.view();
    const size_t slash = p.find_last_of("\\/");
    if (slash != std::string_view::npos) p.remove_prefix(slash + 1);
    // find gives npos without a dot, and min then cuts at six, so 600000.day and 600000 both give
    // 600000.
    p = p.substr(0, std::min(p.find('.'), static_cast<size_t>(6)));
    StockCode code{};
    code.m_wMarket = market;
    code.SetCodeText(p);
    return code;
}

bool ReadBarFile(const CString& path, std::string& bytes) {
    bytes.clear();
    return files::ReadAll(path.view(), bytes) && !bytes.empty();
}

}  // namespace

void SetDfxSelectedStocks(const std::vector<StockCode>& stocks) {
    std::lock_guard<std::mutex> guard(g_selectedLock);
    g_selected = stocks;
}

std::vector<StockCode> GetDfxSelectedStocks() {
    std::lock_guard<std::mutex> guard(g_selectedLock);
    return g_selected;
}

void CDfxExporter::Note(LONG kind, LONG total, LONG position) {
    if (!m_pWindow) return;
    InstallProgress progress;
    progress.m_nKind = kind;
    progress.m_nTotal = total;
    progress.m_nPosition = position;
    progress.m_strText = m_strOutput;
    // progress lives on this stack frame, so the receiver must not keep the pointer after
    // answering.
    const LRESULT answer = m_pWindow->SendInstallMessage(kInstallProgressNotice, reinterpret_cast<LPARAM>(&progress));
    // Only the start note's answer is taken as the flag's address; 0 leaves a null pointer, which
    // Stopped reads as keep going. The flag must outlive the export.
    if (kind == 0) m_pKeepGoing = reinterpret_cast<std::atomic<int>*>(answer);
}

CString CDfxExporter::Run(CString& result, const DfxExportRequest& request) {
    m_strOutput = request.m_strOutputPath;
    ListSourceFiles(request.m_lOption);
    std::vector<int> dates;
    BuildDateList(request.m_lFirstDate, request.m_lSpan, dates);
    return ExportDates(result, dates, request.m_lOption);
}

int CDfxExporter::ListSourceFiles(int minuteOption) {
    m_files.clear();
    m_nShanghaiFiles = m_nShenzhenFiles = 0;
    const std::vector<StockCode> selected = GetDfxSelectedStocks();
    for (const MarketType market : {kMarketShanghai, kMarketShenzhen}) {
        const CString folder = GetMarketFolder(market) + (minuteOption ? "min\\" : "day\\");
        // ExportDates tells a file's market from its index alone, so all Shanghai files must be
        // added before the first Shenzhen one, and each count is taken as the growth of the list.
        const size_t before = m_files.size();
        if (files::IsFolder(folder.view())) {
            if (!selected.empty()) {
                for (const StockCode& code : selected) {
                    if (MarketGroupOf(code.m_wMarket) != market) continue;
                    const CString path = folder + code.GetCode() + ".day";
                    if (files::IsFile(path.view())) m_files.push_back(path);
                }
            } else {
                for (const files::Entry& entry : files::List(folder.view()))
                    if (!entry.isFolder) m_files.push_back(folder + entry.name.c_str());
            }
        }
        (market == kMarketShanghai ? m_nShanghaiFiles : m_nShenzhenFiles) = static_cast<int>(m_files.size() - before);
    }
    m_head.m_nFileCount = m_nShanghaiFiles + m_nShenzhenFiles;
    m_head.m_nTime = static_cast<int32_t>(CTime::GetCurrentTime().GetTime());
    return m_head.m_nFileCount;
}

void CDfxExporter::BuildDateList(int first, int span, std::vector<int>& dates) {
    dates.clear();
    m_knownDates.clear();
    m_bAllDates = span == 0;
    if (span == 0) {
        std::string bytes;
        if (!m_files.empty() && ReadBarFile(m_files.front(), bytes)) {
            // The set drops repeated dates while the vector keeps file order; the loop bound
            // ignores a partial record at the end.
            for (size_t at = 0; at + sizeof(BarRecord) <= bytes.size(); at += sizeof(BarRecord)) {
                const int date = static_cast<int>(LoadUnaligned<uint32_t>(bytes.data() + at));
                if (m_knownDates.insert(date).second) dates.push_back(date);
            }
        } else {
            dates.push_back(first);
            m_knownDates.insert(first);
        }
        return;
    }
    int last = 0;
    int64_t count = span;
    // A span this large is read as a last date: from 20240105, both 3 and 20240107 give the 5th,
    // 6th and 7th. The count is then unbounded, and the loop ends at that date or at the first
    // that is no valid past date.
    if (span >= 10000000) {
        if (DateNumberToCTime(first).GetTime() == 0 || DateNumberToCTime(span).GetTime() == 0) return;
        last = span;
        count = INT64_MAX;
    }
    CTime day = DateNumberToCTime(first);
    for (int64_t i = 0; i < count; ++i) {
        const int date = i == 0 ? first : TimeToDateNumber(day.GetTime());
        if (!IsValidPastDate(date)) break;
        dates.push_back(date);
        if (last && date >= last) break;
        day = DateNumberToCTime(date).GetTime() + 24 * 3600;
    }
}

int CDfxExporter::ReadDayRecords(int date, const CString& path, std::string& out, int mode) {
    if (path.IsEmpty() || !IsValidPastDate(date)) return 0;
    std::vector<int> one{date};
    const bool all = m_bAllDates;
    // With the flag set, EntryData would add every other date of the file to the list.
    m_bAllDates = false;
    out = EntryData(path, one, mode);
    m_bAllDates = all;
    return static_cast<int>(out.size());
}

std::string CDfxExporter::EntryData(const CString& path, std::vector<int>& dates, int mode) {
    std::string bytes, out;
    if (!ReadBarFile(path, bytes)) return out;
    const size_t count = bytes.size() / sizeof(BarRecord);
    auto dateAt = [&](size_t i) { return static_cast<int>(LoadUnaligned<uint32_t>(bytes.data() + i * sizeof(BarRecord))); };
    // A date that is new here was in none of the files read before, since each of those added its
    // own dates to the set, so one pass over the files is enough.
    if (m_bAllDates)
        for (size_t i = 0; i < count; ++i)
            if (m_knownDates.insert(dateAt(i)).second) dates.push_back(dateAt(i));
    // One pass indexes the file: the first record of each date, or the
    // records of each month and day.
    std::unordered_map<int, std::vector<size_t>> byKey;
    byKey.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Mode 1 drops the last four digits of the record's number and the year of the wanted
        // date: 3150930 / 10000 and 20240315 % 10000 both give 315. Mode 0 keeps just the first
        // record of a date.
        auto& slot = byKey[mode == 1 ? dateAt(i) / 10000 : dateAt(i)];
        if (mode == 1 || slot.empty()) slot.push_back(i);
    }
    static thread_local std::unordered_map<int, bool> valid;
    for (const int date : dates) {
        auto v = valid.find(date);
        if (v == valid.end()) v = valid.emplace(date, IsValidPastDate(date) != FALSE).first;
        if (!v->second) continue;
        const auto it = byKey.find(mode == 1 ? date % 10000 : date);
        if (it == byKey.end()) continue;
        for (const size_t i : it->second) out.append(bytes.data() + i * sizeof(BarRecord), kRecordBytes);
    }
    return out;
}

CString CDfxExporter::ExportOneDate(CString& result, int date, int mode) {
    if (m_strOutput.IsEmpty() || !IsValidPastDate(date)) return result = kNoOutputText;
    std::vector<int> dates{date};
    const bool all = m_bAllDates;
    // Cleared for two reasons: EntryData must not widen the list, and ExportDates would otherwise
    // see one date with the flag set and call back here without end.
    m_bAllDates = false;
    result = ExportDates(result, dates, mode);
    m_bAllDates = all;
    return result;
}

CString CDfxExporter::ExportDates(CString& result, std::vector<int>& dates, int mode) {
    if ((dates.empty() && !m_bAllDates) || m_strOutput.IsEmpty()) return result = kNoOutputText;
    const bool single = dates.size() == 1;
    if (single && m_bAllDates) return ExportOneDate(result, dates[0], mode);
    CAtomicFile file;
    if (!file.Open(m_strOutput, CFile::modeCreate | CFile::modeWrite)) return result = Format1(":-( 操作文件:%s失败\r\n\r\n", m_strOutput);
    ByteWriter head;
    head.Write(m_head);
    bool ok = file.Write(head.bytes().data(), static_cast<UINT>(head.bytes().size())) != FALSE;
    // Must come before the loop, as its answer supplies the flag that Stopped checks ahead of each
    // file.
    Note(0, static_cast<LONG>(m_files.size()), 0);
    int entries = 0;
    for (size_t i = 0; i < m_files.size() && ok; ++i) {
        if (Stopped()) {
            file.Abort();
            return result = Format1("O_O 用户终止生成%s\r\n\r\n", m_strOutput);
        }
        const MarketType market = static_cast<int>(i) < m_nShanghaiFiles ? kMarketShanghai : kMarketShenzhen;
        const std::string data = EntryData(m_files[i], dates, mode);
        if (!data.empty()) {
            ByteWriter entry;
            // An entry is -1, the stock code, three zeros, the byte length and the records; two
            // records give a length of 60.
            entry.I32(-1);
            entry.Write(CodeOfFile(m_files[i], market));
            entry.I32(0), entry.I32(0), entry.I32(0);
            entry.I32(static_cast<int32_t>(data.size()));
            ok = file.Write(entry.bytes().data(), static_cast<UINT>(entry.bytes().size())) &&
                 file.Write(data.data(), static_cast<UINT>(data.size()));
            ++entries;
        }
        Note(5, static_cast<LONG>(m_files.size()), static_cast<LONG>(i + 1));
    }
    if (!ok) {
        file.Abort();
        return result = Format1(":-( 数据生成过程中出现异常错误,结果文件:%s可能数据不完整!\r\n\r\n", m_strOutput);
    }
    if (entries == 0) {
        // Several dates keep the head; one date leaves no file.
        if (single) file.Abort();
        else file.Commit();
        return result = Format1(":-( 没有找到任何数据,生成 %s 失败!\r\n\r\n", m_strOutput);
    }
    // The end marker is -1 and 0, two 32-bit numbers and so 8 bytes.
    ByteWriter end;
    end.I32(-1), end.I32(0);
    if (!file.Write(end.bytes().data(), 8) || !file.Commit())
        return result = Format1(":-( 数据生成过程中出现异常错误,结果文件:%s可能数据不完整!\r\n\r\n", m_strOutput);
    if (single) return result = CString("^_^ 数据生成成功!\r\n\r\n") + "^_^ 结果文件:" + m_strOutput + "!\r\n\r\n";
    return result = Format1("^_^ 数据生成成功,结果文件:%s\r\n\r\n", m_strOutput);
}
