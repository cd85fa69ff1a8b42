// The bottom tab of chart pages: quick switches for the indicator panels.
// Items carry their kind in the item's image: -2 a command (data: the
// command id, or with style 0x1000 a menu resource), -3 a formula (data:
// the formula), -4 and -5 indicator groups (add button enabled or not), -6
// a tab formula template, -7 "另存模板...", -8 an indicator group of the
// page description; other kinds are indicator groups of the profile.
//
// Tab formula templates live in AdvanceFile.cfg, section "技术-Tab公式分组"
// (page kinds 36, 105) or "分时-Tab公式分组" (96, 113, 115): key the name,
// value the panel list, "|", and the rule "%i,%i,%s": (auto << 16) | mode
// (0 general, 1 the stock's market kind, 2 its market class, 3 the stock),
// the 16-bit market type and the code of the stock it was made for.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct StockInfo;

// One entry of a panel list: a formula name and its values.
struct TabFormulaItem {
    CString text;
    std::vector<CString> values;
};

constexpr DWORD kBottomTabItemStyle = 0x200B;
constexpr DWORD kBottomTabPopupStyle = 0x1000;

// A template's rule suffix.
struct TabTemplateRule {
    int autoSwitch = 0;
    int mode = 0;
    WORD marketType = 0;
    CString code;
};
// The rule of a template value; false when it has none or it cannot be read.
bool ParseTabTemplateRule(const CString& value, TabTemplateRule& rule);
// "|auto<<16|mode,type,code".
CString FormatTabTemplateRule(const TabTemplateRule& rule);
// Whether the rule applies to the stock (mode 0: always).
bool TabTemplateRuleMatches(const TabTemplateRule& rule, const StockInfo& stock);
// The market class names of the template scopes ("国内股票市场" for 0x1000
// ...); empty for other classes.
CString TabTemplateClassName(WORD marketType);
// The template section of a page kind; empty for kinds without templates.
CString TabTemplateSection(LONG pageKind);
