// CDrawRStockTitle: the one-line title strip over the right-hand panels and
// the index regions: the stock's code and name, and four 16-pixel click
// zones at its right end that ask the frame for a cost-distribution display
// (codes 27, 59, 58, 57 from the right edge) while the container's command
// is 40008.
#pragma once

#include "chart/panels/DrawRTable.h"

class CDrawRStockTitle : public CDrawRTable {
public:
    explicit CDrawRStockTitle(CVqView* host);

    void BuildTable(CVqView* host);
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    void DrawContent(CDC* dc, int mode) override;
    // command: the container's current command. 1 when a zone sent its code.
    int OnLButtonDown(UINT command, int x, int y, int extra) override;
    // Answers only repaint the strip.
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}

    // The zone code at x (0 outside the zones).
    int ZoneCodeAt(int x) const;
};
