// Integers of the application profile whose section and key are named by
// string-table ids, as the grid keeps its row, column and header sizes.
#pragma once

#include "platform/WinTypes.h"

// String ids of the grid's profile section and keys.
constexpr UINT kProfileSystemSectionId = 30549;  // "system"
constexpr UINT kProfileRowHeightKeyId = 30557;    // 表格行高度
constexpr UINT kProfileColumnWidthKeyId = 30558;  // 表格列宽度
constexpr UINT kProfileHeaderHeightKeyId = 30559; // 表格头高度

// The profile integer, the default when the key is missing; 0 without an
// application object or when an id names no string.
int GetProfileIntById(UINT sectionId, UINT keyId, int defaultValue);
// TRUE when written; 0 without an application object or when an id names
// no string.
BOOL WriteProfileIntById(UINT sectionId, UINT keyId, int value);
