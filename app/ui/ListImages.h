// The program's shared 16-pixel list images (bitmap 28601, RGB(0,128,128)
// transparent): 0 stock, 1 block, 2 formula, 3 folder, 4 file, 5 index,
// 6 warning, 7 star, 8 note, 9 the row-number icon of the quote report's
// 序 header; 29 a folder, 30 a nested folder, 42 a command leaf and 65 the
// leaf chosen (the pocket bar's trees); the others are empty. The list
// controls and the formula library both cut their
// image lists from it, so it is drawn in this one place.
#pragma once

constexpr unsigned kListImagesBitmap = 28601;
constexpr int kListImageCount = 66;

// Registers the bitmap; later calls change nothing.
void RegisterListImages();
