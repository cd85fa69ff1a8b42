// Statistics of a block from the real-time records of its members: mean and
// capital-weighted change, volume, amount, turnover, price-earnings ratio,
// the leading gainer and loser and the member count. The block report hands
// the member list in argument 0 as a node of its own code.
#pragma once

#include <cstdint>

#include "formula/functions/MarketDataFunctions.h"

// What a member-list node (CExpToken::kMemberList) points at: the members'
// real-time records (a 32-byte head starting with the stock code, then the
// stock body), entries may be null.
struct BlockMemberList {
    int32_t m_nCount = 0;
    const uint8_t* const* m_ppMembers = nullptr;
};

CORVEL_DECLARE_EVALUATOR(EvalBlockChange);          // BK_ZHANGDIEFUDU
CORVEL_DECLARE_EVALUATOR(EvalBlockWeightedChange);  // BK_Q_ZHANGDIEFUDU
CORVEL_DECLARE_EVALUATOR(EvalBlockVolume);          // BK_VOL
CORVEL_DECLARE_EVALUATOR(EvalBlockAmount);          // BK_AMOUNT
CORVEL_DECLARE_EVALUATOR(EvalBlockDeal);            // BK_DEAL
CORVEL_DECLARE_EVALUATOR(EvalBlockTurnover);        // BK_HUANSHOULV
CORVEL_DECLARE_EVALUATOR(EvalBlockEarningsRatio);   // BK_SHIYING
CORVEL_DECLARE_EVALUATOR(EvalBlockLeadingGainer);   // BK_LINGZHANG
CORVEL_DECLARE_EVALUATOR(EvalBlockLeadingLoser);    // BK_LINGDIE
CORVEL_DECLARE_EVALUATOR(EvalBlockCount);           // BK_NUM
CORVEL_DECLARE_EVALUATOR(EvalBlockCalc);            // BLOCKCALC
