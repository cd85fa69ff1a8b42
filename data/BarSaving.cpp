// Saving bars received or imported into the stock's bar file.
#include "app/PeriodTable.h"
#include "app/RunLog.h"
#include "app/ServerCapability.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"

int CVqDisk::SaveBarsAfterHours(const BarRequestHead* request, const BarRecord* bars, int count) {
    if (!request || !bars || count <= 0) return 0;
    const uint16_t kind = static_cast<uint16_t>(request->m_nKind);
    if (GetServerCapabilityWord() & 0x2000) {
        if (!IsStandardPeriod(kind, static_cast<WORD>(request->m_nPeriod))) return 0;
    } else if (kind != kDataDayBars && kind != kDataFiveMinuteBars && kind != kDataMinuteBars) {
        return 0;
    }
    const CString path = BuildDataFilePath(&request->m_code, kind, 0, "", &request->m_nPeriod);
    if (path.IsEmpty()) {
        AppendRunLog("盘后数据保存:行情数据没有初始化或代码不存在");
        return 0;
    }
    std::unique_ptr<CFile> file = OpenDataFile(path, 0);
    if (!file) {
        AppendRunLog(("盘后数据保存:文件不能打开" + std::string(path.str())).c_str());
        return 0;
    }
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(BarRecord);
    if (bytes > 0x7FFFFFF0u) return 0;  // without Close the old file stays
    file->Write(bars, static_cast<UINT>(bytes));
    file->Close();
    return 1;
}
