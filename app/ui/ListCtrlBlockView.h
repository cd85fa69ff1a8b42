// A list control seen as the list that block operations fill: block names
// and member stocks go into the control as items with an image and data.
#pragma once

#include "app/BlockListView.h"

class CListCtrl;

class CListCtrlBlockView : public BlockListView {
public:
    explicit CListCtrlBlockView(CListCtrl& list) : m_list(list) {}

    void DeleteAllItems() override;
    int GetItemCount() const override;
    int InsertItem(int index, const CString& text, int image, const void* data) override;

private:
    CListCtrl& m_list;
};
