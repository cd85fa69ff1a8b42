// CRSSDataBrowser: the news window of a chart figure, a hidden child of the
// page's window that the figure moves over its rectangle. It shows a status
// line and, once the news service delivers them, the stock's articles. The
// news service is not part of the program yet: asked for a stock's list the
// window says so in place of the list.
#pragma once

#include <vector>

#include "data/StockInfo.h"
#include "platform/ui/Wnd.h"

class CRSSDataBrowser : public CWnd {
public:
    // The text shown while no article list can be fetched.
    static constexpr const char* kNoNewsService = "新闻列表尚未提供。";

    // Creates the window hidden, at an empty rectangle, as a child of parent.
    explicit CRSSDataBrowser(CWnd* parent);
    ~CRSSDataBrowser() override;

    // Empties the list; a non-empty text becomes its only line.
    void ShowStatusText(const char* text);
    // Keeps a copy of the stock and asks for its articles; 0 for null.
    int SetStock(const StockInfo* stock);
    // Moves the window to the rectangle (device units) when it changed.
    void PlaceWindow(const CRect& rect);
    const CString& GetStatusText() const { return m_strStatus; }
    // Every status line shown, oldest first (the last one is on screen).
    const std::vector<CString>& StatusHistory() const { return m_history; }
    const StockInfo* GetStock() const { return m_bHasStock ? &m_stock : nullptr; }

    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

private:
    CString m_strStatus;
    std::vector<CString> m_history;
    StockInfo m_stock;
    bool m_bHasStock = false;
    CRect m_rcPlaced;
};
