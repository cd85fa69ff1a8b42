/*
 * Runs the price alarm behind a dialog that mostly stays hidden. Answers arrive in OnCommData and
 * go to the store; when it reports hits, the dialog refreshes and shows itself or tells the status
 * window, depending on the popup flag. List rows mirror the store's hits by index, which
 * refreshing, marking and opening a stock all rely on. The running state gates this path, and
 * starting or stopping also renews the push requests through the active page frame. The program
 * finds the dialog through one shared slot, which has to be emptied before the object goes away.
 */
#include "tasks/alarms/DlgHQAlarmList.h"

#include <algorithm>

#include "app/ProgramWindowSlots.h"
#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "bars/IndexStatusBar.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/ErrorNotice.h"
#include "platform/Sound.h"
#include "platform/Sync.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

// OnCommData compares the first WORD of an answer with these two values and leaves other answers
// alone.
constexpr WORD kRealtimeAnswerType = 0x0A03;
constexpr WORD kQuoteAnswerType = 0x0201;
// Pixels kept free below the list. The controls start 32 above the bottom edge, which leaves a gap
// of 8 under the list.
constexpr int kButtonStrip = 40;

// Template 10064: a resizable pop-up, hidden when made; the layout is set
// again in pixels whenever the size changes.
ResourceRegistrar s_dlgHQAlarmListTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CDlgHQAlarmList::IDD;
    t.caption = "预警列表";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 330, 200};
    t.items = {
        DialogItem(WC_LISTVIEW, CDlgHQAlarmList::IDC_HIT_LIST, "", kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT,
                   {0, 0, 330, 175}),
        DialogItem("Static", CDlgHQAlarmList::IDC_NOTE, "", kShown | SS_LEFT, {5, 182, 120, 10}),
        DialogItem("Button", CDlgHQAlarmList::IDC_CLEAR_HITS, "清空", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {170, 180, 48, 14}),
        DialogItem("Button", CDlgHQAlarmList::IDC_SETTINGS, "设置", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {223, 180, 48, 14}),
        DialogItem("Button", CDlgHQAlarmList::IDC_CLOSE, "关闭", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {276, 180, 48, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Bitmap 7107: 16-pixel images; 0 a grey mark for a hit already seen, 3 a
// red one for a new hit, on white (the mask colour).
ResourceRegistrar s_images([] {
    constexpr int kSize = 16;
    constexpr int kCount = 4;
    constexpr uint32_t kColours[kCount] = {0xFF808080, 0xFF2060C0, 0xFFE0A000, 0xFFE02020};
    std::vector<uint32_t> argb(static_cast<size_t>(kSize * kSize * kCount), 0xFFFFFFFF);
    // The images lie side by side in one 64-pixel-wide strip, so each row of pixels runs through
    // all four. Pixel (4, 4) of image 3 is at 4 * 64 + 3 * 16 + 4 = 308.
    for (int image = 0; image < kCount; ++image)
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                argb[static_cast<size_t>(y * kSize * kCount + image * kSize + x)] = kColours[image];
    RegisterBitmapPixels(CDlgHQAlarmList::kImageBitmap, kSize * kCount, kSize, std::move(argb));
});

struct Column {
    const char* caption;
    int width;
};
// The order is fixed by InsertHitRow, which fills the cells by number, and by FitReasonColumn,
// which expects the reason at index 5.
constexpr Column kColumns[] = {{"代  码", 60}, {"名  称", 60}, {"时  间", 50},
                               {"价  格", 50}, {"手  数", 50}, {"预警原因", 100}};

// The 代码 column: a whole code (six characters, one more to spare, in the
// widest digits) after the hit's mark image and the cell's margins.
int CodeColumnWidth(CWnd& list, int imageWidth) {
    CClientDC dc(&list);
    CFont* font = list.GetFont();
    // The text must be measured in the list's own font, not the device context's default one; the
    // old font goes back before the context is released.
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int text = dc.GetTextExtent(CString("8888888")).cx;
    if (old) dc.SelectObject(old);
    // With a 16-pixel image, a text of 49 gives 69, while a text of 35 gives 55 and the configured
    // 60 wins.
    return std::max(kColumns[0].width, imageWidth + text + 4);
}

// Widens the 预警原因 column so that the reason shows whole.
void FitReasonColumn(CListCtrl& list, const CString& reason) {
    constexpr int kReasonColumn = 5;
    constexpr int kCellMargins = 16;
    CClientDC dc(&list);
    CFont* font = list.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int wanted = dc.GetTextExtent(reason).cx + kCellMargins;
    if (old) dc.SelectObject(old);
    // The column only grows: a reason 130 pixels wide sets it to 146, and a later one of 90 (106
    // with margins) leaves it there.
    if (wanted > list.GetColumnWidth(kReasonColumn)) list.SetColumnWidth(kReasonColumn, wanted);
}

// "Compile Data" 43 to the active page frame: it renews the push requests.
bool RenewPushRequests() {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return false;
    frame->SendMessage(g_uMsgCompileData, 43, static_cast<LPARAM>(-1));
    return true;
}

CString StockName(const StockCode& code) {
    const StockInfo* stock = FindStock(&code, true);
    if (!stock) return "___";
    return stock->GetName();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgHQAlarmList, CNuvBaseDialog)
    ON_REGISTERED_MESSAGE(g_uMsgCompileData, OnCompileData)
    ON_REGISTERED_MESSAGE(g_uMsgCommData, OnCommData)
    ON_BN_CLICKED(IDC_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_CLEAR_HITS, OnClearHits)
    ON_NOTIFY(NM_DBLCLK, IDC_HIT_LIST, OnHitDoubleClick)
END_MESSAGE_MAP()

CDlgHQAlarmList::CDlgHQAlarmList(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}

// The test keeps a dialog that is not the registered one from emptying the slot of another.
CDlgHQAlarmList::~CDlgHQAlarmList() {
    if (AlarmListWindowSlot() == this) AlarmListWindowSlot() = nullptr;
}

// On FALSE the object still belongs to the caller, who has to delete it.
BOOL CDlgHQAlarmList::CreateHidden(CWnd* pParent) {
    if (!Create(IDD, pParent)) return FALSE;
    CenterWindow();
    ShowWindow(SW_HIDE);
    return TRUE;
}

std::function<void(const CString&)>& CDlgHQAlarmList::SoundPlayer() {
    static std::function<void(const CString&)> player = [](const CString& path) {
        // Without SND_LOOP the file plays once; SND_ASYNC returns at once, so message handling is
        // not held up.
        PlaySound(path, nullptr, SND_FILENAME | SND_ASYNC);
    };
    return player;
}

// The order matters: the list control is attached first, the images come before the columns
// because the code column's width includes an image, and the columns come before the rows that
// fill them.
BOOL CDlgHQAlarmList::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_HIT_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 3);
    CBitmap strip;
    // Add cuts the strip into 16-pixel images, so kSeenImage and kNewImage are positions in it;
    // white becomes transparent.
    if (strip.LoadBitmap(kImageBitmap)) m_images.Add(&strip, RGB(255, 255, 255));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    SetDlgItemText(IDC_NOTE, "注意:双击股票看走势或K线!");
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        m_list.InsertColumn(i, kColumns[i].caption, LVCFMT_LEFT,
                            i == 0 ? CodeColumnWidth(m_list, m_images.GetImageSize().cx) : kColumns[i].width);
    RefreshPlain();
    LayOut();
    return TRUE;
}

// IDC_CLOSE has the value of IDCANCEL, so the button and Esc both end here. Hiding instead of
// destroying keeps the store and lets the alarm go on.
void CDlgHQAlarmList::OnCancel() { ShowWindow(SW_HIDE); }

void CDlgHQAlarmList::OnSize(UINT nType, int cx, int cy) {
    CNuvBaseDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CDlgHQAlarmList::LayOut() {
    // WM_SIZE can come before OnInitDialog has attached the list; there is nothing to place yet.
    if (!m_list.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // A window lower than the button strip would give a negative height.
    m_list.MoveWindow(client.left, client.top, client.Width(), std::max(0, client.Height() - kButtonStrip));
    const int y = client.bottom - 32;
    if (CWnd* note = GetDlgItem(IDC_NOTE)) {
        CRect r;
        note->GetWindowRect(&r);
        note->MoveWindow(client.left + 8, y, r.Width(), r.Height());
    }
    CWnd* clear = GetDlgItem(IDC_CLEAR_HITS);
    if (!clear) return;
    CRect button;
    clear->GetWindowRect(&button);
    const int w = button.Width();
    const int h = button.Height();
    // All three buttons take the width of this one and stand 8 pixels apart. With a right edge of
    // 600 and a width of 80 they start at 336, 424 and 512.
    clear->MoveWindow(client.right - 3 * w - 24, y, w, h);
    if (CWnd* settings = GetDlgItem(IDC_SETTINGS)) settings->MoveWindow(client.right - 2 * w - 16, y, w, h);
    if (CWnd* close = GetDlgItem(IDC_CLOSE)) close->MoveWindow(client.right - w - 8, y, w, h);
}

void CDlgHQAlarmList::OnShowWindow(BOOL bShow, UINT nStatus) {
    CNuvBaseDialog::OnShowWindow(bShow, nStatus);
    // Hiding needs no work; showing brings the rows up to date and tells the status window that
    // the hits are being looked at.
    if (!bShow) return;
    RefreshMarked();
    TellIndexStatusWindow(1, 1);
}

void CDlgHQAlarmList::PostNcDestroy() {
    // The frame's slot no longer names a window; the frame that deletes the
    // dialog has cleared it first, so a dialog destroyed with its owner
    // deletes itself (and its store writes the settings file).
    if (AlarmListWindowSlot() == this) {
        AlarmListWindowSlot() = nullptr;
        CNuvBaseDialog::PostNcDestroy();
        // This needs an object made with new, and no member may be touched afterwards.
        delete this;
        return;
    }
    CNuvBaseDialog::PostNcDestroy();
}

// Exceptions are caught here so that none leaves through the window procedure; they become an
// error notice and the answer 0.
LRESULT CDlgHQAlarmList::OnCompileData(WPARAM code, LPARAM parameter) {
    try {
        switch (code) {
        case 3:
        case 4:
            // Without an active frame nobody could renew the push requests, so the state stays as
            // it was.
            if (!GetActivePageHost()) return -1;
            SetAlarmRunningState(code == 3 ? 1 : -1);
            RenewPushRequests();
            return 1;
        case 5:
            return GetAlarmRunningState();
        case 6:
            // Any value other than 1 is stored as -1, so the state set here is always one of the
            // two.
            SetAlarmRunningState(parameter == 1 ? 1 : -1);
            return 0;
        case 7:
            return m_store.CopyConditionsTo(reinterpret_cast<std::vector<HqAlarmCondition*>*>(parameter));
        default:
            return 0;
        }
    } catch (...) {
        CString text;
        text.Format("%d:预警消息响应发生异常!", static_cast<int>(code));
        ShowErrorNotice(text);
        return 0;
    }
}

LRESULT CDlgHQAlarmList::OnCommData(WPARAM, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return 0;
    // A known total caps the length: 120 received of a total of 100 counts as 100. A total of 0
    // means the received count is used alone.
    const DWORD length = notify->m_dwTotal ? std::min(notify->m_dwReceived, notify->m_dwTotal) : notify->m_dwReceived;
    // The type word takes two bytes, so anything shorter cannot be read.
    if (length < sizeof(WORD)) return 0;
    const WORD type = LoadUnaligned<WORD>(notify->m_pData);
    if (type != kRealtimeAnswerType && type != kQuoteAnswerType) return 0;
    if (GetAlarmRunningState() != 1) return 0;
    try {
        // The store takes an int length, hence the cap. Only its answer 1 leads to a display or a
        // notice, but the handler returns 1 either way.
        if (m_store.ProcessAnswer(notify->m_pData, static_cast<int>(std::min<DWORD>(length, INT32_MAX))) == 1) {
            if (GetAlarmPopupFlag()) {
                RefreshMarked();
                if (!IsWindowVisible()) ShowWindow(SW_SHOW);
            } else {
                TellIndexStatusWindow(0, 0);
            }
        }
        return 1;
    } catch (...) {
        ShowErrorNotice("预警计算发生异常!");
        return -1;
    }
}

// The row must equal the hit's index in the store, because OpenHitStock looks the hit up by row
// number. Sorting the list or removing single rows would break that link.
void CDlgHQAlarmList::InsertHitRow(int row, const HqAlarmHit& hit, int image) {
    const int item = m_list.InsertItem(row, hit.m_code.GetCode(), image);
    m_list.SetItemText(item, 1, StockName(hit.m_code));
    m_list.SetItemText(item, 2, hit.TimeText());
    m_list.SetItemText(item, 3, AlarmPriceText(hit.m_code, hit.m_dPrice));
    CString text;
    text.Format("%d", static_cast<int>(hit.m_lHands));
    m_list.SetItemText(item, 4, text);
    m_list.SetItemText(item, 5, hit.m_strReason);
    FitReasonColumn(m_list, hit.m_strReason);
    m_list.SetItemData(item, static_cast<DWORD_PTR>(row));
}

void CDlgHQAlarmList::SelectRow(int row) {
    // An empty list gives -1 as its last row, so there is nothing to select.
    if (row < 0) return;
    // Rows kept from the last refresh may still be selected.
    for (int r = m_list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = m_list.GetNextItem(r, LVNI_SELECTED))
        if (r != row) m_list.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}

void CDlgHQAlarmList::UpdateClearButton() {
    if (CWnd* clear = GetDlgItem(IDC_CLEAR_HITS)) clear->EnableWindow(!m_store.GetHits().empty());
}

// The difference between rows and hits tells what is new. With 3 rows and 5 hits, older marks turn
// grey, rows 3 and 4 are added red, m_firstNewRow becomes 3 and row 3 is selected. A second call
// without new hits turns rows 3 and 4 grey and selects the last row.
void CDlgHQAlarmList::RefreshMarked() {
    if (!m_list.GetSafeHwnd()) return;
    const int seen = m_list.GetItemCount();
    const auto& hits = m_store.GetHits();
    const int count = static_cast<int>(hits.size());
    if (seen > count) {
        m_list.DeleteAllItems();
        m_firstNewRow = 0;
    }
    // Rows already shown are hits that never change: they stay and are
    // marked seen; the new hits are appended marked new.
    for (int row = m_firstNewRow; row < std::min(seen, count); ++row) SetRowImage(row, kSeenImage);
    for (int i = m_list.GetItemCount(); i < count; ++i) InsertHitRow(i, *hits[static_cast<size_t>(i)], kNewImage);
    m_firstNewRow = std::min(seen, count);
    const int last = m_list.GetItemCount() - 1;
    SelectRow(seen < last ? seen : last);
    SoundPlayer()(GetDirectory(DIR_SETTING) + "AlarmSound.wav");
    UpdateClearButton();
}

void CDlgHQAlarmList::SetRowImage(int row, int image) {
    LVITEM item{};
    // Only the image is named in the mask, so the row's text and item data stay as they are.
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = image;
    m_list.SetItem(&item);
}

void CDlgHQAlarmList::RefreshPlain() {
    if (!m_list.GetSafeHwnd()) return;
    m_list.DeleteAllItems();
    // Every row counts as seen, so the next RefreshMarked has none of them to turn grey.
    m_firstNewRow = static_cast<int>(m_store.GetHits().size());
    const auto& hits = m_store.GetHits();
    for (int i = 0; i < static_cast<int>(hits.size()); ++i) InsertHitRow(i, *hits[static_cast<size_t>(i)], kSeenImage);
    SelectRow(m_list.GetItemCount() - 1);
    UpdateClearButton();
}

void CDlgHQAlarmList::OnClearHits() {
    if (::MessageBox(GetSafeHwnd(), "确实在清空所有预警信息吗？", "提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    m_store.ClearHits();
    // The rows must be rebuilt with the store, or they would point at hits that are gone.
    RefreshPlain();
}

void CDlgHQAlarmList::OnSettings() {
    if (CPageHostFrame* frame = GetActivePageHost())
        frame->SendMessage(g_uMsgCompileData, 42, reinterpret_cast<LPARAM>(this));
}

void CDlgHQAlarmList::OnHitDoubleClick(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    const auto* item = reinterpret_cast<const NMLISTVIEW*>(header);
    // A double-click beside the rows gives item -1, which OpenHitStock refuses.
    if (item) OpenHitStock(item->iItem);
}

void CDlgHQAlarmList::OpenHitStock(int row) {
    const auto& hits = m_store.GetHits();
    if (row < 0 || row >= static_cast<int>(hits.size())) return;
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return;
    CStockLabel label;
    label.SetCode(&hits[static_cast<size_t>(row)]->m_code);
    // The label is a local, which works because SendMessage waits until the frame is done with it.
    frame->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
}

// An empty slot, or one holding another kind of window, gives null.
CDlgHQAlarmList* GetAlarmListDialog() { return dynamic_cast<CDlgHQAlarmList*>(AlarmListWindowSlot()); }

std::function<void(DWORD)>& AlarmStateChangeWait() {
    static std::function<void(DWORD)> wait = [](DWORD ms) { ::Sleep(ms); };
    return wait;
}

// The wait blocks the calling thread, but only on a real change: setting the same state again
// returns at once.
void SetAlarmRunningState(int state) {
    if (GetAlarmRunningState() == state) return;
    StoreAlarmRunningState(state);
    AlarmStateChangeWait()(200);
}

CWnd*& IndexStatusWindowSlot() {
    static CWnd* window = nullptr;
    return window;
}

void TellIndexStatusWindow(WPARAM wParam, LPARAM lParam) {
    CWnd* status = IndexStatusWindowSlot();
    if (!status) status = GetIndexStatusBar();
    // The handle check covers a status window object whose window is not made yet or is already
    // destroyed.
    if (status && ::IsWindow(status->GetSafeHwnd())) status->SendMessage(g_uMsgCompileData, wParam, lParam);
}
