/*
 * Shows the environment's colour, option and font items as rows of one list and moves whole
 * schemes between the scheme file and the environment. m_kind is a set of bits that picks the item
 * lists to show, apply and restore, so one class serves both pages. Data goes from the file into
 * the environment first, and FillList then builds the rows from the environment. m_shown follows
 * the combo and names the section to write when the user switches away, while m_current is the
 * name recorded on Cancel. The snapshot has to be retaken after a scheme is applied or written,
 * since Cancel goes back to it.
 */
#include "dialogs/settings/DlgColorSetting.h"

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "app/Environment.h"
#include "app/ui/SharedColorItems.h"
#include "controls/InputStringDialog.h"
#include "dialogs/settings/SystemSetProSheet.h"
#include "dialogs/settings/TemplSection.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

namespace {

// The pages of the basic and advanced parameters reload their controls on it.
constexpr UINT kReloadOptionsCommand = 1221;

// Both pages get the same control ids, so one message map and one DoDataExchange serve either;
// only the template id, the title and the combo's label differ.
void RegisterPage(UINT id, const char* caption, const char* label) {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 280, 180};
    t.items.push_back(DialogItem("Static", 0xFFFF, label, WS_VISIBLE | SS_LEFT, {8, 8, 40, 10}));
    // The height of 120 is for the dropped list; a closed drop-down combo takes its height from
    // the font.
    t.items.push_back(DialogItem("ComboBox", CDlgColorSetting::IDC_SCHEMES, "",
                                 kShown | CBS_DROPDOWNLIST | WS_VSCROLL, {50, 6, 140, 120}));
    t.items.push_back(DialogItem("ListBox", CDlgColorSetting::IDC_LIST, "",
                                 kShown | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY, {8, 24, 190, 150}));
    t.items.push_back(DialogItem("Button", CDlgColorSetting::IDC_SAVE, "保存方案(&S)", kShown | BS_PUSHBUTTON,
                                 {206, 24, 66, 14}));
    t.items.push_back(DialogItem("Button", CDlgColorSetting::IDC_DELETE, "删除方案(&D)", kShown | BS_PUSHBUTTON,
                                 {206, 44, 66, 14}));
    t.items.push_back(DialogItem("Button", CDlgColorSetting::IDC_SAVE_AS, "另存为(&A)...", kShown | BS_PUSHBUTTON,
                                 {206, 64, 66, 14}));
    t.items.push_back(DialogItem("Button", CDlgColorSetting::IDC_RESTORE, "恢复缺省(&R)", kShown | BS_PUSHBUTTON,
                                 {206, 84, 66, 14}));
    RegisterDialogTemplate(std::move(t));
}

ResourceRegistrar s_templates([] {
    RegisterPage(CDlgColorSetting::IDD_COLORS, "风格设置", "风格方案");
    RegisterPage(CDlgColorSetting::IDD_FONTS, "字体设置", "选择方案");
});

// The length test comes first, so a text shorter than the prefix never matches: "Blue2" begins
// with "blue", "Blu" does not. An empty prefix matches any text.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// Finds the background by the item's name, so renaming that item would make this return 0, which
// is black.
COLORREF BackgroundColor(const CEnvironment& env) {
    for (const CLineAttr* item : env.GetColorItemList())
        if (item->name == "背景") return item->color;
    return 0;
}

}  // namespace

// kReloadOptionsCommand and IDC_RESTORE are both 1221. A button click arrives as WM_COMMAND with
// notification code 0, just like a menu command, so the ON_COMMAND entry serves the button as well
// as a posted command.
BEGIN_MESSAGE_MAP(CDlgColorSetting, CVqPropertyPageBase)
    ON_CONTROL(CBN_SELCHANGE, IDC_SCHEMES, OnSelectScheme)
    ON_BN_CLICKED(IDC_SAVE, OnSaveScheme)
    ON_BN_CLICKED(IDC_SAVE_AS, OnSaveSchemeAs)
    ON_BN_CLICKED(IDC_DELETE, OnDeleteScheme)
    ON_COMMAND(kReloadOptionsCommand, OnRestoreCommand)
    ON_MESSAGE(WM_STYLELIST_SELECTED, OnListSelected)
    ON_MESSAGE(WM_STYLELIST_SETCOLOR2, OnListColor)
    ON_MESSAGE(WM_STYLELIST_SETCOLOR3, OnListColor)
    ON_MESSAGE(0x7EA, OnListQuiet)
    ON_MESSAGE(WM_STYLELIST_FREE, OnListQuiet)
END_MESSAGE_MAP()

CDlgColorSetting::CDlgColorSetting(UINT templateId, CWnd* parent, int kindFlags)
    : CVqPropertyPageBase(templateId, parent), m_kind(kindFlags) {}

// The base OnInitDialog runs this exchange, so m_list and m_schemes are usable only after that
// call.
void CDlgColorSetting::DoDataExchange(CDataExchange* pDX) {
    CVqPropertyPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_SCHEMES, m_schemes);
}

// An index out of range gives an empty string. That covers the -1 that GetCurSel returns without a
// selection, so an empty ComboText means that nothing is selected.
CString CDlgColorSetting::EntryText(int index) const {
    CString text;
    if (index >= 0 && index < m_schemes.GetCount()) m_schemes.GetLBText(index, text);
    return text;
}

CString CDlgColorSetting::ComboText() const { return EntryText(m_schemes.GetCurSel()); }

// Passes the name in the slot for the page's kind and leaves the other slots empty. The colour bit
// is tested first, so a page with both bits would record a colour scheme.
void CDlgColorSetting::RecordCurrent(const CString& name) {
    if (m_kind & kSchemeColors)
        GetEnvironment()->SaveTemplateNames(name, "", "");
    else if (m_kind & kSchemeFonts)
        GetEnvironment()->SaveTemplateNames("", name, "");
}

BOOL CDlgColorSetting::OnInitDialog() {
    CVqPropertyPageBase::OnInitDialog();
    if (CWnd* restore = GetDlgItem(IDC_RESTORE)) restore->ShowWindow(SW_HIDE);
    CString color, font, hotKey;
    GetEnvironment()->LoadTemplateNames(color, font, hotKey);
    m_current = (m_kind & kSchemeColors) ? color : font;
    std::vector<CString> names;
    ReadTemplSectionNames(names, m_kind);
    for (const CString& name : names) m_schemes.AddString(name);
    const int count = m_schemes.GetCount();
    if (count == 0) {
        // With no scheme in the file the name is dropped, so the FillList call below applies
        // nothing and lists the environment as it stands.
        m_current.Empty();
    } else if (m_current.IsEmpty()) {
        m_schemes.SetCurSel(0);
        m_current = EntryText(0);
    } else {
        // The first entry the name begins, searched from the second one on.
        for (int n = 1; n <= count; ++n)
            if (StartsWithNoCase(EntryText(n % count), m_current)) {
                // With three entries the indexes tried are 1, 2, 0, so entry 0 is taken only when
                // no other matches. Without a match the combo stays unselected and m_shown becomes
                // empty, while m_current keeps the recorded name.
                m_schemes.SetCurSel(n % count);
                break;
            }
    }
    m_shown = ComboText();
    FillList(m_current, false);
    // Has to follow FillList, which applies the scheme; a snapshot taken earlier would hold the
    // values from before it.
    TakeSnapshot();
    CenterWindow();
    return TRUE;
}

// A call with a name applies the scheme and then calls itself once with an empty name, which is
// the path that builds the rows. Callers that have already changed the environment pass an empty
// name, so the file isn't applied over their values. Without a list window nothing is applied
// either.
void CDlgColorSetting::FillList(const CString& name, bool refresh) {
    if (!m_list.GetSafeHwnd()) return;
    if (!name.IsEmpty()) {
        ApplyTemplScheme(name, m_kind);
        if (refresh) RefreshActiveFrameViews();
        FillList(CString(), refresh);
        return;
    }
    m_list.ResetContent();
    m_list.DeleteAllItemData();
    const CEnvironment& env = *GetEnvironment();
    if (m_kind & kSchemeColors) {
        for (const CLineAttr* item : env.GetColorItemList()) {
            ColorFontItem row;
            row.kind = 1;
            row.id = static_cast<DWORD>(static_cast<int>(item->id));
            row.value = item->color;
            row.caption.Format(" %s ", item->name.GetString());
            m_list.InsertStyleItem(-1, row);
        }
    }
    if (m_kind & kSchemeFonts) {
        // A font row's value is the background colour, not a colour of the font, so it is looked
        // up once for all the rows.
        const COLORREF back = BackgroundColor(env);
        for (const CEnvValueItem* item : env.GetFontItemList()) {
            // Items without a font get no row, so a row's index need not equal the item's index in
            // the font list; the row's id ties the two together.
            if (!item->font) continue;
            ColorFontItem row;
            row.kind = 2;
            row.id = static_cast<DWORD>(static_cast<int>(item->id));
            row.value = back;
            const LOGFONT lf = item->font->LogFont();
            // lfHeight is printed as it is, sign included: face Arial with height -12 shows as "(
            // Arial,-12. )" after the item's name.
            row.caption.Format(" %s ( %s,%i. ) ", item->name.GetString(), lf.lfFaceName, static_cast<int>(lf.lfHeight));
            m_list.InsertStyleItem(-1, row);
        }
    }
    if (m_kind & kSchemeOptions) {
        for (const auto& item : env.GetOptionItemList()) {
            // Options of kind kValue are left out of the list, though the snapshot and the
            // defaults still cover them.
            if (item->kind == EnvOptionItem::kValue) continue;
            ColorFontItem row;
            row.kind = 8;
            row.subKind = item->kind;
            row.id = static_cast<DWORD>(static_cast<int>(item->id));
            // The value is the item's own key when the mask test passes and 0 when it doesn't: an
            // option with key 4 gets 4 or 0.
            row.value = env.TestOptionMask(item->key, 0) ? item->key : 0;
            row.caption.Format(" %s ", item->name.GetString());
            m_list.InsertStyleItem(-1, row);
        }
    }
    if (m_list.GetCount() > 0) m_list.SetCurSel(0);
}

// The order matters: the scheme being left is written before the new one is applied, because
// applying replaces the environment's values and FillList then rebuilds the rows. If the combo
// still shows the same name, nothing is written and the scheme is applied again from the file.
void CDlgColorSetting::OnSelectScheme() {
    const CString chosen = ComboText();
    if (m_shown != chosen) WriteTemplSection(m_shown, &m_list, kSchemeColors);
    m_shown = chosen;
    if (chosen.IsEmpty()) return;
    for (UINT id : {UINT(IDC_RESTORE), UINT(IDC_SAVE), UINT(IDC_DELETE)})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(TRUE);
    ApplyTemplScheme(chosen, m_kind);
    RefreshActiveFrameViews();
    m_current = chosen;
    RecordCurrent(chosen);
    // The name is empty because the scheme was applied above; passing it would apply the scheme a
    // second time.
    FillList(CString(), true);
    // From here on Cancel goes back to this scheme, not to the one the page opened with. The name
    // was also recorded just above, without waiting for OK.
    TakeSnapshot();
}

void CDlgColorSetting::OnSaveScheme() {
    const CString name = ComboText();
    if (name.IsEmpty()) {
        OnSaveSchemeAs();
        return;
    }
    WriteTemplSection(name, &m_list, kSchemeColors);
    // The saved values become the state that Cancel returns to.
    TakeSnapshot();
}

// Asks for a name until it is free or the user gives up. Only "Yes" to the question about a taken
// name repeats the loop; an empty or unusable name ends the command with nothing written.
void CDlgColorSetting::OnSaveSchemeAs() {
    const char* prompt = (m_kind & kSchemeColors) ? "色彩方案名称：" : "字体方案名称：";
    for (;;) {
        const CString name = InputStringDialog("方案另存为", prompt, "", nullptr, 0, this);
        if (name.IsEmpty()) return;
        // The name becomes a section header in a profile file, where a bracket or a line break
        // would spoil the "[name]" line.
        if (!IsSchemeNameUsable(name)) {
            MessageBox("方案名称不能含有“[”、“]”或换行。", "提示", MB_OK | MB_ICONINFORMATION);
            return;
        }
        bool taken = false;
        // The comparison ignores case because profile section names do: "Blue" and "BLUE" would
        // share one section.
        for (int i = 0; i < m_schemes.GetCount() && !taken; ++i) taken = EntryText(i).CompareNoCase(name) == 0;
        if (taken) {
            const CString text = "命名为：\"" + name + "\"的摸板已经存在，重新输入新的名字吗？";
            if (MessageBox(text, "提示", MB_YESNO | MB_ICONINFORMATION) == IDYES) continue;
            return;
        }
        // AddString returns the new entry's index. SetCurSel sends no CBN_SELCHANGE, so
        // OnSelectScheme doesn't run and both names are set by hand here.
        m_schemes.SetCurSel(m_schemes.AddString(name));
        m_shown = name;
        m_current = name;
        WriteTemplSection(name, &m_list, kSchemeColors);
        TakeSnapshot();
        return;
    }
}

void CDlgColorSetting::OnDeleteScheme() {
    const int selected = m_schemes.GetCurSel();
    const CString name = EntryText(selected);
    if (name.IsEmpty()) return;
    const CString text = "您确定删除命名为：\"" + name + "\"的摸板吗？";
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // A null key removes the whole section, not a single value.
    WritePrivateProfileString(name, nullptr, nullptr, GetTemplFilePath(m_kind));
    m_schemes.DeleteString(static_cast<UINT>(selected));
    m_schemes.SetCurSel(0);
    // SetCurSel sends no notification, so m_shown is updated here. If it kept the deleted name,
    // the next scheme switch would write that section back.
    m_shown = ComboText();
}

// Copies the default values into the live items, pairing them by index; the default lists must
// therefore keep the order of the live ones. Each loop stops at the shorter list. The items
// themselves stay in place, so pointers to them remain valid.
void CDlgColorSetting::OnRestoreDefaults() {
    CEnvironment& env = *GetEnvironment();
    if (m_kind & kSchemeColors) {
        const auto& colors = env.GetColorItemList();
        const auto& defaults = env.GetDefaultColorCopies();
        for (size_t i = 0; i < colors.size() && i < defaults.size(); ++i) {
            colors[i]->style = defaults[i]->style;
            colors[i]->width = defaults[i]->width;
            colors[i]->color = defaults[i]->color;
        }
        const auto& options = env.GetOptionItemList();
        const auto& optionDefaults = env.GetDefaultOptionCopies();
        for (size_t i = 0; i < options.size() && i < optionDefaults.size(); ++i)
            options[i]->value = optionDefaults[i]->value;
    }
    if (m_kind & kSchemeFonts) {
        const auto& fonts = env.GetFontItemList();
        const auto& defaults = env.GetDefaultFontCopies();
        // The item gets a clone, so the default font stays available for the next restore. If
        // cloning fails, the item keeps its present font.
        for (size_t i = 0; i < fonts.size() && i < defaults.size(); ++i)
            if (fonts[i]->font && defaults[i]->font)
                if (auto font = CloneFont(defaults[i]->font.get())) fonts[i]->ReplaceFont(std::move(font));
    }
    FillList(CString(), true);
    if (auto* sheet = dynamic_cast<CSystemSetProSheet*>(GetSheet()))
        for (UINT id : {294u, 10102u})
            if (CPropertyPage* page = sheet->FindPageById(id); page && page->GetSafeHwnd())
                page->PostMessage(WM_COMMAND, kReloadOptionsCommand, 0);
    env.ReplaceOptionMask(GetDefaultOptionMask());
    RefreshActiveFrameViews();
}

// A std::exception while writing or refreshing ends only the block above the base call, so
// CVqPropertyPageBase::OnOK still runs.
void CDlgColorSetting::OnOK() {
    try {
        CWaitCursor wait;
        WriteTemplSection(ComboText(), &m_list, kSchemeColors);
        ReloadSharedColorItems(0);
        if (CWnd* main = AfxGetMainWnd()) main->Invalidate(TRUE);
        RefreshActiveFrameViews();
    } catch (const std::exception&) {
    }
    CVqPropertyPageBase::OnOK();
}

// Without a list window the page was not opened and there is nothing to undo. OnInitDialog takes a
// snapshot, so an opened page normally goes through the first branch. The others work without one:
// they apply the current scheme from its file, or the defaults when there is no current scheme or
// applying it returns -1.
void CDlgColorSetting::OnCancel() {
    if (!m_list.GetSafeHwnd()) return;
    if (m_snapshot.taken) {
        RestoreSnapshot();
        RefreshActiveFrameViews();
        if (!m_current.IsEmpty()) RecordCurrent(m_current);
    } else if (!m_schemes.GetSafeHwnd() || m_current.IsEmpty()) {
        OnRestoreDefaults();
    } else {
        if (ApplyTemplScheme(m_current, m_kind) == -1)
            OnRestoreDefaults();
        else
            RefreshActiveFrameViews();
        RecordCurrent(m_current);
    }
    CVqPropertyPageBase::OnCancel();
}

// Copies values, not pointers, because list edits change the live items directly. The copy is
// built in a local and moved in at the end, so an exception on the way leaves the earlier snapshot
// whole.
void CDlgColorSetting::TakeSnapshot() {
    const CEnvironment& env = *GetEnvironment();
    Snapshot snapshot;
    snapshot.taken = true;
    for (const CLineAttr* item : env.GetColorItemList()) snapshot.colors.push_back(*item);
    for (const auto& item : env.GetOptionItemList()) snapshot.options.push_back(item->value);
    snapshot.mask = env.GetOptionMask();
    // An item without a font still gets an empty entry, which keeps the indexes equal to those of
    // the live list.
    for (const CEnvValueItem* item : env.GetFontItemList())
        snapshot.fonts.push_back(item->font ? std::optional<LOGFONT>(item->font->LogFont()) : std::nullopt);
    m_snapshot = std::move(snapshot);
}

// The snapshot holds items of both kinds, but only those of the page's kinds are put back, so
// cancelling one page leaves the other page's items alone.
void CDlgColorSetting::RestoreSnapshot() {
    CEnvironment& env = *GetEnvironment();
    if (m_kind & kSchemeColors) {
        const auto& colors = env.GetColorItemList();
        for (size_t i = 0; i < colors.size() && i < m_snapshot.colors.size(); ++i) {
            colors[i]->style = m_snapshot.colors[i].style;
            colors[i]->width = m_snapshot.colors[i].width;
            colors[i]->color = m_snapshot.colors[i].color;
        }
        const auto& options = env.GetOptionItemList();
        for (size_t i = 0; i < options.size() && i < m_snapshot.options.size(); ++i)
            options[i]->value = m_snapshot.options[i];
        env.ReplaceOptionMask(m_snapshot.mask);
    }
    if (m_kind & kSchemeFonts) {
        const auto& fonts = env.GetFontItemList();
        for (size_t i = 0; i < fonts.size() && i < m_snapshot.fonts.size(); ++i) {
            const std::optional<LOGFONT>& was = m_snapshot.fonts[i];
            if (!was) continue;  // a font the item did not have is not made up
            // Unchanged fonts are not created again. The comparison covers every byte, including
            // those after the end of the face name; a difference there only costs a needless new
            // font.
            if (fonts[i]->font && std::memcmp(&fonts[i]->font->LogFont(), &*was, sizeof(LOGFONT)) == 0) continue;
            auto font = std::make_unique<CFont>();
            // The item's font is replaced only once the new one exists; if creation fails, the
            // present font stays.
            if (font->CreateFontIndirect(&*was)) fonts[i]->ReplaceFont(std::move(font));
        }
    }
}

// Both colour messages reach the list as WM_STYLELIST_SETCOLOR2 with the same wParam; the lParam
// is not passed on.
LRESULT CDlgColorSetting::OnListColor(WPARAM wParam, LPARAM) {
    return m_list.GetSafeHwnd() ? m_list.SendMessage(WM_STYLELIST_SETCOLOR2, wParam, 0) : 0;
}

LRESULT CDlgColorSetting::OnListSelected(WPARAM, LPARAM) { return TRUE; }

LRESULT CDlgColorSetting::OnListQuiet(WPARAM, LPARAM) { return 0; }
