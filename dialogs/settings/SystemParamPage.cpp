/*
 * Registers the templates of two settings pages and moves option values between the environment's
 * item list and the controls. One class serves both pages: an item's key is looked up as a control
 * id, and items whose control is not on the page are passed over. LoadControls fills the controls
 * when the page opens and again on the reload command; OnOK corrects the numbers, reads the
 * controls back through ReadControl, and only then refreshes the views, the hot keys and whatever
 * AfterSave holds. BandOf decides in both directions how a value is shown and read, so the two
 * stay matched.
 */
#include "dialogs/settings/SystemParamPage.h"

#include <cstdlib>
#include <vector>

#include "app/ColorFontScheme.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "controls/DataTip.h"
#include "controls/StyleListBox.h"
#include "chart/framework/MainFrameHost.h"
#include "dialogs/MainFrameExit.h"
#include "platform/Profile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HotKeyCtrl.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

enum class Band { None, Edit, Text, Check, HotKey };

// The ranges include both ends and leave no gap from 26165 to 26238: 26187 is Text, 26213 is
// Check. Items outside them get None, which neither loads nor saves anything.
Band BandOf(DWORD id) {
    if (id >= 26165 && id <= 26185) return Band::Edit;
    if (id >= 26186 && id <= 26206) return Band::Text;
    if (id >= 26207 && id <= 26227) return Band::Check;
    if (id >= 26228 && id <= 26238) return Band::HotKey;
    return Band::None;
}

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kCombo = kShown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;
constexpr DWORD kCheck = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;

// A style of 0 hides the label. Hidden controls still exist on the page, so their items are loaded
// and saved like the visible ones; the lists 26190 and 26194 can share one place because both are
// hidden.
DialogItemTemplate Label(const char* text, RECT r, DWORD style = kShown) { return DialogItem("Static", 0xFFFF, text, style | SS_LEFT, r); }
DialogItemTemplate Group(const char* text, RECT r) { return DialogItem("Button", 0xFFFF, text, kShown | BS_GROUPBOX, r); }

DialogItemTemplate Combo(UINT id, RECT r, DWORD style = kCombo) { return DialogItem("ComboBox", id, "", style, r); }

// The fixed entries of the drop-down lists.
struct ComboEntries {
    UINT id;
    std::vector<const char*> entries;
};
const std::vector<ComboEntries>& ComboLists() {
    static const std::vector<const char*> lines = {"1,横向表格线", "2,纵向表格线", "3,纵横表格线", "4,无表格线"};
    static const std::vector<ComboEntries> lists = {
        {26187, {"1*2", "1*3", "1*4", "2*1", "2*2", "3*1", "3*2", "3*3", "3*4", "4*1", "4*2", "4*3", "4*4"}},
        {26188, lines},
        {26189, lines},
        {26190, lines},
        {26194, {"1,单窗口风格", "2,多窗口风格"}}};
    return lists;
}

void RegisterBasicPage() {
    DialogTemplate t;
    t.id = CSystemParamPage::IDD_BASIC;
    t.caption = "基本参数设置";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 280, 180};
    t.items = {
        Group("多图(行*列)", {6, 4, 130, 30}),
        Label("多图组合:", {12, 17, 40, 10}),
        Combo(26187, {56, 15, 70, 120}),
        Group("自动换页", {142, 4, 132, 30}),
        Label("自动换页(秒):", {148, 17, 56, 10}),
        DialogItem("Edit", 26165, "", kEdit, {206, 15, 50, 12}),
        Group("智能提示框", {6, 38, 268, 30}),
        Label("文本显示最大行数:", {12, 51, 72, 10}),
        DialogItem("Edit", 26175, "", kEdit, {86, 49, 36, 12}),
        Label("自动显示等待(毫秒):", {132, 51, 80, 10}),
        DialogItem("Edit", 26176, "", kEdit, {214, 49, 50, 12}),
        Group("快速隐藏", {6, 72, 268, 30}),
        Label("激活热键：", {12, 85, 42, 10}),
        DialogItem(HOTKEY_CLASS, 26228, "", kShown | WS_TABSTOP | WS_BORDER, {56, 83, 90, 12}),
        DialogItem("Button", 26213, "隐藏时候显示提示", kCheck, {156, 84, 110, 10}),
        Group("表格", {6, 106, 268, 50}),
        Label("报价分析报表:", {12, 119, 56, 10}),
        Combo(26188, {70, 117, 90, 100}),
        Label("报表分析报表:", {12, 137, 56, 10}),
        Combo(26189, {70, 135, 90, 100}),
        Label("明细表报表:", {168, 119, 50, 10}, 0),
        Combo(26190, {168, 135, 90, 100}, kCombo & ~WS_VISIBLE),
        Label("窗口风格使用:", {168, 119, 50, 10}, 0),
        Combo(26194, {168, 135, 90, 100}, kCombo & ~WS_VISIBLE),
    };
    RegisterDialogTemplate(std::move(t));
}

void RegisterAdvancedPage() {
    DialogTemplate t;
    t.id = CSystemParamPage::IDD_ADVANCED;
    t.caption = "高级参数设置";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 280, 180};
    t.items = {
        Group("多周期K线", {6, 4, 268, 30}),
        Label("多日线(天):", {12, 17, 50, 10}),
        DialogItem("Edit", 26170, "", kEdit, {64, 15, 40, 12}),
        Label("多分钟线(分钟,5的倍数):", {114, 17, 100, 10}, 0),
        DialogItem("Edit", 26172, "", kEdit & ~WS_VISIBLE, {216, 15, 40, 12}),
        Label("主力大单成交门限值(区域分析)", {12, 42, 130, 10}),
        DialogItem("Edit", 26177, "", kEdit, {146, 40, 50, 12}),
        Label("手", {200, 42, 20, 10}),
        Label("单服务器测试时间", {12, 58, 130, 10}),
        DialogItem("Edit", 26178, "", kEdit, {146, 56, 50, 12}),
        Label("秒", {200, 58, 20, 10}),
        Label("K线右边边界宽度", {12, 74, 130, 10}),
        DialogItem("Edit", 26179, "", kEdit, {146, 72, 50, 12}),
        Label("像素", {200, 74, 20, 10}),
        DialogItem("Button", 26211, "关闭系统时候显示提示", kCheck, {12, 92, 200, 10}),
        DialogItem("Button", 26209, "自动从本地盘读取数据", kCheck, {12, 106, 200, 10}),
        DialogItem("Button", 26212, "系统登录连接后自动更新:系统板块/除权数据/财务数据", kCheck, {12, 120, 262, 10}),
        DialogItem("Button", 26217, "K线总是保留前一缩放状态", kCheck, {12, 134, 200, 10}),
        DialogItem("Button", 26214, "状态栏使用Windows标准风格", (kCheck & ~WS_VISIBLE) | WS_DISABLED, {12, 148, 200, 10}),
        DialogItem("Button", 26215, "多分时组图中，不使用多图组合", (kCheck & ~WS_VISIBLE) | WS_DISABLED,
                   {12, 162, 200, 10}),
    };
    RegisterDialogTemplate(std::move(t));
}

ResourceRegistrar s_templates([] {
    RegisterBasicPage();
    RegisterAdvancedPage();
});

// The numeric edits checked before saving: minimum and default text.
struct NumberRule {
    DWORD id;
    long minimum;
    const char* fallback;
};
constexpr NumberRule kNumberRules[] = {{26175, 1, "10"}, {26176, 100, "800"}, {26165, 1, "1"}, {26170, 1, "10"}};

// The length test comes first, so a prefix longer than the text cannot match. An empty prefix
// matches every text.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

CString ComboSelection(CComboBox& combo) {
    CString text;
    const int sel = combo.GetCurSel();
    if (sel >= 0) combo.GetLBText(sel, text);
    return text;
}

// atoi and the formatting reduce the text to a plain number: "12x" is written as 12, an empty text
// as 0.
void WriteProfileNumber(const char* section, const char* key, const CString& value) {
    CString text;
    text.Format("%d", std::atoi(value.GetString()));
    WritePrivateProfileString(section, key, text, GetMainProfilePath());
}

}  // namespace

BEGIN_MESSAGE_MAP(CSystemParamPage, CVqPropertyPageBase)
    ON_COMMAND(ID_RELOAD, LoadControls)
END_MESSAGE_MAP()

CSystemParamPage::CSystemParamPage(CWnd* parent) : CSystemParamPage(IDD_BASIC, parent) {}
CSystemParamPage::CSystemParamPage(UINT templateId, CWnd* parent) : CVqPropertyPageBase(templateId, parent) {}

// The static hook is handed out by reference, so callers assign to it and the pages of this class
// share it. It runs once for each page whose OnOK is called.
std::function<void()>& CSystemParamPage::AfterSave() {
    static std::function<void()> hook;
    return hook;
}

// The lists are filled before LoadControls, which can only select entries that are already there.
BOOL CSystemParamPage::OnInitDialog() {
    CVqPropertyPageBase::OnInitDialog();
    for (const ComboEntries& list : ComboLists())
        if (auto* combo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(list.id)))) {
            for (const char* entry : list.entries) combo->AddString(entry);
            combo->SetCurSel(-1);  // the item's value picks the entry
        }
    LoadControls();
    return TRUE;
}

void CSystemParamPage::LoadControls() {
    const auto& items = GetEnvironment()->GetOptionItemList();
    // Counts down and stops before index 0, so item 0 is never visited: with 4 items the loop sees
    // 3, 2, 1. An empty list ends at the first test.
    for (size_t i = items.size(); i-- > 1;) {
        const EnvOptionItem& item = *items[i];
        if (item.kind != EnvOptionItem::kValue) continue;
        CWnd* control = GetDlgItem(static_cast<int>(item.key));
        if (!control) continue;
        switch (BandOf(item.key)) {
            case Band::Edit: control->SetWindowText(item.value); break;
            case Band::Text: {
                auto* combo = static_cast<CComboBox*>(control);
                if (!ComboSelection(*combo).IsEmpty()) break;  // a shown selection stays
                const int count = combo->GetCount();
                // The search starts at the second entry and tries the first one last: with 5
                // entries the order is 1, 2, 3, 4, 0. The value only has to begin the entry, so
                // "2" selects "2,纵向表格线". An empty list skips the loop, so there is no division by
                // zero.
                for (int n = 1; n <= count; ++n) {
                    CString entry;
                    combo->GetLBText(n % count, entry);
                    if (StartsWithNoCase(entry, item.value)) {
                        combo->SetCurSel(n % count);
                        break;
                    }
                }
                break;
            }
            case Band::Check: CheckDlgButton(static_cast<int>(item.key), std::atoi(item.value.GetString())); break;
            case Band::HotKey: {
                // The stored number holds the virtual key in bits 0-7 and the modifiers in bits
                // 16-23, while the control wants them in two adjoining bytes. Ctrl+Q is stored as
                // 131153 (0x20051) and sent as 0x0251.
                const DWORD value = static_cast<DWORD>(std::atol(item.value.GetString()));
                control->SendMessage(HKM_SETHOTKEY, MAKEWORD(value & 0xFF, (value >> 16) & 0xFF), 0);
                break;
            }
            case Band::None: break;
        }
    }
}

void CSystemParamPage::ValidateNumbers() {
    for (const NumberRule& rule : kNumberRules) {
        CWnd* edit = GetDlgItem(static_cast<int>(rule.id));
        if (!edit) continue;
        CString text;
        edit->GetWindowText(text);
        // Text that does not start with a number gives 0, which is below every minimum, so it gets
        // the default as well. In 26176 a 99 becomes 800. Digits followed by letters are judged by
        // the digits, and if these are in range the text stays as typed.
        const long value = std::strtol(text.GetString(), nullptr, 10);
        if (value < rule.minimum || value > 65535) edit->SetWindowText(rule.fallback);
    }
}

// The reverse of LoadControls for one item: the band picks how the text is taken from the control,
// three keys are also copied to the main profile, and the result goes into the item. A list
// without a selection gives an empty text, which is saved too.
void CSystemParamPage::ReadControl(EnvOptionItem& item, CWnd& control) {
    CString value;
    switch (BandOf(item.key)) {
        case Band::Edit: control.GetWindowText(value); break;
        case Band::Text: value = ComboSelection(static_cast<CComboBox&>(control)); break;
        case Band::Check: value.Format("%i", static_cast<int>(IsDlgButtonChecked(static_cast<int>(item.key)))); break;
        case Band::HotKey: {
            const DWORD key = static_cast<DWORD>(control.SendMessage(HKM_GETHOTKEY, 0, 0));
            // Reverses the packing in LoadControls: 0x0251 becomes 0x20051 again.
            value.Format("%d", static_cast<int>((HIBYTE(LOWORD(key)) << 16) | LOBYTE(LOWORD(key))));
            break;
        }
        case Band::None: return;
    }
    switch (item.key) {
        case 26170: WriteProfileNumber("多日线天数", "多日线天数", value); break;
        case 26178: WriteProfileNumber("通讯测试时间", "自动连接测试最长等待时间", value); break;
        case 26179: WriteProfileNumber("K线右边边界宽度", "K线右边边界宽度", value); break;
        case 26172: {
            // Minutes that are no multiple of 5 are kept as the multiple below.
            const int minutes = std::atoi(value.GetString());
            // 17 minutes become 15 and 3 become 0; a multiple of 5 keeps its text as typed.
            if (minutes % 5 != 0) value.Format("%d", minutes - minutes % 5);
            break;
        }
        default: break;
    }
    item.SaveToScheme(8, value);
}

// The numbers have to be corrected first, because ReadControl takes the edits' text as it finds
// it. The hook comes after the loop so that it sees the saved values.
void CSystemParamPage::OnOK() {
    ValidateNumbers();
    const auto& items = GetEnvironment()->GetOptionItemList();
    for (size_t i = items.size(); i-- > 1;) {
        EnvOptionItem& item = *items[i];
        if (item.kind != EnvOptionItem::kValue) continue;
        if (CWnd* control = GetDlgItem(static_cast<int>(item.key))) ReadControl(item, *control);
    }
    RefreshActiveFrameViews();
    CWnd* main = AfxGetMainWnd();
    if (main && dynamic_cast<CMainFrameHost*>(main)) RegisterMainHotKeys(main);
    // Calling an empty std::function throws, so the hook is tested first.
    if (AfterSave()) AfterSave()();
    CVqPropertyPageBase::OnOK();
}

void CSystemParamPage::OnCancel() {
    RefreshActiveFrameViews();
    CVqPropertyPageBase::OnCancel();
}
