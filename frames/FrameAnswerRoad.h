// The child frame's answer road past the intake: the dispatcher over the
// answers that concern the whole program (server orders, code-table
// packages, stock table updates, market alerts) and the server notices with
// the account-expiry reminder. The frame window receives the posts; the
// page-facing steps are virtual for the frame to supply.
#pragma once

#include "comm/IConnectionEvents.h"
#include "frames/AnswerIntake.h"
#include "platform/ui/Messages.h"

struct ExpressRequest;
struct ServerSettingsJob;
struct StockInfo;

// The connect command a failed or refused connection posts to the frame: it
// runs what 连接主站 (30004) runs, without asking the trader again.
constexpr UINT kConnectCommand = 30046;
// Sub-codes of "NUV_GET_NUVMAIN" (added to the message's own id).
constexpr int kSubCodeAccountAnswer = 104;
constexpr int kSubCodeServerRedirect = 105;
// The frame record of answer 270 as posted with sub-code 105 (new[]-owned).
constexpr int kServerRedirectSize = 52;

class CFrameAnswerRoad : public CAnswerIntake, public IConnectionEvents {
public:
    // Connection progress, failures, the login answer, close requests,
    // message pumping and data; wParam other than 0 or a null record: 0.
    int OnConnectionEvent(WPARAM wParam, CommNotify* record);
    LRESULT OnConnectionEvent(CommNotify* record) override { return OnConnectionEvent(0, record); }
    // The frame takes no action on information-server events.
    LRESULT OnInfoConnectionEvent(CommNotify*) override { return 1; }

    explicit CFrameAnswerRoad(HWND frame = nullptr);
    ~CFrameAnswerRoad() override;
    CFrameAnswerRoad(const CFrameAnswerRoad&) = delete;
    CFrameAnswerRoad& operator=(const CFrameAnswerRoad&) = delete;
    void SetFrameWindow(HWND frame) { m_frame = frame; }
    HWND FrameWindow() const { return m_frame; }
    // The registry handle that workers name this road by.
    uint32_t Handle() const { return m_handle; }

    // The login answer of a connection (handle, server type code, length
    // and data as in a RelayRecord); notify: the event's window and message
    // (may be null). 0 for a missing record, 1 when the answer carries no
    // settings (flag 0x20), else 0.
    int OnLoginAnswer(const RelayRecord* record, const DWORD* notify);
    // "NUV_GET_NUVMAIN": sub-codes 103, 105 and 112 are handled here; other
    // wParams give DataSinkResult().
    virtual LRESULT OnGetMainWindow(WPARAM wParam, LPARAM lParam);
    // The settings worker's job back on the GUI thread; frees it.
    int OnServerSettingsApplied(ServerSettingsJob* job);
    // Sends to the frame window; without a live window the road handles
    // "NUV_GET_NUVMAIN" itself.
    virtual LRESULT SendToFrame(UINT message, WPARAM wParam, LPARAM lParam);

    // 1 with a changed stock (the page is asked once to request again).
    int UpdateStockInfoFromAnswer(const BYTE* answer, int length);

protected:
    int OnLoginAnswer(CommNotify* record) override;
    // The first-login follow-up of a server type (the initial transfer);
    // 0 when its class is not connected.
    virtual int RequestMarketInitData(int showWait, int serverType);
    virtual LRESULT DataSinkResult() { return 0; }
    virtual void SetFrameTimer(UINT id, UINT elapse);
    virtual BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void SendAccountToTradingBar(ServerSettingsJob* job);
    virtual void OnUserServerLoginDone(const RelayRecord& record);

    // The login answer of a new connection (the first 16 bytes of the event,
    // its length and data) with the event's pair at offset 28.
    virtual int OnConnectedLoginAnswer(const RelayRecord& answer, const DWORD* pair);
    // Runs idle processing while no message waits, then one waiting message:
    // 1 when a message was pumped.
    virtual int PumpWhileWaiting();
    void DispatchServerAnswer(const CommNotify* record, int received, DWORD handle) override;
    int OnServerNotice(const BYTE* answer, int length, const CommNotify* record) override;

    // Takes the package (a RelayRecord whose data is new[]-owned).
    virtual void QueueInitPackage(RelayRecord* package);
    // The files the initial transfer brings (1032 with key 27190, 1800,
    // 1029, 1285, 2065, 2067, 2054, 2056, 2049, 2051) and the information
    // tree answers (3332, 3082): the frame's file and tree handling takes
    // them; nothing here.
    virtual void OnReceivedFileAnswer(WORD, const CommNotify*, const BYTE*, int) {}
    virtual void OnInfoTreeAnswer(WORD, const CommNotify*, const BYTE*, int) {}
    // Opens or activates the report page and lets its grid show the rows of
    // its current page again (report information paths changed).
    virtual void RefreshReportPage();
    // Whether the formula plug-in wrapper exists, and the call into it.
    virtual bool HasFormulaPlugin();
    virtual void OpenExpress(ExpressRequest* request);
    virtual void NotifyPageObjectsOfStock(StockInfo* stock);
    virtual void RequestPageData();
    // Whether the connection of the handle is of the site's main class.
    virtual bool IsMainClassConnection(DWORD handle);
    virtual BOOL PostToFrame(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void OnConnectFailed(const CommNotify* record, const CString& name);
    void OnDataProgress(const CommNotify* record);
    void OnServerDisconnects(const BYTE* answer, int length);
    void OnMarketInitPackage(const CommNotify* record, int received, DWORD handle);
    void OnMarketAlerts(const BYTE* answer, int length);
    void OnStatusTickers(const BYTE* answer, int length);
    void OnInfoPopup(const CommNotify* record);
    void OnInfoIndexReply(const CommNotify* record, const BYTE* answer, int length);
    void OnCommentary(const BYTE* answer, int length);
    void OnExpressData(const BYTE* answer, int length);
    void RemindAccountExpiry(const BYTE* answer, int length, const CommNotify* record);

    void ApplyLoginBlocks(const BYTE* answer, int length, int textLength, WORD flags);
    void OnClassLoggedIn(LPARAM bits);
    void CheckVersionList();
    void ReportConnected(const ServerSettingsJob& job);

    HWND m_frame = nullptr;
    uint32_t m_handle = 0;
};

// The window the formula plug-in keeps its selection window in; it also
// receives every data event while it is a live window.
HWND& SelectionWindowSlot();

// Frees a record posted with sub-code 105.
void FreeServerRedirect(LPARAM record);
