/*
 * Lists the commentary categories with an image that marks each as shown or hidden, and keeps the
 * choice in the main profile. The profile stores the hidden ids, not the shown ones, so a category
 * it doesn't mention counts as shown. Each row carries its category id in lParam and its state in
 * the image index, 1 for shown; OnInitDialog sets both and OnOK reads them back. A separate flag
 * turns the whole feature on or off.
 */
#include "dialogs/settings/DlgRealTimeInfoSetting.h"

#include <cstdlib>
#include <vector>

#include "app/LoginServerFiles.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "chart/framework/FrameHelpers.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kUserSection = "UserData";
constexpr const char* kHiddenKey = "实时解盘";
constexpr const char* kOpenKey = "RealtimeInfoOpen";

// The server classes in the page's order and the connection kind whose
// server name the second column shows.
struct CommentaryClass {
    int serverClass;
    int connectionKind;
};
// The array order sets where rows are inserted. The first entry, for instance, reads section
// "实时解盘-266" and shows the server name of connection kind 6.
constexpr CommentaryClass kClasses[] = {{266, 6}, {263, 5}, {264, 2}, {265, 4}, {258, 1}, {267, 3}};

constexpr DWORD kShown = WS_VISIBLE;

ResourceRegistrar s_dlgRealTimeInfoSettingTemplate([] {
    DialogTemplate t;
    t.id = CDlgRealTimeInfoSetting::IDD;
    t.caption = "实时解盘设置";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 280, 180};
    // The OK and Cancel buttons exist without WS_VISIBLE, so the page has these ids but doesn't
    // show them.
    t.items = {
        DialogItem("Static", 0xFFFF, "选择要显示的分类(&G):", kShown | SS_LEFT, {8, 6, 200, 10}),
        DialogItem("SysListView32", CDlgRealTimeInfoSetting::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {8, 18, 264, 136}),
        DialogItem("Button", CDlgRealTimeInfoSetting::IDC_QUIET, "我不想被实时解盘打扰",
                   kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {8, 160, 200, 12}),
        DialogItem("Button", IDOK, "确定", (kShown | BS_PUSHBUTTON) & ~WS_VISIBLE, {0, 0, 10, 10}),
        DialogItem("Button", IDCANCEL, "取消", (kShown | BS_PUSHBUTTON) & ~WS_VISIBLE, {0, 0, 10, 10}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Reads the ids that OnOK joined with ";". Empty parts are skipped, so "12;;7" gives 12 and 7, and
// a missing key gives no ids.
std::vector<int> HiddenIds() {
    std::vector<CString> parts;
    SplitText(GetPrivateProfileCString(kUserSection, kHiddenKey, "", GetMainProfilePath()).GetString(), ";", parts);
    std::vector<int> ids;
    for (const CString& part : parts)
        if (!part.IsEmpty()) ids.push_back(std::atoi(part.GetString()));
    return ids;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgRealTimeInfoSetting, CVqPropertyPageBase)
    ON_BN_CLICKED(IDC_QUIET, OnQuietClicked)
END_MESSAGE_MAP()

CDlgRealTimeInfoSetting::CDlgRealTimeInfoSetting(CWnd* parent) : CVqPropertyPageBase(IDD, parent) {}

void CDlgRealTimeInfoSetting::DoDataExchange(CDataExchange* pDX) {
    CVqPropertyPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

// Reads the profile afresh on every call, so the answer follows the last OnOK, not the unsaved
// marks in an open page.
BOOL CDlgRealTimeInfoSetting::IsCategoryShown(int id) {
    for (int hidden : HiddenIds())
        if (hidden == id) return FALSE;
    return TRUE;
}

BOOL CDlgRealTimeInfoSetting::OnInitDialog() {
    CVqPropertyPageBase::OnInitDialog();
    m_list.SetImageStyle(18);
    CRect client;
    m_list.GetClientRect(&client);
    // The columns take 40 and 49 percent of the width: a client width of 400 gives 160 and 196 and
    // leaves 44 free.
    m_list.InsertColumn(0, "分类名称", LVCFMT_CENTER, client.Width() * 40 / 100);
    m_list.InsertColumn(1, "服务器", LVCFMT_CENTER, client.Width() * 49 / 100);
    const CString file = CommentarySettingsPath();
    for (size_t i = 0; i < std::size(kClasses); ++i) {
        const CString section = CString::Formatted("实时解盘-%d", kClasses[i].serverClass);
        std::vector<CString> keys;
        GetIniKeyNames(section, keys, file);
        // Each key is a category id and the first field of its value is the name: key 12 with
        // "A;B" becomes a row "A" with lParam 12. Empty values get no row.
        for (const CString& key : keys) {
            const CString value = GetPrivateProfileCString(section, key, "", file);
            if (value.IsEmpty()) continue;
            std::vector<CString> fields;
            SplitText(value.GetString(), ";", fields);
            if (fields.empty()) continue;
            // Rows go in at their class's index, as the list was always filled.
            const int position = std::min(static_cast<int>(i), m_list.GetItemCount());
            const int id = std::atoi(key.GetString());
            // Rows of one class share an insert position, so a later key lands above an earlier
            // one: keys a, b, c of the first class end up as c, b, a. The list view copies the
            // text, so fields may go out of scope after the insert.
            LVITEM item{LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, position, 0, 0, 0, const_cast<char*>(fields[0].GetString()),
                        0, IsCategoryShown(id) ? 1 : 0, id, 0};
            const int row = m_list.InsertItem(&item);
            m_list.SetItemText(row, 1, ServerTypeName(kClasses[i].connectionKind));
        }
    }
    // The default of 1 means that a profile without the key counts as open.
    const BOOL open = GetPrivateProfileInt(kUserSection, kOpenKey, 1, GetMainProfilePath()) != 0;
    CheckDlgButton(IDC_QUIET, open ? BST_UNCHECKED : BST_CHECKED);
    m_list.EnableWindow(open);
    return TRUE;
}

// The list is only disabled and its marks stay, so OnOK still saves the hidden ids while quiet is
// ticked.
void CDlgRealTimeInfoSetting::OnQuietClicked() { m_list.EnableWindow(!IsDlgButtonChecked(IDC_QUIET)); }

void CDlgRealTimeInfoSetting::OnOK() {
    CString hidden;
    bool anyShown = false;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        LVITEM item{LVIF_IMAGE | LVIF_PARAM, row, 0, 0, 0, nullptr, 0, 0, 0, 0};
        m_list.GetItem(&item);
        if (item.iImage == 1) {
            anyShown = true;
            continue;
        }
        // The separator goes in only between ids: hidden rows 3 and 8 give "3;8", and no hidden
        // rows give an empty string.
        if (!hidden.IsEmpty()) hidden += ";";
        hidden += CString::Formatted("%d", static_cast<int>(item.lParam));
    }
    const CString profile = GetMainProfilePath();
    WritePrivateProfileString(kUserSection, kHiddenKey, hidden, profile);
    // Hiding every category turns the flag off even when quiet isn't ticked. An empty list doesn't
    // count as everything hidden, so there the check box alone decides.
    const bool open = (m_list.GetItemCount() == 0 || anyShown) && !IsDlgButtonChecked(IDC_QUIET);
    WritePrivateProfileString(kUserSection, kOpenKey, open ? "1" : "0", profile);
    CVqPropertyPageBase::OnOK();
}
