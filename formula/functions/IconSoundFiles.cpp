/*
 * Draws numbered bitmaps on the bars of a chart and answers a constant for SYSPARAM. The drawing
 * evaluator checks the call, spreads its arguments over the bars, fills a price series, then hangs
 * an icon record on bars from the calculation start whose condition holds. The bitmap is optional:
 * without a usable path the record still carries its icon byte.
 */
#include "formula/functions/IconSoundFiles.h"

#include "app/DrawingRecord.h"
#include "app/NumericUtil.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/DrawingArguments.h"
#include "formula/functions/FunctionFrame.h"

namespace {

enum { kCond = 0, kPrice = 1, kFolder = 2, kNumber = 3 };

// <extern folder><folder>\<N>.bmp, N truncated toward zero; empty when the
// folder would leave the extern folder.
CString NumberedBitmap(const CString& folder, double number) {
    // The number loses its fraction before it is printed: folder icons with 7.9 asks BitmapPath
    // for icons\7.
    CString name;
    name.Format("%s\\%i", folder.GetString(), TruncateToInt32(number));
    return BitmapPath(name);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalDrawIconEx) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 3, 4);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 4);
    const int bars = source->GetBarCount();
    for (int i : {kCond, kPrice, kNumber}) a.Spread(i, bars);
    const CString* folder = LiteralText(args->GetAt(kFolder));
    const BYTE icon = drawing::OptionByte(a.Constant(kFolder));
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    // Prices go to every bar, also those before the calculation start or with a false condition;
    // only the records below are selective.
    for (int i = 0; i < bars; ++i) out[i].m_dValue = a.At(kPrice, i);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        if (!Holds(a.At(kCond, i))) continue;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawIcon);
        if (!record) continue;
        record->m_byOption[0] = icon;
        if (!folder) continue;
        const CString bitmap = NumberedBitmap(*folder, a.At(kNumber, i));
        if (!bitmap.IsEmpty()) record->SetText(bitmap);
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalSysParam) {
    (void)formula;
    (void)series;
    if (!args || args->GetCount() < 1) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    return SetResult(result, 0);
}
