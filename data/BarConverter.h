// BarConverter: merges stored bars into a longer period (3-day, 10-minute,
// weekly from day bars ...). Three result arrays, one per caller mode, so
// three conversions can be held at once; a conversion overwrites only its
// mode's array.
//
// Groups of source bars (ascending by date) that make one merged bar:
//   day bars, period 30: the same year and month (a month outside 1-12
//                        stands alone), at most the month's days
//   day bars, period 7:  the same Monday-to-Sunday week, counted in
//                        calendar days, at most 7 bars
//   day bars, period P:  the next P bars
//   minute bars:         the bars of one trading day whose session position
//                        lies in b1's slot of 5 x P (five-minute) or P
//                        (one-minute) minutes
// A merged bar takes b1's open, bn's date, close and extra value, the
// extreme high and low, the summed amount and volume, and the flags and
// slot of the first flagged (0x80) bar with a slot, else of the last
// flagged bar, else 0.
#pragma once

#include "data/BarRecord.h"

struct MarketKindInfo;

class BarConverter {
public:
    static constexpr int kModeCount = 3;

    // The mode's array, or null for no bars, no request, another mode, kind
    // 0xE0 needing a merge, or (copy 0) a period that needs no merge.
    // exRights set and day bars: the source bars are adjusted in place first.
    BarArray* Convert(BarRecord* bars, int count, const BarRequestHead* request, int mode, int exRights, int copy);
    BarArray* GetResult(int mode) { return mode >= 0 && mode < kModeCount ? &m_results[mode] : nullptr; }

    // True when the period is one the files store or the server sends
    // (period 1, data rights bit 0x2000, or a standard period).
    static bool IsStoredPeriod(const BarRequestHead& request);
    // The number of bars from bars[0] on (at most remaining) that make one
    // merged bar; at least 1.
    static int GroupSize(const BarRecord* bars, int remaining, const BarRequestHead& request,
                         const MarketKindInfo* kind);
    // Position of a clock time hh:mm in the trading sessions (minutes from
    // the first open), or -1 outside them.
    static int SessionPosition(int hhmm, const MarketKindInfo* kind);

private:
    static void Merge(const BarRecord* bars, int n, BarRecord& merged);

    int m_nConsumed = 0;
    const BarRecord* m_pLast = nullptr;
    BarArray m_results[kModeCount];
    BarRecord m_merged{};
};
