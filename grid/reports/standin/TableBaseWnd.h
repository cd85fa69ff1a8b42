// Least stand-in of the quote-table window until the table windows exist:
// it holds one quote report over its whole client area, hands it the page's
// report description, and passes answers and the page's data request to it.
#pragma once

#include "app/StockParam.h"
#include "platform/ui/Wnd.h"

class CGridTableReport;

class CTableBaseWnd : public CWnd {
public:
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    // Makes the report on the first call, reuses it after; the report lists
    // the parameter once the page frame is active (the next message turn).
    CGridTableReport* ShowReport(const CStockParam& param, void* extra = nullptr, int flags = 1);
    CGridTableReport* GetGrid() const;
    // The parameter the report was last asked to show.
    const CStockParam& GetShownParam() const { return m_param; }
    // The page's data request: the report asks for the rows on screen.
    void RequestData();

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void PostNcDestroy() override { delete this; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND m_hGrid = nullptr;
    CStockParam m_param;
};

// The report page's table maker (installed by the program): a table window
// over the view's client area showing the parameter's report.
CWnd* MakeQuoteTableWindow(CWnd* view, const CStockParam& param);
