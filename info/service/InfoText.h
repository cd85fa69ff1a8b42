// Text helpers shared by the information windows: splitting the service's
// 0x01-separated tables, "key=value" lines, number lists, trimmed window
// texts and combo-box item data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;
class CComboBox;
class DataBuffer;

// Fields of text at separator (out emptied first); the count. Empty fields
// between separators count, and so does an empty last field before a final
// separator; an empty rest after the final separator adds none. 0 for an
// empty text or separator. Linear in the text's length.
int SplitInfoText(std::string_view text, std::vector<std::string>& out, std::string_view separator);
// before = text up to the first separator, after = the rest (the whole text
// and nothing when there is none). 0 for an empty text or separator, else 1.
int SplitFirst(std::string_view text, std::string& before, std::string& after, std::string_view separator);
// The value of the first "key=value" line whose key matches without regard
// to case, zero-terminated into out; 1 when found, else 0.
int FindKeyValue(std::string_view key, DataBuffer& out, const std::vector<std::string>& lines);
// The same value read as a decimal integer; 0 when missing.
int FindKeyValueInt(std::string_view key, const std::vector<std::string>& lines);
// Each string read as an unsigned number into the same index (a string that
// does not read gives all bits set). 0 for an empty list, else 1.
int ParseNumberList(const std::vector<std::string>& strings, std::vector<uint32_t>* out);
// The window's (or its item's) text trimmed of blanks at both ends; 1 when
// it is not empty, 0 also without a window or item.
int GetDlgItemTextTrimmed(const CWnd* window, int item, std::string& out);
int GetWindowTextTrimmed(const CWnd* window, std::string& out);
// The data of item index (-1: the current selection); 0 without a combo or
// selection, else 1.
int GetComboItemData(const CComboBox* combo, DWORD_PTR& out, int index);
// The value of the first (value, key) entry whose key equals key; out -1
// and 0 when none.
int FindListValue(std::string_view key, int& out, const std::vector<std::pair<int, std::string>>& list);
// The lines of a text file (split at CR LF) without comment lines (those
// starting with ";" or "//"); 1 when lines remain. A file that cannot be
// read is created with defaultText when that is not empty; 0.
int ReadTextLines(std::vector<std::string>& lines, const char* path, std::string_view defaultText);
