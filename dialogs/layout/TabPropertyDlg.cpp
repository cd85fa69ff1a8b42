/*
 * Edits one tab definition, a string of fields separated by ';', through three drop-down lists.
 * OnInitDialog splits m_definition, turns its tag, market type and popup value into selections,
 * and fills the lists from two fixed tables and ListTabCategories. The popups on offer depend on
 * the tag, so FillPopups rebuilds that list when the tag changes. OnOK reads the values back from
 * the lists' item data and writes a fresh string into m_definition. The opener must set m_caption
 * and m_definition before the dialog starts.
 */
#include "dialogs/layout/TabPropertyDlg.h"

#include <cstdlib>
#include <vector>

#include "dialogs/layout/FieldLists.h"
#include "dialogs/layout/TabCategories.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

// Without CBS_SORT the lists keep the order in which entries are added. OnOK counts on that, since
// it takes popup index 0 to be the blank entry.
constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

ResourceRegistrar s_tabPropertyDlgTemplate([] {
    using D = CTabPropertyDlg;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "设置Tab属性";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 145, 130};
    t.items = {
        DialogItem("Static", 0xFFFF, "页面标志:", WS_VISIBLE | SS_LEFT, {7, 7, 131, 10}),
        DialogItem("ComboBox", D::IDC_TAG, "", kList, {7, 18, 131, 100}),
        DialogItem("Static", 0xFFFF, "市场类别:", WS_VISIBLE | SS_LEFT, {7, 36, 131, 10}),
        DialogItem("ComboBox", D::IDC_CATEGORY, "", kList, {7, 47, 131, 150}),
        DialogItem("Static", 0xFFFF, "弹出菜单:", WS_VISIBLE | SS_LEFT, {7, 65, 131, 10}),
        DialogItem("ComboBox", D::IDC_POPUP, "", kList, {7, 76, 131, 150}),
        DialogItem("Button", IDOK, "确认", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {30, 108, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {88, 108, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

struct Choice {
    const char* text;
    int value;
};
constexpr Choice kTags[] = {{"自选股", 300}, {"板块股", 200}, {"分类股", 8100}};
// The blank entry must stay first: PopupOffered accepts it for every tag, so it lands at index 0,
// where FillPopups falls back to it and OnOK reads it as no popup.
constexpr Choice kPopups[] = {{"", 0},         {"外汇", 10},    {"外盘", 8},     {"期货", 4},
                              {"港股", 2},     {"沪深股票", 1}, {"板块", 20},    {"自选股", 40},
                              {"排名", 80},    {"自定义菜单", 100}, {"市场一级", 200}};

// The popup entries a page tag offers: the block tag keeps 板块, the own
// block tag 自选股, the others every entry but those two.
bool PopupOffered(int tag, const Choice& popup) {
    if (!*popup.text) return true;
    const bool block = popup.value == 20, own = popup.value == 40;
    if (tag == 200) return block;
    if (tag == 300) return own;
    return !block && !own;
}

// Cuts at every ';' and also at the end of the text, so the piece after a trailing ';' counts too:
// "82;200;1140;X;" gives five fields, the last one empty.
std::vector<CString> SplitFields(const CString& definition) {
    std::vector<CString> fields;
    int start = 0;
    for (int i = 0; i <= definition.GetLength(); ++i) {
        if (i < definition.GetLength() && definition[i] != ';') continue;
        fields.push_back(definition.Mid(start, i - start));
        start = i + 1;
    }
    return fields;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTabPropertyDlg, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_TAG, OnTagChange)
    ON_CONTROL(CBN_SELCHANGE, IDC_POPUP, OnPopupChange)
END_MESSAGE_MAP()

CTabPropertyDlg::CTabPropertyDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

void CTabPropertyDlg::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAG, m_tags);
    DDX_Control(pDX, IDC_CATEGORY, m_categories);
    DDX_Control(pDX, IDC_POPUP, m_popups);
}

BOOL CTabPropertyDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    int tag = -1;
    CString category, popup;
    const std::vector<CString> fields = SplitFields(m_definition);
    // Fields 1, 2 and 4 are the tag, the market type in hex and the popup value. Without a popup
    // field 4 is empty, which atoi reads as 0, the blank choice. With fewer than three fields tag
    // stays -1 and no tag is selected.
    if (fields.size() >= 3) {
        tag = std::atoi(fields[1]);
        if (fields[2].Find(',') < 0)
            category = TabCategoryName(static_cast<uint16_t>(std::strtoul(fields[2], nullptr, 16)));
        if (fields.size() >= 5) {
            const int value = std::atoi(fields[4]);
            for (const Choice& choice : kPopups)
                if (choice.value == value) popup = choice.text;
        }
    }
    for (const Choice& choice : kTags) {
        const int at = m_tags.AddString(choice.text);
        m_tags.SetItemData(at, static_cast<DWORD_PTR>(choice.value));
        if (choice.value == tag) m_tags.SetCurSel(at);
    }
    for (const TabCategory& entry : ListTabCategories()) {
        bool listed = false;
        for (int i = 0; i < m_categories.GetCount() && !listed; ++i) {
            CString text;
            m_categories.GetLBText(i, text);
            // A name is skipped when a listed entry already begins with it, ignoring case: with
            // "ABC" listed, "ab" is dropped, while "ABCD" is still added.
            listed = text.GetLength() >= entry.name.GetLength() &&
                     text.Left(entry.name.GetLength()).CompareNoCase(entry.name) == 0;
        }
        if (listed) continue;
        const int at = m_categories.AddString(entry.name);
        m_categories.SetItemData(at, entry.type);
    }
    const int current = FindComboText(m_categories, category, false);
    m_categories.SetCurSel(current >= 0 ? current : (m_categories.GetCount() > 0 ? 0 : -1));
    FillPopups(tag, popup);
    SetWindowText(m_caption + "属性设置");
    return TRUE;
}

void CTabPropertyDlg::FillPopups(int tag, const CString& select) {
    m_popups.ResetContent();
    for (const Choice& choice : kPopups) {
        if (!PopupOffered(tag, choice)) continue;
        const int at = m_popups.AddString(choice.text);
        m_popups.SetItemData(at, static_cast<DWORD_PTR>(choice.value));
    }
    const int found = select.IsEmpty() ? -1 : FindComboText(m_popups, select, false);
    m_popups.SetCurSel(found >= 0 ? found : 0);
}

void CTabPropertyDlg::OnTagChange() {
    const int tag = m_tags.GetCurSel() >= 0 ? static_cast<int>(m_tags.GetItemData(m_tags.GetCurSel())) : -1;
    // The selected text is read before FillPopups empties the list, so a popup that the new tag
    // also offers can stay selected.
    FillPopups(tag, ComboSelectedText(m_popups));
}

void CTabPropertyDlg::OnPopupChange() {
    if (m_popups.GetCurSel() < 0) AfxMessageBox("请选择市场类别!");
}

void CTabPropertyDlg::OnOK() {
    if (m_tags.GetCurSel() < 0) {
        AfxMessageBox("请选择页面标志!");
        return;
    }
    const int category = m_categories.GetCurSel();
    if (category < 0) return;
    CString definition;
    // The type goes out in hex with at least four digits, so 0x1140 becomes 1140, which
    // OnInitDialog reads back in base 16. Tag 200 and caption X give "82;200;1140;X;", and popup
    // 20 adds "20;".
    definition.Format("82;%d;%04x;%s;", static_cast<int>(m_tags.GetItemData(m_tags.GetCurSel())),
                      static_cast<unsigned>(m_categories.GetItemData(category)) & 0xFFFF, m_caption.GetString());
    const int popup = m_popups.GetCurSel();
    if (popup > 0) definition += CString::Formatted("%d;", static_cast<int>(m_popups.GetItemData(popup)));
    m_definition = definition;
    EndDialog(IDOK);
}
