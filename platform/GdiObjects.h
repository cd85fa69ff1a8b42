// GDI objects as descriptions: pens, brushes and fonts hold what the system
// asked for (LOGPEN/LOGBRUSH/LOGFONT); the window half realises them when a
// device context draws. This keeps them usable by code without Qt.
#pragma once

#include <cstring>

#include "platform/GbkText.h"
#include "platform/WinTypes.h"

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
// The pattern of the halftone brush (CDC::GetHalftoneBrush): a checkerboard
// of black and white pixels, white where x + y is odd.
constexpr ULONG kHalftonePattern = 0x48540001;

#pragma pack(push, 1)
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG lbHatch;
};
#pragma pack(pop)

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    bool IsCreated() const { return m_created; }
    void DeleteObject() { m_created = false; }
    // Identity for caches of realised objects.
    unsigned Generation() const { return m_generation; }

protected:
    void MarkCreated() {
        m_created = true;
        ++m_generation;
    }
    bool m_created = false;
    unsigned m_generation = 0;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) {
        m_log = LOGPEN{static_cast<UINT>(style), POINT{width, 0}, color};
        MarkCreated();
        return TRUE;
    }
    BOOL CreatePenIndirect(const LOGPEN* lp) {
        if (!lp) return FALSE;
        m_log = *lp;
        MarkCreated();
        return TRUE;
    }
    const LOGPEN& GetLogPen() const { return m_log; }

private:
    LOGPEN m_log{PS_SOLID, {1, 0}, 0};
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) {
        m_log = LOGBRUSH{BS_SOLID, color, 0};
        MarkCreated();
        return TRUE;
    }
    BOOL CreateBrushIndirect(const LOGBRUSH* lb) {
        if (!lb) return FALSE;
        m_log = *lb;
        MarkCreated();
        return TRUE;
    }
    const LOGBRUSH& GetLogBrush() const { return m_log; }

private:
    LOGBRUSH m_log{BS_SOLID, 0, 0};
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* lf) {
        if (!lf) return FALSE;
        m_log = *lf;
        m_log.lfFaceName[LF_FACESIZE - 1] = '\0';
        MarkCreated();
        return TRUE;
    }
    BOOL CreatePointFont(int tenthsOfPoint, const char* face) {
        LOGFONT lf{};
        // 96 dpi: pixels = points * 96 / 72
        lf.lfHeight = -((tenthsOfPoint * 96 / 72 + 5) / 10);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        if (face) gbk::CopyToField(lf.lfFaceName, LF_FACESIZE, face);
        return CreateFontIndirect(&lf);
    }
    int GetLogFont(LOGFONT* lf) const {
        if (!lf || !m_created) return 0;
        *lf = m_log;
        return static_cast<int>(sizeof(LOGFONT));
    }
    const LOGFONT& LogFont() const { return m_log; }

private:
    LOGFONT m_log{};
};
