// CCustomizeDialog: the tool-bar control's customise dialog as a
// CToolBarEx shows it. It attaches to the dialog while it is created
// (through the dialog's creation hook) and sees its messages first: below
// the dialog's own controls it adds the text-option selector (id 1000,
// "显示文字标签", "选择性地将文字置于右侧", "无文字标签"), whose choice
// the bar takes at once, and the caption gets " - " and the bar's text.
#pragma once

#include "platform/ui/Controls.h"

class CToolBarCustomizeDlg;
class CToolBarEx;

class CCustomizeDialog {
public:
    static constexpr UINT kTextSelectorId = 1000;

    CCustomizeDialog(CToolBarEx* bar, int textOption, int iconOption);
    ~CCustomizeDialog();
    CCustomizeDialog(const CCustomizeDialog&) = delete;
    CCustomizeDialog& operator=(const CCustomizeDialog&) = delete;

    bool IsAttached() const { return m_dialog != nullptr; }
    void Attach(CToolBarCustomizeDlg& dialog);
    CToolBarCustomizeDlg* GetDialog() const { return m_dialog; }

    // Called by the bar when it is reset.
    void SetTextOptions(int option);
    void SetIconOptions(int option) { m_iconOption = option; }
    int GetTextOptions() const { return m_textOption; }
    CComboBox& TextSelector() { return m_textSelector; }

    // The item height of the dialog's lists: the icon height plus 6.
    static int ItemHeight(int iconOption);

private:
    bool Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
    void OnTextChosen();

    CToolBarEx* m_bar;
    CToolBarCustomizeDlg* m_dialog = nullptr;
    CComboBox m_textSelector;
    CStatic m_textLabel;
    int m_textOption;
    int m_iconOption;
};
