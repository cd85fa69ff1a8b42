// Nibble-letter text (binary blocks inside information URLs and INI values)
// and helpers for saving received files under a free name.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Each byte b (as signed 8-bit) becomes the two characters 65 + b % 16 and
// 65 + b / 16 (C division, toward zero): 2 × count characters.
CString EncodeNibbleLetters(const void* bytes, int count);
// Inverse of EncodeNibbleLetters: writes at most bufferLength bytes and then
// a terminating 0, so out must hold bufferLength + 1 bytes. Stops at the end
// of the text or at a 0 character. Nothing happens without text or buffer or
// with a bufferLength of 0 or less.
void DecodeNibbleLetters(const char* text, int textLength, BYTE* out, int bufferLength);
// FE FE FE FE followed by the record, as nibble letters ("?A?A?A?A...").
CString EncodeInfoUrlRecord(const void* record, int count);

// Title and extension (without its dot) of a file name; an empty name or
// one holding \ / : * " < > | gives "临时" and "tmp".
CString SplitFileTitle(const char* fileName, CString& extension);
// The name itself when no file or folder of that name exists (relative to
// the current folder), else title + 1, 2, 3 ... + "." + extension.
CString MakeUniqueFileName(const char* fileName);
