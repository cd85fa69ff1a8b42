/*
 * Runs the one-line status bar with its index tickers, status icons and a clock that also shows
 * transfer progress. The ticker texts live in a shared IndexTickerTable; painting them measures
 * where each ticker ends, and the layout and the hit tests build on those stored ends. Index
 * answers and timers mark areas for repainting. Requests, menus and dialogs go through an
 * installed host that may be absent, so its uses are guarded. The first index answer also releases
 * the screenshot hold taken when the window was created.
 */
#include "bars/IndexStatusBar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/ScreenshotGate.h"
#include "bars/DlgToolBarStatus.h"
#include "bars/DynNewsWnd.h"
#include "bars/IndexStatusHost.h"
#include "bars/IndexTickerTable.h"
#include "bars/MainFrmTopTitle.h"
#include "bars/MenuXP.h"
#include "bars/StatusIcons.h"
#include "controls/AnimatedPicture.h"
#include "controls/DialogTips.h"
#include "controls/SkinBitmapCache.h"
#include "data/KindNavigation.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GdiObjects.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/Time.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MemDC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {

// A picture of the Setting folder for the bar's paints, which come several
// times a second on a live market: a BMP is decoded once while its file
// stays the same, another picture is read each time.
std::shared_ptr<CBitmap> SettingPicture(const char* name) {
    const CString path = GetDirectory(DIR_SETTING) + name;
    bool missing = false;
    if (std::shared_ptr<CBitmap> cached = GetCachedSkinBitmap(path.GetString(), &missing)) return cached;
    // Null sends the painter to its fallback: a plain fill for the background, a built-in icon for
    // the logo.
    if (missing) return nullptr;
    auto bitmap = std::make_shared<CBitmap>();
    return bitmap->LoadFromFile(path) ? bitmap : nullptr;
}

constexpr UINT_PTR kClockTimer = 1;
constexpr UINT_PTR kFlashTimer = 2;
constexpr UINT_PTR kRotationTimer = 3;
constexpr UINT_PTR kBottomPageTimer = 4;
// The first ticker request is tried as soon as the message loop runs and
// then every 50 ms for a second (the local store or the connection may come
// a little later), instead of waiting for the clock's first tick.
constexpr UINT_PTR kFirstRequestTimer = 5;
constexpr UINT kFirstRequestPeriod = 50;
constexpr int kFirstRequestTries = 20;
constexpr UINT kBottomPageDelay = 2000;
// A server pushes the indexes many times a second at the open (every 50 ms
// at speed 60): the tickers take the values at once and are painted at most
// every 300 ms. The bars waiting for that paint (their timer runs).
constexpr UINT_PTR kTickerPaintTimer = 6;
constexpr UINT kTickerPaintDelay = 300;
// Bars are held by address, so the destructor must take its bar out: a later bar at the same
// address would otherwise seem to be waiting already and would not start its timer.
std::set<const void*>& BarsWaitingForTickerPaint() {
    static std::set<const void*> bars;
    return bars;
}
constexpr UINT kClockPeriod = 1000;
constexpr UINT kFlashPeriod = 500;
constexpr int kShortestRotation = 1000;
constexpr UINT kRotationFallback = 2000;
constexpr int kIconAreaWidth = 20;
constexpr int kClockLetters = 9;
constexpr int kLogoWidth = 52;
constexpr int kNormalBarHeight = 20;
constexpr int kAnswerHead = 20;
constexpr int kAnswerItem = 32;
constexpr COLORREF kFallColor = RGB(0, 128, 0);
constexpr COLORREF kRiseColor = RGB(255, 0, 0);
constexpr COLORREF kPlainColor = RGB(0, 0, 0);
constexpr COLORREF kProgressColor = RGB(129, 129, 129);

CIndexStatusBar* g_indexStatusBar = nullptr;
IIndexStatusHost* g_host = nullptr;
void (*g_openStock)(const StockCode&) = nullptr;

// Registered by name, so any window that registers the same text gets the same message number and
// can send the alarm signal.
const UINT& CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

CString FilterMenuPath() { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }
int FilterMenuInt(const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt("选项", key, fallback, FilterMenuPath().GetString()));
}

// LetterWidth, HitTestTicker and OnPaint all select this font, so the widths they measure agree
// with the text that is drawn.
void SelectTickerFont(CDC& dc, CFont& font) {
    const LOGFONT lf = MakeLogFont("宋体", 12);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
}

// Cells drawn: two tickers, three with the third shown, four with both.
int DrawnCells(const IndexTickerTable& table) {
    // Five cells make one ticker, hence 10, 15 or 20. A fourth ticker switched on without the
    // third is not drawn.
    if (!table.m_showThird) return 10;
    return table.m_showFourth ? 20 : 15;
}

bool SameCode(const StockCode& a, const StockCode& b) {
    return a.m_wMarket == b.m_wMarket && a.GetCode() == b.GetCode();
}

// The quote of a code among the answer's items; false when it has none.
bool FindAnswerItem(const BYTE* answer, int length, const StockCode& code, IndexQuote* quote) {
    // The item count is a 16-bit number at offset 16, and items of 32 bytes follow from offset 20.
    // Item 2 thus starts at 84 and needs an answer of at least 116 bytes.
    ByteReader in(answer, length > 0 ? static_cast<size_t>(length) : 0);
    in.Seek(16);
    const int count = in.I16();
    if (in.Failed() || count <= 0) return false;
    for (int i = 0; i < count; ++i) {
        const size_t at = kAnswerHead + static_cast<size_t>(i) * kAnswerItem;
        // A count larger than the data ends the search here instead of reading past the answer.
        if (at + kAnswerItem > static_cast<size_t>(length)) return false;
        StockCode itemCode;
        std::memcpy(&itemCode, answer + at, sizeof itemCode);
        if (!SameCode(itemCode, code)) continue;
        // The item holds a raw StockCode with the raw IndexQuote right after it, so the memory
        // layout of both types is part of the message format.
        std::memcpy(quote, answer + at + sizeof(StockCode), sizeof *quote);
        return true;
    }
    return false;
}

}  // namespace

void StatusBarSettings::Read() {
    const CString path = GetAdvanceFileCfgPath();
    redGreen = static_cast<int>(GetPrivateProfileInt("状态条设置", "Status_RedGreen", 0, path.GetString()));
    showInfo = static_cast<int>(GetPrivateProfileInt("状态条设置", "Status_DispInfo", 0, path.GetString()));
    showAlarm = static_cast<int>(GetPrivateProfileInt("状态条设置", "Status_DispAlarm", 0, path.GetString()));
}

CIndexStatusBar* GetIndexStatusBar() { return g_indexStatusBar; }
// Gives out the pointer's address so that it can be set from outside; within this code only the
// destructor writes to it.
CIndexStatusBar** IndexStatusBarHolder() { return &g_indexStatusBar; }
void CIndexStatusBar::SetHost(IIndexStatusHost* host) { g_host = host; }
IIndexStatusHost* CIndexStatusBar::Host() { return g_host; }
void CIndexStatusBar::SetStockOpener(void (*open)(const StockCode&)) { g_openStock = open; }

CIndexStatusBar::CIndexStatusBar(BYTE parts) : m_nParts(parts) {
    // Asked before the create call, since afterwards a new table cannot be told from an old one.
    // Only a new one is loaded, so a second bar does not overwrite the values in use.
    IndexTickerTable* existing = GetIndexTickerTable();
    IndexTickerTable& table = CreateIndexTickerTable();
    if (!existing) table.Load();
    std::vector<StockInfo*> candidates;
    table.CollectStocks(candidates);
    if (!table.HasCells()) table.ResetTickerCells(0);
    m_settings.Read();
}

CIndexStatusBar::~CIndexStatusBar() {
    BarsWaitingForTickerPaint().erase(this);
    // The holder may already name another bar, which must stay there.
    if (g_indexStatusBar == this) g_indexStatusBar = nullptr;
}

int CIndexStatusBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    EnableMenuXP(this, TRUE);
    SetWindowText("离线状态");
    // The program's picture waits for the first index quotes.
    if (g_host) {
        HoldScreenshot();
        // Remembers that one ReleaseScreenshot is owed. It is paid by the first ticker update, or
        // by OnDestroy when no update came.
        m_holdingPicture = true;
    }
    // Without this bit OnPaint stops after the background, so the bar needs neither the clock nor
    // the ticker requests.
    if (m_nParts & 1) {
        SetTimer(kClockTimer, kClockPeriod, nullptr);
        SetTimer(kFirstRequestTimer, kFirstRequestPeriod, nullptr);
        if (CWinApp* app = AfxGetApp(); app && m_title.IsEmpty())
            m_title = app->GetProfileString("CLIENT_TITLE", "状态条", "");
    }
    IndexTickerTable* table = GetIndexTickerTable();
    // An interval below a second, such as 500, becomes 2000 ms; 0 is left alone and means no
    // rotation.
    if (table && table->m_rotationInterval > 0 && table->m_rotationInterval < kShortestRotation)
        table->m_rotationInterval = static_cast<int>(kRotationFallback);
    StartRotation();
    CreateHomePicture(lpcs->cy);
    UpdateClock();
    return 0;
}

void CIndexStatusBar::CreateHomePicture(int clientBottom) {
    const CString path = GetDirectory(DIR_SETTING) + "home.gif";
    if (!files::IsFile(path.GetString())) return;
    auto picture = std::make_unique<CAnimatedPicture>();
    // Seven letters and 4 pixels wide, the same sum RecalcLayout uses for the logo area; change
    // both together.
    const RECT place{2, 5, 7 * LetterWidth() + 4, clientBottom + 1};
    if (!picture->Create("", WS_CHILD | WS_VISIBLE | 7, place, this, 0xFFFF)) return;
    picture->LoadFromFile(path.GetString());
    picture->Start();
    // Kept only once the window exists: a set m_homePicture makes the layout and the painting
    // leave out the logo and the title.
    m_homePicture = std::move(picture);
}

void CIndexStatusBar::StartRotation() {
    // Stopped first, because an interval of 0 sets no new timer and the old one would run on.
    KillTimer(kRotationTimer);
    IndexTickerTable* table = GetIndexTickerTable();
    if (table && table->m_rotationInterval > 0)
        SetTimer(kRotationTimer, static_cast<UINT>(table->m_rotationInterval), nullptr);
}

// The tickers up to the icons: new texts may move the tickers' end, and
// the information area and the market breadth follow it.
void CIndexStatusBar::InvalidateTickers() {
    if (!GetSafeHwnd()) return;
    const CRect span = TickerSpan();
    InvalidateRect(&span, FALSE);
}

CRect CIndexStatusBar::TickerSpan() {
    CRect client;
    GetClientRect(&client);
    // Reaches to the icons even when the tickers end earlier: with tickers up to 400 and icons
    // from 886 the span ends at 886. OnPaint tests the same span to decide whether the tickers are
    // drawn, so both must use this method.
    return CRect(m_tickerArea.left, client.top, std::max(m_tickerArea.right, m_iconArea.left), client.bottom);
}

void CIndexStatusBar::OnTickersUpdated() {
    InvalidateTickers();
    IndexTickerTable* table = GetIndexTickerTable();
    // The top page is a window this bar only points to, so it is tested before each use.
    if (m_htmlTop && ::IsWindow(m_htmlTop->GetSafeHwnd()) && table && table->HasCells()) {
        m_htmlTop->ShowIndexCells(table->Cells().data(), static_cast<int>(table->Cells().size()));
        m_htmlTop->UpdateNewsMarquee();
    }
    if (m_holdingPicture) {
        m_holdingPicture = false;
        ReleaseScreenshot();
    }
}

void CIndexStatusBar::OnIndexAnswer(const BYTE* answer, int length) {
    const StockInfo* shanghai = GetMajorIndexStock(18);
    const StockInfo* shenzhen = GetMajorIndexStock(27);
    IndexQuote sh, sz;
    // Both indexes must be in the answer; with one missing neither stored quote changes.
    const bool found = answer && shanghai && shenzhen && FindAnswerItem(answer, length, shanghai->m_code, &sh) &&
                       FindAnswerItem(answer, length, shenzhen->m_code, &sz);
    const bool same = found && sh.valueA == m_shanghai.valueA && sh.valueB == m_shanghai.valueB &&
                      sh.valueC == m_shanghai.valueC && sz.valueA == m_shenzhen.valueA &&
                      sz.valueB == m_shenzhen.valueB && sz.valueC == m_shenzhen.valueC;
    // An answer that repeats all six values is not taken again. The ticker refresh below does not
    // depend on this test.
    if (found && !same) {
        m_shanghai.Take(sh);
        m_shenzhen.Take(sz);
    }
    // The first values show at once (a picture may wait for them).
    if (m_holdingPicture || !GetSafeHwnd()) {
        OnTickersUpdated();
        return;
    }
    // Only the first answer since the last paint gets true from insert and starts the timer.
    // Answers at 0, 50 and 100 ms therefore share one paint at about 300 ms, and later answers do
    // not push it back.
    if (BarsWaitingForTickerPaint().insert(this).second) SetTimer(kTickerPaintTimer, kTickerPaintDelay, nullptr);
}

void CIndexStatusBar::SetTransferProgress(float fraction) {
    // Repeated zeros, the idle state, cause no repaint; any other value marks the icons and the
    // clock, which both show the progress.
    const bool stays0 = fraction == 0.0f && m_progress == 0.0f;
    m_progress = fraction;
    if (stays0 || !GetSafeHwnd()) return;
    InvalidateRect(&m_iconArea, FALSE);
    InvalidateRect(&m_clockArea, FALSE);
}

void CIndexStatusBar::OnAlarmSignal(WPARAM wParam) {
    // Zero starts the alarm and any other value ends it. The state is kept even without a window,
    // but the flashing needs one for its timer.
    if (wParam == 0) {
        m_alarmActive = true;
        if (GetSafeHwnd()) SetTimer(kFlashTimer, kFlashPeriod, nullptr);
        return;
    }
    m_alarmActive = false;
    // Reset as well, so the icon does not stay in its flash picture when the alarm ends between
    // two ticks.
    m_alarmFlash = false;
    if (!GetSafeHwnd()) return;
    KillTimer(kFlashTimer);
    InvalidateRect(&m_iconArea, FALSE);
}

LRESULT CIndexStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The number is known only at run time, so it is compared here, ahead of the menu code and the
    // normal handling.
    if (message == CompileDataMessage()) {
        OnAlarmSignal(wParam);
        return 0;
    }
    // Its pop-up menus are owner-drawn in the program's look.
    LRESULT result = 0;
    // When this returns true its result is final and the message must not be handled a second time
    // below; the lambda lets the menu code run the normal handling itself.
    if (MenuXP_WindowMessage(
            this, message, wParam, lParam, [&] { return CWnd::WindowProc(message, wParam, lParam); }, &result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CIndexStatusBar::OnDestroy() {
    // A bar that goes before any quotes came still owes the release.
    if (m_holdingPicture) {
        m_holdingPicture = false;
        ReleaseScreenshot();
    }
    KillTimer(kClockTimer);
    KillTimer(kFlashTimer);
    KillTimer(kRotationTimer);
    KillTimer(kBottomPageTimer);
    KillTimer(kFirstRequestTimer);
    // Changes are saved before the shared table is deleted. Code that may run afterwards has to
    // test GetIndexTickerTable for null.
    if (IndexTickerTable* table = GetIndexTickerTable()) table->SaveIfChanged();
    DeleteIndexTickerTable();
    CWnd::OnDestroy();
}

// One letter is the unit for the clock, the title and the home picture: at 6 pixels the clock is
// 54 wide. A memory DC is measured, so this works without a window.
int CIndexStatusBar::LetterWidth() const {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    SelectTickerFont(dc, font);
    return dc.GetTextExtent("A").cx;
}

void CIndexStatusBar::RecalcLayout() {
    // Bit 4 of the parts turns the layout off; the areas then keep the values they had.
    if ((m_nParts & 4) || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const int w = LetterWidth();
    const int top = 2, bottom = client.bottom + 1;
    // The home picture stands where the logo and the title would be.
    const int logoWidth = m_homePicture                                                  ? 7 * w + 4
                          : FilterMenuInt("是否使用超文本状态条_资讯浏览", 0) != 0 ? kLogoWidth
                                                                                         : 0;
    m_logoArea.SetRect(0, top, logoWidth, bottom);
    const int titleWidth = m_title.IsEmpty() || m_homePicture ? 0 : m_title.GetLength() * w + 4;
    m_titleArea.SetRect(m_logoArea.right, top, m_logoArea.right + titleWidth, bottom);
    // The last ticker's end comes from the latest paint, which is why OnPaint calls this method
    // again when that end has moved.
    m_tickerArea.SetRect(m_titleArea.right, 0, std::max(m_titleArea.right, m_tickerEnds[3]), bottom);
    // The right side is laid out from the edge inwards. With a client 1000 wide and letters of 6
    // the clock starts at 946; with both settings on, the icons take 60 and start at 886.
    m_clockArea.SetRect(client.right - kClockLetters * w, top, client.right, bottom);
    const int icons = kIconAreaWidth * (1 + (m_settings.showInfo ? 1 : 0) + (m_settings.showAlarm ? 1 : 0));
    m_iconArea.SetRect(m_clockArea.left - icons, top + 1, m_clockArea.left - 1, bottom - 1);
    int infoLeft = m_tickerArea.right + 1;
    // When the tickers reach the icons, the information area starts after the second ticker
    // instead.
    if (infoLeft >= m_iconArea.left) infoLeft = m_tickerEnds[1] + 1;
    // With tickers ending at 400 and icons at 886 this runs from 401 to 884. The maximum makes the
    // area empty rather than reversed when no room is left.
    m_infoArea.SetRect(infoLeft, 4, std::max(infoLeft, m_iconArea.left - 2), client.bottom - 4);
    // The scrolling ticker, when it is docked here, fills the information
    // area up to the market breadth.
    if (CDynNewsWnd* ticker = InsideTicker()) {
        CRect slot = m_infoArea;
        // GetBreadthArea reads the icon and the information areas, so it may be asked only after
        // both are set.
        const CRect breadth = m_settings.redGreen ? GetBreadthArea() : CRect();
        if (!breadth.IsRectEmpty()) slot.right = std::max(slot.left, breadth.left - 2);
        slot.DeflateRect(1, 1);
        ticker->MoveWindow(&slot, TRUE);
    }
}

CDynNewsWnd* CIndexStatusBar::InsideTicker() const {
    CDynNewsWnd* ticker = GetDynNewsWnd();
    // The scrolling ticker can have another parent; it is moved only while it is a child of this
    // bar.
    if (!ticker || !ticker->GetSafeHwnd() || !GetSafeHwnd() || ticker->GetParent() != this) return nullptr;
    return ticker;
}

CRect CIndexStatusBar::GetBreadthArea() const {
    const IndexTickerTable* table = GetIndexTickerTable();
    // The breadth takes the place of the third and fourth tickers, so it has none while either is
    // switched on.
    if (!table || table->m_showThird || table->m_showFourth) return CRect();
    const int right = m_iconArea.left - 4;
    const int left = right - kMarketBreadthWidth;
    // No area either when the second ticker runs into it or the bar is too narrow. Callers test
    // for an empty rectangle.
    if (m_tickerEnds[1] >= left || left < 0) return CRect();
    return CRect(left, m_infoArea.top, right, m_infoArea.bottom);
}

// Draws the cells from left to right and, unless noStore is set, stores where each ticker ends.
// True means that the last end moved and the areas that follow it must be laid out again.
bool CIndexStatusBar::PaintTickerCells(CDC* dc, const CRect& rect, bool noStore) {
    IndexTickerTable* table = GetIndexTickerTable();
    if (!dc || !table || !table->HasCells()) return false;
    const auto& cells = table->Cells();
    const int count = DrawnCells(*table);
    int x = rect.left + 3;
    int ends[4] = {0, 0, 0, 0};
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        const int k = i % 5;
        // The fourth cell of each ticker is not drawn and takes no room.
        if (k != 3) {
            const TickerCell& cell = cells[static_cast<size_t>(i)];
            // The first character is a colour mark and is not drawn itself: "+12" in an arrow cell
            // shows as "▲12" in red, "-12" as "▼12" in green, and any other mark gives plain
            // black.
            const char marker = cell.text.IsEmpty() ? ' ' : cell.text[0];
            CString text = cell.text.IsEmpty() ? CString() : cell.text.Mid(1);
            if (cell.arrow && (marker == '+' || marker == '-')) text = CString(marker == '+' ? "▲" : "▼") + text;
            dc->SetTextColor(marker == '-' ? kFallColor : marker == '+' ? kRiseColor : kPlainColor);
            const int width = dc->GetTextExtent(text).cx;
            CRect r(x, rect.top, x + width, rect.bottom);
            dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            // The gap is 2 after the name and 7 after the other cells. Starting at 3, drawn widths
            // of 24, 40, 30 and 20 put the ticker's end at 140, which is also where the next one
            // starts.
            x += width + (k == 0 ? 2 : 7);
        }
        if (k == 4) ends[i / 5] = x;
    }
    if (noStore) return false;
    // Slot 3 holds the end of the last ticker drawn, however many there are: 15 cells take
    // ends[2]. Slots of tickers not drawn become 0, which the loops over the ends use as their
    // stop.
    const int last = ends[count / 5 - 1];
    const bool moved = last != m_tickerEnds[3];
    for (int t = 0; t < 3; ++t) m_tickerEnds[t] = ends[t];
    m_tickerEnds[3] = last;
    return moved;
}

// Gives 0 to 2 over the name of one of the first three tickers, 3 left of the tickers and -1
// elsewhere. Since 3 is not a ticker, callers must check the area as well.
int CIndexStatusBar::HitTestTicker(CPoint point) const {
    if (point.x < m_tickerArea.left) return 3;
    IndexTickerTable* table = GetIndexTickerTable();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    SelectTickerFont(dc, font);
    int start = m_tickerArea.left + 3;
    for (int t = 0; t < 3; ++t) {
        CString name = table ? table->Cells()[static_cast<size_t>(5 * t)].text : CString();
        // At least as wide as "设置", so an empty or very short name can still be hit.
        const int width = std::max(dc.GetTextExtent(name.Mid(1)).cx, dc.GetTextExtent("设置").cx);
        if (point.x >= start && point.x < start + width) return t;
        start = m_tickerEnds[t];
        // An end of 0 means that this ticker was not drawn, so there is no next one.
        if (start <= 0) break;
    }
    return -1;
}

int CIndexStatusBar::IconImage(Icon icon) const {
    switch (icon) {
    case kConnectionIcon: {
        int configured = 0;
        const int connected = g_host ? g_host->CountConnected(&configured) : 0;
        if (connected <= 0) return kImageOffline;
        // During a transfer the picture changes with each tenth: 0.42 gives 4, even, the transfer
        // picture; 0.57 gives 5, odd, the connected one. At exactly 0 or 1 the connection count
        // decides.
        if (m_progress > 0.0f && m_progress != 1.0f)
            return (static_cast<int>(m_progress * 10.0f) % 10) % 2 ? kImageConnected : kImageTransfer;
        return connected < configured ? kImagePartlyConnected : kImageConnected;
    }
    case kAlarmIcon: return m_alarmFlash ? kImageAlarmFlash : kImageAlarm;
    case kInformationIcon: return kImageInformation;
    }
    return -1;
}

int CIndexStatusBar::HitTestIcon(CPoint point) const {
    if (!m_iconArea.PtInRect(point)) return -1;
    // The same 2 pixel inset and step as in PaintIcons; change them together or clicks miss the
    // icons.
    const int offset = point.x - (m_iconArea.left + 2);
    if (offset < 0) return -1;
    const int icon = offset / kIconStep;
    // The gap between two icons counts as no icon.
    if (icon > kInformationIcon || offset % kIconStep >= kIconSize) return -1;
    return icon;
}

void CIndexStatusBar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

// Reported as erased because OnPaint covers the whole client area from a memory picture; an erase
// before it would flicker.
BOOL CIndexStatusBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CIndexStatusBar::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMemDC memory(&paint, &client);
    CDC& dc = *memory.Draw();
    if (const std::shared_ptr<CBitmap> back = SettingPicture("status_Back.bmp")) {
        CDC source;
        source.CreateCompatibleDC(&dc);
        source.SelectObject(back.get());
        const CSize size = back->GetBitmapDimension();
        dc.StretchBlt(0, 0, client.Width(), client.Height(), &source, 0, 0, size.cx, size.cy, SRCCOPY);
    } else {
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
    CFont font;
    SelectTickerFont(dc, font);
    dc.SetBkMode(TRANSPARENT);
    if (!(m_nParts & 1)) return;
    // A menu prompt takes the place of the tickers and the information area, while the icons, the
    // clock and the title are still painted.
    if (!m_prompt.IsEmpty()) {
        CRect area(m_titleArea.right + 4, client.top, m_iconArea.left - 4, client.bottom);
        // Too little room between the title and the icons gives the prompt the whole bar; what is
        // painted after it may then cover it.
        if (area.right <= area.left) area = client;
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(m_prompt, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        PaintIcons(dc);
        PaintClock(dc);
        PaintLogoAndTitle(dc);
        return;
    }
    CRect tickers = client;
    tickers.left = m_titleArea.right;
    // Every change of the tickers' texts makes their span due: a paint of the
    // clock or the icons alone (each second) neither measures nor draws them.
    const CRect span = TickerSpan();
    // The tickers come before the frames, since they settle the ends and, when the last one moved,
    // a new layout that the drawing below relies on.
    if (dc.RectVisible(&span) && PaintTickerCells(&dc, tickers, false)) RecalcLayout();
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    int start = m_tickerArea.left;
    // Stops at the first end that does not lie further right. With two tickers slot 2 is 0; with
    // three, slot 3 repeats slot 2, so no extra frame appears.
    for (int t = 0; t < 4 && m_tickerEnds[t] > start; ++t) {
        dc.Draw3dRect(start, 1, m_tickerEnds[t] - start, client.Height() - 2, shadow, shadow);
        start = m_tickerEnds[t];
    }
    CRect info = m_infoArea;
    const CRect breadth = m_settings.redGreen ? GetBreadthArea() : CRect();
    if (!breadth.IsRectEmpty()) {
        info.right = breadth.left - 2;
        PaintMarketBreadth(&dc, breadth.left, breadth.top, m_shanghai, m_shenzhen);
        dc.Draw3dRect(&breadth, shadow, shadow);
    }
    CDynNewsWnd* ticker = InsideTicker();
    if (ticker && ticker->IsWindowVisible()) info.left -= 2;
    if (info.right > info.left) dc.Draw3dRect(&info, shadow, shadow);
    PaintIcons(dc);
    PaintClock(dc);
    PaintLogoAndTitle(dc);
}

void CIndexStatusBar::SetMenuPrompt(const CString& text) {
    // The same text causes no repaint. An empty text brings the tickers back.
    if (text == m_prompt) return;
    m_prompt = text;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CIndexStatusBar::PaintIcons(CDC& dc) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(&m_iconArea, shadow, shadow);
    // The clip is undone by RestoreDC below; otherwise the clock and the title, painted next,
    // would be cut off.
    const int saved = dc.SaveDC();
    CRect inside = m_iconArea;
    inside.DeflateRect(1, 1);
    dc.IntersectClipRect(&inside);
    const int y = m_iconArea.top + (m_iconArea.Height() - kIconSize) / 2;
    for (int icon = kConnectionIcon; icon <= kInformationIcon; ++icon) {
        const int x = m_iconArea.left + 2 + icon * kIconStep;
        // Icons that would begin beyond the area are left out, so the area's width decides how
        // many show.
        if (x >= m_iconArea.right) break;
        DrawStatusIcon(&dc, IconImage(static_cast<Icon>(icon)), x, y);
    }
    dc.RestoreDC(saved);
}

void CIndexStatusBar::PaintClock(CDC& dc) {
    dc.FillSolidRect(&m_clockArea, RGB(255, 255, 255));
    // A fraction of 0.5 fills 27 of 54 pixels beneath the time; values above 1 are capped, and 0
    // gives no bar at all.
    if (m_progress >= 0.0f) {
        CRect done = m_clockArea;
        done.right = done.left + static_cast<int>(std::min(1.0f, m_progress) * static_cast<float>(m_clockArea.Width()));
        if (done.right > done.left) dc.FillSolidRect(&done, kProgressColor);
    }
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(&m_clockArea, shadow, shadow);
    dc.SetTextColor(kPlainColor);
    CRect text = m_clockArea;
    dc.DrawText(m_clockText, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CIndexStatusBar::PaintLogoAndTitle(CDC& dc) {
    // The home picture is a child window standing in this place.
    if (m_homePicture) return;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (!m_logoArea.IsRectEmpty()) {
        const bool expanded = FilterMenuInt("是否使用超文本状态条_资讯浏览_MAX", 1) != 0;
        if (const std::shared_ptr<CBitmap> logo = SettingPicture(expanded ? "status_InfoMax.bmp" : "status_InfoMin.bmp")) {
            CDC source;
            source.CreateCompatibleDC(&dc);
            source.SelectObject(logo.get());
            const CSize size = logo->GetBitmapDimension();
            const CPoint centre = m_logoArea.CenterPoint();
            dc.BitBlt(centre.x - size.cx / 2, centre.y - size.cy / 2, size.cx, size.cy, &source, 0, 0, SRCCOPY);
        } else {
            const CPoint centre = m_logoArea.CenterPoint();
            DrawStatusIcon(&dc, kImageLogo, centre.x - kIconSize / 2, centre.y - kIconSize / 2);
        }
    }
    if (!m_title.IsEmpty()) {
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        CRect text = m_titleArea;
        dc.DrawText(m_title, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc.Draw3dRect(&m_titleArea, shadow, shadow);
    }
}

void CIndexStatusBar::UpdateClock() {
    m_clockText = CTime::GetCurrentTime().Format("%H:%M:%S");
    if (GetSafeHwnd()) {
        InvalidateRect(&m_clockArea, FALSE);
        // The icons are due with the clock each second: IconImage asks the host for its
        // connections while painting, so this is how a changed connection comes to show.
        InvalidateRect(&m_iconArea, FALSE);
    }
}

void CIndexStatusBar::OnTimer(UINT_PTR nIDEvent) {
    // Once the host is closing, no timer does any further work or calls into it.
    if (g_host && g_host->IsClosing()) return;
    switch (nIDEvent) {
    case kClockTimer: {
        // Asked again each second until the host accepts, also after the quick first tries have
        // given up.
        if (!m_requested && g_host) m_requested = g_host->RequestTickers();
        UpdateClock();
        const WORD market = g_host ? g_host->ActivePageMarket() : 0;
        // A market of 0 is not remembered, so going from a market to none and back to the same one
        // sends no notice.
        if (market != 0 && market != m_lastMarket) {
            m_lastMarket = market;
            g_host->OnActiveMarketChanged();
        }
        break;
    }
    case kFirstRequestTimer:
        if (!m_requested && g_host) m_requested = g_host->RequestTickers();
        // Ends on success or after 20 tries; a request still open is left to the clock timer.
        if (m_requested || ++m_firstRequestTries >= kFirstRequestTries) KillTimer(kFirstRequestTimer);
        break;
    case kBottomPageTimer:
        KillTimer(kBottomPageTimer);
        NotifyBottomStatusPage();
        break;
    case kTickerPaintTimer:
        KillTimer(kTickerPaintTimer);
        // Taken out of the set so that the next answer can start the timer again; left in, the
        // tickers would no longer be painted for answers.
        BarsWaitingForTickerPaint().erase(this);
        OnTickersUpdated();
        break;
    case kRotationTimer:
        if (IndexTickerTable* table = GetIndexTickerTable()) table->Rotate();
        InvalidateTickers();
        break;
    case kFlashTimer:
        // A tick still queued after the alarm ended must not switch the flash picture on again.
        if (!m_alarmActive) break;
        m_alarmFlash = !m_alarmFlash;
        {
            CRect third = m_iconArea;
            third.left = m_iconArea.right - m_iconArea.Width() / 3;
            InvalidateRect(&third, FALSE);
            InvalidateRect(&m_iconArea, FALSE);
        }
        break;
    default: CWnd::OnTimer(nIDEvent); break;
    }
}

void CIndexStatusBar::OnMouseMove(UINT nFlags, CPoint point) {
    // The area test is needed besides the hit test, which also gives 3 for any point left of the
    // tickers.
    if (HitTestTicker(point) != -1 && m_tickerArea.PtInRect(point)) return;
    const int icon = HitTestIcon(point);
    if (icon < 0) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // The tip goes 3 pixels above the icon's corner and not to the mouse, so it stays put while
    // the mouse moves within the icon.
    CPoint at(m_iconArea.left + 2 + icon * kIconStep, m_iconArea.top + (m_iconArea.Height() - kIconSize) / 2 - 3);
    ClientToScreen(&at);
    if (icon == kConnectionIcon) {
        const CString status = g_host ? g_host->ConnectionStatusText() : CString();
        ShowDialogTip(at.x, at.y, "连接/断开", status.GetString(), 0, 0);
    } else if (icon == kAlarmIcon) {
        ShowDialogTip(at.x, at.y, "预警", "鼠标单击图标，打开当前预警信息。", 0, 0);
    } else {
        ShowDialogTip(at.x, at.y, "信息提示", "鼠标单击图标，打开信息提示列表。", 0, 0);
    }
}

void CIndexStatusBar::ToggleLogo() {
    const int expanded = FilterMenuInt("是否使用超文本状态条_资讯浏览_MAX", 1) != 0 ? 0 : 1;
    // Written at once, because PaintLogoAndTitle reads the state back from the file to choose its
    // picture.
    WritePrivateProfileString("选项", "是否使用超文本状态条_资讯浏览_MAX", expanded ? "1" : "0",
                              FilterMenuPath().GetString());
    // With a setting of 60 the open bar is 80 high and the closed one 20.
    const int height = kNormalBarHeight + (expanded ? FilterMenuInt("是否使用超文本状态条_资讯浏览", 0) : 0);
    // The status tool bar is tested first because its height goes through its own method; other
    // parents take the general one.
    if (auto* status = dynamic_cast<CDlgToolBarStatus*>(GetParent())) status->SetStatusHeight(height);
    else if (auto* bar = dynamic_cast<CControlBar*>(GetParent())) bar->SetBarHeight(height);
    if (g_host) g_host->RepositionBars();
    RecalcLayout();
}

void CIndexStatusBar::OnLButtonDown(UINT nFlags, CPoint point) {
    const bool active = g_host && g_host->HasActiveChildFrame();
    // The logo reacts only while a child frame is active; otherwise the press goes on to the tests
    // below.
    if (active && m_logoArea.PtInRect(point)) {
        ToggleLogo();
        return;
    }
    if (m_titleArea.PtInRect(point)) return;
    switch (HitTestIcon(point)) {
    case kConnectionIcon: {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ShowConnectionMenu(cursor);
        return;
    }
    case kAlarmIcon:
        if (g_host) g_host->SendChildCommand(kAlarmListCommand);
        return;
    case kInformationIcon:
        if (g_host) g_host->ShowInformationList();
        return;
    default: break;
    }
    if (m_tickerArea.PtInRect(point)) return;
    CWnd::OnLButtonDown(nFlags, point);
}

void CIndexStatusBar::OnRButtonDown(UINT nFlags, CPoint point) {
    CRect tickers = m_tickerArea;
    // The top and bottom 2 pixels do not open the settings.
    tickers.DeflateRect(0, 2);
    if (tickers.PtInRect(point)) ShowTickerSettings();
    CWnd::OnRButtonDown(nFlags, point);
}

void CIndexStatusBar::SetHtmlBar(CMainFrmTopTitle* window, int which) {
    if (which == 0) {
        m_htmlTop = window;
        return;
    }
    m_htmlBottom = window;
    // The bottom page is refreshed once, 2 seconds after it was set; setting it again in that time
    // starts the wait anew.
    if (window && ::IsWindow(window->GetSafeHwnd()) && GetSafeHwnd()) SetTimer(kBottomPageTimer, kBottomPageDelay, nullptr);
}

void CIndexStatusBar::NotifyBottomStatusPage() {
    if (m_htmlBottom && ::IsWindow(m_htmlBottom->GetSafeHwnd())) m_htmlBottom->Refresh();
}

void CIndexStatusBar::ShowConnectionMenu(POINT screen) {
    if (!g_host || !g_host->HasActiveChildFrame()) return;
    CMenu servers;
    if (!servers.CreatePopupMenu()) return;
    g_host->BuildConnectionMenu(servers);
    CMenuXP popup;
    if (!popup.CreatePopupMenu()) return;
    // Detach hands the menu to the popup. Without it both menu objects would destroy the same
    // handle.
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(servers.Detach()), "__");
    CMenu* sub = popup.GetSubMenu(0);
    if (!sub) return;
    // The menu is tracked for the main frame: convert it here, the sub-menus
    // of the server classes as well.
    MenuXP_UpdateMenus(this, sub, IsMenuXPEnabled(this));
    for (int i = 0; i < sub->GetMenuItemCount(); ++i)
        if (CMenu* classMenu = sub->GetSubMenu(i)) MenuXP_UpdateMenus(this, classMenu, IsMenuXPEnabled(this));
    const UINT id = g_host->TrackPopupMenu(*sub, screen);
    // 0 means that the menu was closed without a choice.
    if (id == 0) return;
    CString text;
    sub->GetMenuString(id, text, MF_BYCOMMAND);
    if (text.IsEmpty()) text = MenuXP_CommandText(id);  // owner-drawn items keep their text there
    g_host->OnConnectionCommand(id, text);
}

void CIndexStatusBar::ShowTickerSettings() {
    IndexTickerTable* table = GetIndexTickerTable();
    if (!g_host || !table) return;
    // The table counts in milliseconds and the dialog in whole seconds: 1500 is offered as 1 and,
    // once accepted, stored as 1000.
    int seconds = table->m_rotationInterval / 1000;
    int third = table->m_showThird ? 1 : 0, fourth = table->m_showFourth ? 1 : 0;
    if (!g_host->RunTickerSettings(this, &seconds, &third, &fourth)) return;
    // Reached only when the dialog was accepted; a cancelled one leaves the timer and the table as
    // they were.
    KillTimer(kRotationTimer);
    table->m_rotationInterval = seconds * 1000;
    table->m_showThird = third != 0;
    table->m_showFourth = fourth != 0;
    table->RestartCycle();
    if (table->m_rotationInterval > 0) {
        if (GetSafeHwnd()) SetTimer(kRotationTimer, static_cast<UINT>(table->m_rotationInterval), nullptr);
    } else {
        // With rotation off the tickers go back to their first candidate, as no timer would move
        // them on.
        table->ShowCandidate(0);
    }
    table->Save();
    RequestTickerData();
    if (GetSafeHwnd()) {
        RecalcLayout();
        Invalidate(FALSE);
    }
}

void CIndexStatusBar::RequestTickerData() {
    // The cells are reset before the request, so an answer that comes straight away is not wiped
    // out.
    if (IndexTickerTable* table = GetIndexTickerTable()) table->ResetTickerCells(0);
    if (g_host) g_host->RequestTickers();
}

void CIndexStatusBar::OnLButtonDblClk(UINT, CPoint point) {
    IndexTickerTable* table = GetIndexTickerTable();
    if (!table || !g_openStock || !m_tickerArea.PtInRect(point)) return;
    // Without a host the double click still opens the stock; a host must have an active child
    // frame.
    if (g_host && !g_host->HasActiveChildFrame()) return;
    const int current = table->Current();
    if (current < 0 || current >= IndexTickerTable::kCandidates) return;
    // Finds the first ticker whose end lies right of the mouse: with ends at 140 and 290 a click
    // at 200 gives ticker 1. An end of 0 stops the count, and so does the fourth ticker.
    int ticker = 0;
    while (ticker < 3 && m_tickerEnds[ticker] > 0 && point.x >= m_tickerEnds[ticker]) ++ticker;
    // The ticker's current candidate, or the nearest earlier one.
    for (int c = current; c >= 0; --c) {
        const StockInfo& stock = table->Candidate(ticker, c).stock;
        // Candidates with a blank code are passed over; when none down to 0 has a code, nothing is
        // opened.
        if (!stock.m_code.GetCode().Trim().IsEmpty()) {
            g_openStock(stock.m_code);
            return;
        }
    }
}
