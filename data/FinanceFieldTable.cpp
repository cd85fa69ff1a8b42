/*
 * Maps the short finance codes to their ids through one table shared by the whole process. The
 * first build fills it under a lock and publishes its pointer; later builds return the same table,
 * and lookups get null until a build has run. Readers take the pointer without the lock, so the
 * build belongs before their first use.
 */
#include "data/FinanceFieldTable.h"

#include <iterator>
#include <memory>
#include <mutex>

namespace {
// The codes in id order: code i has the id 50000 + i; "RQ" (50118) is the
// report date.
constexpr const char* kFieldCodes[] = {
    "ZGB", "GJG", "FQRG", "FRG", "NBZGG", "LTAG", "ZPG", "HG", "BG", "YXG",
    "HBZJ", "DQTZJE", "YSZKJE", "YSZK", "YSPJ", "YSGL", "YSLX", "CHJE", "LDZC", "CQTZJE",
    "GDZCHJ", "GDZCJZ", "WXZC", "WXJQTZC", "ZZC", "DQJK", "YFZK", "LDFZ", "CQFZ", "FZHJ",
    "SSGDQY", "GDQYHJ", "GB", "ZBGJ", "YYGJ", "WFPLR", "FZHGDQYZJ", "ZYYWSR", "ZYYWSRJE", "ZYYWCB",
    "ZYYWLR", "QTYWLR", "BTSR", "YYWSR", "YYWZC", "YYFY", "GLFY", "CWFY", "YYLR", "TZSY",
    "LRZE", "SDS", "JLR", "KGFPLR", "KCFJCXSYHDJLR", "JYHDXJLR", "JYHDXJLC", "JYHDXJJE", "TZXJLR", "TZXJLC",
    "TZXJJE", "CCXJLR", "CCXJLC", "CCXJJE", "XJJDJWJZJE", "XSSPSDDXJ", "YSZKZE", "HZZB", "YSZKJEZZCZEBL", "YSZK1",
    "YSZK2", "YSZK3", "YSZK4", "QTYSZKZE", "QTYSK1", "QTYSK2", "QTYSK3", "QTYSK4", "MGSYKC", "MGTBSY",
    "MGJQSY", "MGSY", "MGJZC", "TZHMGJZC", "MGZBGJJ", "MGWFPLR", "MGXJJLL", "MGJYHDXJLL", "XSMLL", "ZYYWLRL",
    "XSJLL", "ZZCSYL", "JZCSYL", "JQJZCSYL", "YSZKZZL", "CHZZL", "GDZCZZL", "GDQYZZL", "ZZCZZL", "LDBL",
    "SDBL", "LXBZBS", "GDQYYGDZCBL", "CQFZYYYZJBL", "ZCFZBL", "GDQYBL", "GDZCBL", "ZYYWSRZZL", "YYLRZZL", "SHLRZZL",
    "JZCZZL", "LRZEZZL", "ZZCZZHANGL", "ZGDS", "LJZJ", "YLZD1", "YLZD2", "YLZD3", "RQ",
};
// 118 value codes and the report date; a code added or dropped in the list would shift the ids of
// those after it.
static_assert(std::size(kFieldCodes) == 119);
constexpr int kBase = 50000;
constexpr int kDeferred = 114;  // LJZJ goes in after YLZD3
constexpr int kDateIndex = 118;

std::mutex g_buildLock;
FinanceFieldTable* g_table = nullptr;
std::vector<std::unique_ptr<FinanceFieldTable>> g_tables;  // never freed before exit
}  // namespace

const FinanceFieldEntry* FinanceFieldTable::Find(const std::string& code) const {
    const auto it = m_entries.find(code);
    return it == m_entries.end() ? nullptr : &it->second;
}

void FinanceFieldTable::Add(const char* code, int32_t id) {
    m_entries.reserve(120);
    // The entry keeps the pointer it is given, so the text must outlive the table, as string
    // literals do. Adding a code twice would replace its entry but list it twice in the order.
    m_entries[code] = FinanceFieldEntry{id, code};
    m_order.emplace_back(code);
}

FinanceFieldTable* BuildFinanceFieldTable() {
    std::lock_guard lock(g_buildLock);
    if (g_table) return g_table;
    auto table = std::make_unique<FinanceFieldTable>();
    for (int i = 0; i < kDateIndex; ++i)
        if (i != kDeferred) table->Add(kFieldCodes[i], kBase + i);
    // Only the listing order differs here: LJZJ keeps the id 50114 but follows 50117, and the date
    // code comes last.
    table->Add(kFieldCodes[kDeferred], kBase + kDeferred);
    table->Add(kFieldCodes[kDateIndex], kBase + kDateIndex);
    g_tables.push_back(std::move(table));
    // Set only when the table is filled, so the pointer is not published halfway through the
    // build.
    g_table = g_tables.back().get();
    return g_table;
}

const FinanceFieldTable* GetFinanceFieldTable() { return g_table; }

FinanceFieldTable** GetFinanceFieldTableAddress() { return &g_table; }

void ResetFinanceFieldTableForTesting() {
    std::lock_guard lock(g_buildLock);
    // The old table stays in g_tables, so entries already handed out remain valid; the next build
    // makes a new one.
    g_table = nullptr;
}
