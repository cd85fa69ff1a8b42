// "指定品种": the watched stocks with their break prices, and whether a new
// hit pops the alarm list up. Works on copies until the sheet's OK.
#pragma once

#include <memory>
#include <vector>

#include "controls/NuvPropertyPage.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "tasks/alarms/HqAlarmStore.h"

struct StockInfo;

class CHQAlarmSetPageStock : public CNuvPropertyPage {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10073,
        IDC_STOCK_LIST = 10158,
        IDC_POPUP = 10177,
        IDC_ADD = 4,
        IDC_DELETE = 5,
        IDC_MODIFY = 6,
        IDC_CLEAR = 7,
    };

    CHQAlarmSetPageStock();

    // Copies the store's conditions and the pop-up flag.
    void SetStore(CHqAlarmStore* store);
    // The working list back into the store, and the pop-up flag.
    void Apply();
    // Adds a stock around its previous close (band 5 %), unless listed.
    void AddStock(const StockInfo* stock);
    void OnDelete();
    void OnModify();
    void OnClear();

    std::vector<std::unique_ptr<HqAlarmCondition>>& Working() { return m_working; }
    int m_nPopup = 0;
    CListCtrl m_list;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
    void OnAdd();
    void OnPopup();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);

private:
    void FillList();
    void UpdateButtons();
    int FirstSelected() const;
    void SelectRow(int row);
    // "Compile Data" 23 to the active page frame: nonzero when it opened
    // the keyboard wizard for this page.
    LRESULT OfferKey(const MSG& message);

    CHqAlarmStore* m_pStore = nullptr;
    std::vector<std::unique_ptr<HqAlarmCondition>> m_working;
    CImageList m_images;
};
