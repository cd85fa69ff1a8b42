// Chip distribution: COST and WINNER replay the bars and spread each bar's
// turnover of the floating shares over its price range; LWINNER, PWINNER
// and PPART are reserved and give 0.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

// The highest high (capped at 200000) and the lowest low (at least 0.001)
// of the bars; nothing when an array is missing.
void ChipPriceRange(const FormulaNumber* high, const FormulaNumber* low, int count, float& maxP, float& minP);
// Buckets per price unit for the range; returns the bucket count.
int ChipBucketScale(float maxP, float minP, float& scale);
// One bar of the model over n buckets holding the capital C in total.
void ChipUpdateBar(double high, double low, double volume, float* buckets, int n, float capital, float maxP,
                   float minP, float scale, int bar, float coefficient);

CORVEL_DECLARE_EVALUATOR(EvalCost);
CORVEL_DECLARE_EVALUATOR(EvalWinner);
CORVEL_DECLARE_EVALUATOR(EvalLWinner);
CORVEL_DECLARE_EVALUATOR(EvalPWinner);
CORVEL_DECLARE_EVALUATOR(EvalPPart);
