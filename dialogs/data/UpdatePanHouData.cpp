#include "dialogs/data/UpdatePanHouData.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "dialogs/DataDownloadDlg.h"
#include "dialogs/DlgDataMaintain.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/ui/Resources.h"

namespace {

struct PeriodText {
    int code;
    const char* text;
};
constexpr PeriodText kPeriods[] = {{121, "1分钟数据"},  {122, "5分钟数据"},   {123, "15分钟数据"},
                                   {124, "30分钟数据"}, {125, "60分钟数据"},  {126, "120分钟数据"},
                                   {127, "周线"},       {128, "月线"},        {129, "日线"}};

const ResourceRegistrar s_updatePanHouDataTemplate([] {
    using D = CUpdatePanHouData;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "修改服务器数据";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    t.rect = RECT{0, 0, 200, 171};
    t.items.push_back(DialogItem("Static", 0xFFFF, "代码：", kShown | SS_RIGHT, {4, 11, 36, 10}));
    t.items.push_back(DialogItem("Edit", D::IDC_CODE, "", kEdit, {42, 9, 91, 14}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "日期：", kShown | SS_RIGHT, {4, 28, 36, 10}));
    t.items.push_back(DialogItem("Edit", D::IDC_DATE, "", kEdit, {42, 27, 91, 12}));
    t.items.push_back(DialogItem("Static", D::IDC_HINT, "格式：yyyymmdd,如：20060412\r\n如果以下数据项为空则删除该日期数据",
                                 kShown | SS_LEFT, {41, 44, 152, 16}));
    static const char* const kLabels[6] = {"开盘：", "最高：", "最低：", "收盘：", "成交量：", "成交额："};
    for (int i = 0; i < 6; ++i) {
        const int y = 63 + 18 * i;
        t.items.push_back(DialogItem("Static", 0xFFFF, kLabels[i], kShown | SS_RIGHT, {4, y + 1, 36, 10}));
        t.items.push_back(DialogItem("Edit", D::IDC_OPEN + static_cast<UINT>(i), "", kEdit, {42, y, 91, 12}));
    }
    t.items.push_back(DialogItem("Button", D::IDC_SEND, "修改到服务器", kButton, {138, 109, 57, 14}));
    t.items.push_back(DialogItem("Button", D::IDC_CLEAR, "清空数据", kButton, {138, 128, 57, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "退出 ", kButton, {138, 149, 57, 14}));
    RegisterDialogTemplate(std::move(t));
});

CString TextOf(const CWnd* dialog, UINT id) {
    CString text;
    if (CWnd* control = dialog->GetDlgItem(static_cast<int>(id))) control->GetWindowText(text);
    return text.Trim();
}

CString NameOf(const StockInfo& stock) {
    const size_t length = strnlen(stock.m_szName, sizeof stock.m_szName);
    return CString(std::string_view(stock.m_szName, length)).Trim();
}

}  // namespace

const char* BarEditPeriodText(int period) {
    for (const PeriodText& p : kPeriods)
        if (p.code == period) return p.text;
    return nullptr;
}

CUpdatePanHouData::CUpdatePanHouData(CDataDownload* owner, CUpdatePanHouData** slot, int period)
    : CNuvBaseDialog(IDD, owner), m_pOwner(owner), m_pSlot(slot), m_nPeriod(period) {}

CUpdatePanHouData* CUpdatePanHouData::Open(CDataDownload* owner, CUpdatePanHouData** slot, int period) {
    auto* dialog = new CUpdatePanHouData(owner, slot, period);
    if (!dialog->Create(IDD, owner)) {
        delete dialog;
        return nullptr;
    }
    if (slot) *slot = dialog;
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

BOOL CUpdatePanHouData::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    const char* text = BarEditPeriodText(m_nPeriod);
    SetWindowText(CString("修改") + (text ? text : ""));
    return TRUE;
}

BOOL CUpdatePanHouData::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_SEND: SendToServer(); return TRUE;
        case IDC_CLEAR: ClearValues(); return TRUE;
        default: break;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CUpdatePanHouData::PreTranslateMessage(MSG* pMsg) {
    const bool key = pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR;
    CWnd* code = GetDlgItem(IDC_CODE);
    if (key && code && pMsg->hwnd == code->GetSafeHwnd() && pMsg->wParam != VK_SPACE &&
        CPageHostFrame::OpenKeyboardWizard(this, pMsg))
        return TRUE;
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CUpdatePanHouData::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCompileDragData) {
        // The wizard's record: a stock label, the code at byte 260.
        if (lParam) {
            StockCode code{};
            std::memcpy(&code, reinterpret_cast<const uint8_t*>(lParam) + 260, sizeof code);
            ChooseStock(code);
        }
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

void CUpdatePanHouData::ChooseStock(const StockCode& code) {
    StockInfo* stock = FindStock(&code, false);
    if (!stock) return;
    m_stock = stock->m_code;
    m_hasStock = true;
    SetDlgItemText(IDC_CODE, m_stock.GetCode() + "-" + NameOf(*stock));
    if (CWnd* edit = GetDlgItem(IDC_CODE)) edit->SetFocus();
}

BarRecord CUpdatePanHouData::BarFromEdits() const {
    // The editor's boxes carry the maintenance dialog's control numbers.
    using D = CDlgDataMaintain;
    static_assert(UINT{IDC_DATE} == UINT{D::IDC_DATE} && UINT{IDC_OPEN} == UINT{D::IDC_OPEN} &&
                  UINT{IDC_CLOSE} == UINT{D::IDC_CLOSE} && UINT{IDC_AMOUNT} == UINT{D::IDC_AMOUNT});
    return BarFromEditBoxes(this, GetPriceUnitOfCode(&m_stock));
}

int CUpdatePanHouData::SendToServer() {
    if (!m_hasStock || TextOf(this, IDC_CODE).IsEmpty()) {
        if (CWnd* edit = GetDlgItem(IDC_CODE)) edit->SetFocus();
        return 0;
    }
    if (!m_pOwner) return 0;
    const BarRecord bar = BarFromEdits();
    return m_pOwner->SendBarEdit(m_nPeriod, m_stock, &bar, 1);
}

void CUpdatePanHouData::ClearValues() {
    for (UINT id : {IDC_DATE, IDC_OPEN, IDC_HIGH, IDC_LOW, IDC_CLOSE, IDC_VOLUME, IDC_AMOUNT}) SetDlgItemText(id, "");
}

void CUpdatePanHouData::OnCancel() { DestroyWindow(); }

void CUpdatePanHouData::PostNcDestroy() {
    OnDialogDestroyed();
    if (m_pSlot && *m_pSlot == this) *m_pSlot = nullptr;
    if (m_pOwner) m_pOwner->ForgetBarEditor(this);
    delete this;
}
