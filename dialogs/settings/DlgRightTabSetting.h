// CDlgRightTabSetting (template 30893, "底部指标列表设置..."): the tabs a
// label's right-hand panel offers, one ordered list per label, kept in
// Setting\RightTabFile.cfg, section "个股", key "<page flag>-<market class
// in hex>" ("0-1000"), each row followed by ";". The labels are the market
// classes 股票, 港股, 期货, 外盘 and 外汇 with the flag of the page the
// dialog is opened on (1 on page kind 96, else 0); the class of that page's
// stock is selected first. Every change is written at once; rows come from
// the label-add dialog's tab catalogue as "<command>-<name>".
#pragma once

#include <cstdint>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CDlgRightTabSetting : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 30893,
        IDC_LABEL = 10042,
        IDC_LIST = 1459,
        IDC_UP = 10070,
        IDC_DOWN = 10064,
        IDC_ADD = 5,
        IDC_DELETE = 3,
        IDC_DELETE_ALL = 4,
    };
    static constexpr const char* kSection = "个股";

    struct Label {
        int flag = 0;
        uint16_t marketClass = 0;
        const char* name = "";
    };

    explicit CDlgRightTabSetting(CWnd* parent);

    // The page the dialog is opened for: its kind and its stock's market
    // type (0: the first label).
    int32_t m_pageKind = 0;
    uint16_t m_marketType = 0;

    BOOL OnInitDialog() override;

    // The labels offered for a page-kind flag, in order.
    static std::vector<Label> Labels(int flag);
    // "%i-%hx" of a label.
    static CString LabelKey(const Label& label);

    CComboBox& Labels() { return m_labels; }
    CListCtrl& List() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void AttachRowImages();
    const Label* SelectedLabel() const;
    void LoadList();
    void SaveList();
    void OnLabelChange();
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    void MoveLine(int step);
    void OnUp();
    void OnDown();

    CComboBox m_labels;
    CListCtrl m_list;
    CImageList m_ownImages;
    std::vector<Label> m_labelList;
};
