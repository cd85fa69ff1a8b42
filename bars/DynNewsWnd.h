// CDynNewsWnd: the scrolling ticker. It scrolls one strip of entries (news
// lines of dynnews.ini, the stocks of a block with live quote columns, the
// stocks of recent alarm hits and the current real-time bulletins) either
// docked as a child of a host window of the main window or floating as a
// top-most pop-up. The strip is drawn once per layout into one bitmap; each
// scroll step copies two slices of it, so scrolling draws no text.
//
// The frame creates one ticker (CreateDynNewsWnd) and registers it for the
// forwarded answers ("NUV Comm Data") and its "Compile Data" queries:
//   1 the context menu; 2 (text) the block of the block source; 3 (WORD*:
//   in the request index, out the length) the push request of the block
//   stocks (the caller owns it: delete[]); 7 (std::vector<const StockCode*>*)
//   the codes of the block stocks; 10 (DynNewsAlarmHit*) an alarm hit.
// It asks the main window "Compile Data" 80 (DynNewsBlockQuery*) for the
// stocks of a block, 0x10002 / 0x10003 (code) for a stock's price unit and
// decimals, 43 when the shown sources change and 1 when the block source is
// switched on; "Compile Drag Data" 4096 / 4107 opens a stock or a link.
#pragma once

#include <memory>
#include <vector>

#include "bars/DynNewsItem.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Wnd.h"

class CNuvButton;
struct StockCode;
struct StockInfo;

// The block query the main window fills ("Compile Data" 80).
struct DynNewsBlockQuery {
    CString blockName;
    std::vector<const StockInfo*> stocks;
};

// An alarm hit handed to the ticker ("Compile Data" 10).
struct DynNewsAlarmHit {
    const StockCode* code = nullptr;
    const char* text = nullptr;
};

// Draws into the 20-pixel strip of a floating multi-line ticker.
using DynNewsStripPainter = void (*)(CDC* dc, const CRect& rect, int flag);

class CDynNewsWnd : public CWnd {
public:
    static constexpr UINT kButtonId = 4097;
    static constexpr int kMaxAlarms = 21;
    static constexpr int kMaxBulletins = 20;
    static constexpr int kBulletinRecord = 520;

    CDynNewsWnd();
    ~CDynNewsWnd() override;

    // Items, layout and scrolling.
    void ReloadItems();
    // Lays the strip out again keeping item keep (-1: none) in view.
    void Layout(int keep = -1);
    int HitTest(CPoint point) const;
    void ScrollStep();
    const std::vector<std::unique_ptr<DynNewsItem>>& Items() const { return m_items; }
    int ScrollOffset() const { return m_offset; }
    int StripLength() const { return m_stripLength; }
    CRect ContentRect() const { return m_content; }
    // The strip drawn at the last layout and the rows it lies lower in a
    // single-line ticker (benchmarks).
    const CBitmap& StripBitmap() const { return m_strip; }
    int Centring() const { return m_centring; }
    bool IsFloating() const;
    bool IsRunning() const;
    bool TimerRunning() const { return m_timer != 0; }
    void StartTimer();
    void StopTimer();

    // The sources.
    void AddAlarm(const DynNewsAlarmHit& hit);
    void UpdateStockItem(const BYTE* record, int bodySize);
    void TakeBulletins(const void* notify);
    const std::vector<std::vector<BYTE>>& Bulletins() const { return m_bulletins; }
    int AlarmCount() const { return static_cast<int>(m_alarmStocks.size()); }
    // Opens an item (a click): a stock, a link or a bulletin.
    void OpenItem(const DynNewsItem& item);

    // The context menu at a screen point, and its commands.
    void ShowContextMenu(POINT screen);
    void RunCommand(UINT id);
    // After the settings sheet closed (ok: with OK).
    void AfterSettingsSheet(bool ok);
    // Floating or docked.
    void SetFloating(bool floating);

    LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    friend CDynNewsWnd* CreateDynNewsWnd(CWnd* host, CWnd* mainWindow, const char* text, DynNewsStripPainter painter);
    friend void DestroyDynNewsWnd(CDynNewsWnd* window);

    void LoadNewsItems();
    void LoadBlockItems();
    void LoadAlarmItems();
    void LoadBulletins();
    void SaveBulletins(bool write);
    void NotifyRequestsChanged();
    BYTE* BuildPushRequest(WORD* inOut);
    int FindStockItem(const StockCode& code) const;
    void RedrawItemInStrip(const DynNewsItem& item);
    void DrawItemOn(CDC& strip, const DynNewsItem& item) const;
    bool OnGrip(CPoint point) const;
    void UpdateHover(CPoint point, bool fromTimer);
    void FinishClick(CPoint point);
    int AxisOf(CPoint point) const;
    UINT LayoutBits() const;
    CWnd* MainWindow() const;
    void ChooseColumn(UINT id);

    CRect m_content;
    CRect m_hover;
    CImageList m_smallIcon;
    UINT_PTR m_timer = 0;
    std::vector<std::unique_ptr<DynNewsItem>> m_items;
    std::vector<std::vector<BYTE>> m_bulletins;
    int m_offset = 0;
    int m_stripLength = 1;
    int m_centring = 0;
    CBitmap m_strip;
    CSize m_stripSize;
    DynNewsBlockQuery m_block;
    std::vector<const StockInfo*> m_alarmStocks;
    std::vector<CString> m_alarmTexts;
    std::unique_ptr<CNuvButton> m_button;
    // The press in progress: where it started, the grab position, whether
    // the strip was dragged and whether the timer ran before it.
    bool m_pressing = false;
    bool m_dragged = false;
    bool m_moved = false;
    bool m_timerBefore = false;
    CPoint m_pressPoint;
    CPoint m_lastPoint;
    int m_grab = 0;
    DWORD m_pressTime = 0;
    bool m_recreating = false;
};

// Creates a ticker: docked under host, or floating when the settings say
// so. The main window, host and painter are kept by the first call that
// gives them.
CDynNewsWnd* CreateDynNewsWnd(CWnd* host, CWnd* mainWindow, const char* text, DynNewsStripPainter painter);
// Saves the settings; destroys the window, or every ticker when null.
void DestroyDynNewsWnd(CDynNewsWnd* window);
// Kills every ticker's timer and, with flag, starts it again.
void RestartDynNewsTimers(int ignored, int flag);
int GetDynNewsLineHeight(CWnd* window);
// The first ticker, null when none.
CDynNewsWnd* GetDynNewsWnd();
// The click counter of the double-click mode and the run flag (tests).
void ResetDynNewsState();
// The text of a stock column from a real-time record (its 32-byte head and
// body), as the ticker shows it.
CString FormatDynNewsColumn(UINT id, const BYTE* record, int bodySize, const StockInfo& stock, LONG unit,
                            SHORT decimals);
