// CDlgToolBarStatus: the main window's bottom status bar (dialog-bar kinds
// 0x1003 and 0x1004, made by the frame's bar factory). It hosts the index
// status window (CIndexStatusBar, child 1001), which it creates once and
// places 3 pixels beyond its own client rectangle at the top and the
// bottom. When FilterMenu.cfg [选项] "是否使用超文本状态条_顶部" /
// "是否使用超文本状态条_底部" are not 0 it shows the HTML pages
// "status_top.htm" / "status_bottom.htm" instead, stacked, each as high as
// its value, and hides the index status window. Otherwise, when
// "是否使用超文本状态条_资讯浏览" is not 0, an information-browse page
// ("_URL") fills all but the bottom 20 pixels above the index status window,
// the bar being 20 pixels plus that value high; "_MAX" = 0 starts it
// collapsed to 20.
//
// It is a side bar of the bottom edge that cannot be resized: its menu
// offers the top and the bottom only; it paints nothing of its own.
#pragma once

#include <memory>

#include "bars/dock/DlgToolBarBase.h"

class CFrameWnd;
class CIndexStatusBar;
class CMainFrmTopTitle;

class CDlgToolBarStatus : public CDlgToolBarBase {
    DECLARE_DYNAMIC(CDlgToolBarStatus)
public:
    static constexpr unsigned short kKind = 0x1003;
    static constexpr unsigned short kSecondKind = 0x1004;
    static constexpr UINT kEmptyTemplate = 103;
    static constexpr DWORD kBarStyle = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;  // 0x8200
    static constexpr int kDefaultHeight = 20;

    // The current and the saved size are the default size.
    CDlgToolBarStatus();
    ~CDlgToolBarStatus() override;

    // A status bar at the bottom of the frame, deleted with its window;
    // null when it could not be made.
    static CDlgToolBarStatus* MakeOnFrame(CFrameWnd* frame, UINT id);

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
    // Sets the current (and saved) height; the frame lays its bars out again.
    void SetStatusHeight(int height);

    void LayoutContent() override;
    void ReleaseContent() override;
    // Width 20, the configured height.
    void GetDefaultSize(CSize& size) override;
    BOOL OffersSideDocking() override { return FALSE; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    std::unique_ptr<CMainFrmTopTitle> CreateHtmlBar(const char* key, const char* page);

    std::unique_ptr<CIndexStatusBar> m_index;
    std::unique_ptr<CMainFrmTopTitle> m_top;
    std::unique_ptr<CMainFrmTopTitle> m_bottom;
    std::unique_ptr<CMainFrmTopTitle> m_browse;
    CIndexStatusBar** m_holder = nullptr;
};
