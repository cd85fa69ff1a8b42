// CDialogBarBaseEx: the information bar of a page frame (bar kind 0x1001,
// bar id 4097), docked at the bottom and resizable by its top edge. It hosts
// the tabbed information page CNuvSplitViewInfo: 信息地雷 (selected) and
// 分类资料 for the stock of the page that was active when the bar was made,
// then one browser tab for each "name;3;address" entry of the main
// profile's section "InfoTabPage" (other entries are skipped). The tab set
// is made once; answers ("NUV Comm Data") go on to the hosted page.
#pragma once

#include "bars/dock/DlgToolBarBase.h"
#include "chart/framework/RequestPackets.h"

class CFrameWnd;
class CNuvSplitViewInfo;
struct StockInfo;

class CDialogBarBaseEx : public CDlgToolBarBase {
    DECLARE_DYNAMIC(CDialogBarBaseEx)
public:
    static constexpr WORD kBarKind = 0x1001;
    static constexpr UINT kBarId = 0x1001;
    static constexpr int kDefaultSize = 200;
    static constexpr DWORD kCreateStyle = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP | CBRS_HIDE_INPLACE;  // 0x8208
    static constexpr COLORREF kBackground = RGB(192, 192, 192);

    // Makes the bar on the frame; it goes with its window. Null when the
    // window cannot be made.
    static CDialogBarBaseEx* MakeOnFrame(CFrameWnd* frame);

    // The hosted information page, null when its window is gone.
    CNuvSplitViewInfo* GetHostedView() const;
    // The hosted page takes the stock (and the caller's extra data).
    void SetStock(const StockInfo* stock, void* extra);
    // The hosted page's requests for the serial, asked of its chart host
    // with the arguments unchanged; nothing without a hosted page.
    virtual RequestPacket QueryHostedView(int serial, RequestStockList& codes, RequestPacketList& packets);

    // ---- bar operations ----
    void ReleaseContent() override;
    void LayoutContent() override;
    LRESULT OnRefreshSettings(WPARAM wParam, LPARAM lParam) override;
    // Mode 0: the square at the top-right corner; mode 2: the one pixel on
    // the frame side taken off.
    UINT GetSizingRect(CRect& rect, int thickness, int mode) override;
    void GetDefaultSize(CSize& size) override { size = CSize(kDefaultSize, kDefaultSize); }
    void DrawBar(CDC*, const CRect&) override {}

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    CDialogBarBaseEx();
    // The tabs: 信息地雷, 分类资料 and the profile's web pages.
    void AddTabs(const StockInfo* stock);

    HWND m_hView = nullptr;
};
