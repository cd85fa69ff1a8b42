// Program-wide values built before the application starts: the registered
// window messages of the program's shared vocabulary, the formula function
// categories, the HTML editor's menu tables and templates, fixed texts, and
// the multi-period prompt switch. One shared instance of each for the
// process; registrations give every module the same id for a name.
#pragma once

#include <array>

#include "platform/WinTypes.h"

// ---- Registered window messages ----------------------------------------------
// Registered during static construction; each holds the id of its name.
extern const UINT g_uMsgZolpetr;            // "ZOLPETR"
extern const UINT g_uMsgAllMenu;            // "NUV_ALL_MENU_MSG"
extern const UINT g_uMsgDllNotify;          // "DLL MSG NOTIFY"
extern const UINT g_uMsgAllProgramShare;    // "AllProgramShareMsg"
extern const UINT g_uMsgGetNuvMain;         // "NUV_GET_NUVMAIN"
extern const UINT g_uMsgDownloadVq;         // "DOWNLOAD_VQ_MESSAGE"
extern const UINT g_uMsgCompileUpdateData;  // "Compile Update Data"
extern const UINT g_uMsgTabActivated;       // "BCGM_ONCHANGE_ACTIVE_TAB"
extern const UINT g_uMsgTabRightButtonUp;   // "BCGM_ONRBUP_ACTIVE_TAB"
extern const UINT g_uMsgTabHScroll;         // "BCGM_ON_HSCROLL"
extern const UINT g_uMsgCommData;           // "NUV Comm Data": connection events and answers
extern const UINT g_uMsgPimHqjyData;        // "NUV PIM HqjyData"
extern const UINT g_uMsgWindowDataExchange; // "NUV WINDOW DATA EXCHANGE"
extern const UINT g_uMsgInitData;           // "NUV Init Data"
extern const UINT g_uMsgPrintOnPrint;       // "NUV PRINT ONPRINT"
extern const UINT g_uMsgParent;             // "NUV_PARENT_MSG"
extern const UINT g_uMsgAllMsgData;         // "NUV_ALL_MSG_DATA": runs the thread's message loop
extern const UINT g_uMsgCompileData;        // "Compile Data": formula host requests
extern const UINT g_uMsgCompileDragData;    // "Compile Drag Data"
extern const UINT g_uMsgInfoRequest;        // "NUV_ZiXun_Data_Request"
extern const UINT g_uMsgInfoModuleOperate;  // "Info Module Operate Message": the information windows among themselves
extern const UINT g_uMsgDownloadData;       // "NUV_DOWNLOADDATA_MSG"
extern const UINT g_uMsgDownloadDataOther;  // "NUV_DOWNLOADDATA_Other_MSG"
extern const UINT g_uMsgUserPlus6;          // "WM_USER+6": show a stock (as WM_USER + 6)
extern const UINT g_uMsgMenuSelect;         // "VQ_MENU_SELECT_MSG"
extern const UINT g_uMsgPageLayout;         // "xvq_page_msg": open a saved layout

// ---- Formula function categories ---------------------------------------------
struct FunctionCategoryName {
    const char* name;  // GBK; two names keep a trailing tab
    int code;
};
constexpr size_t kFunctionCategoryCount = 19;
extern const std::array<FunctionCategoryName, kFunctionCategoryCount> g_functionCategories;

// ---- HTML editor command tables ----------------------------------------------
constexpr UINT kMenuItemByPosition = 0x400;
constexpr UINT kMenuItemSeparator = 0x800;
struct HtmlMenuItem {
    const char* text;  // empty for a separator
    UINT commandId;    // 0 for a separator
    UINT flags;
};
struct HtmlMenuTable {
    const HtmlMenuItem* items;
    size_t count;
};
extern const HtmlMenuTable g_htmlTableMenu;
extern const HtmlMenuTable g_htmlDividerMenu;
extern const HtmlMenuTable g_htmlEditingMenu;
extern const HtmlMenuTable g_htmlLayerMenu;
extern const HtmlMenuTable g_htmlParagraphMenu;

// The HTML editor's templates; it replaces the KomHTML_Replace_ words.
extern const std::array<const char*, 4> g_htmlTemplates;

// ---- Fixed texts ---------------------------------------------------------------
// One to five stars, each padded with blanks to ten bytes.
extern const std::array<const char*, 5> g_starRatingTexts;
// Column captions of the user-grade tables.
extern const std::array<const char*, 2> g_gradeAssetCaptions;
extern const std::array<const char*, 4> g_gradePeriodCaptions;
extern const std::array<const char*, 1> g_gradeDailyAssetCaption;
extern const std::array<const char*, 4> g_gradeIndicatorCaptions;
// Face names of the system colours and fonts.
extern const std::array<const char*, 3> g_systemFontNames;

// ---- Multi-period prompt switch ------------------------------------------------
// While non-zero, the page frame's multi-period command first asks for the
// period. Starts at 1.
extern int g_multiPeriodPrompt;

// Turns the prompt off for its scope (the information-command handler holds
// one while it sends a period it already knows).
class MultiPeriodPromptGuard {
public:
    MultiPeriodPromptGuard() { g_multiPeriodPrompt = 0; }
    ~MultiPeriodPromptGuard() { g_multiPeriodPrompt = 1; }
    MultiPeriodPromptGuard(const MultiPeriodPromptGuard&) = delete;
    MultiPeriodPromptGuard& operator=(const MultiPeriodPromptGuard&) = delete;
};
