// The tool-bar control's customise dialog: the buttons that may be added
// (a separator first, then those the parent lists that are not on the bar)
// and the bar's buttons, with 添加, 删除, 上移, 下移, 重置, 帮助 and 关闭.
// Every change is made on the bar at once; see ToolBarCtrl.h for the
// notices it sends. At its start it asks TBN_INITCUSTOMIZE; an answer with
// TBNRF_HIDEHELP hides 帮助.
//
// A program extends the dialog through the creation hook: it runs when the
// dialog's window gets its first message and may install a message filter,
// which then sees every message first (WM_INITDIALOG included) and may
// answer it; DefaultProc is the dialog's own handling.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ToolBarCtrl.h"

#define IDC_TBCUST_AVAILABLE 201
#define IDC_TBCUST_CURRENT 202
#define IDC_TBCUST_RESET 203
#define IDC_TBCUST_HELP 204
#define IDC_TBCUST_ADD 205
#define IDC_TBCUST_REMOVE 206
#define IDC_TBCUST_UP 207
#define IDC_TBCUST_DOWN 208

class CListBox;

class CToolBarCustomizeDlg : public CDialog {
public:
    explicit CToolBarCustomizeDlg(CToolBarCtrl* bar);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The texts of the two lists, top to bottom.
    std::vector<CString> AvailableTexts() const;
    std::vector<CString> CurrentTexts() const;
    // The selected available entry goes in front of the selected bar button
    // (at the end without one); FALSE when the parent refuses.
    BOOL AddSelected();
    // The selected bar button leaves the bar; FALSE when the parent refuses.
    BOOL RemoveSelected();
    BOOL MoveSelected(int step);
    void ResetBar();
    CListBox* AvailableList() const;
    CListBox* CurrentList() const;
    CToolBarCtrl* GetToolBar() const { return m_bar; }
    // Dialog units of the dialog's font to pixels.
    void MapDialogRect(LPRECT rect) const;

    // Answers true when it answered the message (the result in *result).
    using MessageFilter = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)>;
    void SetMessageFilter(MessageFilter filter) { m_filter = std::move(filter); }
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The process-wide creation hook (null removes it).
    static void SetCreateHook(std::function<void(CToolBarCustomizeDlg&)> hook);

private:
    struct Entry {
        TBBUTTON button{};
        CString text;
    };
    void ListButtons();
    void Fill();
    CString TextOf(const TBBUTTON& button) const;
    LRESULT Notify(UINT code, int item, const TBBUTTON* button) const;
    void Changed();

    CToolBarCtrl* m_bar;
    DialogTemplate m_template;
    std::vector<Entry> m_known;      // what the parent lists
    std::vector<Entry> m_available;  // shown in the left list
    MessageFilter m_filter;
    bool m_hooked = false;
};
