// CPimStockYjbg: the small progress dialog of one research-report or
// announcement query. Given a list of stocks it fetches the report server's
// list for their codes on a worker thread, builds a page in the Setting
// folder from the answer and opens it in the page frame's browser page (an
// unseen announcement query announces itself in the information pop-up
// instead). The button starts and stops; closing during a run waits for the
// run's end.
//
// The run state and what the worker fills live in a block the dialog and
// its worker share (the state atomic); the worker's updates of the window
// are handed to the GUI thread and dropped once the window is gone, so the
// dialog may go while its worker runs.
//
// Settings, all in section "SETURL" of the main profile: "ServerUrl" (put
// before every path), "CodeLimit", "TopCount", "SearchCodeLimit",
// "SearchTopCount" (0 by default: no limit), the title, address and page
// file keys of each kind, and "DataFile" (a copy of each raw answer).
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"

struct StockInfo;

// The query kinds: research reports, announcements, report search.
enum StockYjbgKind { kYjbgReports = 1, kYjbgAnnouncements = 2, kYjbgSearch = 3 };
// The run states.
enum StockYjbgRunState { kYjbgIdle = 0, kYjbgStarting = 1, kYjbgRunning = 2, kYjbgStopRequested = 3, kYjbgCloseRequested = 4 };

// What one run reads and writes, shared by the dialog and its worker.
struct StockYjbgRun {
    std::atomic<int> state{kYjbgIdle};
    std::atomic<int> rowCount{1};
    int kind = kYjbgReports;
    // Read on the GUI thread before the worker starts.
    CString codes, serverUrl, listUrl, title, fileUrl, attachUrl, outputFile, dataFile, stylePath;
    int topCount = 0;
    // The page of the last run (worker); the dialog, GUI thread only.
    CString page;
    class CPimStockYjbg* dialog = nullptr;
};

class CPimStockYjbg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CPimStockYjbg)
public:
    enum { IDD = 10279, IDC_STATUS = 10114, IDC_LIST = 10158 };

    explicit CPimStockYjbg(CWnd* parent);
    ~CPimStockYjbg() override;

    // Takes the codes of the stocks (up to the kind's code limit) and starts
    // the query; an empty list says so and closes.
    void SetStockList(const std::vector<const StockInfo*>& stocks);

    int Kind() const { return m_run->kind; }
    void SetKind(int kind) { m_run->kind = kind; }
    int RunState() const { return m_run->state; }
    void SetRunState(int state) { m_run->state = state; }
    int RowCount() const { return m_run->rowCount; }
    const CString& Codes() const { return m_run->codes; }
    const CString& OutputFile() const { return m_run->outputFile; }
    CString StatusText() const;
    CString ButtonText() const;
    // The end of a run: 0 opens the page, 1 announces it; see the class.
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // The registry's hold: cleared when a close left the object window-less.
    bool m_ownedByRegistry = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class StockYjbgWorker;
    bool ReadSettings();

    std::shared_ptr<StockYjbgRun> m_run;
    CStatic m_status;
};

// The newest dialog; with create, a new one in front (parent null: the main
// window). At ten dialogs the open ones are closed (running ones when their
// run ends) and the window-less ones deleted first.
CPimStockYjbg* GetStockYjbgDialog(CWnd* parent, bool create);
// A report search (kind 3) for the stocks in a new dialog in front.
void OpenReportSearch(const std::vector<const StockInfo*>& stocks);
// The dialogs, newest first.
const std::vector<CPimStockYjbg*>& StockYjbgDialogs();
// At shut-down: closes every dialog, waits (serving the GUI) up to
// timeoutMs for the workers, deletes the dialogs. True when all ended.
bool CloseStockYjbgDialogs(int timeoutMs = 5000);
// Running workers (tests).
size_t RunningStockYjbgWorkers();
