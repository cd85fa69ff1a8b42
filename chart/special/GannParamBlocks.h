// The parameter blocks the Gann figures hand to their dialogs through the
// chart host (dialog 112 the square's, 113 the hexagon's). The dialog
// writes its results into the block; the figure takes them over on OK.
#pragma once

#include <cstdint>

struct GannSquareParams {
    double startPrice = 0.0;
    double step = 0.0;
    int32_t gridSize = 9;
    int32_t arrangement = 0;  // 1 column by column ("普通排列"), 0 spiral
    int32_t algorithm = 0;    // 1 support ("支撑位"), 0 resistance ("阻力位")
    int32_t showNumbers = 0;
};

struct GannHexagonParams {
    double startPrice = 0.0;
    double factor = 0.0;
    int32_t date = 0;  // yyyymmdd
};

// The host's dialog ids.
inline constexpr int kGannSquareDialog = 112;
inline constexpr int kGannHexagonDialog = 113;
