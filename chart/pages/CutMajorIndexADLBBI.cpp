/*
 * Puts a third figure below the two of the trend page: an ADL line, a long/short line or buy/sell
 * forces, chosen by the mode through RequestTypeOf. OnData sends pushes to OnPush and full answers
 * to OnFullAnswer; both write m_points, m_volumes and m_third by minute and end in FeedAll, which
 * hands the arrays to the figures. m_nCount is the number of minutes filled, and m_dLastTotal is
 * the last cumulative total, from which the volume of a minute is worked out. The third arrays
 * must be sized to m_nCapacity before anything is fed.
 */
#include "chart/pages/CutMajorIndexADLBBI.h"

#include <algorithm>
#include <cstring>

#include "chart/framework/AnswerTests.h"
#include "chart/framework/RedrawHold.h"
#include "chart/framework/VqView.h"
#include "chart/pages/IntradayPacket.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "chart/special/DrawHSplitBar.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "platform/Archive.h"

IMPLEMENT_SERIAL(CCutMajorIndexADLBBI, CCutBase, 0)

namespace {
constexpr DWORD kLowerFrame = 0x88080;
constexpr DWORD kThirdStyle = 0xA8080;
constexpr int kDividerHeight = 5;
constexpr UINT kKeyUp = 0x26, kKeyDown = 0x28;
constexpr int kAnswerPrevClose = 16, kAnswerValueA = 20, kAnswerValueB = 24, kAnswerCount = 96, kAnswerEntries = 100;
constexpr int kPushMinute = 8, kPushBody = 32, kPushBodyNeeded = 64;
constexpr int kBodyValueA = 4, kBodyValueB = 8, kBodyPrice = 12, kBodyTotal = 16, kBodyBuy = 32, kBodySell = 36,
              kBodyRising = 44, kBodyFalling = 46, kBodyAdl = 60;
constexpr SHORT kPriceLineItem = 30;   // 分时图, 价格线
constexpr SHORT kVolumeTextItem = 25;  // 成交量纵坐标文本
constexpr SHORT kForceTextItem = 27;   // 买卖力道纵坐标文本
constexpr SHORT kAdlTextItem = 28;     // ＡＤＬ纵坐标文本
constexpr SHORT kLongShortTextItem = 29;  // 多空纵坐标文本

// Bytes per minute in a full answer: price and total take 8, 0x0704 adds one i32, and 0x0705 and
// 0x0706 run to 16. A wrong size would shift each minute after the first.
int EntrySize(WORD type) { return type == 0x0703 ? 8 : type == 0x0704 ? 12 : 16; }

COLORREF InverseBackground() {
    CLineAttr* background = chartenv::Color(chartenv::kBackground);
    return background ? background->GetInverseColor() : RGB(255, 255, 255);
}
}  // namespace

CCutMajorIndexADLBBI::CCutMajorIndexADLBBI() = default;

CCutMajorIndexADLBBI::CCutMajorIndexADLBBI(const CRect& rect, CVqView* host, const StockInfo* stock, int mode)
    : CCutMajorIndexTrend(rect, RequestTypeOf(mode) ? stock : nullptr, host) {
    // The mode is not set yet while the base constructor runs, and virtual calls made there do not
    // reach this class, so the third figure can be added only from here on.
    m_nMode = mode;
    AddThirdFigure(host);
    // Comes after AddThirdFigure because ChangeStock returns at once when there is no third
    // figure.
    if (m_pThirdFigure && stock) ChangeStock(stock);
}

CCutMajorIndexADLBBI::~CCutMajorIndexADLBBI() = default;

BOOL CCutMajorIndexADLBBI::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutMajorIndexADLBBI)); }

WORD CCutMajorIndexADLBBI::RequestTypeOf(int mode) {
    switch (mode) {
    case 21: case 30: return 0x0704;
    case 22: case 31: return 0x0705;
    case 23: case 32: return 0x0706;
    // With 0 the trend class is given no stock, AddThirdFigure adds nothing and BuildRequests asks
    // for nothing.
    default: return 0;
    }
}

void CCutMajorIndexADLBBI::Serialize(CArchive& ar) {
    CCutBase::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_nMode);
    } else {
        // Read as an int32_t to mirror the write above. The request type is not stored, since
        // AddThirdFigure derives it from the mode.
        int32_t mode = 0;
        ar >> mode;
        m_nMode = mode;
    }
}

void CCutMajorIndexADLBBI::CreateFigures(const StockInfo* stock, CVqView* host) {
    // The trend class goes first: AddThirdFigure needs the lower figure for the divider it puts
    // between the two.
    CCutMajorIndexTrend::CreateFigures(RequestTypeOf(m_nMode) ? stock : nullptr, host);
    AddThirdFigure(host);
    if (m_pThirdFigure && stock) ChangeStock(stock);
}

void CCutMajorIndexADLBBI::AddThirdFigure(CVqView* host) {
    m_wRequestType = RequestTypeOf(m_nMode);
    // The request type is refreshed on each call, but a third figure that exists is kept, so
    // calling again adds no second one.
    if (!m_wRequestType || m_pThirdFigure) return;
    std::unique_ptr<CVqMinuteFigure> third;
    if (m_wRequestType == 0x0706) {
        auto force = std::make_unique<CDrawTBuySellForce>(CRect(), CRect());
        // One of m_pForceFigure and m_pLineFigure is set, depending on the type; FeedAll and
        // MoveCursor go by which of them is not null.
        m_pForceFigure = force.get();
        third = std::move(force);
    } else {
        std::unique_ptr<CDrawTSeriesFigure> line;
        if (m_wRequestType == 0x0705) line = std::make_unique<CDrawTLongShort>(CRect(), CRect());
        else line = std::make_unique<CDrawMajorIndexADL>(CRect(), CRect());
        m_pLineFigure = line.get();
        third = std::move(line);
    }
    // Taken before the move into AdoptFigure, after which third is empty.
    m_pThirdFigure = third.get();
    m_pThirdFigure->SetOwner(this);
    AdoptFigure(std::move(third));
    m_pThirdFigure->SetHost(host);
    if (m_pLowerFigure && m_pLowerFigure->GetPainter()) m_pLowerFigure->GetPainter()->ClearFlags(kLowerFrame);
    if (m_pThirdFigure->GetPainter()) m_pThirdFigure->GetPainter()->SetFlags(kThirdStyle);
    auto divider = std::make_unique<CDrawHSplitBar>(CRect(), host, this);
    divider->SetGridPos(2, 2);
    divider->AddAbove(m_pLowerFigure->GetId());
    divider->AddBelow(m_pThirdFigure->GetId());
    divider->SetKindAndId(kSecondDividerId, 1);
    m_pSecondDivider = static_cast<CDrawHSplitBar*>(AdoptAuxObject(std::move(divider)));
    AllocThirdArrays();
}

void CCutMajorIndexADLBBI::AllocThirdArrays() {
    // A negative capacity would turn into a huge size_t, hence the lower limit of 0.
    const size_t n = static_cast<size_t>(std::max(m_nCapacity, 0));
    m_third[0].assign(m_pThirdFigure ? n : 0, 0);
    // Outside the force page the second array is empty, so each access to its elements has to stay
    // behind a test for that page.
    m_third[1].assign(IsForcePage() ? n : 0, 0);
    if (m_pThirdFigure) m_pThirdFigure->SetBarCount(m_nCapacity);
}

int CCutMajorIndexADLBBI::ChangeStock(const StockInfo* stock) {
    if (!stock || !m_pThirdFigure) return 0;
    CCutMajorIndexTrend::ChangeStock(stock);
    // Sized after the trend class has dealt with the new stock. assign also zeroes the arrays, so
    // no value of the previous stock remains.
    AllocThirdArrays();
    m_nCursorMode = 0;
    if (m_pLineFigure) m_pLineFigure->SetValueFormat(1, 0, FALSE);
    if (m_pForceFigure) m_pForceFigure->SetValueFormat(100, 0, FALSE);
    // No answer has brought its two values yet, so the base price is passed for both.
    FeedAll(0, m_nBasePrice, m_nBasePrice);
    return 0;
}

CString CCutMajorIndexADLBBI::GetName() const {
    if (m_pActiveFigure) return m_pActiveFigure->GetName();
    return CCutMajorIndexTrend::GetName();
}

RequestPacket CCutMajorIndexADLBBI::BuildRequests(int serial, RequestStockList& codes, RequestPacketList&) {
    StockInfo* stock = GetStockRecord();
    if (!stock || !m_wRequestType) return {};
    codes.push_back(stock);
    RequestPacket p = MakeTrendRequest(serial, stock);
    // The trend request is reused with its first two bytes, the type, replaced by this page's own.
    std::memcpy(p.data(), &m_wRequestType, 2);
    return p;
}

int CCutMajorIndexADLBBI::OnPageKey(UINT key, UINT, UINT) {
    if (key == kKeyUp) StepZoom(1);
    else if (key == kKeyDown) StepZoom(-1);
    return 0;
}

int CCutMajorIndexADLBBI::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    return CCutBase::OnLButtonDblClk(flags, x, y, extra);
}

// ---- answers ------------------------------------------------------------------------------

void CCutMajorIndexADLBBI::FeedAll(int first, int a, int b) {
    FeedFigures(first, a, b);
    if (!m_pThirdFigure) return;
    const void* series[2] = {m_third[0].data(), m_third[1].data()};
    // first is the index the update starts from: 0 after a full answer, the last minute held
    // before it after a push. series is a local array, so the pointer in u is good only during the
    // calls below.
    TrendUpdate u{m_nCount, first, m_nBasePrice, a, b, IsForcePage() ? 2 : 1, series};
    if (m_pLineFigure) m_pLineFigure->OnUpdate(&u, GetOwnHost());
    if (m_pForceFigure) m_pForceFigure->OnUpdate(&u, GetOwnHost());
}

void CCutMajorIndexADLBBI::OnData(const CommNotify* answer, CVqView*) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < 4) return;
    if (!TakesAnswer(answer)) return;
    // Pushes branch off before the stock and request tests below; OnPush looks up its record with
    // FindRealTimeRecord instead.
    if (IsAnswerType(answer->m_pData, 0)) {
        OnPush(answer);
        return;
    }
    if (!IsSameStock(answer, nullptr) || !IsAnswerFor(answer)) return;
    // The total is capped before the cast, since a DWORD above 0x7FFFFFFF would become a negative
    // length.
    const IntradayPacket p{answer->m_pData, static_cast<int>(std::min<DWORD>(answer->m_dwTotal, 0x7FFFFFFF))};
    if (p.length < kAnswerEntries) return;
    if (p.Type() >= 0x0703 && p.Type() <= 0x0706) OnFullAnswer(p);
}

void CCutMajorIndexADLBBI::OnFullAnswer(const IntradayPacket& p) {
    if (m_points.empty() || !m_pStock) return;
    const WORD type = p.Type();
    const int size = EntrySize(type);
    m_nCount = p.Clamp(p.At<int16_t>(kAnswerCount), kAnswerEntries, size, m_nCapacity);
    m_dLastTotal = 0.0;
    const int32_t answerClose = p.At<int32_t>(kAnswerPrevClose);
    // Answer type and page must agree before the third series is touched. An answer of another
    // accepted type, such as 0x0703, still updates prices and volumes.
    const bool adl = type == 0x0704 && m_pLineFigure && !IsLongShortPage();
    const bool longShort = type == 0x0705 && IsLongShortPage();
    const bool force = type == 0x0706 && IsForcePage();
    int dropped = 0;
    for (int i = 0; i < m_nCount; ++i) {
        const size_t m = static_cast<size_t>(i);
        const int at = kAnswerEntries + size * i;
        const int32_t price = PlausibleAnswerPrice(p.At<int32_t>(at), m_pStock->m_lPrevClose, m_pStock.get(), dropped);
        // A dropped minute trades nothing: its total is not taken either.
        const uint32_t total = price == 0 && p.At<int32_t>(at) != 0 ? 0 : p.At<uint32_t>(at + 4);
        m_points[m].flags = 0;
        int64_t volume = 0;
        // Totals are cumulative, and a 0 is passed over without losing the last one: 100, 0, 250
        // give volumes of 100, 0 and 150.
        if (total != 0) {
            volume = static_cast<int64_t>(total) - static_cast<int64_t>(m_dLastTotal);
            m_dLastTotal = total;
        }
        m_volumes[m] = static_cast<int32_t>(std::clamp<int64_t>(volume, INT32_MIN, INT32_MAX));
        // A minute with neither volume nor price repeats the point before it. The first minute has
        // none before it and takes the answer's previous close, or the stock's when that is not
        // positive.
        if (volume > 0 || price > 0) m_points[m].price = price;
        else if (i == 0) m_points[0].price = answerClose > 0 ? answerClose : m_pStock->m_lPrevClose;
        else m_points[m] = m_points[m - 1];
        // Zero counts as no value here, so the last one carries on and the line does not fall to
        // 0: 5, 0, 7 becomes 5, 5, 7. In minute 0 a zero leaves the array as it is.
        auto repeatZero = [&](std::vector<int32_t>& array, int32_t value) {
            if (value != 0) array[m] = value;
            else if (i > 0) array[m] = array[m - 1];
        };
        if (adl) repeatZero(m_third[0], p.At<int32_t>(at + 8));
        // A difference of 0 is a real balance, so it is stored and not replaced by the minute
        // before; 800 and 500 give 300.
        if (longShort) m_third[0][m] = p.At<int16_t>(at + 10) - p.At<int16_t>(at + 12);
        if (force) {
            repeatZero(m_third[0], p.At<int32_t>(at + 8));
            repeatZero(m_third[1], p.At<int32_t>(at + 12));
        }
    }
    ReportDroppedAnswerPrices(dropped);
    // The base is the stock's own previous close; the answer's close serves only to fill the first
    // minute.
    m_nBasePrice = m_pStock->m_lPrevClose;
    FeedAll(0, p.At<int32_t>(kAnswerValueA), p.At<int32_t>(kAnswerValueB));
    m_rcPrev = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// A push writes the minute's third value from its own body: long/short from
// the rising and falling stocks, the forces, the ADL; a falling total adds no
// volume and keeps the last total.
void CCutMajorIndexADLBBI::OnPush(const CommNotify* answer) {
    // At least one minute must be held: filling a gap copies the minute before it, and the update
    // below starts at oldCount - 1.
    if (m_points.empty() || m_nCount < 1 || !m_pStock || !m_pThirdFigure) return;
    RedrawHoldGuard hold;
    const BYTE* record = nullptr;
    if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
    const BYTE* end = answer->m_pData + answer->m_dwTotal;
    // The 32-byte head and 64 bytes of body make 96; the furthest read, the i32 at 32 + 60, ends
    // exactly there.
    if (record < answer->m_pData || end - record < kPushBody + kPushBodyNeeded) return;
    const IntradayPacket r{record, static_cast<int>(end - record)};
    const int minute = r.At<uint16_t>(kPushMinute);
    // The minute is read unsigned and cannot be negative, so the upper limit is enough to keep the
    // index in range.
    if (minute >= m_nCapacity) return;
    // Tested before anything is written, so a rejected push leaves the arrays, the count and the
    // last total as they were.
    if (const int32_t price = r.At<int32_t>(kPushBody + kBodyPrice);
        price != 0 && !IsPlausibleDayPrice(price, m_pStock->m_lPrevClose, m_pStock.get())) {
        ReportDroppedAnswerPrices(1);
        return;
    }
    const int oldCount = m_nCount;
    if (minute >= m_nCount) {
        // Fills the minutes no push arrived for. With 10 held and a push for minute 13, minutes 10
        // to 12 repeat the last price with no volume and the count becomes 14. The ADL carries on
        // its last value, while long/short and the forces get 0.
        while (m_nCount < minute) {
            const size_t c = static_cast<size_t>(m_nCount);
            m_points[c] = m_points[c - 1];
            m_volumes[c] = 0;
            if (m_pLineFigure && !IsLongShortPage()) m_third[0][c] = m_third[0][c - 1];
            else m_third[0][c] = 0;
            if (IsForcePage()) m_third[1][c] = 0;
            ++m_nCount;
        }
        // The volume is added to below, so a new minute has to start from 0.
        m_volumes[static_cast<size_t>(minute)] = 0;
        m_nCount = minute + 1;
    }
    const size_t m = static_cast<size_t>(minute);
    m_points[m].price = r.At<int32_t>(kPushBody + kBodyPrice);
    const uint32_t total = r.At<uint32_t>(kPushBody + kBodyTotal);
    if (total >= m_dLastTotal) {
        // Several pushes for one minute add up: a volume of 40 at total 1000 becomes 70 at total
        // 1030. The sum is formed as a double, so it can be capped before it is narrowed.
        m_volumes[m] = static_cast<int32_t>(std::min<double>(m_volumes[m] + (total - m_dLastTotal), INT32_MAX));
        m_dLastTotal = total;
    }
    if (IsLongShortPage()) {
        m_third[0][m] = r.At<int16_t>(kPushBody + kBodyRising) - r.At<int16_t>(kPushBody + kBodyFalling);
    } else if (IsForcePage()) {
        m_third[0][m] = r.At<int32_t>(kPushBody + kBodyBuy);
        m_third[1][m] = r.At<int32_t>(kPushBody + kBodySell);
    } else {
        m_third[0][m] = r.At<int32_t>(kPushBody + kBodyAdl);
    }
    m_nBasePrice = m_pStock->m_lPrevClose;
    // Starts at the minute that was last before this push: with 10 held and a push for minute 13
    // the figures update from index 9, which covers the filled gap too.
    FeedAll(oldCount - 1, r.At<int32_t>(kPushBody + kBodyValueA), r.At<int32_t>(kPushBody + kBodyValueB));
    m_rcPrev = m_rect;
    // The hold has to end before the redraw is asked for, or that redraw would fall under it.
    hold.Release();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// ---- layout, cursor, legend ------------------------------------------------------------------

int CCutMajorIndexADLBBI::LayoutFigures(const CRect& rect, CVqView* host, bool keepRatio) {
    if (!m_pThirdFigure) return CCutMajorIndexTrend::LayoutFigures(rect, host, keepRatio);
    if (!m_pUpperFigure || !m_pLowerFigure) return 0;
    const int H = rect.Height();
    CRect all;
    all.UnionRect(m_pUpperFigure->m_rect, m_pThirdFigure->m_rect);
    // The old heights are kept in proportion, measured against the span from the upper figure to
    // the third. Old heights of 300, 100 and 100 in a new height of 400 give 240, 80 and 80.
    // Otherwise the split is a half, a quarter and the rest.
    const bool keep = keepRatio && !m_pUpperFigure->m_rect.IsRectEmpty() && all.Height() > 0;
    const int upperBottom =
        rect.top + (keep ? static_cast<int>(static_cast<int64_t>(H) * m_pUpperFigure->m_rect.Height() / all.Height()) : H / 2);
    const int lowerBottom =
        upperBottom + (keep ? static_cast<int>(static_cast<int64_t>(H) * m_pLowerFigure->m_rect.Height() / all.Height()) : H / 4);
    auto place = [host](CVqMinuteFigure* figure, const CRect& r) {
        figure->m_rect = r;
        figure->SetRectOnHost(r, host);
        figure->RecalAxisScalePos(0);
    };
    place(m_pUpperFigure, CRect(rect.left, rect.top, rect.right, upperBottom));
    place(m_pLowerFigure, CRect(rect.left, upperBottom, rect.right, lowerBottom));
    // The third figure runs to the bottom edge, so pixels lost in the divisions above end up here
    // and leave no gap.
    place(m_pThirdFigure, CRect(rect.left, lowerBottom, rect.right, rect.bottom));
    for (auto [divider, y] : {std::pair{m_pDivider, upperBottom}, std::pair{m_pSecondDivider, lowerBottom}}) {
        if (!divider) continue;
        // Each divider lies over the top 5 pixels of the figure below it; the figures themselves
        // touch.
        divider->m_rect = CRect(rect.left, y, rect.right, y + kDividerHeight);
        divider->Apply();
    }
    CRect labels = rect;
    if (CChartPainter* painter = m_pUpperFigure->GetPainter()) labels.top += painter->GetMargins().top;
    labels.left = 0;
    m_bInLayout = true;
    CCutBase::Layout(0, labels);
    m_bInLayout = false;
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(nullptr);
    return 1;
}

void CCutMajorIndexADLBBI::MoveCursor(int minute, int y, CVqView* host) {
    // A repeated minute is skipped, but a negative one goes to the trend class each time, and the
    // third figure's cursor is then left alone.
    if (minute == m_nCursorBar && minute >= 0) return;
    CCutMajorIndexTrend::MoveCursor(minute, y, host);
    if (minute < 0) return;
    if (m_pLineFigure) m_pLineFigure->SetCursorIndex(minute, y, nullptr);
    if (m_pForceFigure) m_pForceFigure->SetCursorIndex(minute, y, nullptr);
}

std::vector<LabelValueItem> CCutMajorIndexADLBBI::LegendItems() const {
    std::vector<LabelValueItem> items;
    const StockInfo* stock = GetStockRecord();
    if (!stock) return items;
    const CString name(FieldText(stock->m_szName, sizeof stock->m_szName).c_str());
    items.emplace_back(name, 0.0, InverseBackground(), 0, 0);
    items.emplace_back("分时", 0.0, chartenv::ColorValue(kPriceLineItem), 0, 0);
    items.emplace_back("成交量", 0.0, chartenv::ColorValue(kVolumeTextItem), 0, 0);
    // Chosen by request type because two modes share each one: 21 and 30 both stand for 0x0704.
    switch (m_wRequestType) {
    case 0x0706: items.emplace_back("买卖力道", 0.0, chartenv::ColorValue(kForceTextItem), 0, 0); break;
    case 0x0705: items.emplace_back("多空指标", 0.0, chartenv::ColorValue(kLongShortTextItem), 0, 0); break;
    case 0x0704: items.emplace_back("ADL 指标", 0.0, chartenv::ColorValue(kAdlTextItem), 0, 0); break;
    default: break;
    }
    return items;
}

int CCutMajorIndexADLBBI::DrawBackground(CChartPainter* painter) {
    if (!painter || !GetStockRecord()) return 0;
    const std::vector<LabelValueItem> items = LegendItems();
    // The list points into items, which must therefore stay unchanged until DrawTitleItems
    // returns.
    std::vector<const LabelValueItem*> list;
    for (const LabelValueItem& item : items) list.push_back(&item);
    return painter->DrawTitleItems(list);
}
