// What the regions that show several index trend figures on one page share:
// their requests, the answer's key, the title rows, the zoom keys and the
// cursor keys of the one cursor all their figures follow.
#pragma once

#include <vector>

#include "chart/painter/LabelValueItem.h"
#include "platform/WinTypes.h"

class CCutBase;
class CChartPainter;
class CDC;
class CDrawTechKLine;
class CVqDrawObj;
class CVqView;
struct CommNotify;
struct StockCode;

// The region's own requests and the pane's, under one new serial, sent for
// the quote data.
void SendRegionRequests(CVqDrawObj& region, CVqView& host);

// The key handle (at 4) and the stock code (at 8) an answer starts with;
// false for an answer shorter than 16 bytes.
bool ReadAnswerKeyAndCode(const CommNotify* answer, DWORD& key, StockCode& code);

// Draws one figure's title row with its painter.
void DrawTitleRow(CChartPainter& painter, CDC* dc, const std::vector<LabelValueItem>& items);

// Up and Down step the zoom level (-1: none yet, the first step gives 0)
// within 0 to 7; true when the level changed.
bool StepZoomLevel(UINT key, int& level);

// What a key does to the common cursor: nothing, clears it (Escape), or
// moves it to `cursor` (End, Home, Left, Right; with Ctrl by a quarter of
// the visible bars, or to the ends of the count bars). Left at the first
// bar with no bars scrolled off does nothing.
enum class CursorKeyResult { Ignored, Cleared, Moved };
CursorKeyResult CursorKeyTarget(UINT key, const CDrawTechKLine& main, int count, int& cursor);

// Lays the region out in its host's client rectangle, or again in its own
// rectangle while the host has none.
void ResizeToClient(CCutBase& region);
