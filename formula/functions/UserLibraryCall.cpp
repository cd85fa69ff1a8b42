/*
 * Calls a function in a user's library with the chart's bars and the formula's arguments, and
 * turns its output into a series. The text argument is split at the @ into library and function,
 * and the function is loaded before the other arguments are evaluated. Bars, arguments and output
 * slots are then copied into float arrays, and an ExternDllCallInfo carries pointers to them.
 * Those arrays are locals of EvalDllInput, so the pointers hold for the duration of the call only.
 * The function's return value tells from which bar on the slots count.
 */
#include "formula/functions/UserLibraryCall.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/DataRequest.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/ExternDllProc.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/sdk/ExternDllCallInfo.h"

namespace {

// Must be no smaller than m_szCode, whose full size is copied into a buffer of this length.
constexpr size_t kCodeBytes = 16;
constexpr size_t kReservedBlock = 156;
constexpr int kFixedParams = 4;

// One argument after the text, as floats.
struct LibraryArgument {
    bool series = false;
    std::vector<float> values;  // a series: min(N, count) values; a constant: one
    // Index of the first item with a value; -1 for a constant and also for a series in which no
    // item has one.
    int firstValid = -1;
};

LibraryArgument ReadArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, int bars) {
    LibraryArgument a;
    FormulaSeries copy;
    const double v = EvaluateArgument(formula, args, i, series, copy);
    // Anything but a marked series with items is treated as a constant and stored as a single
    // float.
    if (v != SeriesMarker || !copy.GetValues()) {
        a.values.push_back(static_cast<float>(v));
        return a;
    }
    a.series = true;
    const int count = std::min(bars, copy.GetCount());
    const FormulaNumber* items = copy.GetValues();
    a.values.reserve(static_cast<size_t>(std::max(1, count)));  // param1 is an array even when empty
    for (int j = 0; j < count; ++j) {
        if (a.firstValid < 0 && HasValue(items[j].m_dValue)) a.firstValid = j;
        a.values.push_back(static_cast<float>(items[j].m_dValue));
    }
    return a;
}

// A library name from a formula names a file in the ExternDll folder only.
bool IsPlainLibraryName(const CString& name) {
    // Applies to the library part alone. An empty name fails as well, which covers a text without
    // a library. A single dot passes, so a name such as A.B is accepted.
    return !name.IsEmpty() && name.Find('/') < 0 && name.Find('\\') < 0 && name.Find(':') < 0 &&
           name.Find("..") < 0;
}

float* FixedParam(std::vector<LibraryArgument>& arguments, int k) {
    if (k >= static_cast<int>(arguments.size())) return nullptr;
    LibraryArgument& a = arguments[static_cast<size_t>(k)];
    // For an empty series, param1 gets the storage that ReadArgument reserved while param2 to
    // param4 get null. A constant is passed as a pointer to its one float.
    return a.values.empty() ? (k == 0 ? a.values.data() : nullptr) : a.values.data();
}

}  // namespace

int ExternDllPeriodCode(int periodType) {
    // Indexed by period type. The codes skip 11, so type 9 gives 12 and the table cannot be
    // replaced by adding 2; types outside 0 to 9 give 0.
    static constexpr int kCodes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    return periodType >= 0 && periodType < 10 ? kCodes[periodType] : 0;
}

CORVEL_DECLARE_EVALUATOR(EvalDllInput) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    const CExpToken* node = args->GetAt(0);
    if (bars <= 0 || !formula || !node) return SetResult(result, InvalidValue);
    static constexpr uint16_t kKinds[7] = {CVqDataSource::kDate,  CVqDataSource::kOpen,   CVqDataSource::kHigh,
                                           CVqDataSource::kLow,   CVqDataSource::kClose,  CVqDataSource::kVolume,
                                           CVqDataSource::kAmount};
    const FormulaNumber* fields[7];
    // All seven arrays must exist before the library is touched, since the bar records below read
    // every one of them.
    for (int k = 0; k < 7; ++k)
        if (!(fields[k] = source->GetFieldSeries(kKinds[k]))) return SetResult(result, InvalidValue);
    if (!node->IsText()) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    const CString text = node->GetText();
    const int at = text.Find('@');
    // Without an @, or with one in first place, the library name stays empty and nothing is
    // loaded.
    const CString library = at > 0 ? text.Left(at) : CString();
    // LIB@CALC looks for _CALC@4 in LIB.DLL, the 32-bit Windows stdcall name of a function taking
    // one 4-byte argument, here the pointer to the call info.
    auto function = reinterpret_cast<ExternDllFunction>(
        IsPlainLibraryName(library) ? LoadExternDllProc(library + ".DLL", "_" + text.Mid(at + 1) + "@4") : nullptr);
    if (!function) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }

    const int count = args->GetCount() - 1;
    std::vector<LibraryArgument> arguments;
    // The list must be complete before params is filled, because params and info keep pointers
    // into the vectors it owns.
    for (int k = 1; k <= count; ++k) arguments.push_back(ReadArgument(formula, args, k, series, bars));
    std::vector<ExternDllParam> params(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        LibraryArgument& a = arguments[static_cast<size_t>(k)];
        if (a.series) {
            params[static_cast<size_t>(k)].data.values = a.values.empty() ? nullptr : a.values.data();
            params[static_cast<size_t>(k)].firstValid = a.firstValid;
        } else {
            params[static_cast<size_t>(k)].data.value = a.values[0];
            params[static_cast<size_t>(k)].firstValid = -1;
        }
    }

    char code[kCodeBytes] = {};
    // Without a stock record the code stays all zero bytes.
    if (const DataRequest* stock = source->GetStockRecord())
        std::memcpy(code, stock->m_code.m_szCode, sizeof(stock->m_code.m_szCode));
    std::vector<char> reserved(kReservedBlock, 0);
    std::vector<ExternDllBar> barRecords(static_cast<size_t>(bars));
    for (int j = 0; j < bars; ++j) {
        ExternDllBar& b = barRecords[static_cast<size_t>(j)];
        b.date = static_cast<int32_t>(fields[0][j].m_dValue);
        float* prices[6] = {&b.open, &b.high, &b.low, &b.close, &b.volume, &b.amount};
        // Floats hold whole numbers exactly only up to 16,777,216, so larger volumes and amounts
        // reach the library rounded.
        for (int k = 0; k < 6; ++k) *prices[k] = static_cast<float>(fields[k + 1][j].m_dValue);
    }
    // Slots the function leaves alone read back as no value.
    std::vector<float> slots(static_cast<size_t>(bars), EXTERN_DLL_NO_VALUE);

    ExternDllCallInfo info;
    // Cleared first, so that members not assigned below reach the library as zero.
    std::memset(&info, 0, sizeof(info));
    info.size = static_cast<int32_t>(sizeof(info));
    info.version = EXTERN_DLL_VERSION;
    info.magic = EXTERN_DLL_MAGIC;
    info.code = code;
    info.barCount = bars;
    info.bars = barRecords.data();
    info.firstValid1 = count >= 1 && arguments[0].series ? arguments[0].firstValid : -1;
    float** fixed[kFixedParams] = {&info.param1, &info.param2, &info.param3, &info.param4};
    // The first four arguments are passed twice, here and in params; from the fifth on, params is
    // the only way to reach them.
    for (int k = 0; k < kFixedParams; ++k) *fixed[k] = FixedParam(arguments, k);
    info.result = slots.data();
    info.period = ExternDllPeriodCode(source->GetPeriodType());
    info.reserved3 = reserved.data();
    info.paramCount = count;
    info.params = count > 0 ? params.data() : nullptr;

    const int32_t first = function(&info);

    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    // The returned index is the first bar with a result: 5 leaves bars 0 to 4 without value even
    // if their slots were written. A negative index, or one past the last bar, leaves the whole
    // series without value.
    for (int j = std::max(first, 0); first >= 0 && j < bars; ++j) {
        const float v = slots[static_cast<size_t>(j)];
        if (v != EXTERN_DLL_NO_VALUE) out[j].m_dValue = static_cast<double>(v);
    }
    return SetResult(result, SeriesMarker);
}
