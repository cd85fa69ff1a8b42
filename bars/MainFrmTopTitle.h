// CMainFrmTopTitle in its HTML mode: a bar that shows one HTML page, the
// status bar's top and bottom pages ("status_top.htm", "status_bottom.htm"
// of face 1, sub-face 2) among them. The page file is read from the face's
// folder and shown in the window layer's HTML view; a name with "://" is
// an address the view cannot fetch, so the bar then stays empty.
//
// The top status page also shows the index tickers: ShowIndexCells puts
// the ticker cells into the page as a table of coloured cells, in place of
// an element with the id "indexcells" when the page has one, else at its
// end.
#pragma once

#include <array>
#include <memory>

#include "platform/CString.h"
#include "platform/ui/Wnd.h"

class CHtmlViewCtrl;
struct TickerCell;

class CMainFrmTopTitle : public CWnd {
public:
    static constexpr UINT kHtmlBarId = 30884;

    // Mode 1 is the HTML mode (the only one built here); leftOffsetSwitch
    // 0 takes the page's left offset from FilterMenu.cfg [选项]
    // "菜单条左边宽度".
    CMainFrmTopTitle(int mode, int layout, const char* name, int face, int subFace, int leftOffsetSwitch);
    ~CMainFrmTopTitle() override;

    BOOL CreateBar(CWnd* parent, UINT id);
    // Shows another page (a page file of the face's folder).
    void SetTitleItems(const char* page);
    // Reads the page file again (its download may have replaced it).
    void Refresh();
    void ShowIndexCells(const TickerCell* cells, int count);
    CHtmlViewCtrl* GetHtmlView() const { return m_view.get(); }
    const CString& PageName() const { return m_name; }
    // The page as last set, before any cells were put in.
    const CString& PageHtml() const { return m_page; }

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void CreateHtmlPage();
    void PositionHtmlPage();
    void Show(const CString& html);

    int m_mode;
    int m_layout;
    CString m_name;
    int m_face;
    int m_subFace;
    int m_leftOffset = 0;
    std::unique_ptr<CHtmlViewCtrl> m_view;
    CString m_page;
};
