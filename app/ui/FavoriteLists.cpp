/*
 * Loads the favourite keys afresh on each call and copies them into a control.
 */
#include "app/ui/FavoriteLists.h"

#include <vector>

#include "app/FavoriteStore.h"
#include "platform/ui/Controls.h"

void FillFavoriteList(CListBox* list) {
    std::vector<CString> keys;
    // Loaded before the null test because the page filler needs the keys as well.
    LoadFavoriteKeys(keys);
    if (!list) {
        if (FavoritePageFiller filler = GetFavoritePageFiller()) filler(keys);
        return;
    }
    // The list box is not emptied first, so a second call adds the keys again.
    for (const CString& key : keys) list->AddString(key);
}

void FillFavoriteCombo(CComboBox* combo) {
    std::vector<CString> keys;
    if (!combo || LoadFavoriteKeys(keys) == 0) return;
    combo->ResetContent();
    for (const CString& key : keys) combo->AddString(key);
}
