// The frame's commands of the quote, indicator and tool menus (28752 to
// 28912): quote lists of single markets, the indicator pop-ups of
// TechList.ini, the font zoom, colour and font schemes, external programs
// (28795 on of [system], 28902 on of the settings page) and a few tool
// windows. Ids no rule names stay the pages' (they get
// commands first) or the main frame's (their update goes on to it).
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/ColorFontScheme.h"
#include "app/MainProfile.h"
#include "app/Environment.h"
#include "app/StockLabel.h"
#include "app/SystemUtils.h"
#include "frames/InfoTreeBar.h"
#include "controls/SettingsSheetOpener.h"
#include "app/ui/IndicatorMenus.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "app/ui/AppCommandIds.h"
#include "bars/tabs/ExternalOrderMenu.h"
#include "data/KindNavigation.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "frames/ChildFrame.h"
#include "frames/ExternalPrograms.h"
#include "chart/framework/FrameHelpers.h"
#include "frames/FrameMenuCommands.h"
#include "frames/MainFrame.h"
#include "frames/FrameMenuFillers.h"
#include "frames/VqChildFrame.h"
#include "chart/framework/VqDrawObj.h"
#include "app/ui/MissingWindowNotice.h"
#include "app/ui/ProgramLauncher.h"
#include "grid/ColumnCatalogue.h"
#include "pages/PageContextMenus.h"
#include "pages/ViewCutPage.h"
#include "frames/StartPageQuery.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr WPARAM kApplyFormula = 0x1002;
constexpr UINT kTrackFlags = 0x182;  // return the command, right button, no notifications
constexpr int kFormulaKindIndicator = 1;

struct QuoteListRow {
    UINT id;
    const char* tabKey;
    WORD market;
};
constexpr QuoteListRow kQuoteLists[] = {
    {28752, "5000", 0x5B00}, {28753, "5000", 0x5600}, {28754, "5000", 0x5900}, {28755, "5000", 0x5A00},
    {28756, "5000", 0x5C00}, {28758, "5000", 0x560D}, {28768, "1000", 0x1100}, {28769, "2000", 0x2100},
    {28770, "4000", 0x4201}, {28771, "5000", 0x5110}, {28772, "8000", 0x8100}, {28790, "4000", 0x4501},
};

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

// The kind a quote list in front shows (its market word); 0 on other pages.
WORD ShownQuoteListKind(CVqChildFrame& frame) {
    CViewCutPage* page = frame.GetActiveCutPage();
    if (!page) return 0;
    const CStockParam& shown = page->GetPageRequest();
    return shown.m_lId == 130 && shown.m_lKind == 0x8100 ? shown.m_code.m_wMarket : 0;
}

// The cursor, or below the main tool bar when there is one.
CPoint PopupPoint() {
    CPoint at;
    ::GetCursorPos(&at);
    if (CMainFrame* main = MainFrame())
        if (CControlBar* bar = main->GetMainToolBar(); bar && bar->IsWindowVisible()) {
            CRect rect;
            bar->GetWindowRect(&rect);
            at.y = rect.bottom;
        }
    return at;
}

// Whether any market of the class (0x1000, 0x2000 ...) is known. Asked at
// every idle update: it lists nothing.
bool HasMarketOfClass(WORD marketClass) {
    MarketReadLock lock;
    bool found = false;
    ForEachMarket([&found, marketClass](MarketType key, MarketInfo&) {
        found = found || IsSameMarketClass(key, marketClass);
    });
    return found;
}

WORD ClassOfQuoteList(UINT id) {
    static constexpr WORD kClasses[] = {0x1000, 0x2000, 0x4000, 0x5000, 0x8000};
    return id >= 28768 && id <= 28772 ? kClasses[id - 28768] : 0;
}

// The named colourings of the K-line figures (their formula and its type).
struct NamedFormula {
    UINT id;
    const char* name;
    int type;
};
constexpr NamedFormula kNamedFormulas[] = {
    {29253, "红绿灯", 8}, {29254, "红白圈", 1}, {29255, "Pendral通道", 1}, {29256, "薛斯通道", 1}, {29257, "Pendral彩虹", 1},
};

// The periods' pop-up (180分钟线 only for foreign exchange).
struct PeriodItem {
    UINT id;
    const char* text;
};
constexpr PeriodItem kPeriodItems[] = {
    {29844, "1分钟图"}, {29845, "5分钟图"}, {29846, "15分钟图"}, {29847, "30分钟图"}, {29848, "60分钟图"},
    {29853, "180分钟线"}, {29849, "日线图"}, {29850, "周线图"}, {29851, "月线图"}, {29852, "多日线图"},
};
constexpr UINT kThreeHourPeriod = 29853;
constexpr UINT kFirstHongKongIndex = 40831, kLastHongKongIndex = 40930;
constexpr UINT kHongKongIndexMenu = 40822;
constexpr WORD kHongKongIndexMarket = 0x2300;
// 28782-28789: the K-line in front scrolls by code id - 28782, through the
// page's record message.
constexpr UINT kFirstChartScroll = 28782, kLastChartScroll = 28789;
constexpr UINT kPageRecordMessage = 0x465;
constexpr WPARAM kScrollRecord = 0x4000000;
// The main chart's special colourings (29249) and channels (29250).
constexpr UINT kColouringMenu = 29249, kChannelMenu = 29250;
// Items after which the page in front adds its own (the moving-average
// groups, the common indicators).
constexpr UINT kMaGroupPlaceholder = 29233, kCommonIndicatorPlaceholder = 28826;
constexpr UINT kLastMaGroup = 29243, kLastCommonIndicator = 28856;
// The star field's axis lists: placeholders and their profile sections.
constexpr UINT kStarFieldX = 29190, kStarFieldY = 29211;
constexpr int kStarFieldListLength = 20;

// The stocks of the Hong Kong index kind: [first, end) in the market's
// table; false without the market or its kind.
bool HongKongIndexRange(const MarketInfo& market, int& first, int& end) {
    if (market.Head().m_nKindCount <= 0) return false;
    const MarketKindInfo& kind = market.Head().m_kinds[0];
    if (kind.m_nFirstIndex < 0) return false;  // a start with bit 0x8000 set
    first = kind.m_nFirstIndex;
    end = std::min(first + static_cast<int>(kind.m_nStockCount), market.GetStockCount());
    return first < end;
}

CMenu* MenuOf(CCmdUI* ui) { return ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr; }

// Deletes the items after the update's item.
void DeleteItemsAfter(CMenu* menu, UINT index) {
    while (menu->GetMenuItemCount() > static_cast<int>(index) + 1) menu->DeleteMenu(index + 1, MF_BYPOSITION);
}

// The update walk goes on after what was added.
void ContinueAfterLastItem(CCmdUI* ui, CMenu* menu) {
    const int count = menu->GetMenuItemCount();
    ui->m_nIndex = static_cast<UINT>(std::max(count - 1, 0));
    ui->m_nIndexMax = static_cast<UINT>(count);
}

// Restores the focus after the schemes were laid over every window again.
struct FocusKeeper {
    HWND focus = ::GetFocus();
    ~FocusKeeper() {
        if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    }
};

}  // namespace

int ZoomFonts(int step) {
    CEnvironment* env = GetEnvironment();
    if (!env || !env->ChangeFontZoom(step)) return 0;
    FocusKeeper keeper;
    ApplyCurrentSchemes("", TRUE, TRUE);
    return 1;
}

CWnd* OpenQuoteListForMarket(const char* tabKey, WORD market) {
    auto* frame = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(26201, nullptr, 0, 0, 0));
    if (!frame) return nullptr;
    frame->ActivateFrame(-1);
    CViewCutPage* page = frame->GetActiveCutPage();
    if (!page) return frame;
    CStockParam list;
    list.Zero();
    list.m_lId = 130;
    list.m_lKind = 0x8100;
    list.m_code.m_wMarket = market;
    list.SetName32(tabKey);
    page->ShowPageDescription(list, TRUE, TRUE);
    page->RerequestData();
    return frame;
}

void CVqChildFrame::OnIndicatorMenuCommand(UINT id) {
    for (const QuoteListRow& row : kQuoteLists)
        if (row.id == id) {
            OpenQuoteListForMarket(row.tabKey, row.market);
            return;
        }
    switch (id) {
    case 28762:
        if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_FILE_NEW_COMMAND, CN_COMMAND, nullptr, nullptr);
        return;
    case 28773: ZoomFonts(-1); return;
    case 28774: ZoomFonts(1); return;
    case 28775:
    case 28776:
    case 28777: RunTechListPopup(id); return;
    case kColouringMenu:
    case kChannelMenu: RunColouringPopup(id); return;
    case 28791: {
        // 板块热点追踪 comes to the front and asks for its panes' data; its
        // panes choose their stocks themselves (a technical-analysis page
        // of the current stock used to come in front of it).
        if (!GetActiveCutPage()) return;
        if (auto* frame = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(28791, nullptr, 0, 0, 0))) {
            frame->ActivateFrame(-1);
            frame->RequestPageData();
        }
        return;
    }
    case 28792:
        if (!OpenToolWindow(id, this)) ShowMissingWindowNotice(this, "HA股价差比较");
        return;
    case 28778:
    case 29252: RunPeriodPopup(); return;
    case 29251:
        // The main window's information tree: shown or hidden.
        if (HasInfoTreeBar()) ShowInfoTreeBar(0, -1);
        else ShowMissingWindowNotice(this, "信息树");
        return;
    case 28793:
        if (!OpenToolWindow(id, this)) ShowMissingWindowNotice(this, "用户反馈");
        return;
    case 28826: OpenSettingsSheet(this, 30849); return;
    case 28901: OpenSettingsSheet(this, 10020); return;
    default: break;
    }
    if (id >= kFirstChartScroll && id <= kLastChartScroll) {
        ScrollActiveChart(id);
        return;
    }
    // A common indicator or moving-average group: the page puts it on its
    // K-line (or shows its stock's K-line with it).
    if ((id > kCommonIndicatorPlaceholder && id <= kLastCommonIndicator) || (id >= kMaGroupPlaceholder && id <= kLastMaGroup)) {
        if (CViewCutPage* page = GetKLineCommandPage()) page->SendMessage(WM_COMMAND, id, 0);
        return;
    }
    if (id >= 28795 && id <= 28825) {
        char program[1024] = {};
        GetPrivateProfileString("system", CString::Formatted("%u", id), "", program, sizeof program,
                                AfxGetApp() ? AfxGetApp()->m_pszProfileName : nullptr);
        if (program[0])
            launcher::Start(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr, program, CString(), CString(),
                            launcher::Caller::kTrader);
        return;
    }
    if (id >= 28880 && id <= 28900) ChooseScheme(id);
    if (ActivateListedWindow(id) || OpenListedPage(id)) return;
    for (const NamedFormula& named : kNamedFormulas)
        if (named.id == id) {
            CEnvironment* env = GetEnvironment();
            CExpValue* formula = env ? env->FindFormulaValue(named.name, named.type) : nullptr;
            CVqChildFrame* active = GetActiveChildFrame(nullptr);
            if (formula && active) active->SendMessage(g_uMsgCompileDragData, kApplyFormula, reinterpret_cast<LPARAM>(formula));
            return;
        }
    if (id >= 29179 && id <= 29238) {
        // The star field's axis items and the figures' own items: the page's
        // active figure runs them.
        CViewCutPage* page = GetActiveCutPage();
        if (CVqDrawObj* figure = page ? page->GetActiveFigure() : nullptr) figure->OnCommand(id, 0);
        return;
    }
    if (id >= kFirstHongKongIndex && id <= kLastHongKongIndex) ShowHongKongIndex(id);
    if (id >= kFirstExternalProgram && id <= kLastExternalProgram + 1) {
        // A listed program starts; the placeholder (no program listed)
        // offers the external order programs at the cursor.
        if (!ReadExternalProgramById(id, nullptr).IsEmpty()) {
            RunExternalProgram(id, this);
        } else {
            CPoint at;
            ::GetCursorPos(&at);
            RunExternalOrderMenu(this, at.x, at.y);
        }
    }
}

CViewCutPage* CVqChildFrame::ScrollableChartPage() {
    if (!GetActiveChildFrame(nullptr)) return nullptr;
    CViewCutPage* page = GetActiveCutPage();
    if (!page || (page->m_nContentKind != 4 && page->m_nContentKind != 5)) return nullptr;
    if (!page->GetActiveFigure() && !page->GetCurrentCut()) return nullptr;
    const StockInfo* stock = page->GetCurrentStock();
    if (!stock || stock->m_szName[0] == 0 || std::strncmp(stock->m_code.m_szCode, "000001", 6) == 0) return nullptr;
    return page;
}

void CVqChildFrame::ScrollActiveChart(UINT id) {
    if (CViewCutPage* page = ScrollableChartPage())
        page->SendMessage(kPageRecordMessage, kScrollRecord, static_cast<LPARAM>(id - kFirstChartScroll));
}

void CVqChildFrame::RunColouringPopup(UINT id) {
    CMenu menu;
    if (!BuildColouringMenu(&menu, id)) return;
    // The chart in front marks the colourings it shows: the page's active
    // figure, or the chart region a page of several regions shows.
    CViewCutPage* page = GetActiveCutPage();
    CVqDrawObj* figure = page ? page->GetActiveFigure() : nullptr;
    if (!figure && page) figure = page->GetCurrentCut();
    if (figure) figure->OnCommand(id, reinterpret_cast<LPARAM>(&menu));
    CPoint at;
    ::GetCursorPos(&at);
    if (CMainFrame* main = MainFrame())
        if (CControlBar* bar = main->GetMainToolBar(); bar && bar->IsWindowVisible()) {
            CRect rect;
            bar->GetWindowRect(&rect);
            at.x = rect.left;
        }
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(kTrackFlags, at.x, at.y, this));
    if (chosen) SendMessage(WM_COMMAND, chosen, 0);
}

int BuildColouringMenu(CMenu* menu, UINT id) {
    if (!menu || (id != kColouringMenu && id != kChannelMenu) || !menu->CreatePopupMenu()) return 0;
    for (const NamedFormula& named : kNamedFormulas) {
        const bool colouring = named.id <= 29254;
        if (colouring == (id == kColouringMenu)) menu->AppendMenu(MF_STRING, named.id, named.name);
    }
    return menu->GetMenuItemCount();
}

void FillHongKongIndexMenu(CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    if (!menu) return;
    // The item heads the list: the stocks follow it.
    ui->Enable(FALSE);
    DeleteItemsAfter(menu, ui->m_nIndex);
    {
        MarketReadLock lock;
        int first = 0, end = 0;
        const MarketInfo* market = GetMarketInfo(kHongKongIndexMarket);
        if (market && HongKongIndexRange(*market, first, end))
            for (int i = first; i < end && kFirstHongKongIndex + (i - first) <= kLastHongKongIndex; ++i)
                if (const StockInfo* stock = market->GetStock(i)) {
                    const char* text = stock->m_szName[0] ? stock->m_szName : stock->m_code.m_szCode;
                    const size_t size = stock->m_szName[0] ? sizeof stock->m_szName : sizeof stock->m_code.m_szCode;
                    CString name(text, static_cast<int>(strnlen(text, size)));
                    menu->AppendMenu(MF_STRING, kFirstHongKongIndex + static_cast<UINT>(i - first), name.Trim().GetString());
                }
    }
    ContinueAfterLastItem(ui, menu);
}

void FillStarFieldAxisMenu(CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    if (!menu) return;
    const UINT placeholder = ui->m_nID;
    const char* section = placeholder == kStarFieldX ? "星空图X" : "星空图Y";
    const CString profile = GetMainProfilePath();
    menu->DeleteMenu(ui->m_nIndex, MF_BYPOSITION);
    const int current = static_cast<int>(GetPrivateProfileInt(section, "Current", 0, profile));
    UINT at = ui->m_nIndex;
    int inserted = 0;
    for (int i = 0; i < kStarFieldListLength; ++i) {
        const UINT item = placeholder + static_cast<UINT>(i);
        const int column = static_cast<int>(GetPrivateProfileInt(section, CString::Formatted("%u", item), 0, profile));
        if (column == 0 || !IsColumnDefined(column)) continue;
        const UINT brk = inserted >= 10 && inserted % 10 == 0 ? MF_MENUBREAK : 0;
        menu->InsertMenu(at++, MF_BYPOSITION | MF_STRING | brk, item, GetColumnCaption(column).GetString());
        if (column == current) menu->CheckMenuRadioItem(item, item, item, MF_BYCOMMAND);
        // An item in the placeholder's place and with its id gets the
        // state the update walk gives the placeholder.
        if (inserted == 0 && item == placeholder) {
            ui->Enable(TRUE);
            ui->SetRadio(column == current);
        }
        ++inserted;
    }
    ui->m_nIndex = at > 0 ? at - 1 : 0;
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}

void CVqChildFrame::EnableKLineItem(CCmdUI* ui) {
    // An indicator or line group goes to the K-line: the one shown, or that
    // of the page's stock.
    CViewCutPage* page = GetKLineCommandPage();
    ui->Enable(page && (page->ShowsKLineChart() || page->HasStockForCharts()));
}

void CVqChildFrame::FillPageLineItems(CCmdUI* ui) {
    CMenu* menu = MenuOf(ui);
    // Only an item of the menu itself, not one that opens a sub-menu.
    if (!menu || ui->m_pSubMenu) return;
    DeleteItemsAfter(menu, ui->m_nIndex);
    // The K-line the items go to marks the group it uses.
    if (CViewCutPage* page = GetKLineCommandPage()) {
        if (ui->m_nID == kMaGroupPlaceholder) page->AppendMaGroupItems(menu, kMaGroupPlaceholder + 1);
        else BuildCommonIndicatorMenu(menu);
    }
    ContinueAfterLastItem(ui, menu);
}

void CVqChildFrame::RunTechListPopup(UINT id) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    BuildTechListMenu(&menu, id);
    const CPoint at = PopupPoint();
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(kTrackFlags, at.x, at.y, this));
    if (!chosen) return;
    CString text;
    menu.GetMenuString(chosen, text, MF_BYCOMMAND);
    std::vector<CString> parts;
    if (SplitText(text, "\t", parts) < 2 || parts.size() < 2) return;
    CEnvironment* env = GetEnvironment();
    CExpValue* formula = env ? env->FindFormulaValue(parts[1], kFormulaKindIndicator) : nullptr;
    if (!formula) return;
    if (CViewCutPage* page = GetActiveCutPage(); page && page->m_nContentKind != 4 && page->m_nContentKind != 5)
        if (const StockInfo* stock = page->GetCurrentStock())
            if (auto* chart = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(-1, nullptr, 0, 0, 0)))
                if (CViewCutPage* target = chart->GetActiveCutPage()) target->ShowStockInPage(stock, TRUE);
    if (CVqChildFrame* active = GetActiveChildFrame(nullptr))
        active->SendMessage(g_uMsgCompileDragData, kApplyFormula, reinterpret_cast<LPARAM>(formula));
}

void CVqChildFrame::ChooseScheme(UINT id) {
    const bool font = id >= 28890;
    std::vector<CString> names;
    ReadTemplSectionNames(names, font ? kSchemeFonts : kSchemeColors);
    // 28879, before the colour schemes, is the menu's placeholder.
    const int n = static_cast<int>(id) - (font ? 28890 : 28880);
    if (n < 0 || n >= static_cast<int>(names.size())) return;
    CEnvironment* env = GetEnvironment();
    if (!env) return;
    CString color, fontScheme, hotKey;
    env->LoadTemplateNames(color, fontScheme, hotKey);
    if ((font ? fontScheme : color).CompareNoCase(names[static_cast<size_t>(n)]) == 0) return;
    FocusKeeper keeper;
    if (font) {
        env->SaveTemplateNames(color, names[static_cast<size_t>(n)], hotKey);
        env->ChangeFontZoom(0);
    } else {
        env->SaveTemplateNames(names[static_cast<size_t>(n)], fontScheme, hotKey);
    }
    ApplyCurrentSchemes("", TRUE, font ? TRUE : FALSE);
    if (!font)
        if (CWnd* main = AfxGetMainWnd()) main->Invalidate();
}

void CVqChildFrame::OnUpdateCommandRanges(CCmdUI* ui) {
    if (!ui) return;
    const UINT id = ui->m_nID;
    CEnvironment* env = GetEnvironment();
    switch (id) {
    // Each step is offered unless the zoom cannot go further that way.
    case 28773: ui->Enable(env && !env->IsFontZoomAtLimit(0)); return;
    case 28774: ui->Enable(env && !env->IsFontZoomAtLimit(1)); return;
    case 28794: ui->Enable(FALSE); return;  // the program has no home page
    // The start page in front has nothing to bring forward.
    case 28762: ui->Enable(!IsStartPageInFront(this)); return;
    case kHongKongIndexMenu: FillHongKongIndexMenu(ui); return;
    case kStarFieldX:
    case kStarFieldY: FillStarFieldAxisMenu(ui); return;
    case kMaGroupPlaceholder:
        EnableKLineItem(ui);
        FillPageLineItems(ui);
        return;
    case kCommonIndicatorPlaceholder: FillPageLineItems(ui); return;
    default: break;
    }
    if ((id > kCommonIndicatorPlaceholder && id <= kLastCommonIndicator) || (id > kMaGroupPlaceholder && id <= kLastMaGroup))
        return EnableKLineItem(ui);
    if (id >= kFirstChartScroll && id <= kLastChartScroll) {
        CViewCutPage* page = GetActiveCutPage();
        ui->Enable(page && page->GetCurrentStock() && (page->m_nContentKind == 4 || page->m_nContentKind == 5));
        return;
    }
    if (const WORD marketClass = ClassOfQuoteList(id)) {
        ui->Enable(HasMarketOfClass(marketClass));
        return;
    }
    if (id >= 28763 && id <= 28767) {
        static constexpr WORD kCategoryClasses[] = {0x1000, 0x2000, 0x4000, 0x5000, 0x8000};
        FillMarketCategoryMenu(ui, kCategoryClasses[id - 28763], ShownQuoteListKind(*this));
        return;
    }
    if (id == 29115) return FillPageListMenu(ui);
    if (id == 29157 || id == 29158) return FillWindowListMenu(ui);
    if ((id > 29158 && id <= 29178) || (id >= 29116 && id <= 29156)) return;
    if (id >= 28880 && id <= 28889 && env) {
        std::vector<CString> names;
        ReadTemplSectionNames(names, kSchemeColors);
        CString color, fontScheme, hotKey;
        env->LoadTemplateNames(color, fontScheme, hotKey);
        const size_t n = id - 28880;
        ui->SetCheck(n < names.size() && names[n].CompareNoCase(color) == 0 ? 1 : 0);
        return;
    }
    // The rest is the main frame's (its scheme and program menu builders).
    ui->ContinueRouting();
}

void CVqChildFrame::RunPeriodPopup() {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    const StockInfo* stock = FetchCurrentStock();
    const bool exchange = stock && (stock->m_code.m_wMarket & 0xF000) == 0x8000;
    for (const PeriodItem& item : kPeriodItems)
        if (item.id != kThreeHourPeriod || exchange) menu.AppendMenu(MF_STRING, item.id, item.text);
    CPoint at;
    ::GetCursorPos(&at);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(kTrackFlags, at.x, at.y, this));
    if (chosen) SendMessage(WM_COMMAND, chosen, 0);
}

void CVqChildFrame::ShowHongKongIndex(UINT id) {
    CStockLabel label;
    {
        MarketReadLock lock;
        const MarketInfo* market = GetMarketInfo(kHongKongIndexMarket);
        int first = 0, end = 0;
        if (!market || !HongKongIndexRange(*market, first, end)) return;
        const int number = static_cast<int>(id - kFirstHongKongIndex);
        if (number < 0 || first + number >= end) return;
        const StockInfo* stock = market->GetStock(first + number);
        if (!stock) return;
        label.SetCode(&stock->m_code);
    }
    SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
}
