// CLvl2Right: the Level-2 page's right bar (kind 0x1008, docked right and
// resizable). It hosts a right-panel page (CViewRight, pane id 0xE900) set
// up for the Level-2 panels (kind 18) that fills the bar, one pixel short of
// the edge facing the main window.
//
// The bar keeps its size per market class (market type & 0xF000) in the
// main profile's "右小图宽度" section, one key per class: every layout
// records the current size for the class of the shown stock; the table is
// read when the bar is made (key "0" and sizes outside 1-4096 are not
// taken) and written when the bar goes. Market type 0 stands for the shown
// stock's.
#pragma once

#include "bars/dock/DlgToolBarBase.h"
#include "frames/RightBarWidths.h"

class CFrameWnd;
class CViewCutPage;
class CViewRight;

class CLvl2Right : public CDlgToolBarBase {
    DECLARE_DYNAMIC(CLvl2Right)
public:
    static constexpr int kDefaultWidth = 226;
    static constexpr int kDefaultHeight = 200;
    static constexpr DWORD kCreateStyle = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_HIDE_INPLACE;  // 0x4108
    static constexpr UINT kPageId = 0xE900;
    static constexpr DWORD kOpenOption = 0x80;
    // GetSizingRect's extra mode: the square of the thickness at the
    // bottom-right corner.
    static constexpr int kCornerSquare = 0;

    CLvl2Right();
    ~CLvl2Right() override;

    // Makes the bar (shown) on the frame with its hosted page, which
    // becomes one of the page's panes; null when a window cannot be made.
    static CLvl2Right* MakeOnFrame(CFrameWnd* frame, CViewCutPage* page);
    // The hosted page, null when its window is gone.
    CViewRight* GetView() const;

    // ---- sizes by market class ----
    // The stored size of the class (the current size, stored now, for a
    // class not seen yet); the current size without a stock.
    CSize GetClassSize(int marketType);
    // FALSE when the market type is 0 and no stock is shown.
    BOOL SetClassSize(int marketType, const CSize& size);
    const RightBarWidths& Sizes() const { return m_sizes; }
    void SaveSizes() const;

    // ---- bar operations ----
    void ShowBar(int) override {}
    void UpdateDockSide(int, int, const StockInfo*) override {}
    void ReleaseContent() override;
    UINT GetSizingRect(CRect& rect, int thickness, int mode) override;
    void LayoutContent() override;
    void GetDefaultSize(CSize& size) override { size = CSize(kDefaultWidth, kDefaultHeight); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void PostNcDestroy() override;

protected:
    // Creates the constructed bar on the frame; null (the bar deleted) when
    // it fails.
    static CLvl2Right* Made(CLvl2Right* bar, CFrameWnd* frame, CViewCutPage* page);
    int OnCreate(LPCREATESTRUCT lpcs) override;
    // Makes the hosted page's window and sets it up; FALSE when it fails.
    virtual BOOL CreateHostedPage();
    // The market type of the shown stock; false without one.
    bool ShownMarket(int& marketType) const;
    static void SetOpenOption(bool set);

    HWND m_hView = nullptr;

private:
    RightBarWidths m_sizes;
};
