// CArgumentList: the argument expressions of one call, in the order of
// writing, plus one optional text (the script blocks of SCRIPT). The list
// owns its array and text; whether the argument trees go with it depends on
// the operation (Release keeps them, FreeAll releases them).
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CExpToken;
class CValue;

class CArgumentList {
public:
    CArgumentList() = default;
    ~CArgumentList() { Release(); }
    CArgumentList(const CArgumentList&) = delete;
    CArgumentList& operator=(const CArgumentList&) = delete;

    void Init() {
        m_pItems = nullptr;
        m_pText = nullptr;
    }
    int GetCount() const { return m_pItems ? static_cast<int>(m_pItems->size()) : 0; }
    CExpToken* GetAt(int i) const;
    void Add(CExpToken* node);
    void InsertAt(int i, CExpToken* node);
    std::vector<CExpToken*>& GetArray();
    CString& GetText();
    CString& GetScriptText() { return GetText(); }
    void Release();
    static void FreeTree(CExpToken* node);
    void FreeAll();

private:
    std::vector<CExpToken*>* m_pItems = nullptr;
    CString* m_pText = nullptr;
};

// The library's name for the argument list handed to built-in functions.
using FormulaArgList = CArgumentList;

// TRUE when the list's item count fits the value's parameter count: exactly,
// or at least with the value flag 0x10000000.
BOOL CheckArgumentCount(const CValue* value, const char* name, const CArgumentList* list);

BOOL WordEquals(const int32_t* word, int32_t value);

// A piece of a quoted reference and the separator that ends it ('.', '$',
// '#'; -1 for the last piece).
struct ReferencePiece {
    ReferencePiece(const CString& text, int separator) : m_strText(text), m_nSeparator(separator) {}
    BOOL IsSeparator(int ch) const { return m_nSeparator == ch; }
    CString m_strText;
    int m_nSeparator;
};

// The definition codes 168 and 169, for TreeHasCode.
const BYTE* GetDefinitionCodes(int* count);
