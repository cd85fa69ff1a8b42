// CGridSpread: the price-volume table ("[F2分价报表]"): every price traded
// today once, highest first, with its volume, trades, mean trade, share of
// the day's volume and the volume split into 外盘 (buyer-initiated) and 内盘
// (seller-initiated), the two split columns drawn as bars scaled to the
// day's largest value. Built from the tick history (0x0601) and kept
// current from the real-time pushes (0x0A01) or, for Hong Kong stocks, the
// tick-detail pushes. Foreign-exchange stocks get no data.
//
// The levels keep a price-ordered index apart from the display order, so a
// push finds its level after any header sort and never makes a second
// level for one price.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "chart/panels/TickRecords.h"
#include "grid/reports/detail/GridTableDetailBase.h"

// One traded price of the day.
struct SpreadLevel {
    int32_t price = 0;
    int32_t volume = 0;  // shares
    int32_t inner = 0;   // 内盘
    int32_t outer = 0;   // 外盘
    float trades = 0;
    float average = 0;
};

// The column ids of 外盘 and 内盘.
constexpr int kSpreadOuterColumn = 11070, kSpreadInnerColumn = 11068;

// The scale of the bar columns: the range the bars are drawn over.
struct SpreadBarScale {
    int32_t maximum = 0;
    int32_t minimum = 0;
    bool empty = true;  // every extreme is 0: no bars
};

class CGridSpread : public CGridTableDetailBase {
public:
    explicit CGridSpread(CWnd* host = nullptr);

    CString GetTitle() override { return ""; }
    // The page, then the bar columns take the width the others leave.
    void ShowRowRange(const GridPageEntry* page) override {
        CGridTableDetailBase::ShowRowRange(page);
        FitBarColumns();
    }
    void LoadColumns(const char* columnSetName) override;
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;
    void HandleAnswer(const CommNotify* notify) override;
    int FillDetailRow(int row, int number, CPageHostFrame* frame, LONG unit, WORD decimals, LONG prevClose) override;
    void SortDetailRows(int columnId) override;
    BOOL CanResizeColumn(int row, int column) override;
    BOOL DrawDataCell(CDC* dc, int row, int column, CRect rect, float upper = 0.0f, float lower = 0.0f,
                      BOOL erase = FALSE, UINT position = 0, CGridColumn* columnObject = nullptr,
                      int32_t* cellFormat = nullptr, CFont* font = nullptr, CFont* decimalFont = nullptr,
                      const GridCellStyle* style = nullptr) override;
    BOOL DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position, CGridColumn* columnObject,
                      int32_t* cellFormat, CFont* font, CFont* decimalFont, GridItem& item,
                      const GridCellStyle* style) override;

    // Takes ticks in (history answer or tick-detail push).
    void TakeTicks(const TickSpan& ticks);
    // A real-time record's quote: its price level gains the volume since
    // the last one; count records one after another.
    void UpdateFromQuote(const BYTE* record, int length);
    // Clears the levels and the remembered tick and quote.
    void ClearLevels();
    // 外盘 and 内盘 share the width the other columns leave.
    void FitBarColumns();
    // The inner and outer extremes over the levels, in lots.
    SpreadBarScale BarScale();
    // Paints a bar column's cell: text and bar; what DrawDataCell does.
    void PaintBarCell(CDC* dc, const CRect& rect, const CString& text, bool inner, UINT state,
                      const SpreadBarScale& scale);

    const std::vector<SpreadLevel*>& Levels() const { return m_display; }
    const SpreadLevel* FindLevel(int32_t price) const;
    int32_t DayVolume() const { return m_dayVolume; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    int OnCreate(LPCREATESTRUCT createStruct) override;

private:
    SpreadLevel* LevelOf(int32_t price);
    // A new level in the display order: at its price place while the order
    // is by price, else at the end.
    SpreadLevel* AddLevel(int32_t price);
    void SplitTick(SpreadLevel& level, const TickRecord& tick);
    void SplitPush(SpreadLevel& level, const BYTE* body, int bodySize);
    int LotSize() const;

    std::vector<std::unique_ptr<SpreadLevel>> m_owned;
    std::vector<SpreadLevel*> m_display;
    std::map<int32_t, SpreadLevel*, std::greater<int32_t>> m_byPrice;
    int32_t m_lastTotalVolume = 0;
    int32_t m_dayVolume = 0;
    BYTE m_lastQuoteBody[112] = {};
    TickRecord m_lastTick;
    int m_levelChanges = 0;
    int m_scaleAt = -1;
    SpreadBarScale m_scale;
};
