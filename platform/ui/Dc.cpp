// CDC over images: lines by our own rasteriser (the system's end-pixel and
// dash rules, raster operations per pixel), shapes and text through QPainter,
// blits and raster operations on the pixels.
#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/GbkText.h"
#include "platform/HandleRegistry.h"
#include "platform/SysColors.h"
#include "platform/ui/ScreenDepth.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/DcPrivate.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

// Maps an image to the DC whose QPainter is open on it. Qt allows one active painter per image, so
// P() closes the entry it finds here before opening its own, and Flush() removes it. The map is
// never deleted, so DCs destroyed late at exit can still use it.
std::map<const QImage*, DcImpl*>& Painters() {
    static auto* m = new std::map<const QImage*, DcImpl*>;
    return *m;
}

// --- stock objects ---------------------------------------------------------

struct Stock {
    CBrush white, ltgray, gray, dkgray, black, null;
    CPen whitePen, blackPen, nullPen;
    CFont oemFixed, ansiFixed, ansiVar, system, deviceDefault, systemFixed, defaultGui;
    CBitmap oneByOne;
    Stock() {
        white.CreateSolidBrush(RGB(255, 255, 255));
        ltgray.CreateSolidBrush(RGB(192, 192, 192));
        gray.CreateSolidBrush(RGB(128, 128, 128));
        dkgray.CreateSolidBrush(RGB(64, 64, 64));
        black.CreateSolidBrush(RGB(0, 0, 0));
        LOGBRUSH nb{BS_NULL, 0, 0};
        null.CreateBrushIndirect(&nb);
        whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        nullPen.CreatePen(PS_NULL, 1, 0);
        auto make = [](CFont& f, int height, const char* face) {
            LOGFONT lf{};
            lf.lfHeight = height;
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = GB2312_CHARSET;
            std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
            f.CreateFontIndirect(&lf);
        };
        make(oemFixed, 16, "Terminal");
        make(ansiFixed, 16, "Courier New");
        make(ansiVar, 16, "MS Sans Serif");
        make(system, 16, "System");
        make(deviceDefault, 16, "System");
        make(systemFixed, 16, "Fixedsys");
        LOGFONT gui{};
        GetDefaultGuiFont(&gui);
        defaultGui.CreateFontIndirect(&gui);
        oneByOne.CreateBitmap(1, 1, 1, 1, nullptr);
    }
};
// One set shared by the DCs, made at first use and never deleted, so the pointers kept in a DC's
// state stay valid to the end of the program.
Stock& Stocks() {
    static auto* s = new Stock;
    return *s;
}

// Only the low 24 bits take part; the alpha byte is set to opaque afterwards, which the inversions
// would otherwise spoil. An unknown code copies the pen. With R2_XORPEN, white over 0x123456 gives
// 0xEDCBA9, and a second pass restores 0x123456.
int Rop2(int rop, uint32_t pen, uint32_t dst) {
    const uint32_t P = pen & 0xFFFFFF, D = dst & 0xFFFFFF;
    uint32_t r;
    switch (rop) {
        case R2_BLACK: r = 0; break;
        case R2_NOTMERGEPEN: r = ~(P | D); break;
        case R2_MASKNOTPEN: r = ~P & D; break;
        case R2_NOTCOPYPEN: r = ~P; break;
        case R2_MASKPENNOT: r = P & ~D; break;
        case R2_NOT: r = ~D; break;
        case R2_XORPEN: r = P ^ D; break;
        case R2_NOTMASKPEN: r = ~(P & D); break;
        case R2_MASKPEN: r = P & D; break;
        case R2_NOTXORPEN: r = ~(P ^ D); break;
        case R2_NOP: r = D; break;
        case R2_MERGENOTPEN: r = ~P | D; break;
        case R2_MERGEPENNOT: r = P | ~D; break;
        case R2_MERGEPEN: r = P | D; break;
        case R2_WHITE: r = 0xFFFFFF; break;
        default: r = P; break;
    }
    return static_cast<int>(0xFF000000u | (r & 0xFFFFFF));
}

// Ternary raster operation on source S, destination D and pattern P: the
// operation code's bit (P<<2|S<<1|D) per bit position.
uint32_t Rop3(DWORD rop, uint32_t S, uint32_t D, uint32_t P) {
    // The byte in bits 16 to 23 is the operation's truth table. The cases below are shortcuts for
    // some tables; they may leave junk in the top byte, so callers keep 24 bits and set the alpha
    // themselves.
    const uint32_t code = (rop >> 16) & 0xFF;
    switch (code) {
        case 0xCC: return S;
        case 0x88: return S & D;
        case 0xEE: return S | D;
        case 0x66: return S ^ D;
        case 0x55: return ~D;
        case 0x33: return ~S;
        case 0x44: return S & ~D;
        case 0x11: return ~(S | D);
        case 0xBB: return ~S | D;
        case 0xC0: return S & P;
        case 0xF0: return P;
        case 0x5A: return P ^ D;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFFFF;
        default: break;
    }
    uint32_t out = 0;
    for (int bit = 0; bit < 24; ++bit) {
        // With table 0xB8 (10111000), a position with P=1, S=0, D=1 has index 5, where the table
        // holds 1; with P=1, S=1, D=0 the index is 6 and the result 0.
        const uint32_t idx = (((P >> bit) & 1) << 2) | (((S >> bit) & 1) << 1) | ((D >> bit) & 1);
        out |= ((code >> idx) & 1u) << bit;
    }
    return out;
}

// Dash patterns of cosmetic pens, in pixels (on, off, ...).
const std::vector<int>* DashPattern(UINT style) {
    // Entries alternate between on and off, and each list has an even length, so its sum is one
    // full period. Null means no dashes; callers deal with PS_NULL before they ask.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3},
        alternate{1, 1};
    switch (style & PS_STYLE_MASK) {
        case PS_DASH: return &dash;
        case PS_DOT: return &dot;
        case PS_DASHDOT: return &dashdot;
        case PS_DASHDOTDOT: return &dashdotdot;
        case PS_ALTERNATE: return &alternate;
        default: return nullptr;
    }
}

// Width 0 also counts as one pixel. Such a pen stays one pixel wide whatever the mapping, which is
// why DrawSegment() rasterises it in device units.
bool IsCosmetic(const LOGPEN& p) { return p.lopnWidth.x <= 1; }

// A style word outside the system's table (a negative sentinel, say) draws
// as a solid pen.
bool IsKnownPenStyle(UINT style) {
    // Bits outside the style, cap, join and geometric masks make a style unknown, as does a style
    // number above PS_ALTERNATE. A stored -1 has every bit set and fails this first test.
    if (style & ~(PS_STYLE_MASK | 0xF00u | 0xF000u | PS_GEOMETRIC)) return false;
    return (style & PS_STYLE_MASK) <= PS_ALTERNATE;
}

QPen MakeQPen(const LOGPEN& given) {
    LOGPEN lp = given;
    if (!IsKnownPenStyle(lp.lopnStyle)) lp.lopnStyle = PS_SOLID;
    const UINT style = lp.lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(ToQColor(lp.lopnColor));
    if (IsCosmetic(lp)) {
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // Qt measures dashes in pen widths. The width is 1 here, so the table's pixel counts can
        // be used as they are.
        if (const auto* d = DashPattern(style)) {
            QList<qreal> pattern;
            for (int v : *d) pattern << v;
            pen.setDashPattern(pattern);
        }
    } else {
        pen.setWidth(lp.lopnWidth.x);
        const UINT cap = lp.lopnStyle & 0xF00, join = lp.lopnStyle & 0xF000;
        pen.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
        pen.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
    }
    return pen;
}

QBrush MakeQBrush(const LOGBRUSH& lb) {
    if (lb.lbStyle == BS_NULL) return QBrush(Qt::NoBrush);
    if (lb.lbStyle == BS_HATCHED) {
        static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern,
                                                 Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // lbHatch is unsigned, so a negative index arrives as a huge number and, like everything
        // above 5, selects the last pattern instead of reading past the table.
        return QBrush(ToQColor(lb.lbColor), kHatch[std::min<ULONG>(lb.lbHatch, 5)]);
    }
    return QBrush(ToQColor(lb.lbColor));
}

// Mono targets keep black and white only.
uint32_t MonoOf(uint32_t argb, COLORREF bk) { return (argb & 0xFFFFFF) == (ToArgb(bk) & 0xFFFFFF) ? 0xFFFFFFFF : 0xFF000000; }

}  // namespace

// ===========================================================================
// DcImpl

namespace uidetail {

// A new DC starts with the black pen, white brush and system font. Each selection is held twice:
// the object's pointer, handed back when another is selected, and a copy of its values, which
// drawing reads.
DcImpl::DcImpl(CDC* o) : owner(o) {
    Stock& s = Stocks();
    st.penObj = &s.blackPen;
    st.pen = s.blackPen.GetLogPen();
    st.brushObj = &s.white;
    st.brush = s.white.GetLogBrush();
    st.fontObj = &s.system;
    s.system.GetLogFont(&st.font);
}

DcImpl::~DcImpl() { Flush(); }

// The image that drawing lands on, looked up anew at each use because a window's backing or the
// selected bitmap can change between calls. Null when the window is gone or a memory DC has no
// bitmap, so callers must test it.
QImage* DcImpl::Target() const {
    switch (kind) {
        case Window: {
            CWnd* w = CWnd::FromHandle(hwnd);
            if (!w) return nullptr;
            w->Impl()->EnsureBacking();
            return &w->Impl()->backing;
        }
        case Memory: return bitmap ? &bitmap->image : nullptr;
        case Recording: return const_cast<QImage*>(&ownImage);
        case Page:
            // The extents take effect together, at the first use after a change.
            if (pageFitPending) const_cast<DcImpl*>(this)->FitPageToMapping();
            return const_cast<QImage*>(&ownImage);
    }
    return nullptr;
}

// The area that may be written, in device pixels: the image, cut by the paint region and by the
// program's own clip. It never reaches beyond the image, so code that writes only inside it needs
// no further bounds test. Without a target it is empty.
QRegion DcImpl::DeviceClip() const {
    const QImage* t = Target();
    QRegion r(t ? QRect(QPoint(0, 0), t->size()) : QRect());
    if (hasBaseClip) r &= baseClip;
    if (st.hasClip) r &= st.clip;
    return r;
}

QTransform DcImpl::Xf() const {
    if (!Scales()) return QTransform::fromTranslate(st.vpOrg.x() - st.winOrg.x(), st.vpOrg.y() - st.winOrg.y());
    // Folds (p - winOrg) * scale + vpOrg into one scale and one offset. With winOrg 10, vpOrg 5
    // and scale 2, logical 12 gives 12 * 2 + (5 - 20) = 9, the same as (12 - 10) * 2 + 5.
    const double sx = double(st.vpExt.width()) / st.winExt.width();
    const double sy = double(st.vpExt.height()) / st.winExt.height();
    return QTransform(sx, 0, 0, sy, st.vpOrg.x() - st.winOrg.x() * sx, st.vpOrg.y() - st.winOrg.y() * sy);
}

namespace {
// Rounds half away from zero, as the system's mapping does.
int RoundScaled(long long value, long long num, long long den) {
    // Moving the sign to the numerator lets the rounding look at v alone. Scaling 5 by 1/2 gives
    // (5 + 1) / 2 = 3, and -5 gives -3. The product is formed in 64 bits so that large coordinates
    // do not overflow.
    if (den < 0) num = -num, den = -den;
    const long long v = value * num;
    return static_cast<int>(v >= 0 ? (v + den / 2) / den : -((-v + den / 2) / den));
}
}  // namespace

QPoint DcImpl::ToDev(QPoint p) const {
    if (!Scales()) return p + st.vpOrg - st.winOrg;
    return QPoint(RoundScaled(p.x() - st.winOrg.x(), st.vpExt.width(), st.winExt.width()) + st.vpOrg.x(),
                  RoundScaled(p.y() - st.winOrg.y(), st.vpExt.height(), st.winExt.height()) + st.vpOrg.y());
}

QPoint DcImpl::ToLog(QPoint p) const {
    if (!Scales()) return p - st.vpOrg + st.winOrg;
    return QPoint(RoundScaled(p.x() - st.vpOrg.x(), st.winExt.width(), st.vpExt.width()) + st.winOrg.x(),
                  RoundScaled(p.y() - st.vpOrg.y(), st.winExt.height(), st.vpExt.height()) + st.winOrg.y());
}

// Takes exclusive right and bottom edges and returns an inclusive QRect. Mapping corners instead
// of sizes keeps neighbouring rectangles flush after rounding, and min and max cope with an axis
// that runs backwards. At scale 2, 0 to 10 becomes columns 0 to 19.
QRect DcImpl::ToDevCorners(int x1, int y1, int x2, int y2) const {
    const QPoint a = ToDev(QPoint(x1, y1)), b = ToDev(QPoint(x2, y2));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

QRect DcImpl::ToDev(const QRect& r) const {
    return ToDevCorners(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// Returns the open painter or opens one; null if there is nothing to draw on. The painter keeps
// the clip and mapping it was opened with, so code that changes either, or touches the pixels
// directly, must also call Flush().
QPainter* DcImpl::P() {
    if (painter && painter->isActive()) return painter.get();
    QImage* t = Target();
    if (!t || t->isNull()) return nullptr;
    FlushPaintersOn(t);
    painter = std::make_unique<QPainter>(t);
    if (!painter->isActive()) {
        painter.reset();
        return nullptr;
    }
    Painters()[t] = this;
    // Set before the transform: Qt reads a clip region in the painter's current coordinates, and
    // DeviceClip() is in device pixels.
    if (hasBaseClip || st.hasClip) painter->setClipRegion(DeviceClip());
    painter->setTransform(Xf());
    dirty = true;
    return painter.get();
}

// Ends the painter, drops its entry in the map, then announces the change. Code that writes pixels
// without a painter sets dirty too, so dirty is tested outside the first block.
void DcImpl::Flush() {
    if (painter) {
        if (painter->isActive()) painter->end();
        painter.reset();
        for (auto it = Painters().begin(); it != Painters().end();) {
            if (it->second == this) it = Painters().erase(it);
            else ++it;
        }
    }
    if (dirty) Touched();
}

void DcImpl::Touched() {
    dirty = false;
    // A paint DC has a base clip and leaves the screen update to EndPaintOn(). Other window DCs
    // ask for the whole backing to be shown, since the touched area is not tracked.
    if (kind == Window && !hasBaseClip)
        if (CWnd* w = CWnd::FromHandle(hwnd)) w->Impl()->ScheduleScreenUpdate(QRect(QPoint(0, 0), w->Impl()->backing.size()));
}

// Notes a call together with the pen, brush, font, colours and modes of this moment, so a caller
// that wants the old state in the record must call it before changing anything.
void DcImpl::Record(const char* op, std::initializer_list<LONG> args, const CString& text, UINT flags,
                    COLORREF color) {
    if (!recording) return;
    DcRecord r;
    r.op = op;
    r.args.assign(args.begin(), args.end());
    r.text = text;
    r.flags = flags;
    r.color = color;
    r.pen = st.pen;
    r.brush = st.brush;
    r.font = st.font;
    r.textColor = st.textColor;
    r.bkColor = st.bkColor;
    r.bkMode = st.bkMode;
    r.rop2 = st.rop2;
    records.push_back(std::move(r));
}

void DcImpl::RecordPoints(const char* op, const POINT* pts, int n) {
    if (!recording) return;
    Record(op, {});
    std::vector<LONG>& args = records.back().args;
    args.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        args.push_back(pts[i].x);
        args.push_back(pts[i].y);
    }
}

void FlushPaintersOn(const QImage* target) {
    auto it = Painters().find(target);
    if (it != Painters().end()) it->second->Flush();
}

// Paint DCs (BeginPaint / CPaintDC).
void BeginPaintOn(CWnd* w, CDC* dc, PAINTSTRUCT* ps) {
    WndImpl* im = w->Impl();
    im->EnsureBacking();
    DcImpl* d = dc->Impl();
    d->kind = DcImpl::Window;
    d->hwnd = w->m_hWnd;
    d->hasBaseClip = true;
    // What visible children cover waits until something shows it; what the
    // widget is showing now is drawn whatever covers it.
    const QRegion hidden = im->invalid.isEmpty() ? QRegion() : (im->HiddenByChildren() - im->shownNow);
    const QRegion paint = im->invalid - hidden;
    // The invalid area splits in two: paint is drawn now, and the hidden rest joins deferred. What
    // was deferred earlier and is drawn now leaves it.
    im->deferred = (im->deferred - paint) + (im->invalid & hidden);
    im->shownNow = QRegion();
    d->baseClip = paint;
    const QRect bound = paint.boundingRect();
    const bool erase = im->eraseNeeded;
    // Cleared before the erase message is sent, so an area that the handler invalidates is kept
    // for the next paint instead of being wiped out here.
    im->invalid = QRegion();
    im->eraseNeeded = false;
    im->inPaint = true;
    if (ps) {
        ps->hdc = dc->m_hDC;
        ps->fErase = erase;
        ps->rcPaint = bound.isEmpty() ? RECT{0, 0, 0, 0} : FromQRect(bound);
    }
    if (erase && !bound.isEmpty()) {
        // A handler that returns 0 did not erase, and fErase then tells the painting code to do
        // it.
        const LRESULT done = CallWndProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->m_hDC), 0);
        if (ps) ps->fErase = done ? FALSE : TRUE;
    }
}

void EndPaintOn(CWnd* w, CDC* dc, PAINTSTRUCT* ps) {
    // The painter is closed before the screen update is asked for, and also when the window is
    // already gone.
    if (dc) dc->Impl()->Flush();
    if (!w) return;
    w->Impl()->inPaint = false;
    if (ps) w->Impl()->ScheduleScreenUpdate(ToQRect(ps->rcPaint));
}

}  // namespace uidetail

// ===========================================================================
// Stock objects

CGdiObject* GetStockObject(int index) {
    // The returned objects are shared and stay owned by Stocks(), so callers must not delete them.
    // An unknown index gives null, which SelectObject() ignores.
    Stock& s = Stocks();
    switch (index) {
        case WHITE_BRUSH: return &s.white;
        case LTGRAY_BRUSH: return &s.ltgray;
        case GRAY_BRUSH: return &s.gray;
        case DKGRAY_BRUSH: return &s.dkgray;
        case BLACK_BRUSH: return &s.black;
        case NULL_BRUSH: return &s.null;
        case WHITE_PEN: return &s.whitePen;
        case BLACK_PEN: return &s.blackPen;
        case NULL_PEN: return &s.nullPen;
        case OEM_FIXED_FONT: return &s.oemFixed;
        case ANSI_FIXED_FONT: return &s.ansiFixed;
        case ANSI_VAR_FONT: return &s.ansiVar;
        case SYSTEM_FONT: return &s.system;
        case DEVICE_DEFAULT_FONT: return &s.deviceDefault;
        case SYSTEM_FIXED_FONT: return &s.systemFixed;
        case DEFAULT_GUI_FONT: return &s.defaultGui;
        default: return nullptr;
    }
}

BOOL CreateHatchBrush(CBrush& brush, int nIndex, COLORREF crColor) {
    LOGBRUSH lb{BS_HATCHED, crColor, static_cast<ULONG>(nIndex)};
    return brush.CreateBrushIndirect(&lb);
}

// ===========================================================================
// CDC

CDC::CDC() : m_impl(std::make_unique<DcImpl>(this)) {
    // The handle is a registry number carried in a pointer-sized type, not an address.
    // FromHandle() turns it back into the object and asks for the DC kind.
    m_hDC = reinterpret_cast<HDC>(static_cast<uintptr_t>(handles::Register(this, kDcKind)));
}

CDC::~CDC() {
    // Gives back a borrowed DcImpl first; otherwise m_impl would delete one that the other DC
    // still owns. Afterwards m_impl is this object's own again.
    Detach();
    m_impl->Flush();
    handles::Release(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hDC)));
}

CDC* CDC::FromHandle(HDC hDC) {
    if (!hDC) return nullptr;
    return handles::ResolveAs<CDC>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hDC)), kDcKind);
}

// Borrows the other DC's DcImpl, so both objects draw with the same state on the same image, while
// the own one waits in m_ownImpl. The other CDC must outlive the attachment, since m_impl does not
// really own what it points to. Refused for itself, for unknown handles and while already
// attached.
BOOL CDC::Attach(HDC hDC) {
    CDC* other = FromHandle(hDC);
    if (!other || other == this || m_hAttached) return FALSE;
    m_impl->Flush();
    m_ownImpl = std::move(m_impl);
    m_impl.reset(other->m_impl.get());
    m_hAttached = hDC;
    m_bPrinting = other->m_bPrinting;
    return TRUE;
}

HDC CDC::Detach() {
    if (!m_hAttached) return nullptr;
    m_impl->Flush();
    (void)m_impl.release();
    m_impl = std::move(m_ownImpl);
    return std::exchange(m_hAttached, nullptr);
}

// The argument is not used. The DC starts with a shared 1 by 1 bitmap, so until a real one is
// selected drawing reaches at most one pixel.
BOOL CDC::CreateCompatibleDC(CDC*) {
    m_impl->Flush();
    m_impl->kind = DcImpl::Memory;
    m_impl->hwnd = nullptr;
    m_impl->st.bitmapObj = &Stocks().oneByOne;
    m_impl->bitmap = Stocks().oneByOne.SharedData();
    return TRUE;
}

BOOL CDC::DeleteDC() {
    m_impl->Flush();
    m_impl->bitmap.reset();
    return TRUE;
}

const std::vector<DcRecord>* CDC::Records() const { return m_impl->recording ? &m_impl->records : nullptr; }

// --- objects -------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pPen) {
    if (!pPen) return nullptr;
    CPen* old = m_impl->st.penObj;
    m_impl->st.penObj = pPen;
    m_impl->st.pen = pPen->GetLogPen();
    return old;
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
    if (!pBrush) return nullptr;
    CBrush* old = m_impl->st.brushObj;
    m_impl->st.brushObj = pBrush;
    m_impl->st.brush = pBrush->GetLogBrush();
    return old;
}
CFont* CDC::SelectObject(CFont* pFont) {
    if (!pFont) return nullptr;
    CFont* old = m_impl->st.fontObj;
    m_impl->st.fontObj = pFont;
    // A font without a description draws as the system font, though it still counts as the
    // selected object.
    if (!pFont->GetLogFont(&m_impl->st.font)) Stocks().system.GetLogFont(&m_impl->st.font);
    return old;
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    // Only a memory DC takes a bitmap. The flush comes before the switch because an open painter
    // still refers to the old image.
    if (!pBitmap || m_impl->kind != DcImpl::Memory || !pBitmap->Data()) return nullptr;
    m_impl->Flush();
    CBitmap* old = m_impl->st.bitmapObj;
    m_impl->st.bitmapObj = pBitmap;
    m_impl->bitmap = pBitmap->SharedData();
    return old;
}
// Tries each kind in turn; a null argument fails every cast and gives null. A region sets the
// clip, and null is returned because there is no earlier region object to hand back.
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (auto* p = dynamic_cast<CPen*>(pObject)) return SelectObject(p);
    if (auto* b = dynamic_cast<CBrush*>(pObject)) return SelectObject(b);
    if (auto* f = dynamic_cast<CFont*>(pObject)) return SelectObject(f);
    if (auto* bm = dynamic_cast<CBitmap*>(pObject)) return SelectObject(bm);
    if (auto* r = dynamic_cast<CRgn*>(pObject)) {
        SelectClipRgn(r);
        return nullptr;
    }
    return nullptr;
}
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }
CGdiObject* CDC::SelectStockObject(int nIndex) { return SelectObject(GetStockObject(nIndex)); }
CPen* CDC::GetCurrentPen() const { return m_impl->st.penObj; }
CBrush* CDC::GetCurrentBrush() const { return m_impl->st.brushObj; }
CFont* CDC::GetCurrentFont() const { return m_impl->st.fontObj; }
CBitmap* CDC::GetCurrentBitmap() const { return m_impl->st.bitmapObj; }

// --- attributes ------------------------------------------------------------------

COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_impl->st.textColor, c & 0xFFFFFF); }
COLORREF CDC::GetTextColor() const { return m_impl->st.textColor; }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_impl->st.bkColor, c & 0xFFFFFF); }
COLORREF CDC::GetBkColor() const { return m_impl->st.bkColor; }
int CDC::SetBkMode(int m) { return (m == TRANSPARENT || m == OPAQUE) ? std::exchange(m_impl->st.bkMode, m) : 0; }
int CDC::GetBkMode() const { return m_impl->st.bkMode; }
int CDC::SetROP2(int m) { return (m >= R2_BLACK && m <= R2_WHITE) ? std::exchange(m_impl->st.rop2, m) : 0; }
int CDC::GetROP2() const { return m_impl->st.rop2; }
int CDC::SetPolyFillMode(int m) {
    return (m == ALTERNATE || m == WINDING) ? std::exchange(m_impl->st.polyFillMode, m) : 0;
}
int CDC::GetPolyFillMode() const { return m_impl->st.polyFillMode; }
UINT CDC::SetTextAlign(UINT f) { return std::exchange(m_impl->st.textAlign, f); }
UINT CDC::GetTextAlign() const { return m_impl->st.textAlign; }
int CDC::SetStretchBltMode(int m) { return std::exchange(m_impl->st.stretchMode, m); }
int CDC::SetMapMode(int mode) {
    // Only these two modes are supported; another one changes nothing and returns 0. The flush
    // below drops a painter that still holds the old mapping, and a page image is refitted at its
    // next use.
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC) return 0;
    m_impl->Record("SetMapMode", {mode});
    const int old = std::exchange(m_impl->st.mapMode, mode);
    m_impl->Flush();
    m_impl->pageFitPending = true;
    return old;
}
int CDC::GetMapMode() const { return m_impl->st.mapMode; }
CSize CDC::SetWindowExt(int cx, int cy) {
    m_impl->Record("SetWindowExt", {cx, cy});
    const QSize old = m_impl->st.winExt;
    // Extents count only in MM_ANISOTROPIC. In the other mode, or with a zero, the old ones stay
    // and are returned. A zero would end up as a divisor in Xf() and ToDev().
    if (m_impl->st.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0) {
        m_impl->st.winExt = QSize(cx, cy);
        m_impl->Flush();
        m_impl->pageFitPending = true;
    }
    return CSize(old.width(), old.height());
}
CSize CDC::GetWindowExt() const { return CSize(m_impl->st.winExt.width(), m_impl->st.winExt.height()); }
CSize CDC::SetViewportExt(int cx, int cy) {
    m_impl->Record("SetViewportExt", {cx, cy});
    const QSize old = m_impl->st.vpExt;
    if (m_impl->st.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0) {
        m_impl->st.vpExt = QSize(cx, cy);
        m_impl->Flush();
        m_impl->pageFitPending = true;
    }
    return CSize(old.width(), old.height());
}
CSize CDC::GetViewportExt() const { return CSize(m_impl->st.vpExt.width(), m_impl->st.vpExt.height()); }

// A page image of the window extent's size shows, scaled onto the paper,
// what the mapping would show on it: one logical unit is one image pixel.
void DcImpl::FitPageToMapping() {
    pageFitPending = false;
    if (kind != Page || paper.isEmpty()) return;
    QSize want = paper;
    if (st.mapMode == MM_ANISOTROPIC && st.vpExt.width() != 0 && st.vpExt.height() != 0) {
        const auto scaled = [](int paperSide, int win, int vp) {
            // Paper 2400 wide with a window extent of 800 and a viewport extent of 2400 gives 2400
            // * 800 / 2400 = 800 pixels. Multiplying first, in 64 bits, avoids overflow and lost
            // fractions; the clamp keeps a wild ratio from asking for an empty or enormous image.
            const long long v = static_cast<long long>(paperSide) * std::abs(win) / std::abs(vp);
            return static_cast<int>(std::clamp<long long>(v, 1, 20000));
        };
        want = QSize(scaled(paper.width(), st.winExt.width(), st.vpExt.width()),
                     scaled(paper.height(), st.winExt.height(), st.vpExt.height()));
    }
    if (ownImage.size() == want) return;
    // An open painter refers to ownImage and must end before the image is replaced. What was drawn
    // so far is kept, stretched to the new size.
    Flush();
    ownImage = ownImage.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB32);
}
int CDC::SetTextCharacterExtra(int n) { return std::exchange(m_impl->st.charExtra, n); }

CPoint CDC::SetViewportOrg(int x, int y) {
    // The painter took the mapping when it was opened, so a new origin needs a new painter.
    m_impl->Flush();
    const QPoint old = std::exchange(m_impl->st.vpOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}
CPoint CDC::GetViewportOrg() const { return CPoint(m_impl->st.vpOrg.x(), m_impl->st.vpOrg.y()); }
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    const CPoint old = GetViewportOrg();
    SetViewportOrg(old.x + dx, old.y + dy);
    return old;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    m_impl->Flush();
    const QPoint old = std::exchange(m_impl->st.winOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}
CPoint CDC::GetWindowOrg() const { return CPoint(m_impl->st.winOrg.x(), m_impl->st.winOrg.y()); }
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    const CPoint old = GetWindowOrg();
    SetWindowOrg(old.x + dx, old.y + dy);
    return old;
}
void CDC::LPtoDP(LPPOINT p, int n) const {
    for (int i = 0; i < n; ++i) {
        const QPoint d = m_impl->ToDev(QPoint(p[i].x, p[i].y));
        p[i].x = d.x(), p[i].y = d.y();
    }
}
// Treats the RECT as two points, left-top and right-bottom, which works because its four fields
// lie in that order.
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }
void CDC::DPtoLP(LPPOINT p, int n) const {
    for (int i = 0; i < n; ++i) {
        const QPoint l = m_impl->ToLog(QPoint(p[i].x, p[i].y));
        p[i].x = l.x(), p[i].y = l.y();
    }
}
void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }

int CDC::GetDeviceCaps(int nIndex) const {
    switch (nIndex) {
        case HORZRES: {
            if (m_impl->kind == DcImpl::Page) return m_impl->paper.width();
            const QImage* t = m_impl->Target();
            return m_impl->kind == DcImpl::Window ? GetSystemMetrics(SM_CXSCREEN) : (t ? t->width() : 0);
        }
        case VERTRES: {
            if (m_impl->kind == DcImpl::Page) return m_impl->paper.height();
            const QImage* t = m_impl->Target();
            return m_impl->kind == DcImpl::Window ? GetSystemMetrics(SM_CYSCREEN) : (t ? t->height() : 0);
        }
        case BITSPIXEL:
            if (m_impl->IsMonoTarget()) return 1;
            return m_impl->kind == DcImpl::Window ? GetScreenColorDepth() : 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmap64, stretchblt
        case LOGPIXELSX:
        case LOGPIXELSY: return m_impl->kind == DcImpl::Page && m_impl->paperDpi > 0 ? m_impl->paperDpi : 96;
        default: return 0;
    }
}

// --- lines ------------------------------------------------------------------------

namespace {

// Writes one pixel with the DC's raster operation and clip.
struct PixelWriter {
    QImage* img;
    // Held by reference, so the region must outlive the writer; callers keep it in a local
    // declared before the writer.
    const QRegion& clip;
    bool simple;
    QRect box;
    int rop;
    bool mono;
    COLORREF bk;
    PixelWriter(QImage* i, const QRegion& c, int r, bool m, COLORREF b)
        : img(i), clip(c), simple(c.rectCount() <= 1), box(c.boundingRect()), rop(r), mono(m), bk(b) {}
    void Put(int x, int y, uint32_t color) {
        // Callers pass DeviceClip(), which lies inside the image, so a pixel that gets past this
        // test also has a valid row and column.
        if (simple ? !box.contains(x, y) : !clip.contains(QPoint(x, y))) return;
        auto* line = reinterpret_cast<uint32_t*>(img->scanLine(y));
        uint32_t v = static_cast<uint32_t>(Rop2(rop, color, line[x]));
        if (mono) v = MonoOf(v, RGB(255, 255, 255)) ;
        line[x] = v;
    }
};

}  // namespace

CPoint CDC::MoveTo(int x, int y) {
    m_impl->Record("MoveTo", {x, y});
    const QPoint old = std::exchange(m_impl->st.curPos, QPoint(x, y));
    // A new start begins the dash pattern afresh. LineTo() does not reset it, so dashes run on
    // round the corners of joined lines.
    m_impl->styleStep = 0;
    return CPoint(old.x(), old.y());
}
CPoint CDC::GetCurrentPosition() const { return CPoint(m_impl->st.curPos.x(), m_impl->st.curPos.y()); }

// Draws the segment a->b without its end pixel, with the pen (cosmetic pens
// by our rasteriser, wide ones through the painter).
static void DrawSegment(DcImpl* d, QPoint a, QPoint b) {
    LOGPEN lp = d->st.pen;
    if (!IsKnownPenStyle(lp.lopnStyle)) lp.lopnStyle = PS_SOLID;
    if ((lp.lopnStyle & PS_STYLE_MASK) == PS_NULL || a == b) return;
    if (!IsCosmetic(lp)) {
        QPainter* p = d->P();
        if (!p) return;
        if (d->st.rop2 == R2_COPYPEN) {
            p->setPen(MakeQPen(lp));
            p->drawLine(a, b);
            return;
        }
        // Wide pen with a raster operation: draw into a mask, combine per pixel.
        d->Flush();
        QImage* t = d->Target();
        if (!t) return;
        // The mask only tells which pixels the line covers, so each of them meets the raster
        // operation once. Its black is not seen: only the alpha is read back, and the true pen
        // colour goes to Put().
        QImage mask(t->size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter mp(&mask);
            mp.setTransform(d->Xf());
            QPen pen = MakeQPen(lp);
            pen.setColor(Qt::black);
            mp.setPen(pen);
            mp.drawLine(a, b);
        }
        const QRegion clip = d->DeviceClip();
        PixelWriter w(t, clip, d->st.rop2, d->IsMonoTarget(), d->st.bkColor);
        const uint32_t color = ToArgb(lp.lopnColor);
        for (int y = 0; y < mask.height(); ++y) {
            const auto* m = reinterpret_cast<const uint32_t*>(mask.constScanLine(y));
            for (int x = 0; x < mask.width(); ++x)
                if (m[x] >> 24) w.Put(x, y, color);
        }
        d->dirty = true;
        return;
    }
    // From here the pixels are written directly and in device units, so the painter is closed
    // first and the ends are mapped by hand.
    d->Flush();
    QImage* t = d->Target();
    if (!t) return;
    a = d->ToDev(a);
    b = d->ToDev(b);
    const QRegion clip = d->DeviceClip();
    PixelWriter w(t, clip, d->st.rop2, d->IsMonoTarget(), d->st.bkColor);
    const std::vector<int>* dash = DashPattern(lp.lopnStyle);
    int period = 0;
    if (dash)
        for (int v : *dash) period += v;
    const uint32_t color = ToArgb(lp.lopnColor);
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    // Bresenham's method with one error term for both axes. From (0,0) to (3,1), dx is 3, dy -1
    // and err 2; the pixels are (0,0), (1,0) and (2,1), and the loop stops on reaching (3,1)
    // without painting it.
    int err = dx + dy;
    while (!(x == b.x() && y == b.y())) {
        bool on = true;
        if (dash) {
            // Finds the place in the pattern, where even entries are on and odd ones off. For {18,
            // 6} the period is 24: step 20 passes the 18, lands 2 into the gap of 6 and stays
            // unpainted.
            int pos = d->styleStep % period;
            on = false;
            for (size_t i = 0; i < dash->size(); ++i) {
                if (pos < (*dash)[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= (*dash)[i];
            }
            // Counts every pixel of the line, gaps and clipped ones included, so a partial repaint
            // puts the dashes in the same places.
            ++d->styleStep;
        }
        if (on) w.Put(x, y, color);
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
    d->dirty = true;
}

BOOL CDC::LineTo(int x, int y) {
    m_impl->Record("LineTo", {x, y});
    // Starts from the current position, which then moves to the end whether or not anything was
    // drawn. With a thin pen the end pixel is left to the next LineTo(), so a joint is not
    // combined twice under XOR.
    DrawSegment(m_impl.get(), m_impl->st.curPos, QPoint(x, y));
    m_impl->st.curPos = QPoint(x, y);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int n) {
    if (!pts || n < 2) return FALSE;
    m_impl->RecordPoints("Polyline", pts, n);
    const bool rec = m_impl->recording;
    m_impl->recording = false;
    // The dash pattern starts once and runs across all the segments. With a thin pen each segment
    // leaves its end to the next one, and the last point stays unpainted. The current position is
    // neither used nor moved.
    m_impl->styleStep = 0;
    for (int i = 1; i < n; ++i) DrawSegment(m_impl.get(), QPoint(pts[i - 1].x, pts[i - 1].y), QPoint(pts[i].x, pts[i].y));
    m_impl->recording = rec;
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* pts, const DWORD* counts, int nCount) {
    if (!pts || !counts) return FALSE;
    for (int i = 0; i < nCount; ++i) {
        Polyline(pts, static_cast<int>(counts[i]));
        pts += counts[i];
    }
    return TRUE;
}

// Shapes: fill with the brush, outline with the pen, through the painter; a
// raster operation other than copy goes through a mask.
namespace {
template <class Fn>
void DrawShape(DcImpl* d, const Fn& draw) {
    const QPen pen = MakeQPen(d->st.pen);
    const QBrush brush = MakeQBrush(d->st.brush);
    // The painter can be used directly only where colours simply replace the destination. Other
    // raster operations and mono targets go through a layer, whose pixels are then combined or
    // reduced to black and white one by one.
    if (d->st.rop2 == R2_COPYPEN && !d->IsMonoTarget()) {
        QPainter* p = d->P();
        if (!p) return;
        p->setPen(pen);
        p->setBrush(brush);
        p->setBackgroundMode(d->st.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        p->setBackground(ToQColor(d->st.bkColor));
        draw(*p);
        return;
    }
    d->Flush();
    QImage* t = d->Target();
    if (!t) return;
    // Outline and fill are painted together on a transparent layer, so where they overlap the
    // outline wins and each pixel meets the raster operation once. The alpha marks what was
    // covered.
    QImage layer(t->size(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setTransform(d->Xf());
        lp.setPen(pen);
        lp.setBrush(brush);
        draw(lp);
    }
    const QRegion clip = d->DeviceClip();
    PixelWriter w(t, clip, d->st.rop2, d->IsMonoTarget(), d->st.bkColor);
    for (int y = 0; y < layer.height(); ++y) {
        const auto* m = reinterpret_cast<const uint32_t*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (m[x] >> 24) w.Put(x, y, m[x] | 0xFF000000u);
    }
    d->dirty = true;
}

// The outline rectangle of a shape given with exclusive right/bottom: the
// pen runs on the pixels inside it.
QRect ShapeRect(int x1, int y1, int x2, int y2, const LOGPEN& pen) {
    QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
    if (!IsCosmetic(pen)) {
        const int w = pen.lopnWidth.x;
        // Moves the edges in by half the pen. For width 3 and a box from 0 to 10, r is 0 to 9 and
        // becomes 1 to 8: a pen centred on 1 covers 0 to 2, and one centred on 8 covers 7 to 9.
        r.adjust(w / 2, w / 2, -(w - 1) / 2, -(w - 1) / 2);
    }
    return r;
}
}  // namespace

BOOL CDC::Polygon(const POINT* pts, int n) {
    if (!pts || n < 2) return FALSE;
    m_impl->RecordPoints("Polygon", pts, n);
    QPolygon poly;
    for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
    const Qt::FillRule rule = m_impl->st.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    DrawShape(m_impl.get(), [&](QPainter& p) { p.drawPolygon(poly, rule); });
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    m_impl->Record("Rectangle", {x1, y1, x2, y2});
    const QRect r = ShapeRect(x1, y1, x2, y2, m_impl->st.pen);
    if (r.width() < 0 || r.height() < 0) return TRUE;
    DrawShape(m_impl.get(), [&](QPainter& p) {
        const QPen pen = p.pen();
        if (pen.style() != Qt::NoPen && IsCosmetic(m_impl->st.pen)) {
            // Interior by the brush, outline one pixel inside the edges.
            p.setPen(Qt::NoPen);
            // For Rectangle(0, 0, 10, 10), r covers 0 to 9. The fill takes 1 to 8; the outline
            // below is drawn with size 9 because Qt's one-pixel outline reaches one pixel past the
            // size, so it covers 0 and 9. No pixel gets both.
            p.drawRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2));
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
        } else if (pen.style() == Qt::NoPen) {
            // Without a pen the system fills one pixel less at right and bottom.
            p.drawRect(QRect(r.left(), r.top(), r.width() - 1 + 1, r.height() - 1 + 1).adjusted(0, 0, -1, -1));
        } else {
            p.drawRect(r);
        }
    });
    return TRUE;
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    m_impl->Record("RoundRect", {x1, y1, x2, y2, x3, y3});
    const QRect r = ShapeRect(x1, y1, x2, y2, m_impl->st.pen);
    DrawShape(m_impl.get(), [&](QPainter& p) {
        // x3 and y3 are the full width and height of the corner ellipse, while Qt wants radii,
        // hence the halves. One is taken off the size because the outline reaches that much
        // further.
        p.drawRoundedRect(QRectF(r.adjusted(0, 0, -1, -1)), x3 / 2.0, y3 / 2.0);
    });
    return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    m_impl->Record("Ellipse", {x1, y1, x2, y2});
    const QRect r = ShapeRect(x1, y1, x2, y2, m_impl->st.pen);
    DrawShape(m_impl.get(), [&](QPainter& p) { p.drawEllipse(r.adjusted(0, 0, -1, -1)); });
    return TRUE;
}

namespace {
// Angle (Qt sixteenths of a degree, counter-clockwise from 3 o'clock) of a
// radial point relative to the rectangle's centre.
int AngleOf(const QRectF& r, int x, int y) {
    const double cx = r.center().x(), cy = r.center().y();
    // Weighting each offset by the opposite side turns the ellipse into a circle, as Qt's angles
    // expect; y is negated because it grows downward. In a box 200 by 100, a point 100 right of
    // and 50 above the centre gives atan2(10000, 10000), 45 degrees, returned as 720.
    double a = std::atan2(-(y - cy) * r.width(), (x - cx) * r.height()) * 180.0 / M_PI;
    if (a < 0) a += 360.0;
    return static_cast<int>(std::lround(a * 16));
}

// Records and draws a shape bounded by the arc of the rectangle's ellipse
// from the radial through (x3, y3) counter-clockwise to the one through (x4, y4).
template <class Fn>
BOOL DrawArcShape(DcImpl* d, const char* op, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                  const Fn& draw) {
    d->Record(op, {x1, y1, x2, y2, x3, y3, x4, y4});
    const QRectF r(ShapeRect(x1, y1, x2, y2, d->st.pen).adjusted(0, 0, -1, -1));
    const int a0 = AngleOf(r, x3, y3);
    int span = AngleOf(r, x4, y4) - a0;
    // An end angle before the start runs on past 3 o'clock: from 270 to 90 degrees gives 1440 -
    // 4320 + 5760 = 2880, a half turn. Equal radials give the full ellipse.
    if (span <= 0) span += 360 * 16;
    DrawShape(d, [&](QPainter& p) { draw(p, r, a0, span); });
    return TRUE;
}
}  // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return DrawArcShape(m_impl.get(), "Arc", x1, y1, x2, y2, x3, y3, x4, y4,
                        [](QPainter& p, const QRectF& r, int a0, int span) { p.drawArc(r, a0, span); });
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return DrawArcShape(m_impl.get(), "Pie", x1, y1, x2, y2, x3, y3, x4, y4,
                        [](QPainter& p, const QRectF& r, int a0, int span) { p.drawPie(r, a0, span); });
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return DrawArcShape(m_impl.get(), "Chord", x1, y1, x2, y2, x3, y3, x4, y4,
                        [](QPainter& p, const QRectF& r, int a0, int span) { p.drawChord(r, a0, span); });
}

// --- fills -------------------------------------------------------------------------

namespace {
// Fills a logical rectangle with a colour, clipped, without raster operation.
void FillColor(DcImpl* d, const QRect& logical, COLORREF color) {
    QPainter* p = d->P();
    if (!p || logical.isEmpty()) return;
    const QColor c = d->IsMonoTarget() ? QColor(MonoOf(ToArgb(color), RGB(255, 255, 255))) : ToQColor(color);
    p->fillRect(logical, c);
}
}  // namespace

void CDC::FillRect(LPCRECT r, CBrush* pBrush) {
    if (!r || !pBrush) return;
    m_impl->Record("FillRect", {r->left, r->top, r->right, r->bottom}, CString(), 0, pBrush->GetLogBrush().lbColor);
    const LOGBRUSH& lb = pBrush->GetLogBrush();
    if (lb.lbStyle == BS_NULL) return;
    const QRect q = ToQRect(*r);
    if (lb.lbStyle == BS_SOLID) {
        FillColor(m_impl.get(), q, lb.lbColor);
        return;
    }
    if (QPainter* p = m_impl->P()) {
        p->setBackgroundMode(m_impl->st.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        p->setBackground(ToQColor(m_impl->st.bkColor));
        p->fillRect(q, MakeQBrush(lb));
    }
}

void CDC::FillSolidRect(LPCRECT r, COLORREF clr) {
    if (!r) return;
    m_impl->Record("FillSolidRect", {r->left, r->top, r->right, r->bottom}, CString(), 0, clr);
    // The fill colour stays behind as the DC's background colour, so callers who need the old one
    // must restore it. It is set after recording, so the record still shows the old one.
    m_impl->st.bkColor = clr & 0xFFFFFF;
    FillColor(m_impl.get(), ToQRect(*r), clr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::FrameRect(LPCRECT r, CBrush* pBrush) {
    if (!r || !pBrush) return;
    m_impl->Record("FrameRect", {r->left, r->top, r->right, r->bottom}, CString(), 0, pBrush->GetLogBrush().lbColor);
    const CRect c(*r);
    if (c.IsRectEmpty()) return;
    const COLORREF col = pBrush->GetLogBrush().lbColor;
    FillColor(m_impl.get(), QRect(c.left, c.top, c.Width(), 1), col);
    FillColor(m_impl.get(), QRect(c.left, c.bottom - 1, c.Width(), 1), col);
    FillColor(m_impl.get(), QRect(c.left, c.top, 1, c.Height()), col);
    FillColor(m_impl.get(), QRect(c.right - 1, c.top, 1, c.Height()), col);
}

void CDC::InvertRect(LPCRECT r) {
    if (!r) return;
    m_impl->Record("InvertRect", {r->left, r->top, r->right, r->bottom});
    PatBlt(r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
    if (!r) return;
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    m_impl->Record("Draw3dRect", {x, y, cx, cy}, CString(), 0, tl);
    // Recording is off while the four edges are drawn, so the call appears as one record. The
    // edges go through FillSolidRect(), which leaves br as the background colour.
    const bool rec = m_impl->recording;
    m_impl->recording = false;
    // Top and left in the first colour (the corner pixels at top-right and
    // bottom-left belong to the second), then right and bottom.
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    FillSolidRect(x + cx - 1, y, 1, cy, br);
    FillSolidRect(x, y + cy - 1, cx, 1, br);
    m_impl->recording = rec;
}

void CDC::DrawFocusRect(LPCRECT r) {
    if (!r) return;
    m_impl->Record("DrawFocusRect", {r->left, r->top, r->right, r->bottom});
    // A dotted frame drawn by inverting every other pixel.
    m_impl->Flush();
    QImage* t = m_impl->Target();
    if (!t) return;
    const QRect d = m_impl->ToDevCorners(r->left, r->top, r->right, r->bottom);
    const CRect c(d.left(), d.top(), d.left() + d.width(), d.top() + d.height());
    const QRegion clip = m_impl->DeviceClip();
    // XOR with white inverts a pixel, so drawing the same frame a second time removes it.
    PixelWriter w(t, clip, R2_XORPEN, m_impl->IsMonoTarget(), m_impl->st.bkColor);
    for (int x = c.left; x < c.right; x += 2) {
        w.Put(x, c.top, 0xFFFFFFFF);
        // In a frame one pixel high, top and bottom are the same row, and a second inversion would
        // undo the first.
        if (c.bottom - 1 != c.top) w.Put(x, c.bottom - 1, 0xFFFFFFFF);
    }
    // Starts below the top row and stops above the bottom one, because those rows are done and a
    // corner inverted twice would vanish.
    for (int y = c.top + 2; y < c.bottom - 1; y += 2) {
        w.Put(c.left, y, 0xFFFFFFFF);
        if (c.right - 1 != c.left) w.Put(c.right - 1, y, 0xFFFFFFFF);
    }
    m_impl->dirty = true;
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
    if (!pRgn || !pBrush || !pRgn->Data()) return FALSE;
    m_impl->Record("FillRgn", {}, CString(), 0, pBrush->GetLogBrush().lbColor);
    for (const RECT& r : pRgn->GetRects()) FillRect(&r, pBrush);
    return TRUE;
}
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
    if (!pRgn || !pBrush || !pRgn->Data()) return FALSE;
    const QRegion& rg = pRgn->Data()->region;
    // A point is inside if it stays in the region when shifted by nWidth to either side and by
    // nHeight up or down. A 10 by 10 square with both set to 1 has an inner 8 by 8, leaving a ring
    // of 36 pixels.
    const QRegion inner = rg.translated(nWidth, 0) & rg.translated(-nWidth, 0) & rg.translated(0, nHeight) &
                          rg.translated(0, -nHeight);
    for (const QRect& q : rg - inner) {
        const RECT r = FromQRect(q);
        FillRect(&r, pBrush);
    }
    return TRUE;
}

BOOL CDC::FloodFill(int x, int y, COLORREF border) {
    m_impl->Record("FloodFill", {x, y}, CString(), 0, border);
    m_impl->Flush();
    QImage* t = m_impl->Target();
    if (!t) return FALSE;
    const QPoint start = m_impl->ToDev(QPoint(x, y));
    const QRegion clip = m_impl->DeviceClip();
    const uint32_t stop = ToArgb(border) & 0xFFFFFF;
    const uint32_t fill = 0xFF000000u | (ToArgb(m_impl->st.brush.lbColor) & 0xFFFFFF);
    auto pixel = [t](int px, int py) { return reinterpret_cast<uint32_t*>(t->scanLine(py)) + px; };
    auto open = [&](int px, int py) {
        // The clip is tested first, as it keeps pixel() inside the image. Pixels that already have
        // the fill colour count as closed: this ends the search, and it makes a start on such a
        // pixel return FALSE.
        return clip.contains(QPoint(px, py)) && (*pixel(px, py) & 0xFFFFFF) != stop && *pixel(px, py) != fill;
    };
    if (!open(start.x(), start.y())) return FALSE;
    // A list of pending points instead of recursion, so a large area cannot exhaust the call
    // stack. A point may be listed more than once; the second time it is no longer open and is
    // skipped.
    std::vector<QPoint> pending{start};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (!open(p.x(), p.y())) continue;
        *pixel(p.x(), p.y()) = fill;
        pending.push_back({p.x() + 1, p.y()});
        pending.push_back({p.x() - 1, p.y()});
        pending.push_back({p.x(), p.y() + 1});
        pending.push_back({p.x(), p.y() - 1});
    }
    m_impl->dirty = true;
    return TRUE;
}

CBrush* CDC::GetHalftoneBrush() {
    // Made once and shared, so callers must not delete it. PatBlt() recognises it by the
    // BS_PATTERN style together with kHalftonePattern.
    static CBrush* brush = [] {
        auto* b = new CBrush;
        const LOGBRUSH log{BS_PATTERN, 0, kHalftonePattern};
        b->CreateBrushIndirect(&log);
        return b;
    }();
    return brush;
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    m_impl->Record("PatBlt", {x, y, w, h}, CString(), rop);
    m_impl->Flush();
    QImage* t = m_impl->Target();
    if (!t) return FALSE;
    QRect dst = m_impl->ToDev(QRect(x, y, w, h).normalized());
    const QRegion clip = m_impl->DeviceClip() & dst;
    const LOGBRUSH& brush = m_impl->st.brush;
    const bool halftone = brush.lbStyle == BS_PATTERN && brush.lbHatch == kHalftonePattern;
    const uint32_t solid = ToArgb(brush.lbColor);
    for (const QRect& r : clip) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            auto* line = reinterpret_cast<uint32_t*>(t->scanLine(yy));
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                // The checkerboard follows the device coordinates, not the rectangle, so
                // neighbouring fills join without a seam.
                const uint32_t pat = halftone ? ((xx + yy) & 1 ? 0xFFFFFFu : 0u) : solid;
                line[xx] = 0xFF000000u | (Rop3(rop, 0, line[xx], pat) & 0xFFFFFF);
            }
        }
    }
    m_impl->dirty = true;
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    SetPixelV(x, y, c);
    return c & 0xFFFFFF;
}
BOOL CDC::SetPixelV(int x, int y, COLORREF c) {
    m_impl->Record("SetPixel", {x, y}, CString(), 0, c);
    m_impl->Flush();
    QImage* t = m_impl->Target();
    if (!t) return FALSE;
    const QPoint p = m_impl->ToDev(QPoint(x, y));
    if (!m_impl->DeviceClip().contains(p)) return FALSE;
    uint32_t v = ToArgb(c);
    if (m_impl->IsMonoTarget()) v = MonoOf(v, RGB(255, 255, 255));
    reinterpret_cast<uint32_t*>(t->scanLine(p.y()))[p.x()] = v;
    m_impl->dirty = true;
    return TRUE;
}
COLORREF CDC::GetPixel(int x, int y) const {
    m_impl->Flush();
    const QImage* t = m_impl->Target();
    const QPoint p = m_impl->ToDev(QPoint(x, y));
    if (!t || !t->rect().contains(p)) return 0xFFFFFFFF;  // CLR_INVALID
    return FromArgb(reinterpret_cast<const uint32_t*>(t->constScanLine(p.y()))[p.x()]);
}

// --- clipping -------------------------------------------------------------------------

namespace {
int RegionKind(const QRegion& r) { return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION; }
}  // namespace

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    m_impl->Record("IntersectClipRect", {x1, y1, x2, y2});
    m_impl->Flush();
    // The clip is kept in device pixels, so a later change of mapping does not move it. The flush
    // above is needed because an open painter holds the old clip.
    const QRect dev = m_impl->ToDevCorners(x1, y1, x2, y2);
    DcState& s = m_impl->st;
    s.clip = s.hasClip ? (s.clip & dev) : QRegion(dev);
    s.hasClip = true;
    return RegionKind(m_impl->DeviceClip());
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    m_impl->Record("ExcludeClipRect", {x1, y1, x2, y2});
    m_impl->Flush();
    const QRect dev = m_impl->ToDevCorners(x1, y1, x2, y2);
    DcState& s = m_impl->st;
    const QImage* t = m_impl->Target();
    const QRegion all(t ? t->rect() : QRect());
    s.clip = (s.hasClip ? s.clip : all) - dev;
    s.hasClip = true;
    return RegionKind(m_impl->DeviceClip());
}
int CDC::SelectClipRgn(CRgn* pRgn) { return SelectClipRgn(pRgn, RGN_COPY); }
int CDC::SelectClipRgn(CRgn* pRgn, int mode) {
    m_impl->Record("SelectClipRgn", {mode});
    m_impl->Flush();
    DcState& s = m_impl->st;
    // Null removes the clip in RGN_COPY mode. The other modes need a region to combine with, so
    // they return ERROR and leave the clip alone.
    if (!pRgn || !pRgn->Data()) {
        if (mode == RGN_COPY) {
            s.hasClip = false;
            s.clip = QRegion();
            return RegionKind(m_impl->DeviceClip());
        }
        return ERROR;
    }
    // The region is used as it is, in device pixels; unlike in the rectangle calls, no mapping is
    // applied.
    const QRegion& r = pRgn->Data()->region;
    const QImage* t = m_impl->Target();
    const QRegion cur = s.hasClip ? s.clip : QRegion(t ? t->rect() : QRect());
    switch (mode) {
        case RGN_AND: s.clip = cur & r; break;
        case RGN_OR: s.clip = cur | r; break;
        case RGN_XOR: s.clip = cur ^ r; break;
        case RGN_DIFF: s.clip = cur - r; break;
        default: s.clip = r; break;
    }
    s.hasClip = true;
    return RegionKind(m_impl->DeviceClip());
}
int CDC::GetClipBox(LPRECT r) const {
    const QRegion c = m_impl->DeviceClip();
    if (r) {
        *r = RECT{0, 0, 0, 0};
        if (!c.isEmpty()) {
            const QRect b = c.boundingRect();
            // The far corner is mapped as an exclusive edge, so the box does not lose its last row
            // and column; min and max put the corners in order when an axis is reversed.
            const QPoint a = m_impl->ToLog(b.topLeft()), e = m_impl->ToLog(b.topLeft() + QPoint(b.width(), b.height()));
            *r = RECT{std::min(a.x(), e.x()), std::min(a.y(), e.y()), std::max(a.x(), e.x()), std::max(a.y(), e.y())};
        }
    }
    return RegionKind(c);
}
BOOL CDC::PtVisible(int x, int y) const { return m_impl->DeviceClip().contains(m_impl->ToDev(QPoint(x, y))); }
BOOL CDC::RectVisible(LPCRECT r) const {
    return r && m_impl->DeviceClip().intersects(m_impl->ToDevCorners(r->left, r->top, r->right, r->bottom));
}

// --- state ---------------------------------------------------------------------------

int CDC::SaveDC() {
    m_impl->saved.push_back(m_impl->st);
    return static_cast<int>(m_impl->saved.size());
}
BOOL CDC::RestoreDC(int n) {
    auto& saved = m_impl->saved;
    // Negative numbers count back from the newest: with three saved, -1 becomes 3 + 1 - 1 = 3.
    // Restoring a level drops it and everything saved after it, so n = 1 leaves nothing saved.
    if (n < 0) n = static_cast<int>(saved.size()) + 1 + n;
    if (n <= 0 || n > static_cast<int>(saved.size())) return FALSE;
    m_impl->Flush();
    m_impl->st = saved[static_cast<size_t>(n - 1)];
    saved.resize(static_cast<size_t>(n - 1));
    // The image pointer lies outside the saved state, so it is fetched again from the bitmap that
    // was selected at the time.
    if (m_impl->kind == DcImpl::Memory && m_impl->st.bitmapObj && m_impl->st.bitmapObj->Data())
        m_impl->bitmap = m_impl->st.bitmapObj->SharedData();
    return TRUE;
}

// --- blits -------------------------------------------------------------------------------

namespace {
// Copies src (a device-unit image region) onto the DC with a raster
// operation, converting between monochrome and colour the system's way.
void BlitImage(DcImpl* d, const QRect& dstDev, const QImage& src, bool srcMono, COLORREF srcBk, DWORD rop,
               const UINT* transparent = nullptr) {
    // Writes pixels directly, so callers flush this DC beforehand, and src must have 32-bit
    // pixels. Destination pixels for which src has no pixel are left as they are.
    QImage* t = d->Target();
    if (!t) return;
    const QRegion clip = d->DeviceClip() & dstDev;
    const bool dstMono = d->IsMonoTarget();
    const uint32_t pat = ToArgb(d->st.brush.lbColor);
    const uint32_t fg = ToArgb(d->st.textColor), bg = ToArgb(d->st.bkColor);
    for (const QRect& r : clip) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<uint32_t*>(t->scanLine(y));
            const int sy = y - dstDev.top();
            if (sy < 0 || sy >= src.height()) continue;
            const auto* sl = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
            for (int x = r.left(); x <= r.right(); ++x) {
                const int sx = x - dstDev.left();
                if (sx < 0 || sx >= src.width()) continue;
                uint32_t s = sl[sx];
                // Compared before any conversion, so the key is a colour of the source picture.
                if (transparent && (s & 0xFFFFFF) == (ToArgb(*transparent) & 0xFFFFFF)) continue;
                // From mono to colour, white becomes this DC's background colour and black its
                // text colour. From colour to mono, the source DC's background colour becomes
                // white and everything else black. Between images of the same kind the pixel is
                // used as it is.
                if (srcMono && !dstMono)
                    s = ((s & 0xFFFFFF) == 0xFFFFFF) ? bg : fg;
                else if (!srcMono && dstMono)
                    s = MonoOf(s, srcBk);
                uint32_t v = 0xFF000000u | (Rop3(rop, s, line[x], pat) & 0xFFFFFF);
                if (dstMono) v = ((v & 0xFFFFFF) == 0xFFFFFF) ? 0xFFFFFFFF : 0xFF000000;
                line[x] = v;
            }
        }
    }
    d->dirty = true;
}

// A plain copy between colour images (the last step of every off-screen
// paint), read straight from the source; source pixels outside its image
// copy as black, as SourceRegion gives them.
void CopyColourRegion(DcImpl* d, const QRect& dstDev, DcImpl* s, QPoint srcDev) {
    s->Flush();
    d->Flush();
    const QImage* img = s->Target();
    QImage* t = d->Target();
    if (!img || !t) return;
    const QRegion clip = d->DeviceClip() & dstDev;
    const int srcWidth = img->width(), srcHeight = img->height();
    const int shift = srcDev.x() - dstDev.left();  // source column of x is x + shift
    constexpr uint32_t kBlack = 0xFF000000u;
    for (const QRect& r : clip) {
        // The columns of r whose source lies inside the source picture;
        // those outside it take black.
        const int inLeft = std::max(r.left(), -shift);
        // With srcDev.x() 5, dstDev.left() 20 and a source 10 wide, shift is -15: column 20 reads
        // source column 5, inRight is at most 9 + 15 = 24, and columns from 25 on turn black.
        const int inRight = std::min(r.right(), srcWidth - 1 - shift);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<uint32_t*>(t->scanLine(y));
            const int sy = srcDev.y() + (y - dstDev.top());
            // An empty column range must be caught here too, as the fills below could otherwise
            // run past the end of r.
            if (sy < 0 || sy >= srcHeight || inLeft > inRight) {
                std::fill(line + r.left(), line + r.right() + 1, kBlack);
                continue;
            }
            const auto* sl = reinterpret_cast<const uint32_t*>(img->constScanLine(sy));
            std::fill(line + r.left(), line + inLeft, kBlack);
            for (int x = inLeft; x <= inRight; ++x) line[x] = kBlack | sl[x + shift];
            std::fill(line + inRight + 1, line + r.right() + 1, kBlack);
        }
    }
    d->dirty = true;
}

QImage SourceRegion(DcImpl* s, int x, int y, int w, int h) {
    s->Flush();
    const QImage* img = s->Target();
    if (!img) return QImage();
    const QRect r(s->ToDev(QPoint(x, y)), QSize(w, h));
    // A separate copy of the pixels, so a blit within one DC reads the picture as it was before
    // writing began, even where the two areas overlap.
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(Qt::black);
    const QRect inside = r & img->rect();
    for (int yy = inside.top(); yy <= inside.bottom(); ++yy)
        std::memcpy(reinterpret_cast<uint32_t*>(out.scanLine(yy - r.top())) + (inside.left() - r.left()),
                    reinterpret_cast<const uint32_t*>(img->constScanLine(yy)) + inside.left(),
                    static_cast<size_t>(inside.width()) * 4);
    return out;
}
}  // namespace

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrcDC, int xSrc, int ySrc, DWORD rop) {
    m_impl->Record("BitBlt", {x, y, w, h, xSrc, ySrc}, CString(), rop);
    if (w <= 0 || h <= 0) return TRUE;
    const DWORD code = (rop >> 16) & 0xFF;
    // The source matters if flipping S changes any entry of the truth table: the entries with S=1
    // are moved onto those with S=0 and compared. 0xF0 gives 0x30 and 0x30, so no source is
    // needed; 0xCC gives 0x33 and 0x00, so one is.
    const bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
    if (!usesSource || !pSrcDC) return PatBlt(x, y, w, h, rop);
    // The direct copy serves two colour images with different DcImpls. The DcImpls are compared,
    // not the CDCs, because an attached DC shares one; copying within a single image could
    // overwrite source pixels before they are read.
    if (rop == SRCCOPY && !pSrcDC->Impl()->IsMonoTarget() && !m_impl->IsMonoTarget() && pSrcDC->Impl() != m_impl.get()) {
        CopyColourRegion(m_impl.get(), QRect(m_impl->ToDev(QPoint(x, y)), QSize(w, h)), pSrcDC->Impl(),
                         pSrcDC->Impl()->ToDev(QPoint(xSrc, ySrc)));
        return TRUE;
    }
    QImage src = SourceRegion(pSrcDC->Impl(), xSrc, ySrc, w, h);
    m_impl->Flush();
    BlitImage(m_impl.get(), QRect(m_impl->ToDev(QPoint(x, y)), QSize(w, h)), src, pSrcDC->Impl()->IsMonoTarget(),
              pSrcDC->GetBkColor(), rop);
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* pSrcDC, int xSrc, int ySrc, int ws, int hs, DWORD rop) {
    m_impl->Record("StretchBlt", {x, y, w, h, xSrc, ySrc, ws, hs}, CString(), rop);
    if (!pSrcDC || w == 0 || h == 0 || ws == 0 || hs == 0) return FALSE;
    QImage src = SourceRegion(pSrcDC->Impl(), std::min(xSrc, xSrc + ws), std::min(ySrc, ySrc + hs), std::abs(ws),
                              std::abs(hs));
    // A negative size runs leftward or upward. The picture is mirrored only if exactly one side is
    // negative: w = -20 with ws = 10 mirrors, -20 with -10 does not. The rectangles themselves are
    // made positive with min and abs.
    const bool mirrorX = (w < 0) != (ws < 0), mirrorY = (h < 0) != (hs < 0);
    if (mirrorX || mirrorY) src = src.mirrored(mirrorX, mirrorY);
    src = src.scaled(std::abs(w), std::abs(h), Qt::IgnoreAspectRatio,
                     m_impl->st.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation)
              .convertToFormat(QImage::Format_RGB32);
    m_impl->Flush();
    const QRect dst = QRect(QPoint(std::min(x, x + w), std::min(y, y + h)), QSize(std::abs(w), std::abs(h)));
    BlitImage(m_impl.get(), QRect(m_impl->ToDev(dst.topLeft()), dst.size()), src, pSrcDC->Impl()->IsMonoTarget(), pSrcDC->GetBkColor(),
              rop);
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* pSrcDC, int xSrc, int ySrc, int ws, int hs,
                         UINT clrTransparent) {
    m_impl->Record("TransparentBlt", {x, y, w, h, xSrc, ySrc, ws, hs}, CString(), clrTransparent);
    if (!pSrcDC || w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return FALSE;
    QImage src = SourceRegion(pSrcDC->Impl(), xSrc, ySrc, ws, hs);
    // Without a mode argument scaled() does not blend neighbouring pixels, so the transparent
    // colour is still matched exactly after stretching.
    if (ws != w || hs != h) src = src.scaled(w, h).convertToFormat(QImage::Format_RGB32);
    m_impl->Flush();
    BlitImage(m_impl.get(), QRect(m_impl->ToDev(QPoint(x, y)), QSize(w, h)), src, false, pSrcDC->GetBkColor(),
              SRCCOPY, &clrTransparent);
    return TRUE;
}

ImageData CDC::GetImageData() const {
    m_impl->Flush();
    const QImage* t = m_impl->Target();
    return t ? ToImageData(*t) : ImageData{};
}

// ===========================================================================
// Window and recording DCs

CPaintDC::CPaintDC(CWnd* pWnd) {
    if (!pWnd || !pWnd->m_hWnd) return;
    m_hWnd = pWnd->m_hWnd;
    BeginPaintOn(pWnd, this, &m_ps);
}
CPaintDC::~CPaintDC() {
    // Looked up again by handle, since the window may have been destroyed while painting;
    // EndPaintOn() then gets null and only flushes.
    if (m_hWnd) EndPaintOn(CWnd::FromHandle(m_hWnd), this, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) {
    if (!pWnd || !pWnd->m_hWnd) return;
    m_hWnd = pWnd->m_hWnd;
    // No base clip is set, so the DC can draw anywhere on the window's backing, and a flush after
    // drawing asks for a screen update.
    m_impl->kind = DcImpl::Window;
    m_impl->hwnd = m_hWnd;
}
CClientDC::~CClientDC() { m_impl->Flush(); }

CRecordingDC::CRecordingDC(int width, int height) {
    m_impl->kind = DcImpl::Recording;
    // A real image lies behind the records, at least 1 by 1 and white at first, so pixels can be
    // read back as well as calls.
    m_impl->ownImage = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    m_impl->ownImage.fill(Qt::white);
    m_impl->recording = true;
}
std::vector<DcRecord> CRecordingDC::CallsOf(const std::string& op) const {
    std::vector<DcRecord> out;
    for (const DcRecord& r : m_impl->records)
        if (r.op == op) out.push_back(r);
    return out;
}
// Drops the records only; the picture and the DC's state stay.
void CRecordingDC::ClearRecords() { m_impl->records.clear(); }
