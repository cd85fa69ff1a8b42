// The moving cost (chip distribution) settings, the colours of its eleven
// age layers and the state shared by the K-line page and the painter.
//
// MoveCostData is one process-wide 148-byte block, stored whole as the
// binary profile value "MoveCostData" of section "UserData". A stored value
// is untrusted: on load the counts are clamped to 0-10, entries <= 0 are
// dropped, each list is sorted and deduplicated with -1 in its unused
// entries, and a mode other than 1 or 2 becomes 1. The reserved fields are
// kept as stored.
//
// The layering of the display is chosen by three option bits of the
// environment (at most one is set); with none, nothing is layered.
#pragma once

#include <cstdint>
#include <vector>

#include "app/EnvItems.h"
#include "platform/WinTypes.h"

inline constexpr DWORD kMoveCostOverlay = 0x200000;   // over the K-line chart's right third
inline constexpr DWORD kMoveCostShown = 0x400000;     // the display is on
inline constexpr DWORD kMoveCostPlain = 0x800000;     // "成本分布"
inline constexpr DWORD kMoveCostFlame = 0x1000000;    // "火焰山"
inline constexpr DWORD kMoveCostActivity = 0x2000000; // "活跃度"

inline constexpr int kMoveCostDays = 10;
inline constexpr int kCostLayers = 11;

#pragma pack(push, 1)
struct MoveCostData {
    int32_t mode = 1;  // 1 triangle ("三角形分布"), 2 even ("平均分布")
    int32_t reserved[4] = {};
    int32_t reservedDays[kMoveCostDays] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    int32_t flameDays[kMoveCostDays] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    int32_t activityDays[kMoveCostDays] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    int32_t flameCount = kMoveCostDays;
    int32_t activityCount = kMoveCostDays;
};
#pragma pack(pop)
static_assert(sizeof(MoveCostData) == 148);

MoveCostData* GetMoveCostData();
// 1 when the profile held a value of at least 148 bytes (its first 148
// bytes, made sound, replace the block); 0 leaves the block as it was.
int LoadMoveCostData();
// Non-zero when the block was written.
int SaveMoveCostData();
// Keeps count valid entries (clamped to 0-10) that are above 0, sorted,
// without duplicates, -1 after them; answers the new count.
int NormalizeCostDays(int32_t (&days)[kMoveCostDays], int count);
// Makes a block read from outside sound (counts, lists and mode).
void NormalizeMoveCostData(MoveCostData& data);

#pragma pack(push, 1)
struct CostLayerColour {
    BYTE layer = 0;
    COLORREF colour = 0;
};
#pragma pack(pop)
static_assert(sizeof(CostLayerColour) == 5);

// The base colour item's colour, pen style and width, and the colours of
// layers 0 to 10 (records made once by RefreshCostColours).
struct MoveCostColours {
    CLineAttr attr;
    std::vector<CostLayerColour> layers;
};
MoveCostColours* GetMoveCostColours();
// Base item "火焰山", "活跃度" or "成本分布" by the display bit, then every
// layer's colour from it.
void RefreshCostColours();
// One layer's colour from a base colour, by the display bit; every channel
// wraps modulo 256. Without a display bit the record keeps its colour.
void ComputeLayerColour(CostLayerColour& record, int red, int green, int blue);

// What the K-line page and the painter share about the distribution.
struct MoveCostState {
    BYTE valid = 0;  // 0: nothing usable to draw
    int32_t mode = 1;
    int32_t fallbackWindow = 500;  // bars, when the stock has no capital
    int32_t reserved = 0;
    double largestRow = 0.0;  // the largest row of the total layer; scales the bars
    double ratio = 0.0;
};
MoveCostState* GetMoveCostState();
// Sets the state to its values at program start.
void InitCostDistribution();

// The layers' rows of volume: 11 layers of rows, row r being the r-th
// pixel row of the plot from its top. At least 1000 rows; it grows to the
// tallest plot computed for.
struct CostLayerTable {
    int rows = 0;
    std::vector<double> values;
    double* Layer(int k) { return values.data() + static_cast<size_t>(k) * rows; }
    const double* Layer(int k) const { return values.data() + static_cast<size_t>(k) * rows; }
    void EnsureRows(int height);
};
CostLayerTable& GetCostLayerTable();
// Sets every row of every layer to 0.
void ClearCostGrid();
