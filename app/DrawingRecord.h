// Drawing records: the FormulaValueArray that a drawing function attaches to
// an item of its output series, and that the chart painter reads back when it
// draws the formula's output line. The drawing functions never paint; this
// header is the one place where both sides agree on what each field means.
//
// Field use per kind (a dash: not set, keeps the empty value 0 / no text /
// no items):
//
//  kind                  opt 1               opt 2            opt 3          number            text         items
//  1  icon               icon no. (int8)     -                -              -                 bitmap path  -
//  2  line               offset lo           offset hi        expand 0..7    end price         -            -
//  3  text               -                   -                -              -                 text ("\n")  -
//  4  polyline vertex    1 = new line        -                -              -                 -            -
//  5  stick              width (255 = bar)   hollow flag      -              other end price   -            1: width
//  6  stop line          phase 2/1           falling mark     rising mark    -                 -            -
//  7  buy/sell           phase 2/1           falling mark     rising mark    -                 -            -
//  8  slope line         length lo           length hi        direction      -10 x slope       -            -
//  9  volume profile     0 left / 1 right    -                -              largest row >= 1  -            1000 rows
//  10 angle line         -                   -                -              slope             -            -
//  11 candle             colour scheme       -                -              -                 -            3: O, H, L
//  13 background bitmap  condition           -                -              -                 bitmap path  -
//  14 gradient back      -                   -                -              -                 -            3
//  15 number             -                   -                -              -                 the number   -
//  16 region             1 start/2 end/3 gap -                -              second price      -            6 corners
//  17 vertical line      condition           -                -              -                 -            -
//  18 server data        entry/sign/style    sign/bmp/colour  field 1..4     second value      -            0 or 1
//  19 server boxes       -                   -                -              -                 -            6 boxes
//  20 explain icon       icon number         -                -              -                 bitmap path  -
//  21 background         1 first / 2 later   3 on last bar    -              -                 bitmap path  per argument
//  22 part line          -                   -                -              previous price    -            2: prev, cur
//  23 placed text        A (x-independent)   -                -              C: y pixels       text ("\n")  1: B x pixels
//
// Kind 12 is never written; kind 24 is a text value, not a drawing.
#pragma once

#include <cstdint>

#include "app/FormulaNumber.h"
#include "app/NumericUtil.h"

enum DrawingKind : BYTE {
    kDrawIcon = 1,
    kDrawLine = 2,
    kDrawText = 3,
    kDrawPolyline = 4,
    kDrawStick = 5,
    kDrawStopLine = 6,
    kDrawBuySell = 7,
    kDrawSlopeLine = 8,
    kDrawVolumeProfile = 9,
    kDrawAngleLine = 10,
    kDrawCandle = 11,
    kDrawBackBitmap = 13,
    kDrawGradientBack = 14,
    kDrawNumber = 15,
    kDrawRegion = 16,
    kDrawVertLine = 17,
    kDrawServerData = 18,
    kDrawServerBoxes = 19,
    kDrawExplainIcon = 20,
    kDrawBackground = 21,
    kDrawPartLine = 22,
    kDrawPlacedText = 23,
};

namespace drawing {

// Option byte 1 of a polyline vertex: the line starts afresh here.
inline constexpr BYTE kPolylineNewLine = 1;

// Option byte 1 of a stick: the full width of a bar.
inline constexpr BYTE kStickFullWidth = 255;

// Line expand modes (kind 2, option byte 3): bit 0 left, bit 1 right.
inline constexpr BYTE kExpandNone = 0;
inline constexpr BYTE kExpandLeft = 1;
inline constexpr BYTE kExpandRight = 2;
inline constexpr BYTE kExpandBoth = 3;

// Slope-line directions (kind 8, option byte 3).
inline constexpr BYTE kSlopeRight = 0;
inline constexpr BYTE kSlopeLeft = 1;
inline constexpr BYTE kSlopeBoth = 2;

// Phases and marks of the stop-line and buy/sell records (kinds 6 and 7):
// option byte 1 is the phase, bytes 2 and 3 the falling and rising marks.
inline constexpr BYTE kPhaseRising = 1;
inline constexpr BYTE kPhaseFalling = 2;
inline constexpr BYTE kMarkFirst = 1;  // the phase's first marked bar (buy point when rising)
inline constexpr BYTE kMarkEnd = 2;    // the bar where the phase ends (sell point when rising)

// Region record option byte 1 (kind 16).
inline constexpr BYTE kRegionStart = 1;
inline constexpr BYTE kRegionEnd = 2;
inline constexpr BYTE kRegionGap = 3;

// Background record option bytes (kind 21).
inline constexpr BYTE kBackgroundFirst = 1;
inline constexpr BYTE kBackgroundLater = 2;
inline constexpr BYTE kBackgroundLast = 3;

// Item counts of the kinds that carry a fixed number of items.
inline constexpr int kStickItems = 1;
inline constexpr int kVolumeProfileRows = 1000;
inline constexpr int kCandleItems = 3;
inline constexpr int kGradientItems = 3;
inline constexpr int kRegionItems = 6;
inline constexpr int kServerBoxItems = 6;
inline constexpr int kPartLineItems = 2;
inline constexpr int kPlacedTextItems = 1;

// The two characters that break a text record (kinds 3 and 23) into lines.
inline constexpr char kLineBreak[] = "\\n";

// A small value as an option byte: truncated toward zero, low 8 bits kept
// (300 -> 44; NaN and out-of-range values -> 0, the low byte of INT_MIN).
inline BYTE OptionByte(double value) { return static_cast<BYTE>(TruncateToInt32(value) & 0xFF); }

// Icon number of kind 1: option byte 1 read back as a signed 8-bit value.
inline int IconNumber(const FormulaValueArray& record) { return static_cast<int8_t>(record.m_byOption[0]); }

// Kinds 2 and 8 keep a signed 16-bit bar count in option bytes 1 and 2,
// low byte first.
inline void SetBarOffset(FormulaValueArray& record, int offset) {
    const auto bits = static_cast<uint16_t>(offset);
    record.m_byOption[0] = static_cast<BYTE>(bits & 0xFF);
    record.m_byOption[1] = static_cast<BYTE>(bits >> 8);
}
inline int BarOffset(const FormulaValueArray& record) {
    return static_cast<int16_t>(static_cast<uint16_t>(record.m_byOption[0] | (record.m_byOption[1] << 8)));
}

// Releases what the item had attached and attaches a new empty record of
// the kind. Null (nothing attached) when no host allocator is installed.
inline FormulaValueArray* NewRecord(FormulaNumber& item, DrawingKind kind) {
    FormulaValueArray* record = item.AttachCopy(nullptr, true);
    if (record) record->m_byKind = kind;
    return record;
}

// The drawing record an item carries, or null (a text value is not one).
inline const FormulaValueArray* RecordOf(const FormulaNumber& item) {
    const FormulaValueArray* record = item.GetAttached();
    if (!record || record->m_byKind == 0 || record->m_byKind >= FormulaValueArray::kText) return nullptr;
    return record;
}

}  // namespace drawing
