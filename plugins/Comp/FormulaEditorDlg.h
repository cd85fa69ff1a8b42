// CFormulaEditorDlg: one formula's editor (modal). Type (fixed once saved),
// name (upper-cased, unique in its type), description, group, 主图叠加,
// 常用指标, up to 16 parameters (name, minimum, maximum, value), text and
// annotation. 编译 fills a scratch formula of the program and shows the
// compile messages, selecting the first one's range in the text; 确定
// needs clean checks and a clean compile, then changes the library
// formula (or makes the new one), saves the library once and tells the
// pages.
#pragma once

#include <vector>

#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/PluginDialog.h"

class CFormulaEditorDlg : public CPluginDialog {
public:
    enum : UINT {
        IDC_TYPE = 3001,
        IDC_NAME,
        IDC_DESCRIPTION,
        IDC_GROUP,
        IDC_MAIN_FIGURE,
        IDC_COMMON,
        IDC_TEXT,
        IDC_NOTE,
        IDC_MESSAGE,
        IDC_COMPILE,
        IDC_TEST,
        IDC_PARAM_FIRST = 3100,  // 16 rows of name, minimum, maximum, value
    };
    static UINT ParamId(int row, int column) { return IDC_PARAM_FIRST + static_cast<UINT>(row * 4 + column); }

    // Edits the library formula of value; with no value a new formula of
    // type, its fields taken from start when given (复制).
    CFormulaEditorDlg(CWnd* parent, void* value, int type = 1, const FormulaFields* start = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The library value saved by 确定 (null before).
    void* Result() const { return m_result; }
    // The last message shown under the text (compile message or refusal).
    const CString& Message() const { return m_message; }

    // 编译: true when clean; else the message is shown and its range selected.
    bool CompileNow();
    // 测试: the entered formula, compiled, over the active page's stock.
    void TestNow();

private:
    struct Entered {
        int type = 1;
        CString name, description, group, text, note;
        bool mainFigure = false, common = false;
        std::vector<FormulaParamRecord> params;
    };
    // The fields as typed; an empty text when they are acceptable, else the
    // reason naming the field (and the control to focus).
    CString ReadEntered(Entered& entered, UINT& badControl) const;
    int SelectedType() const;
    // Compiles the fields into the scratch; 0 when clean.
    int CompileEntered(const Entered& entered, CExpression* scratch);
    void ShowMessage(const CString& text);
    void Fill(const FormulaFields& fields);

    DialogTemplate m_template;
    void* m_value;
    int m_newType;
    FormulaFields m_start;
    bool m_hasStart;
    void* m_result = nullptr;
    CString m_message;
};
