/*
 * Keeps a map from one- or two-byte characters to their initial letters and builds the
 * abbreviation field of a name from it. Loading fills a separate map and exchanges it under the
 * exclusive lock, while lookups share the lock. The free functions at the end work on one
 * process-wide table, which knows no characters until it is loaded or given readings.
 */
#include "data/InitialsTable.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

// The first byte goes into the high half: 0xB0 0xA1 gives 0xB0A1, while a single byte stays below
// 0x100. ReadCharInitials builds its keys the same way, and the two must agree.
bool InitialsTable::KeyOf(std::string_view ch, uint16_t& key) {
    if (ch.size() == 1) {
        key = static_cast<uint8_t>(ch[0]);
        return true;
    }
    if (ch.size() == 2) {
        key = static_cast<uint16_t>((static_cast<uint8_t>(ch[0]) << 8) | static_cast<uint8_t>(ch[1]));
        return true;
    }
    return false;
}

size_t InitialsTable::LoadFromFile(const char* path) {
    // Built aside and swapped in whole: a lookup meanwhile sees the old
    // table or the new one, never a part.
    std::unordered_map<uint16_t, std::string> letters;
    if (path && files::IsFile(path)) {
        // Going from A to Z puts each character's letters in alphabetical order, so one listed
        // under Z and C is stored as "C,Z". MakeAbbreviation relies on this order for its first
        // and last choices.
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const char name[2] = {letter, 0};
            CString value = GetPrivateProfileCString(name, name, "", path);
            std::string_view rest(value.str());
            while (!rest.empty()) {
                // Searching bytewise is enough: a GBK trail byte is at least 0x40, so a comma
                // (0x2C) cannot be half of a character.
                size_t comma = rest.find(',');
                uint16_t key;
                if (KeyOf(rest.substr(0, comma), key)) AddLetter(letters[key], letter);
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
        }
    }
    std::unique_lock lock(m_mutex);
    // The old map ends up in letters, which is declared before the lock and so is freed only after
    // the lock is released.
    m_letters.swap(letters);
    return m_letters.size();
}

void InitialsTable::Clear() {
    std::unique_lock lock(m_mutex);
    m_letters.clear();
}

size_t InitialsTable::Size() const {
    std::shared_lock lock(m_mutex);
    return m_letters.size();
}

void InitialsTable::AddReading(std::string_view character, char letter) {
    uint16_t key;
    if (!KeyOf(character, key)) return;  // only one- and two-byte characters can match a name
    std::unique_lock lock(m_mutex);
    AddLetter(m_letters[key], letter);
}

void InitialsTable::AddLetter(std::string& letters, char letter) {
    if (letters.find(letter) != std::string::npos) return;
    if (!letters.empty()) letters += ',';
    letters += letter;
}

std::string InitialsTable::Lookup(std::string_view character) const {
    uint16_t key;
    if (!KeyOf(character, key)) return {};
    std::shared_lock lock(m_mutex);
    auto it = m_letters.find(key);
    return it == m_letters.end() ? std::string() : it->second;
}

std::vector<char> InitialsTable::LettersOf(uint16_t key) const {
    std::vector<char> letters;
    auto it = m_letters.find(key);
    if (it == m_letters.end()) return letters;
    for (char c : it->second)
        if (c != ',') letters.push_back(c);
    return letters;
}

std::vector<char> InitialsTable::NextCharInitials(const char* name, int& pos, int length) const {
    std::shared_lock lock(m_mutex);
    return ReadCharInitials(name, pos, length);
}

// Takes no lock itself, because a thread must not lock a shared_mutex it already holds and
// MakeAbbreviation calls this in a loop under one lock.
std::vector<char> InitialsTable::ReadCharInitials(const char* name, int& pos, int length) const {
    auto b0 = static_cast<uint8_t>(name[pos]);
    uint16_t key = b0;
    // A lead byte at the end of the scanned range stands alone.
    if ((b0 & 0x80) && pos + 1 < length && (static_cast<uint8_t>(name[pos + 1]) & 0x80)) {
        key = static_cast<uint16_t>((b0 << 8) | static_cast<uint8_t>(name[pos + 1]));
        pos += 2;
    } else {
        pos += 1;
    }
    return LettersOf(key);
}

void InitialsTable::MakeAbbreviation(const char* name, char* out, int32_t length) const {
    // A length of 0x00100008 clears 16 bytes and scans 8; a plain 8 does the same through the
    // default.
    int clear = (length >> 16) & 0xFFFF;
    int scan = clear > 0 ? (length & 0xFFFF) : length;
    // Letters can land as far as out[15] however few bytes are cleared, so out must hold 16 bytes
    // in any case.
    if (clear <= 0 || clear > 16) clear = 16;  // the field is 16 bytes
    std::memset(out, 0, static_cast<size_t>(clear));
    if (!name || scan <= 0) return;

    std::vector<std::vector<char>> chars;  // characters with readings, in order
    {
        std::shared_lock lock(m_mutex);
        int pos = 0;
        while (pos < scan) {
            std::vector<char> letters = ReadCharInitials(name, pos, scan);
            // A character without a reading takes no place, so the letters after it move up.
            if (!letters.empty()) chars.push_back(std::move(letters));
        }
    }
    if (chars.size() > 4) chars.resize(4);  // each group takes at most 4 characters
    int multi = 0;
    for (const auto& c : chars)
        if (c.size() > 1) ++multi;

    // Group one takes the first letters. With readings A, C/Z, B and D/T the four groups become
    // ACBD, AZBT, ACBT and AZBD.
    for (size_t i = 0; i < chars.size(); ++i) out[i] = chars[i].front();
    // Without a character of several readings only group one is filled; with just one, groups one
    // and two already hold its first and last letters.
    if (multi >= 1)
        for (size_t i = 0; i < chars.size(); ++i) out[4 + i] = chars[i].back();
    if (multi >= 2) {
        bool firstMulti = true;
        for (size_t i = 0; i < chars.size(); ++i) {
            const auto& c = chars[i];
            if (c.size() == 1) {
                out[8 + i] = out[12 + i] = c[0];
                continue;
            }
            // Groups three and four mix the choices: the first ambiguous character takes one
            // letter and all later ambiguous ones the opposite, so three such characters get four
            // of their eight combinations.
            out[8 + i] = firstMulti ? c[0] : c[1];
            out[12 + i] = firstMulti ? c[1] : c[0];
            firstMulti = false;
        }
    }
}

InitialsTable& GetInitialsTable() {
    static InitialsTable table;
    return table;
}

void LoadInitialsTable() {
    CString path = GetDirectory(DIR_SETTING) + "pyjc.dat";
    GetInitialsTable().LoadFromFile(path);
}

void ClearInitialsTable() { GetInitialsTable().Clear(); }

std::vector<std::string> NextNameCharInitials(const char*& name, int& position, int length) {
    // name already points at the current character, so the scan restarts at 0 with what is left:
    // length 8 at position 6 leaves 2 bytes. At least one byte must remain. Both references
    // advance even when no letters are found, so a caller's loop moves on.
    int pos = 0;
    std::vector<char> letters = GetInitialsTable().NextCharInitials(name, pos, length - position);
    name += pos;
    position += pos;
    std::vector<std::string> result;
    for (char c : letters) result.emplace_back(1, c);
    return result;
}

void MakeNameAbbreviation(const char* name, char* out, int32_t length) {
    GetInitialsTable().MakeAbbreviation(name, out, length);
}
