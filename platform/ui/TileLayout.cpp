// The tile arrangement of MDI children: a line while it stays usable, else a
// grid that follows the area's shape.
#include "platform/ui/TileLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Edge i of n equal shares of [from, from + length): whole pixels, the last
// edge on the end.
int Edge(int from, int length, int i, int n) { return from + static_cast<int>(static_cast<long long>(length) * i / n); }

}  // namespace

TileGrid ChooseTileGrid(const CRect& area, int count, bool stacked) {
    if (count <= 0) return {};
    const int width = std::max(1, area.Width()), height = std::max(1, area.Height());
    if (stacked && height / count >= kMinTileHeight) return {1, count};
    if (!stacked && width / count >= kMinTileWidth) return {count, 1};
    TileGrid best{1, count};
    double bestScore = 0;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        // Only grids with no column to spare (four columns of two rows for
        // six children leave one and squeeze the rest).
        if ((count + rows - 1) / rows != columns) continue;
        // A cell's distance from square, as a ratio either way.
        const double cell = (static_cast<double>(width) / columns) / (static_cast<double>(height) / rows);
        const double score = std::abs(std::log(cell));
        if (columns == 1 || score < bestScore) {
            best = {columns, rows};
            bestScore = score;
        }
    }
    return best;
}

std::vector<CRect> TileRects(const CRect& area, int count, bool stacked) {
    std::vector<CRect> rects;
    const TileGrid grid = ChooseTileGrid(area, count, stacked);
    if (grid.columns <= 0 || grid.rows <= 0) return rects;
    rects.reserve(static_cast<size_t>(count));
    const int width = area.Width(), height = area.Height();
    for (int i = 0; i < count; ++i) {
        if (stacked) {
            const int row = i / grid.columns;
            // The last row shares its width among the children left for it.
            const int inRow = row == grid.rows - 1 ? count - row * grid.columns : grid.columns;
            const int column = i - row * grid.columns;
            rects.emplace_back(Edge(area.left, width, column, inRow), Edge(area.top, height, row, grid.rows),
                               Edge(area.left, width, column + 1, inRow), Edge(area.top, height, row + 1, grid.rows));
        } else {
            const int column = i / grid.rows;
            const int inColumn = column == grid.columns - 1 ? count - column * grid.rows : grid.rows;
            const int row = i - column * grid.rows;
            rects.emplace_back(Edge(area.left, width, column, grid.columns), Edge(area.top, height, row, inColumn),
                               Edge(area.left, width, column + 1, grid.columns),
                               Edge(area.top, height, row + 1, inColumn));
        }
    }
    return rects;
}
