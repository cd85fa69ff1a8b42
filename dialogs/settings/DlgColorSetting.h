// The colour page "风格设置" and the font page "字体设置" of the system
// settings sheet: the settings list of the environment's items, the scheme
// combo and the scheme buttons. Edits in the list go straight into the
// environment; Save, Save As, a scheme switch and OK write the shown scheme,
// Cancel reloads the current scheme from its file.
#pragma once

#include <optional>
#include <vector>

#include "app/ColorFontScheme.h"
#include "app/EnvItems.h"
#include "controls/StyleListBox.h"
#include "dialogs/settings/VqPropertyPageBase.h"
#include "platform/ui/Controls.h"

class CDlgColorSetting : public CVqPropertyPageBase {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD_COLORS = 130,
        IDD_FONTS = 30853,
        IDC_LIST = 1005,
        IDC_SCHEMES = 1219,
        IDC_SAVE = 1294,
        IDC_DELETE = 1218,
        IDC_SAVE_AS = 10071,
        IDC_RESTORE = 1221,
    };

    // kindFlags: 9 colours and options (the colour page), 2 fonts.
    CDlgColorSetting(UINT templateId, CWnd* parent, int kindFlags);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // With a name: applies that scheme first (and refreshes the views when
    // asked). Then lists the environment's items of the page's kinds.
    void FillList(const CString& name, bool refresh);
    void OnSelectScheme();
    void OnSaveScheme();
    void OnSaveSchemeAs();
    void OnDeleteScheme();
    void OnRestoreDefaults();

    CStyleListBox& List() { return m_list; }
    CComboBox& Schemes() { return m_schemes; }
    const CString& CurrentName() const { return m_current; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    LRESULT OnListColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnListSelected(WPARAM wParam, LPARAM lParam);
    LRESULT OnListQuiet(WPARAM wParam, LPARAM lParam);
    void OnRestoreCommand() { OnRestoreDefaults(); }
    CString ComboText() const;
    CString EntryText(int index) const;
    void RecordCurrent(const CString& name);
    // The items of the page's kinds as the shown scheme has them: taken when
    // a scheme is applied or written, put back by Cancel, so that edits
    // since then are undone also for items the scheme file does not list.
    void TakeSnapshot();
    void RestoreSnapshot();

    struct Snapshot {
        bool taken = false;
        std::vector<CLineAttr> colors;
        std::vector<CString> options;
        ULONGLONG mask = 0;
        std::vector<std::optional<LOGFONT>> fonts;
    };
    Snapshot m_snapshot;

    int m_kind;
    CString m_current;  // the current scheme of the page's kind
    CString m_shown;    // the scheme the combo shows
    CStyleListBox m_list;
    CComboBox m_schemes;
};
