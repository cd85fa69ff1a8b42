// CFunExpresion: a built-in function of the formula language as the
// function table holds it: id, group, upper-case name, parameter count,
// evaluator and the help texts of FunctionHelp.cfg.
#pragma once

#include <cstdint>

#include "formula/CValue.h"

class CArgumentList;
class FormulaNumber;

// Evaluator of a built-in function. `result` is a constructed number (the
// invalid value) that the evaluator sets and returns; the status starts at
// -1 and the evaluator stores 0 when the call cannot be made.
using BuiltinEvaluator = FormulaNumber* (*)(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                                            FormulaSeries* series, int* status);

struct FunctionRegistration {
    uint16_t m_wId;
    const char* m_pszName;
    uint16_t m_wParamCount;
    BuiltinEvaluator m_pfnEvaluate;
    int m_nGroup;  // -1: derived from the id
};

class CFunExpresion : public CValue {
    DECLARE_DYNCREATE(CFunExpresion)
public:
    CFunExpresion() { m_dwValueFlags = kIsFunction; }
    CFunExpresion(uint16_t id, const char* name, uint16_t paramCount, BuiltinEvaluator evaluator, int group);
    explicit CFunExpresion(const FunctionRegistration& r)
        : CFunExpresion(r.m_wId, r.m_pszName, r.m_wParamCount, r.m_pfnEvaluate, r.m_nGroup) {}
    ~CFunExpresion() override;

    void Serialize(CArchive&) override {}
    void SetValuePtr(void*) override {}
    void Compile() override {}
    double GetValue(FormulaSeries* context) override;
    CString GetName() const override { return GetNameText(); }
    CString GetDescription() override;
    int FindText(const char* text, CString& result, DWORD fields) override;
    virtual double GetConstValue() { return 0; }
    virtual int SetParamCount(int count) {
        m_wParamCount = static_cast<uint16_t>(count);
        return 0;
    }
    virtual void SetName(const char* text);
    virtual void LoadHelpText();

    CString GetNameText() const { return m_pName ? *m_pName : CString(); }
    CString GetNamedHelp();
    CString GetCallTemplate() const;
    void SetGroup(int group) { m_nGroup = group; }
    // Builds the text an editor inserts for a call; returns the caret.
    int FormatCallTemplate(CString& text) const;

    // Calls the evaluator (status preset to -1), stores the value; returns
    // the status, or 0 without an evaluator.
    int CallEvaluator(CExpression* formula, CArgumentList* args, FormulaSeries* series, double* value) const;

    static int GroupFromId(int id);

    // The help file (FunctionHelp.cfg in the configuration folder); the
    // environment sets the path at start-up. Empty: every help text is empty.
    static void SetHelpFile(const char* path);

    uint16_t m_wFuncId = 0;
    int32_t m_nGroup = 0;
    CString* m_pName = nullptr;
    uint16_t m_wParamCount = 0;
    CString* m_pHelp = nullptr;
    CString* m_pNamedHelp = nullptr;
    BuiltinEvaluator m_pfnEvaluate = nullptr;
};

int CallEvaluator(const CFunExpresion* function, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                  double* value);

// Category names by group id ("所有" 0 ... "其他" 26); 19 entries.
struct FunctionCategory {
    const char* m_pszName;
    int m_nGroup;
};
const FunctionCategory* GetFunctionCategories(int* count);
