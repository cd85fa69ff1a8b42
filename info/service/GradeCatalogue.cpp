/*
 * Turns split catalogue answers into maps keyed by number and into text tables, and shows these in
 * a combo box or a list control. The Build functions take two parallel vectors, the numbers and
 * their '|'-separated records, and refuse them when the lengths differ. Each map entry carries its
 * place in the answer as m_index, and FillGradeCombo lists by that place, not by number. Row 0 of
 * a CatalogueTable holds the headings, from which ShowTableInList makes the columns.
 */
#include "info/service/GradeCatalogue.h"

#include <cstdio>

#include "app/InfoServiceTable.h"
#include "info/service/InfoText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"

namespace {

constexpr std::string_view kItemSeparator("\x02", 1);

// Text that does not start with a number leaves the 0 in place, so 0 also means unreadable;
// ReadInt works the same way.
uint32_t ReadUnsigned(const std::string& text) {
    unsigned value = 0;
    std::sscanf(text.c_str(), "%u", &value);
    return value;
}

int32_t ReadInt(const std::string& text) {
    int value = 0;
    std::sscanf(text.c_str(), "%d", &value);
    return value;
}

// A byte 3 stands for a line break inside a record's text and becomes CR LF for display.
std::string LineBreaks(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\x03') out += "\r\n";
        else out += c;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& record) {
    std::vector<std::string> fields;
    SplitInfoText(record, fields, "|");
    return fields;
}

// Without a line break find gives npos, and substr returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// Searches entry by entry, since the map is keyed by number and not by place. The key is written
// on a hit only.
const GradeRecord* EntryAt(const GradeMap& map, int32_t index, uint32_t* key) {
    for (const auto& [number, record] : map)
        if (record.m_index == index) {
            *key = number;
            return &record;
        }
    return nullptr;
}

// The place of an entry in the answer's order: a number the answer repeats
// keeps its first place (its later record replaces the entry), a new one
// comes after those already there. The combo lists the places 0 to size - 1,
// so every entry must have one of them.
int32_t PlaceOf(const GradeMap& map, uint32_t number) {
    const auto found = map.find(number);
    return found != map.end() ? found->second.m_index : static_cast<int32_t>(map.size());
}

}  // namespace

// Keys and values come out parallel, keys[i] belonging to values[i]. When nothing follows the name
// the result is 0, with action already set but both vectors left as they were.
int ParseActionText(const std::string& text, std::string& action, std::vector<std::string>& keys,
                    std::vector<std::string>& values) {
    if (text.empty()) return 0;
    std::string name, rest;
    SplitFirst(text, name, rest, "=");
    action = "Action=" + name + "\r\n";
    if (rest.empty()) return 0;
    keys.clear();
    values.clear();
    std::vector<std::string> items;
    SplitInfoText(rest, items, kItemSeparator);
    for (const std::string& item : items) {
        std::string key, value;
        SplitFirst(item, key, value, "|");
        keys.push_back(key);
        values.push_back(value);
    }
    return values.empty() ? 0 : 1;
}

int BuildGradeTables(GradeMap& grades, CatalogueTable& criteria, CatalogueTable& fees,
                     const std::vector<std::string>& numbers, const std::vector<std::string>& records) {
    const size_t n = records.size();
    // Refused input returns before anything is cleared, so the caller's earlier tables survive.
    if (n == 0 || numbers.size() != n || Fields(records[0]).size() < 9) return 0;
    grades.clear();
    criteria.assign(n + 1, {});
    fees.assign(n + 1, {});
    criteria[0] = {"等级", "指标类型", "最小值"};
    fees[0] = {"等级", "一月", "季度", "半年"};
    size_t used = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::vector<std::string> f = Fields(records[i]);
        // f[9] is read below, so ten fields are needed. A shorter record leaves its row empty in
        // both tables, which keeps row i + 1 matched to record i, and makes the result 0 at the
        // end.
        if (f.size() <= 9) continue;
        const uint32_t number = ReadUnsigned(numbers[i]);
        // For the numbers 5, 3, 5 the places are 0, 1 and again 0, so two entries fill places 0
        // and 1 without a gap.
        const int32_t count = PlaceOf(grades, number);
        if (f[7].empty()) grades[number] = GradeRecord(count, f[0]);
        else grades[number] = GradeRecord(count, f[0], static_cast<int32_t>(ReadUnsigned(f[7])), LineBreaks(f[9]));
        criteria[i + 1] = {f[0], f[1] + "-" + f[2] + "元", f[6]};
        // The record has the fees in the reverse order of the headings: 500, 280, 100 in f[3] to
        // f[5] give the row 100元, 280元, 500元.
        fees[i + 1] = {f[0], f[5] + "元", f[4] + "元", f[3] + "元"};
        ++used;
    }
    return used == n ? 1 : 0;
}

int BuildServiceMaps(std::map<int32_t, int32_t>& serviceCategory, GradeMap& services, GradeMap& categories,
                     const std::vector<std::string>& numbers, const std::vector<std::string>& records) {
    if (records.empty() || numbers.size() != records.size()) return 0;
    // Unlike these two maps, categories is not cleared: its entries from earlier calls stay, and
    // new ones take the next places.
    serviceCategory.clear();
    services.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        const std::vector<std::string> f = Fields(records[i]);
        if (f.size() < 4) continue;
        const int32_t category = ReadInt(numbers[i]);
        // The GradeMaps have unsigned keys, so -1 is stored there as 4294967295, while
        // serviceCategory keeps the signed number.
        const uint32_t categoryKey = static_cast<uint32_t>(category);
        // The first record of a category names it, even if its service is skipped below. The size
        // is read before the assignment inserts the key, so the first category gets place 0.
        if (!categories.count(categoryKey))
            categories[categoryKey] = GradeRecord(static_cast<int32_t>(categories.size()), f[0]);
        const int32_t service = ReadInt(f[1]);
        const uint32_t serviceKey = static_cast<uint32_t>(service);
        // The first usable record of a service wins; later ones change neither its entry nor its
        // category.
        if (services.count(serviceKey)) continue;
        std::vector<std::string> parts;
        // The zero result is tested first, so parts[0] is not read from an empty vector.
        if (SplitInfoText(f[2], parts, ",") == 0 || parts[0].empty()) continue;
        if (parts.size() > 1 && ReadInt(parts[1]) > 0) continue;
        const int32_t count = static_cast<int32_t>(services.size());
        if (f[3].empty()) services[serviceKey] = GradeRecord(count, parts[0]);
        else services[serviceKey] = GradeRecord(count, f[3], 1, parts[0]);
        serviceCategory[service] = category;
    }
    return 1;
}

// The combo may be null: departments is filled all the same, but the result is then
// FillGradeCombo's 0.
int BuildDepartmentMap(GradeMap& departments, const std::vector<std::string>& numbers,
                       const std::vector<std::string>& records, CComboBox* combo, int flag) {
    if (numbers.empty() || numbers.size() != records.size()) return 0;
    if (combo) combo->ResetContent();
    departments.clear();
    std::vector<uint32_t> keys;
    ParseNumberList(numbers, &keys);
    // The parsed keys may be fewer than the records, so both lengths bound the loop. PlaceOf runs
    // before operator[] inserts the key; otherwise it would find the new, still blank entry.
    for (size_t i = 0; i < records.size() && i < keys.size(); ++i)
        departments[keys[i]] = GradeRecord(PlaceOf(departments, keys[i]), records[i].substr(0, records[i].find('|')));
    return FillGradeCombo(departments, combo, -1, flag);
}

// With flag 1 the places run backwards and the account's first applicable grade is selected by
// name; preselect counts only if the account names none. Otherwise preselect is the row itself. An
// empty map leaves the combo as it was.
int FillGradeCombo(const GradeMap& map, CComboBox* combo, int preselect, int flag) {
    if (!combo || map.empty()) return 0;
    combo->ResetContent();
    const int n = static_cast<int>(map.size());
    const std::string wanted = FirstLine(GetInfoServiceTable().GetAccount().applicableGrades);
    int chosen = -1;
    for (int step = 0; step < n; ++step) {
        // With three entries and flag 1 the steps 0, 1, 2 take places 2, 1, 0, so preselect 0
        // means the entry added last.
        const int index = flag == 1 ? n - 1 - step : step;
        uint32_t key = 0;
        const GradeRecord* record = EntryAt(map, index, &key);
        if (!record) continue;
        const int item = combo->AddString(record->m_name.c_str());
        combo->SetItemData(item, key);
        if (flag == 1 && (wanted.empty() ? index == preselect : record->m_name == wanted)) chosen = item;
    }
    if (flag != 1 && preselect >= 0 && preselect < n) chosen = preselect;
    if (chosen >= 0) combo->SetCurSel(chosen);
    return 1;
}

void ShowTableInList(CListCtrl* list, const CatalogueTable& table, const std::vector<int>* widths, int select,
                     int fullRow) {
    if (!list || table.empty() || table[0].empty()) return;
    list->DeleteAllItems();
    // Deleting column 0 moves the next one into its place, so repeating it until it fails removes
    // them all.
    while (list->DeleteColumn(0)) {
    }
    if (fullRow == 1) list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (size_t c = 0; c < table[0].size(); ++c) {
        const int width = widths && c < widths->size() ? (*widths)[c] : 80;
        list->InsertColumn(static_cast<int>(c), table[0][c].c_str(), LVCFMT_LEFT, width);
    }
    for (size_t r = 1; r < table.size(); ++r) {
        const std::vector<std::string>& row = table[r];
        // An empty table row still becomes a blank item, so item r - 1 stays matched to table row
        // r.
        const int item = list->InsertItem(static_cast<int>(r - 1), row.empty() ? "" : row[0].c_str());
        for (size_t c = 1; c < row.size() && c < table[0].size(); ++c)
            list->SetItemText(item, static_cast<int>(c), row[c].c_str());
    }
    // The heading row is not an item: a table of 4 rows has items 0 to 2, hence size - 2. A select
    // outside that range, such as -1, selects nothing.
    if (select >= 0 && select <= static_cast<int>(table.size()) - 2) {
        list->SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list->EnsureVisible(select, FALSE);
    }
}
