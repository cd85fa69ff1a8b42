// The session grid of a market kind: slots of a fixed number of trading
// minutes laid over the kind's sessions from the day's first open.
#pragma once

#include <cstdint>

#include "data/MarketType.h"

// The end of the slot of `length` minutes holding `time` on the day of
// `reference` (the time's own day when reference is 0); slotCount gets the
// number of slots of the day. A time before the first session lies in the
// first slot, one after the last in the last. 1 on success; 0 without a
// kind, sessions or a positive length.
int SessionSlotEnd(MarketType type, int length, int* slotCount, int64_t reference, int64_t time, int64_t* out);

// The clock minute of trading minute n: the walk over the kind's sessions,
// the end of the last session when n lies beyond them all; 0 without a
// kind.
int SessionClockMinute(int n, MarketType type);
