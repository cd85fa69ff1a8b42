/*
 * Turns a tab type code into its caption by direct table lookup, without a search: the code minus
 * a base is the row, and a flag picks the column. The table is constant and nothing here keeps
 * state, so calls need no order. The path of the tab definition file is built separately and
 * shares nothing with the captions.
 */
#include "app/RightTabCaption.h"

#include <array>

#include "app/DirectoryTable.h"

namespace {

// Row 0 of the table belongs to this code, so rows must stay in code order, and an unused code
// needs an empty row to keep the later ones aligned.
constexpr int kFirstTabType = 40000;

struct TabCaption {
    const char* longForm;
    const char* shortForm;
};

// Indexed by code - 40000; empty rows have no caption.
constexpr std::array<TabCaption, 57> kCaptions = {{
    {"报价", "报"},         // 40000
    {"分笔明细", "笔"},     // 40001
    {"分价表", "价"},       // 40002
    {"走势", "势"},         // 40003
    {"指数", "指"},         // 40004
    {"", ""},               // 40005
    {"", ""},               // 40006
    {"网", "网"},           // 40007
    {"成本分布", "成"},     // 40008
    {"", ""},               // 40009
    {"分笔明细", "笔"},     // 40010
    {"", ""},               // 40011
    {"报价", "报"},         // 40012
    {"买卖盘", "盘"},       // 40013
    {"买-号", "买"},        // 40014
    {"卖-号", "卖"},        // 40015
    {"买-名", "买"},        // 40016
    {"卖-名", "卖"},        // 40017
    {"相关证券", "关"},     // 40018
    {"静态数据", "静"},     // 40019
    {"值", "值"},           // 40020
    {"报价", "报"},         // 40021
    {"静态数据", "静"},     // 40022
    {"值", "值"},           // 40023
    {"值", "值"},           // 40024
    {"分笔明细", "笔"},     // 40025
    {"报价", "报"},         // 40026
    {"报价", "报"},         // 40027
    {"多空统计表", "多"},   // 40028
    {"", ""},               // 40029
    {"财务指标", "财"},     // 40030
    {"买卖盘", "盘"},       // 40031
    {"配股", "配"},         // 40032
    {"大单", "单"},         // 40033
    {"值", "值"},           // 40034
    {"龙", "龙"},           // 40035
    {"预", "预"},           // 40036
    {"选股", "选"},         // 40037
    {"异动", "异"},         // 40038
    {"", ""},               // 40039
    {"", ""},               // 40040
    {"", ""},               // 40041
    {"", ""},               // 40042
    {"", ""},               // 40043
    {"", ""},               // 40044
    {"", ""},               // 40045
    {"", ""},               // 40046
    {"", ""},               // 40047
    {"", ""},               // 40048
    {"ETF", "ETF"},         // 40049
    {"标题", "标题"},       // 40050
    {"庄", "庄"},           // 40051
    {"", ""},               // 40052
    {"", ""},               // 40053
    {"", ""},               // 40054
    {"饼", "饼"},           // 40055
    {"解", "解"},           // 40056
}};

}  // namespace

CString GetRightTabFilePath() { return GetDirectory(DIR_SETTING) + "RightTabFile.cfg"; }

// Example: 40013 gives index 13, "买卖盘" or "盘"; 40005 lands on an empty row and 40057 gives 57,
// past the last row 56, so both give an empty text.
CString GetRightTabCaption(int tabType, int shortForm) {
    const int index = tabType - kFirstTabType;
    // Both ends are checked before the cast to size_t, which would turn a negative index into a
    // huge one.
    if (index < 0 || index >= static_cast<int>(kCaptions.size())) return CString();
    const TabCaption& caption = kCaptions[static_cast<size_t>(index)];
    return CString(shortForm ? caption.shortForm : caption.longForm);
}
