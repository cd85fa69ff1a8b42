/*
 * Holds the menu skin colours in one process-wide table that maps key names to stored values.
 * LoadMenuSkinColors walks kColorKeys once, picks a fallback for each key and parses the key's
 * text from the configuration file. GetMenuSkinColor only looks names up, so a colour asked for
 * before the load comes back as the caller's default. The border width is read separately, at the
 * first GetMenuBorderWidth call.
 */
#include "bars/MenuSkinColors.h"

#include <map>

#include "app/ProfileHelpers.h"
#include "platform/KitColors.h"
#include "platform/Profile.h"

namespace {

struct ColorKey {
    const char* key;
    int kitDefault;  // kit colour index; 0 for the fixed defaults below
    COLORREF fixedDefault;
};

// In the order they are read. "分隔条-线颜色" defaults to the value of
// "菜单-背景颜色" as read (kitDefault -1).
constexpr ColorKey kColorKeys[] = {
    {"菜单-背景颜色", kKitFace, 0},
    {"菜单-边框颜色", kKitBorder, 0},
    {"菜单-文本颜色", kKitText, 0},
    {"菜单-背景高亮颜色", kKitHighlight, 0},
    {"菜单-图标高亮颜色", kKitLightFace, 0},
    {"菜单-右边背景颜色", kKitMenuTextArea, 0},
    {"菜单-选中颜色", kKitLightFace, 0},
    {"左边渐近开始", kKitGradientStart, 0},
    {"左边渐近结束", kKitGradientEnd, 0},
    {"菜单区渐近开始", 0, kUnsetSkinColor},
    {"菜单区渐近结束", 0, kUnsetSkinColor},
    {"选中渐近开始", 0, kUnsetSkinColor},
    {"选中渐近结束", 0, RGB(192, 192, 192)},
    {"分隔条-线颜色", -1, 0},
    {"分隔条-边框颜色", kKitMenuTextArea, 0},
    {"工具条-文本颜色", 0, 0},
};
constexpr size_t kColorKeyCount = sizeof kColorKeys / sizeof kColorKeys[0];

// byKey points into this same object, so a filled table must not be copied: the copy's map would
// still point at the values of the old one.
struct MenuSkinTable {
    COLORREF colors[kColorKeyCount] = {};
    // Kept as a COLORREF so that byKey can point at it as it does at the colours.
    COLORREF borderWidth = 2;
    bool loaded = false;
    bool borderWidthRead = false;
    // Key name -> the stored value; entries are added as values are loaded.
    std::map<CString, const COLORREF*> byKey;
};

MenuSkinTable& Table() {
    static MenuSkinTable table;
    return table;
}

}  // namespace

void LoadMenuSkinColors() {
    MenuSkinTable& table = Table();
    if (table.loaded) return;
    table.loaded = true;
    const CString file = GetAdvanceFileCfgPath();
    COLORREF background = 0;
    for (size_t i = 0; i < kColorKeyCount; ++i) {
        const ColorKey& key = kColorKeys[i];
        COLORREF fallback = key.fixedDefault;
        if (key.kitDefault > 0) fallback = GetKitColor(key.kitDefault);
        if (key.kitDefault < 0) fallback = background;
        const CString text = GetPrivateProfileCString(kMenuColorSection, key.key, "", file);
        table.colors[i] = ParseRGBText(text, fallback);
        // Works only while the background key stays first in kColorKeys, ahead of the entry with
        // kitDefault -1 that falls back to it.
        if (i == 0) background = table.colors[i];
        table.byKey[key.key] = &table.colors[i];
    }
}

COLORREF GetMenuSkinColor(const char* key, COLORREF defaultColor) {
    const MenuSkinTable& table = Table();
    auto it = table.byKey.find(CString(key ? key : ""));
    return it == table.byKey.end() ? defaultColor : *it->second;
}

int GetMenuBorderWidth() {
    MenuSkinTable& table = Table();
    if (!table.borderWidthRead) {
        table.borderWidthRead = true;
        table.borderWidth = static_cast<COLORREF>(
            GetIniInt(kMenuColorSection, kMenuBorderWidthKey, static_cast<int>(table.borderWidth), GetAdvanceFileCfgPath()));
        table.byKey[kMenuBorderWidthKey] = &table.borderWidth;
    }
    return static_cast<int>(table.borderWidth);
}

// Clears both read flags along with the map, so the border width is read afresh too.
void ResetMenuSkinColorsForTesting() { Table() = MenuSkinTable{}; }
