/*
 * Edits the contract list, the terms of one contract at a time and the two limits that apply to
 * all contracts. m_current links the parts: the combo, OnAdd and OnDelete move it, ShowContract
 * loads the edits from it, and Store writes them back to it on OK. Adding and deleting change the
 * referenced settings at once, so Cancel undoes them only because the caller passes a copy and
 * drops it. After OK the caller reads Current() to select the same contract.
 */
#include "dialogs/trading/DlgFuturesSetting.h"

#include <cstdlib>

#include "dialogs/trading/FuturesCalcSettings.h"
#include "formula/FormulaText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

BEGIN_MESSAGE_MAP(CDlgFuturesSetting, CNuvBaseDialog)
    ON_BN_CLICKED(CDlgFuturesSetting::IDC_ADD, OnAdd)
    ON_BN_CLICKED(CDlgFuturesSetting::IDC_DELETE, OnDelete)
END_MESSAGE_MAP()

namespace {

ResourceRegistrar s_dlgFuturesSettingTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    auto label = [](const char* text, int x, int y, int w) {
        return DialogItem("Static", 0xFFFF, text, kShown | SS_LEFT, {x, y + 2, w, 10});
    };
    DialogTemplate t;
    t.id = CDlgFuturesSetting::IDD;
    t.caption = "费率设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 220, 150};
    // The combo is CBS_DROPDOWN, not a plain list, because its edit part is where the name of a
    // new contract is typed for OnAdd and Store.
    t.items = {
        label("合约品种：", 10, 10, 50),
        DialogItem("ComboBox", CDlgFuturesSetting::IDC_CONTRACT, "",
                   kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, {62, 10, 80, 90}),
        DialogItem("Button", CDlgFuturesSetting::IDC_ADD, "增加", kButton, {150, 9, 30, 14}),
        DialogItem("Button", CDlgFuturesSetting::IDC_DELETE, "删除", kButton, {184, 9, 30, 14}),
        label("交易保证金：", 10, 32, 50),
        DialogItem("Edit", CDlgFuturesSetting::IDC_MARGIN, "", kEdit, {62, 32, 60, 12}),
        label("%", 126, 32, 20),
        label("交易手续费：", 10, 50, 50),
        DialogItem("Edit", CDlgFuturesSetting::IDC_FEE, "", kEdit, {62, 50, 60, 12}),
        DialogItem("Button", CDlgFuturesSetting::IDC_FEE_PER_MILLE, "‰",
                   kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, {126, 51, 28, 10}),
        DialogItem("Button", CDlgFuturesSetting::IDC_FEE_PER_LOT, "元/手", kShown | BS_AUTORADIOBUTTON,
                   {158, 51, 40, 10}),
        label("每手单位：", 10, 68, 50),
        DialogItem("Edit", CDlgFuturesSetting::IDC_LOT_UNIT, "", kEdit | WS_GROUP, {62, 68, 60, 12}),
        label("吨", 126, 68, 20),
        label("最小盈利：", 10, 86, 50),
        DialogItem("Edit", CDlgFuturesSetting::IDC_MIN_PROFIT, "", kEdit, {62, 86, 60, 12}),
        label("%", 126, 86, 20),
        label("最大止损：", 10, 104, 50),
        DialogItem("Edit", CDlgFuturesSetting::IDC_MAX_LOSS, "", kEdit, {62, 104, 60, 12}),
        label("%", 126, 104, 20),
        DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {50, 128, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kButton, {120, 128, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// An edit's text, trimmed; false when it holds anything but digits and points.
bool ReadNumber(CDialog* dialog, UINT id, float& value) {
    CString text;
    dialog->GetDlgItemText(id, text);
    text.Trim();
    // A minus sign, a comma or an exponent is refused, so no negative value gets through. An empty
    // edit has no character to refuse and reads as 0.
    for (char c : text.view())
        if ((c < '0' || c > '9') && c != '.') return false;
    value = static_cast<float>(std::atof(text.GetString()));
    return true;
}

}  // namespace

// Keeps a reference, so the settings object must outlive the dialog. current may be -1.
CDlgFuturesSetting::CDlgFuturesSetting(FuturesCalcSettings& settings, int current, CWnd* parent)
    : CNuvBaseDialog(IDD, parent), m_settings(settings), m_current(current) {}

BOOL CDlgFuturesSetting::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    FillContracts();
    ShowContract();
    // The limits belong to the settings, not to a contract, so they are filled once here and stay
    // put when ShowContract changes the other edits.
    SetNumber(IDC_MIN_PROFIT, m_settings.minProfit, "%.3f");
    SetNumber(IDC_MAX_LOSS, m_settings.maxLoss, "%.3f");
    return TRUE;
}

// Emptying the combo also drops its selection; callers run ShowContract afterwards to select
// m_current again.
void CDlgFuturesSetting::FillContracts() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CONTRACT));
    if (!combo) return;
    combo->ResetContent();
    for (const FuturesContract& contract : m_settings.contracts) combo->AddString(contract.name);
}

// The format also limits what is kept, because Store reads the text back: 0.12345 with "%.3f" is
// shown, and on OK stored, as 0.123.
void CDlgFuturesSetting::SetNumber(UINT id, float value, const char* format) {
    SetDlgItemText(id, TrimTrailingZeros(CString::Formatted(format, static_cast<double>(value)).GetString()));
}

void CDlgFuturesSetting::ShowContract() {
    // Without a current contract the first one is displayed, but m_current stays -1. Store then
    // finds the contract again by the name in the combo.
    const int shown = m_current < 0 ? 0 : m_current;
    // With an empty list there is nothing to load and the edits keep their text.
    if (shown >= static_cast<int>(m_settings.contracts.size())) return;
    const FuturesContract& contract = m_settings.contracts[static_cast<size_t>(shown)];
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CONTRACT))) combo->SetCurSel(shown);
    SetNumber(IDC_MARGIN, contract.marginRatio, "%.3f");
    SetNumber(IDC_FEE, contract.fee, "%.3f");
    SetNumber(IDC_LOT_UNIT, contract.lotUnit, "%.2f");
    CheckRadioButton(IDC_FEE_PER_MILLE, IDC_FEE_PER_LOT, contract.feePerLot ? IDC_FEE_PER_LOT : IDC_FEE_PER_MILLE);
}

BOOL CDlgFuturesSetting::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_CONTRACT && HIWORD(wParam) == CBN_SELCHANGE) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CONTRACT));
        // Indexes of the combo and of m_settings.contracts are the same, as FillContracts adds the
        // names in vector order. The edits are then reloaded from the new contract; Store writes
        // only to the one that is current at OK.
        m_current = combo ? combo->GetCurSel() : -1;
        ShowContract();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

void CDlgFuturesSetting::OnAdd() {
    CString name;
    GetDlgItemText(IDC_CONTRACT, name);
    name.Trim();
    if (name.IsEmpty()) return;
    // Names have to be unique because Store looks a contract up by name when none is current.
    if (m_settings.Find(name) >= 0) {
        MessageBox("对不起，此名称已使用!", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The new contract starts with the default terms of FuturesContract, not with the numbers now
    // in the edits; ShowContract replaces those with the defaults.
    FuturesContract contract;
    contract.name = name;
    m_settings.contracts.push_back(contract);
    m_current = static_cast<int>(m_settings.contracts.size()) - 1;
    FillContracts();
    ShowContract();
}

void CDlgFuturesSetting::OnDelete() {
    const int count = static_cast<int>(m_settings.contracts.size());
    if (m_current < 0 || m_current >= count) return;
    m_settings.contracts.erase(m_settings.contracts.begin() + m_current);
    // Deleting in the middle keeps the index, which now means the following contract. Deleting the
    // last of 3 (index 2) moves it to 1, and deleting the only one gives 1 - 2 = -1, the value for
    // none.
    if (m_current >= count - 1) m_current = count - 2;
    FillContracts();
    ShowContract();
}

bool CDlgFuturesSetting::Store() {
    struct Field {
        UINT id;
        const char* message;
        float value = 0;
    };
    // The positions matter: the code below takes margin, fee, lot unit, minimum profit and maximum
    // loss as fields[0] to fields[4].
    Field fields[] = {{IDC_MARGIN, "不合法的保证金比例!"}, {IDC_FEE, "不合法的交易手续费!"},
                      {IDC_LOT_UNIT, "不合法的手数单位!"}, {IDC_MIN_PROFIT, "不合法的最小盈利!"},
                      {IDC_MAX_LOSS, "不合法的最大止损!"}};
    // All five edits are read into local values before anything is written, so a bad one leaves
    // the settings untouched. The focus goes to the edit that failed.
    for (Field& field : fields)
        if (!ReadNumber(this, field.id, field.value)) {
            MessageBox(field.message, "提示", MB_OK);
            if (CWnd* edit = GetDlgItem(field.id)) edit->SetFocus();
            return false;
        }
    // No valid current contract: the name in the combo decides. A known name selects its contract,
    // a new one adds a contract, and an empty one leaves m_current at -1.
    if (m_current < 0 || m_current >= static_cast<int>(m_settings.contracts.size())) {
        CString name;
        GetDlgItemText(IDC_CONTRACT, name);
        name.Trim();
        m_current = name.IsEmpty() ? -1 : m_settings.Find(name);
        if (m_current < 0 && !name.IsEmpty()) {
            FuturesContract contract;
            contract.name = name;
            m_settings.contracts.push_back(contract);
            m_current = static_cast<int>(m_settings.contracts.size()) - 1;
        }
    }
    // Without a contract (no name typed) only the limits are stored.
    if (m_current >= 0) {
        // Taken only after the possible push_back above, which may move the vector's elements and
        // would leave an earlier reference dangling.
        FuturesContract& contract = m_settings.contracts[static_cast<size_t>(m_current)];
        contract.marginRatio = fields[0].value;
        contract.fee = fields[1].value;
        contract.lotUnit = fields[2].value;
        contract.feePerLot = IsDlgButtonChecked(IDC_FEE_PER_LOT) ? 1 : 0;
    }
    m_settings.minProfit = fields[3].value;
    m_settings.maxLoss = fields[4].value;
    return true;
}

// The base call closes the dialog with IDOK, so a failed Store keeps it open for correction.
void CDlgFuturesSetting::OnOK() {
    if (Store()) CNuvBaseDialog::OnOK();
}
