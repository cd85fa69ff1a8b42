// The block services of "Compile Data" that serve the formula plug-in's
// block statistics window (the selection window of code 22):
//   10 builds the block tree (null) or fills one of its groups (an index);
//   11 starts the statistics over a group's blocks; 12 releases it all;
//   13 progress (below 100 per stock, from 100 on per block); 14 opens the
//   progress window with a caption (null closes it); 15 takes one block's
//   result; 36 the import progress in the same window.
#pragma once

#include <vector>

#include "data/StockInfo.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDlgWaitProgress;
class CWnd;

struct BlockTreeBlock {
    CString name;
    std::vector<StockCode> stocks;
};

struct BlockTreeGroup {
    CString name;
    std::vector<BlockTreeBlock> blocks;
    bool filled = false;  // the blocks' stocks were read
};

// The program-wide block tree: "所有板块" first (every block of the block
// files), then one group per section of block.def and UsrDefblock.def.
std::vector<BlockTreeGroup>& BlockTree();

// A block's result as the statistics hand it over (code 15): the number of
// blocks done so far and the values of the block just done.
struct BlockStatisticsResult {
    int done = 0;
    std::vector<double> values;
};

// The stored results of the current group, one entry per block done.
const std::vector<std::vector<double>>& BlockStatisticsValues();
// The group being counted (code 11); -1 when none.
int CurrentBlockGroup();

// The progress window of the statistics and imports (codes 13, 14, 36):
// null when none is open.
CDlgWaitProgress*& BlockProgressWindow();

// The code's result; handled is false for a code that is not one of these.
LRESULT HandleBlockStatisticsCode(CWnd& frame, WPARAM code, LPARAM parameter, bool& handled);
