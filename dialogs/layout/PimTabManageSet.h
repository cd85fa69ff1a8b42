// "定义常用TAB页" (30863): the report tabs a market offers under its quote
// table, or the tabs of one quote table's strip. A tree offers what can
// become a tab (markets' categories, blocks, the own blocks); the list holds
// the chosen tabs in order. In market mode the combo chooses the market (or
// a set of the user's own) and OK writes that set's section of
// "ReportTabUsr.ini"; in strip mode the dialog returns "caption=definition"
// lines.
#pragma once

#include <memory>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"

// A chosen tab: its market type (-1 for block and own-block tabs, 0 when the
// definition names several markets) and its definition text.
struct ReportTabEntry {
    int32_t market = 0;
    CString definition;
};

class CPimTabManageSet : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 30863,
        IDC_ADD = 10009,
        IDC_ADD_ALL = 10139,
        IDC_REMOVE = 1218,
        IDC_REMOVE_ALL = 1219,
        IDC_PROPERTY = 10005,
        IDC_UP = 10010,
        IDC_DOWN = 10011,
        IDC_TREE = 10305,
        IDC_LIST = 10366,
        IDC_MARKET = 10367,
        IDC_RESTORE = 10417,
        IDC_NEW = 10418,
    };
    enum : BYTE { kMarketMode = 0, kStripMode = 1 };

    explicit CPimTabManageSet(CWnd* parent);
    ~CPimTabManageSet() override;

    BYTE m_mode = kMarketMode;
    // Market mode: the market's name (or a user set's name) shown; after OK
    // the set that was written.
    CString m_market;
    // Strip mode: the strip's "caption=definition" lines, in and out.
    std::vector<CString> m_stripLines;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The definition Add gives a tree item under the market set shown.
    static CString DefinitionFor(const CString& text, int32_t data, const CString& market);

    CTreeCtrl& Tree() { return m_tree; }
    CListBox& List() { return m_list; }
    CComboBox& Markets() { return m_markets; }
    const ReportTabEntry* EntryAt(int index) const;
    // The tree item with the text under the parent (the roots for null).
    HTREEITEM FindTreeItem(const char* text, HTREEITEM parent = nullptr) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillMarkets();
    void BuildTree();
    void LoadList(bool shippedOnly);
    void AppendLine(const CString& caption, const CString& definition);
    ReportTabEntry* NewEntry(int32_t market, const CString& definition);
    CString SectionOfMarket() const;
    void OnMarketChange();
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void MoveLine(int step);
    void OnUp();
    void OnDown();
    void OnRestore();
    void OnNew();
    void OnProperty();
    void OnListSelChange();
    void OnTreeDblClk(NMHDR* header, LRESULT* result);
    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    bool CheckStorable(const std::vector<std::pair<CString, CString>>& lines);

    CTreeCtrl m_tree;
    CListBox m_list;
    CComboBox m_markets;
    CImageList m_images;
    std::vector<std::unique_ptr<ReportTabEntry>> m_entries;
};
