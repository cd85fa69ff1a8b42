// Small operations of the child frame that the answer road and the status
// bar share: connection names, received files, time texts, alert texts and
// the copying of answer entries into stock and ticker records. Every answer
// is read within the length given with it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct StockInfo;

// The server name of the manager's connection of the type code's class,
// else "未知".
CString ServerTypeName(int serverTypeCode);
// Writes data to path (default: temp.txt in the Setting folder); the path,
// or an empty text without data or when the file cannot be written.
CString WriteReceivedFile(const void* data, int length, const char* path = nullptr);
// MMDDhhmm as "MM-DD hh:mm".
CString FormatMonthDayTime(int value);
// The text of a market alert: the name of its first known kind bit and,
// for a non-zero value, ":" and the value.
CString MarketAlertText(uint32_t kind, float value);
// The program's version name: 版本名称 of section 主程序版本名称 of
// AdvanceFile.cfg, else the program title (resource string 128).
CString GetProgramVersionName();
// Copies the ticker entry of code (trimmed, without case) from a 2562-style
// answer into the 60-byte record; 1 when found.
int CopyIndexTickerEntry(const char* code, BYTE* record, int recordSize, const BYTE* answer, int length);
// After a scheme command: 0 when name (without case) is already the current
// font scheme (font set) or colour scheme (font clear); otherwise the
// current colour and font schemes are applied, with refresh every page
// frame repaints its views, and 1.
int ApplyCurrentSchemes(const char* name, BOOL refresh, BOOL font);

// The text request (type 0x0506): the index byte, the count of 8-byte units
// of the body (the value, the text's length, the text and a zero byte,
// padded to whole units) and the body after the 20-byte head.
std::vector<BYTE> BuildTextRequest(const char* text, int index, int32_t value);
