// CIndexStatusBar: the thin window at the bottom of the main window that
// shows the index tickers (name, last value, change and turnover of up to
// four market indices, each cycling through its candidates), the market
// breadth of Shanghai and Shenzhen, the connection, alarm and information
// icons and a clock with the data-transfer progress. It is child window
// 1001 of the status bar (CDlgToolBarStatus), which positions it; the
// program keeps one pointer to it (GetIndexStatusBar).
//
// Areas, left to right: logo (52 pixels when the information-browse status
// page is configured), title (the profile's [CLIENT_TITLE] "状态条"), the
// tickers up to the end of the last drawn cell, the information area with
// the market breadth at its right end, the icon area (20 pixels, 20 more for
// each of "Status_DispInfo" and "Status_DispAlarm") and the clock (9 widths
// of "A").
//
// Settings: [状态条设置] of AdvanceFile.cfg ("Status_RedGreen" paints the
// market breadth), read at construction; the ticker candidates live in
// UserDefineIndex.dat (IndexTickerTable), loaded at construction and saved
// when the window is destroyed and after the ticker settings.
#pragma once

#include <memory>

#include "bars/MarketBreadth.h"
#include "platform/Geometry.h"
#include "platform/ui/Wnd.h"

class CDynNewsWnd;
class CMainFrmTopTitle;
class IIndexStatusHost;
class IndexTickerTable;
struct StockCode;

struct StatusBarSettings {
    int redGreen = 0;     // paint the market breadth
    int showInfo = 0;     // the icon area shows one icon more
    int showAlarm = 0;    // and one more
    void Read();
};

class CAnimatedPicture;

class CIndexStatusBar : public CWnd {
public:
    static constexpr UINT kControlId = 1001;
    static constexpr int kIconStep = 19;
    static constexpr int kIconSize = 16;
    // Icons of the icon area, left to right.
    enum Icon { kConnectionIcon = 0, kAlarmIcon = 1, kInformationIcon = 2 };
    // Command the alarm icon sends to the active page frame (the alarm list).
    static constexpr UINT kAlarmListCommand = 29814;

    // Parts flags: 1 the full index bar, 2 plain text, 4 no layout.
    explicit CIndexStatusBar(BYTE parts = 1);
    ~CIndexStatusBar() override;

    // Draws the ticker cells from rect's left; unless noStore, remembers
    // where each ticker ends. True when the end of the last ticker moved.
    bool PaintTickerCells(CDC* dc, const CRect& rect, bool noStore);
    CRect TickerSpan();  // the tickers up to the icons
    // The ticker under a point: 0 to 2 on the name part of the first three
    // tickers, 3 left of the ticker area, -1 elsewhere.
    int HitTestTicker(CPoint point) const;
    void RecalcLayout();

    CRect GetTickerArea() const { return m_tickerArea; }
    CRect GetClockArea() const { return m_clockArea; }
    CRect GetIconArea() const { return m_iconArea; }
    CRect GetInfoArea() const { return m_infoArea; }
    CRect GetLogoArea() const { return m_logoArea; }
    CRect GetTitleArea() const { return m_titleArea; }
    // The market-breadth area for the current layout (empty when it cannot
    // be shown: a third or fourth ticker, or tickers reaching into it).
    CRect GetBreadthArea() const;
    const CString& GetClockText() const { return m_clockText; }
    // The end of ticker t (0 to 3) from the last stored painting.
    int TickerEnd(int ticker) const { return m_tickerEnds[ticker]; }
    const MarketBreadth& Breadth(int market) const { return market == 0 ? m_shanghai : m_shenzhen; }
    const StatusBarSettings& Settings() const { return m_settings; }
    float TransferProgress() const { return m_progress; }
    bool AlarmActive() const { return m_alarmActive; }
    bool AlarmFlashOn() const { return m_alarmFlash; }
    // The image an icon shows now (the connection: 71 connected, 72 its
    // transfer phase, 104 some class not connected, 73 offline; the alarm:
    // 35, 77 while flashing; the information: 9).
    int IconImage(Icon icon) const;
    // The icon under a client point, -1 for none.
    int HitTestIcon(CPoint point) const;

    // The program side (null: offline, clicks do nothing).
    static void SetHost(IIndexStatusHost* host);
    static IIndexStatusHost* Host();
    // Opening a stock on the default chart page (a double click on a ticker).
    static void SetStockOpener(void (*open)(const StockCode& code));

    // The index answer (0x0A02, already handed item by item to the ticker
    // table): updates the market breadth and repaints the tickers. The first
    // time, the off-screen picture that the bar held back may be taken.
    void OnIndexAnswer(const BYTE* answer, int length);
    // The share of the data transfer received (0 to 1; -1 none).
    void SetTransferProgress(float fraction);
    // Starts (wParam 0) or stops (any other) the flashing alarm icon.
    void OnAlarmSignal(WPARAM wParam);
    void ShowConnectionMenu(POINT screen);
    void ShowTickerSettings();
    // Asks for the candidates' quotes again, from candidate 0.
    void RequestTickerData();
    // The status bar's HTML pages: which 0 the top page, which shows the
    // ticker cells after every update; 1 the bottom page, refreshed two
    // seconds after it is set and whenever its file has been downloaded.
    void SetHtmlBar(CMainFrmTopTitle* window, int which);
    void NotifyBottomStatusPage();
    // Parts flags 5 (the status bar shows HTML pages): no layout.
    void SetParts(BYTE parts) { m_nParts = parts; }
    BYTE Parts() const { return m_nParts; }

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The clock timer's step (tests call it directly).
    void UpdateClock();
    // New quotes are in the ticker table: repaint the tickers.
    void OnTickersUpdated();
    // The scrolling ticker when it is docked in this window.
    CDynNewsWnd* InsideTicker() const;
    // The prompt of the menu item or tool button under the mouse (a greyed
    // one's says why), shown in place of the tickers; empty shows them again.
    void SetMenuPrompt(const CString& text);
    const CString& MenuPrompt() const { return m_prompt; }

private:
    int LetterWidth() const;
    void InvalidateTickers();
    void PaintIcons(CDC& dc);
    void PaintClock(CDC& dc);
    void PaintLogoAndTitle(CDC& dc);
    void ToggleLogo();
    void StartRotation();
    // "home.gif" of the Setting folder, played where the logo and title go.
    void CreateHomePicture(int clientBottom);

    CRect m_logoArea, m_titleArea, m_tickerArea, m_infoArea, m_iconArea, m_clockArea;
    int m_tickerEnds[4] = {0, 0, 0, 0};
    CString m_title;
    CString m_clockText;
    CString m_prompt;
    MarketBreadth m_shanghai, m_shenzhen;
    StatusBarSettings m_settings;
    float m_progress = -1.0f;
    bool m_alarmActive = false;
    bool m_alarmFlash = false;
    bool m_requested = false;
    int m_firstRequestTries = 0;
    bool m_holdingPicture = false;
    WORD m_lastMarket = 0;
    std::unique_ptr<CAnimatedPicture> m_homePicture;

public:
    // Parts flags (declared last: the rectangles have byte alignment, and a
    // byte before them would leave their fields unaligned).
    BYTE m_nParts = 1;
    CMainFrmTopTitle* m_htmlTop = nullptr;
    CMainFrmTopTitle* m_htmlBottom = nullptr;
};

// The program-wide index status window, null when there is none; the
// status bar fills and clears it through its address.
CIndexStatusBar* GetIndexStatusBar();
CIndexStatusBar** IndexStatusBarHolder();
