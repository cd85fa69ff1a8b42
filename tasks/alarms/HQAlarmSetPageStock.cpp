/*
 * Edits the list of watched stocks on private copies of the store's conditions. SetStore fills
 * m_working; adding, deleting, modifying and clearing change m_working and redraw the list from
 * it; Apply writes it back, so without Apply the store keeps its conditions. Keys and the add
 * button are offered to the active page frame, and a stock arrives as a g_uMsgCompileDragData
 * message, which OnDragData resolves and hands to AddStock. List rows and m_working share one
 * index, on which deleting and modifying rely.
 */
#include "tasks/alarms/HQAlarmSetPageStock.h"

#include <cstring>

#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/ErrorNotice.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "tasks/alarms/AlarmFrameCodes.h"
#include "tasks/alarms/DlgHQAlarmList.h"
#include "tasks/alarms/DlgHQAlarmParam.h"

namespace {

constexpr double kBand = 0.05;
constexpr int kBottomGap = 30;

// Template 10073: the list on top, the pop-up check box and the four
// buttons below it.
ResourceRegistrar s_hQAlarmSetPageStockTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = CHQAlarmSetPageStock::IDD;
    t.caption = "指定品种";
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.rect = RECT{0, 0, 250, 190};
    t.items = {
        DialogItem(WC_LISTVIEW, CHQAlarmSetPageStock::IDC_STOCK_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {7, 7, 236, 130}),
        DialogItem("Button", CHQAlarmSetPageStock::IDC_POPUP, "触发时弹出预警对话框",
                   kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {7, 143, 120, 10}),
        DialogItem("Button", CHQAlarmSetPageStock::IDC_ADD, "增加", kButton, {7, 158, 50, 14}),
        DialogItem("Button", CHQAlarmSetPageStock::IDC_DELETE, "删除", kButton, {67, 158, 50, 14}),
        DialogItem("Button", CHQAlarmSetPageStock::IDC_MODIFY, "修改", kButton, {127, 158, 50, 14}),
        DialogItem("Button", CHQAlarmSetPageStock::IDC_CLEAR, "清空", kButton, {187, 158, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

CString StockName(const StockCode& code) {
    const StockInfo* stock = FindStock(&code, true);
    return stock ? stock->GetName() : CString();
}

CRect ChildRect(CWnd* parent, CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHQAlarmSetPageStock, CNuvPropertyPage)
    ON_REGISTERED_MESSAGE(g_uMsgCompileDragData, OnDragData)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_MODIFY, OnModify)
    ON_BN_CLICKED(IDC_CLEAR, OnClear)
    ON_BN_CLICKED(IDC_POPUP, OnPopup)
    ON_NOTIFY(NM_DBLCLK, IDC_STOCK_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CHQAlarmSetPageStock::CHQAlarmSetPageStock() : CNuvPropertyPage(IDD) {}

void CHQAlarmSetPageStock::SetStore(CHqAlarmStore* store) {
    m_pStore = store;
    m_working.clear();
    if (store)
        for (int i = 0; i < store->GetConditionCount(); ++i)
            m_working.push_back(std::make_unique<HqAlarmCondition>(*store->GetCondition(i)));
    m_nPopup = GetAlarmPopupFlag();
}

// The store takes over what AddCondition gets, so it receives fresh copies and m_working stays
// usable if the sheet remains open after a failed file save.
void CHQAlarmSetPageStock::Apply() {
    if (!m_pStore) return;
    m_pStore->DeleteAllConditions();
    for (const auto& c : m_working) m_pStore->AddCondition(std::make_unique<HqAlarmCondition>(*c));
    SetAlarmPopupFlag(m_nPopup);
}

BOOL CHQAlarmSetPageStock::OnInitDialog() {
    CNuvPropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_STOCK_LIST, this);
    // The add button's bottom goes 30 pixels above the page's bottom; the
    // other buttons and the check box follow, and the list grows with them.
    if (CWnd* add = GetDlgItem(IDC_ADD)) {
        CRect page;
        GetClientRect(&page);
        const CRect r = ChildRect(this, add);
        // Positive moves the controls down, negative up. With a page 400 high and the add button's
        // bottom at 250, shift is 400 - 30 - 250 = 120, and the list becomes 120 taller.
        const int shift = page.bottom - kBottomGap - r.bottom;
        for (UINT id : {IDC_ADD, IDC_DELETE, IDC_MODIFY, IDC_CLEAR, IDC_POPUP})
            if (CWnd* w = GetDlgItem(id)) {
                const CRect c = ChildRect(this, w);
                w->MoveWindow(c.left, c.top + shift, c.Width(), c.Height());
            }
        // The list keeps its top and changes height by the same shift, so its distance to the
        // check box stays the same; max stops the height from going negative.
        const CRect l = ChildRect(this, &m_list);
        m_list.MoveWindow(l.left, l.top, l.Width(), std::max(0, l.Height() + shift));
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 3);
    CBitmap strip;
    if (strip.LoadBitmap(CDlgHQAlarmList::kImageBitmap)) m_images.Add(&strip, RGB(255, 255, 255));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    int column = 0;
    for (const char* caption : {"代  码", "名  称", "上破价", "下破价"})
        m_list.InsertColumn(column++, caption, LVCFMT_CENTER, 80);
    FillList();
    UpdateButtons();
    return TRUE;
}

// Row i shows m_working[i]; a sorted list would break OnDelete and OnModify. The rebuild also
// drops the selection, so callers that want one call SelectRow afterwards.
void CHQAlarmSetPageStock::FillList() {
    if (!m_list.GetSafeHwnd()) return;
    m_list.DeleteAllItems();
    for (int i = 0; i < static_cast<int>(m_working.size()); ++i) {
        const HqAlarmCondition& c = *m_working[static_cast<size_t>(i)];
        const int row = m_list.InsertItem(i, c.m_code.GetCode());
        m_list.SetItemText(row, 1, StockName(c.m_code));
        CString text;
        m_list.SetItemText(row, 2, AlarmPriceText(c.m_code, c.m_dUpper));
        m_list.SetItemText(row, 3, AlarmPriceText(c.m_code, c.m_dLower));
    }
    CheckDlgButton(IDC_POPUP, m_nPopup ? BST_CHECKED : BST_UNCHECKED);
}

// Looks at whether there are stocks, not at the selection, so OnDelete and OnModify still have to
// check the row themselves.
void CHQAlarmSetPageStock::UpdateButtons() {
    const BOOL any = !m_working.empty();
    for (UINT id : {IDC_DELETE, IDC_MODIFY, IDC_CLEAR})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(any);
}

int CHQAlarmSetPageStock::FirstSelected() const {
    return m_list.GetSafeHwnd() ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CHQAlarmSetPageStock::SelectRow(int row) {
    if (row < 0 || !m_list.GetSafeHwnd()) return;
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
    m_list.SetFocus();
}

// The request lives on this stack frame, which works because SendMessage returns only after the
// frame window has handled it; a posted message would find it gone.
LRESULT CHQAlarmSetPageStock::OfferKey(const MSG& message) {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return 0;
    KeyboardWizardRequest request{&message, this};
    return frame->SendMessage(g_uMsgCompileData, 23, reinterpret_cast<LPARAM>(&request));
}

// Keys go to the frame first; one it takes does not reach the list or the buttons. Other messages,
// and a key with no frame to take it, follow the normal path.
BOOL CHQAlarmSetPageStock::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && OfferKey(*pMsg)) return TRUE;
    return CNuvPropertyPage::PreTranslateMessage(pMsg);
}

// Offers a WM_CHAR with no character, the same way a typed key is offered. Nothing joins the list
// here; that waits for OnDragData.
void CHQAlarmSetPageStock::OnAdd() {
    MSG empty{};
    empty.hwnd = GetSafeHwnd();
    empty.message = WM_CHAR;
    OfferKey(empty);
}

// Kept in a member because FillList sets the box from m_nPopup on every rebuild and Apply reads it
// from there.
void CHQAlarmSetPageStock::OnPopup() { m_nPopup = IsDlgButtonChecked(IDC_POPUP) ? 1 : 0; }

// A stock that is not found goes on as null, for AddStock to report. The result is 1 even when
// AddStock refuses, and 0 for a missing label or an exception in the lookup.
LRESULT CHQAlarmSetPageStock::OnDragData(WPARAM, LPARAM lParam) {
    const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
    if (!label) return 0;
    const StockInfo* stock = nullptr;
    try {
        stock = FindStock(&label->m_code, true);
    } catch (...) {
        ShowErrorNotice("预警股票加入发生异常!");
        return 0;
    }
    AddStock(stock);
    return 1;
}

void CHQAlarmSetPageStock::AddStock(const StockInfo* stock) {
    try {
        const CString name = stock ? stock->GetName() : CString();
        const CString code = stock ? stock->m_code.GetCode() : CString();
        CString text;
        if (!stock) {
            text.Format("加入股票%s(%s)不成功:未知的原因!", static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(code));
            ::MessageBox(GetSafeHwnd(), text, "提示", MB_OK | MB_ICONWARNING);
            return;
        }
        // The whole StockCode is compared, market included, so the same digits in two markets
        // count as two stocks.
        for (const auto& c : m_working)
            if (std::memcmp(&c->m_code, &stock->m_code, sizeof(StockCode)) == 0) {
                text.Format("加入股票%s(%s)不成功:已经存在!", static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(code));
                ::MessageBox(GetSafeHwnd(), text, "提示", MB_OK | MB_ICONWARNING);
                return;
            }
        // m_lPrevClose is an integer scaled by the market's divisor: with a divisor of 100, 1050
        // becomes 10.50.
        const double price = stock->m_lPrevClose / AlarmPriceDivisor(stock->m_code.m_wMarket);
        m_working.push_back(HqAlarmCondition::FromPrice(stock->m_code, price, kBand, -1));
        m_working.back()->RoundToStockDecimals();
        FillList();
        SelectRow(static_cast<int>(m_working.size()) - 1);
        UpdateButtons();
    } catch (...) {
        ShowErrorNotice("预警股票加入异常!");
    }
}

void CHQAlarmSetPageStock::OnDelete() {
    const int row = FirstSelected();
    if (row < 0 || row >= static_cast<int>(m_working.size())) {
        ::MessageBox(GetSafeHwnd(), "请先选择一支股票!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    m_working.erase(m_working.begin() + row);
    FillList();
    UpdateButtons();
}

void CHQAlarmSetPageStock::OnModify() {
    const int row = FirstSelected();
    if (row < 0 || row >= static_cast<int>(m_working.size())) {
        ::MessageBox(GetSafeHwnd(), "请先选择一支股票!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // The dialog gets a pointer to the working copy, so the store stays untouched until Apply.
    CDlgHQAlarmParam dialog(m_working[static_cast<size_t>(row)].get(), this);
    if (dialog.DoModal() != IDOK) return;
    FillList();
    SelectRow(row);
}

void CHQAlarmSetPageStock::OnClear() {
    if (::MessageBox(GetSafeHwnd(), "真的清空所有股票吗?", "确认", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    m_working.clear();
    FillList();
    UpdateButtons();
}

// A double click on an empty part of the list gets here too; with no row selected, OnModify then
// asks for a stock.
void CHQAlarmSetPageStock::OnListDoubleClick(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnModify();
}
