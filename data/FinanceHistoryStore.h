// CFinanceHistoryStore: writes finance history records into the per-stock
// files of the FinancialData folder and installs a whole history package
// (hisfinance.dat) into it. Open files stay in the store between calls,
// at most a bounded number at once (the least recently used is closed),
// so a package over thousands of stocks never runs out of file handles.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <unordered_map>

#include "data/FinanceHistory.h"
#include "data/InstallJobRecord.h"
#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

class CFinanceHistoryStore {
public:
    static constexpr size_t kDefaultOpenFiles = 256;

    explicit CFinanceHistoryStore(size_t maxOpenFiles = kDefaultOpenFiles);
    ~CFinanceHistoryStore() { CloseAll(); }
    CFinanceHistoryStore(const CFinanceHistoryStore&) = delete;
    CFinanceHistoryStore& operator=(const CFinanceHistoryStore&) = delete;

    // The open file of a stock (opened, created when missing, on first
    // use). 0 and out cleared for an empty code, a code that is not letters
    // and digits, or a file that cannot be opened.
    int GetFile(const char* codeText, CFile** out);
    // Closes every open file. Always 1.
    int CloseAll();
    // Writes each non-empty record into its stock's file: appended, or
    // replacing the stored record of the same report date (in append mode
    // only the last one, and only by a larger stamp). The newest stamp
    // follows the largest stamp written. 1 when the loop ran, 0 for no
    // records or after a write error.
    int WriteRecords(const FinanceHistoryRecord* records, SHORT count, bool append);
    // Installs a package into a fresh FinancialData folder, built beside
    // the old one and swapped in when done (or stopped by the user). A
    // failure keeps the old folder and stamp. Returns the result text.
    CString InstallPackage(CString& result, const InstallJobRecord& job, const std::atomic<int>* keepGoing);

    // How many files are open now.
    size_t GetOpenFileCount() const { return m_files.size(); }

private:
    struct OpenFile {
        std::unique_ptr<CFile> file;
        std::list<CString>::iterator use;
    };
    int LoadStamp();
    void SaveStamp(int stamp);
    bool WriteOne(const FinanceHistoryRecord& record, bool append);
    void Notify(const InstallJobRecord& job, InstallProgress& progress, LONG position);

    size_t m_maxOpenFiles;
    CString m_strFolder;  // where files are opened: the data folder or a staging folder
    std::unordered_map<CString, OpenFile, CStringHash> m_files;
    std::list<CString> m_useOrder;  // most recently used first
    bool m_bStampLoaded = false;
    bool m_bDeferStamp = false;  // an install writes the stamp once at its end
    int m_nStamp = 0;
};
