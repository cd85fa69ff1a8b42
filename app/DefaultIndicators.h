// The indicators offered, by index, for the sub-figures a chart page adds
// when it is asked for more panels: entry i - 1 fills the panel of index i
// (the main chart is index 0).
#pragma once

#include <vector>

#include "platform/CString.h"

const std::vector<CString>& DefaultIndicatorNames();
