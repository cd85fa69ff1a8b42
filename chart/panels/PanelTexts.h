// Small shared pieces of the quote panels beside a chart: the number
// formatters as CString, the frame pen and the environment items the
// panels colour and size their tables with, and the arrow-key scrolling of
// the panels that scroll their rows.
#pragma once

#include "app/NumberFormat.h"
#include "chart/panels/DrawRTable.h"

namespace paneltext {

// Colour items of the environment.
constexpr SHORT kBackground = 4;
constexpr SHORT kFixedText = 5;
constexpr SHORT kNameText = 6;
constexpr SHORT kUp = 9;
constexpr SHORT kDown = 10;
constexpr SHORT kFlat = 11;
constexpr SHORT kLots = 12;
constexpr SHORT kCurrentVolume = 13;
constexpr SHORT kTurnover = 14;
constexpr SHORT kHorizontal = 17;
constexpr SHORT kVertical = 18;
constexpr SHORT kHkBidTitle = 129;
constexpr SHORT kHkAskTitle = 130;
constexpr SHORT kHkListBar = 131;
constexpr SHORT kHkListText = 132;
constexpr SHORT kPageArrow = 133;
constexpr SHORT kNoPageArrow = 134;
// Font items.
constexpr SHORT kFontFixedText = 2003;
constexpr SHORT kFontNameTitle = 2004;
constexpr SHORT kFontTitleCode = 2020;
constexpr SHORT kFontBrokers = 2026;
constexpr SHORT kFontHkBidAsk = 2027;

// State bit of a panel that shows a past day.
constexpr DWORD kStateHistory = 0x800000;
constexpr DWORD kStateTitleHidden = 0x10000000;

// Kinds of the value rows.
constexpr WORD kValueRow = kCellEqualShare | kCellValue;  // 0x0A00
constexpr WORD kChangeRow = kValueRow | kCellChangeMark;  // 0x2A00
constexpr WORD kPriceRow = kValueRow | 0x4000;            // 0x4A00
constexpr WORD kSignedRow = kValueRow | kCellSigned;      // 0x8A00

// Style 6, widths 1 and 1, the horizontal and vertical line colours.
PenSpec FramePen();
// A font item of the environment.
CEnvValueItem* FontItem(SHORT id);

CString Price(LONG value, LONG reference, LONG unit, SHORT decimals, WORD flags = 0);
CString Long(DWORD value, LONG reference, LONG unit, SHORT decimals, WORD flags = 0);
CString Double(double value, LONG reference, LONG unit, SHORT decimals, WORD flags = 0);
// Price of a value computed wide from answer fields (a difference of two
// of them): as Price while it fits 32 bits, else the same figure through
// Double, never a wrapped one.
CString WidePrice(int64_t value, LONG reference, LONG unit, SHORT decimals, WORD flags = 0);
// The empty value of the formatters.
CString Empty();

// A Hong Kong count: above 1,000,000 in millions ("M"), above 1000 in
// thousands ("K"), both with two decimals; else whole (reference 0).
CString HkCount(double value);

// Moves the table's scroll row by an arrow key: Up and Down a row within
// the data rows, Left and Right a group (Right past the data wraps to the
// row modulo the group height). Repaints the old and the new cell; 1 when
// it moved, 0 for a refused move, another key or a table without texts.
int ScrollRowByKey(CDrawRTable& table, UINT key, CVqView* host);

}  // namespace paneltext
