// CPoint, CSize and CRect: the class library's geometry helpers over POINT,
// SIZE and RECT. Header only and free of any outside library, so logic code
// can use them too. Right and bottom edges are exclusive.
#pragma once

#include <algorithm>

#include "platform/WinTypes.h"

// Adds arithmetic, comparison and rectangle operations to the plain structs without adding data to
// them. Sizes act as distances: they move points and rectangles, and the difference of two points
// is a size. Rectangle operations work on the four edges directly and do not reorder them, so a
// rectangle with crossed edges counts as empty until NormalizeRect is called. The free functions
// at the end check their pointers for null and then do the same work, mostly through the CRect
// methods.
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
    CSize operator+(const SIZE& o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(const SIZE& o) const { return CSize(cx - o.cx, cy - o.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    void operator+=(const SIZE& o) { cx += o.cx; cy += o.cy; }
    void operator-=(const SIZE& o) { cx -= o.cx; cy -= o.cy; }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(POINT p) : POINT(p) {}
    CPoint(SIZE s) : POINT{s.cx, s.cy} {}
    // Packed coordinates as in a mouse message's lParam (signed 16-bit each).
    explicit CPoint(LPARAM packed)
        : POINT{static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(packed))),
                static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(packed)))} {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void Offset(SIZE s) { Offset(s.cx, s.cy); }
    void SetPoint(int x_, int y_) { x = x_; y = y_; }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    void operator+=(const SIZE& s) { x += s.cx; y += s.cy; }
    void operator-=(const SIZE& s) { x -= s.cx; y -= s.cy; }
    void operator+=(const POINT& p) { x += p.x; y += p.y; }
    void operator-=(const POINT& p) { x -= p.x; y -= p.y; }
    CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
    // Point minus point is a distance, hence CSize; point minus size above stays a position.
    CSize operator-(const POINT& p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the all-zero rectangle; UnionRect relies on this to take null as empty.
    CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    // The far corner is the first one outside: (10, 20) with size 30 x 40 gives right 40 and
    // bottom 60.
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Negative when the edges are crossed: left 30 and right 10 give -20.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // The reference covers left and top themselves, so writing through it moves that corner while
    // the opposite one stays. The const overload returns a copy.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half toward zero: edges 0 and 5 give 2, edges -3 and 0 give -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Zero or negative extent in either direction is enough. (5, 5, 5, 5) is empty but not null in
    // the sense of IsRectNull.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // (0, 0, 10, 10) contains (9, 9) but not (10, 9). A rectangle with crossed edges contains no
    // point.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRect(POINT tl, POINT br) { SetRect(tl.x, tl.y, br.x, br.y); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // Null leaves the rectangle unchanged.
    void CopyRect(LPCRECT r) { if (r) *static_cast<RECT*>(this) = *r; }
    bool EqualRect(LPCRECT r) const { return r && left == r->left && top == r->top && right == r->right && bottom == r->bottom; }

    // Both sides move, so the width grows by 2 * x: (10, 10, 20, 20) inflated by 2 and 3 becomes
    // (8, 7, 22, 23), which is 14 x 16.
    void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // The fields of r are read as four separate edge amounts, not as a position; r must not be
    // null.
    void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    // Nothing stops the edges from crossing: (0, 0, 10, 10) deflated by 6 and 6 becomes (6, 6, 4,
    // 4), which then counts as empty.
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(LPCRECT r) { DeflateRect(r->left, r->top, r->right, r->bottom); }
    void OffsetRect(int x, int y) { left += x; right += x; top += y; bottom += y; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // right must be set first, while Width() still sees the old left. Moving 10..30 to 5 gives
    // right 25, then left 5; in the other order right would stay at 30.
    void MoveToX(int x) { right = x + Width(); left = x; }
    void MoveToY(int y) { bottom = y + Height(); top = y; }
    void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
    // Swaps crossed edges so that the extent is not negative; PtInRect, IntersectRect and
    // UnionRect need this to see the area between them.
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Intersection; an empty result is set to all zeros. Returns nonzero
    // when the intersection is not empty.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) {
        // Built in a local because a or b may be this rectangle, as in operator&=. Neither may be
        // null. (0, 0, 10, 10) and (5, 5, 20, 20) give (5, 5, 10, 10); rectangles that only touch
        // at x = 10 get left and right both 10 and so count as empty.
        CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    // Union of two rectangles, ignoring empty ones.
    BOOL UnionRect(LPCRECT a, LPCRECT b) {
        // Copies, since operator|= passes this rectangle as a and the result overwrites it.
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty() && rb.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        if (ra.IsRectEmpty()) { *this = rb; return TRUE; }
        if (rb.IsRectEmpty()) { *this = ra; return TRUE; }
        // The result is the bounding box, gaps included: (0, 0, 10, 10) and (20, 20, 30, 30) give
        // (0, 0, 30, 30).
        SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                std::max(ra.bottom, rb.bottom));
        return TRUE;
    }

    // Compares edges exactly, so two empty rectangles at different positions are not equal.
    bool operator==(const RECT& r) const { return EqualRect(&r); }
    bool operator!=(const RECT& r) const { return !EqualRect(&r); }
    void operator+=(POINT p) { OffsetRect(p); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator+=(SIZE s) { OffsetRect(s); }
    void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
    void operator&=(const RECT& r) { IntersectRect(this, &r); }
    void operator|=(const RECT& r) { UnionRect(this, &r); }
    CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
    CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    // The BOOL result is dropped; with no overlap the caller gets the all-zero rectangle.
    CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
    CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }
};

// The free functions of the same names.
inline BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
    if (!r) return FALSE;
    *r = RECT{l, t, rr, b};
    return TRUE;
}
inline BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
inline BOOL CopyRect(LPRECT dst, LPCRECT src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}
// Null counts as empty here, while PtInRect and EqualRect answer false for it; two null pointers
// are therefore not equal.
inline BOOL IsRectEmpty(LPCRECT r) { return !r || CRect(*r).IsRectEmpty(); }
inline BOOL PtInRect(LPCRECT r, POINT p) { return r && CRect(*r).PtInRect(p); }
inline BOOL EqualRect(LPCRECT a, LPCRECT b) { return a && b && CRect(*a).EqualRect(b); }
inline BOOL OffsetRect(LPRECT r, int x, int y) {
    if (!r) return FALSE;
    static_cast<CRect*>(r)->OffsetRect(x, y);
    return TRUE;
}
inline BOOL InflateRect(LPRECT r, int x, int y) {
    if (!r) return FALSE;
    static_cast<CRect*>(r)->InflateRect(x, y);
    return TRUE;
}
inline BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    // The method reads a and b without a check, so null is refused here and dst keeps its value.
    if (!dst || !a || !b) return FALSE;
    return static_cast<CRect*>(dst)->IntersectRect(a, b);
}
inline BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    // Stricter than the method, which would take a null source as an empty rectangle.
    if (!dst || !a || !b) return FALSE;
    return static_cast<CRect*>(dst)->UnionRect(a, b);
}
