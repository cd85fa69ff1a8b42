/*
 * Shows one stock's finance figures as a grid of bar charts, one finance item to a cell, under a
 * title strip and beside a scroll bar. SetStock copies the stock and calls RequestData, which
 * empties the page and sends a packet carrying m_key. DispatchAnswer checks the answer against
 * that request, thins its records to one per year and has LayoutFigures hand them to the cells.
 * m_scroll is the place in FinanceItemOrder shown by the first cell, and m_figureItems holds the
 * item of each cell, 0 for an empty one. Drawing and tips read m_figureItems, so LayoutFigures has
 * to run after the figures are made and after any change of records, scroll position or size.
 */
#include "pages/VqGraphicFinanceView.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/Environment.h"
#include "app/EnvironmentServices.h"
#include "app/PacketRecords.h"
#include "app/PendingKeyInput.h"
#include "app/RequestSerial.h"
#include "app/ui/PageOpening.h"
#include "controls/DialogTips.h"
#include "controls/SkinScrollBar.h"
#include "data/MarketRegistry.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "pages/ActivePageHelpers.h"
#include "controls/PageExport.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/StateProbe.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MemDC.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CVqGraphicFinanceView, CViewCutPage)

namespace {

constexpr WORD kFinanceType = 0x0802;
constexpr size_t kRequestSize = 28;
constexpr size_t kAnswerHead = 20;
// The in-memory size of the struct is also the step between records in the answer, so a member
// added to FinanceFigureRecord changes how answers are read.
constexpr size_t kRecordSize = sizeof(FinanceFigureRecord);
constexpr UINT kWizardConfirm = 0x1000;
constexpr DWORD kTipFlags = 0x20000;
constexpr DWORD kHelpTipFlags = 0x1000000;
constexpr DWORD kHelpMode = 0x10000000;

// COLORREF keeps red in the lowest byte: 0x4080FF is red 255, green 128, blue 64, an orange.
constexpr COLORREF kSeriesColours[] = {0x008000, 0xD46E3A, 0x00C0C0, 0xC00080, 0x808000, 0xFF00FF,
                                       0x008080, 0x808000, 0x4080FF, 0x090980, 0xFFFF00};

FinanceItemEntry Item(const char* name, int32_t scale, const char* unit) {
    FinanceItemEntry entry{name, {}};
    entry.unit.scale = scale;
    // One byte less than the buffer is copied. The entry starts zeroed, so the last byte stays 0
    // and a unit text that is too long is cut but still terminated.
    std::strncpy(entry.unit.unit, unit, sizeof(entry.unit.unit) - 1);
    return entry;
}

int ItemCount() { return static_cast<int>(FinanceItemOrder().size()); }

// What the end-to-end tests read of the finance page in front:
// "code:records:scroll:item,item,item" (0 for a cleared cell).
void RegisterFinanceProbeField() {
    // OnCreate calls this for each finance page, so the flag keeps the field from being registered
    // a second time.
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("finance.page", [] {
        // The page is looked up at each read and no pointer is kept, so the probe outlives any
        // single page. It gives an empty text when the page in front is not a finance page.
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        auto* page = frame ? dynamic_cast<CVqGraphicFinanceView*>(frame->GetActiveCutPage()) : nullptr;
        if (!page) return std::string();
        const StockInfo* stock = page->GetCurrentStock();
        std::string text = (stock ? std::string(stock->GetCode().GetString()) : std::string()) + ":" +
                           std::to_string(page->Records().size()) + ":" + std::to_string(page->GetScrollPosition()) + ":";
        for (int i = 0; i < CVqGraphicFinanceView::kPageSize; ++i)
            text += (i ? "," : "") + std::to_string(page->FigureItem(i));
        return text;
    });
}

}  // namespace

// An entry's place matters: item number n is entry n - 1, and the same n - 1 is the field index
// given to the figure. An entry inserted in the middle would shift the items after it against both
// FinanceItemOrder and the record fields.
const std::vector<FinanceItemEntry>& FinanceItemTable() {
    static const std::vector<FinanceItemEntry> table = {
        Item("应收款", 1000, "千元"),          Item("备用", 1000000, "百万"),
        Item("总股本", 10000, "万股"),         Item("国家股", 10000, "万股"),
        Item("发起人法人股", 10000, "万股"),   Item("法人股", 10000, "万股"),
        Item("B股", 10000, "万股"),            Item("H股", 10000, "万股"),
        Item("流通A股", 10000, "万股"),        Item("职工股", 10000, "万股"),
        Item("A2转配股", 10000, "万股"),       Item("总资产", 1000, "千元"),
        Item("流动资产", 1000, "千元"),        Item("固定资产", 1000, "千元"),
        Item("无形资产", 1000, "千元"),        Item("长期投资", 1000, "千元"),
        Item("流动负债", 1000, "千元"),        Item("长期负债", 1000, "千元"),
        Item("资本公积金", 1000, "千元"),      Item("每股公积金", 1, "元"),
        Item("股东权益", 1000, "千元"),        Item("主营收入", 1000, "千元"),
        Item("主营利润", 1000, "千元"),        Item("其他利润", 1000, "千元"),
        Item("营业利润", 1000, "千元"),        Item("投资收益", 1000, "千元"),
        Item("补贴收入", 1000, "千元"),        Item("营业外收支", 1000, "千元"),
        Item("上年损益调整", 1000, "千元"),    Item("利润总额", 1000, "千元"),
        Item("税后利润", 1000, "千元"),        Item("净利润", 1000, "千元"),
        Item("未分配利润", 1000, "千元"),      Item("每股未分配", 1, "元"),
        Item("每股收益", 1, "元"),             Item("每股净资产", 1, "元"),
        Item("调整每股收益", 1, "元"),         Item("股东权益比", 1, "％"),
        Item("资产收益率", 1, "％"),
    };
    return table;
}

// Item numbers, counted from 1, in the order the cells show them. The second one, 22, is entry 21
// of the table, 主营收入. The 19 numbers here set the scroll range, and the highest, 39, is the
// table's last entry.
const std::vector<int>& FinanceItemOrder() {
    static const std::vector<int> order = {1, 22, 30, 23, 31, 32, 12, 19, 20, 35, 36, 37, 21, 26, 38, 39, 16, 17, 18};
    return order;
}

// Gives an empty list for a wrong type, a count of zero or less, or an answer too short for its
// count. Nothing is taken in part: with a count of 3, at least 20 + 3 * kRecordSize bytes must
// have arrived.
std::vector<FinanceFigureRecord> ParseFinanceAnswer(const uint8_t* data, size_t length) {
    std::vector<FinanceFigureRecord> records;
    ByteReader head(data, length);
    if (head.U16() != kFinanceType) return records;
    // The type took 2 bytes, so 14 more lead to the count at offset 16, the place where
    // RequestData puts its own count.
    head.Skip(14);
    // Read as signed, so 0xFFFF becomes -1 and is refused below instead of asking for 65535
    // records.
    const int16_t count = static_cast<int16_t>(head.U16());
    if (!head.Ok() || count <= 0) return records;
    // Records that do not all fit the received answer are not taken.
    if (length < kAnswerHead || (length - kAnswerHead) / kRecordSize < static_cast<size_t>(count)) return records;
    records.resize(static_cast<size_t>(count));
    // A raw copy: the struct's layout has to match the bytes of the answer exactly.
    std::memcpy(records.data(), data + kAnswerHead, records.size() * kRecordSize);
    return records;
}

// Keeps the last record of each run of one year, which relies on dates in rising order. From
// 20210630, 20211231 and 20220331 it keeps 20211231 and 20220331, so a year still under way is
// shown by its latest report.
std::vector<FinanceFigureRecord> KeepYearEnds(std::vector<FinanceFigureRecord> records) {
    std::vector<FinanceFigureRecord> kept;
    size_t first = 0;
    while (first < records.size()) {
        // Dates are numbers in the form yyyymmdd, so 20211231 / 10000 gives 2021.
        const int year = records[first].date / 10000;
        size_t end = first + 1;
        while (end < records.size() && records[end].date / 10000 <= year) ++end;
        kept.push_back(records[end - 1]);
        first = end;
    }
    if (kept.empty()) return records;
    return kept;
}

// The registered key stands for this page in its request packets and is compared in
// DispatchAnswer; the destructor gives it back. CreatePointFont counts in tenths of a point, so
// 120 is 12 points.
CVqGraphicFinanceView::CVqGraphicFinanceView() : m_key(handles::Register(this)) {
    m_nameFont.CreatePointFont(120, "FixedSys");
    m_codeFont.CreatePointFont(120, "Arial");
}

CVqGraphicFinanceView::~CVqGraphicFinanceView() { handles::Release(m_key); }

// ---- stock and request -------------------------------------------------------------

int CVqGraphicFinanceView::SetStock(const StockInfo* stock, int) {
    if (!stock) return 0;
    // The object is made once and later stocks are assigned into it, so the pointer that the
    // figures get from m_stock.get() stays valid when the stock changes.
    if (!m_stock) m_stock = std::make_unique<StockInfo>();
    *m_stock = *stock;
    // The page request follows the page's own stock; otherwise OnInitialUpdate would find the two
    // codes different and switch back to the older one.
    GetPageRequest().m_code = stock->m_code;
    CString name = stock->GetName();
    CString code = stock->GetCode();
    name.TrimRight();
    code.TrimRight();
    // A name ABC with code 600000 gives "ABC 600000 - 多股财务图". When both are blank the separator is
    // left out as well.
    m_caption = name;
    if (!code.IsEmpty()) m_caption += (m_caption.IsEmpty() ? "" : " ") + code;
    if (!m_caption.IsEmpty()) m_caption += " - ";
    m_caption += "多股财务图";
    // Has to follow the copy into m_stock, because the code to ask for is read from there.
    RequestData();
    // The frame title is touched only while this page's frame is the one in front, so a page in
    // the background does not overwrite another page's title.
    if (GetPageFrame() && GetPageFrame() == GetActivePageHost(nullptr)) SetChildFrameTitle(m_caption, FALSE);
    if (GetSafeHwnd()) Invalidate(FALSE);
    return 1;
}

int CVqGraphicFinanceView::ShowStockRecord(const StockInfo* stock, DWORD flags) {
    return SetStock(stock, static_cast<int>(flags));
}

StockInfo* CVqGraphicFinanceView::GetCurrentStock() {
    // Looks the stock up again by the code of the private copy, so callers get the result of
    // FindStock and not the copy itself. OnKeyDown and the probe check it for null.
    if (m_stock) return FindStock(&m_stock->m_code, false);
    return CViewCutPage::GetCurrentStock();
}

void CVqGraphicFinanceView::RerequestData() { RequestData(); }

// Empties the page before asking, so figures of the previous stock are not left under the new
// title while the answer is awaited. Without an active page host or a code it stops there, with
// the page empty and nothing sent.
void CVqGraphicFinanceView::RequestData() {
    m_records.clear();
    m_scroll = 0;
    LayoutFigures();
    UpdateScrollBar();
    if (!GetActivePageHost(nullptr)) return;
    const StockCode code = m_stock ? m_stock->m_code : GetPageRequest().m_code;
    if (code.GetCode().IsEmpty()) return;
    std::vector<uint8_t> packet(kRequestSize, 0);
    StoreUnaligned<WORD>(packet.data(), kFinanceType);
    packet[2] = static_cast<uint8_t>(NextRequestSerial(1));
    // DispatchAnswer reads the key back at this same offset, 4.
    StoreUnaligned<uint32_t>(packet.data() + 4, m_key);
    std::memcpy(packet.data() + 8, &code, sizeof code);
    StoreUnaligned<int16_t>(packet.data() + 16, 1);
    // The code goes in twice, at 8 and at 20. The packet ends at 28 and the count sits at 16, so
    // StockCode must not be larger than 8 bytes.
    std::memcpy(packet.data() + 20, &code, sizeof code);
    // Forget drops the earlier request before the new one is noted, so a late answer for the
    // previous stock has nothing to match. Noting comes before sending, so the request is on
    // record by the time an answer can arrive.
    m_requests.Forget();
    m_requests.Note(packet);
    m_requestSent = true;
    SendRequestAuto(packet.data(), static_cast<int>(packet.size()), 0, -1);
}

// Returns 1 when the answer was taken and 0 when it was refused or held no usable records; in that
// case the page stays as RequestData left it.
LRESULT CVqGraphicFinanceView::DispatchAnswer(WPARAM, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return 0;
    const uint8_t* data = notify->m_pData;
    const size_t length = notify->m_dwReceived;
    ByteReader head(data, length);
    const WORD type = head.U16();
    head.U16();
    const uint32_t key = head.U32();
    // Only the answer to the page's own last request.
    if (!head.Ok() || type != kFinanceType || key != m_key || !m_requestSent || !m_requests.Takes(data, length))
        return 0;
    std::vector<FinanceFigureRecord> records = ParseFinanceAnswer(data, length);
    if (records.empty()) return 0;
    // The figures get pointers into m_records, so LayoutFigures must follow this replacement
    // before anything is drawn.
    m_records = KeepYearEnds(std::move(records));
    m_scroll = 0;
    LayoutFigures();
    UpdateScrollBar();
    if (GetSafeHwnd()) Invalidate(FALSE);
    return 1;
}

CString CVqGraphicFinanceView::GetPageTitle() { return m_caption.IsEmpty() ? CString("财务图示") : m_caption; }

// ---- figures -------------------------------------------------------------------------

CVqGraphicFinanceFigure* CVqGraphicFinanceView::Figure(int index) const {
    return index >= 0 && index < static_cast<int>(m_figures.size()) ? m_figures[index].get() : nullptr;
}

int CVqGraphicFinanceView::FigureItem(int index) const {
    return index >= 0 && index < static_cast<int>(m_figureItems.size()) ? m_figureItems[index] : 0;
}

// The part of the client area left of the scroll bar and below the title. Both edges are clamped,
// so a window smaller than the bar or the title gives an empty area and not a negative one.
CRect CVqGraphicFinanceView::FigureArea() const {
    CRect client;
    if (GetSafeHwnd()) const_cast<CVqGraphicFinanceView*>(this)->CWnd::GetClientRect(&client);
    client.right = std::max(client.left, client.right - kScrollBarWidth);
    client.top = std::min(client.bottom, client.top + m_titleHeight);
    return client;
}

void CVqGraphicFinanceView::LayoutFigures() {
    // Every cell starts as empty, so whichever early return is taken below, the cells not reached
    // count as empty for drawing and tips.
    m_figureItems.assign(m_figures.size(), 0);
    if (m_figures.empty()) return;
    const CRect area = FigureArea();
    // Whole-number division: the few pixels left over stay unused at the right and bottom edges.
    const int cellWidth = area.Width() / kColumns;
    const int cellHeight = area.Height() / kRows;
    std::vector<const FinanceFigureRecord*> list;
    list.reserve(m_records.size());
    // These point at the elements of m_records and go stale once that vector is cleared or
    // replaced.
    for (const FinanceFigureRecord& record : m_records) list.push_back(&record);
    const std::vector<FinanceItemEntry>& items = FinanceItemTable();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int d = row * kColumns + column;
            if (d >= static_cast<int>(m_figures.size())) return;
            CVqGraphicFinanceFigure& figure = *m_figures[d];
            const CRect cell(area.left + column * cellWidth, area.top + row * cellHeight,
                             area.left + (column + 1) * cellWidth, area.top + (row + 1) * cellHeight);
            figure.SetHostWindow(this);
            figure.SetHostView(this);
            figure.SetRectOnHost(cell, this);
            figure.SetPageStock(m_stock.get());
            figure.SetMode(1, FALSE);
            // With 19 items and m_scroll at 18, cell 0 shows the last item (p = 18), while cell 1
            // gets p = 19 and empties itself and the cells after it.
            const int p = m_scroll + d;
            if (p >= ItemCount()) {
                // The cells past the last item stay empty.
                for (int rest = d; rest < static_cast<int>(m_figures.size()); ++rest) m_figures[rest]->DeleteContents();
                return;
            }
            const int item = FinanceItemOrder()[p];
            if (item > static_cast<int>(items.size())) return;
            if (item < 1) {
                if (GetSafeHwnd()) InvalidateRect(&area, TRUE);
                return;
            }
            figure.SetFieldIndex(item - 1);
            figure.SetUnitDescriptor(&items[item - 1].unit);
            figure.SetFinanceData(list);
            figure.SetTitleText(items[item - 1].name);
            // Picked by the place in the item order and not by the cell, so an item keeps its
            // colour while the page scrolls. With 11 colours, place 11 uses the first one again.
            const COLORREF colour = kSeriesColours[p % std::size(kSeriesColours)];
            figure.SetBarColors(-1, colour, colour, colour, FALSE);
            figure.InvalidateFigure(this);
            m_figureItems[d] = item;
        }
    }
}

// ---- window --------------------------------------------------------------------------

void CVqGraphicFinanceView::MeasureTitle() {
    CClientDC dc(this);
    int tallest = 0;
    // GetFont may give null; the DC's current font is measured then.
    for (CFont* font : {&m_nameFont, &m_codeFont, GetFont()}) {
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        tallest = std::max(tallest, static_cast<int>(dc.GetTextExtent("ABCDEFGH  01234567", 18).cy));
        if (old) dc.SelectObject(old);
    }
    // The 30 pixels are room around the text: a tallest font of 16 pixels makes a strip of 46.
    m_titleHeight = tallest + 30;
}

int CVqGraphicFinanceView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
    RegisterFinanceProbeField();
    // FigureArea starts the cells below m_titleHeight, so the title is measured before any layout
    // takes place.
    MeasureTitle();
    m_scrollBar = std::make_unique<CSkinScrollBar>();
    // A failed scroll bar does not stop the page from opening: UpdateScrollBar and OnSize check
    // for its window, and the keys and the wheel still scroll.
    if (m_scrollBar->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, kScrollBarWidth, 0), this, kScrollBarId)) {
        if (m_scrollSkin.LoadBitmap(kSkinScrollBarBitmap)) m_scrollBar->SetBitmap(&m_scrollSkin);
    }
    for (int i = 0; i < kPageSize; ++i) m_figures.push_back(std::make_unique<CVqGraphicFinanceFigure>(this));
    UpdateScrollBar();
    return 0;
}

void CVqGraphicFinanceView::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    // Sizes that arrive before OnCreate has made the figures, or that are lower than the title
    // strip, such as a minimised window, leave the old layout in place.
    if (m_figures.empty() || cy < m_titleHeight) return;
    if (m_scrollBar && m_scrollBar->GetSafeHwnd()) {
        m_scrollBar->MoveWindow(cx - kScrollBarWidth, 0, kScrollBarWidth, cy);
        if (!m_scrollBar->IsWindowVisible()) m_scrollBar->ShowWindow(SW_SHOW);
    }
    UpdateScrollBar();
    LayoutFigures();
}

void CVqGraphicFinanceView::UpdateScrollBar() {
    if (!m_scrollBar || !m_scrollBar->GetSafeHwnd()) return;
    // Range and position count items, not rows or pixels. SIF_DISABLENOSCROLL greys the bar out
    // instead of hiding it when there is nothing to scroll.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, ItemCount(), 1,
                    m_scroll, 0};
    m_scrollBar->SetScrollInfo(&info, TRUE);
}

// A line is one row of the grid, kColumns items, and a page is kPageSize items. Other codes, such
// as the end of a drag, return without a new layout.
void CVqGraphicFinanceView::ScrollBy(UINT code, int thumb) {
    int position = m_scroll;
    switch (code) {
    case SB_LINEUP: position -= kColumns; break;
    case SB_LINEDOWN: position += kColumns; break;
    case SB_PAGEUP: position -= kPageSize; break;
    case SB_PAGEDOWN: position += kPageSize; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = thumb; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = ItemCount() - 1; break;
    default: return;
    }
    // Clamped to 0 through 18 for the 19 items, so at least one cell shows an item. Paging down
    // from 18 stays at 18.
    m_scroll = std::clamp(position, 0, ItemCount() - 1);
    LayoutFigures();
    if (GetSafeHwnd()) {
        const CRect area = FigureArea();
        InvalidateRect(&area, FALSE);
    }
    UpdateScrollBar();
}

void CVqGraphicFinanceView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    ScrollBy(code, static_cast<int>(pos));
    CViewCutPage::OnVScroll(code, pos, bar);
}

BOOL CVqGraphicFinanceView::OnMouseWheel(UINT flags, short delta, CPoint screen) {
    // One notch is 120: a delta of -240 posts two page-downs, while a delta of 60 scrolls nothing
    // here.
    const int notches = std::abs(delta) / 120;
    for (int i = 0; i < notches; ++i) PostMessage(WM_VSCROLL, delta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    return CViewCutPage::OnMouseWheel(flags, delta, screen);
}

void CVqGraphicFinanceView::OnMouseMove(UINT flags, CPoint point) {
    for (size_t i = 0; i < m_figures.size(); ++i) {
        // A hit test of -2 counts as outside the cell. The first cell that is hit shows its tip
        // and ends the search, and the base class does not get the move.
        if (!m_figureItems[i] || m_figures[i]->HitTestCell(point) == -2) continue;
        CString text;
        m_figures[i]->GetTipText(text, point);
        CPoint screen = point;
        ClientToScreen(&screen);
        ShowDialogTip(screen.x, screen.y, "财务图示提示", text, 0, kTipFlags);
        return;
    }
    CViewCutPage::OnMouseMove(flags, point);
}

void CVqGraphicFinanceView::OnLButtonUp(UINT flags, CPoint point) {
    CEnvironment* environment = GetEnvironment();
    if (environment && environment->TestOptionMask(kHelpMode, 0) && !m_figures.empty()) {
        CString key;
        m_figures.front()->GetTipText(key, point);
        CString help;
        GetHelpIdText(help, key);
        if (!help.IsEmpty()) {
            CPoint screen = point;
            ClientToScreen(&screen);
            ShowDialogTip(screen.x, screen.y, key, help, 0, kHelpTipFlags);
        }
        // Help mode lasts for one click: it is switched off even when no help text was found.
        environment->ClearOptionMask(kHelpMode, 0);
    }
    CViewCutPage::OnLButtonUp(flags, point);
}

void CVqGraphicFinanceView::DrawTitleStrip(CDC* dc, const CRect& client) {
    if (!m_stock) return;
    const CRect strip(client.left, 0, client.right, m_titleHeight);
    // The fill colour lies outside the RGB range: its colour bits paint.
    dc->FillSolidRect(&strip, kTitleFill & 0xFFFFFF);
    const int mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF colour = dc->GetTextColor();
    const int middle = (strip.left + strip.right) / 2;
    CString name = m_stock->GetName();
    CString code = m_stock->GetCode();
    name.TrimRight();
    code.TrimRight();
    // The font that was in the DC is kept from this first selection; the later switch to
    // m_codeFont must not replace it, or the wrong font would be restored at the end.
    CFont* old = dc->SelectObject(&m_nameFont);
    dc->SetTextColor(kNameColour);
    // Name and code meet at the middle with a 4-pixel gap: in a strip 800 wide the name ends at
    // 398 and the code starts at 402.
    CRect left(strip.left, strip.top, middle - 2, strip.bottom);
    dc->DrawText(name, &left, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectObject(&m_codeFont);
    dc->SetTextColor(kCodeColour);
    CRect right(middle + 2, strip.top, strip.right, strip.bottom);
    dc->DrawText(code, &right, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) dc->SelectObject(old);
    dc->SetTextColor(colour);
    dc->SetBkMode(mode);
}

void CVqGraphicFinanceView::OnDraw(CDC* pDC) {
    if (!pDC) return;
    CRect client;
    CWnd::GetClientRect(&client);
    CMemDC memory(pDC, &client);
    CDC* dc = &memory;
    dc->FillSolidRect(&client, RGB(0, 0, 0));
    DrawTitleStrip(dc, client);
    for (size_t i = 0; i < m_figures.size(); ++i) {
        // A cell without an item is skipped, so the black fill shows through there.
        if (!m_figureItems[i] || !m_figures[i]->IsVisible()) continue;
        m_figures[i]->SetMode(3, FALSE);
        m_figures[i]->SetHostView(this);
        m_figures[i]->SetPageStock(m_stock.get());
        m_figures[i]->DrawContent(dc, 0);
    }
}

// ---- keys and commands ------------------------------------------------------------

void CVqGraphicFinanceView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Puts the message's lParam together again: the repeat count is the low word and the flags the
    // high word. The mark is therefore a repeat count of 0x1000 with no flags, which keeps it
    // apart from ordinary key presses.
    if ((flags << 16 | repeat) == kWizardConfirm) {
        PendingKeyInput& input = GetPendingKeyInput();
        const CString text = input.GetText();
        const int length = text.GetLength();
        // Any other length is taken as a stock entry. A known code clears the pending input and
        // switches the page; an unknown one changes nothing, and in both cases the key goes no
        // further.
        if (length != 1 && length != 2 && key != VK_F10) {
            const StockInfo* stock = input.HasCode() ? FindStock(&input.m_code, false) : nullptr;
            if (stock) {
                ClearPendingKeyInput();
                SetStock(stock, 1);
            }
            return;
        }
        if (length == 2) {
            const int number = std::atoi(text.GetString());
            // Typed digits stand for function keys: "03" gives F3, "04" F4 and "05" F5. Other
            // two-digit numbers leave the key as it was, and unless that key is F3 to F5 it goes
            // to the base class below.
            if (number >= 3 && number <= 5) key = VK_F3 + static_cast<UINT>(number - 3);
        }
        if (key < VK_F3 || key > VK_F5) {
            CViewCutPage::OnKeyDown(key, repeat, flags);
            return;
        }
    }
    switch (key) {
    case VK_PRIOR: ScrollBy(SB_PAGEUP, 0); break;
    case VK_NEXT: ScrollBy(SB_PAGEDOWN, 0); break;
    case VK_END: ScrollBy(SB_BOTTOM, 0); break;
    case VK_HOME: ScrollBy(SB_TOP, 0); break;
    case VK_UP: ScrollBy(SB_LINEUP, 0); break;
    case VK_DOWN: ScrollBy(SB_LINEDOWN, 0); break;
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F5: {
        // The technical-analysis page takes the stock and the key.
        const StockInfo* stock = GetCurrentStock();
        CFrameWnd* frame = OpenOrActivatePage(-1);
        auto* page = frame ? dynamic_cast<CViewCutPage*>(frame->GetActiveView()) : nullptr;
        // Without the test against this page, the key sent below would come straight back to this
        // handler. The stock is shown first, so that the other page already has it when it handles
        // the key.
        if (page && page != this && stock) {
            page->ShowStockRecord(stock, 1);
            page->SendMessage(WM_KEYDOWN, key, 0);
        }
        return;
    }
    default: break;
    }
    CViewCutPage::OnKeyDown(key, repeat, flags);
}

void CVqGraphicFinanceView::ExportToFile(const char*) {
    ExportChoice choice;
    if (!PromptForExport(choice) || choice.path.IsEmpty()) return;
    CString question;
    question.Format(files::Exists(choice.path.GetString()) ? "文件：%s已存在，确定要覆盖吗？" : "确定输出文件到：%s吗？",
                    choice.path.GetString());
    if (::MessageBox(GetSafeHwnd(), question, "确认提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    // Type 2 is the one that gets written, as a bitmap; the others are turned down after the user
    // has confirmed the path.
    if (choice.type != 2) {
        ::MessageBox(GetSafeHwnd(), "对不起，不支持此种格式输出！", "提示", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RenderToBitmapFile(choice.path.GetString(), this);
}

void CVqGraphicFinanceView::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    if (m_stock) {
        // If the page request names a known stock other than the page's own, the request wins.
        if (const StockInfo* entry = FindStock(&GetPageRequest().m_code, false);
            entry && std::memcmp(&entry->m_code, &m_stock->m_code, sizeof(StockCode)) != 0)
            SetStock(entry, 1);
    }
    // An earlier SetStock may have run while no page host was active, and RequestData then
    // returned without sending, so the data is asked for here.
    if (GetPageFrame() && m_stock) RequestData();
}
