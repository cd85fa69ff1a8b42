// Private state of CDC, CBitmap and CRgn.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <vector>

#include "platform/ui/Dc.h"

namespace uidetail {

struct BitmapData {
    QImage image;  // Format_RGB32 always
    bool mono = false;
};

struct RgnData {
    QRegion region;
};

struct DcState {
    LOGPEN pen{PS_SOLID, {1, 0}, 0};
    LOGBRUSH brush{BS_SOLID, RGB(255, 255, 255), 0};
    LOGFONT font{};
    CPen* penObj = nullptr;
    CBrush* brushObj = nullptr;
    CFont* fontObj = nullptr;
    CBitmap* bitmapObj = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    int stretchMode = BLACKONWHITE;
    int charExtra = 0;
    QPoint vpOrg{0, 0};
    QPoint winOrg{0, 0};
    int mapMode = MM_TEXT;
    QSize winExt{1, 1};
    QSize vpExt{1, 1};
    bool hasClip = false;
    QRegion clip;  // device units
    QPoint curPos{0, 0};
};

struct DcImpl {
    enum Kind { Memory, Window, Recording, Page };
    explicit DcImpl(CDC* o);
    ~DcImpl();

    CDC* owner;
    Kind kind = Memory;
    HWND hwnd = nullptr;                   // window DCs
    std::shared_ptr<BitmapData> bitmap;    // memory DCs: selected bitmap
    QImage ownImage;                       // recording DCs
    bool hasBaseClip = false;              // paint DCs: the invalid area
    QRegion baseClip;
    DcState st;
    std::vector<DcState> saved;
    std::unique_ptr<QPainter> painter;
    bool dirty = false;
    bool recording = false;
    std::vector<DcRecord> records;
    int styleStep = 0;                     // position in the pen's dash pattern
    // Printer pages (kind Page): the paper in device pixels and its
    // resolution; ownImage holds the page, sized by the window extent
    // under MM_ANISOTROPIC.
    QSize paper;
    int paperDpi = 0;
    bool pageFitPending = false;
    void FitPageToMapping();

    QImage* Target() const;
    bool IsMonoTarget() const { return kind == Memory && bitmap && bitmap->mono; }
    QPainter* P();
    void Flush();
    // Logical to device: (p - window origin) x viewport extent / window
    // extent + viewport origin; MM_TEXT has no scale.
    QTransform Xf() const;
    // A printer page takes its mapping by the size of its image instead.
    bool Scales() const { return st.mapMode == MM_ANISOTROPIC && kind != Page; }
    QPoint ToDev(QPoint logical) const;
    // A rectangle given by its corners (right and bottom exclusive), mapped
    // and normalised.
    QRect ToDev(const QRect& logical) const;
    QRect ToDevCorners(int x1, int y1, int x2, int y2) const;
    QPoint ToLog(QPoint device) const;
    QRegion DeviceClip() const;  // full clip in device units, within the image
    void Record(const char* op, std::initializer_list<LONG> args, const CString& text = CString(), UINT flags = 0,
                COLORREF color = 0);
    // A point-list call with every point as x, y pairs.
    void RecordPoints(const char* op, const POINT* pts, int n);
    void Touched();
};

}  // namespace uidetail
