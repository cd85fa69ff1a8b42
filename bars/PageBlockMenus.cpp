/*
 * Turns block names into menu items with command ids, turns such an id back into its name, and
 * files stocks under a block name. BuildBlockMenu and BlockNameOfCommand share no table: both
 * fetch the lists anew through UserBlocks and Categories and count in the same order, so an id
 * stays good only while the lists keep the order they had when the menu was built.
 * AddStocksToNamedBlock goes straight to the environment and needs no menu.
 */
#include "bars/PageBlockMenus.h"

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "controls/NuvMenu.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace {

// Twenty ids from 26237 end at 26256, below the family that starts at 26258; a limit above 21
// would let the first range run into the second.
constexpr int kMaxUserBlocks = 20;
constexpr int kColumnItems = 20;

std::vector<CString> UserBlocks() {
    std::vector<CString> names;
    GetEnvironment()->GetBlockNames(241, &names);
    return names;
}

// The categories of a definition file in file order, with their blocks.
std::vector<std::pair<CString, std::vector<CString>>> Categories(const CString& path) {
    std::vector<std::pair<CString, std::vector<CString>>> out;
    for (const CString& section : GetProfileSectionNames(path.GetString())) {
        if (section == kUserBlockSection) continue;
        out.emplace_back(section, GetProfileKeyNames(section.GetString(), path.GetString()));
    }
    return out;
}

// The alternative flag counts only when it is exactly 1, and a first id not named here, 26258 for
// example, is used as given.
UINT FirstIdUsed(UINT firstId, int alternative) {
    if (firstId == 26237) return alternative == 1 ? 27476 : 26237;
    if (firstId == 26265) return alternative == 1 ? 27497 : 26265;
    if (firstId >= 41223 && firstId <= 41225) return 41237;
    return firstId;
}

void AppendBlock(CMenu* menu, UINT flags, UINT id, const CString& name, const char* checked) {
    if (checked && name.CompareNoCase(checked) == 0) flags |= MF_CHECKED;
    menu->AppendMenu(flags, id, name.GetString());
}

}  // namespace

int FindMenuItemByText(CMenu* menu, const char* text, BOOL exact, BOOL recurse) {
    if (!menu || !text) return -1;
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        if (recurse) {
            if (CMenu* popup = menu->GetSubMenu(i)) {
                // A hit inside a popup ends the search at once, and the number alone does not tell
                // the caller which popup it belongs to.
                const int inner = FindMenuItemByText(popup, text, exact, recurse);
                if (inner >= 0) return inner;
            }
        }
        CString item;
        menu->GetMenuString(static_cast<UINT>(i), item, MF_BYPOSITION);
        item.Trim();
        if (exact ? item.CompareNoCase(text) == 0 : item.Find(text) >= 0) return i;
    }
    return -1;
}

void BuildBlockMenu(CMenu* menu, UINT firstId, std::vector<CMenu*>* popups, const char* checked, int alternative,
                    const char* section, const char* file) {
    if (!menu) return;
    // Category popups are made of the same kind as the menu they hang in, so the menu's real type
    // is looked up once here.
    const bool nuv = dynamic_cast<CNuvMenu*>(menu) != nullptr;
    UINT id = FirstIdUsed(firstId, alternative);
    if (firstId == 26237 || firstId == 26258) {
        const std::vector<CString> names = UserBlocks();
        if (!names.empty()) menu->AppendMenu(MF_SEPARATOR, 0, nuv ? "无" : nullptr);
        for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kMaxUserBlocks); ++i)
            AppendBlock(menu, MF_STRING, id++, names[i], checked);
        return;
    }
    const CString path = BlockListPath(file && *file ? file : kSystemBlockList);
    const auto categories = Categories(path);
    if (section && *section) {
        const std::vector<CString> keys = GetProfileKeyNames(section, path.GetString());
        // Leaves before the separator is added, so an unknown or empty section does not change the
        // menu.
        if (keys.empty()) return;
        // Ids follow the whole file's numbering.
        for (const auto& [name, blocks] : categories) {
            // With categories of 3 and 5 blocks ahead of it the section starts 8 ids further on,
            // at the number its first block also has in the full menu. A section that is not among
            // the categories is numbered after the last of them.
            if (name.CompareNoCase(section) == 0) break;
            id += static_cast<UINT>(blocks.size());
        }
        menu->AppendMenu(MF_SEPARATOR);
        // Items 20, 40 and so on, counted from 0, open a new column; item 0 is left out because it
        // starts the first column anyway.
        for (size_t i = 0; i < keys.size(); ++i)
            AppendBlock(menu, MF_STRING | (i > 0 && i % kColumnItems == 0 ? MF_MENUBARBREAK : 0), id++, keys[i],
                        checked);
        return;
    }
    if (categories.empty()) return;
    if (nuv) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, 29889, "系统板块...");
        menu->AppendMenu(MF_SEPARATOR);
    } else if (alternative == 1 && firstId == 26265) {
        menu->AppendMenu(MF_SEPARATOR);
    }
    // The id is not reset between categories: when the first has 3 blocks from 26265, the second
    // starts at 26268.
    for (const auto& [name, blocks] : categories) {
        CMenu* popup = nuv ? new CNuvMenu : new CMenu;
        popup->CreatePopupMenu();
        for (size_t i = 0; i < blocks.size(); ++i)
            AppendBlock(popup, MF_STRING | (i > 0 && i % kColumnItems == 0 ? MF_MENUBARBREAK : 0), id++, blocks[i],
                        checked);
        // An empty category keeps its place as a greyed entry and uses up no id.
        const UINT flags = MF_POPUP | (blocks.empty() ? (MF_DISABLED | MF_GRAYED) : 0);
        menu->AppendMenu(flags, reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()), name.GetString());
        // The menu now owns the popup's handle; the object goes with the list.
        if (popups) popups->push_back(popup);
        else {
            // With no list to keep the object, the handle is detached first, since deleting a
            // CMenu destroys the menu it still holds.
            popup->Detach();
            delete popup;
        }
    }
}

CString BlockNameOfCommand(UINT command, int listMode) {
    if (listMode == 241) {
        const std::vector<CString> names = UserBlocks();
        // Ids are unsigned, so a command below the first one is turned away before the subtraction
        // could wrap to a huge index.
        if (command < 26237) return CString();
        const size_t index = command - 26237;
        return index < names.size() ? names[index] : CString();
    }
    if (listMode == 242) {
        if (command < 26265) return CString();
        size_t index = command - 26265;
        for (const auto& [name, blocks] : Categories(BlockListPath(kSystemBlockList))) {
            // Command 26269 gives index 4; a first category of 3 blocks leaves 1, which picks the
            // second block of the next category.
            if (index < blocks.size()) return blocks[index];
            index -= blocks.size();
        }
    }
    return CString();
}

int AddStocksToNamedBlock(const CString& name, const std::vector<StockInfo*>& stocks) {
    CEnvironment* env = GetEnvironment();
    if (!env || stocks.empty() || !IsSafeBlockName(name)) return 0;
    // A new name is listed by a call of its own before the stocks are added; the result returned
    // is that of the second call alone.
    if (!env->IsBlockName(name.GetString())) {
        // An existing member file keeps its members: it is only listed.
        const bool exists = files::IsFile(BlockListPath((name + ".blk").GetString()).view());
        env->UpdateBlockFile(name.GetString(), exists ? 5 : 2, nullptr, nullptr, kUserBlockSection, FALSE);
    }
    return env->UpdateBlockFile(name.GetString(), 1, nullptr, &stocks, "", FALSE);
}
