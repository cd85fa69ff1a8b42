// CDlgToolBarPage: the page bar (bar kind 0x1006), a bottom bar holding one
// tab strip that fills it (two pixels beyond its top, three beyond its
// bottom). The factory gives it its strip right after making it.
#pragma once

#include "bars/dock/DlgToolBarBase.h"

class CFrameWnd;
class CNuvCoolTab;

class CDlgToolBarPage : public CDlgToolBarBase {
    DECLARE_DYNAMIC(CDlgToolBarPage)
public:
    static constexpr WORD kBarKind = 0x1006;
    static constexpr UINT kBarId = 0x1006;
    static constexpr DWORD kCreateStyle = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;  // 0x8200
    static constexpr int kDefaultSize = 20;

    // Makes the bar on the frame (it goes with its window) and its strip;
    // null when the bar's window cannot be made. A strip that cannot be
    // made leaves the bar empty.
    static CDlgToolBarPage* MakeOnFrame(CFrameWnd* frame);

    // Makes the strip once (top tabs, no text); the strip, or null.
    CNuvCoolTab* CreateTabStrip();
    CNuvCoolTab* GetTabStrip() const { return m_pTabs; }

    void ReleaseContent() override;
    void LayoutContent() override;
    void GetDefaultSize(CSize& size) override { size = CSize(kDefaultSize, kDefaultSize); }

private:
    CDlgToolBarPage();

    CNuvCoolTab* m_pTabs = nullptr;
};
