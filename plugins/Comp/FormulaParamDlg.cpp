/*
 * Lets the user change a formula's parameter values within their limits. The constructor reads the
 * fields once and lays out one row per parameter; OnInitDialog fills in the current values, and
 * OnOK checks them and writes them to the library. Row, edit id and parameter share one index
 * throughout.
 */
#include "plugins/Comp/FormulaParamDlg.h"

#include <cstdlib>
#include <cstring>

#include "plugins/Comp/DialogLayout.h"

namespace {

// Three decimals at most, without trailing zeros or a bare point: 2.5 goes from "2.500" to "2.5",
// and 10 from "10.000" through "10." to "10".
CString Number(double value) {
    CString text = CString::Formatted("%.3f", value);
    while (text.GetLength() > 1 && text[text.GetLength() - 1] == '0') text = text.Left(text.GetLength() - 1);
    if (text[text.GetLength() - 1] == '.') text = text.Left(text.GetLength() - 1);
    return text;
}

CString ParamName(const FormulaParamRecord& p) {
    // The length is bounded by the array, so a name that fills it without an end mark is still
    // read correctly.
    return CString(p.m_szName, static_cast<int>(strnlen(p.m_szName, sizeof p.m_szName)));
}

}  // namespace

CFormulaParamDlg::CFormulaParamDlg(CWnd* parent, void* value)
    : m_value(value), m_fields(FormulaHostLink::Get().Read(value)) {
    using namespace layout;
    const int rows = static_cast<int>(m_fields.params.size());
    // Three parameters give 40 + 48 + 20 = 108: the rows start at 8, 24 and 40, the message at 66
    // and the buttons at 88.
    const int height = 40 + rows * 16 + 20;
    m_dialog = Dialog("调整指标参数", 200, height);
    for (int i = 0; i < rows; ++i) {
        const FormulaParamRecord& p = m_fields.params[static_cast<size_t>(i)];
        const int y = 8 + i * 16;
        Static(m_dialog, ParamName(p), 7, y + 2, 50);
        Edit(m_dialog, IDC_VALUE_FIRST + static_cast<UINT>(i), 60, y, 50);
        Static(m_dialog, "(" + Number(p.m_fMin) + "-" + Number(p.m_fMax) + ")", 116, y + 2, 78);
    }
    Static(m_dialog, "", 7, height - 42, 186, 18, IDC_MESSAGE);
    Button(m_dialog, IDOK, "确定", 87, height - 20, 50, 14, BS_DEFPUSHBUTTON);
    Button(m_dialog, IDCANCEL, "取消", 143, height - 20);
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_dialog;
}

BOOL CFormulaParamDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    SetWindowText(CString::Formatted("调整指标参数 - %s", m_fields.name.GetString()));
    for (size_t i = 0; i < m_fields.params.size(); ++i)
        SetDlgItemText(static_cast<int>(IDC_VALUE_FIRST + i), Number(m_fields.params[i].m_fDefault));
    if (m_fields.params.empty()) SetDlgItemText(IDC_MESSAGE, "这个公式没有参数。");
    return TRUE;
}

void CFormulaParamDlg::OnOK() {
    FormulaHostLink& link = FormulaHostLink::Get();
    const FormulaPluginHost* host = link.Host();
    if (!host || !link.FormulaOf(m_value)) return;
    std::vector<double> numbers;
    for (size_t i = 0; i < m_fields.params.size(); ++i) {
        const FormulaParamRecord& p = m_fields.params[i];
        CString text;
        GetDlgItemText(static_cast<int>(IDC_VALUE_FIRST + i), text);
        text.Trim();
        char* end = nullptr;
        const double number = std::strtod(text.GetString(), &end);
        // *end must be the end of the text, so "12a" is refused; the limits themselves are allowed
        // values.
        if (text.IsEmpty() || !end || *end || number < p.m_fMin || number > p.m_fMax) {
            m_message = CString::Formatted("参数%s的值必须在%s到%s之间", ParamName(p).GetString(),
                                           Number(p.m_fMin).GetString(), Number(p.m_fMax).GetString());
            SetDlgItemText(IDC_MESSAGE, m_message);
            if (CWnd* edit = GetDlgItem(static_cast<int>(IDC_VALUE_FIRST + i))) edit->SetFocus();
            return;
        }
        numbers.push_back(number);
    }
    // Runs after every field has passed, so one bad entry leaves all parameters unchanged.
    for (size_t i = 0; i < numbers.size(); ++i) host->setParamValue(m_value, static_cast<int>(i), numbers[i]);
    link.SaveLibrary(this);
    link.SendChanged(m_value);
    EndDialog(IDOK);
}
