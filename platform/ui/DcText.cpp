// Text output of CDC: TextOut, ExtTextOut, DrawText with the system's
// flags, extents and metrics.
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/ui/detail/DcPrivate.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

// Advances of short texts by font: shaping a text to measure it costs far
// more than looking it up, and a quote board measures the same few
// thousand numbers again with every push. Per thread, emptied when full.
class AdvanceCache {
public:
    // The limit counts entries of one thread; each thread has a table of its own, so no lock is
    // needed.
    static constexpr size_t kMaxEntries = 16384;
    static constexpr int kMaxLength = 32;  // longer texts are measured each time

    // The key is the raw bytes of the LOGFONT followed by the UTF-16 units of the text. The font
    // part has a fixed size, so a font and a text can't run together into the key of another pair.
    // Fonts that differ in a single byte of the structure get entries of their own.
    static int Advance(const LOGFONT& font, const QFontMetrics& fm, const QString& s) {
        if (s.size() > kMaxLength) return fm.horizontalAdvance(s);
        thread_local std::unordered_map<std::string, int> cache;
        std::string key(reinterpret_cast<const char*>(&font), sizeof font);
        key.append(reinterpret_cast<const char*>(s.utf16()), static_cast<size_t>(s.size()) * sizeof(char16_t));
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        // The table is emptied as a whole because nothing records which entries were used last;
        // later calls fill it again.
        if (cache.size() >= kMaxEntries) cache.clear();
        const int advance = fm.horizontalAdvance(s);
        cache.emplace(std::move(key), advance);
        return advance;
    }
};

// Font, metrics and character spacing for one call, taken from the DC state when the object is
// made, so a later change of the state doesn't reach it. The LOGFONT is kept beside the QFont
// because its bytes form the key of both caches.
struct TextCtx {
    LOGFONT logFont;
    QFont font;
    // Built from font, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QFontMetrics fm;
    int charExtra;
    explicit TextCtx(const DcState& st)
        : logFont(st.font), font(MakeQFont(st.font)), fm(font), charExtra(st.charExtra) {}
    int Height() const { return fm.ascent() + fm.descent(); }
    // The spacing is added outside the cache, so one cached advance serves every spacing. It also
    // follows the last character: an advance of 30 with four characters and a spacing of 2 gives
    // 38.
    int Width(const QString& s) const {
        return AdvanceCache::Advance(logFont, fm, s) + charExtra * static_cast<int>(s.size());
    }
};

// A plain threshold, not a table of scripts: Hangul, fullwidth forms and the halves of surrogate
// pairs lie above it too and count as places to break.
bool IsCjk(QChar c) { return c.unicode() >= 0x2E80; }

// Sets up the painter for text, or gives null when the DC has none, which callers must check.
// TextOut and DrawText fill the background box themselves in OPAQUE mode, so Qt's own background
// stays off.
QPainter* TextPainter(DcImpl* d, const TextCtx& tc) {
    QPainter* p = d->P();
    if (!p) return nullptr;
    p->setFont(tc.font);
    p->setPen(ToQColor(d->st.textColor));
    p->setBackgroundMode(Qt::TransparentMode);
    p->setRenderHint(QPainter::TextAntialiasing, d->st.font.lfQuality != NONANTIALIASED_QUALITY);
    return p;
}

// Short ASCII texts laid out once by font: a quote board draws the same few
// thousand numbers again with every push, and shaping a text costs more
// than drawing its glyphs. A kept layout may take another fallback font for
// a character the font lacks than shaping at the call does, so texts with
// other characters are shaped each time. Per thread, emptied when full.
class LaidOutTexts {
public:
    static constexpr size_t kMaxEntries = 4096;
    static constexpr int kMaxLength = 32;  // longer texts are laid out each time

    // Gives null for a text that must be shaped at the call. The pointer leads into the table:
    // adding entries leaves it valid, but the clear below frees what it points to, so use it
    // before the next call of Find.
    static const QStaticText* Find(const LOGFONT& font, const QString& s) {
        if (s.size() > kMaxLength) return nullptr;
        for (QChar c : s)
            if (c.unicode() >= 0x80) return nullptr;
        thread_local std::unordered_map<std::string, QStaticText> cache;
        std::string key(reinterpret_cast<const char*>(&font), sizeof font);
        key.append(reinterpret_cast<const char*>(s.utf16()), static_cast<size_t>(s.size()) * sizeof(char16_t));
        if (auto it = cache.find(key); it != cache.end()) return &it->second;
        if (cache.size() >= kMaxEntries) cache.clear();
        QStaticText text(s);
        text.setTextFormat(Qt::PlainText);
        return &cache.emplace(std::move(key), std::move(text)).first->second;
    }
};

// Draws one line with its top left corner at the given point. Fill, alignment and clipping are the
// caller's work.
void DrawRun(QPainter* p, const TextCtx& tc, int left, int top, const QString& s) {
    if (tc.charExtra == 0) {
        // The two calls place text differently: drawStaticText takes the top of the text, drawText
        // the baseline, hence the ascent in the second.
        if (const QStaticText* laidOut = LaidOutTexts::Find(tc.logFont, s)) p->drawStaticText(QPoint(left, top), *laidOut);
        else p->drawText(QPoint(left, top + tc.fm.ascent()), s);
        return;
    }
    // With extra spacing the characters are drawn one at a time, each moved on by its own advance
    // plus the spacing: advances of 7 and a spacing of 2 put them at 0, 9 and 18.
    int x = left;
    for (QChar c : s) {
        p->drawText(QPoint(x, top + tc.fm.ascent()), QString(c));
        x += tc.fm.horizontalAdvance(c) + tc.charExtra;
    }
}

// Removes the mnemonic marks: "&&" is "&", "&x" underlines x. Returns the
// position of the underlined character or -1.
int StripPrefix(QString& s) {
    QString out;
    int underline = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            // The position counts in the stripped text, not in the source: "Save &As" becomes
            // "Save As" with position 5. With several marks the last one wins.
            if (s[i + 1] != '&') underline = static_cast<int>(out.size());
            out += s[i + 1];
            ++i;
            continue;
        }
        // Reached only by a mark at the very end, which has no character to underline and is
        // dropped.
        if (s[i] == '&') continue;
        out += s[i];
    }
    s = out;
    return underline;
}

// Replaces tabs by blanks up to the next stop, with stops every eight widths of "x" from the start
// of the string. Pass one line at a time, or the columns would count from an earlier line.
QString ExpandTabs(const QString& s, const TextCtx& tc) {
    if (!s.contains('\t')) return s;
    // At least 1, since both widths are used as divisors below.
    const int stop = std::max(1, tc.fm.horizontalAdvance('x') * 8);
    const int space = std::max(1, tc.fm.horizontalAdvance(' '));
    QString out;
    for (QChar c : s) {
        if (c != '\t') {
            out += c;
            continue;
        }
        const int w = tc.Width(out);
        // A text that ends exactly on a stop moves to the following one, so a tab has a width in
        // any case: with stops every 56, a width of 30 leads to 56 and a width of 56 to 112.
        const int next = (w / stop + 1) * stop;
        // Rounded up to whole blanks. From 30 to 56 with blanks of 4 this gives (26 + 3) / 4 = 7
        // blanks, ending at 58, a little past the stop.
        out += QString((next - w + space - 1) / space, ' ');
    }
    return out;
}

// Cuts characters from the end until the rest fits together with the dots. When not even one
// character fits, the dots stand alone, and when they don't fit either the result is empty.
QString Ellipsize(const QString& s, const TextCtx& tc, int width) {
    if (tc.Width(s) <= width) return s;
    const QString dots = "...";
    for (int n = static_cast<int>(s.size()); n > 0; --n) {
        const QString t = s.left(n) + dots;
        if (tc.Width(t) <= width) return t;
    }
    return tc.Width(dots) <= width ? dots : QString();
}

// Greedy wrap at blanks and between CJK characters.
std::vector<QString> Wrap(const QString& line, const TextCtx& tc, int width, int* widestWord) {
    std::vector<QString> out;
    QString cur;
    // Counts the characters of cur that may stay on the line; -1 means there is no place to break
    // yet.
    int lastBreak = -1;  // index in cur after which a break may go
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        cur += c;
        if (c == ' ' || IsCjk(c) || (i + 1 < line.size() && IsCjk(line[i + 1]))) lastBreak = static_cast<int>(cur.size());
        // A single character wider than the line stays where it is; moving it down would only
        // leave an empty line behind.
        if (tc.Width(cur) > width && cur.size() > 1) {
            // Cuts at the last break before the overflow. With characters of 10 and a width of 35,
            // "ab cd" overflows at "ab c" with the break at 3: "ab" goes out and "c" starts the
            // next line. A word with no break before it runs over the width until a break comes.
            if (lastBreak > 0 && lastBreak < cur.size()) {
                QString head = cur.left(lastBreak);
                QString tail = cur.mid(lastBreak);
                while (head.endsWith(' ')) head.chop(1);
                out.push_back(head);
                cur = tail;
                lastBreak = -1;
                for (int k = 0; k < cur.size(); ++k)
                    if (cur[k] == ' ' || IsCjk(cur[k])) lastBreak = k + 1;
            } else if (lastBreak == cur.size() && c != ' ') {
                // cur ends at a break: move the last character down.
                out.push_back(cur.left(cur.size() - 1));
                cur = cur.right(1);
                lastBreak = IsCjk(c) ? 1 : -1;
            }
        }
    }
    while (cur.startsWith(' ') && !out.empty()) cur.remove(0, 1);
    // The rest is pushed even when it is empty, so an empty source line still gives one line and
    // keeps its height.
    out.push_back(cur);
    // Only ever raised, so the caller can pass the same variable for several lines and get the
    // widest word of them all. It must be set before the first call.
    if (widestWord) {
        for (const QString& word : line.split(' ', Qt::SkipEmptyParts)) *widestWord = std::max(*widestWord, tc.Width(word));
    }
    return out;
}

}  // namespace

// A negative n means the text runs to its terminator. Fails on a null text or when the DC has no
// painter, and then the current position doesn't move.
BOOL CDC::TextOut(int x, int y, LPCTSTR s, int n) {
    if (!s) return FALSE;
    if (n < 0) n = static_cast<int>(std::strlen(s));
    m_impl->Record("TextOut", {x, y}, CString(s, n));
    DcImpl* d = m_impl.get();
    const TextCtx tc(d->st);
    const QString text = ToQt(s, n);
    const int w = tc.Width(text), h = tc.Height();
    const UINT align = d->st.textAlign;
    // With TA_UPDATECP the arguments x and y are ignored and the text starts at the current
    // position.
    if (align & TA_UPDATECP) x = d->st.curPos.x(), y = d->st.curPos.y();
    int left = x, top = y;
    // The alignment values share bits: TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE
    // that of TA_BOTTOM. The wider value has to be compared whole and first, or centred text would
    // be taken for right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (align & TA_RIGHT)
        left = x - w;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - tc.fm.ascent();
    else if (align & TA_BOTTOM)
        top = y - h;
    QPainter* p = TextPainter(d, tc);
    if (!p) return FALSE;
    const int esc = d->st.font.lfEscapement;
    if (esc != 0) {
        p->save();
        // The origin moves to the reference point so that the text turns about it; the box and the
        // run are then given relative to that point.
        p->translate(x, y);
        // lfEscapement counts tenths of a degree counterclockwise, while Qt turns clockwise: 900
        // becomes -90 degrees.
        p->rotate(-esc / 10.0);
        if (d->st.bkMode == OPAQUE) p->fillRect(QRect(left - x, top - y, w, h), ToQColor(d->st.bkColor));
        DrawRun(p, tc, left - x, top - y, text);
        p->restore();
    } else {
        if (d->st.bkMode == OPAQUE) p->fillRect(QRect(left, top, w, h), ToQColor(d->st.bkColor));
        DrawRun(p, tc, left, top, text);
    }
    // Left-aligned text moves the position to its right end, right-aligned text to its left end,
    // and centred text leaves it alone. The next call thus continues where this one stopped.
    if (align & TA_UPDATECP) d->st.curPos.setX(((align & TA_CENTER) == TA_CENTER) ? x : (align & TA_RIGHT) ? left : left + w);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT opts, LPCRECT rect, LPCTSTR s, UINT n, const int* dx) {
    m_impl->Record("ExtTextOut", {x, y}, s ? CString(s, static_cast<int>(n)) : CString(), opts);
    DcImpl* d = m_impl.get();
    const bool rec = d->recording;
    // The calls made below would otherwise be recorded as well as this one. The old value is put
    // back at the end, since recording may already have been off.
    d->recording = false;
    // The rectangle is filled even when there is no text, and before the clip is set.
    if (rect && (opts & ETO_OPAQUE)) {
        if (QPainter* p = d->P()) p->fillRect(ToQRect(*rect), ToQColor(d->st.bkColor));
    }
    if (s && n > 0) {
        int saved = 0;
        if (rect && (opts & ETO_CLIPPED)) {
            saved = SaveDC();
            IntersectClipRect(rect);
        }
        if (!dx) {
            TextOut(x, y, s, static_cast<int>(n));
        } else {
            const TextCtx tc(d->st);
            const QString text = ToQt(s, static_cast<int>(n));
            // dx holds one width per byte; a double-byte character uses both.
            QPainter* p = TextPainter(d, tc);
            int px = x;
            // Index into dx, which runs over bytes while the loop runs over characters. For an
            // ASCII letter followed by a double-byte character and dx of 7, 6, 6, the second
            // character is drawn at x + 7 and px ends at x + 19. The test against n keeps the
            // index inside the array.
            size_t byte = 0;
            for (QChar c : text) {
                if (p) p->drawText(QPoint(px, y + tc.fm.ascent()), QString(c));
                const int bytes = c.unicode() < 0x80 ? 1 : 2;
                for (int b = 0; b < bytes && byte < n; ++b) px += dx[byte++];
            }
        }
        if (saved) RestoreDC(saved);
    }
    d->recording = rec;
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT opts, LPCRECT rect, const CString& str, const int* dx) {
    return ExtTextOut(x, y, opts, rect, str.GetString(), static_cast<UINT>(str.GetLength()), dx);
}

int CDC::DrawText(const CString& str, LPRECT r, UINT fmt) { return DrawText(str.GetString(), str.GetLength(), r, fmt); }

// Splits the text into lines, measures them, and then either reports the size (DT_CALCRECT) or
// draws. A null text or rectangle gives 0.
int CDC::DrawText(LPCTSTR s, int n, LPRECT rect, UINT fmt) {
    if (!s || !rect) return 0;
    if (n < 0) n = static_cast<int>(std::strlen(s));
    m_impl->Record("DrawText", {rect->left, rect->top, rect->right, rect->bottom}, CString(s, n), fmt);
    DcImpl* d = m_impl.get();
    const TextCtx tc(d->st);
    QString text = ToQt(s, n);
    int underline = -1;
    // Done before anything is measured, so the marks take no part in widths and wrapping.
    if (!(fmt & DT_NOPREFIX)) underline = StripPrefix(text);
    const int lineH = tc.Height() + ((fmt & DT_EXTERNALLEADING) ? std::max(0, tc.fm.leading()) : 0);
    const int width = rect->right - rect->left;

    std::vector<QString> lines;
    int widestWord = 0;
    // Line breaks are removed here, not turned into lines, and DT_WORDBREAK has no effect.
    if (fmt & DT_SINGLELINE) {
        QString one = text;
        one.remove('\r');
        one.remove('\n');
        lines.push_back(one);
    } else {
        QString norm = text;
        // The pair goes first; otherwise its '\r' would become a second line break.
        norm.replace("\r\n", "\n");
        norm.replace('\r', '\n');
        for (const QString& raw : norm.split('\n')) {
            if (fmt & DT_WORDBREAK) {
                for (QString& w : Wrap(raw, tc, width, &widestWord)) lines.push_back(w);
            } else {
                lines.push_back(raw);
            }
        }
    }
    for (QString& l : lines) {
        // Tabs are expanded line by line, so stops count from the start of the line. Without
        // DT_EXPANDTABS they are dropped. The ellipsis comes after, as it needs the final width.
        l = (fmt & DT_EXPANDTABS) ? ExpandTabs(l, tc) : QString(l).remove('\t');
        if (fmt & DT_END_ELLIPSIS) l = Ellipsize(l, tc, width);
    }
    int widest = 0;
    for (const QString& l : lines) widest = std::max(widest, tc.Width(l));
    const int totalH = lineH * static_cast<int>(lines.size());

    // Only measures: the right and bottom edges change, left and top stay, and nothing is drawn.
    // Three lines of 16 put the bottom at top + 48.
    if (fmt & DT_CALCRECT) {
        // Wrapped text keeps the rectangle's width (wider for a long word);
        // one line of it bounds its last character, as unwrapped text does.
        if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE) && lines.size() > 1)
            rect->right = rect->left + std::max(width, widestWord);
        else
            rect->right = rect->left + widest;
        rect->bottom = rect->top + totalH;
        return totalH;
    }

    int top = rect->top;
    // Vertical alignment works for a single line only; other text starts at the top. In a
    // rectangle from 10 to 40, a line of 16 is centred at 10 + (30 - 16) / 2 = 17.
    if (fmt & DT_SINGLELINE) {
        if (fmt & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineH) / 2;
        else if (fmt & DT_BOTTOM)
            top = rect->bottom - lineH;
    }
    int saved = 0;
    const bool rec = d->recording;
    // Keeps the saving, clipping and restoring below out of the record, which already holds the
    // DrawText call.
    d->recording = false;
    if (!(fmt & DT_NOCLIP)) {
        saved = SaveDC();
        IntersectClipRect(rect);
    }
    QPainter* p = TextPainter(d, tc);
    int y = top;
    int consumed = 0;
    for (const QString& l : lines) {
        const int lw = tc.Width(l);
        int left = rect->left;
        // A line wider than the rectangle gives a negative offset and sticks out on both sides,
        // where the clip cuts it unless DT_NOCLIP is set.
        if (fmt & DT_CENTER)
            left = rect->left + (width - lw) / 2;
        else if (fmt & DT_RIGHT)
            left = rect->right - lw;
        if (p) {
            if (d->st.bkMode == OPAQUE) p->fillRect(QRect(left, y, lw, lineH), ToQColor(d->st.bkColor));
            DrawRun(p, tc, left, y, l);
            // Without a mark underline is -1 and the test fails. DT_HIDEPREFIX still has the marks
            // stripped and leaves out only the bar.
            if (underline >= consumed && underline < consumed + l.size() && !(fmt & DT_HIDEPREFIX)) {
                const int ux = left + tc.Width(l.left(underline - consumed));
                // Measured without the extra spacing, so the bar lies under the glyph and not
                // under the gap after it.
                const int uw = tc.fm.horizontalAdvance(l[underline - consumed]);
                p->fillRect(QRect(ux, y + tc.fm.ascent() + 1, uw, 1), ToQColor(d->st.textColor));
            }
        }
        consumed += static_cast<int>(l.size());
        y += lineH;
    }
    if (saved) RestoreDC(saved);
    d->recording = rec;
    // For text moved down the result is the distance from the top of the rectangle to the bottom
    // of the line: 7 + 16 = 23 in the example of the centred line.
    if ((fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + lineH;
    return totalH;
}

// An empty text has width 0 but the full height of the font; only a null text gives 0 for both.
CSize CDC::GetTextExtent(LPCTSTR s, int n) const {
    if (!s) return CSize(0, 0);
    if (n < 0) n = static_cast<int>(std::strlen(s));
    const TextCtx tc(m_impl->st);
    return CSize(tc.Width(ToQt(s, n)), tc.Height());
}
CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }

// Adds up the pieces between the tabs, moving x to the next stop after each piece but the last.
CSize CDC::GetTabbedTextExtent(const CString& str, int nTabs, const int* stops) const {
    const TextCtx tc(m_impl->st);
    const QStringList parts = ToQt(str.GetString(), str.GetLength()).split('\t');
    const int defStop = std::max(1, tc.fm.horizontalAdvance('x') * 8);
    int x = 0;
    for (int i = 0; i < parts.size(); ++i) {
        x += tc.Width(parts[i]);
        if (i + 1 == parts.size()) break;
        int next = 0;
        // Takes the first given stop to the right of x, so the stops are expected in ascending
        // order.
        for (int k = 0; k < nTabs && stops; ++k)
            if (stops[k] > x) {
                next = stops[k];
                break;
            }
        if (!next) {
            // Past the given stops a single stop repeats as an interval, and otherwise the default
            // interval applies. With one stop at 50 and x at 60 the next is (60 / 50 + 1) * 50 =
            // 100.
            const int step = (nTabs == 1 && stops && stops[0] > 0) ? stops[0] : defStop;
            next = (x / step + 1) * step;
        }
        x = next;
    }
    return CSize(x, tc.Height());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    if (!tm) return FALSE;
    const TextCtx tc(m_impl->st);
    const LOGFONT& lf = m_impl->st.font;
    std::memset(tm, 0, sizeof *tm);
    tm->tmAscent = tc.fm.ascent();
    tm->tmDescent = tc.fm.descent();
    // External leading isn't part of the height, which keeps it equal to the height that
    // GetTextExtent reports.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max(0, tm->tmHeight - tc.font.pixelSize());
    tm->tmExternalLeading = std::max(0, tc.fm.leading());
    tm->tmAveCharWidth = tc.fm.horizontalAdvance('x');
    tm->tmMaxCharWidth = tc.fm.maxWidth();
    // A weight of 0 means "no preference" in a LOGFONT, so the normal weight is reported for it.
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = static_cast<CHAR>(0xFF);
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmPitchAndFamily = lf.lfPitchAndFamily;
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

// Writes last - first + 1 widths, the one for code c at index c - first; the buffer must have room
// for them. The widths include the extra character spacing.
BOOL CDC::GetCharWidth(UINT first, UINT last, int* buf) const {
    if (!buf || last < first) return FALSE;
    const TextCtx tc(m_impl->st);
    for (UINT c = first; c <= last; ++c) {
        char b[3] = {0, 0, 0};
        // A code above 0xFF is a double-byte character with its lead byte in the high half: 0xB0A1
        // becomes the bytes B0 A1. The third byte stays 0 and ends the string.
        if (c > 0xFF) {
            b[0] = static_cast<char>(c >> 8);
            b[1] = static_cast<char>(c & 0xFF);
        } else {
            b[0] = static_cast<char>(c);
        }
        buf[c - first] = tc.Width(ToQt(b));
    }
    return TRUE;
}

// Without a buffer the result is the size needed with the terminator; with one it is the number of
// characters copied without it. "Arial" and a count of 4 give "Ari" and 3.
int CDC::GetTextFace(int nCount, LPTSTR face) const {
    const char* name = m_impl->st.font.lfFaceName;
    const int len = static_cast<int>(std::strlen(name));
    if (!face || nCount <= 0) return len + 1;
    const int n = std::min(len, nCount - 1);
    std::memcpy(face, name, static_cast<size_t>(n));
    face[n] = '\0';
    return n;
}
