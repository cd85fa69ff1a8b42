// The main frame's menu entries built when their pop-ups open: the added
// main menus and the information menus of InfoTree.ini, the service entry,
// the colour and font schemes, the window list's trim; the help file; and
// the market kinds that the menu filter hides.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ColorFontScheme.h"
#include "app/DirectoryTable.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "controls/NuvMenu.h"
#include "data/MarketHead.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "frames/ExternalPrograms.h"
#include "chart/framework/FrameLookup.h"
#include "frames/MainFrame.h"
#include "frames/MainMenus.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menu.h"

namespace {

constexpr UINT kAddedMenuFirst = 28574;
constexpr UINT kInfoMenuFirst = 28514;
constexpr const char* kSeparatorKey = "菜单分割条";
constexpr int kMostColorSchemes = 9;
constexpr int kMostFontSchemes = 10;

CString InfoTreePath() { return GetDirectory(DIR_SETTING) + "InfoTree.ini"; }

std::vector<CString> SplitText(const CString& text, char separator) {
    std::vector<CString> parts;
    const std::string& s = text.str();
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(separator, start);
        if (end == std::string::npos) end = s.size();
        parts.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool StartsWith(const CString& text, const char* prefix) { return text.str().rfind(prefix, 0) == 0; }

// A menu text as read: trimmed, without its mnemonic ("资讯(&I)" reads
// "资讯", "&File" "File").
CString ReadableText(CString text) {
    text.Trim();
    const int open = text.Find("(&");
    if (open > 0 && text.GetLength() == open + 4 && text[open + 3] == ')') text = text.Left(open);
    text.Remove('&');
    return text;
}

// The position of the item (sub-menus not searched) whose text reads as
// text, or -1.
int ItemPosition(CMenu* menu, const CString& text) {
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString item;
        menu->GetMenuString(static_cast<UINT>(i), item, MF_BYPOSITION);
        if (ReadableText(item) == ReadableText(text)) return i;
    }
    return -1;
}

// The pop-up named text in menu or, deeper, in its pop-ups; null when none.
CMenu* FindPopupDeep(CMenu* menu, const CString& text) {
    if (!menu) return nullptr;
    const int at = ItemPosition(menu, text);
    if (at >= 0) return menu->GetSubMenu(at);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        if (CMenu* found = FindPopupDeep(menu->GetSubMenu(i), text)) return found;
    return nullptr;
}

// The keys of a section as entries, from id up.
void AppendKeys(CMenu* menu, const std::vector<CString>& keys, UINT& id) {
    for (const CString& key : keys) {
        if (key == kSeparatorKey)
            menu->AppendMenu(MF_SEPARATOR);
        else
            menu->AppendMenu(MF_STRING, id++, key.GetString());
    }
}

// The entries of a section's information items: keys with a value and the
// separators; numbered counts the keys with a value that are no separator,
// the ids they take as the frame finds the items.
std::vector<CString> ItemKeys(const CString& section, const CString& file, UINT& numbered) {
    std::vector<CString> keys;
    numbered = 0;
    for (const auto& [key, value] : GetProfileSectionPairs(section.GetString(), file.GetString())) {
        if (!value.IsEmpty() && key != kSeparatorKey) ++numbered;
        if (!value.IsEmpty() || key == kSeparatorKey) keys.push_back(key);
    }
    return keys;
}

CMenu* NewPopup() {
    auto* popup = new CNuvMenu;
    popup->CreatePopupMenu();
    return popup;
}

// Hands a popup's handle to its parent and lets the object go.
void Release(CMenu* popup) {
    popup->Detach();
    delete popup;
}

}  // namespace

void CMainFrame::BuildAddedMainMenus(CCmdUI* ui) {
    auto* menu = ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr;
    if (!menu) return;
    const CString file = InfoTreePath();
    std::vector<CString> sections;
    for (const CString& name : GetProfileSectionNames(file.GetString()))
        if (StartsWith(CString(name).TrimLeft(), "添加主菜单")) sections.push_back(CString(name).TrimLeft());
    if (sections.empty()) {
        // The placeholder stays, greyed: it stands for no command.
        ui->Enable(FALSE);
        return;
    }
    const UINT placeholder = ui->m_nIndex;
    const UINT before = static_cast<UINT>(menu->GetMenuItemCount());
    menu->DeleteMenu(placeholder, MF_BYPOSITION);
    UINT insertedAtTop = 0;
    UINT id = kAddedMenuFirst;
    for (const CString& section : sections) {
        const std::vector<CString> keys = GetProfileKeyNames(section.GetString(), file.GetString());
        if (keys.empty()) continue;
        const std::vector<CString> parts = SplitText(section, '-');
        // The path's first pop-up may lie anywhere in the main menu.
        CMenu* reached = menu;
        size_t walked = 1;
        for (; walked < parts.size(); ++walked) {
            CMenu* next = FindPopupDeep(reached, parts[walked]);
            if (!next && walked == 1) next = FindPopupDeep(&m_mainMenu, parts[walked]);
            if (!next) break;
            reached = next;
        }
        if (walked == parts.size() || parts.size() == 1) {
            AppendKeys(reached, keys, id);
            continue;
        }
        CMenu* popup = NewPopup();
        AppendKeys(popup, keys, id);
        reached->InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()),
                            parts[walked].GetString());
        if (reached->GetSafeHmenu() == menu->GetSafeHmenu()) ++insertedAtTop;
        Release(popup);
    }
    // The walk goes on with the item that followed the placeholder and
    // stops before the appended entries.
    ui->m_nIndex = placeholder + insertedAtTop - 1;
    ui->m_nIndexMax = before - 1 + insertedAtTop;
}

void CMainFrame::BuildInformationMenus(CCmdUI* ui) {
    auto* menu = ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr;
    if (!menu) return;
    const CString file = InfoTreePath();
    const std::vector<CString> sections = GetProfileSectionNames(file.GetString());
    // The placeholder and an earlier build after it go.
    while (menu->GetMenuItemCount() > static_cast<int>(ui->m_nIndex)) menu->DeleteMenu(ui->m_nIndex, MF_BYPOSITION);
    if (!sections.empty()) menu->AppendMenu(MF_SEPARATOR);
    UINT id = kInfoMenuFirst;
    for (const CString& section : sections) {
        // Items are numbered over every section of the file, keys with a
        // value only (as the frame finds them): a section left out of the
        // menu still takes its numbers.
        UINT numbered = 0;
        const std::vector<CString> keys = ItemKeys(section, file, numbered);
        const UINT first = id;
        id += numbered;
        if (StartsWith(section, "添加主菜单") || StartsWith(section, "_系统信息_") || StartsWith(section, "$$$$$$"))
            continue;
        if (keys.empty()) continue;
        UINT itemId = first;
        if (section == "添加资料子菜单") {
            AppendKeys(menu, keys, itemId);
            continue;
        }
        CMenu* reached = menu;
        for (const CString& part : SplitText(section, '-')) {
            const int at = ItemPosition(reached, part);
            if (at >= 0 && reached->GetSubMenu(at)) {
                reached = reached->GetSubMenu(at);
                continue;
            }
            CMenu* popup = NewPopup();
            const UINT_PTR handle = reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu());
            if (at >= 0) {
                // A plain entry of that name gets a pop-up beside it.
                const UINT where = reached->GetSafeHmenu() == menu->GetSafeHmenu() ? ui->m_nIndex : 0;
                reached->InsertMenu(where, MF_BYPOSITION | MF_POPUP, handle, part.GetString());
            } else {
                reached->AppendMenu(MF_POPUP, handle, part.GetString());
            }
            Release(popup);
            reached = CMenu::FromHandle(reinterpret_cast<HMENU>(handle));
        }
        AppendKeys(reached, keys, itemId);
    }
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    ui->m_nIndex = ui->m_nIndexMax;
}

void CMainFrame::BuildServiceMenu(CCmdUI* ui) {
    auto* menu = ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr;
    if (!menu) return;
    // Without right 7 only the login notice; with it the items of
    // ServiceTree.ini (keys with a value, in file order, from 41123). Either
    // takes the place of the item the walk reached, the first of the range,
    // which is updated (and so rebuilt) each time the menu opens.
    for (UINT item = 41122; item <= 41222; ++item) menu->DeleteMenu(item, MF_BYCOMMAND);
    const UINT count = static_cast<UINT>(menu->GetMenuItemCount());
    UINT at = ui->m_nIndex < count ? ui->m_nIndex : count;
    if (!GetLoginValues().IsFunctionAllowed(7)) {
        // A notice, not a command: greyed.
        menu->InsertMenu(at, MF_BYPOSITION | MF_STRING | MF_GRAYED, 41122, "请登录!用户功能限制");
        ui->Enable(FALSE);  // the update walk would enable it again
        ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
        ui->m_nIndex = at;
        return;
    }
    const CString file = GetDirectory(DIR_SETTING) + "ServiceTree.ini";
    const UINT first = at;
    UINT id = 41123;
    for (const CString& section : GetProfileSectionNames(file.GetString()))
        for (const auto& [key, value] : GetProfileSectionPairs(section.GetString(), file.GetString()))
            if (!value.IsEmpty() && id <= 41222) menu->InsertMenu(at++, MF_BYPOSITION | MF_STRING, id++, key.GetString());
    if (at == first) {
        // No item yet (the server writes the file): a greyed entry keeps the
        // place, so that the menu is built again the next time it opens.
        menu->InsertMenu(at++, MF_BYPOSITION | MF_STRING | MF_GRAYED, 41122, "用户服务");
        ui->Enable(FALSE);
    }
    // The walk goes on after the items it has just made.
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    ui->m_nIndex = at - 1;
}

void CMainFrame::BuildExternalProgramMenu(CCmdUI* ui) {
    auto* menu = ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr;
    if (!menu) return;
    // Without a program the pop-up keeps a greyed "无": never an empty box,
    // and the list is built again the next time it opens.
    const int added = BuildExternalProgramItems(menu);
    if (added == 0) menu->AppendMenu(MF_STRING | MF_GRAYED, kFirstExternalProgram, "无");
    ui->Enable(added > 0);
    // The walk goes on after the items it has just made.
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    ui->m_nIndex = ui->m_nIndexMax - 1;
}

void CMainFrame::BuildSchemeMenu(CCmdUI* ui, UINT id) {
    auto* menu = ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr;
    if (!menu) return;
    const bool colors = id == 28879;
    const char* fileName = colors ? kColorSchemeFileName : kFontSchemeFileName;
    const CString current = GetPrivateProfileCString("system", fileName, "", GetMainProfilePath());
    std::vector<CString> schemes;
    ReadTemplSectionNames(schemes, colors ? kSchemeColors : kSchemeFonts);
    // An earlier build goes first.
    const UINT first = colors ? 28880 : 28890;
    for (UINT item = first; item < first + 10; ++item) menu->DeleteMenu(item, MF_BYCOMMAND);
    if (colors && !schemes.empty() && menu->GetMenuItemCount() > 0 &&
        !(menu->GetMenuState(static_cast<UINT>(menu->GetMenuItemCount() - 1), MF_BYPOSITION) & MF_SEPARATOR))
        menu->AppendMenu(MF_SEPARATOR);
    const size_t most = colors ? kMostColorSchemes : kMostFontSchemes;
    for (size_t i = 0; i < schemes.size() && i < most; ++i) {
        const UINT flags = MF_STRING | (schemes[i].CompareNoCase(current) == 0 ? MF_CHECKED : 0);
        menu->AppendMenu(flags, first + static_cast<UINT>(i), schemes[i].GetString());
    }
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    ui->m_nIndex = ui->m_nIndexMax - 1;
}

// The placeholders ("已设定的色彩", "无") name the list; they are no commands.
void CMainFrame::OnUpdateColorSchemes(CCmdUI* ui) {
    if (ui) ui->Enable(FALSE);
    BuildSchemeMenu(ui, 28879);
}
void CMainFrame::OnUpdateFontSchemes(CCmdUI* ui) {
    if (ui) ui->Enable(FALSE);
    BuildSchemeMenu(ui, 28878);
}

void CMainFrame::TrimWindowMenu(CCmdUI* ui) {
    auto* menu = ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr;
    if (!menu) return;
    for (int i = 0; i < 2 && menu->GetMenuItemCount() > 0; ++i) menu->DeleteMenu(0, MF_BYPOSITION);
    // The walk goes on from the first item.
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    ui->m_nIndex = static_cast<UINT>(-1);
}

void CMainFrame::OnHelpTopics() {
    const CString help = GetDirectory(DIR_SETTING) + "HELP.CHM";
    if (!files::IsFile(help.GetString())) return;
    OpenAddress(CString("file://") + path::ToNative(help.GetString()).c_str());
}
