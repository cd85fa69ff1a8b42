/*
 * Builds the popup menus that choose a quote table's content and turns the choice into a
 * WM_COMMAND for the owner. Market menus take their items from the shared market tables, read
 * under a MarketReadLock, and may end with a part for blocks. Ranking menus take theirs from
 * hexadecimal records in the main profile, which are read anew for each menu. The active page is
 * consulted first, so that the market, block or ranking it shows can be marked.
 */
#include "grid/table/MarketMenus.h"

#include <algorithm>
#include <cstring>

#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/ProfileIni.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "controls/NuvMenu.h"
#include "data/KindNavigation.h"
#include "data/MarketHead.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameLookup.h"
#include "grid/reports/VqGridTable.h"
#include "grid/table/TableBaseWnd.h"
#include "app/BlockFileNames.h"
#include "bars/PageBlockMenus.h"
#include "platform/Profile.h"
#include "platform/GbkText.h"
#include "platform/ui/Menu.h"

namespace {

constexpr const char* kRankingSection = kRankingMenuSection;
constexpr UINT kAddRankingItemsCommand = 27220;
constexpr UINT kFramePopupFlags = 0x801;

CString Field20(const char (&field)[20]) {
    // A name may fill all 20 bytes without a terminating zero; strnlen keeps the read inside the
    // field.
    CString text(field, static_cast<int>(strnlen(field, sizeof field)));
    text.Trim();
    return text;
}

// The current stock list of the owner's active page, when it has one.
bool ActivePageParam(CWnd* owner, CStockParam& param) {
    auto* frame = dynamic_cast<CPageHostFrame*>(owner);
    if (!frame) return false;
    auto* view = dynamic_cast<CPageHostView*>(frame->GetActiveView());
    auto* table = view && view->IsReportPage() ? dynamic_cast<CTableBaseWnd*>(view->GetMainTable()) : nullptr;
    const CStockParam* shown = table ? table->GetCurrentReportTab() : nullptr;
    if (!shown) return false;
    param = *shown;
    return true;
}

// The blocks of a market menu: the user's own (mode 0x300) or the system
// blocks of block.def (0x200), after a column break when markets are listed.
void AppendBlockPart(CMenu& menu, int mode, const char* text, const CStockParam* page, bool marketsAdded) {
    UINT firstId = 0;
    CString section;
    if (mode == 0x300) {
        firstId = 26237;
        section = "自定义板块";
    } else if (mode == 0x200) {
        firstId = 26265;
        section = text && *text ? text : "查看系统板块";
        // A caption that names no category of block.def lists them all.
        if (GetProfileKeyNames(section.GetString(), BlockListPath("block.def").GetString()).empty()) section.Empty();
    } else {
        // Any other mode leaves the menu as it is, without even the column break.
        return;
    }
    CString selected;
    if (page && (page->m_lKind == 0x8200 || page->m_lKind == 0x8300)) selected = page->GetName32();
    if (marketsAdded) menu.AppendMenu(MF_SEPARATOR | MF_MENUBARBREAK);
    // Remembers where the block part begins, so that the builder's leading separator can be found
    // by position behind the market items.
    const UINT start = static_cast<UINT>(menu.GetMenuItemCount());
    std::vector<CMenu*> popups;
    BuildBlockMenu(&menu, firstId, &popups, selected, 0, section, "block.def");
    for (CMenu* popup : popups) delete popup;
    // The builder's leading separator goes (never a market kind before it).
    if (menu.GetMenuItemCount() > static_cast<int>(start) + 1 &&
        (menu.GetMenuState(start, MF_BYPOSITION) & MF_SEPARATOR))
        menu.RemoveMenu(start, MF_BYPOSITION);
}

void SendChosen(CWnd* owner, UINT command) {
    // Posting lets the caller destroy its menu before the owner handles the command. A command of
    // 0 means that nothing was chosen and posts nothing.
    if (owner && command) owner->PostMessage(WM_COMMAND, command, 0);
}

}  // namespace

CString RankingName(const char (&field)[32]) {
    const size_t length = strnlen(field, sizeof field);
    std::string text(field, length);
    // A name that fills the field is cut to 31 bytes on a whole character.
    if (length >= sizeof field) text.resize(gbk::CutLength(text, 31));
    return CString(text.c_str());
}

const std::vector<RankingMenuEntry>& GetRankingMenuEntries() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order of the items in the fixed-ranking menu.
    static const std::vector<RankingMenuEntry> entries = {
        {"涨幅排名", 10057},           {"成交价震幅排名", 10070},      {"成交量排名", 10051},
        {"成交量变化(量比)排名", 10060}, {"资金流向排名", 10067}, {"买卖量差(委比)排名", 10071},
    };
    return entries;
}

// Adds an item for each kind that passes the filters and returns TRUE only when at least one was
// added; ShowMarketMenu relies on this to take back a separator. The 0x1140 view has its own loop,
// which asks for no stock count and does not fill commandTypes.
BOOL AppendMarketKindItems(CMenu* menu, WORD market, int checked, const std::vector<WORD>* excluded, int,
                           std::map<UINT, WORD>* commandTypes) {
    if (!menu) return FALSE;
    // Held until the function returns, because head refers into the market table during both
    // loops.
    MarketReadLock lock;
    // Clearing the low four bits finds the table of a market: 0x1105 reads that of 0x1100. 0x1140
    // would pass the mask unchanged, so it is mapped by hand.
    const WORD group = market == 0x1140 ? 0x1100 : static_cast<WORD>(market & 0xFFF0);
    const MarketInfo* table = GetMarketInfo(static_cast<MarketType>(group));
    if (!table || table->Head().m_nKindCount <= 0) return FALSE;
    const MarketHead& head = table->Head();
    auto isExcluded = [&](WORD value) {
        return excluded && std::find(excluded->begin(), excluded->end(), value) != excluded->end();
    };
    BOOL added = FALSE;
    if (market == 0x1140) {
        // The all-markets view: kinds 30 to 35 of the Shanghai table.
        for (int i = 30; i <= 35; ++i) {
            const CString name = Field20(head.m_szCategoryNames[i]);
            const WORD type = head.m_kinds[i].m_wKindType;
            // In this view an exclusion is compared with the low four bits of the type: an entry
            // of 3 leaves out type 0x1143.
            if (name.IsEmpty() || isExcluded(static_cast<WORD>(type & 0xF)) || head.m_categoryIds[i] <= 0) continue;
            // Only the low bytes are compared, so the high bytes of the two values play no part in
            // the check mark.
            const bool check = (checked & 0xFF) == (type & 0xFF);
            menu->AppendMenu(MF_STRING | (check ? MF_CHECKED : 0), static_cast<UINT>(head.m_categoryIds[i]), name);
            added = TRUE;
        }
        return added;
    }
    // The count is data of the table, so it is capped at kMaxKinds before it serves as an index.
    const int kinds = std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
    for (int i = 0; i < kinds; ++i) {
        const CString name = Field20(head.m_szCategoryNames[i]);
        const MarketKindInfo& kind = head.m_kinds[i];
        if (name.IsEmpty() || kind.m_nStockCount <= 0 || isExcluded(kind.m_wKindType) || head.m_categoryIds[i] <= 0)
            continue;
        const UINT command = static_cast<UINT>(head.m_categoryIds[i]);
        menu->AppendMenu(MF_STRING | (checked == kind.m_wKindType ? MF_CHECKED : 0), command, name);
        // Lets the caller turn a chosen command back into its market type. If two kinds share a
        // command, the later one stays.
        if (commandTypes) (*commandTypes)[command] = kind.m_wKindType;
        added = TRUE;
    }
    return added;
}

// Lists the kinds of the given markets, then the block part selected by mode, and posts the chosen
// command to the owner. The result is TRUE whether or not something was chosen.
BOOL ShowMarketMenu(int mode, int x, int y, CWnd* owner, const std::vector<WORD>* markets,
                    const std::vector<WORD>* excluded, const char* text) {
    CNuvMenu menu;
    menu.CreatePopupMenu();
    CStockParam param;
    param.Zero();
    const bool hasPage = ActivePageParam(owner, param);
    // The ordinary kind loop compares this with a 16-bit type, which -1 never equals, so a page
    // that lists something else gets no check mark there.
    const int checked = hasPage && param.GetListKind() == 0x100 ? param.m_code.m_wMarket : -1;
    bool previousAdded = false;
    if (markets)
        for (WORD type : *markets) {
            // A separator between markets that both list kinds, none dangling.
            if (previousAdded) menu.AppendMenu(MF_SEPARATOR);
            // The separator has to be in place before the items, so it is added first and taken
            // back if the market adds none. With markets A, B and C, of which only B is empty, the
            // menu ends as A, separator, C.
            const bool added = AppendMarketKindItems(&menu, type, checked, excluded, 0, nullptr) != FALSE;
            if (previousAdded && !added) menu.RemoveMenu(static_cast<UINT>(menu.GetMenuItemCount() - 1), MF_BYPOSITION);
            // Stays set once a market has added items, so an empty last market does not cost the
            // block part its column break.
            previousAdded = previousAdded || added;
        }
    AppendBlockPart(menu, mode, text, hasPage ? &param : nullptr, previousAdded);
    const UINT chosen = TrackFramePopupMenu(owner, &menu, x, y, kFramePopupFlags, nullptr);
    SendChosen(owner, chosen);
    menu.DestroyMenu();
    return TRUE;
}

// Lists the kinds of each market in a class and returns the number of entries added, separators
// included. For a class without markets it adds a placeholder with command 0, which is not
// counted.
int AppendMarketMenuItems(CMenu* menu, WORD marketClass, BOOL columnBreakFirst, BOOL separateMarkets,
                          BOOL leadingSeparator) {
    if (!menu) return 0;
    std::vector<MarketInfo*> markets;
    // Taken before the markets are collected and held to the end, because the loop reads the heads
    // through the collected pointers.
    MarketReadLock lock;
    GetMarketsOfClass(static_cast<MarketType>(marketClass), markets);
    if (markets.empty()) {
        menu->AppendMenu(MF_STRING | MF_ENABLED, 0, "无");
        return 0;
    }
    int count = 0;
    // A column break already sets the list apart from what precedes it, so it takes the place of
    // the separator.
    if (leadingSeparator && !columnBreakFirst) {
        menu->AppendMenu(MF_SEPARATOR);
        ++count;
    }
    bool first = true;
    for (size_t m = 0; m < markets.size(); ++m) {
        const MarketHead& head = markets[m]->Head();
        bool added = false;
        const int kinds = std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
        for (int i = 0; i < kinds; ++i) {
            const MarketKindInfo& kind = head.m_kinds[i];
            // The text here is the kind's own name, while AppendMarketKindItems shows the category
            // name; the command comes from the category ids in both.
            CString name(kind.m_szName, static_cast<int>(strnlen(kind.m_szName, sizeof kind.m_szName)));
            name.Trim();
            if (name.IsEmpty() || kind.m_nStockCount <= 0) continue;
            UINT flags = MF_STRING;
            // The break goes on the first item really added, so skipped kinds at the start do not
            // lose it.
            if (first && columnBreakFirst) flags |= MF_MENUBREAK | MF_MENUBARBREAK;
            menu->AppendMenu(flags, static_cast<UINT>(head.m_categoryIds[i]), name);
            first = false;
            added = true;
            ++count;
        }
        if (separateMarkets && added && m + 1 < markets.size()) {
            menu->AppendMenu(MF_SEPARATOR);
            ++count;
        }
    }
    return count;
}

BOOL ReadRankingRecord(const char* key, RankingMenuRecord& record) {
    // A value shorter than the record leaves zeros behind it, which later read as no command and
    // an empty name.
    std::memset(&record, 0, sizeof record);
    return ReadProfileHexBlock(kRankingSection, key, &record, sizeof record, GetMainProfilePath()) > 0;
}

// Searches the keys in order and answers from the first record of the column. The first command is
// preferred: commands 0 and 500 give 500. Two zeros give -1, as does a column without a record,
// and BuildRankingMenu leaves such an entry out.
int LookupRankingCommand(int columnId, const std::vector<CString>& keys, int count, CWinApp*) {
    for (int k = 0; k < count && k < static_cast<int>(keys.size()); ++k) {
        RankingMenuRecord record;
        // The result can be ignored: a key without a value leaves a zeroed record, and its column
        // id 0 matches none of the fixed rankings.
        ReadRankingRecord(keys[static_cast<size_t>(k)], record);
        if (record.columnId != columnId) continue;
        if (record.firstCommand) return record.firstCommand;
        return record.secondCommand ? record.secondCommand : -1;
    }
    return -1;
}

// Serves three menus: mode 1 shows the fixed rankings, a context inserts the profile's rankings
// into an existing menu, and otherwise they are shown in a popup of their own. Mode 1 is tested
// first, so a context passed with it is not used. FALSE means that the owner frame has no active
// view, the context has no menu, or there are no keys for it.
BOOL BuildRankingMenu(int x, int y, CWnd* owner, RankingMenuContext* context, int mode) {
    // Remains -1 when no grid is found behind the owner, so no fixed ranking is marked as current.
    int currentColumn = -1;
    BOOL ascending = FALSE;
    if (auto* frame = dynamic_cast<CPageHostFrame*>(owner)) {
        CView* view = frame->GetActiveView();
        if (!view) return FALSE;
        auto* report = dynamic_cast<CPageHostView*>(view);
        CWnd* shown = report && report->IsReportPage() ? report->GetMainTable() : nullptr;
        auto* table = dynamic_cast<CTableBaseWnd*>(shown);
        if (CVqGridTable* grid = table ? table->GetGrid() : nullptr) {
            currentColumn = grid->GetRankingColumn();
            ascending = grid->m_sortAscending;
        }
    }
    std::vector<CString> keys;
    GetIniKeyNames(kRankingSection, keys, GetMainProfilePath());
    const int keyCount = static_cast<int>(keys.size());
    if (mode == 1) {
        CNuvMenu menu;
        menu.CreatePopupMenu();
        for (const RankingMenuEntry& entry : GetRankingMenuEntries()) {
            const int command = LookupRankingCommand(entry.columnId, keys, keyCount, nullptr);
            if (command <= 0) continue;
            menu.AppendMenu(MF_STRING | (entry.columnId == currentColumn ? MF_CHECKED : 0), static_cast<UINT>(command),
                            entry.name);
        }
        // Without TPM_RETURNCMD the menu itself sends the chosen command to the owner, so
        // SendChosen is not needed here.
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, owner);
        menu.DestroyMenu();
        return TRUE;
    }
    // Adds up to two items for a record, one for each variant with a command, and marks the one
    // that matches the grid's column and sort direction. The number runs on across records: a
    // record with both commands that starts at 3 becomes items 3 and 4 and leaves 5 for the next.
    // With insertAt the items go in at that position, which moves on with each; without it they go
    // to the end.
    auto appendRecord = [&](CMenu* menu, const RankingMenuRecord& record, int& number, UINT firstFlags,
                            UINT secondFlags, int* insertAt) {
        const struct {
            int32_t command;
            const char (&name)[32];
            bool checked;
            UINT flags;
        } variants[] = {{record.firstCommand, record.firstName, !ascending, firstFlags},
                        {record.secondCommand, record.secondName, ascending != FALSE, secondFlags}};
        for (const auto& v : variants) {
            if (!v.command) continue;
            CString text;
            text.Format("%i、%s", number++, RankingName(v.name).GetString());
            const UINT flags =
                MF_STRING | v.flags | (record.columnId == currentColumn && v.checked ? MF_CHECKED : 0);
            if (insertAt) menu->InsertMenu(static_cast<UINT>((*insertAt)++), MF_BYPOSITION | flags, v.command, text);
            else menu->AppendMenu(flags, v.command, text);
        }
    };
    if (context) {
        if (!context->menu) return FALSE;
        for (int k = 0; k < std::max(1, keyCount); ++k)
            context->menu->RemoveMenu(context->firstCommand + static_cast<UINT>(k), MF_BYCOMMAND);
        if (keyCount == 0) return FALSE;
        int number = 1;
        bool anyRead = false;
        for (int j = 0; j < keyCount; ++j) {
            RankingMenuRecord record;
            if (!ReadRankingRecord(keys[static_cast<size_t>(j)], record)) continue;
            anyRead = true;
            const UINT brk = j != 0 && j % 15 == 0 ? MF_MENUBREAK : 0;
            appendRecord(context->menu, record, number, brk, brk, &context->insertAt);
        }
        // The separator closes the inserted block, and insertAt is left pointing at it. If three
        // items start at position 2, they take 2 to 4, the separator takes 5 and insertAt ends at
        // 5.
        if (anyRead) context->menu->InsertMenu(static_cast<UINT>(context->insertAt++), MF_BYPOSITION | MF_SEPARATOR);
        --context->insertAt;
        // Counts the whole menu, including the items that were there before.
        context->itemCount = context->menu->GetMenuItemCount();
        return TRUE;
    }
    CNuvMenu menu;
    menu.CreatePopupMenu();
    int number = 1;
    for (int k = 0; k < keyCount; ++k) {
        RankingMenuRecord record;
        // A key without a value is skipped before a number is used, so the numbering has no gaps.
        if (!ReadRankingRecord(keys[static_cast<size_t>(k)], record)) continue;
        const UINT first = k != 0 && k % 20 == 0 ? MF_MENUBREAK | MF_MENUBARBREAK : 0;
        const UINT second = k != 0 && k % 15 == 0 ? MF_MENUBREAK : 0;
        appendRecord(&menu, record, number, first, second, nullptr);
    }
    // The last item edits the list.
    if (menu.GetMenuItemCount() > 0) menu.AppendMenu(MF_SEPARATOR);
    // Added even when no record could be read, so the popup has at least this one item.
    menu.AppendMenu(MF_STRING, kAddRankingItemsCommand, "添加其他排名项目...");
    SendChosen(owner, TrackFramePopupMenu(owner, &menu, x, y, kFramePopupFlags, nullptr));
    menu.DestroyMenu();
    return TRUE;
}
