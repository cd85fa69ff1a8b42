// CDfxExporter: writes the .dfx exchange file (data/CDadFileReader.h reads
// it) from the day files of the Shanghai and Shenzhen market folders of the
// store: for every stock file the records of the chosen dates, one entry
// per stock that has any. It runs as the install job of flag 0x0800, with
// progress to the install notify window; the answer to the start note is
// the address of the receiver's continue flag (0 stops the export).
//
// The file is written aside and put in place at the end, so a stop or an
// error leaves an earlier file of that name as it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/StockCode.h"
#include "data/InstallJobRecord.h"
#include "platform/CString.h"

#pragma pack(push, 1)
struct DfxFileHead {
    uint32_t m_dwTag = 0x00BC5C01;
    int32_t m_nTime = 0;       // seconds since 1970
    int32_t m_nFileCount = 0;  // source files listed
    int32_t m_nFixed = 4000;
};
static_assert(sizeof(DfxFileHead) == 16);
#pragma pack(pop)

// The stocks an export is limited to (none: every file of the folders).
void SetDfxSelectedStocks(const std::vector<StockCode>& stocks);
std::vector<StockCode> GetDfxSelectedStocks();

class CDfxExporter {
public:
    explicit CDfxExporter(InstallNotifyWindow* window = GetInstallNotifyWindow()) : m_pWindow(window) {}

    // The whole export; the result text (also in result).
    CString Run(CString& result, const DfxExportRequest& request);
    // Lists the source files (Shanghai first); their count.
    int ListSourceFiles(int minuteOption);
    // span 0: every date of the first file (the first date without one);
    // below 10000000: span calendar days from first; else first to the last
    // date span. Only valid past dates, stopping at the first that is not.
    void BuildDateList(int first, int span, std::vector<int>& dates);
    // The 30-byte records of date in the file (mode 0 the first record of
    // the date, mode 1 every record of its month and day); their bytes.
    int ReadDayRecords(int date, const CString& path, std::string& out, int mode);
    CString ExportOneDate(CString& result, int date, int mode);
    CString ExportDates(CString& result, std::vector<int>& dates, int mode);

    void SetOutputPath(const CString& path) { m_strOutput = path; }
    const std::vector<CString>& GetSourceFiles() const { return m_files; }

private:
    // The bytes of one stock's entry for the dates, read in one pass.
    std::string EntryData(const CString& path, std::vector<int>& dates, int mode);
    bool Stopped() const { return m_pKeepGoing && m_pKeepGoing->load() == 0; }
    void Note(LONG kind, LONG total, LONG position);

    InstallNotifyWindow* m_pWindow;
    std::atomic<int>* m_pKeepGoing = nullptr;
    CString m_strOutput;
    std::vector<CString> m_files;
    int m_nShanghaiFiles = 0;
    int m_nShenzhenFiles = 0;
    DfxFileHead m_head;
    bool m_bAllDates = false;
    std::unordered_set<int> m_knownDates;
};
