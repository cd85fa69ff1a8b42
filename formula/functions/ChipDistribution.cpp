/*
 * Keeps a histogram of the capital over price and replays the bars through it, to tell at which
 * price a given share of the capital is reached or which share lies up to a given price. Chips
 * takes the price range of all bars, sizes the buckets from it, then for each bar in turn lets
 * ChipUpdateBar fade and refill them and reads the answer off with CostOf or WinnerOf. The buckets
 * carry over from bar to bar, so the replay starts at bar 0 whatever part of the output is wanted.
 * The reserved functions only check their argument count.
 */
#include "formula/functions/ChipDistribution.h"

#include <algorithm>
#include <vector>

#include "app/NumericUtil.h"
#include "formula/functions/BarArguments.h"

namespace {
constexpr float kHighestPrice = 200000;
constexpr float kLowestPrice = 0.001f;
}  // namespace

// The range is widened in place, so the caller has to seed maxP low and minP high; a seed already
// outside the bars' prices would stay in the result.
void ChipPriceRange(const FormulaNumber* high, const FormulaNumber* low, int count, float& maxP, float& minP) {
    if (!high || !low) return;
    for (int i = 0; i < count; ++i) {
        if (high[i].m_dValue > maxP) maxP = static_cast<float>(high[i].m_dValue);
        if (low[i].m_dValue < minP) minP = static_cast<float>(low[i].m_dValue);
    }
    if (maxP > kHighestPrice) maxP = kHighestPrice;
    if (minP < kLowestPrice) minP = kLowestPrice;
}

int ChipBucketScale(float maxP, float minP, float& scale) {
    const float d = static_cast<float>(static_cast<double>(maxP) - minP);
    scale = d < 10 ? 100 : d < 20 ? 50 : d < 40 ? 20 : d < 100 ? 10 : d < 1000 ? 1 : 0.01f;
    return TruncateToInt32(static_cast<double>(d) * scale + 10);  // 10 spare buckets above the range
}

// Every value is held in single precision; the bar's doubles enter the
// expressions as they are.
void ChipUpdateBar(double high, double low, double volume, float* buckets, int n, float capital, float maxP,
                   float minP, float scale, int bar, float coefficient) {
    // A bar without volume changes nothing, and a capital of 0 must stop here because it is a
    // divisor below.
    if (volume <= 0 || capital == 0 || maxP < high) return;
    int lowIdx = TruncateToInt32(scale * low + 0.5);
    const int width = TruncateToInt32((high - low) * scale + 0.5);
    // A span under half a bucket rounds to width 0 and leaves the distribution as it was; the
    // divisions by width rely on this exit.
    if (width <= 0) return;
    const int minIdx = TruncateToInt32(static_cast<double>(minP) * scale);
    // Bucket 0 stands for minP, so indexes are shifted by minIdx. With minP 10 and scale 100 a low
    // of 10.05 becomes 1005 - 1000 = bucket 5; the max keeps the index from going negative.
    lowIdx = std::max(lowIdx, minIdx) - minIdx;
    // Bar 0 spreads the whole capital, later bars only their volume. With capital 1000, volume
    // 100, width 20 and coefficient 1, bar 0 adds 50 to a bucket, a later bar adds 5 and keeps 0.9
    // of the old content.
    const float add = static_cast<float>(bar == 0 ? static_cast<double>(capital) / width
                                                  : static_cast<double>(coefficient) * volume / width);
    float keep = static_cast<float>(1 - static_cast<double>(coefficient) * volume / capital);
    if (keep < 0) keep = 0;
    if (keep >= 1) return;
    for (int j = 0; j < n; ++j) buckets[j] = static_cast<float>(static_cast<double>(buckets[j]) * keep);
    // A bar reaching below the lowest price (a negative low of a spread
    // contract) would run past the buckets: its span is clipped.
    const int end = std::min(lowIdx + width, n);
    for (int j = lowIdx; j < end; ++j) buckets[j] = static_cast<float>(static_cast<double>(buckets[j]) + add);
    float total = 0;
    for (int j = 0; j < n; ++j) total = static_cast<float>(static_cast<double>(total) + buckets[j]);
    if (total > 0) {
        // Brings the total back to the capital after rounding and clipping, since CostOf and
        // WinnerOf divide by it. If bar 0 was skipped, the first bar that counts fills empty
        // buckets and is raised to the full capital here.
        const double factor = static_cast<double>(capital) / total;
        for (int j = 0; j < n; ++j) buckets[j] = static_cast<float>(buckets[j] * factor);
    }
}

namespace {

// The price below which q of the capital lies; 0 when no bucket reaches it.
float CostOf(const std::vector<float>& buckets, float q, float capital, float minP, float scale) {
    if (q <= 0) return minP;
    float sum = 0;
    for (size_t j = 0; j < buckets.size(); ++j) {
        sum = static_cast<float>(static_cast<double>(sum) + buckets[j]);
        // The answer is the lower edge of the bucket where the running share reaches q: bucket 25
        // with minP 10 and scale 100 gives 10.25.
        if (static_cast<double>(sum) / capital >= q) return static_cast<float>(minP + static_cast<double>(j) / scale);
    }
    return 0;
}

// The share of the capital in the buckets up to the price's one.
double WinnerOf(const std::vector<float>& buckets, float p, float capital, float maxP, float minP, float scale) {
    if (p > maxP) return 1;
    if (p < minP) return 0;
    // Both prices are truncated on their own, as in ChipUpdateBar, so the index fits its buckets:
    // 10.25 over a minP of 10 at scale 100 gives 25, and buckets 0 to 25 are summed.
    const int k = TruncateToInt32(static_cast<double>(p) * scale) - TruncateToInt32(static_cast<double>(minP) * scale);
    float sum = 0;
    for (int j = 0; j <= k && j < static_cast<int>(buckets.size()); ++j)
        sum = static_cast<float>(static_cast<double>(sum) + buckets[static_cast<size_t>(j)]);
    // This is the share above the price; rounding can lift the sum over the capital, hence the
    // floor at 0. A sum of 600 out of 1000 leaves 0.4 and returns about 0.6.
    float w = static_cast<float>(1 - static_cast<double>(sum) / capital);
    if (w < 0) w = 0;
    return 1 - static_cast<double>(w);
}

FormulaNumber* Chips(bool cost, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                     FormulaSeries* series, int* status) {
    if (!args || args->GetCount() < 1 || MissingNode(args, 1)) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, 0);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const int bars = std::max(source->GetBarCount(), 0);
    BarArgument arg;
    arg.Load(formula, args, 0, series, bars);
    const FormulaNumber* high = source->GetFieldSeries(CVqDataSource::kHigh);
    const FormulaNumber* low = source->GetFieldSeries(CVqDataSource::kLow);
    const FormulaNumber* volume = source->GetFieldSeries(CVqDataSource::kVolume);
    // Without a known capital a stock has no distribution; any other market
    // counts its capital as 1, so each moving bar replaces the distribution.
    const double known = source->GetCapital().m_dValue;
    float capital = static_cast<float>(known);
    const DataRequest* record = source->GetStockRecord();
    if (known == UnsetFormulaValue && (!record || (record->m_code.m_wMarket & 0xF000) != 0x1000)) capital = 1;
    FormulaNumber* out = AllocInvalid(series, bars);
    // Seeds for ChipPriceRange, chosen so that ordinary prices replace them at the first bar.
    float maxP = 0, minP = 90000000, scale = 1;
    ChipPriceRange(high, low, bars, maxP, minP);
    const int n = ChipBucketScale(maxP, minP, scale);
    if (n < 1 || !out || !volume) return SetResult(result, InvalidValue);
    // Written as a negation so that a NaN capital is turned away too.
    if (!(capital > 0)) return SetResult(result, InvalidValue);
    std::vector<float> buckets(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < bars; ++i) {
        // A bar without COST's percentage is not replayed at all.
        if (cost && !HasValue(arg[i])) continue;
        ChipUpdateBar(high[i].m_dValue, low[i].m_dValue, volume[i].m_dValue, buckets.data(), n, capital, maxP, minP,
                      scale, i, 1);
        // COST takes a percentage, so 50 becomes the share 0.5; WINNER takes a price and uses it
        // as it is.
        out[i].m_dValue = cost ? CostOf(buckets, static_cast<float>(arg[i] / 100), capital, minP, scale)
                               : WinnerOf(buckets, static_cast<float>(arg[i]), capital, maxP, minP, scale);
    }
    return SetResult(result, SeriesMarker);
}

FormulaNumber* Reserved(int params, FormulaNumber* result, CArgumentList* args, int* status) {
    if (TooFewArguments(args, params, status)) return SetResult(result, InvalidValue);
    return SetResult(result, 0);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalCost) { return Chips(true, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalWinner) { return Chips(false, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalLWinner) {
    (void)formula, (void)series;
    return Reserved(2, result, args, status);
}
CORVEL_DECLARE_EVALUATOR(EvalPWinner) {
    (void)formula, (void)series;
    return Reserved(2, result, args, status);
}
CORVEL_DECLARE_EVALUATOR(EvalPPart) {
    (void)formula, (void)series;
    return Reserved(1, result, args, status);
}
