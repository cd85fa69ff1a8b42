/*
 * Prepares the arguments of a drawing call and builds the file paths its text may name.
 * CheckDrawingCall comes first, since it supplies the data source whose bar count sizes what
 * follows. The DrawingArguments object then holds each argument as a series copy or a constant,
 * and AllocDrawingOutput readies the items that take the records. The path functions refuse a name
 * by returning an empty string.
 */
#include "formula/functions/DrawingArguments.h"

#include <cstring>

#include "app/DirectoryTable.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/FunctionFrame.h"

DrawingArguments::DrawingArguments(CExpression* formula, CArgumentList* args, FormulaSeries* series, int count)
    : m_nCount(count < kMax ? count : kMax) {
    // Fills all the slots, also those past m_nCount, so Constant and At give no value there
    // instead of reading an uninitialised double.
    for (int i = 0; i < kMax; ++i) m_constants[i] = InvalidValue;
    for (int i = 0; i < m_nCount; ++i) m_constants[i] = EvaluateArgument(formula, args, i, series, m_copies[i]);
}

void DrawingArguments::Spread(int i, int count) {
    // A series argument keeps its own length, even when that is shorter than count.
    if (IsSeries(i) || count <= 0) return;
    m_copies[i].Alloc(count, m_constants[i]);
}

CString DrawingArguments::Text(CArgumentList* args, int i) const {
    const CExpToken* node = args ? args->GetAt(i) : nullptr;
    if (node && node->IsText()) return node->GetText();
    if (m_copies[i].HasTextAt(0)) return m_copies[i].GetTextAt(0);
    return CString();
}

CVqDataSource* CheckDrawingCall(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status,
                                FormulaNumber* result, int minimum, int read) {
    // The bound is exclusive: with minimum 1 a call needs two arguments.
    if (!args || args->GetCount() <= minimum) {
        if (status) *status = CallStatusInvalid;
        SetResult(result, 0);
        return nullptr;
    }
    for (int i = 0; i < read; ++i) {
        // Unlike too few arguments, an empty argument leaves the status alone.
        if (!args->GetAt(i)) {
            SetResult(result, 0);
            return nullptr;
        }
    }
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source) SetResult(result, InvalidValue);
    return source;
}

FormulaNumber* AllocDrawingOutput(FormulaSeries* series, int count) {
    FormulaNumber* out = AllocInvalid(series, count);
    series->SetFlags(FormulaSeries::kDrawingItems);
    return out;
}

CString BitmapPath(const CString& name) { return ExternFilePath(name, ".bmp"); }

const CString* LiteralText(const CExpToken* node) {
    constexpr BYTE kBothTextFlags = CExpToken::kOwnsText | CExpToken::kConstantText;
    if (!node || (node->m_byFlags & kBothTextFlags) != kBothTextFlags) return nullptr;
    return node->GetTextPtr();
}

CString ExternFilePath(const CString& name, const char* extension) {
    const char* text = name.GetString();
    const size_t length = std::strlen(text);
    if (length == 0 || text[0] == '\\' || text[0] == '/') return CString();
    // A drive ("C:") or a parent step anywhere leaves the folder. GBK trail
    // bytes are never ':' or '.', so a byte scan is enough for both.
    if (std::strchr(text, ':')) return CString();
    for (size_t i = 0; i + 1 < length; ++i) {
        if (text[i] != '.' || text[i + 1] != '.') continue;
        // Only a whole path part counts: "a..b" passes because 'a' precedes the dots, while "..\x"
        // and "a\.." are refused.
        const bool startsPart = i == 0 || text[i - 1] == '\\' || text[i - 1] == '/';
        const bool endsPart = i + 2 == length || text[i + 2] == '\\' || text[i + 2] == '/';
        if (startsPart && endsPart) return CString();
    }
    return GetDirectory(DIR_EXTERN_DLL) + name + (extension ? extension : "");
}
