// CDlgToolBarMain: the main dialog bar (bar kind 0x1002), a strip docked on
// the left of its frame with a 24-pixel button for each of eleven analysis
// commands (选择股票, 分时走势图, 分析周期, 分析指标, 图形平移, the right
// information bar, 智能选股, 系统指示, 预警系统, 指标排序, 公式管理). A button
// hands its command to the active page frame. No frame asks for the bar by
// itself; the factory makes it on request.
#pragma once

#include "bars/dock/DlgToolBarBase.h"
#include "frames/MainBarToolCtrl.h"

class CFrameWnd;

class CDlgToolBarMain : public CDlgToolBarBase {
    DECLARE_DYNAMIC(CDlgToolBarMain)
public:
    static constexpr WORD kBarKind = 0x1002;
    static constexpr UINT kBarId = 0x1002;
    static constexpr DWORD kCreateStyle = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;  // 0x1400
    static constexpr UINT kToolBarId = 28598;  // the control's id and its image strip
    static constexpr DWORD kToolBarStyle = 0x50000B0E;
    static constexpr int kButtonSize = 24;
    static constexpr int kDefaultSize = 30;

    // Makes the bar on the frame; it goes with its window. Null when the
    // window cannot be made.
    static CDlgToolBarMain* MakeOnFrame(CFrameWnd* frame);
    // The bar's commands in button order.
    static const UINT* Commands(int* count);

    CMainBarToolCtrl& GetToolBar() { return m_toolBar; }

    void ReleaseContent() override;
    void LayoutContent() override;
    void GetDefaultSize(CSize& size) override { size = CSize(kDefaultSize, kDefaultSize); }

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CDlgToolBarMain();

    CMainBarToolCtrl m_toolBar;
};
