// CDlgBlockManager (template 1098): the categories of blocks, the blocks of
// the selected category and the members of the selected block. Within it
// the trader creates, renames, empties and deletes blocks and adds or
// removes stocks; other windows open it to pick a block. The mode given at
// construction sets the caption, the layout, the commands offered and what
// 确定 does:
//   2 "添加到板块..."  确定 adds the page's selected stocks to the block,
//                      unless the owner answers the name with 1
//   4 "查看系统板块"   view only: sorted blocks, nothing editable
//   8 "自定义板块"     the trader's own blocks; typed codes are added
//   16 / 32            save into / choose a block for the block combination
//   64 "选股至板块"    only the block list; 确定 keeps the chosen name
//   0xF300F3           "板块设置" for a report window
// The owner (may be null) receives "Compile Data" (2, address of the name)
// on 确定 with a block selected.
//
// The dialog reads and writes nothing itself: every change goes through the
// environment's block operations (whole files replaced under the block
// lock). A change of the block set tells the page frame with
// "DOWNLOAD_VQ_MESSAGE" (2, 0).
#pragma once

#include <functional>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"
#include "platform/ui/DialogAnswer.h"
#include "platform/ui/Controls.h"

struct StockInfo;
struct StockCode;

class CDlgBlockManager : public AnswerableDialog<CDlgBlockManager, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 1098,
        IDC_CATEGORIES = 10129,
        IDC_COUNT = 1309,
        IDC_GROUP = 10178,
        IDC_BLOCKS = 1038,
        IDC_MEMBERS = 1037,
        IDC_NEW = 1517,
        IDC_RENAME = 259,
        IDC_CLEAR = 1291,
        IDC_DELETE = 1031,
        IDC_ADD = 1011,
        IDC_REMOVE = 1010,
        IDC_WIZARD = 1012,
        IDC_HINT = 10316,
        IDC_NEW_CATEGORY = 1520,
        IDC_DELETE_CATEGORY = 1519,
        IDC_HIDDEN = 10161,
    };
    static constexpr int kMaxNameBytes = 32;

    // The parent is the owner unless given.
    CDlgBlockManager(int mode, CWnd* owner = nullptr, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The commands (also reached by keys and list notices).
    void OnNewBlock();
    void OnRenameBlock();
    void OnClearBlocks();
    void OnDeleteBlocks();
    void OnDeleteCategory();
    void OnAddMembers();
    void OnDeleteMembers();
    void OnBlockWizard();
    void UpdateButtons();

    // Adds the stock to the selected block and shows it; false when there
    // is no block, the stock is unknown or adding is not offered.
    bool AddStock(StockInfo* stock);
    // The drag and drop protocol of the block list ("Compile Drag Data").
    LRESULT OnDragData(WPARAM wParam, LPARAM lParam);

    CNuvListCtrlBase& Blocks() { return m_blocks; }
    CNuvListCtrlBase& Members() { return m_members; }
    CNuvListCtrlBase& Categories() { return m_categories; }
    CComboBox& Group() { return m_group; }
    CString SelectedBlock() const;
    CString CurrentCategory() const { return m_strCategory; }

    CNuvListCtrlBase m_blocks;
    CString m_strCount;
    CNuvListCtrlBase m_members;
    CNuvListCtrlBase m_categories;
    int m_nMode = 0;
    CString m_strOldName;
    CString m_strBlockName;  // the block chosen with 确定
    CWnd* m_pOwner = nullptr;
    CComboBox m_group;
    CString m_strCategory;
    std::vector<CString> m_systemCategories;
    // What 确定's own add in mode 2 gave (the stocks offered, 0 when none
    // could be written); -1 when the dialog added nothing itself.
    int m_nAddResult = -1;

private:
    void FillGroupCombo();
    void LoadSystemCategories();
    void SetCaptionByMode();
    void FillCategories();
    void FillBlocks();
    void FillMembers(bool blockOnly);
    void SelectGroupOf(const CString& block);
    void SetCountText(const char* format, int count);
    void OnBlockNotice(WPARAM wParam, LPARAM lParam);
    void OnMemberDoubleClick(const StockInfo* stock);
    void OnHeaderGroupChange();
    BOOL OnBeginLabelEdit(const NMHDR* header);
    void OnEndRename(const char* text);
    bool IsSystemCategory(const CString& name) const;
    bool IsUserCategory() const;
    bool ButtonEnabled(UINT id);
    void ShowStockInList(StockInfo* stock);
    void AfterMembersChanged();
    void ApplyLayout();
    std::vector<int> SelectedItems(CListCtrl& list) const;
    int BlockIndex(const CString& name, int except = -1) const;
};
using BlockManagerAnswer = DialogAnswer<CDlgBlockManager>;
