// CDlgToolBarRight: the page frame's right-hand bar (bar id 4096), docked on
// the frame's right edge and resizable by its left edge. It hosts the
// right-hand strip page (CViewRight) beside the frame's chart page, linked
// to it as its partner, so the strip shows the page's stock and follows its
// chart kind. The bar is made hidden with its frame; the frame shows and
// hides it as the detail pane (CVqChildFrame::ShowDetailPane).
//
// It keeps its width per market class (RightBarWidths, in the main profile):
// every layout records the width for the class of the stock the strip last
// followed, a drag saves the table; when the page's stock moves to another
// class (OnMarketChanged) and the right panel
// follows the page (option 0x20000000), the bar takes that class's width
// (the current one the first time). Option 0x80 follows whether the bar is
// open: set when opened, cleared when closed or collapsed.
#pragma once

#include "bars/dock/DlgToolBarBase.h"
#include "frames/RightBarWidths.h"

class CFrameWnd;
class CViewCutPage;
class CViewRight;

class CDlgToolBarRight : public CDlgToolBarBase {
    DECLARE_DYNAMIC(CDlgToolBarRight)
public:
    static constexpr UINT kBarId = 4096;
    static constexpr int kDefaultWidth = 226;
    static constexpr int kDefaultHeight = 200;
    static constexpr DWORD kCreateStyle = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_HIDE_INPLACE;  // 0x4108
    static constexpr DWORD kFollowsPage = 0x20000000;
    static constexpr DWORD kOpenOption = 0x80;

    ~CDlgToolBarRight() override;

    // Makes the bar (hidden) and its strip page on the frame; the page
    // becomes the strip's partner. The bar goes with its window; null when
    // either window cannot be made.
    static CDlgToolBarRight* MakeOnFrame(CFrameWnd* frame, CViewCutPage* page);
    // The strip page, null when its window is gone.
    CViewRight* GetView() const;
    // Shows the strip for the page's stock (the page, when given, becomes
    // its partner; the strip is made on first show and follows the stock
    // after) and asks for its data, or hides it; a collapsed bar opens again.
    // The frame lays itself out again. TRUE when the bar is in the state
    // asked.
    BOOL ShowStrip(BOOL show, CViewCutPage* page = nullptr);
    // Visible and open.
    BOOL IsStripShown();

    // The bar of a frame (its child of id 4096), or null.
    static CDlgToolBarRight* OfFrame(CWnd* frame);

    // ---- widths by market ----
    // Market type 0 stands for the strip's stock. False (nothing stored)
    // without a stock.
    BOOL SetWidthForMarket(int marketType, const CSize& size);
    // The class's size (which also becomes the saved size); for a class not
    // seen yet the current size, now recorded for it; the current size when
    // there is no stock.
    CSize GetWidthForMarket(int marketType);
    void LoadWidths();
    void SaveWidths() const;
    const RightBarWidths& Widths() const { return m_widths; }
    WORD GetMarketClass() const { return m_marketClass; }

    // ---- bar operations ----
    void OnMarketChanged(int marketType) override;
    void LayoutContent() override;
    void ShowBar(int mode) override;
    void OnUserResized() override;
    void UpdateDockSide(int show, int pageType, const StockInfo* stock) override;
    void GetDefaultSize(CSize& size) override;
    UINT GetSizingRect(CRect& rect, int thickness, int mode) override;
    void ReleaseContent() override;

    BOOL OnEraseBkgnd(CDC* pDC) override;
    // The bar is made with new and goes with its window.
    void PostNcDestroy() override;

private:
    CDlgToolBarRight();
    // The strip takes its partner's current stock when it differs.
    void FollowPartner();
    // The market type of the strip's stock; false without one.
    bool StripMarket(int& marketType) const;
    void SetOpenOption(bool open) const;

    HWND m_hView = nullptr;
    RightBarWidths m_widths;
    WORD m_marketClass = 0;
};
