// System colours, metrics and display facts with the Win32 indices and the
// classic Windows defaults. The window half may reseed them from the real
// screen (SetSysColors, SetSystemMetric, SetDisplayBitsPerPixel) and install
// the font hooks that need a font database; without it plain estimates hold.
#pragma once

#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

// GetSysColor indices.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
#define SYS_COLOR_COUNT 31

// GetSystemMetrics indices.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYDLGFRAME 8
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYFRAME 33
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_DBCSENABLED 42
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXSMSIZE 52
#define SM_CYSMSIZE 53
#define SM_CXMENUSIZE 54
#define SM_CYMENUSIZE 55
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SYS_METRIC_COUNT 100

// The colour of a system colour index; 0 for an index outside the table.
COLORREF GetSysColor(int index);
// A solid brush of that colour, owned by the table (null outside it). The
// brush follows SetSysColors.
CBrush* GetSysColorBrush(int index);
// Replaces count colours; FALSE when an index is outside the table.
BOOL SetSysColors(int count, const int* indices, const COLORREF* colors);

// A metric by index; 0 for an unknown index.
int GetSystemMetrics(int index);
// Seeds a metric (the window half, from the real screen; tests).
void SetSystemMetric(int index, int value);

// The menu font of the non-client metrics (a Chinese system's "宋体", 12
// pixels, GB2312 character set, unless reseeded) and the stock default GUI
// font's description.
void GetNonClientMenuFont(LOGFONT* lf);
void SetNonClientMenuFont(const LOGFONT& lf);
void GetDefaultGuiFont(LOGFONT* lf);

// Bits per pixel of the display (32 unless reseeded).
int GetDisplayBitsPerPixel();
void SetDisplayBitsPerPixel(int bits);

// Font facts that need a font database. The window half installs hooks;
// without them no named family is known to exist and a font's text height is
// its character height (|lfHeight|, 16 when 0).
using FontFamilyTest = bool (*)(const char* face);
using FontHeightMeasure = int (*)(const LOGFONT& lf);
void SetFontQueryHooks(FontFamilyTest familyTest, FontHeightMeasure heightMeasure);
bool FontFamilyExists(const char* face);
int MeasureFontTextHeight(const LOGFONT& lf);

// Puts every colour, metric and display fact back to its default (tests).
void ResetSysColorsForTesting();
