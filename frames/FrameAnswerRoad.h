// The child frame's answer road past the intake: the dispatcher over the
// answers that concern the whole program (server orders, code-table
// packages, stock table updates, market alerts) and the server notices with
// the account-expiry reminder. The frame window receives the posts; the
// page-facing steps are virtual for the frame to supply.
#pragma once

#include "frames/AnswerIntake.h"
#include "platform/ui/Messages.h"

struct StockInfo;

// The main frame's "connect" command.
constexpr UINT kConnectCommand = 30004;
// Sub-codes of "NUV_GET_NUVMAIN" (added to the message's own id).
constexpr int kSubCodeAccountAnswer = 104;
constexpr int kSubCodeServerRedirect = 105;
// The frame record of answer 270 as posted with sub-code 105 (new[]-owned).
constexpr int kServerRedirectSize = 52;

class CFrameAnswerRoad : public CAnswerIntake {
public:
    explicit CFrameAnswerRoad(HWND frame = nullptr) : m_frame(frame) {}
    void SetFrameWindow(HWND frame) { m_frame = frame; }
    HWND FrameWindow() const { return m_frame; }

    // 1 with a changed stock (the page is asked once to request again).
    int UpdateStockInfoFromAnswer(const BYTE* answer, int length);

protected:
    void DispatchServerAnswer(const CommNotify* record, int received, DWORD handle) override;
    int OnServerNotice(const BYTE* answer, int length, const CommNotify* record) override;

    // Takes the package (a RelayRecord whose data is new[]-owned).
    virtual void QueueInitPackage(RelayRecord* package);
    virtual void NotifyPageObjectsOfStock(StockInfo* stock);
    virtual void RequestPageData();
    // Whether the connection of the handle is of the site's main class.
    virtual bool IsMainClassConnection(DWORD handle);
    virtual BOOL PostToFrame(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void OnServerDisconnects(const BYTE* answer, int length);
    void OnMarketInitPackage(const CommNotify* record, int received, DWORD handle);
    void OnMarketAlerts(const BYTE* answer, int length);
    void RemindAccountExpiry(const BYTE* answer, int length, const CommNotify* record);

    HWND m_frame = nullptr;
};

// Frees a record posted with sub-code 105.
void FreeServerRedirect(LPARAM record);
