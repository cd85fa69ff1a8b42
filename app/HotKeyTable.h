// The shortcut-key table: key combinations bound to the sixteen numbered page
// actions (0 成交明细, 1 分价表, 2 上证领先, 3 深证领先, 4 日线/分时走势切换,
// 5 自选板块, 6 and 7 the period down and up, 8 个股资料, 9-15 the keys
// Enter, End, Home, PageDown, PageUp, / and * do). One process-wide table of
// entries and two maps (keyboard-wizard text to action, key code to action),
// kept in binary files of the Keyboard folder:
//
//   four 32-bit ints 0, 1, 0, 0;
//   u32 N, then N entries: i32 action, name, wizard text, u16 modifiers, u16 key;
//   u32 M, then M text pairs: text, i32 action;
//   u32 K, then K key pairs: u32 key << 16 | modifiers, i32 action;
//
// strings in the archive's prefixed form, little-endian. The current table's
// name is the page style's "快键模板" in windowstyle.ini. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CArchive;

// Modifier bits of a key code.
constexpr uint16_t kHotKeyShift = 0x04, kHotKeyCtrl = 0x08, kHotKeyAlt = 0x10;

struct HotKeyCode {
    uint16_t modifiers = 0;
    uint16_t key = 0;  // a virtual key, 0 for none

    bool IsEmpty() const { return modifiers == 0 && key == 0; }
    // key << 16 | modifiers: the form the pages look keys up by.
    uint32_t LookupCode() const { return static_cast<uint32_t>(key) << 16 | modifiers; }
    // "Ctrl+", "Shift+", "Alt+" as set, then the key's name; empty for an
    // empty code.
    CString GetText() const;
    // Digits and capitals as themselves, number-pad 1-9 as the digits (0x6A-
    // 0x6F as ":;<=>?"), F1-F12; empty for any other key.
    static CString GetKeyName(UINT key);
    // A typed or captured key text: the pieces between "+" that equal Ctrl,
    // Shift or Alt (any case) set their bit; the last piece is the key (F1-F12,
    // else its first byte as it is, 0 when empty).
    void ParseText(const CString& text);
    static uint16_t ParseKeyName(const CString& text);
};

bool operator==(const HotKeyCode& a, const HotKeyCode& b);

// "F1" to "F12" for 0x70 to 0x7B, else empty.
CString GetFunctionKeyName(UINT key);

struct HotKeyEntry {
    HotKeyEntry() = default;
    HotKeyEntry(int32_t actionId, const CString& entryName) : id(actionId), name(entryName) {}

    int32_t id = -1;
    CString name;  // the action's name shown in the list
    CString text;  // the keyboard-wizard text, shown and stored only
    HotKeyCode code;
};

using HotKeyEntryList = std::vector<std::unique_ptr<HotKeyEntry>>;

// The table's containers.
HotKeyEntryList& HotKeyEntries();
const std::map<std::string, int32_t>& HotKeyTextMap();
const std::map<uint32_t, int32_t>& HotKeyCodeMap();

// Empties the entries and both maps.
void ClearHotKeyTable();
// Appends the nine default entries (ids 0-8, no key, no text) when the table
// has no entry.
void AddDefaultHotKeys();
// Enters the entry's text and key code into the maps (an empty one enters
// nothing); an existing pair takes the new action.
void RegisterHotKeyEntry(const HotKeyEntry& entry);
// The maps made again from the entries alone, in list order (a key code an
// entry no longer has is dropped).
void RebuildHotKeyMaps();

// The action bound to a key code (lookup form: the page forms it from the
// key and the modifiers held), -1 when none.
int FindHotKeyAction(uint32_t lookupCode);

// Everything after the file's header, in either direction. Reading checks
// every count against the bytes left before it allocates, and throws
// CArchiveException on a short or malformed file.
void SerializeHotKeyItems(CArchive& archive, HotKeyEntryList& entries, std::map<std::string, int32_t>& texts,
                          std::map<uint32_t, int32_t>& codes);
// store true: writes the table whole through an atomic replace (the maps
// made again from the entries first). false: reads the file; the table is
// replaced only by a whole, well-formed file: a damaged one is left in place,
// loads nothing and leaves a run-log line. FALSE on any failure.
BOOL SerializeHotKeyTable(const char* path, bool store);
// mode 1: empties the table, then loads the file; mode 0: saves the table.
BOOL LoadHotKeys(const char* path, int mode);
// The Keyboard folder's path of a table name.
CString HotKeyTablePath(const CString& name);
// Loads the current page style's table; nothing without a table name.
void LoadHotKeyTable();
