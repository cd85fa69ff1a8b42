/*
 * Fills a tab strip's skin from the configuration file, one lookup per field. Read goes through
 * small readers for numbers, colours and texts, which share one section and put the strip's prefix
 * before the key, so strips with different prefixes keep separate settings side by side.
 * ReadTabSettingInt is also open to callers that need a single number.
 */
#include "bars/tabs/TabSkinSettings.h"

#include "app/ProfileHelpers.h"

namespace {

constexpr const char* kSection = "Tab设置";

// A null prefix counts as empty, so null with "label_back" looks up plain "label_back".
CString Key(const char* prefix, const char* key) { return CString(prefix ? prefix : "") + key; }

COLORREF ReadColour(const char* prefix, const char* key, COLORREF defaultColour) {
    const CString text = GetIniStringDefault(kSection, Key(prefix, key), GetAdvanceFileCfgPath(), "");
    return ParseRGBText(text, defaultColour);
}

CString ReadText(const char* prefix, const char* key) {
    return GetIniStringDefault(kSection, Key(prefix, key), GetAdvanceFileCfgPath(), "");
}

}  // namespace

int ReadTabSettingInt(const char* prefix, const char* key, int defaultValue) {
    return GetIniInt(kSection, Key(prefix, key), defaultValue, GetAdvanceFileCfgPath());
}

void TabSkinSettings::Read(const char* prefix) {
    // The defaults in this method repeat the initialisers in the header. Change both together, or
    // a skin that was never read will differ from one read with missing keys.
    advancedLook = ReadTabSettingInt(prefix, "页签使用高级模式显示", 0);
    quoteTabAtTop = ReadTabSettingInt(prefix, "报价TAB顶部显示", 0);
    backStart = ReadColour(prefix, "背景开始颜色", RGB(219, 30, 30));
    backEnd = ReadColour(prefix, "背景终止颜色", RGB(130, 17, 17));
    backDirection = ReadTabSettingInt(prefix, "背景方向", 0);
    selectedStart = ReadColour(prefix, "选中开始颜色", RGB(252, 222, 127));
    selectedEnd = ReadColour(prefix, "选中终止颜色", RGB(228, 176, 17));
    selectedDirection = ReadTabSettingInt(prefix, "选中方向", 0);
    fixedText = ReadColour(prefix, "固定文本颜色", RGB(255, 255, 0));
    pressedText = ReadColour(prefix, "鼠标按下文本颜色", RGB(255, 0, 0));
    standardText = ReadColour(prefix, "标准文本颜色", RGB(247, 243, 233));
    active = ReadColour(prefix, "激活颜色", RGB(212, 208, 200));
    separator = ReadColour(prefix, "竖线颜色", RGB(128, 128, 128));
    selectedText = ReadColour(prefix, "选中文本颜色", RGB(0, 0, 0));
    backImage = ReadText(prefix, "label_back");
    topImage = ReadText(prefix, "label_top");
    bottomImage = ReadText(prefix, "label_bottom");
    leftImage = ReadText(prefix, "label_left");
    rightImage = ReadText(prefix, "label_right");
}
