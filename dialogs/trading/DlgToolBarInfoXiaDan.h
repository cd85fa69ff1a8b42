// CDlgToolBarInfoXiaDan: the main window's trading bar (kind 0x1007),
// docked at the bottom, 246 pixels high. Made, it starts the trading
// program Exchange\Exchange(.exe) with " /<bar> /1 /1 /Class:Quote<pid>",
// reads the contracts the program trades (CTradingBarQuotes), registers for
// the answers broadcast to open dialogs and listens for the program on its
// channel (CTradingProgramChannel). The program's kind 5 names its trading
// window; under X11 that window is shown over the bar's client area. The
// bar forwards the quotes of its contracts and price clicks to it, and asks
// it to close when the main window closes.
//
// Until the program's window shows, the bar says why in its area.
#pragma once

#include <memory>
#include <vector>

#include "bars/dock/ExtControlBarNuv.h"
#include "dialogs/trading/TradingBarQuotes.h"
#include "bars/TradingBarAccess.h"
#include "platform/CString.h"

class CFrameWnd;
class CTradingProgramChannel;

class CDlgToolBarInfoXiaDan : public CExtControlBarNuv, public ITradingBar {
    DECLARE_DYNAMIC(CDlgToolBarInfoXiaDan)
public:
    static constexpr UINT kBarId = 0x1007;
    static constexpr int kDefaultWidth = 200;
    static constexpr int kDefaultHeight = 246;
    static constexpr DWORD kWindowStyle = 0x50000000 | CBRS_ALIGN_BOTTOM | 0x023C;

    CDlgToolBarInfoXiaDan();
    ~CDlgToolBarInfoXiaDan() override;

    // Makes the bar on the frame, docked at the bottom; null when its window
    // cannot be made. The bar goes with its window.
    static CDlgToolBarInfoXiaDan* MakeOnFrame(CFrameWnd* frame);
    // The program the bar starts: GetDirectory(35), or the same name without
    // ".exe", in any letter case; empty when neither exists.
    static CString FindTradingProgram();

    // ITradingBar.
    void CopyItemList(std::vector<void*>& out) const override { m_quotes.CopyItemList(out); }
    void RefreshQuotes() override {}
    void CloseTradingWindow() override;

    CTradingBarQuotes& Quotes() { return m_quotes; }
    CTradingProgramChannel* Channel() { return m_channel.get(); }
    // The program's id when the bar started one, else 0.
    int ProgramId() const { return m_programId; }
    // The trading window shown inside the bar (0: none).
    uint32_t EmbeddedWindow() const { return m_embedded; }
    // What the bar's area says while no program window is shown.
    CString StatusText() const;

    void LayoutContent() override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    // The bar is made with new and goes with its window, as the frame's other bars do.
    void PostNcDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void StartProgram();
    void OpenChannel();
    // Kinds 5, 306, 312 from the program; kind 5 shows its window.
    void TakeCopyData(const COPYDATASTRUCT* data);
    void EmbedTradingWindow(uint32_t window);

    CTradingBarQuotes m_quotes;
    std::unique_ptr<CTradingProgramChannel> m_channel;
    CString m_program;
    int m_programId = 0;
    HWND m_holder = nullptr;
    uint32_t m_embedded = 0;
};

// Installed at start-up as the frames' maker of bar kind 0x1007.
CControlBar* MakeTradingBar(CFrameWnd* frame);
