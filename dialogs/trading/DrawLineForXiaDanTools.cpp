/*
 * Shows a small button panel for one line drawn on a chart, opens the order dialog from it and
 * follows the order by the trading program's status messages. m_record is the shared state: the
 * dialog writes the order into it, statuses add text and the order block, and SaveOrder adds the
 * line's place before storing it. The set of open panels holds window handles, so a handle goes in
 * after the window is made and comes out before it is destroyed. The panel deletes itself with its
 * window; Close ends it for the line, while Quit hands the line back first.
 */
#include "dialogs/trading/DrawLineForXiaDanTools.h"

#include <cstring>
#include <set>

#include "chart/drawing/DrawExchangeLine.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/framework/VqView.h"
#include "data/StockInfo.h"
#include "dialogs/trading/DrawLineForXiaDan.h"
#include "dialogs/trading/LineOrderFile.h"
#include "dialogs/trading/TradingInterface.h"
#include "platform/StateProbe.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

namespace {

using P = CDrawLineForXiaDanTools;

ResourceRegistrar s_drawLineForXiaDanToolsTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = P::IDD;
    t.caption = "画线下单";
    t.style = WS_POPUP | WS_BORDER | DS_SETFONT;
    t.rect = RECT{0, 0, 170, 22};
    const struct {
        UINT id;
        const char* text;
    } buttons[] = {{P::IDC_OPEN_LONG, "开多"},
                   {P::IDC_OPEN_SHORT, "开空"},
                   {P::IDC_CLOSE_SHORT, "平空"},
                   {P::IDC_CLOSE_LONG, "平多"},
                   {P::IDC_QUIT, "退出"}};
    // The buttons are 28 wide with gaps of 5, so they start at 4, 37, 70, 103 and 136, and the
    // last ends at 164 within the 170.
    int x = 4;
    for (const auto& b : buttons) {
        t.items.push_back(DialogItem("Button", b.id, b.text, kShown, {x, 4, 28, 14}));
        x += 33;
    }
    RegisterDialogTemplate(std::move(t));
});

std::set<uint32_t>& Panels() {
    static std::set<uint32_t> panels;
    return panels;
}

// Status fields sit at offsets such as 306 that are not aligned for an int, hence the byte copy.
int32_t ReadInt(const uint8_t* at) {
    int32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

CString WindowCode(const LineOrderRecord& r) {
    return CString(std::string_view(r.m_szWindowCode, strnlen(r.m_szWindowCode, sizeof r.m_szWindowCode)));
}

CDrawLineForXiaDanTools* ShownPanel() {
    for (uint32_t handle : Panels()) {
        auto* panel = dynamic_cast<CDrawLineForXiaDanTools*>(CWnd::FromHandle(HwndFromHandle(handle)));
        if (panel && panel->IsWindowVisible()) return panel;
    }
    return nullptr;
}

CDrawLineForXiaDan* OpenDialog() {
    for (uint32_t handle : Panels()) {
        auto* panel = dynamic_cast<CDrawLineForXiaDanTools*>(CWnd::FromHandle(HwndFromHandle(handle)));
        if (panel && panel->OpenOrderDialog() && panel->OpenOrderDialog()->GetSafeHwnd()) return panel->OpenOrderDialog();
    }
    return nullptr;
}

// What the end-to-end tests read: the shown panel's buttons ("caption@x,y"
// at their centres on the screen, ";"-separated), "|" and its order text;
// the open order dialog's caption, price, lots, 可开 and (the close
// dialog's) 可平仓, "|"-separated.
void RegisterProbeFields() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("trading.panel", [] {
        CDrawLineForXiaDanTools* panel = ShownPanel();
        if (!panel) return std::string();
        std::string out;
        for (UINT id : {P::IDC_OPEN_LONG, P::IDC_OPEN_SHORT, P::IDC_CLOSE_SHORT, P::IDC_CLOSE_LONG, P::IDC_QUIT}) {
            CWnd* button = panel->GetDlgItem(static_cast<int>(id));
            if (!button || !button->IsWindowVisible()) continue;
            CString caption;
            button->GetWindowText(caption);
            CRect r;
            button->GetWindowRect(&r);
            if (!out.empty()) out += ";";
            out += CString::Formatted("%s@%d,%d", caption.GetString(), r.CenterPoint().x, r.CenterPoint().y).GetString();
        }
        CString text;
        panel->RunCommand(0, &text);
        return out + "|" + text.GetString();
    });
    stateprobe::RegisterField("trading.dialog", [] {
        CDrawLineForXiaDan* dialog = OpenDialog();
        if (!dialog) return std::string();
        CString caption, price, lots, openable;
        dialog->GetWindowText(caption);
        dialog->GetDlgItemText(CDrawLineForXiaDan::IDC_PRICE, price);
        dialog->GetDlgItemText(CDrawLineForXiaDan::IDC_LOTS, lots);
        dialog->GetDlgItemText(CDrawLineForXiaDan::IDC_OPENABLE, openable);
        CString closable;
        if (dialog->TemplateId() == CDrawLineForXiaDan::IDD_CLOSE)
            dialog->GetDlgItemText(CDrawLineForXiaDan::IDC_TRAILING, closable);
        return std::string((caption + "|" + price + "|" + lots + "|" + openable + "|" + closable).GetString());
    });
}

}  // namespace

// A function set here runs the order dialog in place of DoModal; while it is empty, the dialog
// runs modally. RunOrder treats the result the same way in both cases.
std::function<INT_PTR(CDrawLineForXiaDan&)>& CDrawLineForXiaDanTools::OrderDialogRunner() {
    static std::function<INT_PTR(CDrawLineForXiaDan&)> runner;
    return runner;
}

int CDrawLineForXiaDanTools::OpenPanelCount() { return static_cast<int>(Panels().size()); }

CDrawLineForXiaDanTools::CDrawLineForXiaDanTools(CWnd* view, const DrawingOrderPanelRecord& record)
    : CNuvBaseDialog(IDD, view), m_pView(view), m_pTool(record.tool), m_pFigure(record.figure) {}

CDrawLineForXiaDanTools::~CDrawLineForXiaDanTools() = default;

BOOL CDrawLineForXiaDanTools::CreateWindowFor(CWnd* view) {
    if (!Create(IDD, view)) return FALSE;
    Panels().insert(Handle());
    RegisterProbeFields();
    return TRUE;
}

// The panel must come from new, and no member may be touched once DestroyWindow has run.
void CDrawLineForXiaDanTools::PostNcDestroy() { delete this; }

uint32_t CDrawLineForXiaDanTools::Handle() const { return HandleFromHwnd(GetSafeHwnd()); }

// The stored tool pointer is no longer valid once the line is gone, so it is reached through here,
// where m_bLineGone turns it into null. Callers must handle null.
CDrawExchangeLine* CDrawLineForXiaDanTools::Line() const {
    return m_bLineGone ? nullptr : dynamic_cast<CDrawExchangeLine*>(m_pTool);
}

CVqView* CDrawLineForXiaDanTools::Host() const {
    CDrawExchangeLine* line = Line();
    return line ? line->GetHost() : nullptr;
}

BOOL CDrawLineForXiaDanTools::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // The contract is the one the line's page shows.
    if (CVqView* host = Host())
        if (const StockInfo* stock = host->GetCurrentStock()) m_record.m_stock = stock->ToRecord();
    return TRUE;
}

// The line goes with its panel: the panel is destroyed, or, while it is
// handing its line back, destroyed once that is done.
void CDrawLineForXiaDanTools::Close() {
    // Set first, so that calls arriving during the teardown no longer reach the line.
    m_bLineGone = true;
    if (m_bQuitting) return;
    Panels().erase(Handle());
    if (m_pOrderDialog && m_pOrderDialog->GetSafeHwnd()) m_pOrderDialog->SendMessage(WM_CLOSE);
    if (GetSafeHwnd()) DestroyWindow();  // deletes this
    else delete this;
}

// Command 0 copies the order text out, 1 shows the active buttons if an order is active, 2 loads a
// whole record and 3 sends the order block. Unknown commands give 0.
LRESULT CDrawLineForXiaDanTools::RunCommand(int command, void* data) {
    switch (command) {
        case 0:
            if (!data) return 0;
            *static_cast<CString*>(data) =
                CString(std::string_view(m_record.m_szText, strnlen(m_record.m_szText, sizeof m_record.m_szText)));
            return 1;
        case 1:
            // The line is the current drawing: an accepted order shows its two buttons.
            if (!IsActive()) return 0;
            ShowActiveLayout();
            return 1;
        case 2:
            // Here data must point to a full LineOrderRecord. The call below forces the switch, so
            // the buttons change even if the panel already counts as active.
            if (data) std::memcpy(&m_record, data, sizeof m_record);
            MarkOrderActive(true);
            return 1;
        case 3: SendOrderBlock(); return 1;
        default: return 0;
    }
}

void CDrawLineForXiaDanTools::MarkOrderActive(bool force) {
    if (!force && IsActive()) return;
    m_record.m_nActive = 1;
    ShowActiveLayout();
}

// "撤单", "删除" and "退出" side by side; the panel ends 4 pixels after them.
void CDrawLineForXiaDanTools::ShowActiveLayout() {
    // Repeating this gives the same layout, because the first two buttons, from which the rest is
    // measured, are not moved.
    if (!GetSafeHwnd()) return;
    CWnd* cancel = GetDlgItem(IDC_OPEN_LONG);
    CWnd* remove = GetDlgItem(IDC_OPEN_SHORT);
    CWnd* quit = GetDlgItem(IDC_QUIT);
    if (!cancel || !remove || !quit) return;
    cancel->SetWindowText("撤单");
    remove->SetWindowText("删除");
    for (UINT hidden : {IDC_CLOSE_SHORT, IDC_CLOSE_LONG})
        if (CWnd* w = GetDlgItem(hidden)) w->ShowWindow(SW_HIDE);
    CRect a, b;
    cancel->GetWindowRect(&a);
    remove->GetWindowRect(&b);
    ScreenToClient(&a);
    ScreenToClient(&b);
    // With the first button ending at 60 and the second spanning 70 to 116, the gap is 10, quit
    // goes to 126 with width 46, and the client area ends at 176.
    const int gap = b.left - a.right;
    quit->SetWindowPos(nullptr, b.right + gap, b.top, b.Width(), b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    const int right = b.right + gap + b.Width() + 4;
    SetWindowPos(nullptr, 0, 0, window.Width() - client.Width() + right, window.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDrawLineForXiaDanTools::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
        switch (LOWORD(wParam)) {
            case IDC_OPEN_LONG:
                // Must stay in step with the captions ShowActiveLayout sets: once an order is
                // active, the same button cancels instead of opening.
                if (IsActive()) CancelOrder();
                else RunOrder(CDrawLineForXiaDan::IDD_OPEN, 0);
                return TRUE;
            case IDC_OPEN_SHORT:
                if (IsActive()) DeleteOrder();
                else RunOrder(CDrawLineForXiaDan::IDD_OPEN, 1);
                return TRUE;
            // Closing a short position buys, which is the second side in the close template, hence
            // 1; closing a long one sells, hence 0.
            case IDC_CLOSE_SHORT: RunOrder(CDrawLineForXiaDan::IDD_CLOSE, 1); return TRUE;
            case IDC_CLOSE_LONG: RunOrder(CDrawLineForXiaDan::IDD_CLOSE, 0); return TRUE;
            default: break;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

void CDrawLineForXiaDanTools::RunOrder(UINT templateId, int direction) {
    // Messages still reach the panel while the dialog runs, so a second click must not start
    // another dialog over the same record.
    if (m_pOrderDialog) return;
    const bool open = templateId == CDrawLineForXiaDan::IDD_OPEN;
    CDrawLineForXiaDan dialog(templateId, m_pView);
    dialog.m_nDirection = direction;
    CRect own;
    GetWindowRect(&own);
    dialog.m_x = own.CenterPoint().x;
    dialog.m_y = own.bottom;
    dialog.m_pView = Host();
    dialog.m_pFigure = m_pFigure;
    dialog.m_pLine = Line();
    dialog.m_pPanel = this;
    // The dialog works on the panel's own record, not a copy. The kind is set before it runs, so
    // that OnOK submits a record that already carries it.
    dialog.m_pRecord = &m_record;
    m_record.m_nKind = open ? kLineOrderOpen : kLineOrderClose;
    m_pOrderDialog = &dialog;
    const std::function<INT_PTR(CDrawLineForXiaDan&)>& runner = OrderDialogRunner();
    const INT_PTR result = runner ? runner(dialog) : dialog.DoModal();
    m_pOrderDialog = nullptr;
    if (result != IDOK) return;
    SetLineOrderText(m_record, "下单中");
    // The line is fixed at its price while the program works on the order.
    if (CDrawExchangeLine* line = Line()) line->m_wTag |= kTagNoKeys;
    // Hidden, not destroyed, because the order's status messages still come to this window.
    ShowWindow(SW_HIDE);
}

BOOL CDrawLineForXiaDanTools::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* data) {
    if (!data) return CNuvBaseDialog::OnCopyData(pWnd, data);
    if (data->dwData == kTradeOrderBlockKind) return FALSE;
    if (data->dwData != kTradeOrderStatusKind) return CNuvBaseDialog::OnCopyData(pWnd, data);
    // A status shorter than its record, or for another order, changes nothing.
    if (!data->lpData || data->cbData < kStatusSize) return FALSE;
    const auto* status = static_cast<const uint8_t*>(data->lpData);
    // OnOK gives each confirmation a new number, so a late status of an earlier attempt does not
    // match.
    if (ReadInt(status + 4) != m_record.m_nNumber) return FALSE;
    TakeStatus(status);
    return TRUE;
}

void CDrawLineForXiaDanTools::TakeStatus(const uint8_t* status) {
    const uint8_t result = status[285];
    const int32_t state = ReadInt(status + 306);
    // The status text is read within its 256 bytes.
    const auto* textAt = reinterpret_cast<const char*>(status + 310);
    const CString text(std::string_view(textAt, strnlen(textAt, 256)));
    auto writeText = [&] {
        if (!text.IsEmpty()) SetLineOrderText(m_record, text);
    };
    switch (state) {
        case 1:
            if (result == 1 || result == 4) DeleteOrder();
            writeText();
            break;
        case 2:
            if (result == 1) {
                DeleteOrder();
                break;
            }
            // Block and text go in before SaveOrder, which stores the record as it stands. Once it
            // is stored, a later status of this kind updates memory but is not stored again.
            std::memcpy(m_record.m_orderBlock, status + 566, sizeof m_record.m_orderBlock);
            writeText();
            SaveOrder();
            break;
        case 3: DeleteOrder(); break;
        default: writeText(); break;
    }
    if (CVqView* host = Host()) host->RedrawObject(m_pFigure);
}

// Once per panel, and only while the line is there: the line's place goes
// into the record, which is added to the contract's file.
void CDrawLineForXiaDanTools::SaveOrder() {
    CDrawExchangeLine* line = Line();
    if (m_bSaved || !line) return;
    const CValuePointPair anchors = line->GetStoredAnchors();
    const double values[4] = {anchors.first.x, anchors.first.y, anchors.second.x, anchors.second.y};
    // The two points' x and y lie at 8, 16 and 32, 40; the eight bytes before each point, at 0 and
    // 24, stay zero.
    const size_t at[4] = {8, 16, 32, 40};
    std::memset(m_record.m_geometry, 0, sizeof m_record.m_geometry);
    for (int i = 0; i < 4; ++i) std::memcpy(m_record.m_geometry + at[i], &values[i], sizeof(double));
    // A missing file path leaves m_bSaved unset, so a later status can try again.
    if (LineOrderFilePath(m_record).IsEmpty()) return;
    // Marked before the append, so the stored record says the order is active.
    MarkOrderActive(false);
    m_bSaved = true;
    AppendLineOrder(m_record);
}

void CDrawLineForXiaDanTools::DeleteOrder() {
    // The record leaves the file first; line and panel go a second later through OnTimer and Quit.
    // Another call before then restarts the same timer, as the id is the same.
    RemoveLineOrder(m_record);
    if (!GetSafeHwnd()) return;
    m_closeTimer = Handle();
    SetTimer(m_closeTimer, 1000, nullptr);
}

void CDrawLineForXiaDanTools::SendOrderBlock() {
    TradeTargetRecord target;
    if (!FindTradingWindow(WindowCode(m_record), &target)) return;
    const auto message = BuildOrderBlockMessage(m_record, Handle(), target);
    SendToTradingWindow(kTradeOrderBlockKind, Handle(), message.data(), message.size());
}

// This just asks the program. The panel, the line and the stored order stay until a status message
// decides.
void CDrawLineForXiaDanTools::CancelOrder() {
    TradeTargetRecord target;
    if (!FindTradingWindow(WindowCode(m_record), &target)) return;
    const auto message = BuildOrderMessage(kOrderMessageCancel, m_record, Handle(), target);
    SendToTradingWindow(kTradeOrderKind, Handle(), message.data(), message.size());
}

void CDrawLineForXiaDanTools::OnTimer(UINT_PTR id) {
    if (id != m_closeTimer || !m_closeTimer) {
        CNuvBaseDialog::OnTimer(id);
        return;
    }
    KillTimer(m_closeTimer);
    // Cleared before Quit, which may delete the panel; nothing may touch a member after it.
    m_closeTimer = 0;
    Quit();
}

// The line goes back to its figure, which takes it off the chart; the line
// then ends its panel. A line that stays keeps its panel, hidden.
void CDrawLineForXiaDanTools::Quit() {
    if (m_bQuitting) return;
    // While this is set, Close just notes that the line is gone, so the panel survives the
    // SetCurrentTool call and can act on the outcome below.
    m_bQuitting = true;
    CDrawExchangeLine* line = Line();
    auto* figure = dynamic_cast<CVqMinuteFigure*>(m_pFigure);
    if (line && figure) figure->SetCurrentTool(line, line->GetHost(), 2, 0);
    m_bQuitting = false;
    if (!m_bLineGone) {
        ShowWindow(SW_HIDE);
        return;
    }
    Panels().erase(Handle());
    if (m_pOrderDialog && m_pOrderDialog->GetSafeHwnd()) m_pOrderDialog->SendMessage(WM_CLOSE);
    DestroyWindow();  // deletes this
}
