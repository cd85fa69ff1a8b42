// A pane that shows one of the nine server rankings of the comprehensive
// ranking (the ranking grids of the multi-chart page's 3 x 3 layout). The
// page sends one request for all its panes and hands each pane the whole
// answer; each pane takes its own ranking's block out of it.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

class IRankingPane {
public:
    virtual ~IRankingPane() = default;
    // Shows the ranking of the table row (0-8); FALSE for no such row.
    virtual BOOL ShowRankingRow(int index) = 0;
    // The comprehensive ranking request (0x0205) for the market with this
    // pane's rows per ranking; empty without a ranking.
    virtual std::vector<BYTE> MakeRankingRequest(BYTE serial, WORD market) = 0;
    // This pane's ranking taken out of a comprehensive ranking answer: the
    // rows placed, -1 when the answer holds nothing this pane can take.
    virtual int TakeRankingAnswer(const BYTE* answer, int length) = 0;
    // The key the pane's requests carry.
    virtual UINT GetRankingKey() = 0;
};
