// CBitmap and CRgn over Qt images and regions; LOGFONT to QFont with the
// face-substitution table.
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/GbkText.h"
#include "platform/Path.h"
#include "platform/SysColors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Resources.h"
#include "platform/ui/detail/PictureLoad.h"
#include "platform/ui/detail/DcPrivate.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

// ===========================================================================
// Fonts

namespace {

// One rule maps a requested face name to the families that may stand in for it, best first.
// SubstitutesQt hands out the list, MakeQFont keeps the installed families in that order, and
// ResolveFaceName takes the first installed one.
struct FaceRule {
    const char* face;  // GBK, like the names the system gives
    std::vector<const char*> families;
};

constexpr const char* kCjk = "WenQuanYi Micro Hei";
constexpr const char* kCjkMono = "WenQuanYi Micro Hei Mono";

const std::vector<FaceRule>& Rules() {
    // Each list ends with one of the two WenQuanYi families, so Chinese text still has a candidate
    // after the Latin families. A new rule should keep that ending, and a face may stand here only
    // once, as the search stops at the first match.
    static const std::vector<FaceRule> rules = {
        {"宋体", {kCjk}},
        {"新宋体", {kCjkMono, kCjk}},
        {"黑体", {kCjk}},
        {"楷体_GB2312", {kCjk}},
        {"楷体", {kCjk}},
        {"仿宋_GB2312", {kCjk}},
        {"仿宋", {kCjk}},
        {"隶书", {kCjk}},
        {"幼圆", {kCjk}},
        {"微软雅黑", {kCjk}},
        {"SimSun", {kCjk}},
        {"NSimSun", {kCjkMono, kCjk}},
        {"SimHei", {kCjk}},
        {"KaiTi", {kCjk}},
        {"Microsoft YaHei", {kCjk}},
        {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans", kCjk}},
        {"Arial Black", {"DejaVu Sans", kCjk}},
        {"Tahoma", {"DejaVu Sans", kCjk}},
        {"Verdana", {"DejaVu Sans", kCjk}},
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", kCjk}},
        {"Microsoft Sans Serif", {"Liberation Sans", "DejaVu Sans", kCjk}},
        {"MS Shell Dlg", {"Liberation Sans", "DejaVu Sans", kCjk}},
        {"MS Shell Dlg 2", {"Liberation Sans", "DejaVu Sans", kCjk}},
        {"Segoe UI", {"DejaVu Sans", kCjk}},
        {"System", {kCjk}},
        {"Courier New", {"Liberation Mono", "Cousine", "DejaVu Sans Mono", kCjkMono}},
        {"Courier", {"Liberation Mono", "DejaVu Sans Mono", kCjkMono}},
        {"Fixedsys", {"DejaVu Sans Mono", kCjkMono}},
        {"Terminal", {"DejaVu Sans Mono", kCjkMono}},
        {"Lucida Console", {"DejaVu Sans Mono", kCjkMono}},
        {"Consolas", {"DejaVu Sans Mono", kCjkMono}},
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif", kCjk}},
    };
    return rules;
}

// The first answer for a family is kept for the life of the process, so a font registered after
// its name was asked for is not noticed.
bool FamilyInstalled(const QString& family) {
    static std::map<QString, bool> cache;
    auto it = cache.find(family);
    if (it != cache.end()) return it->second;
    const bool has = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    cache[family] = has;
    return has;
}

// Gives the candidate families for a face, installed or not. "arial" matches its rule whatever the
// case and gives Liberation Sans, Arimo, DejaVu Sans and the CJK family; the listed face itself is
// not a candidate. An unlisted face comes first, followed by the CJK family, and an empty name
// gives the CJK family alone.
QStringList SubstitutesQt(const QString& face) {
    QStringList out;
    for (const FaceRule& r : Rules()) {
        if (face.compare(ToQt(r.face), Qt::CaseInsensitive) == 0) {
            for (const char* f : r.families) out << QString::fromUtf8(f);
            return out;
        }
    }
    if (!face.isEmpty()) out << face;
    out << QString::fromUtf8(kCjk);
    return out;
}

// Held by FontPixelSize while it measures a positive height. It is not recursive, so nothing done
// under it may lock it again.
std::mutex g_fontLock;

}  // namespace

namespace uidetail {

QFont MakeQFont(const LOGFONT& lf) {
    // Cache by the LOGFONT's bytes: building a QFont resolves families.
    static std::map<std::string, QFont> cache;
    // The key spans the whole struct, including the bytes after the face name's terminator. A
    // LOGFONT that was not zeroed first still gets the right font, but may miss the entry of an
    // equal one.
    const std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QFont f;
    QStringList installed;
    for (const QString& fam : SubstitutesQt(ToQt(lf.lfFaceName)))
        if (FamilyInstalled(fam)) installed << fam;
    // With no candidate installed the CJK name is set anyway, so the family list is never empty
    // and Qt picks its own fallback.
    if (installed.isEmpty()) installed << QString::fromUtf8(kCjk);
    f.setFamilies(installed);
    // For a positive lfHeight this call comes back into MakeQFont with a probe font and may add to
    // or clear the cache, so no iterator from the lookup above may be used after it.
    f.setPixelSize(std::max(1, FontPixelSize(lf)));
    // Weight 0 means no preference and becomes FW_NORMAL (400); other values are held within 100
    // to 900, so 1000 becomes 900.
    f.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(lf.lfWeight ? lf.lfWeight : FW_NORMAL, 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
    // lfWidth asks for a character width in pixels, which Qt can only express as a percentage of
    // the natural width. Family, size and weight must be set before the measuring: if 'x' is 6
    // wide and lfWidth is 9, the stretch is 150. A width of 0 keeps the natural shape.
    if (lf.lfWidth > 0) {
        const int natural = QFontMetrics(f).horizontalAdvance('x');
        if (natural > 0) f.setStretch(std::clamp(lf.lfWidth * 100 / natural, 1, 4000));
    }
    // Dropping everything is enough to bound the cache, since callers hold copies of the fonts and
    // entries are rebuilt on demand.
    if (cache.size() > 512) cache.clear();
    cache[key] = f;
    return f;
}

// Hooks for the system half's font facts.
void InstallFontHooks() {
    SetFontQueryHooks(
        [](const char* face) -> bool {
            // A face counts as present when any of its substitutes is installed, not only when the
            // face itself is.
            if (!face || !*face) return false;
            for (const QString& fam : SubstitutesQt(ToQt(face)))
                if (FamilyInstalled(fam)) return true;
            return false;
        },
        [](const LOGFONT& lf) -> int {
            const QFontMetrics fm(MakeQFont(lf));
            // Line height here is ascent plus descent without leading, the same cell measure
            // FontPixelSize uses for positive heights.
            return fm.ascent() + fm.descent();
        });
}

}  // namespace uidetail

// Lists the candidates without checking that they are installed; a null name is treated as an
// empty one.
std::vector<CString> GetFaceSubstitutes(LPCTSTR faceName) {
    std::vector<CString> out;
    for (const QString& f : SubstitutesQt(ToQt(faceName ? faceName : ""))) out.push_back(FromQt(f));
    return out;
}

CString ResolveFaceName(LPCTSTR faceName) {
    for (const QString& f : SubstitutesQt(ToQt(faceName ? faceName : "")))
        if (FamilyInstalled(f)) return FromQt(f);
    // Reached when no candidate is installed, so the returned name is not proof that the family
    // exists.
    return CString(kCjk);
}

LOGFONT MakeLogFont(LPCTSTR faceName, int pixelHeight, int weight, BYTE pitchAndFamily) {
    LOGFONT lf{};
    // A negative height means character size rather than cell height, so FontPixelSize gives back
    // pixelHeight as it is: 14 is stored as -14 and read as 14. A pixelHeight of 0 ends up as the
    // default of 12.
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfPitchAndFamily = pitchAndFamily;
    // At most LF_FACESIZE - 1 bytes are copied into the zeroed struct, which leaves the terminator
    // in place even for a name that is too long.
    std::strncpy(lf.lfFaceName, faceName ? faceName : "", LF_FACESIZE - 1);
    return lf;
}

// Turns lfHeight into the pixel size for Qt: a negative height is the size itself, 0 selects 12,
// and a positive one is converted by measuring.
int FontPixelSize(const LOGFONT& lf) {
    if (lf.lfHeight < 0) return -lf.lfHeight;
    if (lf.lfHeight == 0) return 12;
    // A positive height is the cell height: find the character size whose
    // ascent + descent equals it.
    std::lock_guard<std::mutex> g(g_fontLock);
    LOGFONT probe = lf;
    // The probe's height must be negative: MakeQFont calls FontPixelSize again, and a negative
    // height returns there before the lock is taken. A positive one would lock the same mutex
    // twice.
    probe.lfHeight = -100;
    probe.lfWidth = 0;
    const QFontMetrics fm(uidetail::MakeQFont(probe));
    const int cell100 = std::max(1, fm.ascent() + fm.descent());
    // Scales by the cell height of the 100-pixel probe, rounded to nearest. If that cell is 117
    // and 16 is asked for, (1600 + 58) / 117 gives 14.
    return std::max(1, static_cast<int>((lf.lfHeight * 100 + cell100 / 2) / cell100));
}

// ===========================================================================
// CBitmap

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

// A width or height of zero or less still creates an image, with that side set to 1 pixel, but the
// result is FALSE: 0 by 20 makes a 1 by 20 image.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int w, int h) {
    m_data = std::make_shared<BitmapData>();
    m_data->image = QImage(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    m_data->image.fill(Qt::black);
    // A DC whose selected bitmap is monochrome makes monochrome bitmaps.
    m_data->mono = pDC && pDC->Impl()->IsMonoTarget();
    MarkCreated();
    return w > 0 && h > 0;
}

// Pixels are stored as 32-bit values at either depth; the mono flag records that the bitmap is to
// be treated as 1 bit deep. Without bits a monochrome bitmap starts white and others black.
BOOL CBitmap::CreateBitmap(int w, int h, UINT, UINT bpp, const void* bits) {
    if (w <= 0 || h <= 0) return FALSE;
    m_data = std::make_shared<BitmapData>();
    m_data->image = QImage(w, h, QImage::Format_RGB32);
    m_data->image.fill(bpp == 1 ? Qt::white : Qt::black);
    m_data->mono = (bpp == 1);
    if (bits) {
        if (bpp == 1) {
            // Monochrome source rows are padded to 16 bits, so 17 pixels take 4 bytes. The
            // leftmost pixel is the highest bit of its byte: x = 10 is read from byte 1, shifted
            // right by 5.
            const int stride = ((w + 15) / 16) * 2;
            const auto* p = static_cast<const uint8_t*>(bits);
            for (int y = 0; y < h; ++y) {
                auto* line = reinterpret_cast<uint32_t*>(m_data->image.scanLine(y));
                for (int x = 0; x < w; ++x)
                    line[x] = ((p[y * stride + x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFFF : 0xFF000000;
            }
        } else if (bpp == 32) {
            const auto* p = static_cast<const uint32_t*>(bits);
            for (int y = 0; y < h; ++y) {
                auto* line = reinterpret_cast<uint32_t*>(m_data->image.scanLine(y));
                // Format_RGB32 expects 0xFF in the top byte, so the source's top byte is replaced.
                // Rows of 32-bit pixels need no padding, hence the plain y * w index.
                for (int x = 0; x < w; ++x) line[x] = 0xFF000000u | (p[y * w + x] & 0xFFFFFF);
            }
        }
    }
    MarkCreated();
    return TRUE;
}

// The picture is decoded before m_data is replaced, so a failed load leaves the current bitmap as
// it was. LoadFromFile and FromImageData keep the same order.
BOOL CBitmap::LoadFromMemory(const void* data, size_t size) {
    const QImage img = uidetail::LoadPicture(data, size);
    if (img.isNull()) return FALSE;
    m_data = std::make_shared<BitmapData>();
    m_data->image = img.convertToFormat(QImage::Format_RGB32);
    MarkCreated();
    return TRUE;
}

BOOL CBitmap::LoadFromFile(LPCTSTR path) {
    if (!path) return FALSE;
    const QImage img = uidetail::LoadPictureFile(path::ToNative(path));
    if (img.isNull()) return FALSE;
    m_data = std::make_shared<BitmapData>();
    m_data->image = img.convertToFormat(QImage::Format_RGB32);
    MarkCreated();
    return TRUE;
}

BOOL CBitmap::FromImageData(const ImageData& image) {
    QImage img = uidetail::FromImageData(image);
    if (img.isNull()) return FALSE;
    m_data = std::make_shared<BitmapData>();
    m_data->image = img.convertToFormat(QImage::Format_RGB32);
    MarkCreated();
    return TRUE;
}

BOOL CBitmap::DeleteObject() {
    if (!m_data) return FALSE;
    // Must come before the reset, as it is given the address of the image that the reset may free.
    FlushPaintersOn(&m_data->image);
    m_data.reset();
    CGdiObject::DeleteObject();
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* bm) const {
    if (!bm || !m_data) return 0;
    bm->bmType = 0;
    bm->bmWidth = m_data->image.width();
    bm->bmHeight = m_data->image.height();
    bm->bmPlanes = 1;
    bm->bmBitsPixel = m_data->mono ? 1 : 32;
    // Monochrome rows are reported with 16-bit padding, so a width of 17 gives 4 bytes, against 68
    // in colour.
    bm->bmWidthBytes = m_data->mono ? ((bm->bmWidth + 15) / 16) * 2 : bm->bmWidth * 4;
    bm->bmBits = nullptr;
    return static_cast<int>(sizeof(BITMAP));
}
CSize CBitmap::GetBitmapDimension() const {
    return m_data ? CSize(m_data->image.width(), m_data->image.height()) : CSize(0, 0);
}
bool CBitmap::IsMonochrome() const { return m_data && m_data->mono; }
ImageData CBitmap::GetImageData() const {
    if (!m_data) return ImageData{};
    // Painters are flushed before the pixels are read, so that the copy does not miss their
    // drawing.
    FlushPaintersOn(&m_data->image);
    return ToImageData(m_data->image);
}
// Copies 32-bit pixels from the top row down and returns the bytes written, which may end inside a
// row. For a 10 by 2 image and a count of 50, the first row gives 40 bytes and the second 10.
DWORD CBitmap::GetBitmapBits(DWORD count, LPVOID bits) const {
    if (!m_data || !bits) return 0;
    FlushPaintersOn(&m_data->image);
    const size_t total = static_cast<size_t>(m_data->image.width()) * m_data->image.height() * 4;
    const size_t n = std::min<size_t>(count, total);
    auto* out = static_cast<uint8_t*>(bits);
    size_t done = 0;
    for (int y = 0; y < m_data->image.height() && done < n; ++y) {
        const size_t row = std::min<size_t>(static_cast<size_t>(m_data->image.width()) * 4, n - done);
        std::memcpy(out + done, m_data->image.constScanLine(y), row);
        done += row;
    }
    return static_cast<DWORD>(done);
}
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
    if (!m_data || !bits) return 0;
    FlushPaintersOn(&m_data->image);
    const size_t total = static_cast<size_t>(m_data->image.width()) * m_data->image.height() * 4;
    const size_t n = std::min<size_t>(count, total);
    const auto* in = static_cast<const uint8_t*>(bits);
    size_t done = 0;
    for (int y = 0; y < m_data->image.height() && done < n; ++y) {
        const size_t row = std::min<size_t>(static_cast<size_t>(m_data->image.width()) * 4, n - done);
        auto* line = reinterpret_cast<uint32_t*>(m_data->image.scanLine(y));
        std::memcpy(line, in + done, row);
        // Callers may leave the top byte zero, but Format_RGB32 needs 0xFF there. Only whole
        // pixels are patched; a count ending inside a pixel changes just the bytes that were
        // supplied.
        for (size_t i = 0; i < row / 4; ++i) line[i] |= 0xFF000000u;
        done += row;
    }
    return static_cast<DWORD>(done);
}

// ===========================================================================
// CRgn

namespace {
// The empty test comes first because an empty region has no rectangles and would otherwise be
// classed as complex.
int KindOf(const QRegion& r) { return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION; }
QRect RectExclusive(int x1, int y1, int x2, int y2) {
    // GDI leaves out the right and bottom edges while QRect's two-point constructor includes them,
    // hence the - 1. Corners may come in any order: (10, 0, 2, 5) covers x 2 to 9 and y 0 to 4.
    // Equal x or y values give an empty rectangle.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}
}  // namespace

CRgn::CRgn() = default;
CRgn::~CRgn() = default;

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    m_data = std::make_unique<RgnData>();
    m_data->region = QRegion(RectExclusive(x1, y1, x2, y2));
    MarkCreated();
    return TRUE;
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return r && CreateRectRgn(r->left, r->top, r->right, r->bottom); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    m_data = std::make_unique<RgnData>();
    m_data->region = QRegion(RectExclusive(x1, y1, x2, y2), QRegion::Ellipse);
    MarkCreated();
    return TRUE;
}
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT r) { return r && CreateEllipticRgn(r->left, r->top, r->right, r->bottom); }
BOOL CRgn::CreatePolygonRgn(const POINT* pts, int n, int mode) {
    // Fewer than three points enclose no area; the call fails and an existing region stays
    // unchanged.
    if (!pts || n < 3) return FALSE;
    QPolygon poly;
    for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
    m_data = std::make_unique<RgnData>();
    // The modes differ where outlines cross: the centre of a five-pointed star drawn in one stroke
    // is inside with WINDING and outside with any other mode.
    m_data->region = QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    MarkCreated();
    return TRUE;
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    QPainterPath path;
    // x3 and y3 are the full width and height of the corner ellipse, while Qt wants radii, so 10
    // becomes 5.0.
    path.addRoundedRect(QRectF(RectExclusive(x1, y1, x2, y2)), x3 / 2.0, y3 / 2.0);
    m_data = std::make_unique<RgnData>();
    m_data->region = QRegion(path.toFillPolygon().toPolygon());
    MarkCreated();
    return TRUE;
}
// Also works on an object that has no region yet, in which case it creates one.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
    if (!m_data) m_data = std::make_unique<RgnData>();
    m_data->region = QRegion(RectExclusive(x1, y1, x2, y2));
    MarkCreated();
}
void CRgn::SetRectRgn(LPCRECT r) {
    if (r) SetRectRgn(r->left, r->top, r->right, r->bottom);
}
// The target must already have a region, unlike in CopyRgn, and b may be null only for RGN_COPY.
// The target may also be one of the sources, since each result is computed in full before it is
// assigned. An unknown mode returns ERROR and changes nothing.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (!m_data || !a || !a->m_data) return ERROR;
    if (mode != RGN_COPY && (!b || !b->m_data)) return ERROR;
    const QRegion ra = a->m_data->region;
    switch (mode) {
        case RGN_AND: m_data->region = ra & b->m_data->region; break;
        case RGN_OR: m_data->region = ra | b->m_data->region; break;
        case RGN_XOR: m_data->region = ra ^ b->m_data->region; break;
        // The only mode where the order of the sources matters: it keeps the part of a outside b.
        case RGN_DIFF: m_data->region = ra - b->m_data->region; break;
        case RGN_COPY: m_data->region = ra; break;
        default: return ERROR;
    }
    return KindOf(m_data->region);
}
int CRgn::CopyRgn(const CRgn* src) {
    if (!src || !src->m_data) return ERROR;
    if (!m_data) m_data = std::make_unique<RgnData>();
    m_data->region = src->m_data->region;
    MarkCreated();
    return KindOf(m_data->region);
}
BOOL CRgn::EqualRgn(const CRgn* o) const { return m_data && o && o->m_data && m_data->region == o->m_data->region; }
int CRgn::OffsetRgn(int x, int y) {
    if (!m_data) return ERROR;
    m_data->region.translate(x, y);
    return KindOf(m_data->region);
}
int CRgn::OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
// The rectangle is optional; with null the call only reports the kind of region. An empty region
// gives an all-zero box.
int CRgn::GetRgnBox(LPRECT r) const {
    if (!m_data) return ERROR;
    if (r) *r = m_data->region.isEmpty() ? RECT{0, 0, 0, 0} : FromQRect(m_data->region.boundingRect());
    return KindOf(m_data->region);
}
BOOL CRgn::PtInRegion(int x, int y) const { return m_data && m_data->region.contains(QPoint(x, y)); }
BOOL CRgn::PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
// Any overlap is enough; the rectangle need not lie wholly inside the region.
BOOL CRgn::RectInRegion(LPCRECT r) const { return m_data && r && m_data->region.intersects(ToQRect(*r)); }
// The rectangles do not overlap and together cover the region. The list is empty both for an empty
// region and for an object without one.
std::vector<RECT> CRgn::GetRects() const {
    std::vector<RECT> out;
    if (!m_data) return out;
    for (const QRect& q : m_data->region) out.push_back(FromQRect(q));
    return out;
}
// A second call finds no data and returns FALSE, so the base class is told only once for each
// region.
BOOL CRgn::DeleteObject() {
    if (!m_data) return FALSE;
    m_data.reset();
    CGdiObject::DeleteObject();
    return TRUE;
}
