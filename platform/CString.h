// CString: a byte string holding GBK text, with the class library's
// operations. Lengths and positions are in bytes; searches step over
// double-byte characters so that a trail byte never matches on its own;
// case changes touch ASCII letters only.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

// Holds its text in one std::string, which may contain zero bytes. Code going through the const
// char* forms sees the text only up to the first zero, while str(), view() and GetLength() cover
// all of it. Null pointers given to the constructors and operators count as empty text.
class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    // Copies exactly n bytes, zeros included, so s must have that many; a zero or negative n gives
    // an empty string.
    CString(const char* s, int n) : m_s(s ? std::string(s, n > 0 ? static_cast<size_t>(n) : 0) : std::string()) {}
    CString(char ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // Positions outside the string read as zero, and SetAt ignores them, so neither can reach past
    // the text or lengthen it.
    char GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : '\0'; }
    void SetAt(int i, char ch) {
        if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = ch;
    }
    char operator[](int i) const { return GetAt(i); }

    // The pointer holds only until the string is changed or destroyed. Variadic arguments are not
    // converted, so Format needs GetString() for a %s.
    operator const char*() const { return m_s.c_str(); }
    const char* GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    // Gives direct access to the stored text: changes made through the reference change this
    // string.
    std::string& str() { return m_s; }
    std::string_view view() const { return m_s; }

    // Writable buffer of at least minLength bytes plus a terminator;
    // ReleaseBuffer(-1) cuts at the first zero byte.
    char* GetBuffer(int minLength = 0);
    // Sets the length exactly, cutting longer text or padding with zeros; a negative length
    // empties the string.
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    CString& operator=(const char* s) {
        m_s = s ? s : "";
        return *this;
    }
    CString& operator+=(const CString& s) {
        m_s += s.m_s;
        return *this;
    }
    // Null adds nothing here, whereas assigning null empties the string.
    CString& operator+=(const char* s) {
        if (s) m_s += s;
        return *this;
    }
    CString& operator+=(char ch) {
        m_s += ch;
        return *this;
    }
    void Append(const char* s, int n) {
        if (s && n > 0) m_s.append(s, static_cast<size_t>(n));
    }
    void AppendChar(char ch) { m_s += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
    friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_s); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // Null equals an empty string. The whole length is compared, so text after a zero byte makes a
    // difference.
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    // Orders by unsigned byte value and case, in agreement with operator==, so it suits ordered
    // containers.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;

    // The extracting methods return new strings and leave this one alone, while the trims and case
    // changes edit in place and return it for chaining.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // Replace and Remove return how many matches they handled; Insert and Delete return the new
    // length.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Next token after start, skipping leading delimiters; start becomes -1
    // at the end (the class library's Tokenize).
    CString Tokenize(const char* delims, int& start) const;

    // The attribute counts the hidden object argument as 1, so the format is 2 here but 1 in the
    // static Formatted.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    static CString Formatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

private:
    std::string m_s;
};

// Hashes the same bytes operator== compares, so equal strings get equal hashes in unordered
// containers. Case counts in both.
struct CStringHash {
    size_t operator()(const CString& s) const { return std::hash<std::string>()(s.str()); }
};
