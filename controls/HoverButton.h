// A flat owner-drawn push button that lights up under the mouse. The
// indicator-class buttons (28775-28777) drop down their class's indicators
// and hand the chosen one to the active page; 30049 drops down the market
// categories for the page frame.
#pragma once

#include "controls/MouseHoverTracker.h"
#include "platform/ui/Controls.h"

class CHoverButton : public CButton {
public:
    explicit CHoverButton(UINT commandId = 0) : m_nCommandId(commandId) {}

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    bool IsHovering() const { return m_tracker.IsHovering(); }

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    DECLARE_MESSAGE_MAP()

private:
    void DropIndicatorMenu();
    void DropMarketMenu();
    CPoint DropPoint() const;

    CMouseHoverTracker m_tracker;
    UINT m_nCommandId;
};
