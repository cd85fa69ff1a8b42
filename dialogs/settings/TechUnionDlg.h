// The settings page "指标组合设置" (10091): named indicator combinations of
// the favourites section "我的收藏夹". The combination "缺省" always exists
// and cannot be changed or deleted here. Every save writes the profile at
// once; OK saves the selected combination.
#pragma once

#include <memory>
#include <vector>

#include "app/FavoriteStore.h"
#include "dialogs/settings/VqPropertyPageBase.h"
#include "platform/ui/Controls.h"

class CExpression;

// The item data of a list entry: the indicator's formula (null when the
// library does not know the stored name) and the stored group, which is
// written back as it was read.
struct TechUnionItem {
    CExpression* formula = nullptr;
    NamedStringList entry;
};

class CTechUnionDlg : public CVqPropertyPageBase {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10091,
        IDC_NAMES = 10219,
        IDC_SAVE = 10060,
        IDC_DELETE = 10057,
        IDC_SAVE_AS = 10213,
        IDC_LIST = 10211,
        IDC_ADD = 10207,
        IDC_REMOVE = 10212,
        IDC_REMOVE_ALL = 10210,
        IDC_UP = 10208,
        IDC_DOWN = 10209,
    };
    static constexpr const char* kDefaultName = "缺省";
    static constexpr const char* kDefaultValue = "VOL;MACD";
    static constexpr const char* kChooserPrompt = "请选择显示指标...";

    explicit CTechUnionDlg(CWnd* parent);
    ~CTechUnionDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void LoadCombination();
    void UpdateButtons();
    // Writes the list under the combo's name; without a name, asks for one
    // first when naming is allowed. FALSE when nothing was written.
    BOOL SaveCombination(BOOL allowNaming);

    CListBox& List() { return m_list; }
    CComboBox& Names() { return m_names; }

    // The indicator the user picks for a combination (the formula plug-in's
    // chooser under the prompt); null on cancel. Replaceable (tests).
    using IndicatorChooser = CExpression* (*)(CWnd* owner, const char* prompt);
    static void SetIndicatorChooser(IndicatorChooser chooser);
    // Runs the chooser (also for the other indicator lists of the settings).
    static CExpression* ChooseIndicator(CWnd* owner, const char* prompt);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    bool IsDefaultMode() const { return m_defaultMode; }
    CString SelectedName() const;
    TechUnionItem* ItemAt(int index) const;
    void AppendEntry(std::unique_ptr<TechUnionItem> item);
    void ClearList();
    // Adds the name to the combo (once) and selects it.
    void SelectName(const CString& name);
    void OnSelectName();
    void OnSave();
    void OnDelete();
    void OnSaveAs();
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnUp();
    void OnDown();
    void Exchange(int from, int to);
    void OnListSelChange();

    CListBox m_list;
    CComboBox m_names;
    bool m_defaultMode = false;
    std::vector<std::unique_ptr<TechUnionItem>> m_items;
};
