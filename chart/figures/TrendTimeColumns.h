// The vertical grid of the intraday figures: one column per time grid step
// of the owning page, counted from the first visible slot.
#pragma once

class CDrawTechKLine;
class ITrendPage;

// Sets the figure's column count and column edges and hands them to its
// painter; nothing without a page, visible slots or bar positions. A step
// below 1 counts as 30 minutes.
void LayoutTrendTimeColumns(CDrawTechKLine& figure, ITrendPage* page);
