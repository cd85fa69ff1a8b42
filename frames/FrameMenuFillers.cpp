// The main menu's pop-ups that are filled as they open: the market kinds of
// the exchanges, the futures classes, the market categories, the open
// windows and the user pages of the main menu. Each filler inserts at its
// placeholder and moves the update walk past what it inserted.
#include <algorithm>
#include <string_view>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "data/MarketCategories.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "frames/ChildFrame.h"
#include "frames/FrameMenuFillers.h"
#include "chart/framework/PageNameMap.h"
#include "frames/VqChildFrame.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kKindMenuBase = 26637, kKindSubMenuBase = 27108;
constexpr UINT kLastCategoryItem = 27036;
constexpr UINT kFuturesMarketItem = 26576;
constexpr UINT kFuturesClassPlaceholder = 30036;
constexpr UINT kFirstWindowItem = 29158, kLastWindowItem = 29178;
constexpr UINT kPageListPlaceholder = 29115, kFirstPageItem = 29116, kLastPageItem = 29156;
constexpr const char* kFuturesSection = "@期货特别分类@";

CMenu* MenuOf(CCmdUI* ui) { return ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr; }

CString Name20(const char (&field)[20]) {
    CString name(std::string_view(field, strnlen(field, sizeof field)));
    name.Trim();
    return name;
}

// A stock-class kind of an exchange: its index kind (kind 0 or 14).
bool IsIndexKindCode(WORD type) {
    const int kind = type & 0xF;
    return (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

using KindFilter = bool (*)(WORD type);
bool NoIndexNoBit40(WORD type) { return !IsIndexKindCode(type) && !(type & 0x40); }
bool NoIndex(WORD type) { return !IsIndexKindCode(type); }
bool Any(WORD) { return true; }

// Appends the named kinds with stocks of a market that pass the filter; the
// number appended.
int AppendKinds(CMenu& menu, const MarketHead& head, KindFilter filter) {
    int added = 0;
    const int kinds = std::clamp<int>(head.m_nKindCount, 0, MarketHead::kMaxKinds);
    for (int k = 0; k < kinds; ++k) {
        const CString name = Name20(head.m_szCategoryNames[k]);
        const MarketKindInfo& kind = head.m_kinds[k];
        if (name.IsEmpty() || kind.m_nStockCount <= 0 || head.m_categoryIds[k] <= 0 || !filter(kind.m_wKindType))
            continue;
        menu.AppendMenu(MF_STRING, static_cast<UINT>(head.m_categoryIds[k]) - kKindMenuBase + kKindSubMenuBase, name);
        ++added;
    }
    return added;
}

// The kinds of two markets, a separator between them.
void FillTwoMarketKinds(CCmdUI* ui, WORD first, KindFilter firstFilter, WORD second, KindFilter secondFilter,
                        bool noneItem) {
    CMenu* menu = MenuOf(ui);
    if (!menu) return;
    while (menu->GetMenuItemCount() > 0) menu->DeleteMenu(0, MF_BYPOSITION);
    int added = 0;
    {
        MarketReadLock lock;
        const MarketInfo* a = GetMarketInfo(first);
        const MarketInfo* b = GetMarketInfo(second);
        if (a && b) {
            added = AppendKinds(*menu, a->Head(), firstFilter);
            if (added > 0) menu->AppendMenu(MF_SEPARATOR);
            added += AppendKinds(*menu, b->Head(), secondFilter);
        }
    }
    if (added == 0 && noneItem) menu->AppendMenu(MF_STRING | MF_GRAYED, 0, "无");
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    ui->m_nIndex = ui->m_nIndexMax ? ui->m_nIndexMax - 1 : 0;
}

// The open page frames: the named pages in the map's order, then the
// system pages opened without a name (the start page), in opening order.
std::vector<CVqChildFrame*> OpenPageFrames() {
    std::vector<CVqChildFrame*> frames;
    for (const auto& [name, frame] : ListRegisteredPageFrames())
        if (auto* child = dynamic_cast<CVqChildFrame*>(frame)) frames.push_back(child);
    for (HWND window : AfxSnapshotFrameWindows()) {
        auto* frame = ::IsWindow(window) ? dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(window)) : nullptr;
        if (!frame || std::find(frames.begin(), frames.end(), frame) != frames.end()) continue;
        if (!frame->HasPageRecord() || frame->PageRecordRef().m_strName.IsEmpty()) frames.push_back(frame);
    }
    return frames;
}

// The name a page is listed under: its page name, else the system page's
// name, else its caption.
CString ListedName(CVqChildFrame* frame, const CString& caption) {
    const CString& name = frame->PageRecordRef().m_strName;
    if (frame->HasPageRecord() && !name.IsEmpty()) return name;
    const CString system = GetSystemPageName(frame->m_nPageId);
    return system.IsEmpty() ? caption : system;
}

// The registered pages that the main menu lists, in registry order.
std::vector<PageRecord> MainMenuPages() {
    std::vector<PageRecord> pages;
    CPageRegistry* registry = GetPageRegistry();
    if (!registry) return pages;
    for (const CString& name : registry->PageNames()) {
        PageRecord record;
        if (registry->ReadPage(name.GetString(), &record) == 1 && record.m_bShowInMainMenu) pages.push_back(record);
    }
    return pages;
}

}  // namespace

MarketMenuAppend& MarketMenuItemsAppender() {
    static MarketMenuAppend appender;
    return appender;
}

RankingMenuInsert& RankingMenuInserter() {
    static RankingMenuInsert inserter;
    return inserter;
}

void FillMarketGroupMenu(CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    auto& append = MarketMenuItemsAppender();
    if (!menu || !append) return;
    while (menu->GetMenuItemCount() > 3) menu->DeleteMenu(3, MF_BYPOSITION);
    static constexpr WORD kGroups[] = {0x1000, 0x2000, 0x4000, 0x5000, 0x8000};
    int added = 0;
    bool previous = false;
    for (WORD group : kGroups) {
        const int n = append(menu, group, FALSE, group != 0x5000, previous);
        previous = n > 0;
        added += n;
    }
    ui->m_nIndex += static_cast<UINT>(std::max(added - 1, 0));
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}

void FillRankingMenu(CWnd* frame, CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    auto& insert = RankingMenuInserter();
    if (!menu || !insert) return;
    const int after = insert(frame, menu, ui->m_nID, static_cast<int>(ui->m_nIndex));
    ui->m_nIndex = static_cast<UINT>(std::max(after, 0));
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}

void FillExchangeKindMenu(CCmdUI* ui) { FillTwoMarketKinds(ui, 0x1100, &NoIndexNoBit40, 0x1200, &NoIndex, true); }

void FillHongKongKindMenu(CCmdUI* ui) { FillTwoMarketKinds(ui, 0x2100, &NoIndex, 0x2200, &Any, false); }

namespace {
// The pop-up the futures classes were last put in: it holds nothing else,
// and its whole-market item asks for the classes again when it opens.
HMENU g_futuresClassMenu = nullptr;

void ClearMenu(CMenu* menu) {
    while (menu->GetMenuItemCount() > 0) menu->DeleteMenu(0, MF_BYPOSITION);
}
}  // namespace

bool IsFilledFuturesClassMenu(CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    return menu && menu->GetSafeHmenu() && menu->GetSafeHmenu() == g_futuresClassMenu;
}

void FillFuturesClassMenu(CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    if (!menu) return;
    MarketReadLock lock;
    const MarketInfo* futures = GetMarketInfo(0x4000);
    if (!futures) {
        // The classes of a market that is gone give way to the placeholder.
        if (!IsFilledFuturesClassMenu(ui)) return;
        ClearMenu(menu);
        menu->InsertMenu(0, MF_BYPOSITION | MF_STRING, kFuturesClassPlaceholder, "无");
        ui->m_nIndex = 0;
        ui->m_nIndexMax = 1;
        return;
    }
    const MarketHead& head = futures->Head();
    const int kinds = std::clamp<int>(head.m_nKindCount, 0, MarketHead::kMaxKinds);
    std::vector<CString> keys;
    if (CEnvironment* env = GetEnvironment())
        env->ReadProfileSection(kFuturesSection, keys, GetDirectory(DIR_BLOCK) + kUserBlockList);
    // Built anew at every opening: the market may have been loaded again.
    ClearMenu(menu);
    g_futuresClassMenu = menu->GetSafeHmenu();
    if (kinds <= 0) {
        // Under the placeholder's id, so that a later opening looks again.
        menu->InsertMenu(0, MF_BYPOSITION | MF_STRING | MF_GRAYED, kFuturesClassPlaceholder, "服务端不支持期货数据源");
        ui->m_nIndex = 0;
        ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
        return;
    }
    UINT at = 0;
    auto insert = [&](UINT flags, UINT id, const CString& text) { menu->InsertMenu(at++, MF_BYPOSITION | flags, id, text); };
    for (int k = 1; k < kinds; ++k) {
        const CString name = Name20(head.m_szCategoryNames[k]);
        if (!name.IsEmpty() && head.m_categoryIds[k] > 0) insert(MF_STRING, static_cast<UINT>(head.m_categoryIds[k]), name);
    }
    insert(MF_SEPARATOR, 0, "");
    insert(MF_STRING, kFuturesMarketItem, Name20(head.m_szCategoryNames[0]));
    insert(MF_SEPARATOR, 0, "");
    for (size_t i = 0; i < keys.size(); ++i) insert(MF_STRING, kFuturesMarketItem + kinds + static_cast<UINT>(i), keys[i]);
    insert(MF_SEPARATOR, 0, "");
    ui->m_nIndex = at - 1;
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}

void FillMarketCategoryMenu(CCmdUI* ui, WORD marketClass, WORD shownKind) {
    CMenu* menu = MenuOf(ui);
    auto& append = MarketMenuItemsAppender();
    if (!menu || !append) return;
    // The placeholder stays first (greyed) while there is nothing to list;
    // once markets are known it gives way to them.
    const int before = menu->GetMenuItemCount();
    const int added = append(menu, marketClass, FALSE, TRUE, FALSE);
    if (added <= 0) {
        while (menu->GetMenuItemCount() > before) menu->DeleteMenu(static_cast<UINT>(before), MF_BYPOSITION);
        ui->Enable(FALSE);
        return;
    }
    menu->DeleteMenu(ui->m_nID, MF_BYCOMMAND);
    if (shownKind != 0)
        for (int k = 0; k < menu->GetMenuItemCount(); ++k) {
            const UINT id = menu->GetMenuItemID(k);
            if (id >= kKindMenuBase && id <= kLastCategoryItem &&
                KindTypeOfCategoryId(static_cast<int>(id)) == static_cast<int>(shownKind))
                menu->CheckMenuRadioItem(static_cast<UINT>(k), static_cast<UINT>(k), static_cast<UINT>(k), MF_BYPOSITION);
        }
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    ui->m_nIndex = ui->m_nIndexMax - 1;
}

void FillWindowListMenu(CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    if (!menu) return;
    const std::vector<CVqChildFrame*> frames = OpenPageFrames();
    UINT at = ui->m_nIndex;
    for (size_t i = 0; i < frames.size(); ++i) menu->DeleteMenu(kFirstWindowItem + static_cast<UINT>(i), MF_BYCOMMAND);
    if (frames.empty()) {
        ui->Enable(FALSE);  // the placeholder ("无") stays
        return;
    }
    menu->DeleteMenu(ui->m_nID, MF_BYCOMMAND);
    CWnd* main = AfxGetMainWnd();
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(main);
    CWnd* active = mdi ? mdi->MDIGetActive() : nullptr;
    UINT id = kFirstWindowItem;
    int number = 1;
    for (CVqChildFrame* frame : frames) {
        if (id > kLastWindowItem) break;
        CString caption;
        frame->GetWindowText(caption);
        const int dash = caption.Find('-');
        const CString text = dash >= 0 ? CString::Formatted("%i、[%s]%s", number, caption.Left(dash).GetString(),
                                                            caption.Mid(dash + 1).GetString())
                                       : CString::Formatted("%i、%s", number, ListedName(frame, caption).GetString());
        menu->InsertMenu(at++, MF_BYPOSITION | MF_STRING | (frame == active ? MF_CHECKED : 0), id++, text);
        ++number;
    }
    // The first item took the placeholder's place and id: the update walk
    // gives it the state recorded here.
    ui->Enable(TRUE);
    ui->SetCheck(frames.front() == active ? 1 : 0);
    ui->m_nIndex = at - 1;
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}

void FillPageListMenu(CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    if (!menu) return;
    CPageRegistry* registry = GetPageRegistry();
    const std::vector<CString> names = registry ? registry->PageNames() : std::vector<CString>{};
    auto dropLast = [&] {
        if (menu->GetMenuItemCount() > 0) menu->DeleteMenu(static_cast<UINT>(menu->GetMenuItemCount() - 1), MF_BYPOSITION);
    };
    if (names.empty()) {
        menu->DeleteMenu(kPageListPlaceholder, MF_BYCOMMAND);
        dropLast();
        ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
        return;
    }
    for (size_t i = 0; i < names.size(); ++i) menu->DeleteMenu(kFirstPageItem + static_cast<UINT>(i), MF_BYCOMMAND);
    menu->DeleteMenu(kPageListPlaceholder, MF_BYCOMMAND);
    UINT at = std::min<UINT>(ui->m_nIndex, static_cast<UINT>(menu->GetMenuItemCount()));
    UINT id = kFirstPageItem;
    int number = 1;
    // The page in front is marked: choosing it again changes nothing.
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    auto* front = mdi ? dynamic_cast<CVqChildFrame*>(mdi->MDIGetActive()) : nullptr;
    const CString frontName = front && front->HasPageRecord() ? front->PageRecordRef().m_strName : CString();
    for (const PageRecord& page : MainMenuPages()) {
        if (id > kLastPageItem) break;
        const UINT checked = !frontName.IsEmpty() && page.m_strName == frontName ? MF_CHECKED : 0u;
        menu->InsertMenu(at++, MF_BYPOSITION | MF_STRING | checked, id++,
                         CString::Formatted("%i、%s\t%s", number++, page.m_strName.GetString(), page.m_strHotKey.GetString()));
    }
    if (number == 1) dropLast();
    ui->m_nIndex = at ? at - 1 : 0;
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}

int ActivateListedWindow(UINT id) {
    if (id < kFirstWindowItem || id > kLastWindowItem) return 0;
    const std::vector<CVqChildFrame*> frames = OpenPageFrames();
    const size_t n = id - kFirstWindowItem;
    if (n >= frames.size()) return 0;
    frames[n]->ActivateFrame(-1);
    frames[n]->RequestPageData();
    return 1;
}

int OpenListedPage(UINT id) {
    if (id < kFirstPageItem || id > kLastPageItem) return 0;
    const std::vector<PageRecord> pages = MainMenuPages();
    const size_t n = id - kFirstPageItem;
    if (n >= pages.size()) return 0;
    return CVqChildFrame::OpenLayoutByName(pages[n].m_strName, TRUE) ? 1 : 0;
}
