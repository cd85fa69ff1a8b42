/*
 * Fills the tab row under a chart page and carries out what a click on it asks for. The builders
 * turn a profile list, a menu resource, the shared formulas or the saved templates into tab items,
 * and AddTabFormulaTab inserts them. Messages from the tab enter through BottomTabMessage, which
 * sends activations to OnBottomTabSelect and right clicks to ShowTemplateMenu. OnBottomTabSelect
 * branches on the item's image and answers with a command, a formula or a panel list sent to the
 * frame or page. Saving and editing templates write the advance config file, and a reload reads it
 * back, so the file and not the row is the record.
 */
#include "pages/PageBottomTab.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/BottomIndicatorTabs.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/InfoTreeCompany.h"
#include "app/LoginValues.h"
#include "app/ProfileHelpers.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "bars/tabs/NuvCoolTab.h"
#include "data/StockInfo.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibraryAccess.h"
#include "chart/framework/PageFrames.h"
#include "pages/ViewCutPage.h"
#include "pages/DlgInputName.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

// Indicator names (a listed text is the name, or "name-description") as a
// tab list: an empty title, then "name,2" for each formula tab.
CString IndicatorTabList(const std::vector<CString>& texts) {
    // "MACD-trend" becomes ";MACD,2". The leading ";" leaves an empty first entry, which
    // AddTabItemsFromString skips, and type 2 leads to its formula branch. A dash in first
    // position does not cut the text.
    CString list;
    for (const CString& text : texts) {
        const int dash = text.Find('-');
        list += ";" + (dash > 0 ? text.Left(dash) : text) + ",2";
    }
    return list;
}

// These values are stored as the image of a tab item. The notification codes tested in
// OnBottomTabSelect use some of the same numbers but come from the notify point, so the two sets
// must not be mixed.
constexpr int kKindCommand = -2;
constexpr int kKindFormula = -3;
constexpr int kKindGroupAdd = -4;
constexpr int kKindGroupNoAdd = -5;
constexpr int kKindTemplate = -6;
constexpr int kKindSaveTemplate = -7;
constexpr int kKindDescriptionGroup = -8;
constexpr WPARAM kShowFormula = 4098;
constexpr WPARAM kShowPanels = 4105;
constexpr WPARAM kPanelList = 4118;
constexpr UINT kIndustryNews = 28409;
constexpr UINT kOnlineF10 = 28696;
constexpr int kIndustryNewsRight = 20;
constexpr UINT kIndicatorChooser = 29862;
// Separate bits of the flags word that a rebuild notification carries in place of an item index.
constexpr DWORD kRebuildList = 0x2000000;
constexpr DWORD kRebuildTemplates = 0x4000000;

// The loop runs one step past the last character so that the final part is pushed too. Empty parts
// are kept: "a,,b" gives three, and an empty text gives one empty part. The result therefore has
// at least one element, and callers may read element 0 without a check.
std::vector<CString> Split(const CString& text, char separator) {
    std::vector<CString> parts;
    int start = 0;
    for (int i = 0; i <= text.GetLength(); ++i) {
        if (i == text.GetLength() || text[i] == separator) {
            parts.push_back(text.Mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

CString AdvanceFile() { return GetAdvanceFileCfgPath(); }

// The intraday page's default bottom tab: its sub-figures.
constexpr UINT kIntradayTabMenu = 31907;
// The entries sit inside one popup, which is why BuildTabFromMenu descends into submenu 0 before
// it reads them.
const ResourceRegistrar s_intradayTabMenu([] {
    MenuResourceItem popup{"分时指标", 0, MF_POPUP, {}};
    for (const auto& [text, id] : {std::pair<const char*, UINT>{"分时走势", 28403}, {"量比指标", 28404}, {"买卖力道", 28405}})
        popup.children.push_back(MenuResourceItem{text, id, MF_STRING, {}});
    RegisterMenuResource(kIntradayTabMenu, {popup});
});

bool IsTechnicalKind(LONG kind) { return kind == 36 || kind == 105; }
bool IsIntradayKind(LONG kind) { return kind == 96 || kind == 113 || kind == 115; }

}  // namespace

// The rule is written only after the checks have passed, so a false return leaves the caller's
// values as they were. "MACD;VOL|65537,4352,600000" gives autoSwitch 1, mode 1, market type 0x1100
// and code 600000. The first field must start with a number; the second is not checked and reads
// as 0 when it is no number; fields after the third are ignored.
bool ParseTabTemplateRule(const CString& value, TabTemplateRule& rule) {
    const int bar = value.Find('|');
    if (bar < 0) return false;
    const std::vector<CString> fields = Split(value.Mid(bar + 1), ',');
    if (fields.size() < 3 || fields[0].IsEmpty()) return false;
    char* end = nullptr;
    const long first = std::strtol(fields[0].GetString(), &end, 10);
    if (end == fields[0].GetString()) return false;
    // The high half of the number is the automatic flag and the low half the mode: 65539 is
    // 0x10003, so flag 1 and mode 3.
    rule.autoSwitch = static_cast<int>((first >> 16) & 0xFFFF);
    rule.mode = static_cast<int>(first & 0xFFFF);
    // FormatTabTemplateRule writes the type as a signed 16-bit number, so 0x8100 stands in the
    // file as -32512. The cast to WORD restores it.
    rule.marketType = static_cast<WORD>(std::strtol(fields[1].GetString(), nullptr, 10));
    rule.code = fields[2];
    return true;
}

CString FormatTabTemplateRule(const TabTemplateRule& rule) {
    CString text;
    text.Format("|%i,%i,%s", (rule.autoSwitch << 16) | rule.mode, static_cast<int>(static_cast<short>(rule.marketType)),
                rule.code.GetString());
    return text;
}

// Mode 1 ignores the lowest four bits of the type, so 0x1101 fits 0x1102. Mode 2 compares only the
// top four, so 0x1100 fits 0x1200. Mode 3 needs the identical type and the same code, without
// regard to case. Any other mode fits every stock.
bool TabTemplateRuleMatches(const TabTemplateRule& rule, const StockInfo& stock) {
    const WORD type = stock.m_code.m_wMarket;
    switch (rule.mode) {
        case 1: return (rule.marketType & 0xFFF0) == (type & 0xFFF0);
        case 2: return (rule.marketType & 0xF000) == (type & 0xF000);
        case 3: return rule.marketType == type && rule.code.CompareNoCase(stock.m_code.GetCode()) == 0;
        default: return true;
    }
}

CString TabTemplateClassName(WORD type) {
    switch (type & 0xF000) {
        case 0x1000: return "国内股票市场";
        case 0x2000: return "港股市场";
        case 0x4000: return "期货市场";
        case 0x5000: return "外盘市场";
        case 0x8000: return "外汇市场";
        default: return {};
    }
}

// An empty result is the signal that the page kind has no templates; callers test it before they
// touch the file. The rebuild branch of OnBottomTabSelect spells out the same section names, so a
// change here must be made there too.
CString TabTemplateSection(LONG pageKind) {
    if (IsTechnicalKind(pageKind)) return "技术-Tab公式分组";
    if (IsIntradayKind(pageKind)) return "分时-Tab公式分组";
    return {};
}

// ---- the page's operations ---------------------------------------------------------------

CWnd* CViewCutPage::GetBottomTab() { return m_pBottomTab; }

// Appends at the end, so the new item's index equals the item count before the call;
// AddTemplateTabs relies on that. A caption containing "^" gets the popup style, and a click then
// takes the item's data as a menu resource instead of a command. Without a tab nothing is inserted
// and the result is -1.
int CViewCutPage::AddTabFormulaTab(const char* text, LPARAM data, int kind, int, DWORD style, CNuvCoolTab* tab) {
    if (!tab) return -1;
    const CString caption = text ? text : "";
    if (caption.Find('^') >= 0) style |= kBottomTabPopupStyle;
    return tab->InsertItem(style, tab->GetItemCount(), caption.GetString(), kind, data);
}

// Reads from the given file, or from the application's own profile when file is null or empty.
// "MACD,12,26;VOL|65537,4352,600000" is cut at the bar and yields MACD with the values 12 and 26,
// then VOL with none. Entries are appended to items without clearing it, and the return value
// counts only those added by this call.
int CViewCutPage::LoadTabItems(const char* key, std::vector<TabFormulaItem>& items, const char* section,
                               const char* file) {
    CString value;
    if (file && *file) {
        value = GetPrivateProfileCString(section, key, "", file);
    } else if (CWinApp* app = AfxGetApp()) {
        value = app->GetProfileString(section, key, "");
    }
    // A template's rule suffix is no panel, also when no ";" precedes it.
    if (const int bar = value.Find('|'); bar >= 0) value = value.Left(bar);
    int count = 0;
    for (const CString& entry : Split(value, ';')) {
        if (entry.IsEmpty() || entry[0] == '|') continue;
        std::vector<CString> fields = Split(entry, ',');
        TabFormulaItem item;
        item.text = fields[0];
        item.values.assign(fields.begin() + 1, fields.end());
        items.push_back(std::move(item));
        ++count;
    }
    return count;
}

// In "Title;MACD,2;Trend,1,28403;Old,0" the title is skipped, MACD becomes a formula tab, Trend a
// command tab for 28403, and Old is dropped because of type 0. An empty text adds nothing and
// returns -1. For any other text the group tabs and the chooser tab follow, even when no entry
// gave a tab, and the result tells whether one did.
int CViewCutPage::AddTabItemsFromString(const CString& text, StockInfo* stock, CNuvCoolTab* tab) {
    if (text.IsEmpty()) return -1;
    const std::vector<CString> entries = Split(text, ';');
    bool any = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].IsEmpty()) continue;
        const std::vector<CString> fields = Split(entries[i], ',');
        // The first entry is a title unless it has a type.
        if (i == 0 && fields.size() < 2) continue;
        // A later entry without a type gets -1 and is treated as a formula name, as is a type 1
        // entry that lacks its command id.
        const int type = fields.size() >= 2 ? std::atoi(fields[1].GetString()) : -1;
        if (type == 0) continue;
        any = true;
        if (type == 1 && fields.size() >= 3) {
            AddTabFormulaTab(fields[0].GetString(), std::atoi(fields[2].GetString()), kKindCommand, 0,
                             kBottomTabItemStyle, tab);
        } else {
            CExpValue* formula = GetEnvironment()->FindFormulaValue(fields[0].GetString(), 1);
            AddTabFormulaTab(fields[0].GetString(), reinterpret_cast<LPARAM>(formula), kKindFormula, 0,
                             kBottomTabItemStyle, tab);
        }
    }
    AddGroupItems(stock, tab);
    AddTabFormulaTab("更多...", kIndicatorChooser, kKindCommand, 0, kBottomTabItemStyle, tab);
    return any ? TRUE : FALSE;
}

int CViewCutPage::AddGroupItems(StockInfo*, CNuvCoolTab* tab) {
    for (const CString& name : GetIndicatorGroupNames()) {
        if (name.IsEmpty()) continue;
        // Only the part before the dash is shown. The data stays 0 because OnBottomTabSelect looks
        // the formula up by this caption at the moment of the click.
        AddTabFormulaTab(Split(name, '-')[0].GetString(), 0, kKindDescriptionGroup, 0, kBottomTabItemStyle, tab);
    }
    return 0;
}

BOOL CViewCutPage::BuildTabFromMenu(UINT menuId, StockInfo*, CNuvCoolTab* tab) {
    CMenu menu;
    if (!menu.LoadMenu(menuId)) return -1;
    CMenu* items = menu.GetSubMenu(0) ? menu.GetSubMenu(0) : &menu;
    if (!GetLoginValues().Rights().IsAllowed(kIndustryNewsRight)) items->AppendMenu(MF_STRING, kIndustryNews, "行业新闻");
    // Counted after the append above, so an added item is included in the loop.
    const int count = items->GetMenuItemCount();
    const bool onlineF10 = HasInfoTreeCompanyItems() != FALSE;
    for (int i = 0; i < count; ++i) {
        CString text;
        items->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        // Separators have no text and end here.
        if (text.IsEmpty()) continue;
        const int id = static_cast<int>(items->GetMenuItemID(i));
        if (id == static_cast<int>(kOnlineF10) && !onlineF10) continue;
        // A menu id may be one of the negative kind constants instead of a command. In that case
        // the caption, not the id, names the formula or group.
        if (id == kKindFormula) {
            CExpValue* formula = GetEnvironment()->FindFormulaValue(text.GetString(), 1);
            AddTabFormulaTab(text.GetString(), reinterpret_cast<LPARAM>(formula), kKindFormula, 0,
                             kBottomTabItemStyle, tab);
        } else if (id == kKindGroupAdd || id == kKindGroupNoAdd) {
            AddTabFormulaTab(text.GetString(), 0, id, 0, kBottomTabItemStyle, tab);
        } else {
            AddTabFormulaTab(text.GetString(), id, kKindCommand, 0, kBottomTabItemStyle, tab);
        }
    }
    menu.DestroyMenu();
    return count > 0;
}

// A list in the profile replaces the built-in menu completely; the two are not merged.
void CViewCutPage::BuildIntradayBottomTab(CNuvCoolTab* tab, BOOL clear, StockInfo* stock) {
    if (clear && tab) tab->DeleteAllItems();
    CWinApp* app = AfxGetApp();
    const CString list = app ? app->GetProfileString("底部技术指标列表", "分时分析", "") : CString();
    if (list.IsEmpty())
        BuildTabFromMenu(kIntradayTabMenu, stock, tab);
    else
        AddTabItemsFromString(list, stock, tab);
}

// Sources are tried in order and the first that has something wins: the indicators of the stock's
// market, the profile list, then the shared formulas. The old items are removed before the setting
// is read, so a call with clear set leaves an empty row when the list is switched off.
void CViewCutPage::BuildDailyBottomTab(CNuvCoolTab* tab, BOOL clear, StockInfo* stock) {
    if (clear && tab) tab->DeleteAllItems();
    if (GetPrivateProfileInt("分析图设置", "是否显示底部技术指标列表", 1, (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString()) == 0) return;
    // The indicators set for the stock's market category come first.
    std::vector<CString> indicators;
    if (stock && GetBottomIndicatorTabs(stock->m_code.m_wMarket, indicators) > 0) {
        AddTabItemsFromString(IndicatorTabList(indicators), stock, tab);
        return;
    }
    CWinApp* app = AfxGetApp();
    const CString list = app ? app->GetProfileString("底部技术指标列表", "日线分析", "") : CString();
    if (!list.IsEmpty()) {
        AddTabItemsFromString(list, stock, tab);
        return;
    }
    if (const CExpressionMap* common = GetSharedNameMap()) {
        AddGroupItems(stock, tab);
        AddFormulaItems(*common, stock, tab);
    }
}

// Entries that are no CExpValue, have no formula or have an empty name are passed over, yet the
// result depends on the map's count and not on the tabs added. The items hold the raw value
// pointers, so the map's values must live as long as the row uses them.
BOOL CViewCutPage::AddFormulaItems(const CExpressionMap& formulas, StockInfo*, CNuvCoolTab* tab) {
    const int count = formulas.GetOrderedCount();
    for (int i = 0; i < count; ++i) {
        auto* value = dynamic_cast<CExpValue*>(formulas.GetOrderedAt(i));
        const CExpression* formula = value ? value->GetFormula() : nullptr;
        const CString name = formula ? formula->GetName() : CString();
        if (name.IsEmpty()) continue;
        AddTabFormulaTab(name.GetString(), reinterpret_cast<LPARAM>(value), kKindFormula, 0, kBottomTabItemStyle, tab);
    }
    AddTabFormulaTab("其他指标...", kIndicatorChooser, kKindCommand, 0, kBottomTabItemStyle, tab);
    return count > 0;
}

// Adds a tab for each template of the section that fits the stock, then
// 另存模板...; the index of the automatic template to apply, -1 for none.
int CViewCutPage::AddTemplateTabs(const char* section, CNuvCoolTab* tab, StockInfo* stock, bool* any) {
    const CString file = AdvanceFile();
    const std::vector<CString> keys = GetProfileKeyNames(section, file.GetString());
    // Reports whether the section has keys at all, even if none of them fits the stock.
    if (any) *any = !keys.empty();
    int chosen = -1;
    bool chosenByStock = false;
    for (const CString& key : keys) {
        if (key.IsEmpty()) continue;
        TabTemplateRule rule;
        // Without a stock, or with a rule that cannot be read, the template is still listed but is
        // never picked for automatic use.
        const bool readable =
            stock && ParseTabTemplateRule(GetPrivateProfileCString(section, key.GetString(), "", file.GetString()), rule);
        if (readable && !TabTemplateRuleMatches(rule, *stock)) continue;
        const int index = tab ? tab->GetItemCount() : -1;
        AddTabFormulaTab(key.GetString(), 0, kKindTemplate, 0, kBottomTabItemStyle, tab);
        if (!readable || !rule.autoSwitch) continue;
        // A stock's own template wins over any other; otherwise the first.
        if (rule.mode == 3 && !chosenByStock) {
            chosen = index;
            chosenByStock = true;
        } else if ((rule.mode == 1 || rule.mode == 2) && chosen < 0) {
            chosen = index;
        }
    }
    AddTabFormulaTab("另存模板...", 0, kKindSaveTemplate, 0, kBottomTabItemStyle, tab);
    return chosen;
}

// Besides listing the templates this may change the panels on the page, because an automatic
// template is applied as if its tab had been clicked. Use ReloadTemplateRow where the panels must
// stay.
BOOL CViewCutPage::LoadTabFormulaTemplates(const char* section, CNuvCoolTab* tab, BOOL clear, StockInfo* stock) {
    if (clear && tab) tab->DeleteAllItems();
    bool any = false;
    const int chosen = AddTemplateTabs(section, tab, stock, &any);
    if (chosen >= 0 && tab) {
        // Code -1 is none of the codes that OnBottomTabSelect ignores or takes as a rebuild, so
        // the call runs through to the item's action.
        POINT pair{-1, static_cast<LONG>(reinterpret_cast<intptr_t>(tab->GetSafeHwnd()))};
        OnBottomTabSelect(chosen, &pair, tab);
        tab->SetCurSel(chosen);
    }
    return any ? TRUE : FALSE;
}

// The meaning of index depends on the code in notify->x: for -3 it is a set of rebuild flags,
// otherwise an item index. A missing notify counts as code 0, a plain selection, and a missing tab
// means the page's own.
int CViewCutPage::OnBottomTabSelect(int index, const POINT* notify, CNuvCoolTab* tab) {
    if (!tab) tab = m_pBottomTab;
    if (!tab) return 0;
    const int code = notify ? static_cast<int>(notify->x) : 0;
    if (code == -6 || code == -5 || code == -2) return 0;
    const LONG pageKind = GetPageRequest().m_lId;
    if (code == -3) {
        const DWORD flags = static_cast<DWORD>(index);
        StockInfo* stock = GetCurrentStock();
        if (IsTechnicalKind(pageKind)) {
            if (flags & kRebuildList) BuildDailyBottomTab(tab, TRUE, stock);
            // When both flags are set this runs second and clears the row again, so the templates
            // are what remains.
            if (flags & kRebuildTemplates) LoadTabFormulaTemplates("技术-Tab公式分组", tab, TRUE, stock);
        } else if (IsIntradayKind(pageKind)) {
            if (flags & kRebuildList) BuildIntradayBottomTab(tab, TRUE, nullptr);
            // With no stock passed, no rule is evaluated: each template of the section is listed
            // and none is applied by itself.
            if (flags & kRebuildTemplates) LoadTabFormulaTemplates("分时-Tab公式分组", tab, TRUE, nullptr);
        }
        return 0;
    }
    if (index == -1) return 0;
    const CoolTabItem* item = tab->GetItemAt(index);
    if (!item) return 0;
    // The page whose tab was used becomes the frame's selected pane.
    CPageHostFrame* active = GetActivePageHost(nullptr);
    if (active) PageFrames().SetSelectedPane(active, this);
    // Without an active host the page's own frame receives the message.
    CWnd* frame = active ? static_cast<CWnd*>(active) : GetPageFrame();
    switch (item->image) {
        case kKindCommand:
            // The popup bit is tested in item->kind, which holds the style; the tab kind used by
            // the switch is in item->image.
            if (item->kind & kBottomTabPopupStyle)
                PopupTabMenu(static_cast<UINT>(item->data));
            else if (frame)
                frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(item->data), 0);
            return 0;
        case kKindFormula:
            if (frame) frame->SendMessage(g_uMsgCompileDragData, kShowFormula, item->data);
            return 0;
        case kKindTemplate: {
            const CString section = TabTemplateSection(pageKind);
            std::vector<TabFormulaItem> items;
            // The caption is the key in the file, and the value is read anew on each click, so an
            // edited template needs no rebuilt row. SendMessage returns only after the page has
            // handled the message, which keeps the address of the local list valid.
            if (!section.IsEmpty() && LoadTabItems(item->caption.GetString(), items, section.GetString(),
                                                   AdvanceFile().GetString()) > 0)
                SendMessage(g_uMsgCompileDragData, kShowPanels, reinterpret_cast<LPARAM>(&items));
            return 0;
        }
        case kKindSaveTemplate: SaveTabTemplate(tab); return 0;
        case kKindDescriptionGroup: {
            CExpValue* formula = GetEnvironment()->FindFormulaValue(Split(item->caption, '-')[0].GetString(), 1);
            if (formula && frame) frame->SendMessage(g_uMsgCompileDragData, kShowFormula, reinterpret_cast<LPARAM>(formula));
            return 0;
        }
        default: {
            const CoolTabItem group = *item;  // the tab may change under the page's answer
            ShowProfileGroup(group, tab);
            return 0;
        }
    }
}

void CViewCutPage::PopupTabMenu(UINT menuId) {
    CMenu menu;
    if (!menu.LoadMenu(menuId)) return;
    CMenu* popup = menu.GetSubMenu(0) ? menu.GetSubMenu(0) : &menu;
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    TrackMenu(0, cursor.x, cursor.y, popup, GetActivePageHost(nullptr), 0, 0);
    menu.DestroyMenu();
}

// The tab must not be null. The companion strip is switched first, so it changes even when the
// group turns out to have no entries and the function returns early.
void CViewCutPage::ShowProfileGroup(const CoolTabItem& item, CNuvCoolTab* tab) {
    tab->EnableCompanionStrip(item.image != kKindGroupNoAdd, this);
    std::vector<TabFormulaItem> items;
    if (LoadTabItems(item.caption.GetString(), items, "Tab公式分组", nullptr) <= 0) return;
    if (CNuvCoolTab* row = tab->GetCompanionStrip()) {
        // The strip marks the group's last entry, if it has a tab with that text.
        const int at = row->FindItemByText(items.back().text.GetString(), 0);
        if (at >= 0) {
            row->SetCurSel(at);
            if (::IsWindow(row->GetSafeHwnd())) row->Invalidate();
        }
    }
    SendMessage(g_uMsgCompileDragData, kShowPanels, reinterpret_cast<LPARAM>(&items));
}

// Asks for a name, fetches the current panel list from the page, appends the rule and writes both
// under that name. Page kinds without a section get no dialog. An existing key of the same name is
// overwritten.
void CViewCutPage::SaveTabTemplate(CNuvCoolTab* tab) {
    const CString section = TabTemplateSection(GetPageRequest().m_lId);
    if (section.IsEmpty()) return;
    StockInfo* stock = GetCurrentStock();
    CDlgInputName dialog(this);
    dialog.m_strSection = section;
    dialog.m_pStock = stock;
    if (dialog.DoModal() != IDOK) {
        // A template deleted in the dialog leaves the row, even when it is
        // then cancelled.
        if (dialog.m_bDeleted) ReloadTemplateRow(section, tab, stock);
        return;
    }
    // The name is a key of the file: one that would break its line is refused.
    const CString name = dialog.m_strName;
    if (name.IsEmpty() || name[0] == '[' || name[0] == ';' || name.FindOneOf("=\r\n") >= 0) return;
    CString panels;
    // A zero answer means there is no list to save, and nothing is written.
    if (!SendMessage(g_uMsgCompileDragData, kPanelList, reinterpret_cast<LPARAM>(&panels))) return;
    TabTemplateRule rule;
    rule.autoSwitch = dialog.m_bAutoSwitch ? 1 : 0;
    rule.mode = dialog.m_nScope;
    // Without a stock the rule keeps type 0 and an empty code.
    if (stock) {
        rule.marketType = stock->m_code.m_wMarket;
        rule.code = stock->m_code.GetCode();
    }
    // Panels "MACD;VOL" with automatic switching, scope 1, type 0x1100 and code 600000 are stored
    // as "MACD;VOL|65537,4352,600000".
    WritePrivateProfileString(section.GetString(), name.GetString(), (panels + FormatTabTemplateRule(rule)).GetString(),
                              AdvanceFile().GetString());
    LoadTabFormulaTemplates(section.GetString(), tab, TRUE, stock);
}

// Lists the section's templates again without applying an automatic one:
// the panels shown stay as they are.
void CViewCutPage::ReloadTemplateRow(const CString& section, CNuvCoolTab* tab, StockInfo* stock) {
    if (!tab) return;
    const int selected = tab->GetCurSel();
    const CoolTabItem* item = selected >= 0 ? tab->GetItemAt(selected) : nullptr;
    // The caption is copied because clearing the row ends the life of the item, and after a
    // deletion the old index may belong to another template.
    const CString caption = item ? item->caption : CString();
    tab->DeleteAllItems();
    AddTemplateTabs(section.GetString(), tab, stock, nullptr);
    const int again = caption.IsEmpty() ? -1 : tab->FindItemByText(caption.GetString(), 0);
    if (again >= 0) tab->SetCurSel(again);
    if (::IsWindow(tab->GetSafeHwnd())) tab->Invalidate();
}

// FALSE means the message is not for this tab and leaves *result untouched; *result is set only
// together with TRUE. lParam points to a pair with the notification code in x and the tab's window
// handle in y.
BOOL CViewCutPage::BottomTabMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!m_pBottomTab || !lParam || (message != g_uMsgTabActivated && message != g_uMsgTabRightButtonUp)) return FALSE;
    const auto* pair = reinterpret_cast<const POINT*>(lParam);
    // The handle travels in a 32-bit LONG. Window handles have only 32 significant bits on 64-bit
    // Windows too, and widening with sign restores the value for the comparison.
    if (reinterpret_cast<HWND>(static_cast<intptr_t>(pair->y)) != m_pBottomTab->GetSafeHwnd()) return FALSE;
    int index = static_cast<int>(wParam);
    // A fixed item's rebuild request names the item: its flag says what.
    if (message == g_uMsgTabActivated && pair->x == -3)
        index = wParam ? reinterpret_cast<const CoolTabItem*>(wParam)->image : 0;
    if (message == g_uMsgTabActivated) {
        *result = OnBottomTabSelect(index, pair);
    } else {
        POINT cursor{0, 0};
        ::GetCursorPos(&cursor);
        *result = ShowTemplateMenu(index, CPoint(cursor));
    }
    return TRUE;
}

// Offers the right-click menu of a template tab and writes the choice to the file; other tabs get
// no menu. Command 1 deletes, 2 to 5 set the scope, and 6 toggles automatic switching.
int CViewCutPage::ShowTemplateMenu(int index, CPoint point) {
    CNuvCoolTab* tab = m_pBottomTab;
    if (!tab || point.x == -7) return 0;
    const CoolTabItem* item = tab->GetItemAt(index);
    const CString section = TabTemplateSection(GetPageRequest().m_lId);
    if (!item || item->image != kKindTemplate || section.IsEmpty()) return 0;
    const CString name = item->caption;
    const CString file = AdvanceFile();
    const CString value = GetPrivateProfileCString(section.GetString(), name.GetString(), "", file.GetString());
    StockInfo* stock = GetCurrentStock();
    TabTemplateRule rule;
    const bool readable = ParseTabTemplateRule(value, rule);
    CMenu menu;
    menu.CreatePopupMenu();
    // The scope entries are named after the current stock and mark the present rule, so without a
    // stock or a readable rule only deletion is offered.
    if (stock && readable) {
        CString kindName, text;
        GetEnvironment()->GetMarketKindName(kindName, stock->m_code.m_wMarket & 0xFFF0, stock->m_code.m_wMarket & 0xF);
        menu.AppendMenu(MF_STRING, 2, "通用模板");
        text.Format("\"%s\" 类型专用版", kindName.GetString());
        menu.AppendMenu(MF_STRING, 3, text);
        text.Format("\"%s\" 类型专用版", TabTemplateClassName(stock->m_code.m_wMarket).GetString());
        menu.AppendMenu(MF_STRING, 4, text);
        text.Format("\"%s\" 个股专用版", CString(stock->m_szName, sizeof stock->m_szName).GetString());
        menu.AppendMenu(MF_STRING, 5, text);
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 6, "自动切换");
        menu.AppendMenu(MF_SEPARATOR);
        // Scope commands are the mode plus 2: mode 1 marks entry 3, and choosing entry 5 later
        // gives mode 3.
        menu.CheckMenuRadioItem(2, 5, static_cast<UINT>(rule.mode + 2), MF_BYCOMMAND);
        if (rule.autoSwitch) menu.CheckMenuItem(6, MF_BYCOMMAND | MF_CHECKED);
    }
    CString remove;
    remove.Format("删除 \"%s\" 模板", name.GetString());
    menu.AppendMenu(MF_STRING, 1, remove);
    CRect bar;
    tab->GetWindowRect(&bar);
    // With the tab at the top the menu opens at the bar's lower edge, otherwise one item height
    // above that edge.
    const int y = tab->HasStyle(kTabTop) ? bar.bottom : bar.bottom - item->rect.Height();
    // TPM_RETURNCMD hands the chosen id back instead of sending a command. A dismissed menu
    // returns 0, which the range check below filters out.
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, bar.left + item->rect.left, y, this));
    menu.DestroyMenu();
    if (chosen == 1) {
        // A null value removes the key from the section.
        WritePrivateProfileString(section.GetString(), name.GetString(), nullptr, file.GetString());
        LoadTabFormulaTemplates(section.GetString(), tab, TRUE, stock);
        return 0;
    }
    if (chosen < 2 || chosen > 6 || value.Find('|') < 0) return 0;
    if (chosen == 6)
        rule.autoSwitch = rule.autoSwitch ? 0 : 1;
    else
        rule.mode = static_cast<int>(chosen) - 2;
    // Any change ties the rule to the stock shown now, even if only the automatic flag was
    // toggled. A template made for one stock and edited while another is shown then belongs to the
    // other.
    if (stock) {
        rule.marketType = stock->m_code.m_wMarket;
        rule.code = stock->m_code.GetCode();
    }
    // Only the part after the bar is replaced: "MACD|1,4352,600000" with automatic switching
    // turned on becomes "MACD|65537,4352,600000" while that stock is shown. The row is not rebuilt
    // here, so the new rule counts from the next time the templates are listed.
    const CString panels = value.Left(value.Find('|'));
    WritePrivateProfileString(section.GetString(), name.GetString(), (panels + FormatTabTemplateRule(rule)).GetString(),
                              file.GetString());
    return 0;
}
