#include "tasks/TaskRecords.h"

#include "formula/FormulaValues.h"

int TaskResultRecord::AddColumn(int id, const char* name) {
    m_columns.push_back(TaskColumn{id, CString(name ? name : "")});
    return id;
}

void TaskResultRecord::Clear() {
    m_columns.clear();
    m_numbers.clear();
    m_texts.clear();
    m_nTag = 0;
}

void TaskResultRecord::ResetValues() {
    for (auto& entry : m_numbers) entry.second = InvalidFormulaValue;
    for (auto& entry : m_texts) entry.second.Empty();
}

const double* TaskResultRecord::FindNumber(int id) const {
    auto it = m_numbers.find(id);
    return it == m_numbers.end() ? nullptr : &it->second;
}

const CString* TaskResultRecord::FindText(int id) const {
    auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

int DataColumnDef::EvaluateAt(TaskResultRecord& record, CVqDataSource& source, int bar) const {
    if (!m_evaluator) return -1;
    double value = InvalidFormulaValue;
    const int flag = m_evaluator(value, source, m_params, bar);
    if (!HasValue(value)) return flag;
    if (flag == kTextFlag)
        record.SetText(m_nId, CString::Formatted("%.0f", value));
    else
        record.SetNumber(m_nId, value);
    return flag;
}
