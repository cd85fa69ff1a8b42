// CCatchScreenDlg: screen capture. The dialog freezes a picture of the
// screen, covers the screen with it and lets the user draw a selection
// (then move and resize it); a double-click inside asks for a title and a
// source line, and 确定 saves the selection with the title above and the
// source below as a BMP file and puts the same picture on the clipboard.
// A right click or Esc drops the selection; Esc without one ends.
#pragma once

#include <memory>

#include "controls/NuvBaseDialog.h"
#include "dialogs/data/CaptureTracker.h"
#include "platform/ui/Dc.h"

class CCatchScreenDlg;

// The help text box: bitmap 139 behind text drawn without a background;
// a mouse over it sends it to the other top corner of the screen.
class CCaptureTipEdit : public CWnd {
public:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnMouseMove(UINT nFlags, CPoint point) override;
    CCatchScreenDlg* m_pOwner = nullptr;
};

class CCatchScreenDlg : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 9,
        IDC_TIP = 10036,
        IDC_TITLE = 10037,
        IDC_SOURCE = 10038,
        IDC_LABEL = 10186,
        IDC_SAVE = 1006,
        IDB_TIP = 139,
        IDC_CAPTURE_CURSOR = 135,
    };
    static constexpr int kTipWidth = 176;
    static constexpr int kTipHeight = 150;

    // Takes the picture of the screen now, before the dialog shows.
    explicit CCatchScreenDlg(CWnd* parent = nullptr);
    ~CCatchScreenDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnSave();

    // The help text for the state now, and the tip's text set to it.
    CString TipText() const;
    void UpdateTip();
    // Invalidates the dialog but the tip (all of it while pressed).
    void InvalidateOutsideTip();
    // The frozen screen and the selection drawn over it.
    void PaintCapture(CDC* dc);
    // The coordinates box beside the cursor while a selection is drawn.
    void DrawInfoBox(CDC* dc, const CRect& selection);
    // Where the info box goes for a cursor point (flipped near the right
    // and top edges of the screen).
    CRect InfoBoxRect(CPoint cursor, int boxWidth, int lineHeight) const;

    // The picture of a rectangle of the screen (clamped to it); with texts
    // the title band above and the source band below, each 25 pixels for
    // every whole multiple of the width its text has in bytes, plus 25;
    // that picture also goes to the clipboard. Null for an empty rectangle.
    ImageData MakeCaptureBitmap(const CRect& rect, bool withTexts);
    // Writes the picture as a BMP of the display's depth (24 bits on
    // displays of more than 8): 1 when written, 0 when the file cannot be
    // made.
    static int SaveBitmapFile(const ImageData& picture, const CString& path);

    // The capture on the screen now; null when none runs.
    static CCatchScreenDlg* Shown();
    void OnDestroy() override;

    bool HasSelection() const { return m_bHasSelection; }
    bool IsDragging() const { return m_bDragging; }
    CRect Selection() const { return m_tracker.GetTrueRect(); }
    CCaptureTracker& Tracker() { return m_tracker; }
    CWnd* Tip() { return &m_tip; }
    const ImageData& Screenshot() const { return m_screenshot; }
    CSize ScreenSize() const { return CSize(m_nScreenWidth, m_nScreenHeight); }

    CString m_strTitle;
    CString m_strSource;

private:
    void HideEntry();

    CCaptureTipEdit m_tip;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    bool m_bPressed = false;
    bool m_bDragging = false;
    bool m_bHasSelection = false;
    int m_nStartX = 0;
    int m_nStartY = 0;
    CCaptureTracker m_tracker;
    HCURSOR m_hCursor = nullptr;
    ImageData m_screenshot;
    CBitmap m_screenBitmap;
    CPoint m_cursor;
};

// Runs the capture over the screen as it is now.
void RunScreenCapture(CWnd* parent);
