/*
 * Shows a small pop-up near the lower right corner of the main window or a given anchor, with a
 * pushed information item, a label prompt or a stock alert, and opens what it names when its text
 * is clicked. A pushed record arrives through WindowProc and OnCommData, is kept in m_item and
 * drawn by OnPaint, where ShownTexts chooses and splits the text. m_shownTitle links the two:
 * painting sets it and OnCommData compares with it before saving a record. The object deletes
 * itself in PostNcDestroy, so no member may be touched after DestroyWindow.
 */
#include "info/DlgAutoInfoPrompt.h"
#include "info/service/DlgDownloadAttachFile.h"

#include <algorithm>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/RequestSerial.h"
#include "app/StockLabel.h"
#include "app/SystemUtils.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "info/InfoListShow.h"
#include "comm/RequestSending.h"
#include "info/InfoShowArgs.h"
#include "info/InfoTempFolder.h"
#include "info/PimPrompList.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr WORD kPushedItem = 0x0906;
constexpr int kTitleOffset = 95;
constexpr int kTitleSize = 64;
// The top strip that drags the pop-up; the text area is placed below it.
constexpr int kCaptionHeight = 20;
constexpr const char* kSystemSection = "_系统信息_";

ResourceRegistrar s_dlgAutoInfoPromptTemplate([] {
    DialogTemplate t;
    t.id = CDlgAutoInfoPrompt::IDD;
    t.caption = "信息速递";
    t.style = WS_POPUP | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 170, 100};
    // Places only: the pop-up paints them itself.
    t.items = {
        DialogItem("Static", CDlgAutoInfoPrompt::IDC_STAR, "", 0, {140, 2, 10, 10}),
        DialogItem("Static", CDlgAutoInfoPrompt::IDC_CLOSE, "", 0, {155, 2, 10, 10}),
        DialogItem("Static", CDlgAutoInfoPrompt::IDC_TEXT, "", 0, {8, 20, 154, 70}),
    };
    RegisterDialogTemplate(std::move(t));
});

// The live pop-ups in order of creation: the constructor adds and the destructor removes, so
// FindOrCreate gets the oldest.
std::vector<CDlgAutoInfoPrompt*>& Registry() {
    static std::vector<CDlgAutoInfoPrompt*> prompts;
    return prompts;
}

bool Loaded(const CBitmap& bitmap) { return bitmap.Data() != nullptr; }

CString RecordTitle(const InfoPromptRecord& item) {
    const auto* text = reinterpret_cast<const char*>(item.bytes + kTitleOffset);
    return CString(text, static_cast<int>(strnlen(text, kTitleSize)));
}

IInfoPrompt* FindOrCreate(bool create) {
    if (!Registry().empty()) return Registry().front();
    if (!create) return nullptr;
    auto* prompt = new CDlgAutoInfoPrompt(AfxGetMainWnd());
    // When Create failed there is no window; deleting the object also takes it off the registry.
    if (!prompt->GetSafeHwnd()) {
        delete prompt;
        return nullptr;
    }
    return prompt;
}

}  // namespace

// This is the live registry itself: closing a pop-up shrinks it, so a loop that closes them needs
// a copy.
const std::vector<CDlgAutoInfoPrompt*>& OpenInfoPrompts() { return Registry(); }

void InstallInfoPrompt() {
    RegisterInfoPromptImages();
    SetInfoPromptFinder(&FindOrCreate);
}

BEGIN_MESSAGE_MAP(CDlgAutoInfoPrompt, CNuvBaseDialog)
END_MESSAGE_MAP()

CDlgAutoInfoPrompt::CDlgAutoInfoPrompt(CWnd* parent, CDlgAutoInfoPrompt** slot) : CNuvBaseDialog(IDD, parent), m_slot(slot) {
    Registry().push_back(this);
    // OnInitDialog runs inside Create and loads the bitmaps, so the images must be registered
    // first.
    RegisterInfoPromptImages();
    if (!Create(IDD, parent)) return;
    if (m_slot) *m_slot = this;
    PlacePrompt();
}

CDlgAutoInfoPrompt::~CDlgAutoInfoPrompt() {
    std::erase(Registry(), this);
    // The slot may point at another pop-up by now, and then it is left alone.
    if (m_slot && *m_slot == this) *m_slot = nullptr;
    // The pop-up owns the anchor handed to ShowLabelPrompt.
    delete m_anchor;
    delete m_largeFont;
    delete m_smallFont;
}

BOOL CDlgAutoInfoPrompt::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_hasItem = FALSE;
    m_background.LoadBitmap(kBackgroundBitmap);
    m_close.LoadBitmap(kCloseBitmap);
    m_starHot.LoadBitmap(kStarHotBitmap);
    m_star.LoadBitmap(kStarBitmap);
    CRect client;
    GetClientRect(&client);
    if (Loaded(m_background)) {
        BITMAP info{};
        m_background.GetBitmap(&info);
        const CSize size(info.bmWidth, info.bmHeight);
        if (size.cx > 0 && size.cy > 0 && (size.cx != client.Width() || size.cy != client.Height())) {
            CRect window;
            GetWindowRect(&window);
            // The frame's share is kept so that the client area becomes the picture's size: a 206
            // wide window with a 200 wide client and a 240 wide picture becomes 246 wide.
            SetWindowPos(nullptr, 0, 0, window.Width() - client.Width() + size.cx, window.Height() - client.Height() + size.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            GetClientRect(&client);
        }
    }
    // The places of the close button, the star and the text on the picture.
    if (CWnd* close = GetDlgItem(IDC_CLOSE)) close->MoveWindow(client.right - 20, 3, 16, 16);
    if (CWnd* star = GetDlgItem(IDC_STAR)) star->MoveWindow(client.right - 40, 3, 16, 16);
    // In a 240 by 150 client the text gets 216 by 110 at (12, 32), leaving 12 at each side and 8
    // below.
    if (CWnd* text = GetDlgItem(IDC_TEXT)) text->MoveWindow(12, kCaptionHeight + 12, client.Width() - 24, client.Height() - kCaptionHeight - 20);
    // Painting and hit tests work from these rectangles, not from the controls.
    m_closeRect = ControlRect(IDC_CLOSE);
    m_starRect = ControlRect(IDC_STAR);
    m_textRect = ControlRect(IDC_TEXT);
    m_largeFont = CreateFontObject("宋体", 16, 0);
    m_smallFont = CreateFontObject("宋体", 14, 0);
    return TRUE;
}

CRect CDlgAutoInfoPrompt::ControlRect(UINT id) const {
    CRect rect;
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control) return rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

void CDlgAutoInfoPrompt::PlacePrompt() {
    CWnd* anchor = m_anchor ? m_anchor : AfxGetMainWnd();
    if (!anchor || !anchor->GetSafeHwnd() || !GetSafeHwnd()) return;
    CRect area, client;
    anchor->GetWindowRect(&area);
    GetClientRect(&client);
    // With an anchor ending at (1280, 1024) and a 240 by 150 client the pop-up goes to (1036,
    // 848). It is placed and shown without activation so that it takes no focus from the window in
    // use.
    SetWindowPos(&CWnd::wndTop, area.right - client.Width() - 4, area.bottom - client.Height() - 26, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
    if (!IsWindowVisible()) ShowWindow(SW_SHOWNOACTIVATE);
}

BOOL CDlgAutoInfoPrompt::ShowLabelPrompt(const char* text, const char* label, CWnd* anchor) {
    // The pop-up takes ownership of the anchor; passing the same one again must not delete it.
    if (anchor != m_anchor) {
        delete m_anchor;
        m_anchor = anchor;
    }
    // In label mode m_shownTitle is the text shown, while m_label is what a click sends to the
    // page.
    m_shownTitle = text ? text : "";
    m_label = label ? label : "";
    m_labelMode = TRUE;
    PlacePrompt();
    Invalidate();
    return TRUE;
}

void CDlgAutoInfoPrompt::ShowAlert(const StockInfo& stock, const BYTE period[4], const char* text) {
    m_alert = TRUE;
    m_alertStock = stock;
    std::memcpy(m_alertPeriod, period, sizeof m_alertPeriod);
    SetPromptText(text);
    PlacePrompt();
}

void CDlgAutoInfoPrompt::SetPromptText(const char* text) {
    // Outside label mode a text set here wins over the record's title; null or empty brings the
    // title back.
    m_overrideText = text ? text : "";
    if (GetSafeHwnd()) Invalidate();
}

int CDlgAutoInfoPrompt::SaveToPromptList() {
    const CString folder = TempFolderFor(GetLoginUser().GetString(), 2);
    if (folder.IsEmpty()) return 1;
    return SavePromptRecord((folder + "PrompList.dat").GetString(), m_item) ? 1 : 0;
}

LRESULT CDlgAutoInfoPrompt::OnCommData(LPARAM lParam) {
    const auto* record = reinterpret_cast<const CommNotify*>(lParam);
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return 0;
    // A pushed item is the whole record, all of it received; anything
    // shorter is dropped (a received count of 0 means the whole answer).
    const DWORD received = record->m_dwReceived ? std::min(record->m_dwReceived, record->m_dwTotal) : record->m_dwTotal;
    // This must precede the reads below, which take the type word and then the whole record.
    if (received < static_cast<DWORD>(InfoPromptRecord::kSize)) return 0;
    if (LoadUnaligned<WORD>(record->m_pData) != kPushedItem) return 0;
    m_hasItem = TRUE;
    std::memcpy(m_item.bytes, record->m_pData, InfoPromptRecord::kSize);
    // The same title as the one shown, ignoring case, is not saved again. A label prompt saves
    // nothing, as m_shownTitle then holds the label's text and not a record's title.
    if (!m_labelMode && RecordTitle(m_item).CompareNoCase(m_shownTitle) != 0) {
        SaveToPromptList();
        // What the next paint shows: a second push of this title before
        // then is not saved again.
        if (m_overrideText.IsEmpty()) m_shownTitle = RecordTitle(m_item);
    }
    PendingInfoItemIndex() = m_item.ItemIndex();
    Invalidate();
    return 0;
}

std::pair<CString, CString> CDlgAutoInfoPrompt::ShownTexts() {
    if (m_labelMode) return {"信息速递", m_shownTitle};
    CString title = m_overrideText.IsEmpty() ? RecordTitle(m_item) : m_overrideText;
    // Kept before trimming, since OnCommData compares it with the untrimmed title.
    m_shownTitle = title;
    title.Trim();
    const int open = title.Find('[');
    const int close = title.Find(']');
    CString heading;
    // [News]Report gives the heading News and the text Report; without brackets the heading is
    // empty and the whole title is the text.
    if (open >= 0 && close > open) heading = title.Mid(open + 1, close - open - 1);
    const CString text = close >= 0 ? title.Mid(close + 1) : title;
    return {heading, text};
}

void CDlgAutoInfoPrompt::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    if (Loaded(m_background)) {
        CBitmap* old = memory.SelectObject(&m_background);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        // The picture must leave the memory context before that is destroyed, so that a later
        // paint can select it again.
        memory.SelectObject(old);
    } else {
        dc.FillSolidRect(&client, RGB(236, 244, 255));
    }
    if (Loaded(m_close)) {
        CBitmap* old = memory.SelectObject(&m_close);
        dc.BitBlt(m_closeRect.left, m_closeRect.top, m_closeRect.Width(), m_closeRect.Height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    const auto [heading, text] = ShownTexts();
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CFont* old = m_smallFont ? dc.SelectObject(m_smallFont) : nullptr;
    if (!heading.IsEmpty()) {
        CRect headingRect(client.left + 10, client.top + 8, m_starRect.left - 5, client.top + 28);
        dc.DrawText(heading, -1, &headingRect, DT_LEFT | DT_SINGLELINE);
    }
    CRect textRect = m_textRect;
    dc.DrawText(text, -1, &textRect, DT_LEFT | DT_WORDBREAK);
    if (old) dc.SelectObject(old);
}

CDlgAutoInfoPrompt::Hit CDlgAutoInfoPrompt::HitAt(CPoint point) const {
    if (m_textRect.PtInRect(point)) return kHitText;
    if (m_closeRect.PtInRect(point)) return kHitClose;
    if (m_starRect.PtInRect(point)) return kHitStar;
    return kHitNone;
}

void CDlgAutoInfoPrompt::OnLButtonDown(UINT nFlags, CPoint point) {
    switch (HitAt(point)) {
    // The command destroys the pop-up and with it this object, so the method must return at once.
    case kHitClose: SendMessage(WM_COMMAND, IDC_CLOSE); return;
    case kHitStar: SendMessage(WM_COMMAND, IDC_STAR); return;
    case kHitText:
        if (m_alert) {
            OpenAlertStock();
            return;  // the pop-up stays
        }
        if (m_labelMode) OpenLabel();
        else OpenItemColumn();
        // Opening comes first, as it reads members that are gone after DestroyWindow.
        DestroyWindow();
        return;
    case kHitNone: break;
    }
    if (point.y < kCaptionHeight) {
        // Posing as a caption press lets Windows move the window, which has no caption of its own.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return;
    }
    CNuvBaseDialog::OnLButtonDown(nFlags, point);
}

void CDlgAutoInfoPrompt::OpenAlertStock() {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return;
    CStockLabel label;
    label.SetCode(&m_alertStock.m_code);
    // The frame handles the stock first; the same label is then reused with the period's bytes as
    // its text.
    frame->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
    std::memcpy(label.m_szLabel, m_alertPeriod, sizeof m_alertPeriod);
    frame->SendMessage(g_uMsgCompileDragData, 0x1017, reinterpret_cast<LPARAM>(&label));
}

void CDlgAutoInfoPrompt::OpenLabel() {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return;
    CStockLabel label;
    label.m_lId = 0;
    label.SetText(m_label.GetString());
    frame->SendMessage(g_uMsgCompileDragData, 0x100B, reinterpret_cast<LPARAM>(&label));
}

void CDlgAutoInfoPrompt::OpenItemColumn() {
    InfoTreePageList clear;
    clear.mode = kShowClearOnly;
    // Without an item of its own the page's next selection offers the upgrade.
    clear.displayModeAfter = m_hasItem ? 1 : 0;
    OpenInfoTreePageList(clear);
    const CString key = PromptColumnKey(m_item.Path());
    if (key.IsEmpty()) return;
    // A key K gives K\K;K\%s; the %s is written literally, as nothing formats the string here.
    const CString entry = key + "\\" + key + ";" + key + "\\%s";
    const CString tree = GetDirectory(DIR_SETTING) + "InfoTree.ini";
    // The entry is written before the request, which names it by section and key.
    WritePrivateProfileString(kSystemSection, key.GetString(), entry.GetString(), tree.GetString());
    RequestInfoColumn(kSystemSection, key.GetString(), nullptr);
}

BOOL CDlgAutoInfoPrompt::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    if (!m_textRect.IsRectEmpty() && m_textRect.PtInRect(point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    return CNuvBaseDialog::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CDlgAutoInfoPrompt::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_CLOSE: DestroyWindow(); return TRUE;
    case IDC_STAR: Invalidate(); return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CDlgAutoInfoPrompt::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // An identifier still 0 would otherwise match WM_NULL, whose lParam is no record.
    if (message != 0 && message == g_uMsgCommData) return OnCommData(lParam);
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

// The object must therefore come from new, and its creator must not delete it once the window has
// closed.
void CDlgAutoInfoPrompt::PostNcDestroy() { delete this; }

// The column's titles: the title-list window fetches its index and shows
// it in the information tree page.
BOOL RequestInfoColumn(const char* section, const char* key, CDlgZiDuroDataBrowse* browse) {
    (void)browse;
    return RequestInfoTitles(section, key, nullptr) ? TRUE : FALSE;
}
