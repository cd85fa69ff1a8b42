// CExpressionMap: the one container of the formula engine: a text-keyed
// map of value or formula objects that also remembers the order in which
// values were put in. Holds the formula library (keys: type character +
// name), the built-in functions, a formula's parameters and statements.
// The map does not delete values by itself; DestroyMap and the replacing
// insertions do.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"
#include "platform/Object.h"
#include "platform/WinTypes.h"

class CExpression;

// The key character of a formula type: 1 -> '1', 4 -> '2', 2 -> '3',
// 8 -> '4', 17 -> '5', 16 -> '6'; another value is its own character; 0 none.
char TypeToKeyChar(int type);

class CExpressionMap {
public:
    CExpressionMap() = default;
    virtual ~CExpressionMap();
    CExpressionMap(const CExpressionMap&) = delete;
    CExpressionMap& operator=(const CExpressionMap&) = delete;

    BOOL Lookup(const char* key, CObject*& value) const;
    template <typename T>
    BOOL Lookup(const char* key, T*& value) const {
        CObject* object = nullptr;
        const BOOL found = Lookup(key, object);
        value = found ? dynamic_cast<T*>(object) : nullptr;
        return found && value;
    }
    BOOL FindFormula(const char* name, int type, CObject*& value) const;
    BOOL LookupAnyType(const char* name, CObject*& value) const;
    void RemoveFormula(const char* name, int type);
    void RemoveFormulaOf(const char* name, const CExpression* formula);
    CObject* AddFormulaValue(const char* name, CObject* value);
    CObject*& operator[](const char* key);
    void SetAt(const char* key, CObject* value) { (*this)[key] = value; }
    BOOL RemoveKey(const char* key);

    void SetAtOrdered(const char* key, CObject* value);
    void SetAtOrderedFirst(const char* key, CObject* value, int position);
    void SetAtChained(const char* key, CObject* value);
    // The function table's insertion: replaces (and deletes) an old value.
    void Add(const char* key, CObject* value) { SetAtOrdered(key, value); }
    void RemoveFromOrder(CObject* value);
    void RemoveAll();

    int GetCount() const { return static_cast<int>(m_map.size()); }
    BOOL IsEmpty() const { return m_map.empty(); }
    int GetOrderedCount() const { return m_pOrder ? static_cast<int>(m_pOrder->size()) : 0; }
    CObject* GetOrderedAt(int i) const;
    const std::vector<CObject*>* GetOrderArray() const { return m_pOrder; }
    CString FindFormulaKeyByValue(const CObject* value) const;
    int CountFlaggedFormulas() const;

    // Every (key, value) pair, in no particular order.
    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& entry : m_map) f(CString(entry.first), entry.second);
    }

private:
    std::unordered_map<std::string, CObject*> m_map;
    std::vector<CObject*>* m_pOrder = nullptr;  // insertion order, made on first use
};

// Deletes every value of the map and empties it; with deleteMap also
// deletes the map and returns null, else returns the map.
CExpressionMap* DestroyMap(CExpressionMap* map, BOOL deleteMap);

// Type lookup in a library map; the type becomes the key's prefix.
BOOL FindFormula(const CExpressionMap* map, const char* name, int type, CObject*& value);
