// One entry of the scrolling ticker's strip: a news line, a stock with its
// quote columns, an alarm hit or a real-time bulletin. Rectangles are strip
// coordinates set by measuring.
#pragma once

#include <map>
#include <memory>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;
class CImageList;
struct StockInfo;

constexpr int kDynNewsBulletinKind = 2048;
constexpr UINT kDynNewsDrawMeasure = 0x4;

struct DynNewsItem {
    CRect rect;
    int icon = -1;        // index in the item icons; outside the list: none
    int format = 0;       // added to the DrawText flags
    CString text;
    CString second;       // the link of a news line, the file of a bulletin
    const StockInfo* stock = nullptr;
    int bulletin = -1;    // index of the bulletin record
    int kind = 0;         // kDynNewsBulletinKind for bulletins
    std::map<UINT, CString> columns;  // quote texts by column id

    // Measures (flags kDynNewsDrawMeasure: rect grows to fit) or draws the
    // item with the layout bits (1 multi-line, 2 single-line) in flags.
    void Paint(CDC* dc, UINT flags, CImageList* icons) const;
    void Measure(CDC* dc, UINT layout, CImageList* icons);
};
