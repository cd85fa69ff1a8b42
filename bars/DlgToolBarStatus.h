// CDlgToolBarStatus: the main window's bottom status bar (dialog-bar kind
// 0x1003). It hosts the index status window (CIndexStatusBar, child 1001),
// which it creates once and places 3 pixels beyond its own client rectangle
// at the top and the bottom. When FilterMenu.cfg [选项]
// "是否使用超文本状态条_顶部" / "是否使用超文本状态条_底部" are not 0 it shows
// the HTML pages "status_top.htm" / "status_bottom.htm" instead, stacked,
// each as high as its value, and hides the index status window. Otherwise,
// when "是否使用超文本状态条_资讯浏览" is not 0, an information-browse page
// ("_URL") fills all but the bottom 20 pixels above the index status window,
// the bar being 20 pixels plus that value high; "_MAX" = 0 starts it
// collapsed to 20.
#pragma once

#include <memory>

#include "platform/ui/ControlBar.h"

class CIndexStatusBar;
class CMainFrmTopTitle;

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
    // 0 the top page, 1 the bottom page, 2 the information-browse page.
    CMainFrmTopTitle* GetHtmlBar(int which) const {
        return (which == 0 ? m_top : which == 1 ? m_bottom : m_browse).get();
    }
    // The height the bar takes from the configuration.
    static int DefaultHeight();
    void LayoutContent();

    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

private:
    void ReleaseContent();

    std::unique_ptr<CMainFrmTopTitle> CreateHtmlBar(const char* key, const char* page);

    std::unique_ptr<CIndexStatusBar> m_index;
    std::unique_ptr<CMainFrmTopTitle> m_top;
    std::unique_ptr<CMainFrmTopTitle> m_bottom;
    std::unique_ptr<CMainFrmTopTitle> m_browse;
    CIndexStatusBar** m_holder = nullptr;
};
