/*
 * Shows one of two Gann figures on a page and passes mouse, keys, menu and tip requests on to the
 * one m_pFigure points at. The low byte of the host's page request picks the figure, so
 * TakeHostParams has to run before CreateGannFigure; the constructor and ChangeStock keep that
 * order. m_pSquare and m_pHexagon remember figures already made, while m_pFigure is null when the
 * sub-kind names neither, which the handlers test for. PlaceFigure makes the figure's rectangle
 * follow the page's.
 */
#include "chart/pages/CutGannAnalysis.h"

#include <memory>

#include "app/RequestSerial.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/drawing/DlgGannHexagon.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"

IMPLEMENT_SERIAL(CCutGannAnalysis, CCutBase, 0)

namespace {
constexpr UINT kKeyPageUp = 0x21, kKeyPageDown = 0x22, kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25, kKeyUp = 0x26,
               kKeyRight = 0x27, kKeyDown = 0x28;
constexpr int kStep = 2;
}  // namespace

CCutGannAnalysis::CCutGannAnalysis() { SetName(""); }

CCutGannAnalysis::CCutGannAnalysis(const CRect& rect, CVqView* host, const StockInfo* stock)
    : CCutBase(rect, 0x3000, host, 0) {
    SetState(0x1);
    SetName("");
    SetHost(host);
    if (stock) SetStockRecord(stock);
    TakeHostParams(host);
    CreateGannFigure(stock, host);
}

CCutGannAnalysis::~CCutGannAnalysis() = default;

BOOL CCutGannAnalysis::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutGannAnalysis)); }

void CCutGannAnalysis::TakeHostParams(CVqView* host) {
    // Without a host the last parameters stay, and with them the choice of figure.
    if (host) m_pageParams = host->GetPageRequest();
}

void CCutGannAnalysis::CreateGannFigure(const StockInfo* stock, CVqView* host) {
    // The current figure is hidden even if it is chosen again below. A sub-kind that names no
    // figure therefore leaves it hidden and the page without a current one.
    if (m_pFigure) m_pFigure->SetVisible(FALSE, host, TRUE);
    m_pFigure = nullptr;
    // A low byte of 0x70 is 112 and picks the square, 0x71 is 113 and picks the hexagon; the
    // higher bytes play no part.
    const int subKind = static_cast<int>(m_pageParams.m_lKind & 0xFF);
    bool made = false;
    if (subKind == kSquareKind) {
        made = !m_pSquare;
        if (made) m_pSquare = new CDrawGannSquare;
        m_pFigure = m_pSquare;
    } else if (subKind == kHexagonKind) {
        made = !m_pHexagon;
        if (made) m_pHexagon = new CDrawGannHexagon;
        m_pFigure = m_pHexagon;
    } else {
        return;
    }
    m_pFigure->SetHost(host);
    m_pFigure->SetOwner(this);
    m_pFigure->SetVisible(TRUE, host, TRUE);
    float unit = 1000.0f;
    int decimals = 2;
    if (GetFrameDataSink() && stock) {
        unit = static_cast<float>(GetPriceUnitOfCode(&stock->m_code));
        decimals = GetPriceDecimalsEx(&stock->m_code);
        // unit divides the previous close below, so 0 falls back to 1000; a stored 12340 then
        // gives a start price of 12.34.
        if (unit == 0.0f) unit = 1000.0f;
    }
    m_pFigure->SetStartPrice(stock ? static_cast<float>(stock->m_lPrevClose) / unit : 0.0f);
    m_pFigure->SetPriceDecimals(decimals);
    m_pFigure->SetStateFlag(0);
    if (made) {
        // Ownership goes to the page here, and the member pointers merely refer to the figure.
        // This must happen once per figure: wrapping a reused one in a second unique_ptr would
        // give it two owners.
        AdoptFigure(std::unique_ptr<CVqDrawObj>(m_pFigure));
        if (host) host->AddObject(m_pFigure);
    }
    PlaceFigure();
}

int CCutGannAnalysis::ChangeStock(const StockInfo* stock) {
    CVqView* host = GetOwnHost();
    TakeHostParams(host);
    if (stock) SetStockRecord(stock);
    // The figure is set up from the held record, so a call with a null stock still takes up a new
    // sub-kind from the host for the same stock.
    CreateGannFigure(GetStockRecord(), host);
    if (host && GetStockRecord()) host->SetCutStock(GetStockRecord());
    return 1;
}

CString CCutGannAnalysis::GetName() const {
    const CString own = CCutBase::GetName();
    // Both constructors set an empty name, so the figure's name shows until the page is given one.
    if (own.IsEmpty() && m_pFigure) return m_pFigure->GetName();
    return own;
}

int CCutGannAnalysis::GetContextMenuId(UINT flags, int x, int y) {
    return m_pFigure ? m_pFigure->GetContextMenuId(flags, x, y) : -1;
}

// ---- layout -------------------------------------------------------------------------------

void CCutGannAnalysis::PlaceFigure() {
    if (!m_pFigure || m_rect.IsRectEmpty()) return;
    m_pFigure->m_rect = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(nullptr);
}

int CCutGannAnalysis::Resize(const CRect& rect, CVqView* host, int keepRatio) {
    // A non-zero result from the base ends the resize; otherwise the page takes the rectangle and
    // places the figure itself.
    if (CCutBase::Resize(rect, host ? host : GetOwnHost(), keepRatio)) return 1;
    m_rect = rect;
    PlaceFigure();
    return 1;
}

int CCutGannAnalysis::OnInitialUpdate(CVqView* host, int addSelf) {
    const int done = CCutBase::OnInitialUpdate(host, addSelf);
    // A page read from a page file makes its figure now.
    if (!m_pFigure && host) ChangeStock(GetStockRecord());
    // Sizing comes after the figure has been made, because PlaceFigure does nothing without one.
    if (done && host) {
        CRect client;
        host->GetClientRect(client);
        if (!client.IsRectEmpty()) Resize(client, host, 0);
    }
    return done;
}

void CCutGannAnalysis::Layout(int flag, const CRect& rect) {
    // An empty rectangle stands for the host's client area. The flag stops a nested empty call
    // during Resize from resizing again; such a call goes on to the base.
    if (rect.IsRectEmpty() && !m_bInLayout) {
        m_bInLayout = true;
        CRect client;
        if (CVqView* host = GetOwnHost()) host->GetClientRect(client);
        if (!client.IsRectEmpty()) Resize(client, GetOwnHost(), 0);
        m_bInLayout = false;
        return;
    }
    CCutBase::Layout(flag, rect);
}

// ---- requests and keys ----------------------------------------------------------------------

RequestPacket CCutGannAnalysis::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    if (StockInfo* stock = GetStockRecord()) codes.push_back(stock);
    CVqView* host = GetOwnHost();
    CVqView* partner = host ? host->GetRightPanel() : nullptr;
    if (CVqDrawObj* panel = partner ? partner->GetRightPanelRegion() : nullptr) {
        // The panel's stocks land in this local list and go no further. Its packets do: those it
        // adds to packets itself and the one it returns.
        RequestStockList panelCodes;
        RequestPacket p = panel->BuildRequests(serial, panelCodes, packets);
        if (!p.empty()) packets.push_back(std::move(p));
    }
    return {};
}

void CCutGannAnalysis::Refresh() {
    if (!GetOwnHost()) return;
    // The serial is drawn first because the panel builds its packets with it and RequestQuoteData
    // is given the same one.
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    RequestStockList codes;
    BuildRequests(serial, codes, packets);
    RequestQuoteData(serial, packets, codes, 2);
}

int CCutGannAnalysis::OnPageKey(UINT key, UINT, UINT) {
    if (!GetOwnHost() || !m_pFigure) return 0;
    switch (key) {
    case kKeyPageUp: m_pFigure->ZoomStep(false); break;
    case kKeyPageDown: m_pFigure->ZoomStep(true); break;
    case kKeyEnd: m_pFigure->Pan(CPoint(0, 0), false, true); break;
    case kKeyHome: m_pFigure->Pan(CPoint(0, 0), true, false); break;
    case kKeyLeft: m_pFigure->Pan(CPoint(-kStep, 0), false, false); break;
    case kKeyUp: m_pFigure->Pan(CPoint(0, -kStep), false, false); break;
    case kKeyRight: m_pFigure->Pan(CPoint(kStep, 0), false, false); break;
    case kKeyDown: m_pFigure->Pan(CPoint(0, kStep), false, false); break;
    // Other keys change nothing, yet 1 is returned for them as well.
    default: break;
    }
    return 1;
}

// ---- mouse and commands ---------------------------------------------------------------------

int CCutGannAnalysis::OnCommand(UINT id, LPARAM) {
    if (id != 30080 || !m_pFigure) return 0;
    m_pFigure->EditParameters();
    return 1;
}

int CCutGannAnalysis::OnLButtonDown(UINT flags, int x, int y, int extra) {
    return m_pFigure ? m_pFigure->OnLButtonDown(flags, x, y, extra) : 0;
}

int CCutGannAnalysis::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    // The figure's own result is not used: with a figure present the double click counts as taken.
    if (m_pFigure) m_pFigure->OnLButtonDblClk(flags, x, y, extra);
    return m_pFigure ? 1 : 0;
}

int CCutGannAnalysis::OnButtonUp(UINT flags, CPoint point) {
    return m_pFigure ? m_pFigure->OnButtonUp(flags, point) : 0;
}

int CCutGannAnalysis::OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) {
    return m_pFigure ? m_pFigure->OnMouseMoveElsewhere(flags, x, y, extra) : 0;
}

int CCutGannAnalysis::ShowTipAt(int, int x, int y, int, int) {
    CVqView* host = GetOwnHost();
    if (!m_pFigure || !host) return 0;
    TipWindowInfo tip;
    if (!m_pFigure->GetCursorTip(CPoint(x, y), tip.m_strTitle, tip.m_strText)) return 0;
    // tip is a local, so the pointer the host receives is good just for the length of this call.
    return host->OnPageCommand(30010, &tip);
}

// ---- registration -------------------------------------------------------------------------

void InstallGannPage() {
    RegisterGannMenus();
    InstallGannDialogs();
    RegisterCutCreator(CutKind::Gann, [](const CutCreation& creation) -> std::unique_ptr<CVqDrawObj> {
        // The page starts with an empty rectangle, and its figure is placed once OnInitialUpdate,
        // Layout or Resize brings a real one.
        return std::make_unique<CCutGannAnalysis>(CRect(), creation.host, creation.stock);
    });
}
