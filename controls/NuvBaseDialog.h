// The base class of the program's dialogs: skinned push buttons, an own
// modal loop that can also run on a dialog already shown modeless, a
// single-instance modeless mode in which the dialog deletes itself and clears
// its creator's slot, its own accelerators, F1 suppression, the help button
// (the "?" button of the dialog runtime) showing HelpID.cfg's text in the
// data tip, and the tip key "<program file name>-<help id>".
#pragma once

#include <cstdint>

#include "controls/ControlSkinner.h"
#include "platform/ui/Dialog.h"

// "Open DataTip": asked with wParam 0 and lParam = CString*, a dialog writes
// its tip key into the string; posted with wParam = its own id, it runs the
// dialog's own modal loop with the flags in lParam.
extern const UINT WM_OPEN_DATATIP;

struct HELPINFO;

// The application icon every dialog shows.
constexpr UINT kAppIconId = 10111;

// ShowDialog codes beyond the show commands.
#define NUVDLG_CLOSE_CANCEL 18
#define NUVDLG_CLOSE_OK 273

class CNuvBaseDialog : public CDialog {
    DECLARE_DYNAMIC(CNuvBaseDialog)
    DECLARE_MESSAGE_MAP()
public:
    CNuvBaseDialog();
    explicit CNuvBaseDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CNuvBaseDialog() override;

    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    int RunModalLoop(DWORD dwFlags = 0) override;

    // New virtual operations.
    virtual BOOL CreateModeless() { return FALSE; }
    virtual BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    virtual void OnHelp() {}
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnDialogDestroyed() {}
    virtual void OnDialogClosing() {}
    virtual int ShowDialog(int nCmdShow);
    virtual void EndModalState(int nUnused);

    // Show routine of the dialogs: a minimised window is restored; 0 when
    // the window does not exist.
    BOOL ShowDialogWindow(int nCmdShow);
    // The tip key: "<program file name>-<help id>".
    CString GetTipKey();
    // Single-instance mode: the creator's slot for this dialog.
    void SetInstanceSlot(void** ppSlot) { m_ppInstanceSlot = ppSlot; }

    HACCEL m_hAccelTable = nullptr;
    int8_t m_nCloseMark = 0;
    void** m_ppInstanceSlot = nullptr;
    CControlSkinner m_controlSkinner;

protected:
    void OnDestroy() override;
    LRESULT OnOpenDataTip(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTestMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpMsg(WPARAM wParam, LPARAM lParam);
    BOOL ShowModalWindow(int nCmdShow) override { return ShowDialogWindow(nCmdShow); }
    bool InModelessMode() const { return m_ppInstanceSlot && *m_ppInstanceSlot; }
};

// The executable's file name without its folder (computed once).
CString GetProgramFileName();

// Attaches a member control to a dialog item: shade buttons through their
// own subclassing (which makes them owner-drawn), any other control through
// the class library's. Throws CNotSupportedException when that fails.
void DDX_NuvControl(CDataExchange* pDX, int nIDC, CWnd& rControl);
