// A pie of percentages: one slice per positive share, starting at three
// o'clock and turning counter-clockwise, each labelled "n%" at half the
// radius where there is room.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

class CDC;

// Slice i is filled with colours[i mod size]; without colours the slices get
// random colours. The pie is the circle of the rectangle's width, centred.
void DrawPercentPie(CDC* dc, const RECT& rect, const std::vector<int>& percents,
                    const std::vector<COLORREF>& colours);
