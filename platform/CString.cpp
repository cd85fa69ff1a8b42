/*
 * Edits, searches and formats the byte string m_s while keeping double-byte characters whole. The
 * character searches, replacements and case changes walk from the first byte in steps of
 * gbk::CharLength, because a trail byte can be told from a single-byte character only by knowing
 * where the character before it ended. Positions are byte offsets, and negative ones are mostly
 * taken as 0. The trims without a set pass one to the overload that takes it, and the printf-style
 * calls meet in FormatV.
 */
#include "platform/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/GbkText.h"

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// What the argument-less trims remove.
constexpr const char* kBlanks = " \t\r\n\v\f";

}  // namespace

// Grows the string but never shrinks it: the old text stays in front and added bytes are zero. The
// padding counts in GetLength until ReleaseBuffer cuts it off.
char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
    m_s.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return m_s.data();
}

// A length above the current size is ignored, so the string never grows here.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        m_s.resize(std::strlen(m_s.c_str()));
    } else if (static_cast<size_t>(newLength) <= m_s.size()) {
        m_s.resize(static_cast<size_t>(newLength));
    }
}

// Stops at the first zero byte, unlike operator==, which compares the full length. Null counts as
// empty text, and the result is reduced to -1, 0 or 1.
int CString::Compare(const char* s) const {
    int r = std::strcmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Only ASCII letters fold; the second byte of a double-byte character is
// compared as it is, so two different Chinese texts never compare equal.
int CString::CompareNoCase(const char* s) const {
    const std::string_view a = m_s;
    const std::string_view b = s ? s : "";
    size_t i = 0;
    for (;; ++i) {
        if (i >= a.size() || i >= b.size()) {
            if (a.size() == b.size()) return 0;
            return a.size() < b.size() ? -1 : 1;
        }
        // Decided on this string's byte alone: the second byte is looked at only once the first
        // bytes have matched, so both strings then hold the same lead byte.
        const bool dbcs = gbk::IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size();
        char ca = AsciiLower(a[i]);
        char cb = AsciiLower(b[i]);
        // Compared unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        if (dbcs) {
            ++i;
            // The other text ended after an equal lead byte, so this one is longer and sorts after
            // it.
            if (i >= b.size()) return 1;
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
        }
    }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    // A negative first moves to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc". A
    // count past the end is cut by substr, which is why the one-argument form can pass the whole
    // length.
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= GetLength()) return CString();
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    if (count <= 0) return CString();
    // Also keeps the subtraction below from wrapping around zero.
    if (count >= GetLength()) return *this;
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const {
    // With no byte outside the set, n is npos and substr returns the whole string. A null set
    // gives an empty result here, but the whole string in SpanExcluding.
    size_t n = m_s.find_first_not_of(set ? set : "");
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
    size_t n = m_s.find_first_of(set ? set : "");
    return CString(m_s.substr(0, n));
}

int CString::Find(char ch, int start) const {
    if (start < 0) start = 0;
    // The walk begins at 0 even for a later start, since start may point into the middle of a
    // character. With a double-byte character at 0 and start 1, the first position tested is 2.
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = gbk::CharLength(m_s, i);
        if (i >= static_cast<size_t>(start) && n == 1 && m_s[i] == ch) return static_cast<int>(i);
        i += n;
    }
    return -1;
}

int CString::Find(const char* sub, int start) const {
    if (!sub) return -1;
    size_t len = std::strlen(sub);
    if (start < 0) start = 0;
    if (static_cast<size_t>(start) > m_s.size()) return -1;
    size_t i = 0;
    while (i <= m_s.size()) {
        // compare cuts the range at the end of the string, and a shorter tail is unequal to sub.
        // Empty text matches at the first character boundary from start on, including the end of
        // the string.
        if (i >= static_cast<size_t>(start) && m_s.compare(i, len, sub, len) == 0 && i + len <= m_s.size())
            return static_cast<int>(i);
        if (i == m_s.size()) break;
        i += gbk::CharLength(m_s, i);
    }
    return -1;
}

int CString::ReverseFind(char ch) const {
    // Walks forward and keeps the last hit, as character boundaries cannot be found reliably from
    // the end.
    int found = -1;
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = gbk::CharLength(m_s, i);
        if (n == 1 && m_s[i] == ch) found = static_cast<int>(i);
        i += n;
    }
    return found;
}

int CString::FindOneOf(const char* set) const {
    if (!set) return -1;
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = gbk::CharLength(m_s, i);
        // strchr also finds the set's terminator, so a zero byte in the string has to be excluded
        // first.
        if (n == 1 && m_s[i] != '\0' && std::strchr(set, m_s[i])) return static_cast<int>(i);
        i += n;
    }
    return -1;
}

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = gbk::CharLength(m_s, i);
        if (n == 1 && m_s[i] == oldCh) {
            m_s[i] = newCh;
            ++count;
        }
        i += n;
    }
    return count;
}

// Builds the result aside and goes on after each match, so inserted text is not searched again:
// replacing "aa" with "b" in "aaa" gives "ba" and a count of 1. A null newText deletes the
// matches; null or empty oldText changes nothing.
int CString::Replace(const char* oldText, const char* newText) {
    if (!oldText || !*oldText) return 0;
    const size_t oldLen = std::strlen(oldText);
    const std::string repl = newText ? newText : "";
    std::string out;
    int count = 0;
    size_t i = 0;
    while (i < m_s.size()) {
        if (m_s.compare(i, oldLen, oldText, oldLen) == 0 && i + oldLen <= m_s.size()) {
            out += repl;
            i += oldLen;
            ++count;
        } else {
            size_t n = gbk::CharLength(m_s, i);
            out.append(m_s, i, n);
            i += n;
        }
    }
    if (count) m_s.swap(out);
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    int count = 0;
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = gbk::CharLength(m_s, i);
        if (n == 1 && m_s[i] == ch) {
            ++count;
        } else {
            out.append(m_s, i, n);
        }
        i += n;
    }
    m_s.swap(out);
    return count;
}

int CString::Insert(int index, char ch) {
    // An index outside the string inserts at the nearer end.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* s) {
    index = std::clamp(index, 0, GetLength());
    if (s) m_s.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase stops at the end of the string, so a large count deletes the rest.
    if (count > 0 && index < GetLength()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// The tail goes first, leaving fewer bytes for TrimLeft to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::TrimLeft() { return TrimLeft(kBlanks); }

CString& CString::TrimLeft(char ch) {
    // A zero ch makes this an empty set, and nothing is trimmed.
    const char set[2] = {ch, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const char* set) {
    if (!set) return *this;
    size_t i = 0;
    while (i < m_s.size() && gbk::CharLength(m_s, i) == 1 && std::strchr(set, m_s[i]) && m_s[i] != '\0') ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight() { return TrimRight(kBlanks); }

CString& CString::TrimRight(char ch) {
    const char set[2] = {ch, '\0'};
    return TrimRight(set);
}

// Trimming from the right walks forward so that a trail byte equal to a
// trimmed character is never taken for one.
CString& CString::TrimRight(const char* set) {
    if (!set) return *this;
    // keep is the end of the last character that must stay. For "a b " it goes to 1, stays there
    // over the inner blank, then goes to 3; a string of blanks leaves it at 0.
    size_t keep = 0, i = 0;
    while (i < m_s.size()) {
        size_t n = gbk::CharLength(m_s, i);
        if (n == 2 || m_s[i] == '\0' || !std::strchr(set, m_s[i])) keep = i + n;
        i += n;
    }
    m_s.resize(keep);
    return *this;
}

CString& CString::MakeUpper() {
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = gbk::CharLength(m_s, i);
        if (n == 1) m_s[i] = AsciiUpper(m_s[i]);
        i += n;
    }
    return *this;
}

CString& CString::MakeLower() {
    size_t i = 0;
    while (i < m_s.size()) {
        size_t n = gbk::CharLength(m_s, i);
        if (n == 1) m_s[i] = AsciiLower(m_s[i]);
        i += n;
    }
    return *this;
}

// Reverses characters, keeping each double-byte character's bytes in order.
CString& CString::MakeReverse() {
    std::string out(m_s.size(), '\0');
    size_t i = 0;
    while (i < m_s.size()) {
        const size_t n = gbk::CharLength(m_s, i);
        // A character of n bytes at i lands n + i bytes before the end. In three bytes, a letter
        // at 0 moves to 2 and the pair at 1 moves to 0.
        m_s.copy(out.data() + (m_s.size() - i - n), n, i);
        i += n;
    }
    m_s.swap(out);
    return *this;
}

// The caller passes the same start back until it is -1, which marks the end; an empty result comes
// with it. Runs of delimiters count as one, so no empty tokens appear between them.
CString CString::Tokenize(const char* delims, int& start) const {
    if (start < 0 || !delims) {
        start = -1;
        return CString();
    }
    size_t i = static_cast<size_t>(start);
    while (i < m_s.size() && std::strchr(delims, m_s[i]) && m_s[i] != '\0') ++i;
    if (i >= m_s.size()) {
        start = -1;
        return CString();
    }
    size_t j = i;
    while (j < m_s.size() && !(gbk::CharLength(m_s, j) == 1 && m_s[j] != '\0' && std::strchr(delims, m_s[j])))
        j += gbk::CharLength(m_s, j);
    // Steps over the delimiter that ended the token. For "a,b" start goes 0, 2, 4: the last token
    // leaves it beyond the end, and the next call turns it into -1.
    start = static_cast<int>(std::min(j + 1, m_s.size() + 1));
    return CString(m_s.substr(i, j - i));
}

void CString::FormatV(const char* fmt, va_list args) {
    if (!fmt) {
        m_s.clear();
        return;
    }
    va_list copy;
    // vsnprintf uses up the list it is given, and long text needs a second pass over the
    // arguments.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof(small), fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // n excludes the terminator, so 255 bytes still fit and 256 go to the second pass. m_s is
    // written only after formatting, so an argument may point into this string's own text.
    if (static_cast<size_t>(n) < sizeof(small)) {
        m_s.assign(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, args);
    big.resize(static_cast<size_t>(n));
    m_s.swap(big);
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
    // Formatted apart, so the arguments may refer to the string being extended.
    CString tail;
    va_list args;
    va_start(args, fmt);
    tail.FormatV(fmt, args);
    va_end(args);
    m_s += tail.m_s;
}

CString CString::Formatted(const char* fmt, ...) {
    CString s;
    va_list args;
    va_start(args, fmt);
    s.FormatV(fmt, args);
    va_end(args);
    return s;
}
