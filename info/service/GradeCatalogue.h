// The grade and service catalogue of the information service: "Action="
// text answers split into keys and records, the maps from grade,
// department or service numbers to their entries, the criteria and fee
// tables of the grades, the combo boxes of grades or departments and a
// table shown in a list view. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CComboBox;
class CListCtrl;

// One entry of a catalogue map.
struct GradeRecord {
    GradeRecord() = default;
    GradeRecord(int32_t index, std::string name) : m_index(index), m_name(std::move(name)) {}
    GradeRecord(int32_t index, std::string name, int32_t value, std::string text)
        : m_index(index), m_name(std::move(name)), m_value(value), m_text(std::move(text)) {}
    int32_t m_index = 0;   // place in the answer's order
    std::string m_name;
    int32_t m_value = 0;   // grade: its flag; service: the grades offering it, OR-ed
    std::string m_text;    // grade: agreement; service: content or link
};

using GradeMap = std::map<uint32_t, GradeRecord>;
using CatalogueTable = std::vector<std::vector<std::string>>;

// "name=key|value<0x02>key|value...": action = "Action=" + name + CR LF,
// keys and values in order. 1 when a value was read.
int ParseActionText(const std::string& text, std::string& action, std::vector<std::string>& keys,
                    std::vector<std::string>& values);
// Grades of "Action=getrankinfo": the map, the criteria table (等级,
// 指标类型, 最小值) and the fee table (等级, 一月, 季度, 半年). Records of
// nine fields or fewer are skipped. 1 when every record was used.
int BuildGradeTables(GradeMap& grades, CatalogueTable& criteria, CatalogueTable& fees,
                     const std::vector<std::string>& numbers, const std::vector<std::string>& records);
// Services of "Action=getservicedetail": service → category, the services
// and the categories (kept, only added to). 1 unless the arrays are empty
// or of unequal length.
int BuildServiceMaps(std::map<int32_t, int32_t>& serviceCategory, GradeMap& services, GradeMap& categories,
                     const std::vector<std::string>& numbers, const std::vector<std::string>& records);
// Departments of "Action=getdepartment", then the combo filled (flag as
// FillGradeCombo). 0 without combo, numbers or for unequal counts.
int BuildDepartmentMap(GradeMap& departments, const std::vector<std::string>& numbers,
                       const std::vector<std::string>& records, CComboBox* combo, int flag);
// Fills the combo from the map by entry index: flag 0 ascending, the entry
// at place preselect selected; flag 1 descending, the entry named by the
// first line of the applicable grades selected (without one, the entry of
// index preselect). Item data: the map key. 0 without combo or entries.
int FillGradeCombo(const GradeMap& map, CComboBox* combo, int preselect, int flag);
// The table in the list: a column per header cell (widths, else 80
// pixels), an item per further row; the row selected and shown when it
// lies in the table.
void ShowTableInList(CListCtrl* list, const CatalogueTable& table, const std::vector<int>* widths, int select,
                     int fullRow);
