// One parameter of the drawing tools' property sheet: a kind, the data and
// its size in bytes. A list of them ends with an entry of kind 0 and no data.
#pragma once

#include <cstdint>

enum DrawingPropertyKind : int {
    kPropRepaintObject = 1,  // the chart object to repaint after OK
    kPropPenBlock = 2,       // a 16-byte pen block (LOGPEN), copied back after OK
    kPropStyleSection = 3,   // the tool's style section name (text)
    kPropRatios = 4,         // 12 doubles: the ratio lines
    kPropStateWord = 16,     // the tool's 32-bit state word (open ends), kept as it is
    kPropLineObject = 32,    // the drawing-line object whose defaults are saved
    kPropText = 48,          // the text of the text page
    kPropOrderList = 80,     // a DrawingOrderPanelRecord: makes the order panel
    kPropTextPage = 96,      // shows the text-and-font page
};

// The font description of kind 96 (face GBK, NUL-padded).
struct DrawingFontBlock {
    char face[32];
    int32_t size;
    int32_t type;
};

class CVqBase;
class CVqDrawObj;
class IDrawOrderPanel;

// Kind 80: the order line asking for its panel. The panel made is stored in
// *panel (the line owns it) and is the sheet call's answer.
struct DrawingOrderPanelRecord {
    CVqDrawObj* tool = nullptr;
    CVqBase* figure = nullptr;
    IDrawOrderPanel** panel = nullptr;
};

struct DrawingPropertyRecord {
    int kind = 0;
    void* data = nullptr;
    int size = 0;
};
