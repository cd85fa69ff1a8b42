// A view that shows a page description (page kind, flags, market and
// stock): page views implement it over their chart host.
#pragma once

#include "platform/WinTypes.h"

class CStockParam;

class IPageDescriptionView {
public:
    virtual ~IPageDescriptionView() = default;
    virtual void ShowDescription(const CStockParam& description, BOOL keepStock, BOOL redraw) = 0;
    // Lays the page out over its whole client area.
    virtual void LayoutWholeArea() {}
};
