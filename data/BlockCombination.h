// The union, difference and intersection of two blocks' member lists (the
// stocks as loaded, in file order). A member is its market type and code
// record byte for byte, so the same code in two markets is two stocks.
//   union:        a, then b's stocks that a does not hold, in b's order
//   difference:   a without the stocks b holds, in a's order
//   intersection: b's stocks that a holds, in b's order
// The same block on both sides gives a (difference: nothing).
#pragma once

#include <cstdint>
#include <vector>

struct StockInfo;

enum BlockOperation : uint8_t { kBlockUnion = 0, kBlockDifference = 1, kBlockIntersection = 2 };

std::vector<StockInfo*> CombineBlockMembers(const std::vector<StockInfo*>& a, const std::vector<StockInfo*>& b,
                                            int operation, bool sameBlock);
