// Pinyin initials of Chinese characters (from pyjc.dat in the Setting
// folder) and the 16-byte initials field of a stock name: four groups of 4
// letters, the variants needed for characters with several readings.
//
// pyjc.dat is an INI file: for each letter L from A to Z, section L, key L
// lists the characters (GBK) whose reading begins with L, separated by ",".
#pragma once

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class InitialsTable {
public:
    // Empties the table, then fills it from the INI file when it exists.
    // Returns the number of characters known afterwards.
    size_t LoadFromFile(const char* path);
    void Clear();
    size_t Size() const;
    // The letters of a character text (one byte, or a double-byte
    // character): "C" or "C,Z"; empty when unknown.
    std::string Lookup(std::string_view character) const;
    // Adds letter to the character's letters unless present.
    void AddReading(std::string_view character, char letter);

    // The initial letters of the character at name[pos] (one byte, or two
    // when this byte and the next, within length, both have the high bit
    // set); advances pos past the character.
    std::vector<char> NextCharInitials(const char* name, int& pos, int length) const;
    // Writes the 16-byte initials field of the first length bytes of name.
    void MakeAbbreviation(const char* name, char* out, int32_t length) const;

private:
    // NextCharInitials and LettersOf for a caller holding the lock.
    std::vector<char> ReadCharInitials(const char* name, int& pos, int length) const;
    std::vector<char> LettersOf(uint16_t key) const;
    static bool KeyOf(std::string_view character, uint16_t& key);
    // Appends letter to a "C,Z" list unless present.
    static void AddLetter(std::string& letters, char letter);

    mutable std::shared_mutex m_mutex;
    std::unordered_map<uint16_t, std::string> m_letters;  // "C,Z"
};

// The process-wide table.
InitialsTable& GetInitialsTable();
// Loads Setting\pyjc.dat into the process-wide table.
void LoadInitialsTable();
void ClearInitialsTable();
// The initials of the character at *name; advances name and position.
std::vector<std::string> NextNameCharInitials(const char*& name, int& position, int length);
// out receives 16 bytes. The low 16 bits of length give the number of name
// bytes to scan; the high 16 bits, when above 0, the number of output bytes
// to clear first (else 16).
void MakeNameAbbreviation(const char* name, char* out, int32_t length);
