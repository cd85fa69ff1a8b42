// The block ranking page: the sort report page for the stocks of one block
// (named by its block index code) instead of a market. Its request is the
// 68-byte 0x020E; a block index dropped or linked onto the page becomes
// its block, and the first answer after a new block selects a row and
// moves the linked views to its stock. Everything else (grid, placement,
// five-second refresh) is the sort report page's.
#pragma once

#include "app/PageStockView.h"
#include "pages/ViewSortReport.h"

constexpr WORD kBlockRankingRequest = 0x020E;
constexpr int kBlockRankingRequestSize = 68;

// A block index: stock market class 0x1000, an exchange, market kind 14.
bool IsBlockIndexMarket(WORD market);

class CViewBlockSortReport : public CViewSortReport, public IPageStockView {
    DECLARE_DYNCREATE(CViewBlockSortReport)
public:
    RequestPacket BuildSortRequest(int serial) override;
    // A block index becomes the page's block: its ranking is asked for and
    // the next answer selects a row. Any other record is refused (0).
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    // The linked views show the stock the request mirror hands on.
    LRESULT SetPageStock(UINT key, const StockInfo* stock, int show, int flags) override;

    bool RanksBlock() const override { return true; }

    bool IsSelectFirstPending() const { return m_selectFirst; }

protected:
    WORD AnswerType() const override { return kBlockRankingRequest; }
    void OnRowsFilled() override;

private:
    bool m_selectFirst = false;
};
