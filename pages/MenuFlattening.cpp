/*
 * Walks a menu depth first and appends one fixed-size record per item to a vector shared by all
 * recursion levels, which keeps a popup's items directly behind the popup's record.
 */
#include "pages/MenuFlattening.h"

#include "platform/GbkText.h"
#include "platform/ui/Menu.h"

namespace {

constexpr int kLongestItemText = 1024;

PageMenuItem Record(const CString& text, int32_t id, int16_t parent, int32_t state) {
    PageMenuItem record;
    gbk::CopyToField(record.text, sizeof record.text, text.view());
    record.id = id;
    record.parent = parent;
    record.state = state;
    return record;
}

}  // namespace

int FlattenMenu(std::vector<PageMenuItem>& records, CMenu* menu, int16_t parent, bool enabledOnly) {
    if (!menu || !menu->GetSafeHmenu()) return 0;
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        text = text.Left(kLongestItemText);
        if (CMenu* popup = menu->GetSubMenu(i)) {
            records.push_back(Record(text, -1, -1, 0));
            // The parent value starts afresh at each popup: items of the popup at index 2 get 3,
            // whatever parent this call was given.
            FlattenMenu(records, popup, static_cast<int16_t>(i + 1), enabledOnly);
            continue;
        }
        const UINT id = menu->GetMenuItemID(i);
        // Separators skip the enabledOnly test, so they stay even when the commands around them
        // are left out.
        if (id == 0) {
            records.push_back(Record("-", 0, parent, 0));
            continue;
        }
        const UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
        if (enabledOnly && (state & (MF_GRAYED | MF_DISABLED))) continue;
        records.push_back(Record(text, static_cast<int32_t>(id), parent, static_cast<int32_t>(state)));
    }
    return 1;
}
