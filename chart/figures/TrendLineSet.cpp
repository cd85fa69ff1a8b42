/*
 * Keeps a map from line id to an owned value buffer, with names and colours taken from one
 * constant table. AddLines creates lines without buffers, ResizeLines then gives each of them its
 * slots, and ClearLines zeroes the values without changing the sizes. Figures reach a line through
 * Find or Lines and may hold its pointer only until the line is removed.
 */
#include "chart/figures/TrendLineSet.h"

#include <algorithm>
#include <array>

#include "app/EnvItems.h"

namespace {

struct LineSpec {
    const char* name;
    COLORREF color;
};

// The row position is the line id, so rows must not be reordered: row 0 is "成交价" and row 26 is
// "IOPV".
constexpr LineSpec kLineSpecs[kTrendLineIdCount] = {
    {"成交价", RGB(255, 255, 255)},     {"成交量", RGB(0, 255, 255)},       {"ETF买1", RGB(255, 0, 255)},
    {"ETF买2", RGB(234, 234, 0)},       {"ETF买3", RGB(174, 0, 174)},       {"ETF买4", RGB(0, 255, 255)},
    {"ETF买5", RGB(0, 0, 255)},         {"ETF卖1", RGB(128, 128, 128)},     {"ETF卖2", RGB(128, 128, 0)},
    {"ETF卖3", RGB(128, 0, 0)},         {"ETF卖4", RGB(0, 128, 128)},       {"ETF卖5", RGB(0, 0, 128)},
    {"股份买1", RGB(0, 0, 255)},        {"股份买2", RGB(123, 123, 192)},    {"股份买3", RGB(102, 102, 102)},
    {"股份买4", RGB(255, 0, 0)},        {"股份买5", RGB(255, 173, 91)},     {"股份卖1", RGB(60, 179, 113)},
    {"股份卖2", RGB(255, 255, 0)},      {"股份卖3", RGB(0, 255, 0)},        {"股份卖4", RGB(104, 131, 139)},
    {"股份卖5", RGB(255, 255, 255)},    {"ETF卖自动", RGB(0, 128, 0)},      {"ETF买自动", RGB(0, 255, 0)},
    {"股份买自动", RGB(50, 205, 50)},   {"股份卖自动", RGB(108, 108, 108)}, {"IOPV", RGB(0, 200, 208)},
    {"成本线1", RGB(106, 106, 106)},    {"成本线2", RGB(110, 110, 110)},
};

// The program-wide attribute table, filled on first use (GUI thread).
const std::array<CLineAttr, kTrendLineIdCount>& LineAttrs() {
    // Built once and never changed afterwards, so the pointers that LineAttr hands out stay valid
    // while lines come and go.
    static const std::array<CLineAttr, kTrendLineIdCount> attrs = [] {
        std::array<CLineAttr, kTrendLineIdCount> a{};
        for (int i = 0; i < kTrendLineIdCount; ++i) a[i] = CLineAttr(0, kLineSpecs[i].color, kLineSpecs[i].name, 1, 0);
        return a;
    }();
    return attrs;
}

}  // namespace

// An unchanged size keeps the old values, so call ClearLines when zeros are needed; a changed size
// zeroes every slot, including those that existed before.
void TrendLine::Allocate(int n) {
    if (n < 1) {
        data.clear();
        data.shrink_to_fit();
        return;
    }
    if (static_cast<int>(data.size()) == n) return;
    data.assign(static_cast<size_t>(n), 0);
}

TrendLineSet::TrendLineSet() { LineAttrs(); }

TrendLineSet::~TrendLineSet() { RemoveAllLines(); }

const CLineAttr* TrendLineSet::LineAttr(int id) {
    if (id < 0 || id >= kTrendLineIdCount) return nullptr;
    return &LineAttrs()[static_cast<size_t>(id)];
}

void TrendLineSet::AddLines(std::initializer_list<int> ids) {
    for (int id : ids) {
        // -1 ends the list early: ids after it are not added.
        if (id == -1) break;
        if (m_lines.count(static_cast<int16_t>(id))) continue;
        auto line = std::make_unique<TrendLine>();
        // The attribute belongs to the shared table; the line only points at it.
        line->attr = LineAttr(id);
        m_lines.emplace(static_cast<int16_t>(id), std::move(line));
    }
}

int TrendLineSet::ResizeLines(int n) {
    for (auto& entry : m_lines) entry.second->Allocate(n);
    return 1;
}

void TrendLineSet::ClearLines() {
    for (auto& entry : m_lines)
        if (entry.second->HasData()) std::fill(entry.second->data.begin(), entry.second->data.end(), 0);
}

void TrendLineSet::RemoveAllLines() { m_lines.clear(); }

void TrendLineSet::RemoveLine(int id) { m_lines.erase(static_cast<int16_t>(id)); }

// The map is ordered by id, so the smallest ids come first and max cuts off the largest: a set of
// 0, 1, 5 and 26 with max 1 gives only 5.
int TrendLineSet::CollectExtraIds(int16_t* out, int max) const {
    int n = 0;
    for (const auto& entry : m_lines) {
        if (n >= max) break;
        if (!entry.second || entry.first == 0 || entry.first == 1) continue;
        out[n++] = entry.first;
    }
    return n;
}

void TrendLineSet::SetSelectedIds(int16_t a, int16_t b, int16_t c, int16_t d) {
    m_selected[0] = a;
    m_selected[1] = b;
    m_selected[2] = c;
    m_selected[3] = d;
}

void TrendLineSet::GetSelectedIds(int16_t out[4]) const { std::copy(m_selected, m_selected + 4, out); }

TrendLine* TrendLineSet::Find(int id) {
    auto it = m_lines.find(static_cast<int16_t>(id));
    return it == m_lines.end() ? nullptr : it->second.get();
}
