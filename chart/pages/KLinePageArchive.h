// The K-line page's record in page files, after the cut region's data:
//
//   u8 layout flag, i32 period code, string period title, i32 zoom level,
//   from version 7: i32 multi-period type, u16 unit code, u16 multiple,
//   i32 group count, from version 5: 36 f32 height ratios,
//   per group: i32 figure count, per figure: i32 presence, and for 1 the
//   indicator name (string), i32 type and i32 object id.
//
// The record is read whole before a page changes, so that a damaged one
// leaves the page as it was; page files walk past it with the same reader.
#pragma once

#include <array>
#include <vector>

#include "chart/pages/KLineLayout.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CArchive;

struct KLinePageArchive {
    struct Figure {
        CString name;
        int type = 0;
        DWORD id = 0;
    };

    BYTE hostFlag = 0;
    int period = 6;  // 1..10, else the day
    CString title;
    int zoom = -1;   // -1 or a zoom level, else -1
    bool hasPeriodKind = false;
    int periodKind = 0;
    WORD unit = 0;
    WORD multiple = 0;
    bool hasRatios = false;
    std::array<float, kMaxFigureGroups> ratios{};
    // The stored groups; figures stored without an indicator are left out.
    std::vector<std::vector<Figure>> groups;

    // Throws CArchiveException for a group or figure count that cannot be.
    void Read(CArchive& ar, WORD version);
};

// Walks past a stored K-line page (the cut region's data, then the record)
// at the program's page-file version; the scanner page files use.
void ScanKLinePageObject(CArchive& ar);
