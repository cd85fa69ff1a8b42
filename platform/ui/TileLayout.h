// Where the window menu's tile puts the MDI children: the rectangle of each,
// in the order given, inside the client's area.
//
// - While every child keeps a usable size (kMinTileHeight tall when stacked,
//   kMinTileWidth wide side by side), the children form one line along the
//   tile's direction: one above the other, or side by side.
// - Otherwise they form a grid whose columns and rows follow the area's
//   shape (each cell as near square as the count allows: six children in a
//   wide area make three columns of two rows). The stacked kind fills row by
//   row and widens the last row's children over the row; the side-by-side
//   kind fills column by column and lengthens the last column's children.
// - The cells share the area exactly: no gap, no overlap, edges on whole
//   pixels.
#pragma once

#include <vector>

#include "platform/Geometry.h"

constexpr int kMinTileHeight = 240;
constexpr int kMinTileWidth = 320;

struct TileGrid {
    int columns = 0;
    int rows = 0;
};

// The grid for count children in area (one line when the line stays usable).
TileGrid ChooseTileGrid(const CRect& area, int count, bool stacked);

std::vector<CRect> TileRects(const CRect& area, int count, bool stacked);
