/*
 * Keeps one process-wide list of shortcut entries with two lookup maps, and moves them to and from
 * a binary file. RebuildHotKeyMaps derives both maps from the entries, and FindHotKeyAction
 * answers from the code map alone, so a changed entry has no effect until it is registered or the
 * maps are rebuilt. Saving rebuilds the maps first, while loading takes them as the file has them.
 * HotKeyCode turns a key combination into text and back.
 */
#include "app/HotKeyTable.h"

#include <utility>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/RunLog.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"

namespace {

// The smallest record of each list: an entry's id, two empty strings and its
// code; a text pair's empty string and id; a key pair.
constexpr ULONGLONG kMinEntryBytes = 4 + 1 + 1 + 2 + 2, kMinTextPairBytes = 1 + 4, kKeyPairBytes = 8;

struct HotKeyTable {
    HotKeyEntryList entries;
    std::map<std::string, int32_t> texts;
    std::map<uint32_t, int32_t> codes;
};

HotKeyTable& Table() {
    static HotKeyTable table;
    return table;
}

// Assignment through operator[] lets the last entry with a given text or code win. Ctrl+F5,
// modifiers 0x08 and key 0x74, is entered under 0x740008.
void Enter(const HotKeyEntry& entry, std::map<std::string, int32_t>& texts, std::map<uint32_t, int32_t>& codes) {
    if (!entry.text.IsEmpty()) texts[entry.text.str()] = entry.id;
    if (!entry.code.IsEmpty()) codes[entry.code.LookupCode()] = entry.id;
}

// A count read from the file, refused when its records cannot fit in what is left.
uint32_t ReadCount(CArchive& archive, ULONGLONG recordBytes) {
    uint32_t count = 0;
    archive >> count;
    // Dividing the bytes left, rather than multiplying the count, cannot overflow: with 25 bytes
    // left and 10-byte records a count of 2 passes and 3 throws.
    if (count > archive.BytesLeft() / recordBytes)
        throw CArchiveException(CArchiveException::endOfFile, "count beyond the file");
    return count;
}

}  // namespace

CString GetFunctionKeyName(UINT key) {
    if (key < 0x70 || key > 0x7B) return CString();
    return CString::Formatted("F%u", key - 0x70 + 1);
}

CString HotKeyCode::GetKeyName(UINT key) {
    if ((key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A)) return CString(std::string(1, static_cast<char>(key)));
    if (key >= 0x61 && key <= 0x6F) return CString(std::string(1, static_cast<char>(key - 0x30)));
    return GetFunctionKeyName(key);
}

CString HotKeyCode::GetText() const {
    if (IsEmpty()) return CString();
    // The order is fixed here, but ParseText takes the modifiers in any order. A code with
    // modifiers and no key ends in "+", which ParseText reads back as key 0.
    CString text;
    if (modifiers & kHotKeyCtrl) text += "Ctrl+";
    if (modifiers & kHotKeyShift) text += "Shift+";
    if (modifiers & kHotKeyAlt) text += "Alt+";
    return text + GetKeyName(key);
}

uint16_t HotKeyCode::ParseKeyName(const CString& text) {
    // Function keys are tried first; otherwise "F5" would come back as the letter F. The cast
    // through unsigned char keeps a byte above 0x7F from being sign-extended.
    for (UINT key = 0x70; key <= 0x7B; ++key)
        if (text.CompareNoCase(GetFunctionKeyName(key)) == 0) return static_cast<uint16_t>(key);
    return text.IsEmpty() ? 0 : static_cast<uint16_t>(static_cast<unsigned char>(text[0]));
}

void HotKeyCode::ParseText(const CString& text) {
    modifiers = 0;
    const std::string all = text.str();
    std::string last;
    // "Ctrl+Shift+F5" gives the pieces Ctrl, Shift and F5: modifiers 0x0C, key 0x74. After a
    // trailing "+" start equals the length, so substr yields an empty last piece instead of
    // throwing.
    for (size_t start = 0;;) {
        const size_t plus = all.find('+', start);
        const CString piece(all.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (piece.CompareNoCase("Ctrl") == 0) modifiers |= kHotKeyCtrl;
        if (piece.CompareNoCase("Shift") == 0) modifiers |= kHotKeyShift;
        if (piece.CompareNoCase("Alt") == 0) modifiers |= kHotKeyAlt;
        if (plus == std::string::npos) {
            last = piece.str();
            break;
        }
        start = plus + 1;
    }
    key = ParseKeyName(CString(last));
}

bool operator==(const HotKeyCode& a, const HotKeyCode& b) { return a.modifiers == b.modifiers && a.key == b.key; }

HotKeyEntryList& HotKeyEntries() { return Table().entries; }
const std::map<std::string, int32_t>& HotKeyTextMap() { return Table().texts; }
const std::map<uint32_t, int32_t>& HotKeyCodeMap() { return Table().codes; }

void ClearHotKeyTable() {
    Table().texts.clear();
    Table().codes.clear();
    Table().entries.clear();
}

void AddDefaultHotKeys() {
    if (!Table().entries.empty()) return;
    static const char* const kNames[] = {"成交明细", "分价表", "上证领先", "深证领先", "日线/分时走势切换",
                                         "自选板块", "日线周期-操作", "日线周期+操作", "个股资料"};
    // The position in kNames becomes the action id, so reordering the names would put them on
    // other actions. The maps need no update, as the new entries have neither text nor code.
    for (int id = 0; id < static_cast<int>(std::size(kNames)); ++id)
        Table().entries.push_back(std::make_unique<HotKeyEntry>(id, kNames[id]));
}

void RegisterHotKeyEntry(const HotKeyEntry& entry) { Enter(entry, Table().texts, Table().codes); }

// Clearing first is what drops old codes, since registering only adds or overwrites. If two
// entries share a code, the one later in the list gets it.
void RebuildHotKeyMaps() {
    Table().texts.clear();
    Table().codes.clear();
    for (const auto& entry : Table().entries) RegisterHotKeyEntry(*entry);
}

int FindHotKeyAction(uint32_t lookupCode) {
    const auto it = Table().codes.find(lookupCode);
    return it == Table().codes.end() ? -1 : it->second;
}

// Both directions must keep the same field order and widths, which the casts fix when storing.
// Reading appends to the containers passed in, so the caller starts with empty ones.
void SerializeHotKeyItems(CArchive& archive, HotKeyEntryList& entries, std::map<std::string, int32_t>& texts,
                          std::map<uint32_t, int32_t>& codes) {
    if (archive.IsStoring()) {
        archive << static_cast<DWORD>(entries.size());
        for (const auto& entry : entries)
            archive << static_cast<LONG>(entry->id) << entry->name << entry->text
                    << static_cast<WORD>(entry->code.modifiers) << static_cast<WORD>(entry->code.key);
        archive << static_cast<DWORD>(texts.size());
        for (const auto& [text, id] : texts) archive << CString(text) << static_cast<LONG>(id);
        archive << static_cast<DWORD>(codes.size());
        for (const auto& [code, id] : codes) archive << static_cast<DWORD>(code) << static_cast<LONG>(id);
        return;
    }
    for (uint32_t n = ReadCount(archive, kMinEntryBytes); n > 0; --n) {
        auto entry = std::make_unique<HotKeyEntry>();
        LONG id = 0;
        WORD modifiers = 0, key = 0;
        archive >> id >> entry->name >> entry->text >> modifiers >> key;
        entry->id = id;
        entry->code = HotKeyCode{modifiers, key};
        entries.push_back(std::move(entry));
    }
    // A text or a code met again keeps its first action.
    for (uint32_t n = ReadCount(archive, kMinTextPairBytes); n > 0; --n) {
        CString text;
        LONG id = 0;
        archive >> text >> id;
        texts.emplace(text.str(), id);
    }
    for (uint32_t n = ReadCount(archive, kKeyPairBytes); n > 0; --n) {
        DWORD code = 0;
        LONG id = 0;
        archive >> code >> id;
        codes.emplace(code, id);
    }
}

BOOL SerializeHotKeyTable(const char* path, bool store) {
    if (!path || !*path) return FALSE;
    HotKeyTable& table = Table();
    if (store) {
        RebuildHotKeyMaps();
        CAtomicFile file;
        if (!file.Open(path)) return FALSE;
        try {
            // The archive is destroyed at the end of the try block, before Commit runs on the
            // file.
            CArchive archive(&file, CArchive::store);
            archive << LONG{0} << LONG{1} << LONG{0} << LONG{0};
            SerializeHotKeyItems(archive, table.entries, table.texts, table.codes);
        } catch (const CArchiveException&) {
            file.Abort();
            return FALSE;
        }
        return file.Commit();
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    HotKeyTable read;
    try {
        CArchive archive(&file, CArchive::load);
        LONG header[4] = {};
        for (LONG& word : header) archive >> word;
        SerializeHotKeyItems(archive, read.entries, read.texts, read.codes);
    } catch (const CArchiveException& error) {
        // The damaged file stays for the user to look at; the table keeps
        // nothing of it.
        AppendRunLog(CString::Formatted("快捷键文件 %s 已损坏，未载入：%s", path, error.what()).GetString());
        return FALSE;
    }
    // Replacing the list destroys the old entries, so pointers to them taken through
    // HotKeyEntries() end here.
    table = std::move(read);
    return TRUE;
}

// Any mode other than 0 loads. Clearing beforehand means a failed load leaves an empty table,
// whereas SerializeHotKeyTable on its own would keep the previous one.
BOOL LoadHotKeys(const char* path, int mode) {
    if (mode == 0) return SerializeHotKeyTable(path, true);
    ClearHotKeyTable();
    return SerializeHotKeyTable(path, false);
}

CString HotKeyTablePath(const CString& name) { return GetDirectory(DIR_KEYBOARD) + name; }

void LoadHotKeyTable() {
    CString colors, fonts, table;
    GetEnvironment()->LoadTemplateNames(colors, fonts, table);
    // Without a name the table in memory stays as it is, not even cleared.
    if (table.IsEmpty()) return;
    LoadHotKeys(HotKeyTablePath(table).GetString(), 1);
}
