#include "formula/functions/FunctionTable.h"

#include "formula/CExpressionMap.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/IconSoundFiles.h"
#include "formula/functions/BarCounters.h"
#include "formula/functions/ArrayReference.h"
#include "formula/functions/Backgrounds.h"
#include "formula/functions/ChipDistribution.h"
#include "formula/functions/ConditionFunctions.h"
#include "formula/functions/DateDataFunctions.h"
#include "formula/functions/MarketDataFunctions.h"
#include "formula/functions/LineDrawings.h"
#include "formula/functions/MathFunctions.h"
#include "formula/functions/MovingAverages.h"
#include "formula/functions/ParabolicStop.h"
#include "formula/functions/PointDrawings.h"
#include "formula/functions/ReferenceFunctions.h"
#include "formula/functions/RegressionFunctions.h"
#include "formula/functions/RoundingFunctions.h"
#include "formula/functions/SignalConditions.h"
#include "formula/functions/SignalMarkers.h"
#include "formula/functions/ScriptFunction.h"
#include "formula/functions/SoundAlert.h"
#include "formula/functions/StringFunctions.h"
#include "formula/functions/BlockStatistics.h"
#include "formula/functions/Level2Statistics.h"
#include "formula/functions/ServerData.h"
#include "formula/functions/IndexQuoteFinance.h"
#include "formula/functions/IntervalStatistics.h"
#include "formula/functions/StockIdentity.h"
#include "formula/functions/MarketTextsAndBounds.h"
#include "formula/functions/Explanations.h"
#include "formula/functions/StopEvaluators.h"
#include "formula/functions/StyleConstants.h"
#include "formula/functions/SysSetFunction.h"
#include "formula/functions/TextOutputFunctions.h"
#include "formula/functions/TradingFunctions.h"
#include "formula/functions/TimeFunctions.h"
#include "formula/functions/TurningPoints.h"
#include "formula/functions/UserLibraryCall.h"
#include "formula/functions/WeightedStopLines.h"
#include "formula/functions/WindowRanks.h"
#include "formula/functions/WindowStatistics.h"
#include "formula/functions/WindowTests.h"

namespace {

BuiltinEvaluator StyleConstant(const char* name) { return FindStyleConstant(name); }

struct TableRow {
    uint16_t id;
    const char* name;
    uint16_t paramCount;
    BuiltinEvaluator evaluator;
    int group;
    bool atLeast;  // calls may pass more arguments (value flag 0x10000000)
};

// The registrations in their order; the comment gives the order number and
// the family that supplies the evaluator. A family that is not built yet is
// registered with PlaceholderEvaluator; building it replaces that entry's
// evaluator here. ALIGN, PXUP, PXDN and DASHDOTDO have none: read as values
// they are line-attribute keywords.
const TableRow kTable[] = {
    {65535, "NETVALUE", 0, EvalNetValue, -1, false},  // 1 market data
    {203, "ADVANCE", 0, EvalZeroField, -1, false},  // 2 market data
    {204, "AMOUNT", 0, EvalAmount, -1, false},  // 3 market data
    {205, "ASKPRICE", 1, EvalAskPrice, -1, false},  // 4 market data
    {206, "ASKVOL", 1, EvalAskVol, -1, false},  // 5 market data
    {207, "BIDPRICE", 1, EvalBidPrice, -1, false},  // 6 market data
    {208, "BIDVOL", 1, EvalBidVol, -1, false},  // 7 market data
    {209, "BUYVOL", 0, EvalBuyVol, -1, false},  // 8 market data
    {210, "CLOSE", 0, EvalClose, -1, false},  // 9 market data
    {210, "C", 0, EvalClose, -1, false},  // 10 market data
    {211, "DECLINE", 0, EvalZeroField, -1, false},  // 11 market data
    {212, "EXTDATA", 1, EvalZeroField, -1, false},  // 12 market data
    {213, "HIGH", 0, EvalHigh, -1, false},  // 13 market data
    {213, "H", 0, EvalHigh, -1, false},  // 14 market data
    {214, "ISBUYORDER", 0, EvalZeroField, -1, false},  // 15 market data
    {215, "LOW", 0, EvalLow, -1, false},  // 16 market data
    {215, "L", 0, EvalLow, -1, false},  // 17 market data
    {216, "OPEN", 0, EvalOpen, -1, false},  // 18 market data
    {216, "O", 0, EvalOpen, -1, false},  // 19 market data
    {217, "SELLVOL", 0, EvalSellVol, -1, false},  // 20 market data
    {218, "VOL", 0, EvalVol, -1, false},  // 21 market data
    {218, "V", 0, EvalVol, -1, false},  // 22 market data
    {224, "DATE", 0, EvalDate, -1, false},  // 23 time
    {225, "DAY", 0, EvalDay, -1, false},  // 24 time
    {226, "HOUR", 0, EvalHour, -1, false},  // 25 time
    {227, "MINUTE", 0, EvalMinute, -1, false},  // 26 time
    {228, "MONTH", 0, EvalMonth, -1, false},  // 27 time
    {229, "TIME", 0, EvalTime, -1, false},  // 28 time
    {230, "WEEKDAY", 0, EvalWeekday, -1, false},  // 29 time
    {231, "YEAR", 0, EvalYear, -1, false},  // 30 time
    {0, "SECOND", 0, EvalSecond, 4, false},  // 31 time
    {0, "DATETIME", 0, EvalDateTime, 4, false},  // 32 time
    {235, "BACKSET", 2, EvalBackSet, -1, false},  // 33 reference/window
    {236, "BARSCOUNT", 1, EvalBarsCount, -1, false},  // 34 bar counters
    {237, "BARSLAST", 1, EvalBarsLast, -1, false},  // 35 bar counters
    {238, "BARSSINCE", 1, EvalBarsSince, -1, false},  // 36 bar counters
    {239, "COUNT", 2, EvalCount, -1, false},  // 37 reference/window
    {240, "DMA", 2, EvalDma, -1, false},  // 38 moving averages
    {241, "EMA", 2, EvalEma, -1, false},  // 39 moving averages
    {242, "HHV", 2, EvalHhv, -1, false},  // 40 reference/window
    {243, "HHVBARS", 2, EvalHhvBars, -1, false},  // 41 reference/window
    {244, "LLV", 2, EvalLlv, -1, false},  // 42 reference/window
    {245, "LLVBARS", 2, EvalLlvBars, -1, false},  // 43 reference/window
    {246, "MA", 2, EvalMa, -1, false},  // 44 moving averages
    {247, "REF", 2, EvalRef, -1, false},  // 45 reference/window
    {248, "SMA", 3, EvalSma, -1, false},  // 46 bar counters
    {249, "SUM", 2, EvalSum, -1, false},  // 47 reference/window
    {250, "SUMBARS", 2, EvalSumBars, -1, false},  // 48 reference/window
    {256, "IF", 3, EvalIf, -1, false},  // 49 condition/math
    {257, "ISDOWN", 0, EvalIsDown, -1, false},  // 50 condition/math
    {258, "ISEQUAL", 0, EvalIsEqual, -1, false},  // 51 condition/math
    {259, "ISUP", 0, EvalIsUp, -1, false},  // 52 condition/math
    {267, "ABS", 1, EvalAbs, -1, false},  // 53 condition/math
    {268, "CROSS", 2, EvalCross, -1, false},  // 54 cross/logic/math
    {269, "MAX", 2, EvalMax, -1, false},  // 55 condition/math
    {270, "MIN", 2, EvalMin, -1, false},  // 56 condition/math
    {271, "MOD", 2, EvalMod, -1, false},  // 57 cross/logic/math
    {272, "NOT", 1, EvalNot, -1, false},  // 58 cross/logic/math
    {273, "REVERSE", 1, EvalReverse, -1, false},  // 59 cross/logic/math
    {274, "SGN", 1, EvalSgn, -1, false},  // 60 cross/logic/math
    {278, "ACOS", 1, EvalAcos, -1, false},  // 61 cross/logic/math
    {279, "ASIN", 1, EvalAsin, -1, false},  // 62 cross/logic/math
    {280, "ATAN", 1, EvalAtan, -1, false},  // 63 cross/logic/math
    {281, "COS", 1, EvalCos, -1, false},  // 64 cross/logic/math
    {282, "EXP", 1, EvalExp, -1, false},  // 65 cross/logic/math
    {283, "LN", 1, EvalLn, -1, false},  // 66 cross/logic/math
    {284, "LOG", 1, EvalLog, -1, false},  // 67 cross/logic/math
    {285, "POW", 2, EvalPow, -1, false},  // 68 cross/logic/math
    {286, "SIN", 1, EvalSin, -1, false},  // 69 cross/logic/math
    {287, "SQRT", 1, EvalSqrt, -1, false},  // 70 cross/logic/math
    {288, "TAN", 1, EvalTan, -1, false},  // 71 cross/logic/math
    {294, "AVEDEV", 2, EvalAveDev, -1, false},  // 72 window statistics
    {295, "DEVSQ", 2, EvalDevSq, -1, false},  // 73 window statistics
    {296, "FORCAST", 2, EvalForcast, -1, false},  // 74 regression
    {297, "SLOPE", 2, EvalSlope, -1, false},  // 75 regression
    {298, "STD", 2, EvalStd, -1, false},  // 76 window statistics
    {299, "STDP", 2, EvalStdP, -1, false},  // 77 window statistics
    {300, "VAR", 2, EvalVar, -1, false},  // 78 window statistics
    {301, "VARP", 2, EvalVarP, -1, false},  // 79 window statistics
    {316, "INDEXA", 0, EvalIndexAmount, -1, false},  // 80 index/quote/finance
    {317, "INDEXADV", 0, EvalIndexAdvDec, -1, false},  // 81 index/quote/finance
    {318, "INDEXC", 0, EvalIndexClose, -1, false},  // 82 index/quote/finance
    {319, "INDEXDEC", 0, EvalIndexAdvDec, -1, false},  // 83 index/quote/finance
    {320, "INDEXH", 0, EvalIndexHigh, -1, false},  // 84 index/quote/finance
    {321, "INDEXL", 0, EvalIndexLow, -1, false},  // 85 index/quote/finance
    {322, "INDEXO", 0, EvalIndexOpen, -1, false},  // 86 index/quote/finance
    {323, "INDEXV", 0, EvalIndexVol, -1, false},  // 87 index/quote/finance
    {327, "CAPITAL", 0, EvalCapital, -1, false},  // 88 index/quote/finance
    {329, "DYNAINFO", 1, EvalDynaInfo, -1, false},  // 89 index/quote/finance
    {330, "FINANCE", 1, EvalFinance, -1, false},  // 90 index/quote/finance
    {65535, "PROFFIN", 2, EvalProfFin, -1, true},  // 91 index/quote/finance
    {65535, "PROFFINON", 1, EvalProfFinOn, -1, true},  // 92 index/quote/finance
    {0, "STROUT", 1, EvalStrOut, 26, true},  // 93 text output
    {0, "DATETOSTR", 2, EvalDateToStr, 26, true},  // 94 text output
    {65535, "BLOCKCALC", 2, EvalBlockCalc, -1, true},  // 95 block statistics
    {358, "STICK", 0, StyleConstant("STICK"), 17, false},  // 96 style constants
    {359, "COLORSTICK", 0, StyleConstant("COLORSTICK"), 17, false},  // 97 style constants
    {360, "VOLSTICK", 0, StyleConstant("VOLSTICK"), 17, false},  // 98 style constants
    {361, "LINESTICK", 0, StyleConstant("LINESTICK"), 17, false},  // 99 style constants
    {362, "CROSSDOT", 0, StyleConstant("CROSSDOT"), 17, false},  // 100 style constants
    {363, "CIRCLEDOT", 0, StyleConstant("CIRCLEDOT"), 17, false},  // 101 style constants
    {364, "POINTDOT", 0, StyleConstant("POINTDOT"), 17, false},  // 102 style constants
    {365, "DRAW3D", 0, StyleConstant("DRAW3D"), 17, false},  // 103 style constants
    {366, "LINEDRAW3D", 0, StyleConstant("LINEDRAW3D"), 17, false},  // 104 style constants
    {367, "NOTDRAWLINE", 0, StyleConstant("NOTDRAWLINE"), 20, false},  // 105 style constants
    {368, "NOTDRAWTEXT", 0, StyleConstant("NOTDRAWTEXT"), 20, false},  // 106 style constants
    {369, "NOTDRAWLINETEXT", 0, StyleConstant("NOTDRAWLINETEXT"), 20, false},  // 107 style constants
    {370, "NOTDRAW", 0, StyleConstant("NOTDRAW"), 20, false},  // 108 style constants
    {65535, "NOTTABLE", 0, StyleConstant("NOTTABLE"), -1, false},  // 109 style constants
    {372, "NOTMAXMIN", 0, StyleConstant("NOTMAXMIN"), -1, false},  // 110 style constants
    {373, "COLORRED", 0, StyleConstant("COLORRED"), 20, false},  // 111 style constants
    {374, "COLORGREEN", 0, StyleConstant("COLORGREEN"), 20, false},  // 112 style constants
    {375, "COLORBLUE", 0, StyleConstant("COLORBLUE"), 20, false},  // 113 style constants
    {376, "COLORBLACK", 0, StyleConstant("COLORBLACK"), 20, false},  // 114 style constants
    {377, "COLORWHITE", 0, StyleConstant("COLORWHITE"), 20, false},  // 115 style constants
    {378, "COLORGRAY", 0, StyleConstant("COLORGRAY"), 20, false},  // 116 style constants
    {379, "COLORYELLOW", 0, StyleConstant("COLORYELLOW"), 20, false},  // 117 style constants
    {380, "COLORCYAN", 0, StyleConstant("COLORCYAN"), 20, false},  // 118 style constants
    {381, "COLORMAGENTA", 0, StyleConstant("COLORMAGENTA"), 20, false},  // 119 style constants
    {382, "COLORBROWN", 0, StyleConstant("COLORBROWN"), 20, false},  // 120 style constants
    {383, "RGB", 3, EvalRgb, 20, false},  // 121 style constants
    {384, "SOLID", 0, StyleConstant("SOLID"), 17, false},  // 122 style constants
    {385, "DASH", 0, StyleConstant("DASH"), 17, false},  // 123 style constants
    {386, "DOT", 0, StyleConstant("DOT"), 17, false},  // 124 style constants
    {387, "DASHDOT", 0, StyleConstant("DASHDOT"), 17, false},  // 125 style constants
    {388, "DASHDOTDOT", 0, StyleConstant("DASHDOTDOT"), -1, false},  // 126 style constants
    {394, "DRAWICON", 3, EvalDrawIcon, -1, false},  // 127 drawing records
    {395, "DRAWLINE", 5, EvalDrawLine, -1, false},  // 128 line drawings
    {396, "DRAWTEXT", 3, EvalDrawText, -1, false},  // 129 drawing records
    {397, "POLYLINE", 2, EvalPolyline, -1, false},  // 130 drawing records
    {398, "STICKLINE", 5, EvalStickLine, -1, false},  // 131 line drawings
    {65535, "QIANGDU", 3, EvalQiangDu, -1, false},  // 132 interval statistics
    {65535, "ZHANGDIEFUDU", 2, EvalZhangDieFuDu, -1, false},  // 133 interval statistics
    {65535, "HUANSHOULV", 2, EvalHuanShouLv, -1, false},  // 134 interval statistics
    {65535, "LIANGBIFUDU", 2, EvalLiangBiFuDu, -1, false},  // 135 interval statistics
    {65535, "ZHENGDANGFUDU", 2, EvalZhengDangFuDu, -1, false},  // 136 interval statistics
    {65535, "BETWEENSHICHANGBILI", 0, EvalBetweenShiChangBiLi, -1, false},  // 137 interval statistics
    {65535, "BETWEENOPEN", 0, EvalBetweenOpen, -1, false},  // 138 interval statistics
    {65535, "BETWEENCLOSE", 0, EvalBetweenClose, -1, false},  // 139 interval statistics
    {65535, "BETWEENHIGH", 0, EvalBetweenHigh, -1, false},  // 140 interval statistics
    {65535, "BETWEENLOW", 0, EvalBetweenLow, -1, false},  // 141 interval statistics
    {65535, "BETWEENVOL", 0, EvalBetweenVol, -1, false},  // 142 interval statistics
    {65535, "BETWEENAMOUNT", 0, EvalBetweenAmount, -1, false},  // 143 interval statistics
    {65535, "CENTERPRICE", 0, EvalCenterPrice, -1, false},  // 144 interval statistics
    {65535, "BETWEENBEGINDATE", 0, EvalBetweenBeginDate, -1, false},  // 145 interval statistics
    {65535, "BETWEENENDDATE", 0, EvalBetweenEndDate, -1, false},  // 146 interval statistics
    {65535, "BK_ZHANGDIEFUDU", 0, EvalBlockChange, -1, false},  // 147 block statistics
    {65535, "BK_Q_ZHANGDIEFUDU", 0, EvalBlockWeightedChange, -1, false},  // 148 block statistics
    {65535, "BK_VOL", 0, EvalBlockVolume, -1, false},  // 149 block statistics
    {65535, "BK_AMOUNT", 0, EvalBlockAmount, -1, false},  // 150 block statistics
    {65535, "BK_DEAL", 0, EvalBlockDeal, -1, false},  // 151 block statistics
    {65535, "BK_HUANSHOULV", 0, EvalBlockTurnover, -1, false},  // 152 block statistics
    {65535, "BK_SHIYING", 0, EvalBlockEarningsRatio, -1, false},  // 153 block statistics
    {65535, "BK_LINGZHANG", 0, EvalBlockLeadingGainer, -1, false},  // 154 block statistics
    {65535, "BK_LINGDIE", 0, EvalBlockLeadingLoser, -1, false},  // 155 block statistics
    {65535, "BK_NUM", 0, EvalBlockCount, -1, false},  // 156 block statistics
    {65535, "HLTCH", 4, EvalWeightedAverage, -1, false},  // 157 weighted stop lines
    {65535, "HLTHBQ", 4, EvalStopLine, -1, false},  // 158 weighted stop lines
    {65535, "BUYSELL", 4, EvalBuySell, -1, false},  // 159 signal filters
    {0, "FILTER", 2, EvalFilter, 23, false},  // 160 signal filters
    {0, "DRAWSL", 5, EvalDrawSlopeLine, 17, false},  // 161 line drawings
    {0, "PARTLINE", 2, EvalPartLine, 17, false},  // 162 line drawings
    {0, "REFX", 2, EvalRefX, 26, false},  // 163 text output
    {65535, "CM", 6, EvalVolumeProfile, -1, false},  // 164 line drawings
    {65535, "ANGLELINE", 4, EvalAngleLine, -1, false},  // 165 line drawings
    {0, "PKLINE", 4, EvalPriceBar, 17, true},  // 166 line drawings
    {0, "PLAYSOUND", 3, EvalPlaySound, 26, false},  // 167 backgrounds/sound
    {65535, "DRAWBKBMP", 2, EvalDrawBackBitmap, -1, false},  // 168 backgrounds/sound
    {0, "DRAWGBKFOX", 4, EvalDrawGradientBack, 17, false},  // 169 backgrounds/sound
    {0, "DRAWGBK", 1, EvalDrawBackground, 17, true},  // 170 backgrounds/sound
    {0, "DRAWNUMBER", 4, EvalDrawNumber, 26, false},  // 171 drawing records
    {0, "FILLRGN", 3, EvalFillRegion, 17, false},  // 172 backgrounds/sound
    {0, "VERTLINE", 1, EvalVertLine, 17, false},  // 173 drawing records
    {65535, "DISPSRVDATA", 6, EvalDispSrvData, -1, false},  // 174 server data
    {65535, "ALLASKVOL", 0, EvalAllAskVol, -1, false},  // 175 order statistics
    {65535, "ALLBIDVOL", 0, EvalAllBidVol, -1, false},  // 176 order statistics
    {65535, "ORDER", 1, EvalOrder, -1, false},  // 177 order statistics
    {65535, "BIGORDER", 2, EvalBigOrder, -1, false},  // 178 order statistics
    {65535, "ORDERNUM", 2, EvalOrderNum, -1, false},  // 179 order statistics
    {65535, "ORDERVOL", 2, EvalOrderVol, -1, false},  // 180 order statistics
    {0, "LAST", 1, EvalLast, 26, false},  // 181 bar counters
    {65535, "AVGASKPRICE", 0, EvalAvgAskPrice, -1, false},  // 182 order statistics
    {65535, "AVGASKVOL", 0, EvalAvgAskVol, -1, false},  // 183 order statistics
    {65535, "AVGBIDPRICE", 0, EvalAvgBidPrice, -1, false},  // 184 order statistics
    {65535, "AVGBIDVOL", 0, EvalAvgBidVol, -1, false},  // 185 order statistics
    {0, "DATATYPE", 0, EvalDataType, 26, true},  // 186 signal filters
    {0, "DRAWTEXTEX", 5, EvalDrawTextEx, 17, false},  // 187 drawing records
    {0, "COUNTEX", 2, EvalCountEx, 26, false},  // 188 signal filters
    {0, "BARSTATUS", 0, EvalBarStatus, 26, false},  // 189 signal filters
    {0, "ALIGN", 0, nullptr, 20, false},  // 190 no evaluator
    {0, "PXUP", 0, nullptr, 20, false},  // 191 no evaluator
    {0, "PXDN", 0, nullptr, 20, false},  // 192 no evaluator
    {0, "DASHDOTDO", 0, nullptr, 17, false},  // 193 no evaluator
    {0, "WMA", 2, EvalWma, -1, false},  // 194 moving averages
    {0, "EXIST", 2, EvalExist, 26, false},  // 195 window tests
    {0, "ANY", 2, EvalExist, 26, false},  // 196 window tests
    {0, "EVERY", 2, EvalEvery, 26, false},  // 197 window tests
    {0, "ALL", 2, EvalEvery, 26, false},  // 198 window tests
    {0, "CATEGORY", 0, EvalCategory, 26, false},  // 199 stock identity
    {0, "STKTYPE", 0, EvalCategory, 26, false},  // 200 stock identity
    {0, "STKLABEL", 0, EvalStkLabel, 14, false},  // 201 stock identity
    {0, "STKINBLOCK", 2, EvalStkInBlock, 14, false},  // 202 stock identity
    {0, "ISLASTBAR", 0, EvalIsLastBar, 26, false},  // 203 window tests
    {0, "NUMTOSTR", 2, EvalNumToStr, 14, false},  // 204 stock identity
    {0, "ARRAYNUMTOSTR", 2, EvalArrayNumToStr, 26, false},  // 205 stock identity
    {0, "BARPOS", 0, EvalBarPos, 26, false},  // 206 window tests
    {0, "DATACOUNT", 0, EvalDataCount, 26, false},  // 207 window tests
    {0, "ARRAY", 2, EvalArray, 26, false},  // 208 array reference
    {0, "DLLINPUT", 1, EvalDllInput, 26, true},  // 209 user library
    {0, "SCRIPT", 1, EvalScript, 26, true},  // 210 script
    {0, "OKLine", 1, EvalOKLine, 26, true},  // 211 explanations
    {0, "EXPLAINICON", 2, EvalExplainIcon, 17, false},  // 212 explanations
    {65535, "EXPLAIN", 2, EvalExplain, -1, false},  // 213 explanations
    {65535, "EXPLAINEX", 5, EvalExplainEx, -1, false},  // 214 explanations
    {0, "SYSSET", 2, EvalSysSet, 5, false},  // 215 SYSSET
    {65535, "SYSPARAM", 1, EvalSysParam, -1, false},  // 216 icon/sound files
    {305, "COST", 1, EvalCost, -1, false},  // 217 chip distribution
    {306, "PEAK", 3, EvalPeak, -1, false},  // 218 turning points
    {307, "PEAKBARS", 3, EvalPeakBars, -1, false},  // 219 turning points
    {308, "SAR", 3, EvalSar, -1, false},  // 220 parabolic stop
    {309, "SARTURN", 3, EvalSarTurn, -1, false},  // 221 parabolic stop
    {310, "TROUGH", 3, EvalTrough, -1, false},  // 222 turning points
    {311, "TROUGHBARS", 3, EvalTroughBars, -1, false},  // 223 turning points
    {312, "WINNER", 1, EvalWinner, -1, false},  // 224 chip distribution
    {313, "ZIG", 2, EvalZig, -1, false},  // 225 turning points
    {65535, "ZIGA", 2, EvalZigA, 11, false},  // 226 turning points
    {65535, "FLATZIG", 2, EvalFlatZig, 11, false},  // 227 turning points
    {0, "DRAWICONEX", 4, EvalDrawIconEx, 17, false},  // 228 icon/sound files
    {0, "PLAYSOUNDEX", 4, EvalPlaySoundEx, 26, false},  // 229 icon/sound files
    {0, "ISNULL", 1, EvalIsNull, 26, false},  // 230 window tests
    {0, "NULL", 0, EvalNull, 26, false},  // 231 window tests
    {0, "DATEDIFF", 2, EvalDateDiff, 4, false},  // 232 date/time data
    {0, "TIMEDIFF", 3, EvalTimeDiff, 4, false},  // 233 date/time data
    {0, "CURRENTDATE", 0, EvalCurrentDate, 4, false},  // 234 date/time data
    {0, "CURRENTTIME", 0, EvalCurrentTime, 4, false},  // 235 date/time data
    {0, "ALTFILTER", 2, EvalAltFilter, 23, false},  // 236 signal conditions
    {0, "FILTERX", 2, EvalFilterX, 23, false},  // 237 signal conditions
    {0, "HOD", 2, EvalHod, 5, false},  // 238 window ranks
    {0, "LOD", 2, EvalLod, 5, false},  // 239 window ranks
    {0, "MD", 2, EvalMd, 5, false},  // 240 window ranks
    {0, "SETVAL", 4, EvalSetVal, 5, false},  // 241 window ranks
    {0, "TMA", 3, EvalTma, 5, false},  // 242 window ranks
    {0, "TR", 0, EvalTr, 5, false},  // 243 window ranks
    {0, "BETWEEN", 3, EvalBetween, 6, false},  // 244 signal conditions
    {0, "LONGCROSS", 3, EvalLongCross, 6, false},  // 245 signal conditions
    {0, "RANGE", 3, EvalBetween, 6, false},  // 246 signal conditions
    {0, "VALUEWHEN", 2, EvalValueWhen, 6, false},  // 247 signal conditions
    {0, "CEILING", 1, EvalCeiling, 7, false},  // 248 rounding
    {0, "FLOOR", 1, EvalFloor, 7, false},  // 249 rounding
    {0, "FRACPART", 1, EvalFracPart, 7, false},  // 250 rounding
    {0, "INTPART", 1, EvalIntPart, 7, false},  // 251 rounding
    {0, "RAND", 1, EvalRand, 7, false},  // 252 rounding
    {0, "ROUND", 1, EvalRound, 7, false},  // 253 rounding
    {0, "FLATZIGA", 2, EvalFlatZigA, 11, false},  // 254 turning points
    {0, "LWINNER", 2, EvalLWinner, 11, false},  // 255 chip distribution
    {0, "PEAKA", 3, EvalPeakA, 11, false},  // 256 turning points
    {0, "PEAKBARSA", 3, EvalPeakBarsA, 11, false},  // 257 turning points
    {0, "PPART", 1, EvalPPart, 11, false},  // 258 chip distribution
    {0, "PWINNER", 2, EvalPWinner, 11, false},  // 259 chip distribution
    {0, "TROUGHA", 3, EvalTroughA, 11, false},  // 260 turning points
    {0, "TROUGHBARSA", 3, EvalTroughBarsA, 11, false},  // 261 turning points
    {0, "FINDINDEXBYTIME", 1, EvalFindIndexByTime, 25, false},  // 262 date/time data
    {0, "ISSPLIT", 0, EvalIsSplit, 25, false},  // 263 date/time data
    {0, "VOLUNIT", 0, EvalVolUnit, 25, false},  // 264 date/time data
    {0, "MINDIFF", 0, EvalMinDiff, 25, false},  // 265 date/time data
    {0, "BLKNAME", 0, EvalUnansweredText, 14, false},  // 266 stock/block texts
    {0, "INBLOCK", 1, EvalUnansweredText, 14, false},  // 267 stock/block texts
    {0, "LOWERSTR", 1, EvalLowerStr, 14, false},  // 268 strings
    {0, "LTRIM", 1, EvalLTrim, 14, false},  // 269 strings
    {0, "MARKETLABEL", 0, EvalMarketLabel, 14, false},  // 270 stock/block texts
    {0, "MARKETNAME", 0, EvalMarketName, 14, false},  // 271 stock/block texts
    {0, "RTRIM", 1, EvalRTrim, 14, false},  // 272 strings
    {0, "STKCOUNT", 1, EvalUnansweredText, 14, false},  // 273 stock/block texts
    {0, "STKFROMBLK", 2, EvalUnansweredText, 14, false},  // 274 stock/block texts
    {0, "STKINBLOCK", 2, EvalStkInBlock, 14, false},  // 275 stock identity
    {0, "STKLABELN", 1, EvalUnansweredText, 14, false},  // 276 stock/block texts
    {0, "STKNAME", 0, EvalUnansweredText, 14, false},  // 277 stock/block texts
    {0, "STKNAMEEX", 1, EvalUnansweredText, 14, false},  // 278 stock/block texts
    {0, "STRCMP", 2, EvalStrCmp, 14, false},  // 279 strings
    {0, "STRFIND", 3, EvalStrFind, 14, false},  // 280 strings
    {0, "STRLEFT", 2, EvalStrLeft, 14, false},  // 281 strings
    {0, "STRLEN", 1, EvalStrLen, 14, false},  // 282 strings
    {0, "STRMID", 3, EvalStrMid, 14, false},  // 283 strings
    {0, "STRNCMP", 3, EvalStrNCmp, 14, false},  // 284 strings
    {0, "STRRIGHT", 2, EvalStrRight, 14, false},  // 285 strings
    {0, "STRTONUM", 1, EvalStrToNum, 14, false},  // 286 strings
    {0, "UPPERSTR", 1, EvalUpperStr, 14, false},  // 287 strings
    {0, "SETLBOUND", 2, EvalSetLBound, 21, false},  // 288 stock/block texts
    {0, "LBOUND", 1, EvalLBound, 21, false},  // 289 stock/block texts
    {0, "UBOUND", 1, EvalUBound, 21, false},  // 290 stock/block texts
    {0, "TBUYHOLD", 0, EvalTBuyHold, 23, true},  // 291 trading account
    {0, "TBUYK", 3, EvalTBuyK, 23, true},  // 292 trading requests
    {0, "TBUYP", 3, EvalTBuyP, 23, true},  // 293 trading requests
    {0, "TBUYPRICE", 0, EvalTBuyPrice, 23, true},  // 294 trading account
    {0, "TCANCEL", 2, EvalTCancel, 23, true},  // 295 trading requests
    {0, "TCASH", 0, EvalTCash, 23, false},  // 296 trading account
    {0, "TCONFIRM", 1, EvalTConfirm, 23, false},  // 297 trading requests
    {0, "TDPRICE", 3, EvalTDPrice, 23, false},  // 298 trading account
    {0, "TDVOL", 3, EvalTDVol, 23, false},  // 299 trading account
    {0, "TEQUITY", 0, EvalTEquity, 23, false},  // 300 trading account
    {0, "TMARGIN", 0, EvalTMargin, 23, false},  // 301 trading account
    {0, "TMPL", 0, EvalTMpl, 23, true},  // 302 trading account
    {0, "TOPENPROFIT", 0, EvalTOpenProfit, 23, true},  // 303 trading account
    {0, "TSELLHOLD", 0, EvalTSellHold, 23, true},  // 304 trading account
    {0, "TSELLK", 3, EvalTSellK, 23, true},  // 305 trading requests
    {0, "TSELLP", 3, EvalTSellP, 23, true},  // 306 trading requests
    {0, "TSELLPRICE", 0, EvalTSellPrice, 23, true},  // 307 trading account
    {0, "TTOTALPROFIT", 0, EvalTTotalProfit, 23, false},  // 308 trading account
};

constexpr int kFirstBatchCount = 194;
constexpr int kTableCount = static_cast<int>(sizeof kTable / sizeof kTable[0]);
static_assert(kTableCount == 308, "308 registrations");

void Register(CExpressionMap* map, const TableRow& row) {
    auto* entry = new CFunExpresion(row.id, row.name, row.paramCount, row.evaluator, row.group);
    map->Add(entry->GetName(), entry);
    if (row.atLeast) entry->SetFlags(CValue::kAtLeastArguments);
}

CExpressionMap* EnsureMap(CExpressionMap** mapVariable) {
    if (!mapVariable) return nullptr;
    if (!*mapVariable) *mapVariable = new CExpressionMap;
    return *mapVariable;
}

}  // namespace

void RegisterBuiltinFunctions(CExpressionMap** mapVariable) {
    CExpressionMap* map = EnsureMap(mapVariable);
    if (!map) return;
    for (int i = 0; i < kFirstBatchCount; ++i) Register(map, kTable[i]);
    RegisterBuiltinFunctions2(mapVariable);
}

void RegisterBuiltinFunctions2(CExpressionMap** mapVariable) {
    CExpressionMap* map = EnsureMap(mapVariable);
    if (!map) return;
    for (int i = kFirstBatchCount; i < kTableCount; ++i) Register(map, kTable[i]);
}

int GetBuiltinRegistrationCount() { return kTableCount; }
