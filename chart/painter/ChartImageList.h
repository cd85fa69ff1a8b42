// The shared 16 x 16 image list of the charts: signal marks, corner icons,
// title chain icons, drawing-function icons and scatter marks, addressed by
// index. Its pictures are generated: each index gets a small mark of its own
// shape and colour on a transparent ground, so marks are told apart on
// screen and in tests.
#pragma once

class CImageList;

inline constexpr int kChartImageCount = 140;
inline constexpr int kChartImageSize = 16;

// Built on first use; lives for the process.
CImageList& ChartImageList();

// The colour of an image's mark, and a point (from the image's top left)
// that every mark covers: how tests tell which image was drawn.
unsigned long ChartImageMarkColor(int index);
inline constexpr int kChartImageProbeX = 7;
inline constexpr int kChartImageProbeY = 4;
