/*
 * Holds a formula's text, parameters and variables together with its expression tree, and fills
 * them from an archive, another formula, a description or a library formula being called. The fill
 * paths share an order: set the plain fields, call ResetForFill to drop the old tree and tables,
 * add the parameters, then append the end mark to a text that has none. A formula owns its tree,
 * its own two maps, its script holder and its scratch blocks. The maps and source slot taken from
 * an outer formula are borrowed, so that formula must outlive their use.
 */
#include "formula/CExpression.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaText.h"
#include "formula/FormulaValues.h"
#include "formula/functions/StatementBlock.h"

IMPLEMENT_DYNCREATE(CExpressionBase, CObject)
IMPLEMENT_DYNCREATE(CExpression, CExpressionBase)

double CExpressionBase::Evaluate(CExpToken*, FormulaSeries*) { return InvalidValue; }

namespace {
// Two zero bytes close the text; being zeros, they must be appended with an explicit length.
const char kEndMark[2] = {'\0', '\0'};

CString WithoutEndMark(const CString& text) {
    int length = text.GetLength();
    while (length > 0 && text[length - 1] == '\0') --length;
    return text.Left(length);
}

void AppendEndMark(CString& text) { text.Append(kEndMark, 2); }

// Smallest numeric parameter record: a one-byte name, three doubles, a
// one-byte description and a double.
constexpr ULONGLONG kMinParamRecordBytes = 1 + 8 * 3 + 1 + 8;
}  // namespace

CExpression::CExpression() : m_pScript(new StatementHolder) {}

CExpression::~CExpression() {
    FreeTree(m_pRoot);
    m_pRoot = nullptr;
    DeleteMaps();
    m_pOuterVarMap = m_pOuterParamMap = nullptr;
    m_pOuter = nullptr;
    FreeScratch();
    delete m_pScript;
}

void CExpression::DeleteMaps() {
    m_pVarMap = DestroyMap(m_pVarMap, TRUE);
    m_pParamMap = DestroyMap(m_pParamMap, TRUE);
}

// Drops the tree, variables and script state but keeps the parameters, unlike ResetForFill. The
// script mode goes back to 0 and the branch pointer to null because AddVariable chooses by them
// where a value goes.
void CExpression::DiscardCompiled() {
    FreeTree(m_pRoot);
    m_pRoot = nullptr;
    m_pVarMap = DestroyMap(m_pVarMap, TRUE);
    m_nDrawLines = 0;
    if (m_pScript) {
        m_pScript->DeleteBlocks();
        DestroyMap(&m_pScript->m_Names, FALSE);
        m_pScript->m_nMode = 0;
        m_pScript->m_pCurrentBranch = nullptr;
    }
}

void CExpression::FreeScratch() {
    for (void* block : m_arScratch) std::free(block);
    m_arScratch.clear();
}

// Must come before the first AddParameter of a fill, since it also drops the parameter table.
void CExpression::ResetForFill() {
    FreeTree(m_pRoot);
    m_pRoot = nullptr;
    DeleteMaps();
    m_ppCallSlot = nullptr;
    m_nPos = 0;
    m_nDrawLines = 0;
}

void CExpression::SetRoot(CExpToken* root) {
    // Setting the same root again must not free it, or m_pRoot would point to a deleted tree.
    if (root == m_pRoot) return;
    FreeTree(m_pRoot);
    m_pRoot = root;
}

void CExpression::SetTextWithEndMark(const char* text) {
    m_strText = text ? text : "";
    AppendEndMark(m_strText);
}

CString CExpression::GetFullName() const {
    const char c = TypeToKeyChar(m_byType);
    return c ? CString(c) + m_strName : m_strName;
}

int CExpression::GetParamCount() const {
    const CExpressionMap* map = GetParamMap();
    return map ? map->GetCount() : 0;
}

// The slot is the address of a source pointer and is shared with attached expressions, so when the
// pointer in it changes, they see the new source too.
CVqDataSource* CExpression::GetCurrentSource() { return m_ppCallSlot ? *m_ppCallSlot : nullptr; }

void CExpression::AddParameter(const char* name, CValue* value) {
    // A value refused here is not taken over, so it remains the caller's.
    if (!name || !*name || !value) return;
    if (!m_pParamMap) m_pParamMap = new CExpressionMap;
    m_pParamMap->SetAtOrdered(NormalizeName(name), value);
}

void CExpression::AddVariable(const char* name, CValue* value) {
    if (!name || !*name || !value) return;
    const CString key = NormalizeName(name);
    // In script mode 1 the name goes to the script's own table instead of the variable map, and
    // the value is also noted in the current branch, if there is one.
    if (m_pScript && m_pScript->m_nMode == 1) {
        m_pScript->m_Names.SetAtChained(key, value);
        if (m_pScript->m_pCurrentBranch) m_pScript->m_pCurrentBranch->push_back(value);
        return;
    }
    if (!m_pVarMap) m_pVarMap = new CExpressionMap;
    m_pVarMap->SetAtChained(key, value);
}

// Takes over tree, which must not be the present root, as that is freed first. The outer maps are
// borrowed as the pointers the outer formula holds at this moment.
void CExpression::AttachToOuter(CExpression* outer, CExpToken* tree) {
    FreeTree(m_pRoot);
    m_pRoot = nullptr;
    DeleteMaps();
    if (outer) {
        m_ppCallSlot = outer->m_ppCallSlot;
        m_byType = outer->m_byType;
        m_pOuterVarMap = outer->m_pVarMap;
        m_pOuterParamMap = outer->m_pParamMap;
    }
    m_pOuter = outer;
    m_pRoot = tree;
}

// The parameters survive, so the text can be compiled again with the same ones. m_nPos changes
// only from -1 to 0; another value stays.
void CExpression::ResetCompiled() {
    FreeTree(m_pRoot);
    m_pRoot = nullptr;
    m_pVarMap = DestroyMap(m_pVarMap, TRUE);
    if (m_nPos == -1) m_nPos = 0;
}

int CExpression::CompileText() {
    if (m_bCompiling) return 1;  // asked again while it compiles (a reference to itself)
    // Old messages are cleared before compiling, so that they do not count in the result, where 0
    // means success.
    ClearCompileMessages();
    FreeScratch();
    Compile();
    return GetCompileMessageCount();
}

int CExpression::SetTextAndCompile(const char* text) {
    m_strText.Format("%s", text ? text : "");
    return CompileText();
}

// --- archive --------------------------------------------------------------------

void CExpression::ApplyTerminatingRule() {
    // The end mark is set aside while the body gets its semicolon: "A" with two zero bytes becomes
    // "A;" with the same two. When the body's length does not change, m_strText stays untouched.
    int length = m_strText.GetLength();
    int marks = 0;
    while (length > 0 && m_strText[length - 1] == '\0') --length, ++marks;
    CString body = m_strText.Left(length);
    const int before = body.GetLength();
    if (!body.IsEmpty()) EnsureTrailingSemicolon(body);
    if (body.GetLength() == before) return;
    m_strText = body;
    m_strText.Append(std::string(static_cast<size_t>(marks), '\0').c_str(), marks);
}

void CExpression::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(kArchiveVersion) << m_byType;
        // Storing may thus change the formula's own text, not just the record.
        ApplyTerminatingRule();
        ar << m_strName << m_strCheckText << WithoutEndMark(m_strText) << m_strDescribe << m_strNote << m_strParamHelp
           << m_strExtra;
        ar << static_cast<SHORT>(m_wPeriodMask) << static_cast<SHORT>(m_wValue2) << static_cast<DWORD>(m_dwFlags);
        const std::vector<CObject*>* order = m_pParamMap ? m_pParamMap->GetOrderArray() : nullptr;
        if (!order) {
            ar << static_cast<LONG>(0);
            return;
        }
        ar << static_cast<LONG>(order->size());
        for (CObject* object : *order) {
            ar << m_pParamMap->FindFormulaKeyByValue(object);
            // Every parameter is written as a numeric record, also the
            // argument expressions of a call instance (as zeros).
            if (auto* numeric = dynamic_cast<CNumericValue*>(object))
                numeric->Serialize(ar);
            else
                CNumericValue::WriteRecord(ar, 0, 0, 0, CString(), 0);
        }
        return;
    }

    // Loading reads the whole record before touching the object, so a
    // damaged record throws and leaves the formula as it was.
    LONG version = 0;
    BYTE type = 0;
    CString texts[7];
    SHORT mask = 0, value2 = 0;
    DWORD flags = 0;
    ar >> version >> type;
    for (CString& text : texts) ar >> text;
    ar >> mask >> value2 >> flags;
    // A version 1 record carries both values too, so they are read to keep the position and then
    // replaced by 0 and 64.
    if (version == 1) {
        mask = 0;
        value2 = 64;
    }
    LONG count = 0;
    ar >> count;
    // Checked before reserve, so a damaged count cannot ask for a huge allocation. At least 34
    // bytes per parameter means that 340 remaining bytes admit a count of 10 at most. Negative
    // counts are rejected first, as the unsigned cast would make them huge.
    if (count < 0 || static_cast<ULONGLONG>(count) * kMinParamRecordBytes > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badIndex, "formula record: parameter count beyond the data");
    // The unique_ptrs free the parameters already read when a later one throws.
    std::vector<std::pair<CString, std::unique_ptr<CNumericValue>>> params;
    params.reserve(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        CString name;
        ar >> name;
        auto value = std::make_unique<CNumericValue>();
        value->Serialize(ar);
        params.emplace_back(name, std::move(value));
    }

    m_byType = type;
    m_strName = texts[0];
    m_strCheckText = texts[1];
    m_strText = texts[2];
    m_strDescribe = texts[3];
    m_strNote = texts[4];
    m_strParamHelp = texts[5];
    m_strExtra = texts[6];
    m_wPeriodMask = mask;
    m_wValue2 = value2;
    m_dwFlags = flags;
    ResetForFill();
    for (auto& [name, value] : params) {
        // Not added, dropped with its record: a name that keys nothing in
        // the parameter table (empty, blank, or ended by a zero byte at once).
        if (NormalizeName(name).IsEmpty()) continue;
        AddParameter(name, value.release());
    }
    AppendEndMark(m_strText);
}

// --- copies -----------------------------------------------------------------------

void CExpression::CopyFrom(const CExpression* source) {
    // A source without a name is not copied. A formula that already has a name keeps it and takes
    // just the rest.
    if (!source || source->m_strName.IsEmpty() || source == this) return;
    try {
        m_byType = source->m_byType;
        m_dwFlags = source->m_dwFlags;
        m_strCheckText = source->m_strCheckText;
        m_strText = WithoutEndMark(source->m_strText);
        if (m_strName.IsEmpty()) m_strName = source->m_strName;
        m_strDescribe = source->m_strDescribe;
        m_strNote = source->m_strNote;
        m_strParamHelp = source->m_strParamHelp;
        m_strExtra = source->m_strExtra;
        m_wPeriodMask = source->m_wPeriodMask;
        m_wValue2 = source->m_wValue2;
        ResetForFill();
        if (const CExpressionMap* map = source->GetParamMap()) {
            for (int i = 0; i < map->GetOrderedCount(); ++i) {
                CObject* object = map->GetOrderedAt(i);
                const CString key = map->FindFormulaKeyByValue(object);
                auto* parameter = dynamic_cast<CValue*>(object);
                if (key.IsEmpty() || !parameter) continue;
                auto* copy = new CNumericValue;
                copy->CopyFrom(parameter);
                AddParameter(key, copy);
            }
        }
        AppendEndMark(m_strText);
    } catch (...) {
    }
}

void CExpression::CopyFromDescription(const FormulaDescription* d) {
    if (!d || !d->m_pKindHeader) return;
    try {
        m_dwFlags = 0;
        // The second header byte picks type and flags: kinds 3 and 4 share type 1 and differ by
        // flags 8 and 16, while a kind not listed gives type 0.
        switch (d->m_pKindHeader[1]) {
        case 4: m_byType = 1, m_dwFlags = 16; break;
        case 3: m_byType = 1, m_dwFlags = 8; break;
        case 5: m_byType = 8; break;
        case 1: m_byType = 4; break;
        case 0: m_byType = 2; break;
        default: m_byType = 0; break;
        }
        auto text = [](const LengthText* t) {
            return CString(t->m_pChars, t->m_nLength > 0 ? t->m_nLength : 0);
        };
        m_strCheckText.Empty();
        // Without a text in the description the formula keeps its present one.
        CString body = WithoutEndMark(m_strText);
        if (d->m_pText) body = text(d->m_pText);
        if (d->m_pDescription) m_strDescribe = text(d->m_pDescription);
        if (d->m_pNote) m_strNote = text(d->m_pNote);
        if (d->m_pParamHelp) m_strParamHelp = text(d->m_pParamHelp);
        m_strExtra.Empty();
        m_wPeriodMask = 0;
        m_wValue2 = 0;
        ResetForFill();
        m_strText = body;
        if (d->m_pParams) {
            for (const FormulaParamRecord* record : *d->m_pParams) {
                if (!record) continue;
                // The name may fill its field without a closing zero byte, so strnlen stops at the
                // field's size.
                const CString name(record->m_szName, static_cast<int>(strnlen(record->m_szName, sizeof record->m_szName)));
                if (name.IsEmpty()) continue;
                auto* value = new CNumericValue;
                value->SetFromRecord(record);
                AddParameter(name, value);
            }
        }
        AppendEndMark(m_strText);
    } catch (...) {
    }
}

// Arguments match parameters by position. For three parameters and two arguments, the first two
// become argument expressions and the third a numeric copy of the library's value; a null argument
// is treated like a missing one, and surplus arguments are ignored.
void CExpression::CreateCallInstance(CExpression* outer, const CallInstanceRecord* record) {
    if (!outer || !record || !record->m_pFormula) return;
    try {
        const CExpression* library = record->m_pFormula;
        m_byType = library->m_byType;
        m_dwFlags = library->m_dwFlags;
        m_strText = WithoutEndMark(library->m_strText);
        m_strCheckText.Empty();
        m_strDescribe.Empty();
        m_strNote.Empty();
        m_strParamHelp.Empty();
        m_strExtra.Empty();
        m_wPeriodMask = 0;
        m_wValue2 = 0;
        ResetForFill();
        if (const CExpressionMap* map = library->GetParamMap()) {
            for (int i = 0; i < map->GetOrderedCount(); ++i) {
                CObject* object = map->GetOrderedAt(i);
                const CString key = map->FindFormulaKeyByValue(object);
                const CExpToken* argument = nullptr;
                if (record->m_pArgs && i < static_cast<int>(record->m_pArgs->size()))
                    argument = (*record->m_pArgs)[static_cast<size_t>(i)];
                if (argument) {
                    // The sub-expression frees its own tree, so it gets a copy and the record's
                    // argument stays with its owner.
                    CExpToken* copy = CopyTree(argument);
                    if (!copy) continue;
                    auto* sub = new CExpression;
                    sub->AddFlags(kArgumentExpression);
                    sub->AttachToOuter(outer, copy);
                    auto* value = new CExpValue;
                    value->AddValueFlags(CValue::kCallArgument);
                    value->SetValuePtr(sub);
                    AddParameter(key, value);
                } else if (auto* parameter = dynamic_cast<CValue*>(object)) {
                    auto* copy = new CNumericValue;
                    copy->CopyFrom(parameter);
                    AddParameter(key, copy);
                }
            }
        }
        AppendEndMark(m_strText);
    } catch (...) {
    }
}

// --- tree utilities -------------------------------------------------------------

CExpToken* CExpression::CopyTree(const CExpToken* node) {
    if (!node) return nullptr;
    auto* copy = new CExpToken;
    // Holders are shared without ownership, so the copy must not be used after their owner has
    // freed them.
    copy->CopyFrom(node);
    copy->m_pLeft = CopyTree(node->m_pLeft);
    copy->m_pRight = CopyTree(node->m_pRight);
    return copy;
}

void CExpression::FreeTree(CExpToken* node) {
    if (!node) return;
    // Children go first, since the node's destructor leaves them alone and deleting it loses the
    // pointers to them.
    FreeTree(node->m_pLeft);
    FreeTree(node->m_pRight);
    delete node;
}

BOOL CExpression::TreeHasCode(const CExpToken* node, const BYTE* codes, int count) {
    if (!node) return FALSE;
    for (int i = 0; i < count; ++i)
        if (node->m_byCode == codes[i]) return TRUE;
    return TreeHasCode(node->m_pLeft, codes, count) || TreeHasCode(node->m_pRight, codes, count);
}

// Collects pointers into the tree, copying nothing. For a, b, c parsed as ((a, b), c), the root
// inserts c at the front, then the inner comma inserts b and then a, which gives a, b, c.
void CExpression::FlattenArguments(CExpToken* node, CArgumentList* list, int top) {
    if (!node || !list) return;
    if (node->m_byCode == CExpToken::kComma) {
        if (node->m_pRight) list->InsertAt(0, node->m_pRight);
        if (node->m_pLeft && node->m_pLeft->m_byCode != CExpToken::kComma) list->InsertAt(0, node->m_pLeft);
    }
    // Commas below a call or reference separate that call's own arguments, so the walk stops
    // there.
    if (node->m_byCode != CExpToken::kCall && node->m_byCode != CExpToken::kReference) {
        FlattenArguments(node->m_pLeft, list, 0);
        FlattenArguments(node->m_pRight, list, 0);
    }
    // Only the outermost call adds a lone argument, one that has no comma.
    if (top == 1 && list->GetCount() == 0) list->Add(node);
}

// Walks the comma chain from the right: for ((a, b), c) it wraps c, then b; the leftmost operand
// a, being no comma node, ends the walk unwrapped.
void CExpression::WrapArguments(CExpValue* value, CExpToken* node, FormulaSeries* context) {
    if (!value) return;
    CExpression* owner = value->GetFormula() ? value->GetFormula() : this;
    for (CExpToken* n = node; n && n->m_byCode == CExpToken::kComma; n = n->m_pLeft) {
        CExpToken* copy = CopyTree(n->m_pRight);
        if (!copy) {
            if (!context || context->TestFlags(FormulaSeries::kReportErrors)) AddCompileMessage(-1007, -1, -1);
            return;
        }
        auto* sub = new CExpression;
        sub->AttachToOuter(owner, copy);
        auto* argument = new CExpValue;
        argument->SetValuePtr(sub);
        value->AddArgument(argument);
    }
}
