// A tool bar built from a list of command ids and one image strip: button i
// shows image i and carries ids[i]. It answers the customise notices itself
// (every button may be added and removed; the layout is saved when the
// customise dialog opens and restored by its Reset), and a left press on a
// button hands the command to OnButtonCommand at once, which sends it to the
// main window; derived classes decide otherwise.
#pragma once

#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/ToolBarCtrl.h"

class CCustomToolBarCtrl : public CToolBarCtrl {
public:
    static constexpr const char* kStateKey = "Software\\Microsoft\\VC40\\Samples\\CtrlDemo";
    static constexpr const char* kStateValue = "Standard Tool Bar";
    // Tips longer than this many bytes are cut.
    static constexpr size_t kTipLimit = 79;

    CCustomToolBarCtrl();
    ~CCustomToolBarCtrl() override;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    // The wide request: the text is computed but not handed over.
    virtual BOOL GetToolTipTextW(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    virtual BOOL GetToolTipTextA(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    virtual BOOL CreateToolBar(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nBitmapId,
                               int imageWidth, int imageHeight, int buttonWidth, int buttonHeight);
    virtual BOOL InitButtons(UINT nBitmapId, int imageWidth, int imageHeight, int buttonWidth, int buttonHeight);
    // After each button is added, with an enabled separator a derived class
    // may insert.
    virtual int OnButtonAdded(UINT nBitmapId, int index, TBBUTTON* separator);
    // The command of the first button under the client point, -1 for none.
    virtual int HitTestButton(int x, int y);
    virtual LRESULT OnButtonCommand(UINT id, LPARAM lParam);
    virtual void FreeButtons();

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The command's status-bar prompt (before "\n"), cut to 79 bytes on a
    // character boundary.
    static CString GetCommandText(UINT id);

    std::vector<UINT> m_commandIds;  // filled by the owner before CreateToolBar
    CBitmap m_imageStrip;
    std::vector<TBBUTTON> m_buttons;

protected:
    DECLARE_MESSAGE_MAP()
};
