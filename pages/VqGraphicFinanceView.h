// The finance chart page (财务图示): one stock's yearly finance history as a
// column of three finance figures, one per finance item, scrolled through
// nineteen items with the page's own scroll bar. The page asks the server
// for the stock's finance records (0x0802), keeps the last record of every
// year and hands the same list to each figure; a title strip above the
// figures shows the stock's name and code.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "chart/special/VqGraphicFinanceFigure.h"
#include "data/StockInfo.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Dc.h"

class CSkinScrollBar;

// A finance item: its name, and the unit its values are held in.
struct FinanceItemEntry {
    const char* name;
    FinanceUnitDescriptor unit;
};
// Items 1-39 (entry k - 1 for item k).
const std::vector<FinanceItemEntry>& FinanceItemTable();
// The items the page shows, in order.
const std::vector<int>& FinanceItemOrder();

// The records of a 0x0802 answer (20-byte head, signed 16-bit count at 16,
// 160-byte records from 20): empty for another type, a count of 0 or less,
// or records that do not fit the received length.
std::vector<FinanceFigureRecord> ParseFinanceAnswer(const uint8_t* data, size_t length);
// The last record of every year, in order; the list as it is when nothing
// would be kept.
std::vector<FinanceFigureRecord> KeepYearEnds(std::vector<FinanceFigureRecord> records);

class CVqGraphicFinanceView : public CViewCutPage {
    DECLARE_DYNCREATE(CVqGraphicFinanceView)
public:
    static constexpr int kRows = 3;
    static constexpr int kColumns = 1;
    static constexpr int kPageSize = kRows * kColumns;
    static constexpr int kScrollBarWidth = 16;
    static constexpr UINT kScrollBarId = 1001;
    static constexpr COLORREF kNameColour = 0xC0C000;
    static constexpr COLORREF kCodeColour = 0x00C0C0;
    // The title fill lies outside the RGB range; it paints black.
    static constexpr COLORREF kTitleFill = 0xFF000000;

    CVqGraphicFinanceView();
    ~CVqGraphicFinanceView() override;

    // The stock becomes the page's (a copy), the caption names it, and its
    // finance history is asked for; 0 without a stock.
    int SetStock(const StockInfo* stock, int flag);
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;
    StockInfo* GetCurrentStock() override;
    // Sends the 28-byte finance request of the page's stock (else the
    // description's code) when a page frame is active; the records and the
    // scroll position start again.
    void RequestData();
    // The frame's request for the page's data.
    void RerequestData() override;
    // A complete 0x0802 answer to the page's last request: its yearly
    // records go to every figure. 0 for anything else.
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    CString GetPageTitle() override;
    // Only the picture format is written.
    void ExportToFile(const char* ignored) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnInitialUpdate() override;

    // Scrolls by a scroll-bar code as WM_VSCROLL does.
    void ScrollBy(UINT code, int thumb);
    int GetScrollPosition() const { return m_scroll; }
    const std::vector<FinanceFigureRecord>& Records() const { return m_records; }
    CVqGraphicFinanceFigure* Figure(int index) const;
    // The item a figure shows (0: its cell is cleared).
    int FigureItem(int index) const;
    int TitleHeight() const { return m_titleHeight; }
    uint32_t RequestKey() const { return m_key; }
    // Lays the figures out over the area below the title strip.
    void LayoutFigures();

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDraw(CDC* pDC) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screen) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd*, CPoint) override {}

private:
    CRect FigureArea() const;
    void DrawTitleStrip(CDC* dc, const CRect& client);
    void UpdateScrollBar();
    void MeasureTitle();

    std::vector<std::unique_ptr<CVqGraphicFinanceFigure>> m_figures;
    std::vector<int> m_figureItems;
    std::vector<FinanceFigureRecord> m_records;
    std::unique_ptr<StockInfo> m_stock;
    std::unique_ptr<CSkinScrollBar> m_scrollBar;
    CBitmap m_scrollSkin;
    CFont m_nameFont;
    CFont m_codeFont;
    CString m_caption;
    int m_scroll = 0;
    int m_titleHeight = 30;
    CPaneRequests m_requests;  // the page's own last request
    bool m_requestSent = false;
    uint32_t m_key = 0;
};
