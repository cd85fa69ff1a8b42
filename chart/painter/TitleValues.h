// Which of an indicator's output lines have a value at a bar, as its title
// line and its value texts show them.
//
// A line holds the invalid number where it has no value. The formula
// language gives 0, not the invalid number, for an operation on a missing
// value (J:3*K-2*D where K and D have none yet): at a bar where another of
// the indicator's lines has no value, such a 0 is no value either, and the
// title shows none for it ("K: D: J:", not "J:0.00").
#pragma once

#include <cstddef>
#include <vector>

class COutputLine;

// The value of line index at bar into value; false when it has none there.
bool TitleValueAt(const std::vector<const COutputLine*>& lines, size_t index, int bar, double& value);
