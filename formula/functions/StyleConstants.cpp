/*
 * Supplies the evaluators behind the drawing constants and the colour builder. FindStyleConstant
 * looks a name up in a fixed table and hands back a function; calling that function returns the
 * number and leaves its attribute kind in the series, so a caller can tell equal numbers of
 * different kinds apart.
 */
#include "formula/functions/StyleConstants.h"

#include <cstring>

#include "app/NumericUtil.h"
#include "formula/CExpression.h"
#include "formula/functions/FunctionFrame.h"

namespace {
// Each pair of arguments makes its own plain function, so the table needs no state beyond a
// pointer.
template <int kKind, long long kValue>
FormulaNumber* Constant(FormulaNumber* result, CExpression*, CArgumentList*, FormulaSeries* series, int*) {
    if (series) series->m_nIndex = kKind;
    return SetResult(result, static_cast<double>(kValue));
}

struct Entry {
    const char* name;
    BuiltinEvaluator evaluator;
};

// NOTDRAWLINETEXT joins two flags: 65536 + 131072 = 196608. Colours hold red in the lowest byte,
// then green, then blue, so COLORBLUE is 255 * 65536.
constexpr Entry kConstants[] = {
    {"STICK", Constant<0, 1>},
    {"COLORSTICK", Constant<0, 2>},
    {"VOLSTICK", Constant<0, 4>},
    {"LINESTICK", Constant<0, 8>},
    {"CROSSDOT", Constant<0, 16>},
    {"CIRCLEDOT", Constant<0, 32>},
    {"POINTDOT", Constant<0, 64>},
    {"DRAW3D", Constant<0, 512>},
    {"LINEDRAW3D", Constant<0, 32768>},
    {"NOTDRAWLINE", Constant<0, 65536>},
    {"NOTDRAWTEXT", Constant<0, 131072>},
    {"NOTDRAWLINETEXT", Constant<0, 196608>},
    {"NOTTABLE", Constant<0, 524288>},
    {"NOTDRAW", Constant<0, 1048576>},
    {"NOTMAXMIN", Constant<0, 1073741824>},
    {"COLORRED", Constant<1, 255>},
    {"COLORGREEN", Constant<1, 65280>},
    {"COLORBLUE", Constant<1, 16711680>},
    {"COLORBLACK", Constant<1, 0>},
    {"COLORWHITE", Constant<1, 16777215>},
    {"COLORGRAY", Constant<1, 12632256>},
    {"COLORYELLOW", Constant<1, 65535>},
    {"COLORCYAN", Constant<1, 16776960>},
    {"COLORMAGENTA", Constant<1, 16744703>},
    {"COLORBROWN", Constant<1, 128>},
    {"SOLID", Constant<2, 0>},
    {"DASH", Constant<2, 1>},
    {"DOT", Constant<2, 2>},
    {"DASHDOT", Constant<2, 3>},
    {"DASHDOTDOT", Constant<2, 4>},
};
}  // namespace

// Names must match exactly, including case; a null name finds nothing.
BuiltinEvaluator FindStyleConstant(const char* name) {
    for (const Entry& entry : kConstants)
        if (name && std::strcmp(entry.name, name) == 0) return entry.evaluator;
    return nullptr;
}

CORVEL_DECLARE_EVALUATOR(EvalRgb) {
    if (!args || args->GetCount() < 2) {
        *status = CallStatusInvalid;
        return SetResult(result, 0);
    }
    if (!args->GetAt(0) || !args->GetAt(1) || !args->GetAt(2) || !formula) return SetResult(result, 0);
    if (series) series->m_nIndex = 1;
    int parts[3];
    // Only the low byte counts, so parts wrap instead of saturating: 256 becomes 0 and -1 becomes
    // 255.
    for (int k = 0; k < 3; ++k) parts[k] = TruncateToInt32(formula->Evaluate(args->GetAt(k), series)) & 0xFF;
    // Parts 255, 128 and 0 give 255 + 32768 = 33023.
    return SetResult(result, parts[0] + 256 * parts[1] + 65536 * parts[2]);
}
