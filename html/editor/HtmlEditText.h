// Text helpers of the HTML editor. The editor reads and writes its document
// through ANSI (GBK) strings in which every character above 126 is written
// as the eight-byte entity "&#x%04X;", so HTML text passes between the
// document and the program without a code page; the helpers here convert,
// decode and cut such texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Automation.h"
#include "platform/WinTypes.h"

// The value the document hands out for a property: a number, a boolean
// (VARIANT_TRUE is -1) or a text (null until set).
struct HtmlVariant {
    VARTYPE vt = VT_EMPTY;
    int32_t lVal = 0;
    int16_t boolVal = 0;
    bool nullText = true;
    std::u16string text;

    static HtmlVariant Int(int32_t v);
    static HtmlVariant Bool(bool v);
    static HtmlVariant Text(std::u16string v);
    static HtmlVariant NullText();
};

// A delimited-text search and its result.
struct DelimitedSearch {
    std::string opening;
    std::string closing;
    int32_t foundBegin = -1;
    int32_t foundEnd = -1;
    int32_t start = 0;
    uint32_t flags = 0xFFFFFFFFu;  // low word: 1 innermost, 2 balanced; high word 2: case ignored
    void Reset() { *this = DelimitedSearch(); }
};

// Every character above 126 becomes "&#x%04X;", a zero ends the source. On
// return count holds the characters consumed and size the bytes written
// (terminator not counted); room for one entity and the terminator is kept.
void EncodeNonAscii(const char16_t* source, int& count, char* buffer, int& size);
// The whole UTF-16 text escaped as above.
std::string BstrToEscapedText(std::u16string_view text);
// The inverse: "&#x" four bytes ";" becomes one unit (a byte that is no
// hexadecimal digit counts as 0); every other byte one unit of its value.
// The buffer holds count + 1 units (the terminator).
void DecodeEntities(const char* source, int& length, char16_t* buffer, int& count);
// Decoded and converted to GBK.
std::string DecodeEntityText(std::string_view text);
int HexDigitValue(char c);
std::string VariantToText(const HtmlVariant& value);
// "%2F" becomes "/"; a percent sign not followed by two hex digits stays.
std::string PercentDecode(std::string_view text);
BOOL IsValidSearch(const DelimitedSearch& search);
// partWanted 1: between the delimiters; otherwise with them.
BOOL ExtractDelimited(std::string_view text, DelimitedSearch& search, std::string& result, int partWanted);
// The content of "<tag ...>content</tag>" (text trimmed first); the trimmed
// text when it is not so wrapped.
std::string StripOuterTag(std::string_view text, std::string_view tag);
// The text without the affix at its end (fromEnd) or start, case ignored.
std::string StripAffix(std::string_view text, std::string_view affix, BOOL fromEnd);

namespace htmledit {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
// Document text (UTF-8) to the editor's escaped ASCII form, and program text
// (GBK, entities allowed) to document text.
std::string EscapedFromUtf8(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
// Blanks, tabs, CR and LF off both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace htmledit
