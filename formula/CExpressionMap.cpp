/*
 * Files objects under text keys in a hash map, with an optional side array recording insertion
 * order. Typed lookups and removals first fold name and type into one key. Only the ordered and
 * chained insertions add to the array; operator[], AddFormulaValue and the single-key erasures
 * touch the hash map alone, so code that erases and deletes an ordered value must also call
 * RemoveFromOrder, or the array keeps a dangling pointer.
 */
#include "formula/CExpressionMap.h"

#include <algorithm>

#include "formula/CExpression.h"
#include "formula/CValue.h"

char TypeToKeyChar(int type) {
    switch (type) {
    case 1: return '1';
    case 4: return '2';
    case 2: return '3';
    case 8: return '4';
    case 17: return '5';
    case 16: return '6';
    default: return static_cast<char>(type);
    }
}

namespace {
std::string TypedKey(const char* name, int type) {
    std::string key;
    // Type 0 gives a NUL character and so no prefix: type 4 with MA makes the key 2MA, type 0
    // makes MA.
    if (const char c = TypeToKeyChar(type)) key += c;
    key += name ? name : "";
    return key;
}
}  // namespace

CExpressionMap::~CExpressionMap() { delete m_pOrder; }

BOOL CExpressionMap::Lookup(const char* key, CObject*& value) const {
    auto it = m_map.find(key ? key : "");
    if (it == m_map.end()) {
        value = nullptr;
        return FALSE;
    }
    value = it->second;
    return TRUE;
}

BOOL CExpressionMap::FindFormula(const char* name, int type, CObject*& value) const {
    return Lookup(TypedKey(name, type).c_str(), value);
}

BOOL CExpressionMap::LookupAnyType(const char* name, CObject*& value) const {
    if (!name || !*name) return Lookup(name, value);
    // These types yield the key characters 1 to 6 in turn, so the lowest wins when a name exists
    // under several types; the bare name is tried last.
    for (int type : {1, 4, 2, 8, 17, 16})
        if (FindFormula(name, type, value)) return TRUE;
    return Lookup(name, value);
}

void CExpressionMap::RemoveFormula(const char* name, int type) { m_map.erase(TypedKey(name, type)); }

void CExpressionMap::RemoveFormulaOf(const char* name, const CExpression* formula) {
    if (formula)
        RemoveFormula(name, formula->GetKind());
    else
        m_map.erase(name ? name : "");
}

// With a non-empty name, a CValue is filed under its own name instead of the one given. A key
// already present is left alone and null is returned, so the value has not been stored.
CObject* CExpressionMap::AddFormulaValue(const char* name, CObject* value) {
    CString key = name ? name : "";
    if (!key.IsEmpty() && value) {
        if (auto* v = dynamic_cast<CValue*>(value)) key = v->GetName();
    }
    if (m_map.count(key.str())) return nullptr;
    m_map[key.str()] = value;
    return value;
}

// A missing key is inserted with a null value, and Lookup then reports it as found.
CObject*& CExpressionMap::operator[](const char* key) { return m_map[key ? key : ""]; }

BOOL CExpressionMap::RemoveKey(const char* key) { return m_map.erase(key ? key : "") > 0; }

void CExpressionMap::SetAtOrderedFirst(const char* key, CObject* value, int position) {
    std::string k = key ? key : "";
    auto it = m_map.find(k);
    if (it != m_map.end() && it->second) {
        CObject* old = it->second;
        // The old pointer must leave the array before it is deleted. The position counts after
        // this removal: with A, B, C, setting C again at 1 gives A, C, B.
        RemoveFromOrder(old);
        if (old != value) delete old;
    }
    m_map[k] = value;
    if (!m_pOrder) m_pOrder = new std::vector<CObject*>;
    if (position < 0 || position > static_cast<int>(m_pOrder->size()))
        m_pOrder->push_back(value);
    else
        m_pOrder->insert(m_pOrder->begin() + position, value);
}

void CExpressionMap::SetAtOrdered(const char* key, CObject* value) { SetAtOrderedFirst(key, value, -1); }

void CExpressionMap::SetAtChained(const char* key, CObject* value) {
    if (!value) return;
    std::string k = key ? key : "";
    auto it = m_map.find(k);
    if (it != m_map.end() && it->second && it->second != value) {
        // The replaced value is not deleted and keeps its place in the array, which can therefore
        // hold more entries than the map has keys.
        if (auto* newer = dynamic_cast<CValue*>(value)) newer->AddEarlier(dynamic_cast<CValue*>(it->second));
    }
    m_map[k] = value;
    if (!m_pOrder) m_pOrder = new std::vector<CObject*>;
    m_pOrder->push_back(value);
}

void CExpressionMap::RemoveFromOrder(CObject* value) {
    if (!m_pOrder) return;
    m_pOrder->erase(std::remove(m_pOrder->begin(), m_pOrder->end(), value), m_pOrder->end());
}

void CExpressionMap::RemoveAll() {
    m_map.clear();
    delete m_pOrder;
    m_pOrder = nullptr;
}

CObject* CExpressionMap::GetOrderedAt(int i) const {
    if (!m_pOrder || i < 0 || i >= static_cast<int>(m_pOrder->size())) return nullptr;
    return (*m_pOrder)[static_cast<size_t>(i)];
}

CString CExpressionMap::FindFormulaKeyByValue(const CObject* value) const {
    for (const auto& entry : m_map)
        if (entry.second == value) return CString(entry.first);
    return CString();
}

int CExpressionMap::CountFlaggedFormulas() const {
    if (!m_pOrder) return 0;
    int count = 0;
    for (CObject* object : *m_pOrder)
        if (auto* v = dynamic_cast<CValue*>(object); v && v->TestValueFlags(CValue::kDrawnLine)) ++count;
    return count;
}

CExpressionMap* DestroyMap(CExpressionMap* map, BOOL deleteMap) {
    if (!map) return nullptr;
    std::vector<CObject*> values;
    map->ForEach([&](const CString&, CObject* v) { values.push_back(v); });
    map->RemoveAll();
    // Sorting brings equal pointers together, so an object stored under two keys is deleted only
    // once.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (CObject* v : values) delete v;
    if (deleteMap) {
        delete map;
        return nullptr;
    }
    return map;
}

BOOL FindFormula(const CExpressionMap* map, const char* name, int type, CObject*& value) {
    value = nullptr;
    return map ? map->FindFormula(name, type, value) : FALSE;
}
