// A grid figure of a page (the block analysis table): the page frame asks
// it for its style as the menus open.
#pragma once

#include "platform/WinTypes.h"

class IGridFigure {
public:
    virtual ~IGridFigure() = default;
    // Style bit 0x100000: the block-analysis refresh shown as checked.
    virtual BOOL HasFlag100000() const = 0;
};
