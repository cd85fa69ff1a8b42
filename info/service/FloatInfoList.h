// The entries list of the real-time commentary window: white word-wrapped
// text on blue, each entry as tall as its text, scrolled by its bar and the
// wheel. An entry with the "more" flag shows the hand cursor and opens on a
// left click; the list keeps no selection and has no context menu.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "info/service/CommentaryPush.h"
#include "platform/GdiObjects.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"

class CFloatInfoList : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr COLORREF kBackColor = RGB(92, 138, 229);
    static constexpr size_t kMaxEntries = 500;

    struct Item {
        CommentaryEntry entry;
        std::string firstLine, body;
        int height = 0;
    };

    CFloatInfoList();
    ~CFloatInfoList() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // Appends the entry (the oldest goes past the limit) and measures it.
    void AddEntry(const CommentaryEntry& entry);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const Item& GetItem(int index) const { return m_items[static_cast<size_t>(index)]; }
    // The entry under a client point, -1 for none.
    int ItemFromPoint(CPoint point) const;
    int ScrollPosition() const { return m_scroll; }
    // Called with the entry's index when a "more" entry is clicked.
    std::function<void(int)> onOpen;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT, CPoint) override {}
    void OnRButtonDown(UINT, CPoint) override {}
    void OnRButtonUp(UINT, CPoint) override {}
    void OnContextMenu(CWnd*, CPoint) override {}
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    int TextWidth() const;
    int Measure(const std::string& text);
    void Remeasure();
    void UpdateBar();
    void ScrollTo(int position);
    int TotalHeight() const;

    std::deque<Item> m_items;
    int m_scroll = 0;
    CScrollBar m_bar;
    CFont m_font;
};
