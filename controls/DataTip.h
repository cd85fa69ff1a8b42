// The data tip: the program's single rich tip window. A thin-bordered popup
// with a title strip (lock and close buttons) above a multi-line text, shown
// near the mouse after a hover delay or at once at a given point, hidden when
// the mouse leaves it, on a click elsewhere or a key press. Dialog controls
// find their tips in DialogTip.cfg of the settings folder.
//
// One CVqDataTip and one window exist per process; ShowDataTip,
// GetDataTipWindow and UpdateDataTip (app/DataTipStyle.h) are the ways in.
// Everything runs on the GUI thread.
#pragma once

#include <map>

#include "controls/NuvButton.h"
#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Wnd.h"

// Flag bits of ShowDataTip and CVqDataTip::Show.
#define DTF_LOCKED 0x10000u       // mouse and outside clicks leave the tip alone
#define DTF_LOOKUP 0x40000u       // the control's tip text comes from DialogTip.cfg
#define DTF_PINNED 0x1000000u     // show at once, locked, even at the same point
#define DTF_AT_POINT 0x2000000u   // place at the given point by the alignment bits
#define DTF_LEFT 0x4000000u       // starts at the anchor x (default)
#define DTF_RIGHT 0x8000000u      // ends at the anchor x
#define DTF_HCENTER 0x10000000u   // centred on the anchor x
#define DTF_BELOW 0x20000000u     // starts at the anchor y (default)
#define DTF_ABOVE 0x40000000u     // ends at the anchor y
#define DTF_VCENTER 0x80000000u   // centred on the anchor y

// Ids of the title-strip buttons and of the text pane.
#define IDC_DATATIP_LOCK 4097
#define IDC_DATATIP_CLOSE 4098
#define IDC_DATATIP_TEXT 10001
// Bitmaps of the lock button (locked, unlocked) and of the close button.
#define IDB_DATATIP_LOCKED 28594
#define IDB_DATATIP_UNLOCKED 28595
#define IDB_DATATIP_CLOSE 140

// Record of the "Open DataTip" message sent to the tip itself (lParam).
struct DataTipRequest {
    DWORD reserved = 0;
    CString title;
    CString text;
};

// The text below the title strip: the tip's text wrapped to the pane's width
// in the text font and colours (asked from the tip with WM_CTLCOLOREDIT),
// scrolled by the wheel when it has more lines than fit. A click on it drags
// the tip; mouse moves are swallowed.
class CDataTipEdit : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetTipText(const CString& text);
    const CString& GetTipText() const { return m_text; }
    // Lines after wrapping at the pane's current width (the text font's
    // extents on the pane's DC); at least 1.
    int GetLineCount();
    int GetFirstVisibleLine() const { return m_firstLine; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    std::vector<CString> WrappedLines(CDC& dc, int width) const;
    int TextWidth() const;

    CString m_text;
    int m_firstLine = 0;
};

class CVqDataTip : public CWnd {
    DECLARE_DYNCREATE(CVqDataTip)
    DECLARE_MESSAGE_MAP()
public:
    CVqDataTip();
    ~CVqDataTip() override;

    virtual BOOL Create(CWnd* pParent, DWORD dwFlags);
    // Each given colour replaces its override; a given font is copied into
    // the text or title font. A new text font also sets the character size
    // (extent of "A") and the text-background brush.
    virtual void SetFontsAndColors(CFont* textFont, CFont* titleFont, COLORREF* textBack, COLORREF* textFore,
                                   COLORREF* titleBack, COLORREF* titleFore);
    virtual void Reposition(CPoint point);
    virtual const COLORREF& GetTextBackColor() const;
    virtual const COLORREF& GetTextColor() const;
    virtual const COLORREF& GetTitleBackColor() const;
    virtual const COLORREF& GetTitleTextColor() const;
    // The button with that id; the lock and close buttons are made on first use.
    virtual CNuvButton* GetButton(WORD id);
    virtual void DestroyButtons();
    virtual void OnButton(UINT id);

    void Show(CPoint point, LPCTSTR title, LPCTSTR text, CWnd* pWnd, DWORD dwFlags);
    void Display();
    void Hide();
    void SetText(LPCTSTR text);
    BOOL HasFlags(DWORD bits) const { return (m_dwFlags & bits) == bits; }

    // State for callers and tests.
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetText() const { return m_strText; }
    DWORD GetFlags() const { return m_dwFlags; }
    CPoint GetAnchor() const { return m_ptAnchor; }
    CPoint GetOffset() const { return m_ptOffset; }
    int GetTextWidth() const { return m_nWidth; }
    int GetTextHeight() const { return m_nHeight; }
    BOOL IsLocked() const { return m_bLocked; }
    BOOL IsShowTimerRunning() const { return m_nShowTimer != 0; }
    BOOL IsHideTimerRunning() const { return m_nHideTimer != 0; }
    CDataTipEdit* GetEdit() const { return m_pEdit; }
    CFont* GetTextFont() const { return m_pTextFont; }
    // The zone the mouse may move in without starting the hide timer (screen).
    CRect GetMouseZone() const;

    // Timer ids: fixed per window.
    static constexpr UINT_PTR kShowTimer = 1;
    static constexpr UINT_PTR kHideTimer = 2;

    BOOL DestroyWindow() override;

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSize(UINT nType, int cx, int cy) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    LRESULT OnOpenDataTip(WPARAM wParam, LPARAM lParam);
    afx_msg void OnButtonRange(UINT id);

private:
    friend void DataTipInputObserver(const MSG& msg);
    void StopTimer(UINT& timer);
    void RecreateEditBrush();
    void SetLockButton(BOOL locked);
    void PlaceText();

    CPoint m_ptOffset;
    CPoint m_ptAnchor{0, 0};
    BOOL m_bCreated = FALSE;
    UINT m_nShowTimer = 0;
    UINT m_nHideTimer = 0;
    BOOL m_bLocked = FALSE;
    CString m_strTitle;
    CString m_strText;
    CRect m_rcText;
    int m_nWidth = 130;
    int m_nHeight = 0;
    CFont* m_pTitleFont = nullptr;
    CFont* m_pTextFont = nullptr;
    CDataTipEdit* m_pEdit = nullptr;
    DWORD m_dwFlags = 0;
    std::map<WORD, CNuvButton*> m_buttons;
};

// The single tip, created on first use (pParent: the main window when none).
CVqDataTip* GetDataTipWindow(CWnd* pParent = nullptr);
// Shows a tip at the screen point (x, y), or hides the tip when pClose is
// given. pControl: the hovered control (DTF_LOOKUP) or the reference window.
// Returns the tip, or none.
CWnd* ShowDataTip(int x, int y, LPCTSTR title, LPCTSTR text, DWORD dwFlags, CWnd* pControl, CWnd* pClose);
void SetDataTipDelay(WORD milliseconds);
void SetDataTipMaxLines(WORD lines);
// At exit, before the application object goes: deletes the tip object and
// its window.
void DestroyDataTipWindow();
// The full path of DialogTip.cfg (settings folder), fixed on first use.
CString GetDataTipConfigPath();
