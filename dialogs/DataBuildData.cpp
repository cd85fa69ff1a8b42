/*
 * Collects an export order on a property page and sends it to the active page host as a job. List
 * rows stand for market kinds or single stocks and carry a 32-bit type as item data; OnExecute
 * turns the checked ones into range entries and expands these to stock codes. Single stocks come
 * in through the registered drag message. ShowRangeMode keeps the choice between dates and a day
 * count in m_nRangeMode, which decides the controls shown and the way OnExecute fills the job.
 */
#include "dialogs/DataBuildData.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "app/RangeEntry.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "controls/NuvFileDialogBase.h"
#include "data/DfxExporter.h"
#include "data/HeldTradingDay.h"
#include "data/InstallJobRecord.h"
#include "data/MarketHead.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameDataAccess.h"
#include "dialogs/KeyboardWizard.h"
#include "tasks/RangeExpansion.h"
#include "platform/FileSystem.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr MarketType kBlockIndexMarket = 0x1400;
// Limits the day count only: a count reaching back before this year is refused in
// FillDayCountRange.
constexpr int kEarliestYear = 1987;

ResourceRegistrar s_dataBuildDataTemplate([] {
    using D = CDataBuildData;
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "生成数据";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 263, 169};
    // The day count edit and the first date picker occupy the same rectangle, so only one may be
    // visible at a time. The pickers start hidden, and ShowRangeMode switches between the two
    // sets.
    t.items = {
        DialogItem(WC_LISTVIEW, D::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                   {7, 7, 94, 133}),
        DialogItem("Button", D::IDC_ADD_STOCK, "加入个股(&A)", kShown | WS_TABSTOP | BS_PUSHBUTTON, {52, 146, 49, 14}),
        DialogItem("Button", D::IDC_DAY_BARS, "日线", kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                   {149, 8, 32, 10}),
        DialogItem("Button", D::IDC_MINUTE_BARS, "5分钟线", kShown | BS_AUTORADIOBUTTON, {190, 8, 44, 10}),
        DialogItem("Button", D::IDC_BROWSE, "浏览(&B)...", kShown | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                   {191, 25, 58, 14}),
        DialogItem("Edit", D::IDC_FILE, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {106, 43, 153, 12}),
        DialogItem("Button", D::IDC_BY_DATES, "数据时段", kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                   {108, 64, 48, 10}),
        DialogItem("Button", D::IDC_BY_DAYS, "数据天数", kShown | BS_AUTORADIOBUTTON, {162, 64, 48, 10}),
        DialogItem("Edit", D::IDC_DAYS, "", kShown | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL,
                   {106, 79, 71, 14}),
        DialogItem(DATETIMEPICK_CLASS, D::IDC_FROM, "", WS_TABSTOP, {106, 79, 71, 14}),
        DialogItem(DATETIMEPICK_CLASS, D::IDC_TO, "", WS_TABSTOP, {188, 79, 71, 14}),
        DialogItem("Static", D::IDC_HINT,
                   "填入整数N，大于0表示即日起N天历史数据；0(或不填)表示全部历史数据。", kShown | SS_LEFT,
                   {108, 101, 146, 23}),
        DialogItem("Static", D::IDC_NOTE, "", SS_LEFT, {108, 120, 143, 8}),
        DialogItem("Button", D::IDC_FARROW, "输出数据到Farrow", WS_TABSTOP | BS_AUTOCHECKBOX, {110, 147, 73, 14}),
        DialogItem("Button", D::IDC_EXECUTE, "执行生成(&T)...", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {187, 147, 66, 14}),
        DialogItem("Button", D::IDC_RESET, "重置(&R)", kShown | WS_TABSTOP | BS_PUSHBUTTON, {7, 146, 41, 14}),
        DialogItem("Static", 0xFFFF, "数据类型", kShown | SS_LEFT, {107, 9, 33, 8}),
        DialogItem("Static", 0xFFFF, "数据输出到文件:", kShown | SS_LEFT, {106, 29, 61, 8}),
    };
    RegisterDialogTemplate(std::move(t));
});

// 5 March 2024 becomes 20240305. Numbers of this form sort like the dates, so they can be compared
// directly.
LONG DateNumber(const CTime& time) {
    return static_cast<LONG>(time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay());
}

// A name may fill its whole array without a terminating zero; strnlen stops at the array's size.
CString TrimmedField(const char* field, size_t size) {
    CString text(field, static_cast<int>(strnlen(field, size)));
    text.Trim();
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CDataBuildData, CNuvPropertyPage)

CDataBuildData::CDataBuildData() : CNuvPropertyPage(IDD) {}

BOOL CDataBuildData::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvPropertyPage::OnInitDialog();
    m_list.SetImageStyle(18);
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, client.Width() - 4);
    FillMarketKinds();
    CheckRadioButton(IDC_DAY_BARS, IDC_MINUTE_BARS, IDC_DAY_BARS);
    CheckRadioButton(IDC_BY_DATES, IDC_BY_DAYS, IDC_BY_DATES);
    // CheckRadioButton only sets the marks and sends no click, so the click is sent by hand. It
    // runs ShowRangeMode, which sets the mode and shows the matching controls.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BY_DATES, BN_CLICKED), 0);
    const CTime first(1978, 1, 1, 0, 0, 0);
    const CTime last(2038, 1, 1, 0, 0, 0);
    for (UINT id : {IDC_FROM, IDC_TO})
        if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(id))) picker->SetRange(&first, &last);
    // The last month the folder holds.
    const int end = LastHeldTradingDay(), start = CalendarDaysBefore(end, 30);
    // Each day is a yyyymmdd number and is split for CTime: 20240315 gives 2024, 3 and 15.
    for (auto [id, day] : {std::pair{IDC_FROM, start}, std::pair{IDC_TO, end}})
        if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(id)))
            picker->SetTime(CTime(day / 10000, day / 100 % 100, day % 100, 0, 0, 0));
    return TRUE;
}

// Adds one row per named kind of each market that is not left out below. Kinds with a blank name
// get no row.
void CDataBuildData::FillMarketKinds() {
    ForEachMarket([this](MarketType type, MarketInfo& market) {
        if (type == kBlockIndexMarket || (type & 0xF000) == 0xF000) return;
        const MarketHead& head = market.Head();
        // The count comes from the market's head and is capped at the array's size, so a larger
        // value cannot lead the loop past m_kinds.
        const int kinds = std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
        for (int i = 0; i < kinds; ++i) {
            const MarketKindInfo& kind = head.m_kinds[i];
            const CString name = TrimmedField(kind.m_szName, sizeof kind.m_szName);
            if (name.IsEmpty()) continue;
            const int row = m_list.InsertItem(m_list.GetItemCount(), name, 1);
            // The kind's 16-bit type, sign-extended as the range entries carry it.
            const int32_t data = static_cast<int16_t>(kind.m_wKindType);
            // The cast through uint32_t keeps the upper half of a 64-bit item value zero. Type
            // 0x8001 is stored as 0xFFFF8001, and OnExecute casts it back to -32767.
            m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<uint32_t>(data)));
        }
    });
}

BOOL CDataBuildData::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only button clicks are handled here; other notifications, such as edits in the text fields,
    // go to the base class.
    if (HIWORD(wParam) != BN_CLICKED) return CNuvPropertyPage::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_BY_DATES: ShowRangeMode(0); return TRUE;
    case IDC_BY_DAYS: ShowRangeMode(1); return TRUE;
    case IDC_RESET: OnReset(); return TRUE;
    case IDC_ADD_STOCK: OnAddStock(); return TRUE;
    case IDC_BROWSE: OnBrowse(); return TRUE;
    case IDC_EXECUTE: OnExecute(); return TRUE;
    default: return CNuvPropertyPage::OnCommand(wParam, lParam);
    }
}

// Mode 0 shows the two date pickers, any other mode the day count and its hint. The hidden
// controls keep their contents, and OnExecute judges only those of the current mode.
void CDataBuildData::ShowRangeMode(int mode) {
    m_nRangeMode = mode;
    const int dates = mode == 0 ? SW_SHOW : SW_HIDE;
    const int days = mode == 0 ? SW_HIDE : SW_SHOW;
    for (UINT id : {IDC_FROM, IDC_TO})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(dates);
    for (UINT id : {IDC_DAYS, IDC_HINT})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(days);
}

void CDataBuildData::OnReset() {
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        // Rows are inserted with image 1 and this sets image 0 on each. The rows themselves stay,
        // including stocks added by hand.
        LVITEM item{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, 0, 0, 0};
        m_list.SetItem(&item);
    }
    m_list.Invalidate();
}

// This only opens the wizard with no text; the row for a stock is added in OnDragData.
void CDataBuildData::OnAddStock() { OpenKeyboardWizardWithText(this, ""); }

// Adds a row for the stock named by a dropped label. The result is 1 only when there is no active
// page host; an ignored message, an unknown stock and an added row all return 0.
LRESULT CDataBuildData::OnDragData(WPARAM wParam, LPARAM lParam) {
    // A message that names this page itself as its source is not taken.
    if (wParam == reinterpret_cast<WPARAM>(this) || wParam == 0x203) return 0;
    if (!lParam) return 0;
    if (!GetActivePageHost()) return 1;
    const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
    StockInfo* stock = FindStockOrCurrent(&label->m_code, false);
    if (!stock) return 0;
    const CString name = TrimmedField(stock->m_szName, sizeof stock->m_szName);
    const int row = m_list.InsertItem(m_list.GetItemCount(), name, 1);
    // The row holds the stock's name as text and kSingleStock as data, not its code. These two
    // values are all that OnExecute passes on.
    m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<uint32_t>(kSingleStock)));
    m_list.EnsureVisible(row, FALSE);
    return 0;
}

// Lets a key pressed on the page open the keyboard wizard, unless the key belongs to an entry
// field or is the space bar on the list.
BOOL CDataBuildData::PreTranslateMessage(MSG* pMsg) {
    const bool key = pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR;
    if (key && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        CWnd* focus = CWnd::GetFocus();
        bool typing = false;
        for (UINT id : {IDC_FILE, IDC_DAYS, IDC_FROM, IDC_TO}) {
            CWnd* item = GetDlgItem(id);
            // The focus may sit on a child window inside one of these controls, so children count
            // as typing in the control too.
            typing = typing || (item && focus && (focus == item || ::IsChild(item->m_hWnd, focus->m_hWnd)));
        }
        const bool spaceOnList = pMsg->wParam == VK_SPACE && focus == &m_list;
        // The key is swallowed only when the wizard took it; otherwise it goes on to normal dialog
        // handling.
        if (!typing && !spaceOnList && CPageHostFrame::OpenKeyboardWizard(this, pMsg)) return TRUE;
    }
    return CNuvPropertyPage::PreTranslateMessage(pMsg);
}

LRESULT CDataBuildData::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message number is a variable set at run time, so it is compared here before the base
    // class sees the message.
    if (message == g_uMsgCompileDragData) return OnDragData(wParam, lParam);
    return CNuvPropertyPage::WindowProc(message, wParam, lParam);
}

void CDataBuildData::OnBrowse() {
    CNuvFileDialogBase dialog(TRUE, "dfx", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                              "Halvern数据 (*.dfx,*.day,*.nmn,*.dat,*.dad,*.zip)|*.dfx;*.day;*.nmn;*.dat;*.dad;*.zip|"
                              "所有文件 (*.*)|*.*||",
                              this);
    dialog.m_ofn.lpstrTitle = "保存到数据文件";
    // The file is what the dialog hands back: a cancel empties it.
    const bool chosen = dialog.DoModal() == IDOK;
    SetDlgItemText(IDC_FILE, chosen ? dialog.GetPathName() : CString());
}

// Turns a day count into a first date: 30 days back from 15 March 2024 is 20240214. The request is
// filled only on success, so a refused count leaves it unchanged.
bool CDataBuildData::FillDayCountRange(int days, const CTime& now, DfxExportRequest& request) {
    const CTime first = now - CTimeSpan(days, 0, 0, 0);
    // A very large count can reach back to the epoch or beyond, so the raw time is tested before
    // the year is taken from it.
    if (first.GetTime() <= 0 || first.GetYear() < kEarliestYear) return false;
    request.m_lFirstDate = DateNumber(first);
    // m_lSpan holds a number of days here, while in date mode OnExecute stores the last date in
    // it.
    request.m_lSpan = days;
    return true;
}

void CDataBuildData::Refuse(const char* text) { ::MessageBox(GetSafeHwnd(), text, "提示", MB_OK | MB_ICONEXCLAMATION); }

// Settles the output file first, then checks stocks and range, and only then builds and sends the
// job. Every early return leaves the page open for another try.
void CDataBuildData::OnExecute() {
    m_nDataType = IsDlgButtonChecked(IDC_MINUTE_BARS) ? 1 : 0;
    CString text;
    GetDlgItemText(IDC_DAYS, text);
    // An empty field counts as 0 days, and so does text that does not start with a number.
    const int days = text.IsEmpty() ? 0 : atoi(text.GetString());
    CString file;
    GetDlgItemText(IDC_FILE, file);
    if (file.IsEmpty()) {
        // An empty file field opens the file dialog. If that is cancelled the field is still
        // empty, and the export ends without a message.
        OnBrowse();
        GetDlgItemText(IDC_FILE, file);
        if (file.IsEmpty()) return;
    }
    if (files::Exists(file.view())) {
        const CString question = "指定文件: " + file + " 已经存在，如果继续，文件将被覆盖，继续吗？";
        if (::MessageBox(GetSafeHwnd(), question, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    const CTime now = CTime::GetCurrentTime();
    // Both dates start as the current time, so a picker that is missing leaves its end of the
    // range at today.
    CTime from = now;
    CTime to = now;
    if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_FROM))) picker->GetTime(from);
    if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TO))) picker->GetTime(to);

    std::vector<std::unique_ptr<CheckedListItem>> checked;
    m_list.GetCheckedItems(checked);
    std::vector<RangeEntry> entries;
    for (const auto& item : checked)
        entries.push_back({item->text, static_cast<int32_t>(static_cast<uint32_t>(item->data))});
    // The expansion fills the shared range list, which RangeStockCodes reads, so the two calls
    // must stay in this order.
    ExpandRangeToStockList(&entries, nullptr);
    const std::vector<StockCode> stocks = RangeStockCodes();
    // Equal dates are accepted, but an end later than the present moment is not. The dates are
    // tested only in date mode, and a negative day count only in the other mode.
    const bool badDates = m_nRangeMode == 0 && (DateNumber(from) > DateNumber(to) || to > now);
    if (stocks.empty() || badDates || (m_nRangeMode == 1 && days < 0)) {
        Refuse(kBadChoice);
        return;
    }

    InstallJobRecord job;
    job.m_dwFlags = kJobExport;
    job.m_export.m_strOutputPath = file;
    job.m_export.m_lReserved = 0;
    job.m_export.m_lOption = m_nDataType;
    if (m_nRangeMode == 0) {
        // In date mode the job carries both ends as dates, for example 20240301 and 20240315.
        job.m_export.m_lFirstDate = DateNumber(from);
        job.m_export.m_lSpan = DateNumber(to);
    } else if (!FillDayCountRange(days, now, job.m_export)) {
        Refuse(kTooManyDays);
        return;
    }
    // The job runs on a worker after this returns: it reads its own copy of
    // the stocks, not the shared range list that later choices refill.
    SetDfxSelectedStocks(stocks);
    // The job is a local variable. SendMessage returns only after the frame has handled the
    // message, so the pointer is valid during that call and must not be kept beyond it.
    if (CPageHostFrame* frame = GetActivePageHost())
        frame->SendMessage(g_uMsgDownloadData, 5, reinterpret_cast<LPARAM>(&job));
    // Closing the sheet can destroy this page as well, so it stays the last step and no member may
    // be used after it.
    if (CWnd* sheet = GetParent()) sheet->SendMessage(WM_CLOSE, 0, 0);
}
