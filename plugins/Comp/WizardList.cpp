/*
 * Turns the text typed into the keyboard wizard into a list of matches. TakeEntries, SetPageHotKey
 * and the indicator source supply the data, and Find walks it group by group, sharing one limit,
 * so an early group can use up the room of a later one. Quick numbers come from a fixed table, but
 * those tied to a market are listed only while HasMarket finds stocks of that market in the kinds
 * taken last.
 */
#include "plugins/Comp/WizardList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/HandleRegistry.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct MarketName {
    WORD type;
    const char* name;
};

// The markets of the quick numbers.
constexpr MarketName kMarketNames[] = {
    {0x1141, "所有A股"},  {0x1101, "上证A股"},  {0x1102, "上证B股"},  {0x1201, "深证A股"},
    {0x1202, "深证B股"},  {0x1103, "上证债券"}, {0x1203, "深证债券"}, {0x1104, "上证基金"},
    {0x1204, "深证基金"}, {0x1206, "中小企业板"}, {0x1208, "深证其他"}, {0x120B, "创业板"},
    {0x110E, "上证其他"},
};

std::string MarketNameOf(WORD type) {
    for (const MarketName& m : kMarketNames)
        if (m.type == type) return m.name;
    return {};
}

struct QuickNumber {
    const char* number;
    WORD market;        // 0: no market needed
    const char* label;  // with a market: what follows its name
};

// Every quick number the page frames and pages act on; the two-digit
// page numbers are the page keys F1 to F10.
constexpr QuickNumber kQuickNumbers[] = {
    {"0", 0, "首页"},
    {"1", 0x1101, ""}, {"2", 0x1102, ""}, {"3", 0x1201, ""}, {"4", 0x1202, ""}, {"5", 0x1103, ""},
    {"6", 0x1203, ""}, {"7", 0x1208, ""}, {"8", 0x120B, ""}, {"9", 0x1206, ""},
    {"01", 0, "成交明细"}, {"02", 0, "分价表"}, {"03", 0, "上证领先"}, {"04", 0, "深证领先"},
    {"05", 0, "分时/K线切换"}, {"06", 0, "自选板块"}, {"07", 0, "上一周期"}, {"08", 0, "下一周期"},
    {"09", 0, "画线工具条"}, {"10", 0, "个股资料"},
    {"31", 0x110E, "涨幅排名"},
    {"51", 0, "快捷板块1"}, {"52", 0, "快捷板块2"}, {"53", 0, "快捷板块3"}, {"54", 0, "快捷板块4"},
    {"55", 0, "快捷板块5"}, {"56", 0, "快捷板块6"}, {"57", 0, "快捷板块7"}, {"58", 0, "快捷板块8"},
    {"60", 0x1141, "涨幅排名"}, {"61", 0x1101, "涨幅排名"}, {"62", 0x1102, "涨幅排名"},
    {"63", 0x1201, "涨幅排名"}, {"64", 0x1202, "涨幅排名"}, {"65", 0x1103, "涨幅排名"},
    {"66", 0x1203, "涨幅排名"}, {"67", 0x1104, "涨幅排名"}, {"68", 0x1204, "涨幅排名"},
    {"69", 0x1206, "涨幅排名"}, {"70", 0x120B, "涨幅排名"},
    {"71", 0, "上证信息"}, {"72", 0, "深证信息"}, {"73", 0, "券商信息1"}, {"74", 0, "券商信息2"},
    {"75", 0, "财经信息"}, {"76", 0, "紧急公告"},
    {"80", 0x1141, "综合排名"}, {"81", 0x1101, "综合排名"}, {"82", 0x1102, "综合排名"},
    {"83", 0x1201, "综合排名"}, {"84", 0x1202, "综合排名"}, {"85", 0x1103, "综合排名"},
    {"86", 0x1203, "综合排名"}, {"87", 0x1208, "综合排名"}, {"89", 0x1206, "综合排名"},
    {"90", 0x120B, "综合排名"},
};

// Numbers are compared as text, not by value: "1" opens a market while "01" is a page key.
const QuickNumber* FindQuickNumber(const std::string& number) {
    for (const QuickNumber& q : kQuickNumbers)
        if (number == q.number) return &q;
    return nullptr;
}

}  // namespace

bool FieldBeginsWith(const char* field, size_t size, const std::string& text) {
    // Empty text is refused, since it would otherwise match every field.
    if (text.empty() || text.size() > size) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // The zero test comes first so that text running past a short field fails instead of
        // comparing the bytes behind its end.
        if (field[i] == 0 || Lower(field[i]) != Lower(text[i])) return false;
    }
    return true;
}

bool InitialsBeginWith(const char (&initials)[16], const std::string& text) {
    // The variants start at bytes 0, 4, 8 and 12. Each is compared with size 4, so a text of five
    // letters or more matches none and never runs on into the next variant.
    for (size_t group = 0; group < 16; group += 4)
        if (FieldBeginsWith(initials + group, 4, text)) return true;
    return false;
}

std::string QuickNumberLabel(const std::string& number, const std::function<bool(WORD)>& marketKnown) {
    const QuickNumber* quick = FindQuickNumber(number);
    // Four digits: item n mod 100 of the ranking of the market of n / 100.
    if (!quick && number.size() == 4 && AllDigits(number)) {
        const QuickNumber* group = FindQuickNumber(number.substr(0, 2));
        const int first = std::atoi(number.substr(0, 2).c_str());
        // Only the 综合排名 groups take item numbers, and 87 is left out although it is in the table.
        // For example 8105 gives group 81, market 0x1101 and item 8105 % 100 = 5, hence 上证A股综合排名
        // 第5项.
        if (!group || first < 80 || first > 90 || first == 87 || first == 88) return {};
        if (!marketKnown(group->market)) return {};
        return MarketNameOf(group->market) + "综合排名 第" + std::to_string(std::atoi(number.c_str()) % 100) + "项";
    }
    if (!quick) return {};
    // Numbers without a market are complete as they stand and do not ask marketKnown.
    if (!quick->market) return quick->label;
    if (!marketKnown(quick->market)) return {};
    return MarketNameOf(quick->market) + quick->label;
}

int WizardList::TakeEntries(const WizardEntryBlock& block) {
    // Cleared before the block is looked at, so a block that does not resolve or has no entries
    // leaves the list empty, not at its old state.
    m_kinds.clear();
    const auto* entries = handles::ResolveAs<const WizardEntry>(block.entries);
    if (!entries || block.count <= 0) return 0;
    for (int i = 0; i < block.count; ++i) {
        const WizardEntry& entry = entries[i];
        const auto* stocks = handles::ResolveAs<const StockInfoRecord>(entry.stocks);
        // Only an entry that claims stocks but cannot deliver them is skipped. One with a count of
        // zero is kept as an empty kind: it counts in the result, yet HasMarket does not take it
        // for a present market.
        if (!stocks && entry.stockCount > 0) continue;
        MarketKind kind;
        kind.type = entry.marketType;
        // The records are copied, so later searches do not depend on the caller's memory.
        if (entry.stockCount > 0) kind.stocks.assign(stocks, stocks + entry.stockCount);
        m_kinds.push_back(std::move(kind));
    }
    return static_cast<int>(m_kinds.size());
}

void WizardList::SetPageHotKey(const std::string& hotKey, const std::string& name, bool remove) {
    // A page is identified by its name, so giving it a new key first drops the old one. Two pages
    // may share one hot key, and an empty hot key just removes the page.
    std::erase_if(m_pages, [&](const auto& page) { return page.second == name; });
    if (!remove && !hotKey.empty()) m_pages.emplace_back(hotKey, name);
}

bool WizardList::HasMarket(WORD type) const {
    // "All A shares" stands for the A shares of both exchanges.
    if (type == 0x1141) return HasMarket(0x1101) || HasMarket(0x1201);
    return std::any_of(m_kinds.begin(), m_kinds.end(),
                       [&](const MarketKind& k) { return k.type == type && !k.stocks.empty(); });
}

void WizardList::AddNumbers(const std::string& text, bool exact, size_t limit, std::vector<Match>& found) const {
    if (!AllDigits(text)) return;
    const auto known = [this](WORD type) { return HasMarket(type); };
    // Both modes add through here: the limit is checked first, and a number with an empty label,
    // such as one of an absent market, gives no line.
    auto add = [&](const std::string& number) {
        if (found.size() >= limit) return;
        const std::string label = QuickNumberLabel(number, known);
        if (label.empty()) return;
        Match match;
        match.kind = Kind::Number;
        match.hotKey = number;
        match.pageName = label;
        found.push_back(std::move(match));
    };
    if (exact) return add(text);
    for (const QuickNumber& q : kQuickNumbers) {
        const std::string number = q.number;
        // Strictly longer, because Find has already added the number that equals the text. Typing
        // "8" lists 8 first and here adds 80 to 87 and 89, as far as their markets are held.
        // Four-digit numbers are not in the table and so appear only when typed in full.
        if (number.size() > text.size() && number.compare(0, text.size(), text) == 0) add(number);
    }
}

std::vector<WizardList::Match> WizardList::Find(const std::string& text, size_t limit) const {
    std::vector<Match> found;
    if (text.empty()) return found;
    AddNumbers(text, true, limit, found);
    // A whole market repeats the stocks of its kinds: each code once.
    std::vector<const StockInfoRecord*> seen;
    for (const MarketKind& kind : m_kinds) {
        for (const StockInfoRecord& stock : kind.stocks) {
            if (found.size() >= limit) return found;
            if (!FieldBeginsWith(stock.m_code.m_szCode, sizeof stock.m_code.m_szCode, text) &&
                !InitialsBeginWith(stock.m_szShortCode, text))
                continue;
            // Codes are compared as raw bytes over the whole code record. The scan stays short
            // because seen grows only with the matches, which the limit bounds.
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
    AddNumbers(text, false, limit, found);
    if (m_indicators) {
        // The source is asked anew on each search, so nothing of the library is cached here;
        // entries without a value are passed over.
        for (const Indicator& indicator : m_indicators()) {
            if (found.size() >= limit) return found;
            if (!indicator.value || !FieldBeginsWith(indicator.name.c_str(), indicator.name.size(), text)) continue;
            Match match;
            match.kind = Kind::Indicator;
            match.hotKey = indicator.name;
            match.pageName = indicator.description;
            match.formula = indicator.value;
            found.push_back(std::move(match));
        }
    }
    for (const auto& [hotKey, name] : m_pages) {
        if (found.size() >= limit) break;
        if (!FieldBeginsWith(hotKey.c_str(), hotKey.size(), text)) continue;
        Match match;
        match.kind = Kind::Page;
        match.hotKey = hotKey;
        match.pageName = name;
        found.push_back(match);
    }
    return found;
}
