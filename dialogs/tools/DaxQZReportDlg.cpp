/*
 * Runs a modeless option-chain window in which two lists of underlyings feed one combo box and a
 * sheet number decides the headers and widths of a fifteen-column table. Show creates the single
 * window, and OnInitDialog then attaches the controls, copies both lists out of the market data
 * and builds the first columns. m_bIndexMode says which list fills the combo, while picked and
 * dropped stocks both go through AddUnderlying. Layout works from the table's column widths and
 * scroll offset, so it has to run again whenever these or the window size change.
 */
#include "dialogs/tools/DaxQZReportDlg.h"

#include <algorithm>

#include "app/StockLabel.h"
#include "app/StockParam.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Resources.h"

namespace {

CDaxQZReportDlg* g_instance = nullptr;

constexpr WORD kIndexOptionMarket = 0x2200;
constexpr WORD kStockOptionMarket = 0x2300;
constexpr WORD kHongKongClass = 0x2000;
// COLORREF keeps blue in the high byte, so this is pure blue, not red.
constexpr COLORREF kCaptionColour = 0xFF0000;
constexpr int kColumnWidth = 50;

// The position here is the sheet number, used as combo index and as row of kSheetColumns, so both
// arrays must keep the same order. CBS_SORT on the sheet combo would break the match.
const char* const kSheets[] = {"标准", "开/高/低", "前收盘价/最新 1", "前未平仓合约/前成交", "分析 1", "分析 2"};

// Columns 0 to 7 of the standard sheet; 8 to 14 mirror 6 to 0.
const char* const kStandardHeaders[] = {"成交", "最新", "(张数)", "买入价", "(张数)", "卖出价", "(张数)", "行使价"};

struct SheetColumns {
    const char* headers[3];  // columns 0, 1 and 2 (and 14, 13, 12)
    int widened;             // the column (and its mirror) drawn wider, -1 none
    int width;
};
const SheetColumns kSheetColumns[] = {
    {{"成交", "最新", "(张数)"}, -1, kColumnWidth},
    {{"开盘价", "最高价", "最低价"}, -1, kColumnWidth},
    {{"前收盘价", "最新 1", "最新"}, 0, 70},
    {{"前未平仓合约", "前成交", "成交"}, 0, 100},
    {{"Gamma", "对冲值", "引伸波幅"}, 2, 60},
    {{"%时间值", "时间值", "Theta"}, 0, 60},
};

// Ignores the lowest digit, so 0x2301 counts as a stock-option market just as 0x2300 does, while
// 0x2200 does not.
bool IsStockOptionMarket(WORD marketType) { return (marketType & 0xFFF0) == kStockOptionMarket; }

// Copies up to the given number of pointers; null entries are skipped and do not count towards it.
// An unknown market gives an empty vector. The objects are borrowed and this dialog never deletes
// them.
std::vector<StockInfo*> StocksOfMarket(WORD type, size_t most) {
    std::vector<StockInfo*> stocks;
    // Taken before the look-up, so finding the market and walking its list both happen under the
    // lock.
    MarketReadLock lock;
    const MarketInfo* market = GetMarketInfo(type);
    const std::vector<StockInfo*>* all = market ? market->GetStocks() : nullptr;
    if (!all) return stocks;
    for (StockInfo* stock : *all) {
        if (stocks.size() >= most) break;
        if (stock) stocks.push_back(stock);
    }
    return stocks;
}

// The chain's small pictures, 8 x 8 on the mask colour: a call's rising
// mark and a put's falling one.
constexpr UINT kChainImagesBitmap = 102;
constexpr int kChainImageSize = 8;
constexpr COLORREF kChainImageMask = 0xFF00FF;

ResourceRegistrar s_chainImages([] {
    constexpr uint32_t kMask = 0xFFFF00FFu, kCall = 0xFFE02020u, kPut = 0xFF20A020u;
    const char* const rows[kChainImageSize] = {
        "...##...", "..####..", ".######.", "########", "...##...", "...##...", "...##...", "........"};
    constexpr int width = kChainImageSize * 2;
    std::vector<uint32_t> strip(static_cast<size_t>(width) * kChainImageSize, kMask);
    // The call fills the left half of the 16 x 8 strip, the put the right. Row y of the put reads
    // pattern row 7 - y, so the full-width row 3 lands in row 4.
    for (int y = 0; y < kChainImageSize; ++y)
        for (int x = 0; x < kChainImageSize; ++x) {
            if (rows[y][x] == '#') strip[static_cast<size_t>(y) * width + x] = kCall;
            // The put's mark is the call's upside down.
            if (rows[kChainImageSize - 1 - y][x] == '#')
                strip[static_cast<size_t>(y) * width + kChainImageSize + x] = kPut;
        }
    RegisterBitmapPixels(kChainImagesBitmap, width, kChainImageSize, std::move(strip));
});

CString EntryText(const StockInfo& stock) { return stock.m_code.GetCode() + " " + stock.GetName(); }

// The rectangles of the separator, the captions and the table are only starting values, in dialog
// units; Layout moves these controls to pixel positions.
ResourceRegistrar s_daxQZReportDlgTemplate([] {
    using D = CDaxQZReportDlg;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "港股期权";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT;
    t.rect = RECT{0, 0, 480, 240};
    t.items = {
        DialogItem("Button", D::IDC_TOGGLE, "指数期权", kButton, {4, 4, 44, 14}),
        DialogItem("ComboBox", D::IDC_UNDERLYING, "", kList, {52, 4, 96, 120}),
        DialogItem("Button", D::IDC_SELECT, "<<选择", kButton, {150, 4, 32, 14}),
        DialogItem("Static", 0xFFFF, "资料表 :", kShown | SS_LEFT, {188, 6, 34, 10}),
        DialogItem("ComboBox", D::IDC_SHEET, "", kList, {222, 4, 86, 120}),
        DialogItem("Static", 0xFFFF, "合约月份:", kShown | SS_LEFT, {312, 6, 38, 10}),
        DialogItem("ComboBox", D::IDC_MONTH, "", kList, {350, 4, 54, 120}),
        DialogItem("Button", D::IDC_REBUILD, "指数期货报价", kButton, {408, 4, 66, 14}),
        DialogItem("Static", D::IDC_SEPARATOR, "", kShown | SS_ETCHEDHORZ, {0, 22, 480, 2}),
        DialogItem("Static", D::IDC_CALL_CAPTION, "买入", kShown | SS_LEFT, {4, 26, 24, 10}),
        DialogItem("Static", D::IDC_PUT_CAPTION, "卖出", kShown | SS_LEFT, {40, 26, 24, 10}),
        DialogItem(WC_LISTVIEW, D::IDC_TABLE, "", kShown | WS_TABSTOP | WS_BORDER | WS_HSCROLL | WS_VSCROLL | LVS_REPORT, {0, 38, 480, 202}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CDaxQZReportDlg* CDaxQZReportDlg::Instance() { return g_instance; }

CDaxQZReportDlg* CDaxQZReportDlg::Show(CWnd* frame) {
    if (g_instance) {
        g_instance->SetFocus();
        return g_instance;
    }
    auto* dialog = new CDaxQZReportDlg(frame);
    if (!dialog->Create(IDD, frame)) {
        delete dialog;
        return nullptr;
    }
    g_instance = dialog;
    dialog->SetInstanceSlot(reinterpret_cast<void**>(&g_instance));
    dialog->CenterWindow(frame);
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

CDaxQZReportDlg::CDaxQZReportDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

BOOL CDaxQZReportDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_underlying.SubclassDlgItem(IDC_UNDERLYING, this);
    m_sheet.SubclassDlgItem(IDC_SHEET, this);
    m_month.SubclassDlgItem(IDC_MONTH, this);
    m_table.SubclassDlgItem(IDC_TABLE, this);
    FillInitialLists();
    Layout();
    UpdateWindow();
    return TRUE;
}

void CDaxQZReportDlg::FillInitialLists() {
    for (const char* sheet : kSheets) m_sheet.AddString(sheet);
    m_sheet.SetCurSel(0);
    m_indexUnderlyings = StocksOfMarket(kIndexOptionMarket, kMostIndexUnderlyings);
    m_stockUnderlyings = StocksOfMarket(kStockOptionMarket, SIZE_MAX);
    FillUnderlyingCombo(m_bIndexMode ? m_indexUnderlyings : m_stockUnderlyings);
    CBitmap pictures;
    // Without the bitmap the window still opens, only without pictures. The table is given the
    // address of m_images, so the list is a member, while Add copies the pixels of the local
    // bitmap.
    if (m_images.Create(kChainImageSize, kChainImageSize, ILC_COLOR24 | ILC_MASK, 0, 2) &&
        pictures.LoadBitmap(kChainImagesBitmap)) {
        m_images.Add(&pictures, kChainImageMask);
        m_table.SetImageList(&m_images, LVSIL_SMALL);
    }
    BuildColumns(0);
}

int CDaxQZReportDlg::AddUnderlyingEntry(const StockInfo& stock) {
    const int at = m_underlying.AddString(EntryText(stock));
    if (at >= 0) m_underlying.SetItemData(at, reinterpret_cast<DWORD_PTR>(&stock));
    return at;
}

// Dereferences each pointer, which works because StocksOfMarket and AddUnderlying both keep null
// out of the lists. An empty list leaves the combo without a selection.
void CDaxQZReportDlg::FillUnderlyingCombo(const std::vector<StockInfo*>& stocks) {
    m_underlying.ResetContent();
    for (const StockInfo* stock : stocks) AddUnderlyingEntry(*stock);
    if (m_underlying.GetCount() > 0) m_underlying.SetCurSel(0);
}

void CDaxQZReportDlg::BuildColumns(int sheet) {
    // GetCurSel returns -1 when nothing is selected; that and other numbers outside kSheetColumns
    // fall back to sheet 0.
    if (sheet < 0 || sheet >= static_cast<int>(std::size(kSheetColumns))) sheet = 0;
    const SheetColumns& columns = kSheetColumns[sheet];
    m_table.DeleteAllItems();
    while (m_table.GetColumnCount() > 0) m_table.DeleteColumn(0);
    for (int i = 0; i < kColumns; ++i) {
        // Folds the right half onto the left: column 9 gives side 15 - 1 - 9 = 5, and the strike
        // in column 7 is its own mirror.
        const int side = i <= 7 ? i : kColumns - 1 - i;
        const char* header = side < 3 ? columns.headers[side] : kStandardHeaders[side];
        // On sheet 2, with widened 0 and width 70, columns 0 and 14 become 70 wide and the rest
        // stay at 50. A widened of -1 matches no side.
        const int width = side == columns.widened ? columns.width : kColumnWidth;
        m_table.InsertColumn(i, header, LVCFMT_RIGHT, width);
    }
    // The rows would come from the option records of the chosen month,
    // which nothing in this system delivers.
    Layout();
}

void CDaxQZReportDlg::OnToggleMarket() {
    CString text;
    GetDlgItemText(IDC_TOGGLE, text);
    // The button names the side a click switches to, and that caption is what decides the mode.
    // The text compared here must equal the caption in the dialog template, or the first click
    // would leave the mode on stock options.
    m_bIndexMode = text == "指数期权";
    SetDlgItemText(IDC_TOGGLE, m_bIndexMode ? "股票期权" : "指数期权");
    SetDlgItemText(IDC_REBUILD, m_bIndexMode ? "股票期权报价" : "指数期权报价");
    FillUnderlyingCombo(m_bIndexMode ? m_indexUnderlyings : m_stockUnderlyings);
}

void CDaxQZReportDlg::AddUnderlying(StockInfo* stock, WORD marketType) {
    if (!stock) return;
    const bool stockSide = IsStockOptionMarket(marketType);
    // True when the combo is showing the stock's own list: index mode with an index market, or
    // stock mode with a stock-option market.
    const bool inView = m_bIndexMode != stockSide;
    std::vector<StockInfo*>& target = stockSide ? m_stockUnderlyings : m_indexUnderlyings;
    const auto found = std::find(target.begin(), target.end(), stock);
    if (found == target.end()) {
        target.push_back(stock);
        m_underlying.SetCurSel(AddUnderlyingEntry(*stock));
    } else if (inView) {
        m_underlying.SetCurSel(static_cast<int>(found - target.begin()));
    } else {
        m_underlying.SetCurSel(AddUnderlyingEntry(*stock));
    }
    while (m_indexUnderlyings.size() > kMostIndexUnderlyings) m_indexUnderlyings.erase(m_indexUnderlyings.begin());
}

void CDaxQZReportDlg::OnSelect() {
    CStockParam result;
    result.Zero();
    CDlgSelectContract picker(this);
    picker.m_wMode = CDlgSelectContract::kOneCode;
    picker.m_wMarket = kHongKongClass;
    picker.m_pResult = &result;
    if (picker.DoModal() != IDOK || !GetActivePageHost()) return;
    AddUnderlying(FindStockOrCurrent(&result.m_code, false), result.m_code.m_wMarket);
}

LRESULT CDaxQZReportDlg::OnDropStock(LPARAM lParam) {
    const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
    if (!label) return 0;
    // Only the top digit is compared: 0x2200 and 0x2300 pass, 0x1200 brings up the message.
    if ((label->m_code.m_wMarket & 0xF000) != kHongKongClass) {
        ::MessageBox(GetSafeHwnd(), "请选择港股市场", "提示", MB_OK);
        return 0;
    }
    m_currentCode = label->m_code;
    AddUnderlying(FindStock(&m_currentCode), m_currentCode.m_wMarket);
    m_underlying.SetFocus();
    return 0;
}

void CDaxQZReportDlg::Layout() {
    // A size message can arrive while Create is still running, before OnInitDialog has attached
    // the table.
    if (!::IsWindow(m_table.GetSafeHwnd())) return;
    CRect client;
    GetClientRect(&client);
    if (CWnd* separator = GetDlgItem(IDC_SEPARATOR)) separator->MoveWindow(0, 35, client.Width(), 2);
    const int n = m_table.GetColumnCount();
    CWnd* calls = GetDlgItem(IDC_CALL_CAPTION);
    CWnd* puts = GetDlgItem(IDC_PUT_CAPTION);
    int captionHeight = 0;
    if (calls && puts && n > 0) {
        CRect own;
        calls->GetWindowRect(&own);
        captionHeight = own.Height();
        const int scrolled = ::GetScrollPos(m_table.GetSafeHwnd(), SB_HORZ);
        // left[i] is the left edge of column i and left[n] the full width. With fifteen columns of
        // 50, the calls span 0 to 350 and centre on 175, the puts span 400 to 750 and centre on
        // 575; the strike column belongs to neither. Scrolled by 100, the captions centre on 75
        // and 475.
        std::vector<int> left(static_cast<size_t>(n) + 1, 0);
        for (int i = 0; i < n; ++i) left[static_cast<size_t>(i) + 1] = left[static_cast<size_t>(i)] + m_table.GetColumnWidth(i);
        auto centre = [&](CWnd* caption, int first, int last) {
            CRect rect;
            caption->GetWindowRect(&rect);
            const int middle = (left[static_cast<size_t>(first)] + left[static_cast<size_t>(last) + 1]) / 2 - scrolled;
            caption->MoveWindow(middle - rect.Width() / 2, 40, rect.Width(), rect.Height());
        };
        centre(calls, 0, n / 2 - 1);
        centre(puts, n / 2 + 1, n - 1);
    }
    // The captions sit at 40, so 4 pixels stay free below them: a height of 16 puts the table at
    // 60.
    const int top = captionHeight + 44;
    m_table.MoveWindow(0, top, client.Width(), std::max(0, static_cast<int>(client.Height()) - top));
}

// Applies the selected sheet. The base OnOK is not called, so the window stays open.
void CDaxQZReportDlg::OnOK() { BuildColumns(m_sheet.GetCurSel()); }

void CDaxQZReportDlg::OnCancel() {
    if (InModelessMode()) {
        DestroyWindow();
        return;
    }
    CNuvBaseDialog::OnCancel();
}

BOOL CDaxQZReportDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Choosing a sheet in the combo sends CBN_SELCHANGE, which is not handled here; new columns
    // come with a click on IDC_REBUILD or through OnOK.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_REBUILD: BuildColumns(m_sheet.GetCurSel()); return TRUE;
        case IDC_TOGGLE: OnToggleMarket(); return TRUE;
        case IDC_SELECT: OnSelect(); return TRUE;
        default: break;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDaxQZReportDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN) {
        CWnd* focus = CWnd::GetFocus();
        const HWND combo = m_underlying.GetSafeHwnd();
        // The focus may also sit in a child window of the combo, hence IsChild. Keys typed
        // elsewhere go straight to the base class.
        const bool onCombo = focus && combo && (focus->GetSafeHwnd() == combo || ::IsChild(combo, focus->GetSafeHwnd()));
        if (onCombo && CPageHostFrame::OpenKeyboardWizard(this, pMsg)) return TRUE;
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CDaxQZReportDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCompileDragData) return OnDropStock(lParam);
    const LRESULT result = CNuvBaseDialog::WindowProc(message, wParam, lParam);
    // The captions follow the table's columns when it scrolls sideways.
    const auto* notice = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
    // The base class has already processed the message, so Layout reads the new size or scroll
    // position. UpdateWindow then paints at once instead of waiting for the queue.
    if (message == WM_SIZE || (notice && notice->idFrom == IDC_TABLE && notice->code == DAXLIST_HSCROLLED)) {
        Layout();
        UpdateWindow();
    }
    return result;
}

HBRUSH CDaxQZReportDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if (nCtlColor == CTLCOLOR_STATIC && pDC && (id == IDC_CALL_CAPTION || id == IDC_PUT_CAPTION)) {
        // Transparent mode and the null brush let the dialog's background show behind the caption
        // text. A stock brush needs no deletion.
        pDC->SetTextColor(kCaptionColour);
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<CBrush*>(GetStockObject(NULL_BRUSH));
    }
    return CNuvBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
