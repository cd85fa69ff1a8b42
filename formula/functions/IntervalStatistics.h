// Statistics of an interval of bars, one number each: the bars are the
// calling formula's own data source, all of them or the last N.
#pragma once

#include "formula/functions/MarketDataFunctions.h"

class CVqDataSource;

// The mean volume of bars a-4 .. a; no value unless 4 < a < n and n > 5.
double AverageVolumeOfFiveBars(CVqDataSource* source, int a);
// The volume of bar i over the five-bar mean before it; 0 without a mean.
double VolumeRatioAtBar(CVqDataSource* source, int i);

CORVEL_DECLARE_EVALUATOR(EvalBetweenOpen);
CORVEL_DECLARE_EVALUATOR(EvalBetweenClose);
CORVEL_DECLARE_EVALUATOR(EvalBetweenHigh);
CORVEL_DECLARE_EVALUATOR(EvalBetweenLow);
CORVEL_DECLARE_EVALUATOR(EvalBetweenVol);
CORVEL_DECLARE_EVALUATOR(EvalBetweenAmount);
CORVEL_DECLARE_EVALUATOR(EvalBetweenBeginDate);
CORVEL_DECLARE_EVALUATOR(EvalBetweenEndDate);
CORVEL_DECLARE_EVALUATOR(EvalCenterPrice);
CORVEL_DECLARE_EVALUATOR(EvalZhangDieFuDu);
CORVEL_DECLARE_EVALUATOR(EvalHuanShouLv);
CORVEL_DECLARE_EVALUATOR(EvalBetweenShiChangBiLi);
CORVEL_DECLARE_EVALUATOR(EvalZhengDangFuDu);
CORVEL_DECLARE_EVALUATOR(EvalLiangBiFuDu);
CORVEL_DECLARE_EVALUATOR(EvalQiangDu);
