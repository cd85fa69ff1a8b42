// CPimPrompList ("信息列表"): the information pop-ups the user received,
// newest first, read once from the ring file PrompList.dat in the user's
// temporary folder, each row with a letter's picture; a double click opens
// the item's column in the information text page and closes the list.
//
// The ring file is read by ReadPromptList (PromptListFile.h).
#pragma once

#include <memory>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"
#include "info/PromptListFile.h"

class CPimPrompList : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 10293, IDC_LIST = 10427, kImagesBitmap = 31002 };

    explicit CPimPrompList(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Opens the selected item (the double click); false without one.
    bool OpenSelected();
    CNuvListCtrlBase& List() { return m_list; }
    // The list shown now, null when none.
    static CPimPrompList* Current();
    ~CPimPrompList() override;

private:
    void FillList();

    CNuvListCtrlBase m_list;
    CImageList m_images;  // the rows' picture (bitmap 31002)
    std::vector<std::unique_ptr<InfoPromptRecord>> m_records;  // the rows' item data
};

// The item that the information browse window selects when its title list
// arrives; -1 for none.
int& PendingInfoItemIndex();
