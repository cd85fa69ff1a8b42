// The small child dialog that carries the program's command tool bar in the
// frame's title bar: eighteen flat buttons with text under hot and normal
// images from the Setting folder, tips with longer descriptions, and the
// button commands handed to the main window.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolTipCtrl.h"

// The address with "%username%" and "%password%" replaced by the login's.
CString SubstituteUserInUrl(const CString& address, const CString& user, const CString& password);

class CTitleToolBarDlg : public CNuvBaseDialog {
public:
    enum { IDD = 30874 };
    static constexpr UINT kToolBarId = 0xE800;
    static constexpr UINT kHelpCommand = 57669;
    static constexpr UINT kServiceCommand = 30451;
    static constexpr UINT kSideBarCommand = 28508;
    static constexpr int kButtonCount = 18;
    static constexpr int kWindowWidth = 500;

    explicit CTitleToolBarDlg(CWnd* pParent = nullptr);
    ~CTitleToolBarDlg() override;

    // The window is made 500 pixels wide, whatever the template says.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The tip of a button asked by TTN_NEEDTEXT.
    virtual BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);

    // The login (user, password) of the quotes connection that the help
    // page's address takes; the connections install it. Empty texts
    // without one.
    using LoginText = CString (*)();
    static void SetLoginSource(LoginText user, LoginText password);

    CToolBar m_wndToolBar;
    CToolTipCtrl m_toolTip;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // File Open reaching the dialog's own command map is swallowed.
    void OnFileOpen() {}
    DECLARE_MESSAGE_MAP()

private:
    void LoadImages();
};
