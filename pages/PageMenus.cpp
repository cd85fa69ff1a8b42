// The page's context menu and its block commands: the menu of the page's
// content kind with the add-to-block popup filled and the own-block item
// titled for the current stock, the page-kind menu id, the own-block and
// add-to-block commands and the block and market list commands that show a
// new description in the report page.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "app/StockParam.h"
#include "app/SystemUtils.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageFrameLifetime.h"
#include "pages/PageViewClasses.h"
#include "controls/NuvMenu.h"
#include "data/MarketCategories.h"
#include "data/MarketRegistry.h"
#include "chart/special/CutStarField.h"
#include "bars/PageBlockMenus.h"
#include "pages/PageContextMenus.h"
#include "pages/PageKeys.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewCutPage.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "grid/reports/RankingMenu.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kOwnBlockItem = 29997;
constexpr int kAddToBlockMode = 2;
constexpr const char* kAddToBlock = "加入到板块";
constexpr const char* kAddOwn = "加入到自选板块\tIns";
constexpr const char* kRemoveOwn = "从自选板块删除\tIns";

using Items = std::vector<MenuResourceItem>;
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }
MenuResourceItem Popup(const char* text, Items items) { return {text, 0, MF_POPUP, std::move(items)}; }

// The report menu of a market class: the stock commands, the own and
// user blocks, the batch commands and the grid's column settings. Its
// positions matter: report grids add their items at 10, other grids lose
// the separator at 9.
// The index pages, one item per page kind from 16 (command 28465) to 34.
Items IndexPageItems() {
    static const char* const kNames[] = {"上证１８０指数", "上证走势",     "上证领先指标", "上证Ａ股走势", "上证Ｂ股走势",
                                         "上证ＡＤＬ指标", "上证多空指标", "上证买卖力道", "上证分类指数", "深证综指走势",
                                         "深证成指走势",   "深证领先指标", "深证Ａ股走势", "深证Ｂ股走势", "深证ＡＤＬ指标",
                                         "深证多空指标",   "深证买卖力道", "深证分类指数", "上证深证走势"};
    Items items;
    UINT id = 28465;
    for (const char* name : kNames) items.push_back(Cmd(name, id++));
    return items;
}

Items ReportMenu(const char* info) {
    // Enter and F5 on a report row open the stock's intraday page.
    return {Popup("报表", {Cmd("技术分析", 30012), Cmd("分时走势\tEnter/F5", 30013), Cmd(info, 30014), Sep(),
                          Cmd(kAddOwn, kOwnBlockItem), Popup(kAddToBlock, {}),
                          Popup("批量加入板块", {Cmd("加入到板块...\tCtrl+Z", 29998)}),
                          Cmd("批量加入自选...", 30039), Cmd("所属板块...\tCtrl+R", 30045), Sep(), Sep(),
                          Cmd("设置显示字段...", 30033), Sep(), Cmd("全屏显示\tALT+ENTER", 29996)})};
}

// The indicator popups that the page fills when the menu opens.
const Items& IndicatorPopups() {
    static const Items popups = {Popup("常用指标", {Cmd("设置常用指标...", 28826)}),
                                 Popup("均线组切换", {Cmd("MA", 29233)}),
                                 Popup("指标图选择", {Cmd("指标组合", 28857)}), Sep()};
    return popups;
}

Items KLineMenu() {
    Items items = {Cmd("返回\tEsc", 30009), Sep(), Cmd("分时走势\tF5", 30013), Cmd("个股资料\tF10", 30014), Sep()};
    items.insert(items.end(), IndicatorPopups().begin(), IndicatorPopups().end());
    items.insert(items.end(), {Cmd(kAddOwn, kOwnBlockItem), Popup(kAddToBlock, {}), Sep(),
                               Cmd("全屏显示\tALT+ENTER", 29996)});
    return items;
}

}  // namespace

void RegisterPageContextMenus() {
    static bool done = false;
    if (done) return;
    done = true;
    const Items stock = {Cmd("技术分析", 30012), Cmd("分时走势", 30013), Cmd("个股资料", 30014), Sep(),
                         Cmd(kAddOwn, kOwnBlockItem), Popup(kAddToBlock, {})};
    RegisterMenuResource(26073, {Popup("表格", {Cmd("技术分析", 30012), Cmd("分时走势", 30013), Sep(),
                                                 Cmd(kAddOwn, kOwnBlockItem), Popup(kAddToBlock, {})})});
    RegisterMenuResource(26070, {Popup("分时", stock)});
    Items analysis = stock;
    analysis.insert(analysis.begin() + 4, IndicatorPopups().begin(), IndicatorPopups().end());
    RegisterMenuResource(26071, {Popup("分析", analysis)});
    // The K-line menus by market class, unless the chart brings its own.
    for (UINT id : {24401u, 24402u, 24403u, 24405u})
        if (!FindMenuResource(id)) RegisterMenuResource(id, {Popup("技术分析", KLineMenu())});
    RegisterMenuResource(26072, {Popup("页面", stock)});
    // Pages whose keys go to the active page: the linked pane's menu.
    RegisterMenuResource(31911, {Popup("联动", stock)});
    // The right-hand panels to switch to: the large-order table's menu, also
    // the menu of a forwarding page's chart without one of its own.
    RegisterMenuResource(26007, {Popup("面板", {Cmd("明细", 40001), Cmd("分价图", 40002), Cmd("走势图", 40003),
                                                Cmd("大盘指数", 40004), Cmd("相关数值", 40034),
                                                Cmd("财务数据", 40030), Cmd("除权/配股", 40032),
                                                Cmd("成本分布", 40008)})});
    RegisterMenuResource(24601, ReportMenu("个股资料\tF10"));
    RegisterMenuResource(24602, ReportMenu("个股资料\tF10"));
    RegisterMenuResource(24603, ReportMenu("合约资料\tF10"));
    RegisterMenuResource(24605, ReportMenu("外汇资料\tF10"));
    RegisterMenuResource(31906, {Popup("返回", {Cmd("返回(&B)", 30009)})});
    // The multi-chart pop-up: the ranking grids' menu, also the finance
    // pictures' page menu.
    RegisterRankingMenu();
    RegisterMenuResource(26036, {Popup("指数", {Cmd("上证领先指标", 28467), Cmd("深证领先指标", 28476),
                                                 Cmd("上证分类指数", 28473), Cmd("深证分类指数", 28482), Sep(),
                                                 Cmd("技术分析\tF5", 30012), Sep(),
                                                 Cmd(kAddOwn, kOwnBlockItem), Popup(kAddToBlock, {}), Sep(),
                                                 Popup("大盘分析", IndexPageItems())})});
}

CMenu* FirstPopupOf(CMenu& menu) {
    if (CMenu* popup = menu.GetSubMenu(0)) return popup;
    return menu.GetMenuItemCount() > 0 ? &menu : nullptr;
}

namespace {

UINT MenuOfContentKind(int kind) {
    if (kind == 1 || kind == 2) return 26073;
    if (kind == 3) return 26070;
    if (kind == 4 || kind == 5) return 26071;
    return 26072;
}

CString OwnBlockName() {
    CString name = GetEnvironment()->GetCurrentBlockName();
    return name.IsEmpty() ? CString("自选板块") : name;
}

}  // namespace

int CViewCutPage::GetPageMenuId() {
    switch (GetPageRequest().m_lId) {
    case 36:
    case 105: return 30863;
    case 96:
    case 113:
    case 115: return 30864;
    case 130: case 131: case 132: case 134: case 135: case 136: case 137: case 144: case 153: case 272:
        return 30862;
    default: return -1;
    }
}

void CViewCutPage::TitleOwnBlockItem(CMenu* popup) {
    StockInfo* stock = GetCurrentStock();
    if (!popup || !stock || popup->GetMenuState(kOwnBlockItem, MF_BYCOMMAND) == 0xFFFFFFFF) return;
    const CString name = OwnBlockName();
    const bool member =
        GetEnvironment()->LoadBlockFile(nullptr, name.GetString(), TRUE, &stock->m_code) != 0;
    popup->ModifyMenu(kOwnBlockItem, MF_BYCOMMAND | MF_STRING, kOwnBlockItem, member ? kRemoveOwn : kAddOwn);
}

BOOL CViewCutPage::BuildPageContextMenu(CNuvMenu& menu, std::vector<CMenu*>& popups) {
    RegisterPageContextMenus();
    if (!menu.LoadMenu(MenuOfContentKind(m_nContentKind))) return FALSE;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return FALSE;
    FillAddToBlockPopup(popup, popups);
    if (m_nContentKind == 4 || m_nContentKind == 5) BuildIndicatorMenus(popup, 1);
    TitleOwnBlockItem(popup);
    return TRUE;
}

BOOL CViewCutPage::RunPageMenuCommand(UINT command) {
    StockInfo* stock = GetCurrentStock();
    if (command == kOwnBlockItem) {
        if (stock) {
            GetEnvironment()->AddStockToSelfBlock(stock);
            RefreshOwnStockMarks();
        }
        return TRUE;
    }
    if (command >= kAddToBlockFirst && command <= kAddToBlockLast) {
        const CString name = BlockNameOfCommand(command - kAddToBlockFirst + 26237, 241);
        if (stock && !name.IsEmpty()) GetEnvironment()->UpdateBlockFile(name.GetString(), 0, stock, nullptr, nullptr, FALSE);
        return TRUE;
    }
    return OnBlockCommand(command) != static_cast<int>(command) ? TRUE : FALSE;
}

namespace {

// The alternative ids of the block menu builder count as the plain ones.
UINT FoldAlternativeId(UINT command) {
    if (command >= 27475 && command <= 27495) return command - 27475 + 26236;
    if (command >= 27496 && command <= 27796) return command - 27496 + 26264;
    if (command >= 27797 && command <= 27817) return command - 27797 + 26576;
    if (command >= 27818 && command <= 27868) return command - 27818 + 26637;
    return command;
}

// The name of the special-class block of a command: key (command - 27037)
// of "@股票特别分类@" in the user's block list; empty when there is none.
CString SpecialClassBlock(UINT command) {
    const CString path = BlockListPath(kUserBlockList);
    const std::vector<CString> keys = GetProfileKeyNames("@股票特别分类@", path.GetString());
    const size_t index = command - 27037;
    return index < keys.size() ? keys[index] : CString();
}

// Entry n of the block index market's kind table gives its type (-1 none).
int BlockIndexKindType(UINT entry) {
    const MarketInfo* market = GetMarketInfo(kMarketBlockIndex);
    if (!market || static_cast<int>(entry) >= market->Head().m_nKindCount) return -1;
    return market->Head().m_kinds[entry].m_wKindType;
}

// The tab set of a block's report tab: the active frame's layout name, else
// the market class ("%hx").
CString BlockTabSet(const CStockParam& d) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    if (frame && frame->HasPageRecord() && !frame->PageRecordRef().m_strName.IsEmpty())
        return frame->PageRecordRef().m_strName;
    CString text;
    text.Format("%hx", static_cast<unsigned short>(d.m_code.m_wMarket & 0xF000));
    return text;
}

// A named block shows the market of its report tab (else of the tab
// "自选板块") when that tab names one market: "id;kind;market[;...]".
void ApplyBlockReportTab(CStockParam& d) {
    const auto& definition = GetTableWindowOps().reportTabDefinition;
    if (!definition) return;
    const CString tabSet = BlockTabSet(d);
    CString value = definition(tabSet.GetString(), d.GetName32().GetString());
    if (value.IsEmpty()) value = definition(tabSet.GetString(), "自选板块");
    std::vector<CString> parts, markets;
    SplitText(value.GetString(), ";", parts);
    if (!parts.empty() && parts.back().IsEmpty()) parts.pop_back();  // a trailing ";"
    if (parts.size() < 3) return;
    SplitText(parts[2].GetString(), ",", markets);
    if (markets.size() > 1) return;
    d.m_code.m_wMarket = static_cast<WORD>(std::strtoul(parts[2].GetString(), nullptr, 16));
}

}  // namespace

int CViewCutPage::OnBlockCommand(UINT command) {
    command = FoldAlternativeId(command);
    // Commands of the page's own table (a single cut).
    const bool mainCutCommand = command == 26217 || command == 26234 || command == 26235 ||
                                (command >= 27221 && command <= 27280);
    if (mainCutCommand) return IsSingleCut() ? m_pMainCut->OnCommand(command, 0) : static_cast<int>(command);
    if (command == 26236 || command == 26264) return RunBlockManager(command == 26236 ? 8 : 4);
    if (command == 27332) {
        // The grid's block-analysis refresh.
        CVqDrawObj* grid = GetActiveFigure();
        return grid ? grid->OnCommand(command, 0) : static_cast<int>(command);
    }
    if (command >= 27321 && command <= 27331) {
        // A report of the block-analysis table; nothing while no page fills it.
        const int value = static_cast<int>(command - 27321);
        return ShowBlockAnalysisTable(&value);
    }
    CStockParam d = GetPageRequest();
    const WORD codeWord = d.m_code.m_wMarket;
    ClearSubMarketsUnlessGrouped(d);
    auto setList = [&](LONG kind, LONG flags, WORD word) {
        d.m_lId = (kind == 130 && d.m_lId == 153) ? 153 : kind;
        d.m_lKind = flags;
        d.m_code.m_wMarket = word;
    };
    static const WORD kShanghai[] = {0x1100, 0x1101, 0x1102, 0x1104, 0x1105, 0x1103};
    static const WORD kShenzhen[] = {0x1200, 0x1201, 0x1202, 0x1204, 0x1205, 0x1203};
    if (command >= 26237 && command <= 26256) {
        const CString name = BlockNameOfCommand(command, 241);
        if (name.IsEmpty()) return static_cast<int>(command);
        setList(130, 0x8300, codeWord);
        d.SetName32(name.GetString());
        ApplyBlockReportTab(d);
    } else if (command >= 26265 && command <= 26564) {
        const CString name = BlockNameOfCommand(command, 242);
        if (name.IsEmpty()) return static_cast<int>(command);
        setList(130, 0x8200, codeWord);
        d.SetName32(name.GetString());
        ApplyBlockReportTab(d);
    } else if (command >= 26576 && command <= 26636) {
        const int type = KindTypeOfCategoryId(static_cast<int>(command));
        if (type == -1) return -1;
        setList(130, 0x8100, static_cast<WORD>(type));
    } else if (command >= 26637 && command <= 27036) {
        const int type = KindTypeOfCategoryId(static_cast<int>(command));
        if (type == -1) return static_cast<int>(command);
        if (GetPageRequest().m_lId == 114) {
            d.m_code.m_wMarket = static_cast<WORD>(type);
        } else {
            setList(130, 0x8100, static_cast<WORD>(type));
            ExpandForeignMarketTab(d);
        }
    } else if (command >= 27108 && command <= 27188) {
        // The ranking of a category's block in the multi-chart page.
        const int type = KindTypeOfCategoryId(static_cast<int>(command - 27108 + 26637));
        if (type == -1) return static_cast<int>(command);
        d.m_lId = d.m_lId == 153 ? 153 : 272;
        d.m_lKind = 0x804A;
        d.m_code.m_wMarket = static_cast<WORD>(type);
        return ShowMultiRanking(d);
    } else if (command >= 27037 && command <= 27107) {
        const CString name = SpecialClassBlock(command);
        if (name.IsEmpty()) return static_cast<int>(command);
        setList(130, GetEnvironment()->IsBlockName(name.GetString()) ? 0x8300 : 0x8200, codeWord);
        d.SetName32(name.GetString());
    } else if (command >= 27209 && command <= 27219) {
        const int type = BlockIndexKindType(command - 27209);
        setList(130, 0x8100, type == -1 ? codeWord : static_cast<WORD>(type));
    } else if (command == 26233) {
        d.m_lId = 104;
        // The stock shown: the main cut's, else the page's own (a panel
        // page's description need not carry the stock its panels show).
        const StockInfo* stock = IsSingleCut() ? m_pMainCut->GetStockRecord() : GetCurrentStock();
        if (stock) d.m_code = stock->m_code;
        return ShowRecordInReportPage(d, 26023, TRUE);
    } else if (command >= 26202 && command <= 26207) {
        setList(130, 0x8100, kShanghai[command - 26202]);
    } else if (command >= 26211 && command <= 26216) {
        setList(130, 0x8100, kShenzhen[command - 26211]);
    } else if (command >= 26221 && command <= 26226) {
        setList(130, 0x8100, 0xFFFF);
    } else if (command >= 26229 && command <= 26232) {
        d.m_lId = 131;
        d.m_lKind = static_cast<LONG>(0x8A00 + (command - 26229) * 0x100);
        d.m_code.m_wMarket = 0x1101;
    } else if (command >= 27293 && command <= 27295) {
        d.m_lId = 272;
        d.m_lKind = 0x140;
        d.m_code.m_wMarket = static_cast<WORD>(0x1101 + (command - 27293));
    } else if (command >= 27302 && command <= 27304) {
        d.m_lId = 272;
        d.m_lKind = 0x140;
        d.m_code.m_wMarket = static_cast<WORD>(0x1201 + (command - 27302));
    } else if (command == 27292 || command == 27296 || command == 27297) {
    } else {
        return static_cast<int>(command);
    }
    return ShowBlockDescription(command, d);
}

std::vector<StockInfo*> CViewCutPage::GetSelectedStocks() {
    std::vector<StockInfo*> stocks;
    const TableWindowOps& ops = GetTableWindowOps();
    if (CWnd* table = GetMainTable(); table && ops.selectedStocks)
        for (StockInfo* stock : ops.selectedStocks(table))
            if (stock) stocks.push_back(stock);
    if (stocks.empty())
        if (StockInfo* stock = GetCurrentStock()) stocks.push_back(stock);
    return stocks;
}

int CViewCutPage::AddSelectionToBlock(const CString& name) {
    return AddStocksToNamedBlock(name, GetSelectedStocks());
}

int CViewCutPage::RunBlockManager(int mode) {
    // The page answers no owner notice: it reads the chosen name afterwards.
    CDlgBlockManager dialog(mode, nullptr, this);
    if (dialog.DoModal() != IDOK) return 0;
    if (mode == kAddToBlockMode) {
        if (dialog.m_strBlockName.IsEmpty()) return 0;
        // The dialog adds the selection itself; one answered for it did not.
        const int added = dialog.m_nAddResult >= 0 ? dialog.m_nAddResult : AddSelectionToBlock(dialog.m_strBlockName);
        if (added > 0) return 1;
        ::MessageBox(GetSafeHwnd(), "加入板块失败, 请重试!", "提示", MB_OK);
        return 0;
    }
    CWnd* table = GetMainTable();
    const TableWindowOps& ops = GetTableWindowOps();
    if (!table || !ops.nameReportTab) return 1;
    const CString& name = dialog.m_strBlockName;
    const bool exists = IsSafeBlockName(name) && files::Exists(BlockListPath((name + ".blk").GetString()).GetString());
    ops.nameReportTab(table, exists ? name.GetString() : "");
    return 1;
}

int CViewCutPage::ShowBlockDescription(UINT command, const CStockParam& description) {
    // An analysis report may take the block or market as its own scope.
    if (dynamic_cast<CViewReportAnalysis*>(this)) {
        CWnd* table = GetMainTable();
        const TableWindowOps& ops = GetTableWindowOps();
        if (table && ops.takeCommand)
            if (const int taken = ops.takeCommand(table, command, this, description)) return taken;
    }
    // A star field keeps its kind and takes the list as its stock record;
    // the star field shown collects that category's stars at once (a switch
    // to the kind it already shows would keep the old category).
    if (GetPageRequest().m_lId == 114) {
        CStockParam d = description;
        d.m_lId = 114;
        SetPageRequest(d);
        if (auto* stars = dynamic_cast<CCutStarField*>(GetCurrentCut())) {
            stars->LoadCategory(nullptr);
            stars->Refresh();
        } else {
            OnStarField();
        }
        return 1;
    }
    return ShowRecordInReportPage(description, 0, TRUE);
}
