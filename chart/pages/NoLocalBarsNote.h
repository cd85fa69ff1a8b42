// The compact K-line page (page mode 1) asks no server: its stock's bars come
// only from the local store. While the store gave it none, the page says so
// over its price figure instead of staying blank.
#pragma once

#include "platform/CString.h"

class CCutTechAnalysis;
class CDC;

// The note for the page: empty unless it is a compact page with a stock and
// no bars.
CString NoLocalBarsNote(const CCutTechAnalysis& page);
// Draws the note centred over the page's price figure; nothing without one.
void DrawNoLocalBarsNote(CCutTechAnalysis& page, CDC* dc);
