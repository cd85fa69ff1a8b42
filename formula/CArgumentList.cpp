/*
 * Keeps the argument nodes of one call in an array that is made on first use, so a call without
 * arguments needs no allocation. Release drops the array and text but leaves the nodes alive,
 * while FreeAll deletes the node trees and keeps the emptied array. Code that has handed the nodes
 * to another owner must therefore end with Release.
 */
#include "formula/CArgumentList.h"

#include "formula/CExpToken.h"
#include "formula/CFunExpresion.h"

CExpToken* CArgumentList::GetAt(int i) const {
    if (!m_pItems || i < 0 || i >= static_cast<int>(m_pItems->size())) return nullptr;
    return (*m_pItems)[static_cast<size_t>(i)];
}

void CArgumentList::Add(CExpToken* node) {
    if (node) GetArray().push_back(node);
}

// A position outside the list is clamped: with 3 items, -2 inserts at 0 and 9 appends at 3.
void CArgumentList::InsertAt(int i, CExpToken* node) {
    if (!node) return;
    auto& items = GetArray();
    if (i < 0) i = 0;
    if (i > static_cast<int>(items.size())) i = static_cast<int>(items.size());
    items.insert(items.begin() + i, node);
}

std::vector<CExpToken*>& CArgumentList::GetArray() {
    if (!m_pItems) m_pItems = new std::vector<CExpToken*>;
    return *m_pItems;
}

CString& CArgumentList::GetText() {
    if (!m_pText) m_pText = new CString;
    return *m_pText;
}

void CArgumentList::Release() {
    delete m_pItems;
    delete m_pText;
    m_pItems = nullptr;
    m_pText = nullptr;
}

void CArgumentList::FreeTree(CExpToken* node) {
    if (!node) return;
    FreeTree(node->m_pLeft);
    node->m_pLeft = nullptr;
    FreeTree(node->m_pRight);
    node->m_pRight = nullptr;
    delete node;
}

void CArgumentList::FreeAll() {
    if (!m_pItems) return;
    for (CExpToken* node : *m_pItems) FreeTree(node);
    m_pItems->clear();
}

// A value that is no CFunExpresion counts as having no parameters, so without the at-least flag it
// accepts just an empty list.
BOOL CheckArgumentCount(const CValue* value, const char* /*name*/, const CArgumentList* list) {
    if (!value || !list) return FALSE;
    const auto* function = dynamic_cast<const CFunExpresion*>(value);
    const int n = function ? function->m_wParamCount : 0;
    const int c = list->GetCount();
    if (value->TestValueFlags(CValue::kAtLeastArguments)) return c >= n;
    return c == n;
}

BOOL WordEquals(const int32_t* word, int32_t value) { return word && *word == value; }

const BYTE* GetDefinitionCodes(int* count) {
    static const BYTE codes[] = {CExpToken::kAssign, CExpToken::kOutput};
    if (count) *count = 2;
    return codes;
}
