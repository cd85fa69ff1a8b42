// What the drawing functions share: the checks every drawing call makes,
// its arguments each evaluated into its own copy of the output series,
// constants spread over the bars, the text an argument gives, the output
// sized for drawing records and the bitmap path of a name.
#pragma once

#include "app/FormulaSeries.h"
#include "formula/FormulaValues.h"
#include "formula/functions/MarketDataFunctions.h"
#include "platform/CString.h"

class CVqDataSource;

// A condition holds at a bar when it has a value there and is not 0.
inline bool Holds(double v) { return HasValue(v) && v != 0; }

class DrawingArguments {
public:
    static constexpr int kMax = 6;

    // Evaluates arguments 0 .. count-1 in order, each into its own copy.
    DrawingArguments(CExpression* formula, CArgumentList* args, FormulaSeries* series, int count);
    DrawingArguments(const DrawingArguments&) = delete;
    DrawingArguments& operator=(const DrawingArguments&) = delete;

    // The double the evaluation returned (SeriesMarker for a series).
    double Constant(int i) const { return m_constants[i]; }
    bool IsSeries(int i) const { return m_copies[i].GetValues() != nullptr; }
    int Count(int i) const { return IsSeries(i) ? m_copies[i].GetCount() : 0; }
    const FormulaNumber* Values(int i) const { return m_copies[i].GetValues(); }
    // The value at a bar: a series' item (no value outside the series), or
    // the constant.
    double At(int i, int bar) const {
        if (!IsSeries(i)) return m_constants[i];
        return bar >= 0 && bar < m_copies[i].GetCount() ? m_copies[i].GetValues()[bar].m_dValue : InvalidValue;
    }
    // A series value at a bar; no value for a constant or outside the series.
    double SeriesAt(int i, int bar) const { return IsSeries(i) ? At(i, bar) : InvalidValue; }
    // Makes a constant argument a series of `count` copies of its value.
    void Spread(int i, int count);
    int LongerCount(int i, int j) const { return Count(i) > Count(j) ? Count(i) : Count(j); }
    // The text of a text argument: a text constant of the formula, else the
    // text its series holds at bar 0, else empty.
    CString Text(CArgumentList* args, int i) const;

private:
    int m_nCount;
    FormulaSeries m_copies[kMax];
    double m_constants[kMax];
};

// The checks of a drawing call: more than `minimum` arguments (else the
// call is invalid and gives 0), the first `read` present (else 0), a data
// source (else no value). Null when the call stops; the result is then set.
CVqDataSource* CheckDrawingCall(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status,
                                FormulaNumber* result, int minimum, int read);

// Sizes the output to `count` items without value and marks it as carrying
// drawing records.
FormulaNumber* AllocDrawingOutput(FormulaSeries* series, int count);

// The path of a bitmap named in formula text: the extern folder, the name,
// ".bmp". Empty for a name that would leave the folder (a "..", a leading
// separator, a drive) or is empty.
CString BitmapPath(const CString& name);
// The same rule for any file: the extern folder, the name, the extension
// (may be empty).
CString ExternFilePath(const CString& name, const char* extension);
// The text of a string literal: a node with both text flags and a text,
// whatever its kind; null for any other node.
const CString* LiteralText(const class CExpToken* node);
