/*
 * Finds the stock linked to another through pairs read from an ini file. Map loads the file when
 * the table is empty and looks the stock up by code; Load parses each side of a pair, resolves it
 * to a known stock and stores both directions.
 */
#include "pages/split/StockLinkMap.h"

#include <cctype>
#include <cstdlib>

#include "app/DirectoryTable.h"
#include "data/MarketRegistry.h"
#include "platform/IniFile.h"

namespace {

constexpr const char* kLinkFile = "StockToStock.ini";

std::string CodeKey(const StockCode& code) { return code.GetCode().GetString(); }

// "1101.600000": the stock, or null when the text has no two parts or the
// stock is unknown.
const StockInfo* ParseLinkedStock(std::string_view text) {
    const size_t dot = text.find('.');
    // The market part has one to four digits: in "1101.600000" dot is 4, type becomes 0x1101 and
    // the code "600000".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= text.size() || dot > 4) return nullptr;
    const std::string market(text.substr(0, dot));
    char* end = nullptr;
    const unsigned long type = std::strtoul(market.c_str(), &end, 16);
    if (!end || *end != '\0' || type > 0xFFFF) return nullptr;
    std::string code(text.substr(dot + 1, 6));
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    StockCode wanted{};
    wanted.m_wMarket = static_cast<WORD>(type);
    wanted.SetCodeText(code);
    return FindStock(&wanted, false);
}

}  // namespace

StockLinkMap& StockLinkMap::Shared() {
    static StockLinkMap map;
    return map;
}

int StockLinkMap::Load(std::string_view bytes) {
    m_pairs.clear();
    const ini::IniDocument doc = ini::IniDocument::Parse(bytes);
    for (const auto& [key, raw] : doc.Pairs("code")) {
        const StockInfo* from = ParseLinkedStock(key);
        const StockInfo* to = ParseLinkedStock(ini::StripQuotes(raw));
        if (!from || !to) continue;
        // A code that occurs in several pairs keeps the last one.
        m_pairs[CodeKey(from->m_code)] = *to;
        m_pairs[CodeKey(to->m_code)] = *from;
    }
    return static_cast<int>(m_pairs.size());
}

const StockInfo* StockLinkMap::Map(const StockInfo* stock) {
    if (!stock) return nullptr;
    if (m_pairs.empty()) {
        const CString path = GetDirectory(DIR_SETTING) + kLinkFile;
        const auto doc = ini::Load(path.view());
        // Without the file the stock maps to itself, whereas a stock with no pair gives null.
        if (!doc) return stock;
        m_pairs.clear();
        Load(doc->Serialize());
    }
    const auto it = m_pairs.find(CodeKey(stock->m_code));
    // The pointer leads into the map and dies with the next Load or Clear.
    return it == m_pairs.end() ? nullptr : &it->second;
}
