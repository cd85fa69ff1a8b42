// What the regions that show several index trend figures on one page share:
// their requests, the answer's key, the title rows, the zoom keys and the
// cursor keys of the one cursor all their figures follow.
#pragma once

#include <vector>

#include "chart/painter/LabelValueItem.h"
#include "chart/regions/CutBase.h"
#include "platform/WinTypes.h"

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

// An empty layout rectangle lays the region out in its host's client once
// (not again from inside that layout); false, nothing done, for another.
bool RelayoutWhenEmpty(CCutBase& region, const CRect& rect, bool& inLayout);

// A region's new rectangle; a changed one lays its figures out anew
// (Region::LayoutFigures, not keeping their shares). 1.
template <class Region>
int SetFigureGroupRect(Region& region, const CRect& rect, CVqView* host) {
    const CRect old = region.m_rect;
    region.CVqDrawObj::SetRectOnHost(rect, host);
    if (old != rect) region.LayoutFigures(rect, host ? host : region.GetOwnHost(), false);
    return 1;
}

// A region's resize: the region's own first, else its figures laid out in
// rect (keeping their shares when asked).
template <class Region>
int ResizeFigureGroup(Region& region, const CRect& rect, CVqView* host, int keepRatio) {
    if (!host) host = region.GetOwnHost();
    if (region.CCutBase::Resize(rect, host, keepRatio)) return 1;
    if (region.m_rect.IsRectEmpty()) region.m_rect = rect;
    return region.LayoutFigures(rect, host, keepRatio != 0);
}
