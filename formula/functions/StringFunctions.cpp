/*
 * Evaluates the text functions of the formula language on GBK byte strings. An evaluator checks
 * its call through StringCallSource, reads its arguments into local values, computes, and only
 * then sizes the output series through PublishText or PublishNumber. The result number is then the
 * series marker, with the answer in the series. Numeric answers are repeated on every bar, while
 * texts are handed to the series as one string.
 */
#include "formula/functions/StringFunctions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "platform/GbkText.h"

namespace {

// A byte count or position from a number; out-of-range values saturate.
long long TruncatedCount(double v) {
    // NaN is the one value unequal to itself and counts as 0. The limits keep the cast defined,
    // and fractions drop towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (!(v == v)) return 0;
    if (v >= 1e15) return static_cast<long long>(1e15);
    if (v <= -1e15) return static_cast<long long>(-1e15);
    return static_cast<long long>(std::trunc(v));
}

// The double a number argument gives: its scalar, or item 0 of its series.
double NumberArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series) {
    FormulaSeries copy;
    const double v = EvaluateArgument(formula, args, i, series, copy);
    // A series without items falls through, so the caller gets the marker itself as a number.
    if (v == SeriesMarker && copy.GetValues() && copy.GetCount() > 0) return copy.GetValues()[0].m_dValue;
    return v;
}

// The common checks: k arguments, every node, a data source. Null (and
// *result set) when the call ends here.
CVqDataSource* StringCallSource(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                                FormulaSeries* series, int* status, int k) {
    // Stored first, so an evaluator that gets null back can return result unchanged.
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, k, status) || MissingNode(args, k) || !series) return nullptr;
    return GetCallDataSource(formula, args, series, status);
}

// A negative bar count is taken as 0, and the series marker is returned even when no output could
// be allocated.
FormulaNumber* PublishNumber(FormulaNumber* result, FormulaSeries* series, CVqDataSource* source, double value) {
    const int bars = std::max(source->GetBarCount(), 0);
    if (FormulaNumber* out = AllocInvalid(series, bars)) FormulaNumber::Fill(out, bars, value);
    return SetResult(result, SeriesMarker);
}

// Tab to carriage return are the codes 9 to 13. GBK trail bytes start at 0x40, so none of these
// bytes can be the second half of a character, and trimming byte by byte from either end splits
// nothing.
bool IsSpaceByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Walks whole characters because a GBK trail byte may have the code of a letter: in the bytes 0x81
// 0x41 the second one must not be changed as an 'A'. The convert function has to return a
// single-byte character, since the length is measured again after the change.
template <class Convert>
std::string ConvertLetters(std::string_view s, Convert convert) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); i += gbk::CharLength(out, i))
        if (gbk::CharLength(out, i) == 1) out[i] = convert(out[i]);
    return out;
}

}  // namespace

// The evaluation decides the source: a series result gives the text on its item 0, and anything
// else gives the text held by the argument's node. A missing node gives an empty text.
std::string TextArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series) {
    FormulaSeries copy;
    if (EvaluateArgument(formula, args, i, series, copy) == SeriesMarker) return copy.GetTextAt(0).str();
    const CExpToken* node = args ? args->GetAt(i) : nullptr;
    return node ? node->GetText().str() : std::string();
}

FormulaNumber* PublishText(FormulaNumber* result, FormulaSeries* series, CVqDataSource* source,
                           std::string_view text) {
    const int bars = std::max(source->GetBarCount(), 0);
    // The copy supplies the terminating NUL that a cut view lacks; a NUL inside the text would end
    // it early.
    if (AllocInvalid(series, bars)) series->FillText(std::string(text).c_str(), true);
    return SetResult(result, SeriesMarker);
}

// Changes only A to Z, whose codes lie 32 below their small letters; the byte length stays the
// same, so offsets remain valid for the original text.
std::string GbkLower(std::string_view s) {
    return ConvertLetters(s, [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
}

std::string GbkUpper(std::string_view s) {
    return ConvertLetters(s, [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
}

// Tests one character position after another, so a trail byte cannot match a letter: "A" is not
// found in the bytes 0x81 0x41. An empty sub matches at start, even when start equals the length.
// The offset must lie on a character boundary, or the stepping falls out of line with the
// characters.
int GbkFind(std::string_view s, std::string_view sub, int start) {
    if (start < 0 || static_cast<size_t>(start) > s.size()) return -1;
    for (size_t i = static_cast<size_t>(start); i <= s.size(); i += (i < s.size() ? gbk::CharLength(s, i) : 1)) {
        if (s.size() - i < sub.size()) return -1;
        if (s.compare(i, sub.size(), sub) == 0) return static_cast<int>(i);
    }
    return -1;
}

double LeadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsSpaceByte(s[i])) ++i;
    bool negative = false;
    // The sign is taken by hand because from_chars accepts no leading plus. A digit, or a point
    // and a digit, must follow, so "--5" gives 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    auto isDigit = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    // Only decimal numbers: no hexadecimal, infinity or NaN words.
    if (!isDigit(i) && !(i < s.size() && s[i] == '.' && isDigit(i + 1))) return 0;
    double value = 0;
    // Reads the longest number at this place and ignores the rest: "12.5abc" gives 12.5, and an
    // exponent counts, so "1e3" gives 1000.
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value, std::chars_format::general);
    (void)end;
    if (ec != std::errc() || !std::isfinite(value)) return 0;
    // Held in single precision (a 24-bit mantissa): 20070105 reads as
    // 20070104, as formulas written for this engine expect.
    if (value > std::numeric_limits<float>::max()) return 0;
    // Between 2^24 and 2^25 floats lie 2 apart, and a tie goes to the even mantissa: 20070105
    // falls midway between 2 * 10035052 and 2 * 10035053 and takes the first.
    const double single = static_cast<float>(value);
    return negative ? -single : single;
}

CORVEL_DECLARE_EVALUATOR(EvalLowerStr) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 1);
    if (!source) return result;
    return PublishText(result, series, source, GbkLower(TextArgument(formula, args, 0, series)));
}

CORVEL_DECLARE_EVALUATOR(EvalUpperStr) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 1);
    if (!source) return result;
    return PublishText(result, series, source, GbkUpper(TextArgument(formula, args, 0, series)));
}

CORVEL_DECLARE_EVALUATOR(EvalLTrim) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 1);
    if (!source) return result;
    const std::string s = TextArgument(formula, args, 0, series);
    size_t first = 0;
    while (first < s.size() && IsSpaceByte(s[first])) ++first;
    // For a text of spaces only, first equals the size, which substr accepts and answers with an
    // empty view.
    return PublishText(result, series, source, std::string_view(s).substr(first));
}

CORVEL_DECLARE_EVALUATOR(EvalRTrim) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 1);
    if (!source) return result;
    const std::string s = TextArgument(formula, args, 0, series);
    size_t end = s.size();
    while (end > 0 && IsSpaceByte(s[end - 1])) --end;
    return PublishText(result, series, source, std::string_view(s).substr(0, end));
}

// The first or last n bytes; empty unless 0 < n < length.
static FormulaNumber* CutText(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                              FormulaSeries* series, int* status, bool fromLeft) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 2);
    if (!source) return result;
    const std::string s = TextArgument(formula, args, 0, series);
    const long long n = std::max(TruncatedCount(NumberArgument(formula, args, 1, series)), 0LL);
    // Stays an empty view when the count is out of range, which PublishText turns into an empty
    // text.
    std::string_view cut;
    if (n > 0 && static_cast<long long>(s.size()) > n) {
        const size_t count = static_cast<size_t>(n);
        // From "ABCD" a count of 2 takes "AB" on the left and "CD" on the right. The cut counts
        // bytes and can separate the halves of a double-byte character.
        cut = fromLeft ? std::string_view(s).substr(0, count) : std::string_view(s).substr(s.size() - count);
    }
    return PublishText(result, series, source, cut);
}

CORVEL_DECLARE_EVALUATOR(EvalStrLeft) { return CutText(result, formula, args, series, status, true); }
CORVEL_DECLARE_EVALUATOR(EvalStrRight) { return CutText(result, formula, args, series, status, false); }

CORVEL_DECLARE_EVALUATOR(EvalStrMid) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 3);
    if (!source) return result;
    const std::string s = TextArgument(formula, args, 0, series);
    // Positions count from 1, and the subtraction comes before the truncation; anything below 1
    // starts at the first byte.
    const long long start = std::max(TruncatedCount(NumberArgument(formula, args, 1, series) - 1), 0LL);
    const long long count = TruncatedCount(NumberArgument(formula, args, 2, series));
    std::string_view part;
    // The start must be tested because substr throws beyond the end, while it shortens a count
    // that is too long. "ABCDEF" with 3 and 2 gives "CD".
    if (static_cast<long long>(s.size()) > start && count > 0)
        part = std::string_view(s).substr(static_cast<size_t>(start), static_cast<size_t>(count));
    return PublishText(result, series, source, part);
}

CORVEL_DECLARE_EVALUATOR(EvalStrLen) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 1);
    if (!source) return result;
    const double length = static_cast<double>(TextArgument(formula, args, 0, series).size());
    return PublishNumber(result, series, source, length);
}

CORVEL_DECLARE_EVALUATOR(EvalStrCmp) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 2);
    if (!source) return result;
    // Folding both texts makes the comparison ignore the case of A to Z; equality gives 1, unlike
    // strcmp's 0.
    const std::string a = GbkLower(TextArgument(formula, args, 0, series));
    const std::string b = GbkLower(TextArgument(formula, args, 1, series));
    return PublishNumber(result, series, source, a == b ? 1 : 0);
}

CORVEL_DECLARE_EVALUATOR(EvalStrNCmp) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 3);
    if (!source) return result;
    const std::string a = TextArgument(formula, args, 0, series);
    const std::string b = TextArgument(formula, args, 1, series);
    const long long n = TruncatedCount(NumberArgument(formula, args, 2, series));
    // strncmp stops at the shorter text's end; a negative count compares all.
    const size_t limit = n < 0 ? std::string::npos : static_cast<size_t>(n);
    // Case matters here. A count of 0 compares two empty texts and gives 1; "ab" and "abc" are
    // equal for 2 bytes but not for 3.
    const bool equal = a.substr(0, std::min(limit, a.size())) == b.substr(0, std::min(limit, b.size()));
    return PublishNumber(result, series, source, equal ? 1 : 0);
}

CORVEL_DECLARE_EVALUATOR(EvalStrFind) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 3);
    if (!source) return result;
    const std::string s = GbkLower(TextArgument(formula, args, 0, series));
    const std::string sub = GbkLower(TextArgument(formula, args, 1, series));
    const long long start = TruncatedCount(NumberArgument(formula, args, 2, series));
    // The range is tested before the cast because the count may exceed an int. The start counts
    // from 0 but the answer from 1, with 0 for not found: "l" in "hello" from 3 gives 4.
    const int found = start < 0 || start > static_cast<long long>(s.size()) ? -1
                                                                         : GbkFind(s, sub, static_cast<int>(start));
    return PublishNumber(result, series, source, found + 1);
}

CORVEL_DECLARE_EVALUATOR(EvalStrToNum) {
    CVqDataSource* source = StringCallSource(result, formula, args, series, status, 1);
    if (!source) return result;
    return PublishNumber(result, series, source, LeadingNumber(TextArgument(formula, args, 0, series)));
}
