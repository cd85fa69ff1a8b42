// Replacement cell texts: for the stocks of chosen market groups a report
// grid shows a configured text instead of a computed value. "NegativeIndex.ini"
// in the Setting folder lists the groups (section SHOWVALUE: group key =
// file name, empty meaning "<key>.ini"); each group file's section INFO
// holds, per stock code, items "<column id>=<text>" separated by the
// character 0x02. A group's texts are loaded when a grid first needs them and
// again after the group was marked for reload.
//
// Group key: (market type & 0xFFF0) printed "%0x" as a signed 16-bit value,
// last four digits, upper case ("1100" for 0x1101). Keys in the file match
// exactly, so a key with lower-case hexadecimal letters never matches.
// Cell key: the code, "-" and the column id in decimal ("600000-10049").
//
// GUI thread only; the tables have no lock.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The group key of a market type.
CString GetNegativeIndexGroupKey(WORD marketType);
// Start-up: lists the groups of "NegativeIndex.ini" and drops every loaded
// text table. A missing file lists no group (loaded tables stay).
void LoadNegativeIndexSettings();
// load TRUE: (re)loads the group's texts when the group is listed and not
// loaded yet; FALSE: drops them. Returns the number of loaded groups, 0 when
// nothing was done.
int LoadNegativeIndexGroup(WORD marketType, BOOL load);
// The text stored under the cell key for the market's group, or empty.
void GetNegativeIndexText(const char* cellKey, WORD marketType, CString& text);
// A delivered file: the group whose key is the name, or whose file name is
// the name followed by ".ini", is loaded again at its next use.
void MarkNegativeIndexFileReceived(const char* fileName);
