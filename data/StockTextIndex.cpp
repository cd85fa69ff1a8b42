/*
 * Sends each key to one of two stores, chosen by PackShortKey. Adding, removing and looking up
 * apply the same test, so a key is sought only where it would have been put. The overloads for
 * codes and stocks reduce to the text form.
 */
#include "data/StockTextIndex.h"

#include "data/StockInfo.h"

void StockTextIndex::InitIndex(int size) {
    Clear();
    if (size > 0) m_short.Reserve(static_cast<size_t>(size));
}

bool StockTextIndex::Add(std::string_view text, int32_t value) {
    if (uint64_t key; PackShortKey(text, key)) return m_short.Insert(key, value);
    if (m_map.find(text) != m_map.end()) return false;
    m_map.emplace(std::string(text), value);
    return true;
}

bool StockTextIndex::Add(const StockCode& code, int32_t value) { return Add(CodeText(code), value); }

bool StockTextIndex::Add(const StockInfo* stock, int32_t value) {
    return stock ? Add(stock->m_code, value) : false;
}

bool StockTextIndex::Remove(std::string_view text) {
    if (uint64_t key; PackShortKey(text, key)) return m_short.Erase(key);
    auto it = m_map.find(text);
    if (it == m_map.end()) return false;
    m_map.erase(it);
    return true;
}

void StockTextIndex::Clear() {
    m_short.Clear();
    // Swapping with an empty temporary also releases the bucket array, which clear() may keep.
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>>().swap(m_map);
}

const int32_t* StockTextIndex::Lookup(std::string_view text) const {
    if (uint64_t key; PackShortKey(text, key)) return m_short.Find(key);
    auto it = m_map.find(text);
    // The pointer leads into the map itself and holds until that key is removed or the index
    // cleared.
    return it == m_map.end() ? nullptr : &it->second;
}

const int32_t* StockTextIndex::Lookup(const StockCode& code) const { return Lookup(CodeText(code)); }

const int32_t* StockTextIndex::Lookup(const StockInfo* stock) const {
    return stock ? Lookup(stock->m_code) : nullptr;
}
