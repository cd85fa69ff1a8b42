// Further stocks drawn over the intraday page's price figure on a
// percentage axis, each with its own minute series.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/IntradayPacket.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainter.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

using namespace trendstate;
using namespace intraday;

namespace {

// Places shared by the drawn overlays and the one held in m_pPendingOverlay. While one is pending,
// AddOverlay lets other stocks fill only two, so the third stays free for its return.
constexpr int kMaxOverlays = 3;
// The mouse flags of the context menu after an interval was selected, and
// the interval menu without its zoom and copy items.
constexpr UINT kIntervalSelectedFlags = 0x26;
constexpr UINT kIntervalMenu = 26005;
constexpr UINT kZoomInCommand = 28714;
constexpr UINT kCopyIntervalCommand = 28739;
// Overlay ids 0, 1 and 2 take the colour entries 7, 8 and 9.
constexpr SHORT kFirstOverlayColor = 7;

// An index without a colour entry falls back to entry 30. That lookup can come back null too, so
// users of m_pColor test it first, as OverlayCursorItems does.
const CLineAttr* OverlayColor(int index) {
    const CLineAttr* item = chartenv::Color(static_cast<SHORT>(kFirstOverlayColor + index));
    return item ? item : chartenv::Color(30);
}

// The key is a copy of the code text, so entries of m_overlays do not depend on how long the
// StockInfo lives.
std::string CodeKey(const StockInfo* stock) { return std::string(stock->GetCode().GetString()); }

// Adding a half before the cast rounds positive averages to the nearest unit: 401000 / 400 =
// 1002.5 gives 1003. A zero volume yields an infinity or NaN, and both come back as 0. The range
// test must stay ahead of the cast, because casting an out-of-range double to int is undefined.
int TruncAverage(double amount, double volume) {
    const double v = amount / volume + 0.5;
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int>(v) : 0;
}

}  // namespace

// The returned figure is only lent. It is gone once RemoveOverlays has taken it out, so do not
// keep the pointer across that call.
CDrawTOverlayTrend* CCutStockTrend::FindOverlay(const StockInfo* stock) const {
    if (!stock) return nullptr;
    const std::string key = CodeKey(stock);
    for (const auto& entry : m_overlays)
        if (entry.first == key) return entry.second;
    return nullptr;
}

// Returns null for a null stock, for the page's own stock and when no place is left; a stock
// already drawn gives back its existing figure. The pending stock skips the limit test, since its
// place was kept: with two overlays drawn and one pending, a further stock is refused but the
// pending one gets in.
CDrawTOverlayTrend* CCutStockTrend::AddOverlay(const StockInfo* stock, CVqView* host) {
    if (!stock) return nullptr;
    if (SameStockRecord(m_pStock.get(), stock)) return nullptr;
    const bool pending = SameStockRecord(m_pPendingOverlay.get(), stock);
    if (!pending) {
        const int limit = m_pPendingOverlay ? kMaxOverlays - 1 : kMaxOverlays;
        if (static_cast<int>(m_overlays.size()) >= limit) {
            // Without a main window the box is shown without an owner.
            CWnd* main = AfxGetMainWnd();
            ::MessageBox(main ? main->GetSafeHwnd() : nullptr, "超出最大叠加支数，不能再叠加！", "叠加提示",
                         MB_ICONWARNING);
            return nullptr;
        }
    }
    // The percentage axis; from the ten-percent axis this switches the axis off.
    CDrawTStockTrend::ToggleScaleMode(&m_dScaleValue, &m_nScaleMode, kScalePercent);
    if (CDrawTOverlayTrend* existing = FindOverlay(stock)) return existing;
    auto figure = std::make_unique<CDrawTOverlayTrend>(CRect(), CRect(), 64);
    // The unique_ptr is moved into AdoptFigure below, so the rest of the setup works through this
    // plain pointer.
    CDrawTOverlayTrend* raw = figure.get();
    raw->SetOwner(this);
    raw->SetHost(host);
    raw->SetState(0x40000);
    raw->SetStockRecord(stock);
    // The id is the count before the new entry is appended, hence its own position in m_overlays.
    // RenumberOverlays restores that match after a removal.
    raw->m_nOverlayId = static_cast<int>(m_overlays.size());
    raw->m_pColor = OverlayColor(raw->m_nOverlayId);
    raw->SetValueFormat(static_cast<int>(m_fPriceUnit), m_nPriceDecimals, FALSE);
    if (m_pPriceFigure) raw->m_rect = m_pPriceFigure->m_rect;
    AdoptFigure(std::move(figure));
    if (host) host->AddObject(raw);
    m_overlays.emplace_back(CodeKey(stock), raw);
    // Sized to the page's capacity, so one cursor bar can index both the page's minutes and the
    // overlay's. Real-time pushes are not applied until a trend answer has filled at least one
    // minute.
    raw->ResetSeries(m_nSlotCapacity);
    if (m_pPriceFigure) raw->SetRectOnHost(m_pPriceFigure->m_rect, host);
    raw->RecalAxisScalePos(0);
    return raw;
}

// Closes the gaps a removal leaves. When the first of three goes, ids 1 and 2 become 0 and 1, and
// colours 8 and 9 become 7 and 8. Without this the next AddOverlay would hand out id 2 a second
// time.
void CCutStockTrend::RenumberOverlays() {
    int n = 0;
    for (auto& entry : m_overlays) {
        entry.second->m_nOverlayId = n;
        entry.second->m_pColor = OverlayColor(n);
        ++n;
    }
}

// The selector has three meanings: -1 removes every overlay and forgets the pending stock, 1
// removes selected ones, and another value is the address of the record the figure itself returns
// from GetStockRecord. An equal StockInfo at a different address matches nothing. A nonzero
// request asks for a Refresh afterwards.
void CCutStockTrend::RemoveOverlays(intptr_t selector, int request) {
    if (selector == -1) m_pPendingOverlay.reset();
    CVqView* host = GetOwnHost();
    if (!m_overlays.empty()) {
        // The index advances only when an entry stays, because erasing moves the next entry into
        // position i.
        for (size_t i = 0; i < m_overlays.size();) {
            CDrawTOverlayTrend* figure = m_overlays[i].second;
            const bool remove = selector == -1 || (selector == 1 && figure->IsSelected()) ||
                                (selector != 1 && reinterpret_cast<intptr_t>(figure->GetStockRecord()) == selector);
            if (!remove) {
                ++i;
                continue;
            }
            // Called while the figure still exists, ahead of the delete below.
            if (selector == 1) CDrawTOverlayTrend::ClearSelection();
            // The host, m_figures, m_children and m_overlays all hold this plain pointer. It has
            // to leave each of them before the delete, or a later walk through one would reach
            // freed memory.
            if (host) host->RemoveObject(figure);
            m_figures.erase(std::remove(m_figures.begin(), m_figures.end(), figure), m_figures.end());
            m_children.erase(std::remove(m_children.begin(), m_children.end(), figure), m_children.end());
            m_overlays.erase(m_overlays.begin() + static_cast<std::ptrdiff_t>(i));
            delete figure;
        }
        RenumberOverlays();
        if (host) host->RedrawObject(nullptr);
    }
    CDrawTStockTrend::ToggleScaleMode(&m_dScaleValue, &m_nScaleMode, kScaleOwn);
    if (request && !TestState(kTick | kMultiDay)) Refresh();
}

// Takes an overlay off the page but remembers its stock for RestoreSwappedOverlay. A stock that is
// not overlaid changes nothing.
void CCutStockTrend::SwapOverlayOut(const StockInfo* stock) {
    CDrawTOverlayTrend* overlay = FindOverlay(stock);
    if (!overlay) return;
    const StockInfo* found = GetFrameDataSink() ? FindStockOrCurrent(&stock->m_code, true) : stock;
    // The copy is made before the removal, so it cannot depend on anything the deleted figure
    // owned. It survives RemoveOverlays because only selector -1 clears the pending stock.
    m_pPendingOverlay = std::make_unique<StockInfo>(found ? *found : *stock);
    RemoveOverlays(reinterpret_cast<intptr_t>(overlay->GetStockRecord()), 0);
}

// Brings back the stock SwapOverlayOut set aside. The page's own stock is moved away for the
// moment so that AddOverlay's comparison with it cannot refuse the pending one. Code reached from
// AddOverlay therefore runs with m_pStock null here.
void CCutStockTrend::RestoreSwappedOverlay() {
    if (!m_pPendingOverlay) return;
    std::unique_ptr<StockInfo> own = std::move(m_pStock);
    std::unique_ptr<StockInfo> pending = std::move(m_pPendingOverlay);
    // A copy goes back into the member so that AddOverlay recognises the stock as pending and
    // passes it without the limit test or its message box.
    m_pPendingOverlay = std::make_unique<StockInfo>(*pending);
    CDrawTOverlayTrend* added = AddOverlay(pending.get(), GetOwnHost());
    m_pStock = std::move(own);
    m_pPendingOverlay.reset();
    if (added)
        if (CVqView* host = GetOwnHost()) host->RedrawObject(nullptr);
}

// Handles two kinds of answer. A real-time answer extends the overlays and returns 0; a trend
// answer of type 0x0302 replaces the series of the first overlay it matches and returns 1.
int CCutStockTrend::OnOverlayAnswer(const CommNotify* answer, CVqView* view) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || m_overlays.empty()) return 0;
    const IntradayPacket p{answer->m_pData, static_cast<int>(answer->m_dwTotal)};
    if (IsAnswerType(answer->m_pData, 0) && GetFrameDataSink()) {
        for (auto& entry : m_overlays) {
            CDrawTOverlayTrend* f = entry.second;
            const StockInfo* stock = f->GetStockRecord();
            if (!stock) continue;
            // The gap loop below copies slot m_nFilled - 1, so at least one filled minute is
            // needed.
            if (f->m_nFilled < 1 || f->m_slots.empty()) return 0;
            const BYTE* record = nullptr;
            if (FindRealTimeRecord(answer, &record, stock, nullptr, 0) < 0 || !record) return 0;
            // The view starts at the stock's record and ends with the packet, so offsets and the
            // Holds test count from the record.
            const IntradayPacket r{record, static_cast<int>(answer->m_pData + answer->m_dwTotal - record)};
            if (!r.Holds(32 + kBodyVolume, 4)) return 0;
            const int t = r.At<uint16_t>(8);
            const int capacity = static_cast<int>(f->m_slots.size());
            if (t < 0 || t >= capacity) continue;
            const int32_t price = r.At<int32_t>(32 + kBodyLast);
            const uint32_t total = r.At<uint32_t>(32 + kBodyVolume);
            // The last minute already there may change as well, so the update starts one before
            // the old count: 31 minutes give a start of 30.
            const int old = f->m_nFilled;
            // The pushed volume is the day's running total, so a minute gets the difference from
            // the last one: 5000 then 5300 adds 300. A zero price leaves price, volume and totals
            // alone, and only the average is written.
            auto write = [&](int s, bool fresh) {
                if (price != 0) {
                    f->m_slots[s].flags = 0;
                    f->m_slots[s].price = price;
                    // Subtracting in double keeps a falling total negative, where unsigned
                    // arithmetic would wrap to a huge volume.
                    const double d = static_cast<double>(total) - f->m_nLastTotal;
                    const int32_t dv = d > 0 ? static_cast<int32_t>(std::min(d, 2147483646.0)) : 0;
                    if (fresh) f->m_volume[s] = dv;
                    else f->m_volume[s] += dv;
                    f->m_dAmount += static_cast<double>(price) * d;
                    f->m_nLastTotal = total;
                }
                f->m_average[s] = f->m_nLastTotal ? TruncAverage(f->m_dAmount, f->m_nLastTotal) : stock->m_lPrevClose;
            };
            // A push for a minute already passed goes into the newest slot, not its own: with 31
            // filled, minute 29 updates slot 30.
            if (t < f->m_nFilled) {
                write(f->m_nFilled - 1, false);
            } else {
                // Minutes without a push repeat the previous price and average with no volume.
                // With 31 filled and t = 34, slots 31 to 33 are copies and slot 34 is then written
                // fresh.
                while (f->m_nFilled < t) {
                    const int c = f->m_nFilled;
                    f->m_slots[c] = f->m_slots[c - 1];
                    f->m_volume[c] = 0;
                    f->m_average[c] = f->m_average[c - 1];
                    ++f->m_nFilled;
                }
                write(t, true);
                ++f->m_nFilled;
            }
            const void* series[2] = {f->m_slots.data(), f->m_average.data()};
            TrendUpdate u{f->m_nFilled, std::max(old - 1, 0), stock->m_lPrevClose,
                          r.At<int32_t>(32 + kBodyHigh), r.At<int32_t>(32 + kBodyLow), 2, series};
            f->OnUpdate(&u, &m_dScaleValue, view);
        }
        return 0;
    }
    if (p.Type() != 0x0302) return 0;
    for (auto& entry : m_overlays) {
        CDrawTOverlayTrend* f = entry.second;
        const StockInfo* stock = f->GetStockRecord();
        if (!stock || !f->IsAnswerFor(answer) || !IsSameStock(answer, stock)) continue;
        // The loop below adds onto m_nLastTotal and m_dAmount, so it has to start from a reset
        // series.
        f->ResetSeries(m_nSlotCapacity);
        // The answer's count is clamped to the packet and the page's capacity.
        f->m_nFilled = p.Clamp(p.At<int16_t>(kCountOffset), kTrendRecords, 8, m_nSlotCapacity);
        const int answerClose = p.At<int32_t>(kBodyOffset);
        const int close = answerClose > 0 ? answerClose : stock->m_lPrevClose;
        // Each record is 8 bytes, a price and a running total. Totals of 100, 250, 0 and 400 give
        // volumes of 100, 150, 0 and 150, as a zero total leaves the last one standing.
        for (int i = 0; i < f->m_nFilled; ++i) {
            const int32_t price = p.At<int32_t>(kTrendRecords + 8 * i);
            const uint32_t total = p.At<uint32_t>(kTrendRecords + 8 * i + 4);
            f->m_slots[i].flags = 0;
            f->m_volume[i] = 0;
            if (total != 0) {
                const double d = static_cast<double>(total) - f->m_nLastTotal;
                f->m_volume[i] = d > 0 ? static_cast<int32_t>(std::min(d, 2147483646.0)) : 0;
                f->m_nLastTotal = total;
            }
            // A minute with neither price nor volume repeats the one before; the first has none
            // before it and takes the close.
            if (f->m_volume[i] != 0 || price != 0) f->m_slots[i].price = price;
            else if (i > 0) f->m_slots[i] = f->m_slots[i - 1];
            else f->m_slots[i].price = close;
            f->m_dAmount += static_cast<double>(f->m_slots[i].price) * f->m_volume[i];
            f->m_average[i] = f->m_nLastTotal ? TruncAverage(f->m_dAmount, f->m_nLastTotal) : close;
        }
        const void* series[2] = {f->m_slots.data(), f->m_average.data()};
        TrendUpdate u{f->m_nFilled, 0, stock->m_lPrevClose, p.At<int32_t>(48), p.At<int32_t>(52), 2, series};
        f->OnUpdate(&u, &m_dScaleValue, view);
        if (view) view->RedrawObject(nullptr);
        return 1;
    }
    return 0;
}

// ---- the overlays at the cursor ----------------------------------------------------

std::vector<LabelValueItem> CCutStockTrend::OverlayCursorItems() const {
    std::vector<LabelValueItem> items;
    if (m_nCursorMode == 0 || m_nCursorBar < 0 || TestState(kHistory | kMini)) return items;
    const size_t slot = static_cast<size_t>(m_nCursorBar);
    for (const auto& entry : m_overlays) {
        const CDrawTOverlayTrend* overlay = entry.second;
        const StockInfo* stock = overlay->GetStockRecord();
        // An overlay may have fewer minutes than the cursor reaches. It is left out, so the items
        // can be fewer than the overlays and only the colour tells them apart.
        if (!stock || m_nCursorBar >= overlay->m_nFilled || slot >= overlay->m_slots.size()) continue;
        const int32_t price = overlay->m_slots[slot].price;
        if (price <= 0 || price == 0x7FFFFFFF) continue;
        // At least 1, so the division below is always defined; being a double it also keeps the
        // decimals, 12345 / 1000 giving 12.345.
        const double unit = std::max(GetPriceUnitOfCode(&stock->m_code), 1);
        const COLORREF colour = overlay->m_pColor ? overlay->m_pColor->color : chartenv::ColorValue(30);
        items.emplace_back("", price / unit, colour, static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code)), 0);
    }
    return items;
}

// Returns where the written text ends, which OverlayCursorData keeps in order to clear it next
// time. With nothing to write it returns m_nLegendEnd, an empty strip.
int CCutStockTrend::DrawOverlayCursorItems(CDC* dc, const CChartPainter* painter) const {
    const std::vector<LabelValueItem> items = OverlayCursorItems();
    if (!dc || !painter || items.empty()) return m_nLegendEnd;
    const RECT title = painter->GetTitleRect();
    CFont* font = painter->GetFont(11);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const int mode = dc->SetBkMode(TRANSPARENT);
    const int middle = (title.top + title.bottom) / 2 + 1;
    int x = m_nLegendEnd;
    for (const LabelValueItem& item : items) {
        CString text;
        CChartPainter::FormatValue(item.m_nDecimals, text, item.m_dValue);
        const CSize size = dc->GetTextExtent(text);
        // Stops at the first value that does not fit with 16 pixels to spare. From x = 200 a text
        // 50 wide needs a right edge of at least 266, and the next one starts at 254.
        if (x + size.cx + 16 > title.right) break;
        dc->SetTextColor(item.m_crColor);
        dc->TextOut(x, middle - size.cy / 2, text);
        x += size.cx + 4;
    }
    dc->SetBkMode(mode);
    if (old) dc->SelectObject(old);
    return x;
}

// Writes the values straight to the window, outside a full redraw. It relies on m_nLegendEnd
// having been set, because the values start there.
void CCutStockTrend::OverlayCursorData() {
    if (m_overlays.empty() || !m_pPriceFigure || m_nLegendEnd <= 0 || TestState(kHistory | kMini) ||
        DrawsCompactQuoteLine())
        return;
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    const CChartPainter* painter = m_pPriceFigure->GetPainter();
    if (!window || !window->GetSafeHwnd() || !painter) return;
    CClientDC dc(window);
    host->PrepareClientDC(&dc, 0);
    // The prices written for the last cursor go first.
    if (m_nOverlayValuesEnd > m_nLegendEnd) {
        const RECT title = painter->GetTitleRect();
        // Only the strip behind the legend is cleared, up to the old end or the title's right
        // edge, so the legend itself stays.
        const CRect old(m_nLegendEnd, title.top, std::min<int>(m_nOverlayValuesEnd, title.right), title.bottom);
        dc.FillSolidRect(&old, chartenv::ColorValue(chartenv::kBackground));
    }
    m_nOverlayValuesEnd = static_cast<int16_t>(DrawOverlayCursorItems(&dc, painter));
}

// ---- name labels and the context menu -------------------------------------------------

int CCutStockTrend::OverlayLabelWidth() const {
    CVqView* host = GetOwnHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (!m_pStock || !window || !window->GetSafeHwnd()) return 0;
    CClientDC dc(window);
    // Measured with the main stock's name, and 0 without a stock or window, which makes
    // OverlayLabelAt find nothing.
    CFont* old = dc.SelectObject(chartenv::Font(chartenv::kFontInner));
    const int width = dc.GetTextExtent(m_pStock->GetName()).cx;
    dc.SelectObject(old);
    return width;
}

// A label of the overlay at position p of N ends the legend at E: it spans
// E - w*N + w*p .. E - w*N + w*(p + 1), w the main stock's name width.
CDrawTOverlayTrend* CCutStockTrend::OverlayLabelAt(int x, int y) const {
    const int n = static_cast<int>(m_overlays.size());
    const int w = OverlayLabelWidth();
    if (n == 0 || w <= 0) return nullptr;
    for (int p = 0; p < n; ++p) {
        // With the legend ending at 400, a width of 50 and two overlays, the labels span 300 to
        // 350 and 350 to 400.
        const int left = m_nLegendEnd - w * n + w * p;
        // The left edge goes into the low word and the width into the high word. The WORD cast
        // keeps a negative left from spilling its sign bits into the width.
        const DWORD span = static_cast<DWORD>(static_cast<WORD>(left)) | static_cast<DWORD>(static_cast<WORD>(w)) << 16;
        if (m_overlays[static_cast<size_t>(p)].second->HitTestTitle(span, x, y))
            return m_overlays[static_cast<size_t>(p)].second;
    }
    return nullptr;
}

// The result is dropped, so any selection made by this call comes from HitTestTitle alone.
void CCutStockTrend::SelectOverlayLabelAt(int x, int y) { OverlayLabelAt(x, y); }

// Returns 1 only when a menu was shown. The interval menu is tested first and does not need
// overlays or a single-day page.
int CCutStockTrend::OnContextMenu(UINT flags, int x, int y, int, int) {
    CVqView* host = GetOwnHost();
    if (!m_pActiveFigure || !m_pStock || !host || TestState(kHistory | kMini)) return 0;
    CMenu menu;
    if (flags == kIntervalSelectedFlags) {
        if (!menu.LoadMenu(kIntervalMenu)) return 0;
        menu.DeleteMenu(kZoomInCommand, MF_BYCOMMAND);
        menu.DeleteMenu(kCopyIntervalCommand, MF_BYCOMMAND);
        host->TrackPopupMenu(&menu, CPoint(x, y), TPM_LEFTALIGN);
        return 1;
    }
    // The remove menu needs an overlay label under the cursor. Its command carries no stock.
    if (TestState(kMultiDay) || m_overlays.empty() || !OverlayLabelAt(x, y)) return 0;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, trendcmd::kRemoveOverlay, "删除叠加\t(Del键删除所有叠加)");
    host->TrackPopupMenu(&menu, CPoint(x, y), TPM_LEFTALIGN);
    return 1;
}
