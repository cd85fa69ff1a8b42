// The formula monitors' log: one GBK line per hit in the task folder,
// "日志" + the extension + ".log". The two intelligent monitors share one
// file through two handles; both append, so neither loses the other's lines.
#include <ctime>

#include "app/DirectoryTable.h"
#include "data/StockInfo.h"
#include "platform/Time.h"
#include "tasks/FormulaMonitor.h"

namespace {

// A file longer than this is emptied before the next line.
constexpr ULONGLONG kLogSizeLimit = 0xA00000;

CString BoundedText(const char* bytes, size_t size) {
    return CString(std::string_view(bytes, strnlen(bytes, size)));
}

CString TimeStamp() {
    std::tm local{};
    timeutil::ToLocal(timeutil::NowSeconds(), local);
    return CString::Formatted("%04d/%02d/%02d-%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                              local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

CString CFormulaMonitor::LogPath() const {
    return GetDirectory(DIR_INDICATE_CONDITION) + "日志" + m_strExtension + ".log";
}

void CFormulaMonitor::WriteLog(const RelayRecord& hit) {
    std::lock_guard<std::mutex> guard(m_logLock);
    if (!m_log.IsOpen() &&
        !m_log.Open(LogPath(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::modeAppend |
                                   CFile::shareDenyNone))
        return;
    if (m_log.GetLength() > kLogSizeLimit) m_log.SetLength(0);
    const TaskValueRecord* values = MonitorHitValues(hit);
    if (!values || !values->m_pStock || !values->m_pSchedule) return;
    const StockInfo& stock = *values->m_pStock;
    const CString name = stock.GetName();
    const CString task = BoundedText(values->m_pSchedule->m_szName, sizeof values->m_pSchedule->m_szName);
    CString line;
    if (const BarValuesRecord* bar = values->m_pBarValues)
        line.Format("%s\t%s\t%s\t%i\t%.3f\t%s\r\n", stock.GetCode().GetString(), name.GetString(), task.GetString(),
                    bar->m_nDate, static_cast<double>(bar->m_fClose), TimeStamp().GetString());
    else
        line.Format("[%s]\t%s\t%s\r\n", name.GetString(), task.GetString(), TimeStamp().GetString());
    m_log.Write(line.GetString(), static_cast<UINT>(line.GetLength()));
}
