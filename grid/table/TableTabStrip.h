// The tab strip of a quote-table window: the strip whose fixed items open the
// market, block and ranking menus of the quote tables.
#pragma once

#include "bars/tabs/NuvCoolTab.h"

class CTableTabStrip : public CNuvCoolTab {
public:
    explicit CTableTabStrip(DWORD style = kTabTop) : CNuvCoolTab(style) {}

protected:
    int ShowFixedItemMenu(CoolTabItem* item, CPoint screen) override;
};
