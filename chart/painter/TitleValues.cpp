/*
 * Reads a line's value at a bar and decides whether a zero there counts.
 */
#include "chart/painter/TitleValues.h"

#include "app/FormulaNumber.h"
#include "app/OutputLine.h"

namespace {

bool Holds(const COutputLine* line, int bar) {
    const FormulaNumber* values = line ? line->GetValues() : nullptr;
    return values && bar >= 0 && bar < line->GetCount() && values[bar].GetValue() != InvalidFormulaValue;
}

}  // namespace

bool TitleValueAt(const std::vector<const COutputLine*>& lines, size_t index, int bar, double& value) {
    if (index >= lines.size() || !Holds(lines[index], bar)) return false;
    value = lines[index]->GetValues()[bar].GetValue();
    if (value != 0) return true;
    // A nonzero value has returned above. A zero is refused if another line lacks a value at this
    // bar; lines that report HasNoValues are ignored.
    for (const COutputLine* other : lines)
        if (other && other != lines[index] && !other->HasNoValues() && !Holds(other, bar)) return false;
    return true;
}
