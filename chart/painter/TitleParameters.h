// The parameters of an indicator's formula as its title line reads them.
#pragma once

#include <vector>

#include "chart/painter/ChartPainterEx.h"

// The formula of that name and type in the library: its parameters in
// declaration order with their current values and value flags; empty when
// the formula is not found.
std::vector<TitleParameter> FindTitleParameters(const char* name, int type);
