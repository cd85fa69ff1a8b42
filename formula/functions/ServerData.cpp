/*
 * Builds the output of one drawing call from its TYPE argument. Types 1 and 2 match the date of
 * each of the newest bars to a fixed-size record in a data block of the source and output one
 * field of it; type 3 ignores the block and puts six coloured numbers on the last bar. The entry
 * point at the end checks the call before it wraps the arguments, then hands them to one of these
 * two paths. Both read their colours from the same text argument into a table keyed by position.
 */
#include "formula/functions/ServerData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "app/DrawingRecord.h"
#include "app/SystemUtils.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/DrawingArguments.h"

namespace {

// Argument positions, in call order. Type 3 reads the four places from kField to kScale as its box
// values, so these must stay consecutive.
enum Arg { kType, kField, kStyle, kCount, kScale, kColours };
constexpr int kRecord1Size = 40, kRecord2Size = 46;
constexpr double kBoxColours[6] = {39423, 10092441, 255, 16776960, 3355647, 65280};

using ColourTable = std::map<int, int>;

// A decimal integer as atol reads it: blanks, a sign, digits; 0 for none.
int LeadingInteger(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;
    // Capped at each digit so that a long run cannot overflow. The cap is one above the largest
    // int to leave room for -2147483648; "99999999999" ends as 2147483647.
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) v = std::min(v * 10 + (*text - '0'), 2147483648LL);
    return static_cast<int>(std::clamp(negative ? -v : v, -2147483648LL, 2147483647LL));
}

// An entry's place in the text is its key, and it overrides the start entry there: "5;7" sets keys
// 0 and 1 and leaves 2 at 12648447. An entry without digits stores 0.
ColourTable Colours(const DrawingArguments& a, CArgumentList* args, bool startEntries) {
    ColourTable table;
    if (startEntries) table = {{0, 255}, {1, 65535}, {2, 12648447}};
    const CString text = a.Text(args, kColours);
    if (text.IsEmpty()) return table;
    std::vector<CString> parts;
    SplitText(text, ";", parts);
    for (size_t k = 0; k < parts.size(); ++k) table[static_cast<int>(k)] = LeadingInteger(parts[k]);
    return table;
}

// Copied byte by byte because fields may start at unaligned offsets such as 13 or 22.
int32_t Int32At(const uint8_t* p, int offset) {
    int32_t v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

// One item holding the colour of the key, when the table has it.
void AttachColour(FormulaValueArray* record, const ColourTable& colours, int key) {
    auto it = colours.find(key);
    if (it == colours.end()) return;
    if (FormulaNumber* items = record->AllocItems(1)) items[0].m_dValue = it->second;
}

// The value of FIELD in a 46-byte record and, with STYLE, its record.
void WriteType2(FormulaNumber& item, const uint8_t* r, int field, double style, double scale, double high,
                double low, const ColourTable& colours) {
    FormulaValueArray* record = nullptr;
    // With STYLE 0 this gives null, so each case stores its plain number first and stops here.
    auto newRecord = [&]() { return style != 0 ? (record = drawing::NewRecord(item, kDrawServerData)) : nullptr; };
    switch (field) {
    case 1: {
        const int32_t v = Int32At(r, 4);
        if (v == 0) return;
        item.m_dValue = v > 0 ? high : low;
        if (!newRecord()) return;
        const int key = v > 0 ? 1 : 0;
        auto it = colours.find(key);
        // Option 0 tells whether option 1 holds the low byte of a table colour or, lacking one,
        // the key itself.
        record->m_byOption[0] = it != colours.end() ? 1 : 0;
        record->m_byOption[1] = it != colours.end() ? static_cast<BYTE>(it->second & 0xFF) : static_cast<BYTE>(key);
        record->m_byOption[2] = 1;
        return;
    }
    case 2: {
        const int32_t v = Int32At(r, 8);
        if (v == 0) return;
        // Widened before fabs, since the magnitude of the smallest int32 does not fit an int32.
        // The sign survives in option 0 and in the colour key, where positive is 0, the reverse of
        // field 1.
        item.m_dValue = std::fabs(static_cast<double>(v)) / scale;
        if (!newRecord()) return;
        record->m_byOption[0] = v > 0 ? 1 : 2;
        record->m_byOption[2] = 2;
        AttachColour(record, colours, v > 0 ? 0 : 1);
        return;
    }
    case 3:
    case 4: {
        // Fields 3 and 4 share a nine-byte layout: a key byte, the value, then a second number.
        // They fill bytes 12 to 20 and 21 to 29.
        const int base = field == 3 ? 12 : 21;
        const int32_t value = Int32At(r, base + 1);
        if (value == 0) return;
        item.m_dValue = value / scale;
        if (!newRecord()) return;
        // Read as signed, so a byte of 0xFF is key -1, which no table holds; the record then gets
        // no colour item.
        const auto key = static_cast<int8_t>(r[base]);
        record->m_byOption[0] = drawing::OptionByte(style);
        record->m_byOption[1] = static_cast<BYTE>(key);
        record->m_byOption[2] = static_cast<BYTE>(field);
        record->m_dNumber = Int32At(r, base + 5) / scale;
        AttachColour(record, colours, key);
        return;
    }
    case 5: {
        const int32_t v = Int32At(r, 30);
        if (v != 0) item.m_dValue = v / scale;
        return;
    }
    default: return;
    }
}

// TYPE 1 and 2: the server values on the newest COUNT bars.
FormulaNumber* ServerFields(FormulaNumber* result, FormulaSeries* series, CVqDataSource* source,
                            const DrawingArguments& a, CArgumentList* args, int type) {
    const std::vector<BYTE>* block = source->GetDataBlock(static_cast<WORD>(type));
    const int n = source->GetBarCount();
    const int size = type == 1 ? kRecord1Size : kRecord2Size;
    // The block must hold whole records. An empty one passes and gives a series without values.
    if (!block || n < 1 || block->size() % size != 0) return SetResult(result, InvalidValue);
    const int r = static_cast<int>(block->size() / size);
    FormulaNumber* out = AllocInvalid(series, n);
    const FormulaNumber* dates = source->GetFieldSeries(CVqDataSource::kDate);
    if (!out || !dates) return SetResult(result, InvalidValue);
    const double field = a.Constant(kField), style = a.Constant(kStyle);
    const double scale = a.Constant(kScale) == 0 ? 1 : a.Constant(kScale);
    if (type == 2 && style != 0) series->SetFlags(FormulaSeries::kDrawingItems);
    const double count = a.Constant(kCount);
    // Limited by bars and records while still a double, so a huge COUNT cannot overflow the cast.
    // COUNT 5.7 with 100 bars and 3 records covers the newest 3 bars.
    const int m = count >= 1 ? static_cast<int>(std::min<double>(std::trunc(count), std::min(n, r))) : 0;
    const FormulaNumber* high = source->GetFieldSeries(CVqDataSource::kHigh);
    const FormulaNumber* low = source->GetFieldSeries(CVqDataSource::kLow);
    const ColourTable colours = Colours(a, args, true);
    // Only exact field numbers count: 2.5 becomes 0, and every bar stays empty.
    const int whole = field == 1 ? 1 : field == 2 ? 2 : field == 3 ? 3 : field == 4 ? 4 : field == 5 ? 5 : 0;
    for (int bar = n - 1; bar >= n - m; --bar) {
        const double date = dates[bar].m_dValue;
        if (!std::isfinite(date)) continue;
        // Keeps the last eight digits, so 1020240315 looks up 20240315; this also makes the value
        // fit an int32.
        const auto key = static_cast<int32_t>(std::fmod(std::trunc(date), 100000000.0));
        const int i = type == 1 ? FindRecordByKey40(block->data(), 0, r, key) : FindRecordByKey46(block->data(), 0, r, key);
        if (i < 0 || i >= r || whole == 0) continue;
        const uint8_t* rec = block->data() + static_cast<size_t>(i) * size;
        if (type == 1) {
            // Type 1 fields are consecutive int32 values after the first four bytes: field 3 is at
            // byte 12. Zero leaves the bar empty.
            const int32_t v = Int32At(rec, 4 * whole);
            if (v != 0) out[bar].m_dValue = v / scale;
            continue;
        }
        WriteType2(out[bar], rec, whole, style, scale, high ? high[bar].m_dValue : InvalidValue,
                   low ? low[bar].m_dValue : InvalidValue, colours);
    }
    return SetResult(result, SeriesMarker);
}

// TYPE 3: a box of the four values at the last bar, with their pair sums.
FormulaNumber* ColourBox(FormulaNumber* result, FormulaSeries* series, CVqDataSource* source,
                         DrawingArguments& a, CArgumentList* args) {
    const int n = std::max(source->GetBarCount(), 0);
    for (int k = kField; k <= kScale; ++k) a.Spread(k, n);
    FormulaNumber* out = AllocDrawingOutput(series, n);
    if (!out) return SetResult(result, SeriesMarker);
    // Bars before the last show 0 rather than no value.
    FormulaNumber::Fill(out, n, 0);
    if (n == 0) return SetResult(result, SeriesMarker);
    FormulaValueArray* record = drawing::NewRecord(out[n - 1], kDrawServerBoxes);
    double v[4];
    bool all = true;
    // HasValue stands before "&& all" so that each v[k] is filled even after a missing one. One
    // missing value leaves the record without items.
    for (int k = 0; k < 4; ++k) all = HasValue(v[k] = a.At(kField + k, n - 1)) && all;
    if (!record || !all) return SetResult(result, SeriesMarker);
    const ColourTable colours = Colours(a, args, false);
    // The last two are sums of alternate values: 10, 20, 30, 40 add 40 and 60.
    const double values[6] = {v[0], v[1], v[2], v[3], v[0] + v[2], v[1] + v[3]};
    FormulaNumber* items = record->AllocItems(drawing::kServerBoxItems);
    for (int k = 0; items && k < drawing::kServerBoxItems; ++k) {
        items[k].m_dValue = values[k];
        if (FormulaValueArray* colour = items[k].AttachCopy(nullptr, true)) {
            auto it = colours.find(k);
            // The table was built without start entries, so a position the text omits falls back
            // to its own box colour.
            colour->m_dNumber = it != colours.end() ? it->second : kBoxColours[k];
        }
    }
    return SetResult(result, SeriesMarker);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalDispSrvData) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 4, 6);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 6);
    // TYPE is compared exactly; anything but 1, 2 or 3 gives no value.
    const double type = a.Constant(kType);
    if (type == 1 || type == 2) return ServerFields(result, series, source, a, args, static_cast<int>(type));
    if (type == 3) return ColourBox(result, series, source, a, args);
    return SetResult(result, InvalidValue);
}
