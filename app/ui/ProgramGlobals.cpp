/*
 * Defines the shared constants and the one switch declared in the headers. The menu tables,
 * templates and captions are constant data, while the message ids are obtained by calls during
 * static construction. Each editor menu is an array private to this file, published as a pointer
 * with a count. Only the multi-period switch changes at run time.
 */
#include "app/ui/ProgramGlobals.h"
#include "app/ui/HtmlMessages.h"

#include "platform/ui/Messages.h"

// These ids come from run-time calls, so they can't be case labels and must be compared with if.
// Static constructors in other source files may run earlier and would then still read 0. The
// extern declarations in the included headers give these const objects external linkage.
const UINT g_uMsgZolpetr = RegisterWindowMessage("ZOLPETR");
const UINT g_uMsgAllMenu = RegisterWindowMessage("NUV_ALL_MENU_MSG");
const UINT g_uMsgDllNotify = RegisterWindowMessage("DLL MSG NOTIFY");
// The same text that CProcessWindowDirectory::SendShareMessage registers, so both hold the same
// id; the two spellings must stay equal.
const UINT g_uMsgAllProgramShare = RegisterWindowMessage("AllProgramShareMsg");
const UINT g_uMsgGetNuvMain = RegisterWindowMessage("NUV_GET_NUVMAIN");
const UINT g_uMsgDownloadVq = RegisterWindowMessage("DOWNLOAD_VQ_MESSAGE");
const UINT g_uMsgCompileUpdateData = RegisterWindowMessage("Compile Update Data");
const UINT g_uMsgTabActivated = RegisterWindowMessage("BCGM_ONCHANGE_ACTIVE_TAB");
const UINT g_uMsgTabRightButtonUp = RegisterWindowMessage("BCGM_ONRBUP_ACTIVE_TAB");
const UINT g_uMsgTabHScroll = RegisterWindowMessage("BCGM_ON_HSCROLL");
const UINT g_uMsgCommData = RegisterWindowMessage("NUV Comm Data");
const UINT g_uMsgPimHqjyData = RegisterWindowMessage("NUV PIM HqjyData");
const UINT g_uMsgWindowDataExchange = RegisterWindowMessage("NUV WINDOW DATA EXCHANGE");
const UINT g_uMsgInitData = RegisterWindowMessage("NUV Init Data");
const UINT g_uMsgPrintOnPrint = RegisterWindowMessage("NUV PRINT ONPRINT");
const UINT g_uMsgParent = RegisterWindowMessage("NUV_PARENT_MSG");
const UINT g_uMsgAllMsgData = RegisterWindowMessage("NUV_ALL_MSG_DATA");
const UINT g_uMsgCompileData = RegisterWindowMessage("Compile Data");
const UINT g_uMsgCompileDragData = RegisterWindowMessage("Compile Drag Data");
const UINT g_uMsgInfoRequest = RegisterWindowMessage("NUV_ZiXun_Data_Request");
const UINT g_uMsgInfoModuleOperate = RegisterWindowMessage("Info Module Operate Message");
const UINT g_uMsgDownloadData = RegisterWindowMessage("NUV_DOWNLOADDATA_MSG");
const UINT g_uMsgDownloadDataOther = RegisterWindowMessage("NUV_DOWNLOADDATA_Other_MSG");
// The text is only a name: the id registered for it is not the number WM_USER + 6.
const UINT g_uMsgUserPlus6 = RegisterWindowMessage("WM_USER+6");
const UINT g_uMsgMenuSelect = RegisterWindowMessage("VQ_MENU_SELECT_MSG");
const UINT g_uMsgPageLayout = RegisterWindowMessage("xvq_page_msg");
const UINT g_uMsgHtmlClickUrl = RegisterWindowMessage("HTML_MSG_CLICKURL");

// Codes have gaps, so a position is not a code: index 2 holds code 4. The tabs inside two names
// are part of the text and matter when names are compared. Adding a category means raising
// kFunctionCategoryCount too.
const std::array<FunctionCategoryName, kFunctionCategoryCount> g_functionCategories = {{
    {"所有", 0},
    {"行情", 1},
    {"时间", 4},
    {"引用", 5},
    {"逻辑", 6},
    {"数学", 7},
    {"算术\t", 8},
    {"统计", 9},
    {"指标", 11},
    {"大盘", 12},
    {"常用", 13},
    {"字符串", 14},
    {"绘图", 17},
    {"系统参数", 19},
    {"修饰/线性", 20},
    {"控制语句\t", 21},
    {"程式交易", 23},
    {"常量", 25},
    {"其他", 26},
}};

namespace {

constexpr HtmlMenuItem kSeparator = {"", 0, kMenuItemSeparator};

// The part after the tab in the first entry is display text for the shortcut and does not itself
// bind the key. Separators carry command 0, so the command ids run on from 4098 to 4108 across
// them.
constexpr HtmlMenuItem kTableMenu[] = {
    {"插入表格\tCtrl + T", 4098, kMenuItemByPosition},
    {"表格属性", 4099, kMenuItemByPosition},
    kSeparator,
    {"向上添加行", 4100, kMenuItemByPosition},
    {"向下添加行", 4101, kMenuItemByPosition},
    {"向左添加列", 4102, kMenuItemByPosition},
    {"向右添加列", 4103, kMenuItemByPosition},
    kSeparator,
    {"删除当前行", 4104, kMenuItemByPosition},
    {"删除当前列", 4105, kMenuItemByPosition},
    kSeparator,
    {"拆分单元格", 4106, kMenuItemByPosition},
    {"合并单元格", 4107, kMenuItemByPosition},
    kSeparator,
    {"表格背景色", 4108, kMenuItemByPosition},
};
constexpr HtmlMenuItem kDividerMenu[] = {
    {"插入分割线", 4096, kMenuItemByPosition},
    {"分割线属性", 4097, kMenuItemByPosition},
};
// Ids don't follow the menu order here (32, 4110, 33, 4109), so a command must be taken from
// commandId and not worked out from the position. No id is used twice across the five menus.
constexpr HtmlMenuItem kEditingMenu[] = {
    {"打开", 32, kMenuItemByPosition},
    {"加载", 4110, kMenuItemByPosition},
    {"保存", 33, kMenuItemByPosition},
    {"清空", 4109, kMenuItemByPosition},
    kSeparator,
    {"剪切", 34, kMenuItemByPosition},
    {"复制", 35, kMenuItemByPosition},
    {"粘贴", 36, kMenuItemByPosition},
    kSeparator,
    {"恢复", 31, kMenuItemByPosition},
    {"撤销", 30, kMenuItemByPosition},
    kSeparator,
    {"颜色设置", 4111, kMenuItemByPosition},
};
constexpr HtmlMenuItem kLayerMenu[] = {
    {"向后", 4113, kMenuItemByPosition},
    {"向前", 4114, kMenuItemByPosition},
};
constexpr HtmlMenuItem kParagraphMenu[] = {
    {"段落", 4115, kMenuItemByPosition},
};

// Taking the array by reference lets N be deduced, so the count follows the table when entries are
// added. Separators count too: kTableMenu gives 15, made of 11 commands and 4 separators. Only a
// pointer is kept, so the array must have static lifetime.
template <size_t N>
constexpr HtmlMenuTable TableOf(const HtmlMenuItem (&items)[N]) {
    return {items, N};
}

}  // namespace

const HtmlMenuTable g_htmlTableMenu = TableOf(kTableMenu);
const HtmlMenuTable g_htmlDividerMenu = TableOf(kDividerMenu);
const HtmlMenuTable g_htmlEditingMenu = TableOf(kEditingMenu);
const HtmlMenuTable g_htmlLayerMenu = TableOf(kLayerMenu);
const HtmlMenuTable g_htmlParagraphMenu = TableOf(kParagraphMenu);

// Some placeholders begin with another one: KomHTML_Replace_Name also starts
// KomHTML_Replace_Name_Href. The longer word has to be replaced first, or the link would keep a
// stray "_Href". The third template is two adjacent literals joined by the compiler; a comma
// between them would make a fifth entry and not compile.
const std::array<const char*, 4> g_htmlTemplates = {
    "<DIV>KomHTML_Replace_Name_List</DIV>",
    "<DIV><a href=\"KomHTML_Replace_Name_Href\"><font color=\"blue\">KomHTML_Replace_Name</font></a></td></DIV>",
    "<DIV><STRONG><a href=\"KomHTML_Replace_Info_Href\"><font "
    "color=\"red\">KomHTML_Replace_Info</font></a><STRONG></DIV>",
    "<DIV><STRONG><font face=黑体 color=\"red\">KomHTML_Replace_ExtendInfo</font></STRONG></DIV>",
};

// The index is the number of stars less one. Counting a star as two GBK bytes, two stars take 4
// bytes and 6 blanks fill up the ten.
const std::array<const char*, 5> g_starRatingTexts = {
    "★        ",
    "★★      ",
    "★★★    ",
    "★★★★  ",
    "★★★★★",
};

// The extents of these caption arrays are repeated in the header's extern declarations, so adding
// a caption means changing both places.
const std::array<const char*, 2> g_gradeAssetCaptions = {"日均资产", "日均交易量"};
const std::array<const char*, 4> g_gradePeriodCaptions = {"一月", "季度", "半年", "一年"};
const std::array<const char*, 1> g_gradeDailyAssetCaption = {"日均资产"};
const std::array<const char*, 4> g_gradeIndicatorCaptions = {"指标类型", "最小值", "最大值", "佣金"};
const std::array<const char*, 3> g_systemFontNames = {"Tahoma", "MS Sans Serif", "Arial"};

// MultiPeriodPromptGuard writes a literal 1 when its scope ends, so a different start value here
// would need the same change there.
int g_multiPeriodPrompt = 1;
