// A window that hosts a grid and carries its scroll bars (the quote-table
// window): a grid whose parent is one scrolls through that window's bars
// instead of its own.
#pragma once

class CScrollBar;
class CVqGridCtrl;

class IGridScrollBarSource {
public:
    virtual ~IGridScrollBarSource() = default;
    // The horizontal (0) or vertical (1) bar, made to report to the asking
    // grid; null for other selectors.
    virtual CScrollBar* GetScrollBarFor(int selector, CVqGridCtrl* grid) = 0;
    // Lays the window out again after the bars changed.
    virtual void RecalcLayout() = 0;
};
