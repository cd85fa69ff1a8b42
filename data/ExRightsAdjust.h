// Adjusting bars for a stock's ex-rights events (bonus shares, rights
// issues, dividends) and marking the bars an event falls on.
//
// Arithmetic, all in double with the record's floats widened: forward
// (a bar before the event brought to the level after it)
//     ((p / unit) + offset) / factor * unit
// backward (a bar on or after the event brought to the level before it)
//     ((p / unit) * factor - rights * rights price + dividend) * unit
// and volume and amount times the factor both ways. Each result is
// truncated toward zero and stored before the next event applies, so
// several events compose in list order.
#pragma once

#include "app/StockCode.h"
#include "data/BarRecord.h"
#include "data/ExRightsRecord.h"

class BarInfoChainList;

enum ExRightsMode : int {
    kExRightsForward = 0x20000,
    kExRightsBackward = 0x40000,
};

// Adjusts one bar by mode (forward, backward or neither); with a store it
// also marks the bar whose date field equals an event's date (flags 0x80 |
// 0x2000, the record in node 1 of its information chain, a fresh chain
// from the store when its slot resolves to none) and unmarks a bar no
// event falls on. Minute bars (packed dates) are compared by their day and
// never marked. Returns 1.
int AdjustBarForExRights(BarRecord* bar, const ExRightsList& events, int mode, int unit, BarInfoChainList* store);

// Adjusts count bars of the stock by its events (mode 1 is forward, other
// modes pass unchanged), without marking. A stock without a list gets an
// empty one. -1 without bars, code or mode; else count.
int AdjustBarsForExRights(BarRecord* bars, int count, const StockCode* code, int mode);
