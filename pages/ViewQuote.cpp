/*
 * Gives a quote page the tab strip that belongs to its page kind. After each page change
 * AfterShowPage looks up the strip in m_strips or creates it, refills it when the strip or the
 * market kind changed, and hands it to ShowTabStrip, which sets the shown flag and lays out the
 * charts again. Strips are kept per kind and reused; the others are hidden and disabled. The rest
 * handles double clicks, stocks picked from outside and a text for index pages that have no
 * regions.
 */
#include "pages/ViewQuote.h"

#include "app/ProfileHelpers.h"
#include "bars/tabs/NuvCoolTab.h"
#include "data/StockInfo.h"
#include "pages/DialogBarBaseEx.h"
#include "bars/FrameBarMap.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNCREATE(CViewQuote, CViewCutPage)

namespace {

constexpr DWORD kStripStyle = 0x88000;
constexpr DWORD kIndicatorItem = 0x2000000;
constexpr DWORD kTemplateItem = 0x4000000;
constexpr DWORD kStarFieldItems = 0x100061;  // 沪深 (marked), 板块, 自定
constexpr UINT kPageTabMenu = 31912;
constexpr int kStockPickKind = 0x1000;
constexpr int kNotAStock = 0x1001;

// The page tabs of the star field and Gann pages.
const ResourceRegistrar s_pageTabMenu([] {
    MenuResourceItem popup{"页面", 0, MF_POPUP, {}};
    for (const auto& [text, id] : {std::pair<const char*, UINT>{"分时走势", 30013},
                                   {"技术分析", 30012},
                                   {"个股资料", 30014},
                                   {"网上F10", 28696},
                                   {"所属板块...", 30045},
                                   {"备忘录...", 29804},
                                   {"到板块...", 29998}})
        popup.children.push_back(MenuResourceItem{text, id, MF_STRING, {}});
    // FillStrip hands this id to FillMenuTabs for page kinds 114 and 116.
    RegisterMenuResource(kPageTabMenu, {popup});
});

bool IsKLineKind(int kind) { return kind == 36 || kind == 105; }
bool IsIntradayKind(int kind) { return kind == 96 || kind == 113 || kind == 115; }
// Each kind accepted here needs its branch in FillStrip; a strip left without items is not shown.
bool HasStripKind(int kind) { return IsKLineKind(kind) || IsIntradayKind(kind) || kind == 114 || kind == 116; }
// The major-index page kinds; their regions come with the index pages.
bool IsIndexPageKind(LONG kind) { return kind >= 16 && kind <= 34; }

}  // namespace

CViewQuote::~CViewQuote() {
    // Cleared first because it points to a strip owned by m_strips. The windows are then destroyed
    // before their objects, unless they have already gone with the parent window.
    m_pBottomTab = nullptr;
    for (auto& [kind, strip] : m_strips)
        if (strip && ::IsWindow(strip->GetSafeHwnd())) strip->DestroyWindow();
    m_strips.clear();
}

int CViewQuote::ShownMarketKind() {
    const StockInfo* stock = GetCurrentStock();
    // Keeps the top four bits: market 0x1141 gives 0x1000. Without a stock the result is 0.
    return stock ? (stock->m_code.m_wMarket & 0xF000) : 0;
}

CNuvCoolTab* CViewQuote::GetStripOfKind(int kind) const {
    // Kinds are cut to 16 bits here and in CreateStrip, so both use the same key. The map keeps
    // ownership of the strip returned.
    const auto found = m_strips.find(static_cast<WORD>(kind));
    return found == m_strips.end() ? nullptr : found->second.get();
}

void CViewQuote::HideStrips(const CNuvCoolTab* keep) {
    for (auto& [kind, strip] : m_strips) {
        // The kept strip is skipped together with its companion, and null hides them all. The
        // others are disabled as well, so they take no input; ShowTabStrip enables the chosen one
        // again.
        if (!strip || strip.get() == keep) continue;
        for (CNuvCoolTab* window : {strip.get(), strip->GetCompanionStrip()}) {
            if (!window || !::IsWindow(window->GetSafeHwnd())) continue;
            window->ShowWindow(SW_HIDE);
            window->EnableWindow(FALSE);
        }
    }
}

// Not a plain lookup: finding a strip also hides the others. If there is none, nothing is hidden
// until AfterShowPage has tried to create one.
CNuvCoolTab* CViewQuote::GetPageTabStrip() {
    CNuvCoolTab* strip = GetStripOfKind(static_cast<int>(GetPageRequest().m_lId));
    if (strip) HideStrips(strip);
    return strip;
}

CNuvCoolTab* CViewQuote::CreateStrip(int kind) {
    CNuvCoolTab* made = CreateCoolTab(this, kStripStyle, nullptr);
    // A strip that cannot be made leaves the kind without one.
    if (!made) return nullptr;
    std::unique_ptr<CNuvCoolTab> strip(made);
    if (IsKLineKind(kind)) {
        // FillStrip compares the image of the chosen fixed item with these two values to decide
        // what to fill in.
        strip->AddFixedItems(kIndicatorItem | kTemplateItem, nullptr);
        // A companion is added only where the strip has none, and it starts disabled. If it cannot
        // be made, the strip works without it.
        if (!strip->GetCompanionStrip())
            if (CNuvCoolTab* second = CreateCoolTab(this, kStripStyle, nullptr)) {
                strip->SetCompanionStrip(second);
                strip->EnableCompanionStrip(FALSE, this);
            }
    }
    // Taken before the move, after which the unique_ptr is null.
    CNuvCoolTab* kept = strip.get();
    m_strips[static_cast<WORD>(kind)] = std::move(strip);
    return kept;
}

void CViewQuote::FillStrip(int kind, CNuvCoolTab* strip) {
    if (IsKLineKind(kind)) {
        // The fixed item chosen last decides: the templates or the indicators.
        const int position =
            GetPrivateProfileInt("Tab设置", "K线图里TAB选中项位置", 0, GetAdvanceFileCfgPath().GetString());
        // With no fixed item at the stored position, the indicators are filled in and no fixed
        // item is made active.
        const CoolTabItem* fixed = strip->GetFixedItem(position);
        if (!fixed || fixed->image == static_cast<int>(kIndicatorItem))
            FillIndicatorTabs(strip);
        else if (fixed->image == static_cast<int>(kTemplateItem))
            FillTemplateTabs(strip);
        if (fixed) strip->SetActiveFixedItem(position);
    } else if (IsIntradayKind(kind)) {
        FillIntradayTabs(strip);
    } else if (kind == 114) {
        strip->AddFixedItems(kStarFieldItems, nullptr);
        FillMenuTabs(strip, kPageTabMenu);
    } else if (kind == 116) {
        FillMenuTabs(strip, kPageTabMenu);
    }
}

void CViewQuote::AfterShowPage(int shown) {
    CViewCutPage::AfterShowPage(shown);
    // An open information bar of the frame follows the page's stock.
    if (CPageHostFrame* frame = GetChildFrame()) {
        auto* bar = dynamic_cast<CDialogBarBaseEx*>(LookupWordMap(GetFrameBarMap(frame), kInfoBarKind));
        if (StockInfo* stock = GetCurrentStock(); bar && stock && bar->IsBarOpen()) bar->SetStock(stock, nullptr);
    }
    const int kind = static_cast<int>(GetPageRequest().m_lId);
    // Pages in host mode 2 and kinds without tabs give up their strip, and the charts get its
    // space back.
    if (IsHostMode(2) || !HasStripKind(kind)) {
        HideStrips(nullptr);
        ShowTabStrip(nullptr);
        return;
    }
    CNuvCoolTab* strip = GetPageTabStrip();
    const int marketKind = ShownMarketKind();
    bool fill = true;
    if (strip) {
        // The tabs are kept only if this strip was the last one filled, still has items and the
        // market kind is unchanged. Going from market 0x1101 to 0x1141 keeps them, as both are
        // 0x1000; 0x2101 refills them. A kept strip just loses its selection.
        if (strip->GetItemCount() > 0 && marketKind == m_lastMarketKind && strip == m_lastFilled) {
            strip->SetCurSel(-1);
            fill = false;
        } else {
            m_lastFilled = strip;
            m_lastMarketKind = marketKind;
            strip->DeleteAllItems();
            if (CNuvCoolTab* second = strip->GetCompanionStrip()) second->DeleteAllItems();
        }
    } else {
        // If creation fails, strip is null: HideStrips then hides all, and the page is shown
        // without tabs.
        strip = CreateStrip(kind);
        HideStrips(strip);
    }
    if (strip && fill) FillStrip(kind, strip);
    // Must follow the filling, because the item count decides whether the strip is shown.
    ShowTabStrip(strip && strip->GetItemCount() > 0 ? strip : nullptr);
}

BOOL CViewQuote::ShowTabStrip(CNuvCoolTab* strip) {
    if (!strip) HideStrips(nullptr);
    // Read before the flag changes below. It tells whether a strip has just disappeared, in which
    // case the charts must be laid out again; going from none to none skips that work.
    const DWORD before = m_dwStyle & kHostBottomTabShown;
    m_pBottomTab = strip;
    if (strip) {
        strip->EnableWindow(TRUE);
        m_dwStyle |= kHostBottomTabShown;
    } else {
        m_dwStyle &= ~kHostBottomTabShown;
    }
    if (strip || before) {
        // The charts take what the strip leaves of the drawing area.
        LayoutBottomTab();
        LayoutCuts(CRect());
    }
    return strip != nullptr;
}

void CViewQuote::OnLButtonDblClk(UINT flags, CPoint point) {
    const CPoint logical = DeviceToLogical(point);
    if (CVqDrawObj* region = GetCurrentCut())
        if (region->OnLButtonDblClk(flags, logical.x, logical.y, 0)) return;
    const LONG kind = GetPageRequest().m_lId;
    // On these page kinds a double click outside any region that uses it does nothing.
    if (kind == 80 || kind == 114 || kind == 115 || kind == 116) return;
    if (IsHostMode(2) || (m_dwStyle & kHostPickState)) {
        // Calls CVqBaseView directly and so passes over the handling of CViewCutPage.
        CVqBaseView::OnLButtonDblClk(flags, point);
        return;
    }
    // The double click is F5: technical analysis <-> intraday trend.
    SendMessage(WM_KEYDOWN, VK_F5, 0);
}

// A pick of the same market kind as the shown stock, or with no stock shown, is confirmed as Enter
// with repeat 0x1000. For another market kind the pick code is returned and the caller has to act
// on it. Anything that is not a stock pick gives 0.
int CViewQuote::OnStockChosen(int code, const StockPick* pick) {
    if (code != kStockPickKind || !pick || pick->kind == kNotAStock) return 0;
    const StockInfo* shown = GetCurrentStock();
    if (!shown || (shown->m_code.m_wMarket & 0xF000) == (pick->code.m_wMarket & 0xF000))
        return HandleKeyDown(VK_RETURN, 0x1000, 0);
    return kStockPickKind;
}

LRESULT CViewQuote::SendPageMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // SendMessage needs a window handle, so before creation or after destruction the result is 0.
    return GetSafeHwnd() ? SendMessage(message, wParam, lParam) : 0;
}

CString CViewQuote::PlaceholderText() {
    return IsIndexPageKind(GetPageRequest().m_lId) ? CString("大盘分析图尚未完成。") : CString();
}

void CViewQuote::DrawOverlay(CDC* pDC, const CRect& rect) {
    // Paints only while the page has no regions, so the text never covers a chart.
    if (!m_objects.empty()) return;
    const CString text = PlaceholderText();
    if (text.IsEmpty()) return;
    pDC->FillSolidRect(&rect, RGB(0, 0, 0));
    pDC->SetTextColor(RGB(192, 192, 192));
    pDC->SetBkMode(TRANSPARENT);
    // A band 32 units high with a margin of 8 at the top and sides; the single line is centred
    // vertically in it.
    CRect textRect(rect.left + 8, rect.top + 8, rect.right - 8, rect.top + 40);
    pDC->DrawText(text, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
