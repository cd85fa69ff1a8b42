/*
 * Draws a stock's class record as a small chart of four net bars with grid, zero line and labels.
 * Data is pushed in: ShowPage or ShowStockRecord sets the stock and zeroes the record, and a hook
 * installed at load time later hands a bar to TakeBar, which copies the matching record out of the
 * sender's data block. OnDraw only reads that stored state, so code that changes it must also
 * invalidate the page. For the two chart kinds the values pass from ClassNetValues through
 * LayoutClassChart, which is pure arithmetic, to DrawClassChart, which paints.
 */
#include "pages/ViewTopPage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "controls/SkinImages.h"
#include "chart/regions/ClassBarHook.h"
#include "pages/split/VqTabManagerView.h"
#include "data/MarketRegistry.h"
#include "data/RecordSort.h"
#include "formula/CVqDataSource.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/ByteReader.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CViewTopPage, CViewCutPage)

namespace {

// Byte offsets of the two float groups; the second ends at 80 + 16 = 96, inside the 120-byte
// record.
constexpr int kFirstShares = 24, kSecondShares = 80;
constexpr int kCaptionHeight = 20;
constexpr COLORREF kCaptionFill = 0x303030, kCaptionText = 0xC0C0C0;
constexpr COLORREF kRed = 0x0000FF, kYellow = 0x00FFFF, kCyan = 0xFFFF00, kMagenta = 0xFF00FF;
constexpr SHORT kCaptionFont = 2013;  // 图元顶部标题
constexpr int kPictureFace = 10;
const char* const kClassNames[4] = {"散户", "中户", "大户", "超大"};

// Needs at + 16 readable bytes. The floats are loaded unaligned because the record is a plain byte
// array.
std::array<float, 4> Shares(const BYTE* record, int at) {
    std::array<float, 4> shares{};
    for (int i = 0; i < 4; ++i) shares[static_cast<size_t>(i)] = LoadUnaligned<float>(record + at + 4 * i);
    return shares;
}

// Null when the environment or its font item is missing; OnDraw then keeps the font the DC already
// has. The item goes on owning the font.
CFont* CaptionFont() {
    CEnvironment* env = GetEnvironment();
    CEnvValueItem* item = env ? env->FindFontItem(kCaptionFont) : nullptr;
    return item ? item->font.get() : nullptr;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// The box is a by-value copy because DrawText takes a writable rectangle. DT_NOPREFIX keeps an
// ampersand in a stock name as a plain character. The text colour stays set afterwards, so each
// call passes its own.
void Text(CDC* dc, const CString& text, CRect box, UINT format, COLORREF colour) {
    dc->SetTextColor(colour);
    dc->DrawText(text, &box, format | DT_SINGLELINE | DT_NOPREFIX);
}

// The monitors beside the K-line page (also inside the units of a split
// page) take its bar.
void GiveBarToMonitors(CVqView* host, const BarRecord* bar, CVqDataSource* source) {
    // A host that is no cut page has no siblings to ask, so nothing is sent.
    auto* sender = dynamic_cast<CViewCutPage*>(host);
    if (!sender) return;
    // The pages are gathered first and served afterwards. A split page contributes itself and the
    // pages in its units, one level deep.
    std::vector<CViewCutPage*> pages;
    for (CViewCutPage* view : sender->GetSiblingViews()) {
        if (!view) continue;
        pages.push_back(view);
        if (auto* tabs = dynamic_cast<CVqTabManagerView*>(view))
            for (int i = 0; i < tabs->GetSubPageCount(); ++i)
                if (auto* sub = dynamic_cast<CViewCutPage*>(tabs->GetSubPageAt(i))) pages.push_back(sub);
    }
    // Flag 0 is the one TakeBar accepts; pages of other classes and the sender itself are passed
    // over.
    for (CViewCutPage* page : pages)
        if (auto* monitor = dynamic_cast<CViewTopPage*>(page); monitor && page != sender) monitor->TakeBar(0, bar, source);
}

// The comma expression installs the hook while statics are initialised and yields true; the
// variable exists only to make that call happen.
[[maybe_unused]] const bool g_hookInstalled = (SetClassBarHook(&GiveBarToMonitors), true);

}  // namespace

float SumClassShares(const float* shares) { return shares ? shares[0] + shares[1] + shares[2] + shares[3] : 0.0f; }

void ClearClassRecord(BYTE* record) {
    if (record) std::memset(record, 0, kClassRecordSize);
}

// The result compares a class's part of the first group with its part of the second. Example with
// m = 1000: first shares 40, 30, 20, 10 and second shares 10, 20, 30, 40 both sum to 100, so the
// first class gives (0.4 - 0.1) * 10 * 1000 = 3000 and the others 1000, -1000 and -3000.
std::array<float, 4> ClassNetValues(const BYTE* record, double m) {
    const std::array<float, 4> a = Shares(record, kFirstShares), b = Shares(record, kSecondShares);
    float sa = SumClassShares(a.data()), sb = SumClassShares(b.data());
    // A cleared record sums to 0; dividing by 1 then gives 0 for every class instead of NaN.
    if (sa == 0.0f) sa = 1.0f;
    if (sb == 0.0f) sb = 1.0f;
    std::array<float, 4> values{};
    for (size_t i = 0; i < 4; ++i) values[i] = static_cast<float>((a[i] / sa - b[i] / sb) * 10.0 * m);
    return values;
}

ClassChartLayout LayoutClassChart(const CRect& r, int d, const std::array<float, 4>& values) {
    ClassChartLayout l;
    float largest = static_cast<float>(INT_MIN), smallest = static_cast<float>(INT_MAX);
    for (float v : values) {
        largest = std::max(largest, v);
        smallest = std::min(smallest, v);
    }
    // The range is widened to take in 0, which keeps the zero line inside the plot when all values
    // have one sign.
    if (smallest > 0) smallest = 0;
    if (largest < 0) largest = 0;
    const float range = largest - smallest;
    l.axis = r.left + r.Width() * 12 / 63;
    l.top = r.top + 3 * d;
    l.height = r.Height() - 6 * d;
    const int valueStep = static_cast<int>(range / 3);
    for (int j = 0; j < 4; ++j)
        l.gridLabels[static_cast<size_t>(j)].Format("%0.2f", (largest - static_cast<float>(valueStep * j)) / 100.0);
    // A zero range (every class 0, as after a stock change) has its zero
    // line at the plot's bottom and no bars.
    l.zeroLine = range > 0 ? l.top + static_cast<int>(l.height * largest / range) : l.top + l.height;
    l.baseLine = r.bottom - 5 * d / 3;
    l.columnWidth = (r.right - l.axis - 1) / 4;
    for (int i = 0; i < 4; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int x = l.axis + i * l.columnWidth + 1;
        const float v = values[k];
        // The bar fills the left half of its column, while the label is centred over the full
        // width.
        const int w = l.columnWidth / 2;
        // A negative bar starts one pixel below the zero line and is one pixel shorter, so the
        // smallest value ends exactly at the plot's bottom: 87 + 49 = 136 in the example. Its
        // label sits above the line, where no bar is.
        if (range > 0 && v < 0) {
            const int h = static_cast<int>(l.height * -v / range) - 1;
            if (h > 0) l.bars[k] = CRect(x, l.zeroLine + 1, x + w, l.zeroLine + 1 + h);
            l.valueBoxes[k] = CRect(x, l.zeroLine - d, x + l.columnWidth, l.zeroLine);
        } else if (range > 0 && v > 0) {
            const int h = static_cast<int>(l.height * v / range);
            // A bar of less than one pixel stays an empty rectangle, which the painter skips.
            if (h > 0) l.bars[k] = CRect(x, l.zeroLine - h, x + w, l.zeroLine);
            // The label stands on top of the bar. For the largest value that is above the plot, in
            // the margin of 3 * d left under the title.
            l.valueBoxes[k] = CRect(x, l.zeroLine - h - d, x + l.columnWidth, l.zeroLine - h);
        } else {
            l.valueBoxes[k] = CRect(x, l.zeroLine - d, x + l.columnWidth, l.zeroLine);
        }
    }
    return l;
}

// ---- the page -----------------------------------------------------------------------------

void CViewTopPage::FollowKind() {
    // An unknown kind leaves the title as it was.
    switch (GetPageRequest().m_lId) {
    case kAmountKind: m_title = "Trastel实时监控"; break;
    case kVolumeKind: m_title = "Trastel分类统计"; break;
    case kCaptionKind: m_title = "指标实时解盘"; break;
    default: break;
    }
}

// The page changes only after a record was found, so a refused bar leaves the picture intact.
int CViewTopPage::TakeBar(int flag, const BarRecord* bar, CVqDataSource* sender) {
    if (flag != 0 || !bar || !sender) return 0;
    const std::vector<BYTE>* block = sender->GetDataBlock(kClassDataBlock);
    // A block whose length is no multiple of 120 is refused whole, since its record borders can't
    // be relied on.
    if (!block || block->empty() || block->size() % kClassRecordSize != 0) return 0;
    std::vector<BYTE> records = *block;
    RecordSortSpec spec;
    spec.m_pBase = records.data();
    spec.m_nRecordSize = kClassRecordSize;
    spec.m_nKeyOffset = 0;
    spec.m_nKeyType = kKeyInt32;
    spec.m_lFirst = 0;
    // The last index is inclusive: 1200 bytes hold 10 records, so it is 9.
    spec.m_lLast = static_cast<int32_t>(records.size() / kClassRecordSize) - 1;
    const int32_t key = static_cast<int32_t>(bar->m_dwDate);
    const int found = BinarySearchRecords(&spec, &key, true);
    if (found < 0) return 0;
    // Bar and record are replaced together, because OnDraw scales the record's shares by the bar's
    // amount or volume.
    m_bar = *bar;
    std::memcpy(m_classRecord.data(), records.data() + static_cast<size_t>(found) * kClassRecordSize, kClassRecordSize);
    Invalidate(FALSE);
    return 1;
}

// A null stock keeps the former one but still clears the record. The old bar may stay: zero shares
// give zero values whatever it holds, until TakeBar supplies a new record.
int CViewTopPage::ShowStockRecord(const StockInfo* stock, DWORD) {
    if (stock) {
        GetPageRequest().m_code = stock->m_code;
        m_stock = *stock;
        m_hasStock = true;
    }
    ClearClassRecord(m_classRecord.data());
    Invalidate(FALSE);
    return 0;
}

RequestPacket CViewTopPage::BuildRequests(int, RequestStockList&, RequestPacketList&) {
    Invalidate(FALSE);
    return {};
}

// The request and title are stored before the checks, so they change even when no host or stock is
// found. ShowStockRecord answers 0 here, so 0 is also the result of success.
int CViewTopPage::ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) {
    SetPageRequest(request);
    FollowKind();
    if (!GetActivePageHost()) return 0;
    const StockInfo* stock = FindStock(&request.m_code, false);
    if (!stock) return 0;
    const int result = ShowStockRecord(stock, 1);
    OnInitialUpdate();
    return result & ~0xFFFF;
}

CString CViewTopPage::ChartTitle() const {
    CString title;
    // The modulo keeps the last eight decimal digits: 2012345678 shows as 12345678. A cleared
    // record shows 0.
    title.Format("时间: %i", LoadUnaligned<int32_t>(m_classRecord.data()) % 100000000);
    return title;
}

void CViewTopPage::OnDraw(CDC* pDC) {
    if (!pDC) return;
    // Covers a page that is painted before ShowPage has named it.
    if (m_title.IsEmpty()) FollowKind();
    pDC->SetBkMode(TRANSPARENT);
    const CRect content = GetContentRect();
    DrawBackground(pDC, content);
    m_captionRect = content;
    m_captionRect.bottom = std::min<int>(content.bottom, content.top + kCaptionHeight);
    pDC->FillSolidRect(&m_captionRect, kCaptionFill);
    CRect chart = content;
    chart.top = m_captionRect.bottom;
    chart.right -= 2;
    CFont* font = CaptionFont();
    CFont* old = font ? pDC->SelectObject(font) : nullptr;
    if (m_hasStock)
        Text(pDC, m_title + " [" + m_stock.GetName() + "]", m_captionRect, DT_CENTER | DT_VCENTER, kCaptionText);
    const LONG kind = GetPageRequest().m_lId;
    if (kind == kAmountKind || kind == kVolumeKind) {
        const double m = kind == kAmountKind ? static_cast<double>(m_bar.m_nAmount) : static_cast<double>(m_bar.m_dwVolume);
        DrawClassChart(pDC, chart, ClassNetValues(m_classRecord.data(), m), kind == kAmountKind ? "净额(万元)" : "净量(十手)");
    }
    if (old) pDC->SelectObject(old);
}

void CViewTopPage::DrawClassChart(CDC* dc, const CRect& r, const std::array<float, 4>& values, const CString& subtitle) {
    // The height is measured with the font now selected, so OnDraw must select the caption font
    // before this call.
    const int d = std::max(1, static_cast<int>(dc->GetTextExtent("时").cy));
    const ClassChartLayout l = LayoutClassChart(r, d, values);
    Text(dc, ChartTitle(), CRect(l.axis, r.top, r.right, r.top + d), DT_LEFT | DT_VCENTER, kRed);
    const int step = l.height / 3;
    CPen dotted(PS_DOT, 1, kRed), solid(PS_SOLID, 1, kRed), yellow(PS_SOLID, 1, kYellow);
    // The first pen is remembered and put back below, because the three local pens must not be
    // selected in the DC when they are destroyed.
    CPen* old = dc->SelectObject(&dotted);
    for (int j = 0; j < 4; ++j) {
        const int y = l.top + step * j;
        Line(dc, l.axis, y, r.right, y);
        Text(dc, l.gridLabels[static_cast<size_t>(j)], CRect(r.left, y - d / 2, l.axis - 2, y + d / 2), DT_RIGHT | DT_VCENTER, kRed);
    }
    dc->SelectObject(&solid);
    Line(dc, l.axis, l.top, l.axis, r.bottom - 3 * d);
    Line(dc, l.axis, l.zeroLine, r.right, l.zeroLine);
    dc->SelectObject(&yellow);
    Line(dc, l.axis + 1, l.baseLine, r.right, l.baseLine);
    for (int i = 0; i < 4; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int x = l.axis + i * l.columnWidth + 1;
        const CRect& bar = l.bars[k];
        // Without the skin's picture the bar is filled in its label's colour.
        if (!bar.IsRectEmpty() && !StretchSkinBitmap(dc, bar.left, bar.top, bar.Width(), bar.Height(),
                                                     values[k] < 0 ? "negative.bmp" : "positive.bmp", kPictureFace))
            dc->FillSolidRect(&bar, values[k] < 0 ? kCyan : kRed);
        CString value;
        value.Format("%0.2f", values[k] / 100.0);
        Text(dc, value, l.valueBoxes[k], DT_CENTER | DT_VCENTER, values[k] < 0 ? kCyan : kRed);
        Text(dc, kClassNames[i], CRect(x, r.bottom - d, x + l.columnWidth, r.bottom), DT_CENTER | DT_VCENTER, kYellow);
        Line(dc, x, l.baseLine - d / 3, x, l.baseLine);
    }
    dc->SelectObject(old);
    // The unit and the class row's name stand left of the value axis.
    Text(dc, subtitle, CRect(r.left, r.bottom - 3 * d, l.axis, r.bottom - 2 * d), DT_CENTER | DT_VCENTER, kMagenta);
    Text(dc, "分类", CRect(r.left, r.bottom - 3 * d / 2, l.axis, r.bottom - d / 2 + 1), DT_CENTER | DT_VCENTER, kYellow);
}
