// CDataDownload ("数据下载/维护"): fills the local bar files from a download
// server. The trader ticks markets or single stocks in a tree, chooses the
// bar period and a date range or 全部补充 (the whole history) and presses
// 开始; the window keeps a connection of its own, sends one download
// request and writes each file the server returns into the local data store.
// Several windows may be open at once; closing the last one with
// 全部完成主程序关闭 ticked ends the program without asking.
//
// The window, its connection events and its timers live on the GUI thread;
// file writes and merges go to its worker (CDataDownloadThread) in arrival
// order, and the end of a download is shown once they are all done.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "data/BarRecord.h"
#include "comm/CommManager.h"
#include "comm/IConnectionEvents.h"
#include "controls/NuvBaseDialog.h"
#include "data/DownloadProtocol.h"
#include "dialogs/DataDownloadThread.h"
#include "platform/ui/TreeCtrl.h"

class CUpdatePanHouData;

// The download folders and switches, shared by every download window of the
// program: today's folder (empty: the store's "时时数据路径" folder) and the
// switches of 数据路径. They last while the program runs.
struct DownloadDataSettings {
    CString todayPath;
    int forward = 0;  // kept only: no forwarding window is built
    int noTodayFill = 0;
    int ticks = 0;
    int otherLayout = 0;
    int largeIntraday = 0;
};
DownloadDataSettings& GetDownloadDataSettings();

class CDataDownload : public CNuvBaseDialog, public IConnectionEvents {
public:
    enum : UINT {
        IDD = 309,
        IDC_TREE = 1589,
        IDC_OPERATION = 1007,
        IDC_FROM = 10132,
        IDC_TO = 10133,
        IDC_FILL_ALL = 1019,
        IDC_START = 1006,
        IDC_STATUS = 1011,
        IDC_BYTES = 1020,
        IDC_PROGRESS = 1010,
        IDC_AUTO_CLOSE = 10131,
        IDC_CLOSE_PROGRAM = 10134,
        IDC_SETTINGS = 10064,
        IDC_RECONNECT = 10065,
        IDC_ADD_STOCK = 10066,
        IDC_NEW_WINDOW = 10067,
        IDC_HIDE_MAIN = 10068,
        IDC_PASSWORD = 10363,
        IDC_DATA_FOLDER = 10070,
    };
    // Item data of the operation list.
    enum : int { kOneMinute = 102, kFiveMinute = 103, kDay = 110 };

    CDataDownload();
    ~CDataDownload() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // Connection events of the window's own connection.
    LRESULT OnConnectionEvent(CommNotify* record) override;
    // One whole answer of the server (inflated).
    void OnDownloadAnswer(std::string_view answer);
    void OnStartStop();
    void EnableControls(BOOL on);

    // The window's request state, as the last request carried it.
    struct Request {
        int16_t operation = 0;
        int32_t dataKind = 0;
        uint32_t start = 0, end = 0;
        int32_t password = 0;
        int received = 0, expected = 0;
    };
    const Request& LastRequest() const { return m_request; }
    CTreeCtrl* Tree() { return m_pTree; }
    // The main window the first download window remembered (the windows
    // hide, show and close it).
    static HWND& RememberedMainWindow();
    static int OpenCount();

    // The server entry of a class (-1: the site's main class) from
    // Communication.ini; false when the class has none.
    static bool LoadServerEntry(ServerEntry& entry, int serverClass);

    // 数据路径: runs the folder dialog with the program's folders and
    // switches; after 确定 takes them back, today's folder into this window
    // and the after-hours folder (a trailing backslash added, the folder
    // made) as the data store's root. The dialog's answer.
    INT_PTR OnDataPath();
    // Opens a new bar editor for a period code (121 to 129); null when the
    // window cannot be made.
    CUpdatePanHouData* OpenBarEditor(int period);
    void ForgetBarEditor(CUpdatePanHouData* editor);
    const std::vector<CUpdatePanHouData*>& BarEditors() const { return m_barEditors; }
    // Sends count corrected bars of a stock for a period code to the server
    // after the operator confirms. 0 (and the reason in the status line)
    // without a connection or for a period the server takes no bars of
    // (126); 0 when the operator says no; 1 when sent.
    int SendBarEdit(int period, const StockCode& code, const BarRecord* bars, int count);
    // The server's data type and period multiplier of a bar edit's period
    // code; false for 126 and codes outside 121 to 129.
    static bool BarEditKindOf(int period, uint16_t& dataType, uint16_t& multiplier);

private:
    friend CDataDownload* StartDownloadDialogThread(CDataDownload* dialog);

    CCommConnection* Connection();
    void SetStatus(const CString& text);
    void Connect();
    // The from and to pickers: the last trading day the folder holds, today.
    void ProposeDates();
    void SendMarketListRequest();
    void AddMarkets(const std::vector<DownloadMarket>& markets);
    void AddStock(const StockCode& code);
    // The ticked children of the root, as request records.
    std::vector<StockCode> TickedRecords() const;
    bool ReadRange(uint32_t& start, uint32_t& end);
    void WriteBars(const DownloadAnswer& answer, bool merge);
    void WriteNamedFile(const DownloadAnswer& answer);
    void FinishDownload();
    void ResetTree();

    CCommManager m_comm;
    ServerEntry m_entry;
    Request m_request;
    CTreeCtrl* m_pTree = nullptr;  // the template's tree
    HTREEITEM m_root = nullptr;
    std::vector<std::unique_ptr<StockCode>> m_records;  // tree item data
    CString m_realtimeFolder;
    CDataDownloadThread m_worker;
    bool m_downloading = false;
    bool m_closing = false;
    std::vector<CUpdatePanHouData*> m_barEditors;  // open bar editors, oldest first
};

// Starts the window: its worker, then the window itself (modeless, no
// owner), shown. The first call remembers the main window. Null (and the
// dialog object deleted, never shown) when the worker cannot start or the
// window cannot be made.
CDataDownload* StartDownloadDialogThread(CDataDownload* dialog);
