// The application profile read and written with section and key names from
// the string table (the grid keeps its row, column and header sizes so). A
// missing application object or string reads as 0 or "" and writes nothing
// (FALSE).
#pragma once

#include "platform/CString.h"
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

// The same with the key given as text.
int GetProfileIntByKeyText(UINT sectionId, const char* key, int defaultValue);
BOOL WriteProfileIntByKeyText(UINT sectionId, const char* key, int value);
// Texts, keys by id or as text.
CString& GetProfileStringByIds(CString& text, UINT sectionId, UINT keyId, const char* defaultValue);
CString& GetProfileStringById(CString& text, UINT sectionId, const char* key, const char* defaultValue);
BOOL WriteProfileStringByIds(UINT sectionId, UINT keyId, const char* value);
BOOL WriteProfileStringById(UINT sectionId, const char* key, const char* value);
