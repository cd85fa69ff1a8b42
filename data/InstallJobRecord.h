// The records of install jobs: the job request (InstallJobRecord), the
// progress record sent to the job's notify window, and the notify window
// itself as data/ sees it (data/ has no windows: the window half wraps its
// window in an InstallNotifyWindow that sends "NUV_DOWNLOADDATA_MSG").
#pragma once

#include <vector>

#include "app/FrameNoticeRecord.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

// The progress record sent to an install's notify window (wParam 2).
//   kind 0  the job starts (total -1); the answer is the address of the
//           window's continue flag (a std::atomic<int>), or 0
//   kind 5  installing: text = the source, total and position
//   kind 8  a source could not be opened or failed
//   kind 7  the whole job was broken off by an error
//   kind 2  the end: total 1 done, -1 failed
struct InstallProgress {
    LONG m_nKind = 0;
    LONG m_nTotal = 0;
    LONG m_nPosition = 0;
    CString m_strText;
    WORD m_wFlag = 2;
};

// What an install job notifies. The window half wraps a window and sends
// "NUV_DOWNLOADDATA_MSG" with these arguments to it; tests record them.
class InstallNotifyWindow {
public:
    virtual ~InstallNotifyWindow() = default;
    virtual LRESULT SendInstallMessage(WPARAM wParam, LPARAM lParam) = 0;
    // Posts "Compile Drag Data" to the window (0x1002: finance data changed).
    virtual void PostDragDataNotice(WPARAM, LPARAM) {}
};

constexpr WPARAM kInstallProgressNotice = 2;
// The job's report: lParam is a FlagTextRecord (value 0, the text).
constexpr WPARAM kInstallReportNotice = kErrorNoticeCode;
using FlagTextRecord = FrameNoticeRecord;

// Job flags.
constexpr DWORD kJobInstallPath = 0x0008;      // install the path
constexpr DWORD kJobBusy = 0x0010;             // set until the job thread has its copy
constexpr DWORD kJobExport = 0x0800;           // the .dfx export
constexpr DWORD kJobNothing = 0x0400;          // ends at once
constexpr DWORD kJobPathList = 0x2000;         // one install job per path of the list
constexpr DWORD kJobFinanceHistory = 0x8000;   // with 0x0008: a finance history package

// The parameter block of the .dfx export (flag 0x0800).
struct DfxExportRequest {
    LONG m_lFirstDate = 0;  // yyyymmdd
    // 0 every date found in the files; below 10000000 a number of calendar
    // days from the first date; else the last date (yyyymmdd).
    LONG m_lSpan = 0;
    CString m_strOutputPath;
    LONG m_lReserved = 0;
    LONG m_lOption = 0;  // 0 day folders, exact dates; 1 minute folders
};

// The request of an install job.
struct InstallJobRecord {
    DWORD m_dwFlags = 0;
    InstallNotifyWindow* m_pNotifyWnd = nullptr;
    CString m_strPath;
    // The further fields of the download components' jobs, kept as given.
    BYTE m_byExtra[4] = {};
    LONG m_lValue1 = 0;
    LONG m_lValue2 = 0;
    DfxExportRequest m_export;       // flag 0x0800
    std::vector<CString> m_paths;    // flag 0x2000: one 0x0008 job per path
};

// The process-wide install notify window: taken from the first job's record
// when none is set, cleared after a job broken off by an error. The readers
// and the export send their progress there too.
InstallNotifyWindow* GetInstallNotifyWindow();
void SetInstallNotifyWindow(InstallNotifyWindow* window);
// Sends progress (wParam 2) to the install notify window; its answer, 0
// without a window.
LRESULT SendInstallProgress(InstallProgress& progress);
