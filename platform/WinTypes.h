// Integer types, geometry records and constants with the widths and values
// the system's code and stored records expect (32-bit LONG/DWORD/BOOL,
// pointer-sized WPARAM/LPARAM/LRESULT).
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using INT = int32_t;
using UINT = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using FLOAT = float;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using DWORD_PTR = uintptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using COLORREF = DWORD;
using HRESULT = int32_t;

#ifndef TRUE
// BOOL is an integer, so a value such as 2 tests as true yet does not equal TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Components are masked, not clamped,
// so 256 becomes 0.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// The result is unsigned: a packed coordinate of -1 comes back as 65535 and needs a cast to SHORT
// to regain its sign.
constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 even where uintptr_t has 64 bits: 0x12345678 gives 0x1234.
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// hi is widened to DWORD before the shift; as a promoted int, 0x8000 shifted by 16 would pass the
// range of int.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
// MAKELONG is unsigned, so with a 64-bit LPARAM the upper half is zero and the value is not
// negative even when hi is 0xFFFF.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }

#pragma pack(push, 1)
struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
// Right and bottom are exclusive, as in the system's geometry.
struct RECT {
    // With left 10 and right 30 the columns are 10 to 29, and the width is simply right - left =
    // 20.
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
#pragma pack(pop)
// These sizes are part of the stored record layout, so a changed field type or packing stops the
// build here.
static_assert(sizeof(POINT) == 8);
static_assert(sizeof(SIZE) == 8);
static_assert(sizeof(RECT) == 16);

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// Part of the LOGFONT layout: another value changes the record size and trips the assertion below.
#define LF_FACESIZE 32

// Font description kept by the system; lfFaceName is GBK. 60 bytes as stored
// in the system's font scheme records.
#pragma pack(push, 1)
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Counted in bytes, not characters: beside a terminating zero there is room for 15 two-byte
    // GBK characters.
    CHAR lfFaceName[LF_FACESIZE];
};
#pragma pack(pop)
// Five LONGs (20), eight BYTEs (8) and the face name (32) make 60.
static_assert(sizeof(LOGFONT) == 60);
using LPLOGFONT = LOGFONT*;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
// Pitch occupies the low bits and family the high four bits of lfPitchAndFamily, so they combine
// with '|': FIXED_PITCH | FF_MODERN is 0x31.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
