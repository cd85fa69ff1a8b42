// The page's context menu and its block commands: the menu of the page's
// content kind with the add-to-block popup filled and the own-block item
// titled for the current stock, the page-kind menu id, the own-block and
// add-to-block commands and the block and market list commands that show a
// new description in the report page.
#include <cstdio>
#include <memory>

#include "app/Environment.h"
#include "app/StockParam.h"
#include "controls/NuvMenu.h"
#include "data/MarketRegistry.h"
#include "pages/PageBlockMenus.h"
#include "pages/PageKeys.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kOwnBlockItem = 29997;
constexpr const char* kAddToBlock = "加入到板块";
constexpr const char* kAddOwn = "加入到自选板块\tIns";
constexpr const char* kRemoveOwn = "从自选板块删除\tIns";

using Items = std::vector<MenuResourceItem>;
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }
MenuResourceItem Popup(const char* text, Items items) { return {text, 0, MF_POPUP, std::move(items)}; }

// The page context menus by content kind: tables, intraday, K-line, others.
void RegisterPageMenus() {
    static bool done = false;
    if (done) return;
    done = true;
    const Items stock = {Cmd("技术分析", 30012), Cmd("分时走势", 30013), Cmd("个股资料", 30014), Sep(),
                         Cmd(kAddOwn, kOwnBlockItem), Popup(kAddToBlock, {})};
    RegisterMenuResource(26073, {Popup("表格", {Cmd("技术分析", 30012), Cmd("分时走势", 30013), Sep(),
                                                 Cmd(kAddOwn, kOwnBlockItem), Popup(kAddToBlock, {})})});
    RegisterMenuResource(26070, {Popup("分时", stock)});
    RegisterMenuResource(26071, {Popup("分析", stock)});
    RegisterMenuResource(26072, {Popup("页面", stock)});
}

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
    RegisterPageMenus();
    if (!menu.LoadMenu(MenuOfContentKind(m_nContentKind))) return FALSE;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return FALSE;
    const int at = FindMenuItemByText(popup, kAddToBlock, TRUE, FALSE);
    if (at >= 0) BuildBlockMenu(popup->GetSubMenu(at), kAddToBlockFirst, &popups, nullptr, 0, "", "block.def");
    TitleOwnBlockItem(popup);
    return TRUE;
}

BOOL CViewCutPage::RunPageMenuCommand(UINT command) {
    StockInfo* stock = GetCurrentStock();
    if (command == kOwnBlockItem) {
        if (stock) GetEnvironment()->AddStockToSelfBlock(stock);
        return TRUE;
    }
    if (command >= kAddToBlockFirst && command <= kAddToBlockLast) {
        const CString name = BlockNameOfCommand(command - kAddToBlockFirst + 26237, 241);
        if (stock && !name.IsEmpty()) GetEnvironment()->UpdateBlockFile(name.GetString(), 0, stock, nullptr, nullptr, FALSE);
        return TRUE;
    }
    return OnBlockCommand(command) != static_cast<int>(command) ? TRUE : FALSE;
}

int CViewCutPage::OnBlockCommand(UINT command) {
    // The menu builder's alternative ids.
    if (command >= 27475 && command <= 27495) command = command - 27475 + 26236;
    else if (command >= 27496 && command <= 27796) command = command - 27496 + 26264;
    CStockParam d = GetPageRequest();
    const WORD codeWord = d.m_code.m_wMarket;
    if (codeWord != 0x5110 && codeWord != 0x5210) std::fill(std::begin(d.m_aMarkets), std::end(d.m_aMarkets), 0);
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
    } else if (command >= 26265 && command <= 26564) {
        const CString name = BlockNameOfCommand(command, 242);
        if (name.IsEmpty()) return static_cast<int>(command);
        setList(130, 0x8200, codeWord);
        d.SetName32(name.GetString());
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
    return ShowRecordInReportPage(d, 0, TRUE);
}
