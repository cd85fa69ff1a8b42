// The print preview of a page: a top-level frame, CNuvPrintWnd (resource
// 426, its 操作 menu shown), whose content view CNuvNewsPreView shows one
// printed sheet of its source view at a time, drawn by the source through
// "NUV PRINT ONPRINT" into the preview's own page image. The view's bar
// (template 26100) prints, pages, zooms and closes, and edits the
// program-wide print settings: the left and top margins and the title,
// each taken over as it is typed.
#pragma once

#include <memory>

#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Menu.h"

class CBitmap;
class CDialogBar;
class CVqBaseView;
class CNuvNewsPreView;

// The preview frame. When it goes it tells its source with "NUV PRINT
// ONPRINT" (no DC), clears the source's pointer to it and gives the focus
// back to its owner.
class CNuvPrintWnd : public CFrameWnd {
public:
    HWND m_hOwner = nullptr;  // the page frame active when it opened
    CVqBaseView* m_pSource = nullptr;
    CNuvNewsPreView* m_pPreview = nullptr;

    int OnCreate(LPCREATESTRUCT lpcs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDestroy() override;
    CMenuBarCtrl& MenuBar() { return m_menuBar; }

private:
    CMenu m_menu;
    CMenuBarCtrl m_menuBar;
};

class CNuvNewsPreView : public CView {
    DECLARE_DYNCREATE(CNuvNewsPreView)
public:
    // Bar template and the ids of its buttons and edits.
    enum : UINT {
        IDD_BAR = 26100,
        IDC_TITLE = 26101,
        IDC_LEFT = 26102,
        IDC_TOP = 26103,
        IDC_RIGHT = 26104,
        IDC_BOTTOM = 26105,
        ID_CLOSE = 58112,
        ID_NEXT_PAGE = 58114,
        ID_PREV_PAGE = 58115,
        ID_PRINT = 58116,
        ID_ZOOM_IN = 58117,
        ID_ZOOM_OUT = 58118,
    };

    CNuvNewsPreView();
    ~CNuvNewsPreView() override;

    // Opens a preview frame for the view (a top-level window owned by the
    // active page frame); null when the frame or the preview view cannot be
    // made.
    static CNuvPrintWnd* OpenPreviewFor(CVqBaseView* source);

    // Accepts a live base view as the source of its sheets.
    BOOL SetPrintView(CVqBaseView* source);
    CVqBaseView* GetPrintView() const { return m_pSource; }
    // The current sheet as the source prints it (page pixels at 96 dots per
    // inch); learns the source's page count on the way.
    BOOL RenderSheet(CBitmap& sheet);

    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT nType, int cx, int cy) override;

    // An edit of the bar changed: its text goes into the print settings.
    void OnBarEdit(UINT id);
    // 关闭 (and Esc): the frame closes, the owner gets the focus.
    void OnPreviewClose();
    CDialogBar* Bar() const { return m_bar.get(); }
    int BarHeight() const;

    int m_nZoom = 100;  // percent of the fitted sheet
    int m_nPage = 1;    // the sheet shown, from 1
    int m_nPageCount = 1;
    // The title edit takes input (not for an information page); set before
    // the view is made.
    BOOL m_bTitleEditable = TRUE;

private:
    CVqBaseView* m_pSource = nullptr;
    std::unique_ptr<CDialogBar> m_bar;
    bool m_loading = false;
};
