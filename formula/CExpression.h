// CExpression: one formula in compiled form: name and texts, type and
// flags, parameters, named statements and the root of the expression tree,
// with its archive record (version 2). The compiler fills the tree and the
// maps; the evaluator walks the tree.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/Object.h"
#include "platform/WinTypes.h"

class CArgumentList;
class CExpToken;
class CExpValue;
class CExpressionMap;
class COutputLine;
class CValue;
class CNumericValue;
class CVqDataSource;
class FormulaNumber;
class FormulaSeries;
class StatementHolder;
struct DataNeed;
struct ExpValueRange;

// A length-prefixed text of the formula plug-in's records.
struct LengthText {
    int32_t m_nLength = 0;
    const char* m_pChars = nullptr;
};

struct FormulaParamRecord {
    float m_fMax = 0;
    float m_fMin = 0;
    float m_fDefault = 0;
    uint32_t m_dwReserved = 0;
    char m_szName[32] = {};
};

// What the formula plug-in passes to CopyFromDescription.
struct FormulaDescription {
    const int32_t* m_pKindHeader = nullptr;  // [1] holds the kind
    const std::vector<FormulaParamRecord*>* m_pParams = nullptr;
    const LengthText* m_pDescription = nullptr;
    const LengthText* m_pText = nullptr;
    const LengthText* m_pNote = nullptr;
    const LengthText* m_pParamHelp = nullptr;
};

// A library formula called with arguments inside another formula: one
// argument tree per parameter position (entries may be null; the list may
// be null).
struct CallInstanceRecord {
    class CExpression* m_pFormula = nullptr;
    CString m_strText;
    const std::vector<CExpToken*>* m_pArgs = nullptr;
};

class CExpressionBase : public CObject {
    DECLARE_DYNCREATE(CExpressionBase)
public:
    void Serialize(CArchive&) override {}
    virtual double Evaluate(CExpToken* node, FormulaSeries* context);
    virtual CVqDataSource* GetCurrentSource() { return nullptr; }
    virtual void* GetExtension() { return nullptr; }
    virtual int RunScript(void* host, void* reserved, CString script, int language) { return -1; }
};

class CExpression : public CExpressionBase {
    DECLARE_DYNCREATE(CExpression)
public:
    // Formula types and their library key characters (TypeToKeyChar).
    enum Type : BYTE { kIndicator = 1, kCondition = 2, kTradingSystem = 4, kColourKLine = 8, kSixth = 16, kCombined = 17 };
    enum : DWORD {
        kOverMainFigure = 8,
        kOwnFigure = 16,
        kNoCopyInValue = 0x8000,
        kArgumentExpression = 0x4000000,
        kNoCalcInside = 0x40000000,
    };
    static constexpr int32_t kArchiveVersion = 2;

    CExpression();
    CExpression(void*, void*, void*) : CExpression() {}
    ~CExpression() override;
    CExpression(const CExpression&) = delete;
    CExpression& operator=(const CExpression&) = delete;

    void Serialize(CArchive& ar) override;
    // Evaluates one node into the context (operator table; the evaluator
    // part of the engine). Gives the invalid value where nothing evaluates.
    double Evaluate(CExpToken* node, FormulaSeries* context) override;
    CVqDataSource* GetCurrentSource() override;
    int RunScript(void* host, void* reserved, CString script, int language) override;
    virtual void CopyFrom(const CExpression* source);
    virtual void CopyFromDescription(const FormulaDescription* description);
    virtual void CreateCallInstance(CExpression* outer, const CallInstanceRecord* record);
    virtual void Notify(void*, void*, void*) {}

    CString GetName() const { return m_strName; }
    CString GetDescribe() const { return m_strDescribe; }
    CString GetNote() const { return m_strNote; }
    CString GetParamHelp() const { return m_strParamHelp; }
    CString GetText() const { return m_strText; }
    void SetName(const char* text) { m_strName.Format("%s", text ? text : ""); }
    int GetKind() const { return m_byType; }
    BOOL IsKind(BYTE type) const { return type == m_byType; }
    CString GetFullName() const;
    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD flags) { m_dwFlags = flags; }
    void AddFlags(DWORD bits) { m_dwFlags |= bits; }
    void RemoveFlags(DWORD bits) { m_dwFlags &= ~bits; }
    DWORD TestFlags(DWORD bits) const { return m_dwFlags & bits; }
    CExpressionMap* GetParamMap() const { return m_pParamMap ? m_pParamMap : m_pOuterParamMap; }
    CExpressionMap* GetVarMap() const { return m_pVarMap ? m_pVarMap : m_pOuterVarMap; }
    int GetParamCount() const;
    BOOL MatchCheckText(const char* text) const { return m_strCheckText == text; }
    void SetCallSlot(CVqDataSource** slot) { m_ppCallSlot = slot; }
    void AddParameter(const char* name, CValue* value);
    void AddVariable(const char* name, CValue* value);
    void AttachToOuter(CExpression* outer, CExpToken* tree);
    CExpression* GetOuter() const { return m_pOuter; }
    CExpToken* GetRoot() const { return m_pRoot; }
    void SetRoot(CExpToken* root);
    // The text with its two-NUL end mark (replaces the text).
    void SetTextWithEndMark(const char* text);

    // Compiling: the compile-message count, 0 on success.
    int CompileText();
    int SetTextAndCompile(const char* text);
    // The text followed by CR LF and the end mark, then CompileText.
    int CompileSource(const char* text);
    BOOL IsCompiled() const { return m_pRoot != nullptr || m_nPos == -1; }
    void ResetCompiled();

    // Entry points of the compiler and evaluator. Compile returns -1 on
    // success, 0 when the text, its input section or its scripts fail, else
    // the position where the parse stopped.
    BOOL Compile();
    // The root's value for the context; InvalidValue without a tree.
    double EvaluateRoot(FormulaSeries* context);
    double EvaluateLeaf(CExpToken* node, FormulaSeries* context);
    int CalcRange(COutputLine** output, int first, int last, FormulaSeries* copyTarget, ExpValueRange* range,
                  void* extra);
    int FindText(const char* text, CString& result, DWORD fields);

    // Tree utilities.
    static CExpToken* CopyTree(const CExpToken* node);
    static void FreeTree(CExpToken* node);
    static BOOL TreeHasCode(const CExpToken* node, const BYTE* codes, int count);
    static void FlattenArguments(CExpToken* node, CArgumentList* list, int top);
    void WrapArguments(CExpValue* value, CExpToken* node, FormulaSeries* context);

    // Name resolution: the value of a name and its kind (0 not found, 1 a
    // library formula, 2 second table, 3 built-in function, 4 a statement,
    // 6 a parameter). Type -1 is the plain lookup; any other type searches
    // the formula library only.
    CValue* LookupName(const char* name, int* kind, int type);
    CExpValue* FindVariable(const char* name);
    // The named statement at an index of the statement order (-1: the last).
    CValue* GetStatementAt(int index);
    static CExpToken* FindNamedNode(CExpToken* node, const char* name);
    void SetStatementValue(FormulaNumber* result, CExpToken* node, int bar, const FormulaNumber* value);

    // Parameter section and script blocks.
    int SplitScripts();
    int ParseInputSection(CString& lower, CString& original);
    int ParseParameterDecl(int& position, const CString& section, std::vector<CString>& declaration);
    CNumericValue* MakeParameter(const std::vector<CString>& declaration);
    CString JoinScripts() const;

    // Data needs of quoted references to other stocks and periods.
    int GetDataNeedCount() const { return static_cast<int>(m_arScratch.size()); }
    const DataNeed* GetDataNeedAt(int i) const;
    void FreeDataNeeds() { FreeScratch(); }

    // Parser levels (one per precedence level; each returns null after the
    // first compile message).
    CExpToken* ParseStatements();
    CExpToken* ParseItemList();
    CExpToken* ParseDefinition();
    CExpToken* ParseOr();
    CExpToken* ParseAnd();
    CExpToken* ParseRelation();
    CExpToken* ParseSum();
    CExpToken* ParseProduct();
    CExpToken* ParsePower();
    CExpToken* ParseSubscript();
    CExpToken* ParseIf(BOOL nested);
    CExpToken* ParseNot();
    CExpToken* ParsePrimary();
    CExpToken* ParseName();
    CExpToken* ParseCall(CValue* function, const CString& name, int start, CVqDataSource* otherSource,
                         const CString& sourceText);
    CExpToken* ParseQuotedReference(int start);
    int ParseBranch(std::vector<CValue*>* values, CArgumentList* trees, const char* message);
    CExpToken* MatchIfKeyword(const CString& word, BOOL* reserved);
    void SkipSemicolon();
    void AddDefaultDrawLine(CExpToken* statement);
    CExpToken* LineAttributeToken(const char* name);
    // Reports a compile message at the scan position (first message only).
    void ReportAtPos(int code, const char* text);

    // Working text and position of the scanner.
    CString& WorkText() { return m_strWork; }
    int& Pos() { return m_nPos; }
    StatementHolder* GetScript() const { return m_pScript; }

    // Members (public: the compiler and evaluator sources work on them).
    CExpressionMap* m_pVarMap = nullptr;
    CExpressionMap* m_pParamMap = nullptr;
    CExpressionMap* m_pOuterVarMap = nullptr;
    CExpressionMap* m_pOuterParamMap = nullptr;
    CExpression* m_pOuter = nullptr;
    StatementHolder* m_pScript = nullptr;  // IF-statement context, owned
    CString m_strWork;
    int32_t m_nPos = 0;
    CExpToken* m_pRoot = nullptr;
    int32_t m_nDrawLines = 0;
    CString m_strText;
    std::vector<CString> m_arScript;
    std::vector<void*> m_arScratch;  // blocks of one compile (malloc)
    CString m_strName;
    CString m_strDescribe;
    CString m_strNote;
    CString m_strParamHelp;
    CString m_strCheckText;
    CString m_strExtra;
    int16_t m_wPeriodMask = 0;
    int16_t m_wValue2 = 64;
    BYTE m_byType = 0;
    DWORD m_dwFlags = kOwnFigure;
    CVqDataSource** m_ppCallSlot = nullptr;
    bool m_bCompiling = false;  // a compile of this formula is running (refuses re-entry)

private:
    void ResetForFill();
    void FreeScratch();
    // Frees the tree and everything a compile registered (statements,
    // default lines, names inside IF blocks): their copies share the
    // tree's call holders, so none may outlive it.
    void DiscardCompiled();
    void EvaluateAtCompile(CExpToken* statement);
    void DeleteMaps();
    void ApplyTerminatingRule();
};
