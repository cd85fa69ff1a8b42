// Market initialisation packages (answer 257): a package head of 20 bytes
// (the block count, i16 at 16), then blocks: market name (20), market type
// (u16 at 20), kind count K (i16 at 22), date (u32 at 24), check value (u32
// at 28), K x 80-byte kind descriptors, a u32 whose low 16 bits are the
// code count N (signed), then N x 32-byte code records; the next block
// starts at 36 + 80K + 32N.
#pragma once

#include "platform/WinTypes.h"

// Applies the package's blocks, each under the market write lock, and
// returns the number of blocks applied. A block that does not fit in the
// package ends the walk; earlier blocks stay applied.
int ApplyInitPackage(const BYTE* data, int length);
