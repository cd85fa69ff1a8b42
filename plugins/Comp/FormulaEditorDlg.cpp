/*
 * Edits one library formula in place, or makes a new one when m_value is null. Fill puts a
 * FormulaFields into the controls, ReadEntered takes them back into an Entered and checks them,
 * and CompileEntered compiles that into a scratch expression borrowed from the host. 编译, 测试 and 确定
 * all go through these two steps in this order; 测试 then asks the program for a report on the
 * scratch. Only OnOK changes the library, and only after a compile without messages.
 */
#include "plugins/Comp/FormulaEditorDlg.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaRules.h"
#include "platform/ui/MessageBox.h"

namespace {

// EditorTemplate splits the rows into two equal blocks, so the count has to be even for each row
// to get its cells.
constexpr int kParamRows = kMaxFormulaParams;
constexpr DWORD kCommonBit = 1;
// Together with kCommonBit these are the flags this dialog decides; OnOK replaces them and keeps
// the formula's other flags.
constexpr DWORD kKindBits = CExpression::kOverMainFigure | CExpression::kOwnFigure;

DialogTemplate EditorTemplate() {
    using namespace layout;
    DialogTemplate t = Dialog("公式编辑器", 452, 352);
    Static(t, "类型", 7, 9, 20);
    Combo(t, CFormulaEditorDlg::IDC_TYPE, 30, 7, 60);
    Static(t, "名称", 98, 9, 20);
    Edit(t, CFormulaEditorDlg::IDC_NAME, 120, 7, 80);
    Static(t, "描述", 208, 9, 20);
    Edit(t, CFormulaEditorDlg::IDC_DESCRIPTION, 230, 7, 214);
    Static(t, "分组", 7, 26, 20);
    Edit(t, CFormulaEditorDlg::IDC_GROUP, 30, 24, 60);
    Check(t, CFormulaEditorDlg::IDC_MAIN_FIGURE, "主图叠加", 120, 25, 50);
    Check(t, CFormulaEditorDlg::IDC_COMMON, "常用指标", 180, 25, 50);
    static const char* const kHeads[4] = {"参数", "最小", "最大", "缺省"};
    for (int block = 0; block < 2; ++block) {
        // The blocks start at 7 and 229. Within a block the name is at x and the numbers at x +
        // 48, x + 100 and x + 152; the last ends at x + 200, which leaves a gap of 22 before the
        // second block.
        const int x = 7 + block * 222;
        for (int c = 0; c < 4; ++c) Static(t, kHeads[c], x + (c == 0 ? 0 : 48 + (c - 1) * 52), 42, 40);
        for (int r = 0; r < kParamRows / 2; ++r) {
            // Rows count down the left block first and go on in the right one, the order in which
            // ReadEntered collects the parameters.
            const int row = block * (kParamRows / 2) + r;
            const int y = 53 + r * 13;
            Edit(t, CFormulaEditorDlg::ParamId(row, 0), x, y, 44);
            for (int c = 1; c < 4; ++c) Edit(t, CFormulaEditorDlg::ParamId(row, c), x + 48 + (c - 1) * 52, y, 48);
        }
    }
    Static(t, "公式", 7, 160, 40);
    // ES_WANTRETURN lets Enter start a new line here; without it the key would press the default
    // button 确定.
    Edit(t, CFormulaEditorDlg::IDC_TEXT, 7, 171, 438, 86, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL);
    Static(t, "注释", 7, 261, 40);
    Edit(t, CFormulaEditorDlg::IDC_NOTE, 7, 272, 438, 28, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL);
    Edit(t, CFormulaEditorDlg::IDC_MESSAGE, 7, 305, 438, 20, ES_MULTILINE | ES_READONLY | WS_VSCROLL);
    Button(t, CFormulaEditorDlg::IDC_COMPILE, "编译", 227, 331);
    Button(t, CFormulaEditorDlg::IDC_TEST, "测试", 281, 331);
    Button(t, IDOK, "确定", 335, 331, 50, 14, BS_DEFPUSHBUTTON);
    Button(t, IDCANCEL, "取消", 391, 331);
    return t;
}

// The description kind the engine reads from a type and the 主图叠加 box.
int32_t DescriptionKind(int type, bool mainFigure) {
    // Only type 1 depends on the box: ticked gives 3, clear gives 4.
    switch (type) {
    case 1: return mainFigure ? 3 : 4;
    case 2: return 0;
    case 4: return 1;
    case 8: return 5;
    default: return -1;
    }
}

// The whole trimmed text must be a number: " 12.5 " gives 12.5, while "12a" fails because strtod
// stops at the "a". On failure number is left as it was.
bool ReadNumber(const CString& text, float& number) {
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) return false;
    char* end = nullptr;
    const double value = std::strtod(trimmed.GetString(), &end);
    if (!end || *end) return false;
    number = static_cast<float>(value);
    return true;
}

// Prints three decimals and strips trailing zeros, then a bare point: 0.25 goes from "0.250" to
// "0.25", and 10 from "10.000" through "10." to "10". The point stops the stripping, so the zero
// of 10 survives.
CString FormatNumber(float number) {
    CString text = CString::Formatted("%.3f", static_cast<double>(number));
    while (text.GetLength() > 1 && text[text.GetLength() - 1] == '0') text = text.Left(text.GetLength() - 1);
    if (text[text.GetLength() - 1] == '.') text = text.Left(text.GetLength() - 1);
    return text;
}

// Borrows the characters without copying them, so the source string must outlive the result and
// stay unchanged meanwhile.
LengthText Text(const CString& text) {
    LengthText t;
    t.m_nLength = text.GetLength();
    t.m_pChars = text.GetString();
    return t;
}

}  // namespace

// An unknown type falls back to 1. The start fields are copied, so the caller need not keep them;
// the template is a member because m_lpDialogTemplate points at it.
CFormulaEditorDlg::CFormulaEditorDlg(CWnd* parent, void* value, int type, const FormulaFields* start)
    : m_template(EditorTemplate()), m_value(value), m_newType(IsFormulaType(type) ? type : 1),
      m_hasStart(start != nullptr) {
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_template;
    if (start) m_start = *start;
}

BOOL CFormulaEditorDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    auto* types = dynamic_cast<CComboBox*>(GetDlgItem(IDC_TYPE));
    if (types)
        for (const FormulaTypeName& each : kFormulaTypes) types->AddString(each.name);
    FormulaHostLink& link = FormulaHostLink::Get();
    if (m_value) {
        FormulaFields fields = link.Read(m_value);
        Fill(fields);
        SetWindowText(CString::Formatted("公式编辑器 - %s", fields.name.GetString()));
        if (CWnd* box = GetDlgItem(IDC_TYPE)) box->EnableWindow(FALSE);  // fixed once saved
    } else {
        FormulaFields fields = m_hasStart ? m_start : FormulaFields{};
        // Given start fields bring their own type; only a blank form takes m_newType.
        if (!m_hasStart) fields.type = m_newType;
        Fill(fields);
    }
    return TRUE;
}

void CFormulaEditorDlg::Fill(const FormulaFields& fields) {
    if (auto* types = dynamic_cast<CComboBox*>(GetDlgItem(IDC_TYPE))) {
        // The box's index is the index in kFormulaTypes, because OnInitDialog added the names in
        // that order. SelectedType relies on the same match.
        for (int i = 0; i < static_cast<int>(std::size(kFormulaTypes)); ++i)
            if (kFormulaTypes[i].type == fields.type) types->SetCurSel(i);
    }
    SetDlgItemText(IDC_NAME, fields.name);
    SetDlgItemText(IDC_DESCRIPTION, fields.description);
    SetDlgItemText(IDC_GROUP, fields.group);
    CheckDlgButton(IDC_MAIN_FIGURE, (fields.flags & CExpression::kOverMainFigure) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_COMMON, fields.IsCommon() ? BST_CHECKED : BST_UNCHECKED);
    // Goes over all rows, not just the used ones, so that cells beyond the last parameter are
    // blanked.
    for (int row = 0; row < kParamRows; ++row) {
        const bool used = row < static_cast<int>(fields.params.size());
        const FormulaParamRecord* p = used ? &fields.params[static_cast<size_t>(row)] : nullptr;
        // Reads at most 32 characters, so a name without a terminator in that span ends there.
        SetDlgItemText(ParamId(row, 0), p ? CString(p->m_szName, static_cast<int>(strnlen(p->m_szName, 32))) : "");
        SetDlgItemText(ParamId(row, 1), p ? FormatNumber(p->m_fMin) : "");
        SetDlgItemText(ParamId(row, 2), p ? FormatNumber(p->m_fMax) : "");
        SetDlgItemText(ParamId(row, 3), p ? FormatNumber(p->m_fDefault) : "");
    }
    SetDlgItemText(IDC_TEXT, fields.text);
    SetDlgItemText(IDC_NOTE, fields.note);
}

int CFormulaEditorDlg::SelectedType() const {
    const auto* types = dynamic_cast<const CComboBox*>(GetDlgItem(IDC_TYPE));
    const int index = types ? types->GetCurSel() : -1;
    if (index < 0 || index >= static_cast<int>(std::size(kFormulaTypes))) return m_newType;
    return kFormulaTypes[index].type;
}

// Returns the reason for the first refusal, or an empty string when everything passes. On a
// refusal bad holds the control at fault, which the callers give the focus.
CString CFormulaEditorDlg::ReadEntered(Entered& entered, UINT& bad) const {
    entered.type = SelectedType();
    GetDlgItemText(IDC_NAME, entered.name);
    entered.name.Trim();
    entered.name.MakeUpper();
    GetDlgItemText(IDC_DESCRIPTION, entered.description);
    GetDlgItemText(IDC_GROUP, entered.group);
    entered.group.Trim();
    GetDlgItemText(IDC_TEXT, entered.text);
    GetDlgItemText(IDC_NOTE, entered.note);
    // Both boxes count for type 1 only; a tick left over after switching to another type is
    // ignored.
    entered.mainFigure = entered.type == 1 && IsDlgButtonChecked(IDC_MAIN_FIGURE) == BST_CHECKED;
    entered.common = entered.type == 1 && IsDlgButtonChecked(IDC_COMMON) == BST_CHECKED;
    bad = IDC_NAME;
    if (const CString why = CheckFormulaName(entered.name); !why.IsEmpty()) return "公式" + why;
    FormulaHostLink& link = FormulaHostLink::Get();
    // Finding the edited formula itself is no clash, which lets it be saved under its own name.
    // For a new formula m_value is null, so any match is refused.
    if (void* other = link.Find(entered.name, entered.type); other && other != m_value)
        return CString::Formatted("公式名称%s已经存在", entered.name.GetString());
    entered.params.clear();
    for (int row = 0; row < kParamRows; ++row) {
        CString cells[4];
        bool any = false;
        for (int c = 0; c < 4; ++c) {
            GetDlgItemText(ParamId(row, c), cells[c]);
            cells[c].Trim();
            any = any || !cells[c].IsEmpty();
        }
        // Blank rows are skipped and the parameters close up: with the first and third rows
        // filled, the third becomes parameter 2. Messages use that number n, while bad still
        // points at the real row.
        if (!any) continue;
        FormulaParamRecord record{};
        static const char* const kColumns[4] = {"名称", "最小值", "最大值", "缺省值"};
        const int n = static_cast<int>(entered.params.size()) + 1;
        // One byte must stay free for the terminator. The record starts zeroed and strncpy below
        // leaves its last byte alone, so the name always ends properly.
        if (cells[0].GetLength() >= static_cast<int>(sizeof record.m_szName)) {
            bad = ParamId(row, 0);
            return CString::Formatted("参数%d的名称太长", n);
        }
        cells[0].MakeUpper();
        strncpy(record.m_szName, cells[0].GetString(), sizeof record.m_szName - 1);
        // The order must follow the columns: cell c goes to numbers[c - 1], so column 1 fills
        // m_fMin and column 3 m_fDefault.
        float* numbers[3] = {&record.m_fMin, &record.m_fMax, &record.m_fDefault};
        for (int c = 1; c < 4; ++c) {
            if (!ReadNumber(cells[c], *numbers[c - 1])) {
                bad = ParamId(row, c);
                return CString::Formatted("参数%d的%s不是数字", n, kColumns[c]);
            }
        }
        entered.params.push_back(record);
    }
    // This check covers the parameters as a whole and names no row, so the focus goes to the first
    // name cell.
    if (const CString why = CheckFormulaParams(entered.params); !why.IsEmpty()) {
        bad = ParamId(0, 0);
        return why;
    }
    // Only a copy is trimmed. The text to compile keeps its leading blanks, so the error positions
    // CompileEntered receives still fit the text in the edit box.
    CString body = entered.text;
    body.Trim();
    if (body.IsEmpty()) {
        bad = IDC_TEXT;
        return "公式内容不能为空";
    }
    return CString();
}

// Gives 0 when the scratch compiled and -1 without a host or scratch. A positive result is the
// number of messages, of which the first is shown and its place in the formula text selected.
// Callers go on only with 0.
int CFormulaEditorDlg::CompileEntered(const Entered& entered, CExpression* scratch) {
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    if (!host || !scratch) return -1;
    const int32_t header[2] = {0, DescriptionKind(entered.type, entered.mainFigure)};
    std::vector<FormulaParamRecord*> params;
    // The description takes pointers to non-const records, while entered is const, hence the
    // copies. The vector must not grow once its addresses are in params.
    std::vector<FormulaParamRecord> copies = entered.params;
    for (FormulaParamRecord& p : copies) params.push_back(&p);
    const LengthText description = Text(entered.description);
    const LengthText text = Text(entered.text);
    const LengthText note = Text(entered.note);
    // The parameter help stays as the formula has it.
    const CString help = m_value ? FormulaHostLink::Get().Read(m_value).paramHelp : m_start.paramHelp;
    // paramHelp only borrows from help, so that string is held in a local until the compile is
    // done.
    const LengthText paramHelp = Text(help);
    FormulaDescription d;
    d.m_pKindHeader = header;
    d.m_pParams = &params;
    d.m_pDescription = &description;
    d.m_pText = &text;
    d.m_pNote = &note;
    d.m_pParamHelp = &paramHelp;
    scratch->SetName(entered.name.IsEmpty() ? "SCRATCH" : entered.name.GetString());
    const int messages = host->compileScratch(scratch, &d);
    if (messages <= 0) return messages;
    int code = 0, start = 0, end = 0;
    CString message;
    host->messageAt(0, &code, &start, &end, &message);
    ShowMessage(CString::Formatted("编译错误：%s", message.GetString()));
    if (CWnd* edit = GetDlgItem(IDC_TEXT)) {
        const int length = entered.text.GetLength();
        // Clamps the range into the text: with length 20, positions 25 and 30 both become 20, and
        // an end before the start becomes the start. EM_SETSEL gives -1 a special meaning, so a
        // negative position must not reach it.
        start = start < 0 ? 0 : start > length ? length : start;
        end = end < start ? start : end > length ? length : end;
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    }
    return messages;
}

void CFormulaEditorDlg::ShowMessage(const CString& text) {
    m_message = text;
    SetDlgItemText(IDC_MESSAGE, text);
}

bool CFormulaEditorDlg::CompileNow() {
    Entered entered;
    UINT bad = 0;
    if (const CString why = ReadEntered(entered, bad); !why.IsEmpty()) {
        ShowMessage(why);
        if (CWnd* control = GetDlgItem(static_cast<int>(bad))) control->SetFocus();
        return false;
    }
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    if (!host) return false;
    // The host both makes and frees the scratch, so its freeScratch is the deleter and runs on
    // every return. Should newScratch give null, the deleter is not called and CompileEntered
    // answers -1.
    std::unique_ptr<CExpression, void (*)(CExpression*)> scratch(host->newScratch(), host->freeScratch);
    if (CompileEntered(entered, scratch.get()) != 0) return false;
    ShowMessage("编译成功");
    return true;
}

// Takes the same path as CompileNow but needs the compiled scratch afterwards, so it keeps its own
// until the report has come back.
void CFormulaEditorDlg::TestNow() {
    Entered entered;
    UINT bad = 0;
    if (const CString why = ReadEntered(entered, bad); !why.IsEmpty()) {
        ShowMessage(why);
        if (CWnd* control = GetDlgItem(static_cast<int>(bad))) control->SetFocus();
        return;
    }
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    if (!host) return;
    std::unique_ptr<CExpression, void (*)(CExpression*)> scratch(host->newScratch(), host->freeScratch);
    if (CompileEntered(entered, scratch.get()) != 0) return;
    CString report;
    // The request carries its own size and points at the local report, which the program fills
    // during AskProgram. A report still empty afterwards is shown as having no open page to test
    // on.
    FormulaTestRequest request{sizeof(FormulaTestRequest), scratch.get(), &report};
    FormulaHostLink::Get().AskProgram(kCompileDataFormulaTest, &request);
    ShowMessage(report.IsEmpty() ? CString("没有打开的页面，无法测试。") : report);
}

BOOL CFormulaEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_COMPILE:
        CompileNow();
        return TRUE;
    case IDC_TEST:
        TestNow();
        return TRUE;
    default: return CPluginDialog::OnCommand(wParam, lParam);
    }
}

// Each refusal before the library call returns with the message shown and the dialog open, so the
// entries can be corrected and confirmed again.
void CFormulaEditorDlg::OnOK() {
    FormulaHostLink& link = FormulaHostLink::Get();
    const FormulaPluginHost* host = link.Host();
    if (!host) return;
    Entered entered;
    UINT bad = 0;
    if (const CString why = ReadEntered(entered, bad); !why.IsEmpty()) {
        ShowMessage(why);
        if (CWnd* control = GetDlgItem(static_cast<int>(bad))) control->SetFocus();
        return;
    }
    std::unique_ptr<CExpression, void (*)(CExpression*)> scratch(host->newScratch(), host->freeScratch);
    if (CompileEntered(entered, scratch.get()) != 0) return;
    // The figure bits come from the compiled scratch rather than straight from the 主图叠加 box.
    const DWORD kind = scratch->m_dwFlags & kKindBits;
    const DWORD common = entered.common ? kCommonBit : 0;
    void* saved = nullptr;
    if (m_value) {
        // Read before the change, because the old common state and the old name are both needed
        // after it.
        const FormulaFields old = link.Read(m_value);
        // A common indicator leaves the list under its old name first.
        if (old.IsCommon()) link.Announce(m_value, false);
        // Clears this dialog's bits and sets them anew, keeping the rest. Without the clearing, a
        // formula whose 常用指标 tick was removed would stay common.
        const DWORD flags = (link.FormulaOf(m_value)->m_dwFlags & ~(kKindBits | kCommonBit)) | kind | common;
        // When the host refuses, a common formula is announced again, which takes back the
        // withdrawal above.
        if (!host->changeFormula(m_value, scratch.get(), entered.group, flags)) {
            ShowMessage("公式修改失败");
            if (old.IsCommon()) link.Announce(m_value, true);
            return;
        }
        if (entered.name != old.name) host->renameFormula(m_value, entered.name);
        saved = m_value;
    } else {
        // ReadEntered has already looked for the name, but the host has the last word; null is
        // reported as a name already taken.
        saved = host->addFormula(scratch.get(), entered.name, entered.group, kind | common);
        if (!saved) {
            ShowMessage(CString::Formatted("公式名称%s已经存在", entered.name.GetString()));
            return;
        }
    }
    // Comes after the rename, so that the formula is announced under its new name.
    if (entered.common) link.Announce(saved, true);
    m_result = saved;
    // SaveLibrary is handed this dialog, so it runs before EndDialog; the change is sent out after
    // the save.
    link.SaveLibrary(this);
    link.SendChanged(saved);
    EndDialog(IDOK);
}
