/*
 * Runs the menus of the tab strip: the commands that change which tabs exist, and the pop-up menus
 * behind fixed items. A tab command works on a copy of the table's entries or on the name of its
 * tab set, and nothing changes until LoadReportTabs rebuilds the tabs from the result. Compact
 * pages keep their own entry list, while other pages name a section of the tab files through their
 * frame. Fixed items are matched by number to a market or ranking menu, and the base class gets
 * those that match none. The block wizard is a function that must be registered first; until then
 * asking for a block counts as cancelled.
 */
#include "grid/table/TableTabStrip.h"

#include <vector>

#include "chart/framework/PageHostFrame.h"
#include "data/KindNavigation.h"
#include "data/MarketLock.h"
#include "app/MainProfile.h"
#include "app/PageRecordWriter.h"
#include "app/ProfileHelpers.h"
#include "controls/NuvMenu.h"
#include "grid/table/MarketMenus.h"
#include "grid/table/TableBaseWnd.h"
#include "app/PaneTabState.h"
#include "platform/ui/Menu.h"

namespace {

// The market types of a class that have code tables.
std::vector<WORD> MarketsOfClass(WORD marketClass) {
    std::vector<int> types;
    {
        // The lock is held only for the query, so it is free again before a caller opens a menu.
        MarketReadLock lock;
        GetMarketTypesOfClass(static_cast<MarketType>(marketClass), types);
    }
    return std::vector<WORD>(types.begin(), types.end());
}

struct MarketCaption {
    const char* caption;
    const char* name;
};
// The captions are market classes in hex, as FormatReportTabCaption writes them. Text not in the
// table passes through both conversions unchanged, so a section with another name keeps it.
const MarketCaption kMarketCaptions[] = {
    {"1000", "沪深股票"}, {"2000", "香港股市"}, {"4000", "国内期货"}, {"5000", "国际指数"}, {"8000", "外汇市场"},
};

BlockWizardRunner g_blockWizard = nullptr;

}  // namespace

void SetBlockWizardRunner(BlockWizardRunner runner) { g_blockWizard = runner; }

int RunBlockWizard(CWnd* owner, CString& blockName) { return g_blockWizard ? g_blockWizard(owner, blockName) : IDCANCEL; }

CString MarketCaptionToName(const CString& caption) {
    for (const MarketCaption& m : kMarketCaptions)
        if (caption == m.caption) return m.name;
    return caption;
}

CString MarketNameToCaption(const CString& name) {
    for (const MarketCaption& m : kMarketCaptions)
        if (name == m.name) return m.caption;
    return name;
}

BOOL CTableTabStrip::HasTabDefinitionMenu() const {
    const auto* table = dynamic_cast<const CTableBaseWnd*>(GetParent());
    return table && table->IsCompactPage();
}

void CTableTabStrip::OnTabMenuCommand(UINT command) {
    auto* table = dynamic_cast<CTableBaseWnd*>(GetParent());
    if (!table || (command != kSetTabsCommand && command != kSetCategoriesCommand)) return;
    CStockParam current;
    current.Zero();
    if (const CStockParam* shown = table->GetCurrentReportTab()) current = *shown;
    if (command == kSetCategoriesCommand) {
        if (!table->IsCompactPage()) return;
        CString name;
        if (RunBlockWizard(table, name) != IDOK || name.IsEmpty()) return;
        std::vector<CString> entries = table->GetTabEntries();
        bool listed = false;
        for (const CString& entry : entries) {
            const int equals = entry.Find('=');
            if (equals >= 0 && entry.Left(equals).CompareNoCase(name) == 0) listed = true;
        }
        if (!listed) {
            // For a block X this adds "X=82;200;1101;X": id 0x82, category 0x200, market 0x1101
            // and a column set named after the block. The user's own block 自选板块 gets category
            // 0x300 instead.
            const bool own = name.CompareNoCase("自选板块") == 0;
            entries.push_back(name + "=82;" + (own ? "300;" : "200;") + "1101;" + name);
        }
        if (!table->GetParentCutPageView()) return;
        PaneTabState* pane = table->GetPaneTabState();
        // A new entry is the last one, so with four entries index 3 makes its tab the active one
        // after loading.
        if (pane && !entries.empty()) pane->activeIndex = static_cast<SHORT>(entries.size() - 1);
        PaneTabState scratch;
        scratch.activeIndex = static_cast<SHORT>(entries.size() - 1);
        // LoadReportTabs uses the entries only when it also gets a state, so a temporary one
        // serves when the pane has none.
        table->LoadReportTabs(&current, 2, "", &entries, pane ? pane : &scratch);
        return;
    }
    if (table->IsCompactPage()) {
        std::vector<CString> entries = table->GetTabEntries();
        if (!table->RunTabEditor(entries, TRUE) || !table->GetParentCutPageView()) return;
        PaneTabState* pane = table->GetPaneTabState();
        PaneTabState scratch;
        table->LoadReportTabs(&current, 2, "", &entries, pane ? pane : &scratch);
        return;
    }
    CPageHostFrame* frame = GetOwnerChildFrame(table);
    // The editor shows the readable name and the result is turned back: "1000" appears as 沪深股票 and
    // returns as "1000".
    std::vector<CString> text{MarketCaptionToName(table->FormatReportTabCaption(&current, frame))};
    if (!table->RunTabEditor(text, FALSE)) return;
    const CString caption = MarketNameToCaption(text.empty() ? CString() : text.front());
    if (frame) {
        frame->SetFixedTabName(caption);
        WritePageRecord(&frame->PageRecordRef(), 1);
    }
    // Without saved entries this loads the section named by caption; an empty caption lets
    // LoadReportTabs derive the name itself.
    table->LoadReportTabs(&current, 1, caption, nullptr, nullptr);
}

// Returns 1 when the id is one of those handled here, even if the class has no markets and no menu
// opens; 0 leaves the item to the caller.
int ShowFixedItemMenuAt(CWnd* frame, CPoint screen, DWORD id, DWORD kind, const CString& caption) {
    switch (id) {
        case 0x1: {
            std::vector<WORD> first{0x1100, 0x1200, 0x1140};
            std::vector<WORD> second{0x40, 0x1100, 0x1200};
            // The second list is passed only when bit 0x100000 of kind is set.
            ShowMarketMenu(0, screen.x, screen.y, frame, &first, (kind & 0x100000) ? &second : nullptr, "");
            return 1;
        }
        case 0x2:
        case 0x4:
        case 0x8:
        case 0x10: {
            const WORD marketClass = id == 0x2 ? 0x2000 : id == 0x4 ? 0x4000 : id == 0x8 ? 0x5000 : 0x8000;
            const std::vector<WORD> markets = MarketsOfClass(marketClass);
            if (!markets.empty()) ShowMarketMenu(0, screen.x, screen.y, frame, &markets, nullptr, "");
            return 1;
        }
        case 0x20: ShowMarketMenu(512, screen.x, screen.y, frame, nullptr, nullptr, caption.GetString()); return 1;
        case 0x40: ShowMarketMenu(768, screen.x, screen.y, frame, nullptr, nullptr, ""); return 1;
        case 0x80: BuildRankingMenu(screen.x, screen.y, frame, nullptr, 0); return 1;
        default: return 0;
    }
}

int CTableTabStrip::ShowFixedItemMenu(CoolTabItem* item, CPoint screen) {
    CWnd* frame = GetActivePageHost();
    // 512 is 0x200, the image AddReportTab gives a tab line whose flags field is 200. Its data is
    // the tab record, which supplies the market.
    if (item->image == 512) {
        // A market tab of the tab file: the kinds of its own market.
        const auto* record = reinterpret_cast<const ReportTabRecord*>(item->data);
        if (!record) return 0;
        const std::vector<WORD> markets{record->m_param.m_code.m_wMarket};
        const std::vector<WORD> none;
        ShowMarketMenu(0, screen.x, screen.y, frame, &markets, &none, "");
        return 1;
    }
    if (ShowFixedItemMenuAt(frame, screen, static_cast<DWORD>(item->image), static_cast<DWORD>(item->kind),
                            item->caption))
        return 1;
    return CNuvCoolTab::ShowFixedItemMenu(item, screen);
}
