// CDlgToolBarStatus: the main window's bottom status bar (dialog-bar kind
// 0x1003). It hosts the index status window (CIndexStatusBar, child 1001),
// which it creates once and places 3 pixels beyond its own client rectangle
// at the top and the bottom.
#pragma once

#include <memory>

#include "platform/ui/ControlBar.h"

class CIndexStatusBar;

class CDlgToolBarStatus : public CControlBar {
public:
    static constexpr unsigned short kKind = 0x1003;
    static constexpr DWORD kBarStyle = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;  // 0x8200
    static constexpr int kDefaultHeight = 20;

    CDlgToolBarStatus();
    ~CDlgToolBarStatus() override;

    // Creates the bar docked at the bottom of the frame.
    BOOL CreateStatusBar(CWnd* pFrame, UINT nID);
    // Creates the index status window (once) and returns it; the holder
    // receives it too and is cleared when the bar releases its windows.
    CIndexStatusBar* CreateStatusWindows(CIndexStatusBar** holder);
    CIndexStatusBar* GetIndexWindow() const { return m_index.get(); }
    void LayoutContent();

    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

private:
    void ReleaseContent();

    std::unique_ptr<CIndexStatusBar> m_index;
    CIndexStatusBar** m_holder = nullptr;
};
