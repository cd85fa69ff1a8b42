// CMainFrmTopTitle: a bar along the top of the main window or inside the
// status bar, in one of two modes fixed at construction.
//
// Button mode (0): three rows of self-drawn buttons from the sections
// "Left", "Middle" and "Right" of the bar's button file (TopBarButtonGroup)
// on the top-bar background, and a small web page when [WebButton] "Url" of
// TopTitleButton.cfg names one. The main window's button bar also carries
// the command tool bar (CTitleToolBarDlg), made once, between the Left
// buttons and the Middle ones.
//
// HTML mode (1): one HTML page of the face's folder ("title.htm", the
// status bar's "status_top.htm" and "status_bottom.htm" ...) shown in the
// window layer's HTML view; a name with "://" is an address the view cannot
// fetch, so the bar then stays empty. The top status page also shows the
// index tickers: ShowIndexCells hands the ticker cells to the page dialog,
// which puts them into its page's ticker cell; a dialog that cannot (the
// least one) gets a table of coloured cells in place of an element with the
// id "indexcells" when the page has one, else at its end.
//
// Link buttons and page links become program commands (OnClickUrl): the
// active page frame is sent "Compile Drag Data" with a CStockLabel.
#pragma once

#include <memory>

#include "bars/TopBarButtonGroup.h"
#include "platform/CString.h"
#include "platform/ui/ControlBar.h"

class CHtmlViewCtrl;
class IHtmlPageDialog;
class CTitleToolBarDlg;
struct TickerCell;

// "<Setting folder>TopTitleButton.cfg".
CString GetTopTitleButtonCfgPath();

class CMainFrmTopTitle : public CControlBar {
public:
    static constexpr UINT kHtmlBarId = 30884;
    static constexpr UINT kButtonBarId = 30883;
    static constexpr DWORD kBarStyle = 0x2830;
    // The command labels of the link commands.
    enum : LONG { kLabelDots = 4116, kLabelUrl = 4117 };
    static constexpr WPARAM kStockReference = 4122;

    // leftOffsetSwitch 0 takes the page's left offset from FilterMenu.cfg
    // [选项] "菜单条左边宽度".
    CMainFrmTopTitle(int mode, int layout, const char* name, int face, int subFace, int leftOffsetSwitch);
    ~CMainFrmTopTitle() override;

    using CControlBar::CreateBar;
    // Visible, with the bar style, as a child of parent.
    BOOL CreateBar(CWnd* parent, UINT id);
    // Set before creation: the bar makes the command tool bar too.
    void SetCarriesToolBar(bool carries) { m_carriesToolBar = carries; }
    CTitleToolBarDlg* GetToolBarDialog() const { return m_toolBar.get(); }

    // Shows another page (a page file of the face's folder).
    void SetTitleItems(const char* page);
    // Reads the page file again (its download may have replaced it).
    void Refresh();
    void ShowIndexCells(const TickerCell* cells, int count);
    // The bulletins of Setting\dynnews.ini into the page's marquee.
    void UpdateNewsMarquee();
    // The page dialog's view; null without a page.
    CHtmlViewCtrl* GetHtmlView() const;
    IHtmlPageDialog* GetPageDialog() const { return m_pageDialog; }
    const CString& PageName() const { return m_name; }
    // The page as last set, before any cells were put in.
    const CString& PageHtml() const { return m_page; }
    int GetMode() const { return m_mode; }
    // Marks the main window's hypertext title bar.
    void SetHypertextBar(bool marked) { m_hypertext = marked; }
    bool IsHypertextBar() const { return m_hypertext; }

    TopBarButtonGroup& LeftGroup() { return m_left; }
    TopBarButtonGroup& MiddleGroup() { return m_middle; }
    TopBarButtonGroup& RightGroup() { return m_right; }
    // Moves the HTML page to rect (empty: the default place).
    void PositionHtmlPage(CRect rect = CRect());

    // The height the buttons (and the tool bar) need.
    int NaturalHeight() const;

    // A link command: code -104, 100, 101, 102 or any other (see the file
    // comment); link may be changed (-104 turns its "." into ","). Always 0.
    LRESULT OnClickUrl(int command, const CString& codeText, CString& link);

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateHtmlPage(const CString& page, int face, int subFace);
    void LoadButtons();
    void CreateToolBarDialog();
    void OnMouseLeave();
    // Where the tool bar dialog ends (the Middle buttons start there).
    int PlaceToolBar(int left);
    CSize ToolBarSize() const;
    // Reads a page of the bar's face folder (nothing for "://" addresses).
    CString ReadPage(const CString& page, int face, int subFace) const;

    int m_mode;
    int m_layout;
    CString m_name;
    int m_face;
    int m_subFace;
    int m_leftOffset = 0;
    TopBarButtonGroup m_left;
    TopBarButtonGroup m_middle;
    TopBarButtonGroup m_right;
    int m_middleWidth = 0;
    IHtmlPageDialog* m_pageDialog = nullptr;  // belongs to its window
    CString m_page;
    int m_pageFace = 0;
    int m_pageSubFace = 0;
    bool m_hypertext = false;
    bool m_carriesToolBar = false;
    bool m_trackingLeave = false;
    std::unique_ptr<CTitleToolBarDlg> m_toolBar;
};
