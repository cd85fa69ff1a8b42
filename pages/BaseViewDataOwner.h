// What a page view gives its chart host as data owner: the stocks of a
// request's kind in table order for the stepping list, the neighbours of a
// stock within its kind, and a repaint once a stock is shown.
#pragma once

#include "chart/framework/VqView.h"

class CWnd;

class CBaseViewDataOwner : public IHostDataOwner {
public:
    explicit CBaseViewDataOwner(CWnd& view) : m_view(view) {}
    void FillSteppingList(const CStockParam& request, std::vector<StockInfo*>& list) override;
    StockInfo* GetNextStock(const StockInfo* stock) override;
    StockInfo* GetPrevStock(const StockInfo* stock) override;
    void RefreshPage(int, int) override;

private:
    CWnd& m_view;
};
