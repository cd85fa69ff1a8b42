/*
 * Keeps the moving cost settings, their layer colours, the shared drawing state and the table of
 * layer rows, each as one static object that its getter creates on first use. Settings travel
 * between the profile and the block as raw bytes, and loading normalizes a local copy before it
 * replaces the block. RefreshCostColours reads the display option and the base colour, then hands
 * each layer to ComputeLayerColour, so it has to run again after either changes. The getters
 * return the shared objects themselves, so a change through one is seen by all users, and nothing
 * here locks them.
 */
#include "chart/painter/MoveCostData.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "chart/painter/ChartEnvironment.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kSection = "UserData";
constexpr const char* kEntry = "MoveCostData";
constexpr int kMinimumRows = 1000;

// Environment colour items of the three displays.
constexpr SHORT kPlainItem = 80;     // 成本分布
constexpr SHORT kFlameItem = 81;     // 火焰山
constexpr SHORT kActivityItem = 82;  // 活跃度

MoveCostData& Data() {
    static MoveCostData data;
    return data;
}

// Keeps the low eight bits, so 300 becomes 44 instead of stopping at 255.
BYTE Channel(int value) { return static_cast<BYTE>(value & 0xFF); }

}  // namespace

MoveCostData* GetMoveCostData() { return &Data(); }

// With count 4, the entries 30, 10, 0, 10 become 10, 30 and then -1 up to the end, and the result
// is 2.
int NormalizeCostDays(int32_t (&days)[kMoveCostDays], int count) {
    // The count may come from stored bytes, so it is bounded before it is used to index the array.
    count = std::clamp(count, 0, kMoveCostDays);
    std::vector<int32_t> kept;
    for (int i = 0; i < count; ++i)
        if (days[i] > 0) kept.push_back(days[i]);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    for (int i = 0; i < kMoveCostDays; ++i) days[i] = i < static_cast<int>(kept.size()) ? kept[i] : -1;
    return static_cast<int>(kept.size());
}

void NormalizeMoveCostData(MoveCostData& data) {
    if (data.mode != 1 && data.mode != 2) data.mode = 1;
    data.flameCount = NormalizeCostDays(data.flameDays, data.flameCount);
    data.activityCount = NormalizeCostDays(data.activityDays, data.activityCount);
}

int LoadMoveCostData() {
    CWinApp* app = AfxGetApp();
    BYTE* bytes = nullptr;
    UINT size = 0;
    if (!app || !app->GetProfileBinary(kSection, kEntry, &bytes, &size)) return 0;
    // GetProfileBinary hands over an array allocated with new[]; owning it here frees it on every
    // return below.
    const std::unique_ptr<BYTE[]> owned(bytes);
    if (!bytes || size < sizeof(MoveCostData)) return 0;
    MoveCostData loaded;
    std::memcpy(&loaded, bytes, sizeof loaded);
    NormalizeMoveCostData(loaded);
    Data() = loaded;
    return 1;
}

int SaveMoveCostData() {
    CWinApp* app = AfxGetApp();
    return app && app->WriteProfileBinary(kSection, kEntry, reinterpret_cast<const BYTE*>(&Data()),
                                          sizeof(MoveCostData));
}

MoveCostColours* GetMoveCostColours() {
    static MoveCostColours colours;
    return &colours;
}

// Flame raises green by 28 per layer from 0 at layer 1 to 252 at layer 10, with layer 0 set apart.
// Activity raises green and lowers blue, reaching 252 and 3 at layer 9; layer 10 is set apart, as
// 280 would wrap. Plain adds 20 per layer and gives layer 10 the background colour.
void ComputeLayerColour(CostLayerColour& record, int red, int green, int blue) {
    const int i = record.layer;
    if (chartenv::TestOption(kMoveCostFlame)) {
        record.colour = i == 0 ? RGB(Channel(red), 255, 0) : RGB(Channel(red), Channel((i - 1) * 28), Channel(blue));
    } else if (chartenv::TestOption(kMoveCostActivity)) {
        record.colour = i == 10 ? RGB(Channel(red), 255, 0)
                                : RGB(Channel(red), Channel(i * 28), Channel(255 - i * 28));
    } else if (chartenv::TestOption(kMoveCostPlain)) {
        record.colour = i == 10 ? chartenv::ColorValue(chartenv::kBackground)
                                : RGB(Channel(red + 20 * i), Channel(green + 20 * i), Channel(blue + 20 * i));
    }
}

void RefreshCostColours() {
    // Tests the options in the same order as ComputeLayerColour, so the base item and the formula
    // belong to the same display.
    const SHORT item = chartenv::TestOption(kMoveCostFlame)      ? kFlameItem
                       : chartenv::TestOption(kMoveCostActivity) ? kActivityItem
                                                                 : kPlainItem;
    MoveCostColours& colours = *GetMoveCostColours();
    if (colours.layers.empty())
        for (int i = 0; i < kCostLayers; ++i) colours.layers.push_back(CostLayerColour{static_cast<BYTE>(i), 0});
    // Without such an item the previous base attributes stay in use.
    if (const CLineAttr* base = chartenv::Color(item)) {
        colours.attr.color = base->color;
        colours.attr.style = base->style;
        colours.attr.width = base->width;
    }
    const COLORREF c = colours.attr.color;
    for (CostLayerColour& record : colours.layers) ComputeLayerColour(record, GetRValue(c), GetGValue(c), GetBValue(c));
}

MoveCostState* GetMoveCostState() {
    static MoveCostState state;
    return &state;
}

void InitCostDistribution() { *GetMoveCostState() = MoveCostState{}; }

// Growing discards the old contents: all layers are zeroed, and the row count is also the distance
// between layers, so earlier Layer pointers no longer hold. A height of 1200 gives 13200 values; a
// smaller height changes nothing.
void CostLayerTable::EnsureRows(int height) {
    const int wanted = std::max(kMinimumRows, height);
    if (wanted <= rows) return;
    rows = wanted;
    values.assign(static_cast<size_t>(kCostLayers) * rows, 0.0);
}

CostLayerTable& GetCostLayerTable() {
    static CostLayerTable table;
    if (table.rows == 0) table.EnsureRows(kMinimumRows);
    return table;
}

void ClearCostGrid() {
    CostLayerTable& table = GetCostLayerTable();
    std::fill(table.values.begin(), table.values.end(), 0.0);
}
