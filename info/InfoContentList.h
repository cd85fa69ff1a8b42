// The information window the chart pages open an item in (their
// ShowInfoContent): the items of the page's groups as a list of information
// records, the opened item selected, shown in the bulletin list under the
// caption "资讯浏览" until the information browse dialog exists.
#pragma once

#include <vector>

#include "app/InfoService.h"

// The 520-byte records of every item of the request's groups, in order:
// the item, the stock's code (zero without a stock) and the path fields
// "key; ; ;file". current: the row of the request's item, -1 when it is
// none of them.
std::vector<BYTE> BuildInfoContentRecords(const InfoContentRequest& request, int* current);

// Shows the request's items modally over its owner (else the main window);
// 1 when shown, 0 without items.
int ShowInfoContentList(const InfoContentRequest& request);
