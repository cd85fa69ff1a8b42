// Date-time picker ("SysDateTimePick32", a QDateTimeEdit): a date with a
// drop-down calendar, or with DTS_UPDOWN / DTS_TIMEFORMAT spin arrows.
//
// The picker keeps a whole SYSTEMTIME: the fields its format does not show
// (the time of a date picker, the milliseconds) stay as they were set. A
// change made by the user reaches the parent as WM_NOTIFY DTN_DATETIMECHANGE
// (NMDATETIMECHANGE); changes made through these calls report nothing.
// With DTS_SHOWNONE a check box at the left (or the space key) switches
// between a date and "no date" (GDT_NONE). The window text is the date as
// shown.
#pragma once

#include "platform/Time.h"
#include "platform/ui/Wnd.h"

#define DATETIMEPICK_CLASS "SysDateTimePick32"

// Styles (the format bits DTS_LONGDATEFORMAT / DTS_TIMEFORMAT choose the
// default display format; DTS_TIMEFORMAT includes DTS_UPDOWN).
#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002
#define DTS_SHORTDATEFORMAT 0x0000
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_SHORTDATECENTURYFORMAT 0x000C
#define DTS_TIMEFORMAT 0x0009
#define DTS_APPCANPARSE 0x0010
#define DTS_RIGHTALIGN 0x0020

// Messages.
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)  // lParam SYSTEMTIME*; returns GDT_VALID / GDT_NONE
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)  // wParam GDT_VALID / GDT_NONE, lParam SYSTEMTIME*
#define DTM_GETRANGE (DTM_FIRST + 3)       // lParam SYSTEMTIME[2]; returns GDTR_MIN | GDTR_MAX
#define DTM_SETRANGE (DTM_FIRST + 4)       // wParam GDTR_MIN | GDTR_MAX, lParam SYSTEMTIME[2]
#define DTM_SETFORMATA (DTM_FIRST + 5)     // lParam GBK format text; null: the style's default
#define DTM_SETFORMAT DTM_SETFORMATA

#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1
#define GDTR_MIN 0x0001
#define GDTR_MAX 0x0002

// Notifications.
#define DTN_FIRST (0U - 760U)
#define DTN_DATETIMECHANGE (DTN_FIRST + 1)

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;  // GDT_VALID or GDT_NONE
    SYSTEMTIME st;  // the new value when GDT_VALID
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;
using LPSYSTEMTIME = SYSTEMTIME*;

class CDataExchange;

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl();
    ~CDateTimeCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // GDT_VALID with the value, GDT_NONE when a DTS_SHOWNONE picker holds no
    // date (timeDest is then left alone).
    DWORD GetTime(CTime& timeDest) const;
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
    // A null time means "no date" (DTS_SHOWNONE pickers only). FALSE for a
    // time that is not a calendar time or lies outside the range; the value
    // is then unchanged.
    BOOL SetTime(const CTime& timeNew);
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(LPSYSTEMTIME pTimeNew = nullptr);
    // A null bound removes that bound. The value is moved into the range.
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
    // GDTR_MIN / GDTR_MAX for the bounds that are set (written to the
    // non-null arguments).
    DWORD GetRange(CTime* pMinRange, CTime* pMaxRange) const;
    // Display format in the picker's own codes: d dd ddd dddd, M MM MMM MMMM,
    // y yy yyyy, h hh (12-hour) H HH, m mm, s ss, t tt; 'quoted' and other
    // characters (GBK text such as "年") are shown as they are. Null restores
    // the style's format.
    BOOL SetFormat(LPCTSTR pstrFormat);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Moves a picker's time into value (saving; a picker without a date leaves
// it alone) or value into the picker (loading).
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value);
