// The parameter blocks the figures fill for the painter's series, K-line and
// output-line drawing, and the per-figure K-line drawing state.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

class CLineAttr;
class CPen;
class COutputLine;
class FormulaNumber;
class IFigureGroup;
struct BarRecord;

#pragma pack(push, 1)
// One visible bar's position: its x in pixels as a 32-bit float; an entry
// holding the invalid value is not drawn.
struct BarPosition {
    float x = 0.0f;
    int32_t reserved = 0;
};
static_assert(sizeof(BarPosition) == 8);

// A 10-byte price slot of the intraday page: the price first, flags at +4.
struct PriceSlot {
    int32_t price = 0;
    uint16_t flags = 0;
    uint8_t rest[4] = {};
};
static_assert(sizeof(PriceSlot) == 10);
#pragma pack(pop)

// K-line styles (the chart style commands).
enum KLineStyle : int32_t {
    kStyleCandles = 28724,      // Ｋ线图
    kStyleCloseLine = 28725,    // 收盘价线
    kStyleOhlc = 28726,         // 美国线
    kStyleTower = 28727,        // 宝塔线
    kStyleCompressed = 28728,   // 压缩线
    kStyleCircleCross = 28731,  // 圈叉线
};

// One K-line figure's drawing state, carried from bar to bar in a pass.
struct KLineDrawState {
    // 0x2000: no extreme labels and no figure group; negative: no signal marks.
    int32_t flags = 0;
    int32_t style = kStyleCandles;
    double volumeTotal = 0.0;
    POINT lastClose{-1, -1};
    int32_t towerDir = -1;
    int32_t towerTop = 0;
    int32_t towerBottom = 0;
    CPen* barPen = nullptr;

    // What the figure does before each pass.
    void Reset() {
        lastClose = POINT{-1, -1};
        towerDir = -1;
    }
};

// Side-by-side sticks: the horizontal step per line.
struct LineGroup {
    int16_t first = 0;
    int16_t step = 0;
};

struct KLineBlock {
    KLineDrawState* state = nullptr;
    const BarPosition* positions = nullptr;
    int positionCount = 0;
    IFigureGroup* group = nullptr;
    const BarRecord* bars = nullptr;
    int barCount = 0;
    int first = 0;
    int count = 0;
    int barWidth = 0;
    const CLineAttr* risePen = nullptr;
    const CLineAttr* fallPen = nullptr;
    const CLineAttr* riseFill = nullptr;
    const CLineAttr* fallFill = nullptr;
    // Hit test only: the point and the end (exclusive); flags as HitTest's.
    POINT point{};
    int end = 0;
    DWORD flags = 0x4;
};

// Volume sticks: volumes from `minimum` (the stick's foot) to `maximum`;
// prices (either array, or none) pick the rising or falling pen.
struct VolumeSticksBlock {
    const BarPosition* positions = nullptr;
    const int32_t* volumes = nullptr;
    const int32_t* prices = nullptr;
    const PriceSlot* priceSlots = nullptr;
    int count = 0;
    double maximum = 0.0;
    double minimum = 0.0;
    const CLineAttr* risePen = nullptr;
    const CLineAttr* fallPen = nullptr;
};

struct CentredSticksBlock {
    const BarPosition* positions = nullptr;
    const int32_t* values = nullptr;
    int count = 0;
    double scale = 0.0;
    const CLineAttr* risePen = nullptr;
    const CLineAttr* fallPen = nullptr;
    int centre = 0;  // written back
};

// A line through integer values (plain, or the price of 10-byte slots).
struct ValueLineBlock {
    const BarPosition* positions = nullptr;
    const int32_t* values = nullptr;
    const PriceSlot* priceSlots = nullptr;
    int count = 0;
    double maximum = 0.0;
    double minimum = 0.0;
    const CLineAttr* pen = nullptr;
    bool selectionMarks = false;
    // 0x20000000: a final segment from the last point to the plot's right edge.
    DWORD seriesFlags = 0;
};

// One indicator output line to draw.
struct OutputLineBlock {
    DWORD flags = 0;
    const BarPosition* positions = nullptr;
    int barOffset = 0;
    int positionCount = 0;
    FormulaNumber* values = nullptr;
    int valueCount = 0;
    int first = 0;
    int count = 0;
    float barWidth = 0.0f;
    int extra = 0;
    const CLineAttr* linePen = nullptr;
    const CLineAttr* risePen = nullptr;
    const CLineAttr* fallPen = nullptr;
    const CLineAttr* riseFill = nullptr;
    const CLineAttr* fallFill = nullptr;
    int lineIndex = 0;
    const LineGroup* group = nullptr;
    // The output line itself (its attributes and whole value buffer) and the
    // index in that buffer of the window's first value.
    COutputLine* line = nullptr;
    int valueStart = 0;
};

struct OutputHitBlock {
    DWORD flags = 0;
    POINT point{};
    const BarPosition* positions = nullptr;
    int positionCount = 0;
    const FormulaNumber* values = nullptr;
    int valueCount = 0;
    const BarRecord* bars = nullptr;
    int barCount = 0;
    int first = 0;
    int end = 0;
    int barWidth = 0;
    int lineIndex = 0;
    const LineGroup* group = nullptr;
};

// Output-line style bits.
namespace linestyle {
inline constexpr DWORD kStick = 0x1;
inline constexpr DWORD kColorStick = 0x2;
inline constexpr DWORD kVolStick = 0x4;
inline constexpr DWORD kLineStick = 0x8;
inline constexpr DWORD kCrossDot = 0x10;
inline constexpr DWORD kCircleDot = 0x20;
inline constexpr DWORD kPointDot = 0x40;
inline constexpr DWORD kDrawings = 0x100;
inline constexpr DWORD kDraw3d = 0x200;
inline constexpr DWORD kZeroLine = 0x1000;
inline constexpr DWORD kNoSelect = 0x4000;
inline constexpr DWORD kLineDraw3d = 0x8000;
inline constexpr DWORD kNotDrawLine = 0x10000;
inline constexpr DWORD kNotDrawText = 0x20000;
inline constexpr DWORD kBarPairs = 0x40000;
inline constexpr DWORD kShown = 0x200000;
}  // namespace linestyle

// The per-bar extra record that the bar's last field names by handle: the
// trading signal's sequence number is its second field.
struct BarExtraRecord {
    int32_t m_nFirst = 0;
    int32_t m_nSequence = 0;
};
// The handle kind the bar buffer registers extra records under.
inline constexpr uint32_t kBarExtraHandleKind = 0x42455852;
