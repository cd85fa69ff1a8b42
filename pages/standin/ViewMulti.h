// Least form of the multi-chart page until the page views subsystem brings
// its own: a page whose grid divisions keep their combination mode (512
// several stocks, 2048 several periods, 256 the 3 x 3 grid), whose panes
// take the mode, and whose first pane shows the stock the grid was made for.
#pragma once

#include "pages/ViewCutPage.h"

constexpr int kMultiChartPageId = 29856;

class CViewMulti : public CViewCutPage {
    DECLARE_DYNCREATE(CViewMulti)
public:
    void SetCombinationMode(int mode) override { m_nCombinationMode = mode; }
    BOOL TestCombinationMode(int bits) override { return (m_nCombinationMode & bits) != 0; }
    void OnPostSplit(int command, const void* argument, int extra) override;

    int m_nCombinationMode = 0;
};
