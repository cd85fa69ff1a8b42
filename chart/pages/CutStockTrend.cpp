// The intraday page: construction, its figures, stock changes and layout.
#include "chart/pages/CutStockTrend.h"

#include <algorithm>
#include <cstring>

#include "app/ProfileHelpers.h"
#include "chart/figures/DrawTNewsList.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainterEx.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "formula/CVqDataSource.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/Profile.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/special/DrawHSplitBar.h"
#include "comm/CommManager.h"
#include "platform/ui/Menu.h"

IMPLEMENT_SERIAL(CCutStockTrend, CCutBase, 0)

using namespace trendstate;

namespace {
// Option bits of the page's formula data source.
constexpr DWORD kDataSourceOptions = 0x120000;
}  // namespace

CCutStockTrend::CCutStockTrend() { ResetFields(); }

CCutStockTrend::CCutStockTrend(const CRect& rect, CVqView* host, const StockInfo* stock, DWORD kindBits)
    : CCutBase(rect, 0, host, 0) {
    // The fields are reset before the figures are made, since ResetFields nulls the figure
    // pointers. The state bits must also be set first: CreateFigures tests them to choose styles,
    // buttons and sub mode.
    ResetFields();
    SetState(0x1 | kindBits);
    m_bNarrow = (kindBits & (kMini | kMultiDay)) ? 1 : 0;
    CreateFigures(stock, host);
}

CCutStockTrend::~CCutStockTrend() {
    if (m_nDelayTimer) {
        // The timer belongs to the host's window, so it can be killed only while the host still
        // has one.
        if (CVqView* host = GetOwnHost(); host && host->GetWindowObject())
            ::KillTimer(host->GetWindow(), m_nDelayTimer);
        m_nDelayTimer = 0;
    }
}

BOOL CCutStockTrend::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutStockTrend)); }

void CCutStockTrend::ResetFields() {
    m_pStock.reset();
    m_pPriceFigure = nullptr;
    m_pVolumeFigure = nullptr;
    m_pRatioFigure = nullptr;
    m_pForceFigure = nullptr;
    m_pHoldFigure = nullptr;
    m_pNewsFigure = nullptr;
    m_pSecondPriceFigure = nullptr;
    m_pUpperFigure = m_pLowerFigure = nullptr;
    m_nSlotCapacity = m_nSlotCount = 0;
    m_nPrevClose = 0;
    m_dLastTotalVolume = m_dTotalAmount = 0.0;
    m_nCursorBar = -1;
    m_ptReserved1 = m_ptReserved2 = CPoint(-1, -1);
    m_nLotSize = 100;
    m_fPriceUnit = 1000.0f;
    m_nPriceDecimals = 2;
    m_nDayMinutes = 240;
    m_nDays = 2;
    m_nScrollStep = -1;
    m_historyDay.Clear();
    m_bCreateLabels = 1;
    m_bInfoLoaded = m_bInfoShown = 0;
    // The data source is made once and survives a later reset, unlike the other fields here.
    if (!m_pDataSource) m_pDataSource = std::make_unique<CVqDataSource>(kDataSourceOptions);
}

// Hands the figure to the page, which owns it from then on, and returns a plain pointer for the
// member fields. The owner is set before adoption and the host after it.
template <typename Figure>
Figure* CCutStockTrend::TakeFigure(std::unique_ptr<Figure> figure, CVqView* host) {
    Figure* raw = figure.get();
    raw->SetOwner(this);
    AdoptFigure(std::move(figure));
    raw->SetHost(host);
    return raw;
}

void CCutStockTrend::CreateFigures(const StockInfo* stock, CVqView* host) {
    if (!host) return;
    // The low byte of the page kind is a character: '0' to '5' select a sub mode and any other
    // value falls back to '0'. A mini page is held to '0' whatever the host asked for.
    const int mode = host->GetPageRequest().m_lKind & 0xFF;
    m_nSubMode = (mode >= '0' && mode <= '5') ? mode : '0';
    if (TestState(kMini)) m_nSubMode = '0';
    const bool narrowAxes = NarrowAxes();

    auto price = std::make_unique<CDrawTStockTrend>(CRect(), CRect(), 0);
    if (host->IsPageState(kPageKind272)) price->SetName("[历史分时走势]");
    // SetFigureStyle takes the bits to set, then the bits to clear. The mini test comes first, so
    // a page with both the mini and the multi-day bit gets the mini style.
    if (TestState(kMini)) SetFigureStyle(price.get(), 0x2020040, 0x10010);
    else if (TestState(kMultiDay)) SetFigureStyle(price.get(), 0x20000, 0x50000);
    else SetFigureStyle(price.get(), 0x40, 0);
    if (narrowAxes) SetFigureStyle(price.get(), 0x2060040, 0x14010);
    m_pPriceFigure = TakeFigure(std::move(price), host);
    m_pUpperFigure = m_pPriceFigure;
    m_nScrollStep = m_pPriceFigure->m_nFirstBar;

    auto volume = std::make_unique<CDrawTVolume>(CRect(), CRect(), 0x88080);
    if (!TestState(kMini | kHistory)) {
        volume->m_pTitleButtons = std::make_unique<CObjButtonBar>();
        volume->m_pTitleButtons->AddButton("gggl.bmp,0,1", static_cast<int>(volume->GetId()));
    }
    if (TestState(kMini)) SetFigureStyle(volume.get(), 0, 0x10010);
    else if (TestState(kMultiDay)) SetFigureStyle(volume.get(), 0, 0x50000);
    if (narrowAxes) SetFigureStyle(volume.get(), 0, 0x10010);
    m_pVolumeFigure = TakeFigure(std::move(volume), host);
    m_pLowerFigure = m_pVolumeFigure;

    m_pRatioFigure = TakeFigure(std::make_unique<CDrawTVolumeRatio>(CRect(), CRect()), host);
    m_pHoldFigure = TakeFigure(std::make_unique<CDrawTotalHoldings>(CRect(), CRect()), host);
    m_pNewsFigure = TakeFigure(std::make_unique<CDrawTNewsList>(CRect(), CRect()), host);
    m_pSecondPriceFigure = TakeFigure(std::make_unique<CDrawTStockTrend>(CRect(), CRect(), 0), host);
    m_pForceFigure = TakeFigure(std::make_unique<CDrawTBuySellForce>(CRect(), CRect()), host);
    for (CVqMinuteFigure* f : SubFigures()) f->SetVisible(FALSE, nullptr, FALSE);
    for (int k = 0; k < 2; ++k) {
        auto bar = std::make_unique<CDrawHSplitBar>(CRect(), host, this);
        bar->SetKindAndId(0x10000 + static_cast<DWORD>(k), 0);
        bar->SetGridPos(2, 2);
        m_pSplitBars[k] = static_cast<CDrawHSplitBar*>(AdoptAuxObject(std::move(bar)));
    }
    // Only the first bar is linked here, between price and volume. The second stays without
    // neighbours at this point.
    m_pSplitBars[0]->AddAbove(m_pPriceFigure->GetId());
    m_pSplitBars[0]->AddBelow(m_pVolumeFigure->GetId());

    if (!TestState(kMini | kHistory)) {
        // Asked without a key name, the profile call returns all key names of the section, each
        // ended by a null and the list by one more. The loop therefore steps by length plus one
        // and stops at the empty name; a missing section gives an empty list at once.
        char keys[4096] = {};
        const CString file = GetAdvanceFileCfgPath();
        ::GetPrivateProfileString("分时-顶部标签按钮", nullptr, "", keys, sizeof keys, file.GetString());
        for (const char* key = keys; *key; key += std::strlen(key) + 1) {
            char value[512] = {};
            ::GetPrivateProfileString("分时-顶部标签按钮", key, "", value, sizeof value, file.GetString());
            if (value[0]) m_buttonBar.AddButton(value);
        }
        if (!host->TestHostFlag(kHostEmbedded)) m_buttonBar.AddButton("Right.bmp,0,3,,,隐藏/显示右小图", 0, "Left.bmp");
    }
    // Comes last because the figures must exist before the stock's data is loaded. A null stock
    // returns -1 and leaves the page without a stock.
    ChangeStock(stock);
}

// ---- stock ----------------------------------------------------------------------------

bool SameStockRecord(const StockInfo* a, const StockInfo* b) {
    // A null on either side counts as different, so the first stock given to an empty page goes
    // through the full change. The texts are compared over their whole arrays, including bytes
    // after the terminator.
    if (!a || !b) return false;
    return std::memcmp(&a->m_code, &b->m_code, sizeof a->m_code) == 0 &&
           std::memcmp(a->m_szName, b->m_szName, sizeof a->m_szName) == 0 &&
           std::memcmp(a->m_szShortCode, b->m_szShortCode, sizeof a->m_szShortCode) == 0 &&
           a->m_lPrevClose == b->m_lPrevClose && a->m_lAvgVolume5 == b->m_lAvgVolume5;
}

// Returns -1 for no stock, 0 for the same record or without a data sink, else the result of
// LoadStockData. The same record only goes to the host again, so the series and labels stay as
// they are.
int CCutStockTrend::ChangeStock(const StockInfo* stock) {
    if (!stock) return -1;
    CVqView* host = GetOwnHost();
    if (SameStockRecord(m_pStock.get(), stock)) {
        if (host) host->SetCutStock(stock);
        return 0;
    }
    // Leaves before m_pStock is touched, so a later call with this stock still counts as a change.
    if (!GetFrameDataSink()) return 0;
    const MarketKindInfo* kind = GetKindInfo(stock->m_code.m_wMarket);
    // One slot more than the market's trading minutes, 241 for a 240-minute day; an unknown market
    // or one without minutes gets 241 as well.
    m_nDayMinutes = kind && kind->m_nTradingMinutes > 0 ? kind->m_nTradingMinutes + 1 : 241;
    if (TestState(kMultiDay)) OnCommand(trendcmd::kToday, 0);
    if (!m_pStock) m_pStock = std::make_unique<StockInfo>();
    m_pStock->CopyFrom(*stock);
    // A stock that was an overlay becomes the main one, so its overlay goes; otherwise it would be
    // shown twice. The overlay's own record address is the selector, since RemoveOverlays finds it
    // by that address and not by the caller's copy.
    if (FindOverlay(stock)) RemoveOverlays(reinterpret_cast<intptr_t>(FindOverlay(stock)->GetStockRecord()), 0);
    if (host) host->SetCutStock(stock);
    if (m_pPriceFigure) m_pPriceFigure->SetStockRecord(stock);
    m_rcTimeLabel.SetRectEmpty();
    m_rcPriceLabel.SetRectEmpty();
    return LoadStockData(m_pStock.get());
}

MarketType CCutStockTrend::StockMarket() const { return m_pStock ? m_pStock->m_code.m_wMarket : 0; }

bool CCutStockTrend::IsForex() const { return MarketClassOf(StockMarket()) == kMarketClassForex; }

BOOL CCutStockTrend::IsNewsFigureAllowed() const {
    CVqView* host = GetOwnHost();
    if (host && host->TestHostFlag(kHostEmbedded)) return FALSE;
    return !TestState(kMini | kHistory | kMultiDay | kIndexMini);
}

// ---- menus ----------------------------------------------------------------------------

int CCutStockTrend::UpdateMenu(CMenu* menu) {
    if (!menu || !menu->GetSafeHmenu()) return 0;
    // Item 28406 stands for sub mode '3' and stays only for futures, or while the page has no
    // stock.
    if (m_pStock && MarketClassOf(StockMarket()) != kMarketClassFutures) menu->DeleteMenu(28406, MF_BYCOMMAND);
    UINT checked = 0;
    switch (m_nSubMode) {
    case '0': checked = 28403; break;
    case '1': checked = 28405; break;
    case '2': checked = 28404; break;
    case '3': checked = 28406; break;
    case '5': checked = 28409; break;
    default: break;
    }
    if (checked) menu->CheckMenuRadioItem(28403, 28409, checked, MF_BYCOMMAND);
    if (TestState(kMultiDay)) {
        // m_nDays counts the days before today: 0 checks the today item, 1 checks 29937 and 2
        // checks 29938. ShownDays adds today, so 2 means three days on the page.
        const UINT item = m_nDays == 0 ? trendcmd::kToday : trendcmd::kDaysBase + m_nDays;
        menu->CheckMenuRadioItem(trendcmd::kToday, trendcmd::kDaysLast, item, MF_BYCOMMAND);
    }
    if (!PastDaysReachable())
        for (UINT id = trendcmd::kDaysFirst; id <= trendcmd::kDaysLast; ++id)
            menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    return 0;
}

bool CCutStockTrend::PastDaysReachable() {
    CCommManager* manager = GetCommManager();
    return manager && manager->CountConnected() > 0;
}

int CCutStockTrend::ShownDays() const {
    // The tick and past-day states are tested before the multi-day one and give 0 even when that
    // bit is set too.
    if (TestState(kTick | kHistory)) return 0;
    return TestState(kMultiDay) ? m_nDays + 1 : 1;
}

// ---- figures' view of the page --------------------------------------------------------

int CCutStockTrend::TrendGridStep() const { return TimeGridStep(GetStockRecord()); }

CString CCutStockTrend::TrendSlotText(int slot, int kind) {
    CString text;
    GetBarTimeText(text, slot, kind);
    return text;
}

// ---- registration ---------------------------------------------------------------------

void InstallIntradayPage() {
    RegisterIntradayMenus();
    // The page is created with an empty rectangle and gets its place from a later layout. The
    // creation flags become the kind bits that choose between full, mini and index page.
    RegisterCutCreator(CutKind::Intraday, [](const CutCreation& creation) -> std::unique_ptr<CVqDrawObj> {
        return std::make_unique<CCutStockTrend>(CRect(), creation.host, creation.stock,
                                                static_cast<DWORD>(creation.flags));
    });
}
