// The INI engine behind platform/Profile.h: Windows private-profile rules
// over GBK bytes.
//
// - "[name]" starts a section; "key=value" lines belong to the last section.
//   Blanks (space, tab) around names and values are trimmed.
// - Section and key names match without regard to ASCII letter case; the
//   first matching section, and in it the first matching key, wins.
// - Lines whose first non-blank character is ';' are comments. A line
//   without '=' is not a key: it is kept in the file and in a whole-section
//   read, but never listed among the keys and reads as absent.
// - No name, value or written line may hold CR or LF: such an edit is
//   refused whole, so a value can never forge a line or a section.
// - A value enclosed in matching single or double quotes is read without
//   them (the raw text is kept in the file).
// - Edits change only the lines concerned; every other byte of the file,
//   its line ends and its order stay as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ini {

class IniDocument {
public:
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    // Names in file order (every section line, as written but trimmed).
    std::vector<std::string> SectionNames() const;
    bool HasSection(std::string_view section) const;
    // Key names ("key=value" lines) of the first matching section, in file
    // order.
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The trimmed raw value of the first matching key; nullopt when the
    // section or key is absent or the key line has no '='.
    std::optional<std::string> GetRawValue(std::string_view section, std::string_view key) const;
    // The value as the profile functions return it (quotes removed).
    std::optional<std::string> GetValue(std::string_view section, std::string_view key) const;
    // (key, raw value) of every "key=value" line of the first matching section.
    std::vector<std::pair<std::string, std::string>> Pairs(std::string_view section) const;
    // "key=value" text of every key line ("key" for lines without '=').
    std::vector<std::string> SectionLines(std::string_view section) const;

    // Updates the first matching key in place, or adds "key=value" after the
    // section's last key, or appends the section at the end of the file.
    // False, and nothing changed, when any of the texts holds CR or LF.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes the first matching key line; false when there was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    bool DeleteSection(std::string_view section);
    // Replaces the body of the first matching section (or a new one) with
    // the given lines, written as they stand. False, and nothing changed,
    // when the name or a line holds CR or LF.
    bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

private:
    enum class Kind { Blank, Comment, Section, Key };
    // One line, kept once: the name and value are places in its text.
    struct Line {
        std::string text;       // without the line end
        char eol[3] = {0, 0, 0};  // "\r\n", "\n", "\r" or "" (last line)
        Kind kind = Kind::Blank;
        bool hasValue = false;
        uint32_t nameAt = 0, nameLength = 0;    // section or key name, trimmed
        uint32_t valueAt = 0, valueLength = 0;  // key value, trimmed, quotes kept
        std::string_view name() const { return std::string_view(text).substr(nameAt, nameLength); }
        std::string_view value() const { return std::string_view(text).substr(valueAt, valueLength); }
    };

    static Line ParseLine(std::string text, std::string_view eol);
    // Index of the first matching section line, or npos.
    size_t FindSection(std::string_view section) const;
    // One past the last line of the section starting at index.
    size_t SectionEnd(size_t index) const;
    size_t FindKey(size_t sectionIndex, std::string_view key) const;
    void InsertLine(size_t at, std::string text);
    const std::string& NewLine() const;

    std::vector<Line> m_lines;
    std::string m_newline = "\r\n";
};

// Removes one pair of matching enclosing quotes (' or ").
std::string StripQuotes(std::string_view value);

// Profiles larger than this are refused: read as absent (the defaults) and
// never rewritten, the file left as it is.
constexpr uint64_t kMaxProfileBytes = 8u * 1024 * 1024;

// The parsed file at systemPath, through a cache keyed by path, size and
// modification time; nullptr when the file does not exist (or is a folder)
// or is larger than kMaxProfileBytes.
std::shared_ptr<const IniDocument> Load(std::string_view systemPath);

// Where a refused profile is told (once per file and size); the program
// writes its run log. Without one the text goes to standard error.
void SetNoticeSink(std::function<void(const char* text)> sink);

// Applies edit to the current content of the file (empty when missing)
// under the file's lock. When edit returns true and the bytes changed, the
// file is replaced atomically. Returns false when the write failed or edit
// returned false (a file that cannot be read but exists, or is larger than
// kMaxProfileBytes, is never replaced).
bool Update(std::string_view systemPath, const std::function<bool(IniDocument&)>& edit);

// Forgets every cached document.
void ClearCache();

}  // namespace ini
