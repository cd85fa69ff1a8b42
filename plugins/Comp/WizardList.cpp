#include "plugins/Comp/WizardList.h"

#include <algorithm>
#include <cstring>

#include "platform/HandleRegistry.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool FieldBeginsWith(const char* field, size_t size, const std::string& text) {
    if (text.empty() || text.size() > size) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (field[i] == 0 || Lower(field[i]) != Lower(text[i])) return false;
    }
    return true;
}

int WizardList::TakeEntries(const WizardEntryBlock& block) {
    m_kinds.clear();
    const auto* entries = handles::ResolveAs<const WizardEntry>(block.entries);
    if (!entries || block.count <= 0) return 0;
    for (int i = 0; i < block.count; ++i) {
        const WizardEntry& entry = entries[i];
        const auto* stocks = handles::ResolveAs<const StockInfoRecord>(entry.stocks);
        if (!stocks && entry.stockCount > 0) continue;
        Kind kind;
        kind.type = entry.marketType;
        if (entry.stockCount > 0) kind.stocks.assign(stocks, stocks + entry.stockCount);
        m_kinds.push_back(std::move(kind));
    }
    return static_cast<int>(m_kinds.size());
}

void WizardList::SetPageHotKey(const std::string& hotKey, const std::string& name, bool remove) {
    std::erase_if(m_pages, [&](const auto& page) { return page.second == name; });
    if (!remove && !hotKey.empty()) m_pages.emplace_back(hotKey, name);
}

std::vector<WizardList::Match> WizardList::Find(const std::string& text, size_t limit) const {
    std::vector<Match> found;
    if (text.empty()) return found;
    // A whole market repeats the stocks of its kinds: each code once.
    std::vector<const StockInfoRecord*> seen;
    for (const Kind& kind : m_kinds) {
        for (const StockInfoRecord& stock : kind.stocks) {
            if (found.size() >= limit) return found;
            if (!FieldBeginsWith(stock.m_code.m_szCode, sizeof stock.m_code.m_szCode, text) &&
                !FieldBeginsWith(stock.m_szShortCode, sizeof stock.m_szShortCode, text))
                continue;
            const bool repeated = std::any_of(seen.begin(), seen.end(), [&](const StockInfoRecord* s) {
                return std::memcmp(&s->m_code, &stock.m_code, sizeof stock.m_code) == 0;
            });
            if (repeated) continue;
            seen.push_back(&stock);
            Match match;
            match.stock = stock;
            found.push_back(match);
        }
    }
    for (const auto& [hotKey, name] : m_pages) {
        if (found.size() >= limit) break;
        if (!FieldBeginsWith(hotKey.c_str(), hotKey.size(), text)) continue;
        Match match;
        match.page = true;
        match.hotKey = hotKey;
        match.pageName = name;
        found.push_back(match);
    }
    return found;
}
