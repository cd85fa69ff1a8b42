/*
 * Turns tooltip markup into recorded line sizes or into drawing, with one loop in RenderMarkup
 * that alternates between text runs and tags. The readers share one position, which each leaves
 * where the next has to start; ApplyTag reads a tag's values and changes the Pass, the state of
 * one run through the text. A measuring run fills m_lineWidths and m_lineHeights, and a drawing
 * run looks them up by line number to align lines and to find their bottom edge, so the same text
 * should be measured first.
 */
#include "controls/RichTooltip.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/ui/ImageList.h"
#include "platform/ui/Resources.h"

namespace {

// Positions are kept in 64 bits (a caller's "<br=4000000000>" must not wrap).
// Sizes handed back are cut to int; drawing positions to the range a window
// can show, so a huge rule or break draws nothing enormous.
int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
constexpr int64_t kDrawLimit = 32767;
int ClampDraw(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kDrawLimit, kDrawLimit)); }
uint32_t ClampU32(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }

bool IsLineBreakOrTab(char c) { return c == '\t' || c == '\n'; }

}  // namespace

// State of one run over the text, made anew by each RenderMarkup call. percent starts with one
// entry and EndLine adds one for the line that follows, so percent[line] always exists.
struct CRichTooltip::Pass {
    CDC* dc = nullptr;
    CRect rect;
    bool measure = false;
    int64_t x = 0;
    int64_t y = 0;
    size_t line = 0;
    // While measuring, the tallest item so far on the current line, never less than the base
    // character height.
    int64_t lineHeight = 0;
    int64_t maxWidth = 0;
    std::vector<uint64_t> percent{0};
    bool lineStart = true;
    int align = 0;
    bool closing = false;
    LOGFONT font{};
    std::unique_ptr<CFont> made;
    CFont* original = nullptr;
    bool fontSelected = false;
    int charHeight = 0;
    int aveWidth = 0;
};


// --- readers -------------------------------------------------------------------------

CString CRichTooltip::ReadTextRun(const CString& text, int& pos) {
    // Returns the text before the next tag, line feed or tab, and nothing when one of these comes
    // first. "a<<b" gives "a<b", and a single '<' at the very end is kept as text.
    const int len = text.GetLength();
    std::string run;
    while (pos < len) {
        const char c = text[pos];
        if (c == '\r') {
            ++pos;
            continue;
        }
        if (IsLineBreakOrTab(c)) break;
        if (c == '<') {
            if (pos + 1 < len && text[pos + 1] == '<') {
                run += '<';
                pos += 2;
                continue;
            }
            if (pos + 1 == len) {
                run += '<';
                ++pos;
                continue;
            }
            // After some text the '<' stays unread, so that the text is placed first; the next
            // call starts on it and steps behind it.
            if (run.empty()) ++pos;  // a tag starts here
            break;
        }
        run += c;
        ++pos;
    }
    return CString(std::move(run));
}

// A tag name and an attribute name end at a space after the name, at "=" or
// at ">"; line feeds and tabs are skipped inside both. Only a tag that starts
// with a line feed or tab is named by that character.
static CString ReadMarkupName(const CString& text, int& pos, bool breakNamesTag) {
    const int len = text.GetLength();
    std::string name;
    while (pos < len) {
        const char c = text[pos];
        if (c == '\r') {
            ++pos;
        } else if (IsLineBreakOrTab(c)) {
            ++pos;
            if (breakNamesTag && name.empty()) return CString(std::string(1, c));
        } else if (c == ' ') {
            ++pos;
            if (!name.empty()) break;
        } else if (c == '=' || c == '>') {
            break;
        } else {
            name += c;
            ++pos;
        }
    }
    return CString(std::move(name));
}

CString CRichTooltip::ReadTagName(const CString& text, int& pos) { return ReadMarkupName(text, pos, true); }

CString CRichTooltip::ReadAttributeName(const CString& text, int& pos) { return ReadMarkupName(text, pos, false); }

CString CRichTooltip::ReadAttributeValue(const CString& text, int& pos) {
    // Without an '=' the value is empty and pos stays on the character that came instead. From
    // "=12 cy=5" it returns "12" and leaves pos on the c, ready for ReadAttributeName.
    const int len = text.GetLength();
    std::string value;
    bool on = false;
    while (pos < len) {
        const char c = text[pos];
        if (c == '\r' || IsLineBreakOrTab(c)) {
            ++pos;
        } else if (!on) {
            if (c == ' ') ++pos;
            else if (c == '=') on = true, ++pos;
            else break;
        } else if (c == ' ') {
            ++pos;
            break;
        } else if (c == '>') {
            break;
        } else {
            value += c;
            ++pos;
        }
    }
    return CString(std::move(value));
}

UINT CRichTooltip::ReadNumberValue(const CString& text, int& pos, UINT defaultValue) {
    const CString value = ReadAttributeValue(text, pos);
    if (value.IsEmpty()) return defaultValue;
    // Base 0 takes "0x10" as 16 and "010" as 8. Conversion stops at the first character that does
    // not fit, so "50%" gives 50, and a word gives 0 rather than the default.
    return static_cast<UINT>(std::strtoull(value.GetString(), nullptr, 0));
}

void CRichTooltip::SkipToTagEnd(const CString& text, int& pos) {
    // A line feed or tab ends an unclosed tag just as '>' does, so the lines after it are still
    // read.
    const int len = text.GetLength();
    while (pos < len && text[pos] != '>' && !IsLineBreakOrTab(text[pos])) ++pos;
}

int CRichTooltip::FindNamedImage(const CString& name) const {
    for (size_t i = 0; i < m_namedImages.size(); ++i)
        if (m_namedImages[i].name == name) return static_cast<int>(i);
    return -1;
}

// --- measuring -----------------------------------------------------------------------

CSize CRichTooltip::TextExtent(CDC* pDC, const CString& run) { return pDC->GetTextExtent(run); }

void CRichTooltip::BaseMetrics(CDC* pDC, int& height, int& averageWidth) {
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    height = tm.tmHeight;
    averageWidth = tm.tmAveCharWidth;
}

int64_t CRichTooltip::RecordedHeight(const Pass& p) const {
    if (p.measure) return p.lineHeight;
    // A drawing pass without a measuring pass before it uses the base height.
    return p.line < m_lineHeights.size() ? m_lineHeights[p.line] : p.charHeight;
}

void CRichTooltip::SelectFont(Pass& p) {
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&p.font)) return;
    CFont* old = p.dc->SelectObject(font.get());
    // Only the first selection returns the caller's font; later ones return fonts made here.
    if (!p.fontSelected) p.original = old, p.fontSelected = true;
    p.made = std::move(font);  // the previous font is deleted after it is deselected
}

void CRichTooltip::AlignLine(Pass& p) {
    if (!p.lineStart) return;
    // Only drawing can shift a line, because its width is known once it has been measured. A line
    // recorded 80 wide in a rectangle of 200 starts 60 from the left when centred and 120 when set
    // right.
    if (!p.measure && p.align != 0) {
        const int64_t width = p.line < m_lineWidths.size() ? m_lineWidths[p.line] : 0;
        const int64_t room = p.rect.Width();
        p.x = p.rect.left + (p.align == 1 ? (room - width) / 2 : room - width);
    }
    p.lineStart = false;
}

void CRichTooltip::EndLine(Pass& p, int64_t n) {
    n = std::max<int64_t>(n, 1);
    if (p.measure) {
        p.maxWidth = std::max(p.maxWidth, p.x - p.rect.left);
        m_lineWidths.push_back(ClampU32(p.x - p.rect.left));
        m_lineHeights.push_back(ClampU32(p.lineHeight));
    }
    p.y += n * RecordedHeight(p);
    ++p.line;
    p.percent.push_back(0);
    p.lineStart = true;
    p.x = p.rect.left;
    p.lineHeight = p.charHeight;
}

CSize CRichTooltip::RenderMarkup(CDC* pDC, const CRect& rect, const CString& text, bool measureOnly) {
    // Cleared before the early return, so an empty text leaves no lines of an earlier one behind.
    if (measureOnly) m_lineWidths.clear(), m_lineHeights.clear();
    if (text.IsEmpty() || !pDC) return CSize(0, 0);
    Pass p;
    p.dc = pDC;
    p.rect = rect;
    p.measure = measureOnly;
    p.x = rect.left;
    p.y = rect.top;
    p.font = m_lfBase;
    BaseMetrics(pDC, p.charHeight, p.aveWidth);
    p.lineHeight = measureOnly ? p.charHeight : (m_lineHeights.empty() ? p.charHeight : m_lineHeights[0]);
    SelectFont(p);

    const int len = text.GetLength();
    int pos = 0;
    while (pos < len) {
        const CString run = ReadTextRun(text, pos);
        if (!run.IsEmpty()) {
            AlignLine(p);
            const CSize size = TextExtent(pDC, run);
            if (p.measure) p.lineHeight = std::max<int64_t>(p.lineHeight, size.cy);
            else pDC->TextOut(ClampDraw(p.x), ClampDraw(p.y + RecordedHeight(p) - p.charHeight), run);
            p.x += size.cx;
            continue;
        }
        if (pos >= len) break;
        // A line feed or tab in running text is a command by itself with no '>' behind it;
        // skipping to a tag end would swallow the text that follows.
        const bool literal = IsLineBreakOrTab(text[pos]) && (pos == 0 || text[pos - 1] != '<');
        const CString name = ReadTagName(text, pos);
        ApplyTag(p, text, pos, name);
        if (!literal) {
            SkipToTagEnd(text, pos);
            if (pos < len) ++pos;
        }
    }
    // The last line has no break of its own, so it is ended and recorded here.
    EndLine(p, 1);

    // The caller's font goes back first, because a font must not be deleted while it is selected
    // in a DC.
    if (p.fontSelected) pDC->SelectObject(p.original);
    p.made.reset();
    if (!measureOnly) return CSize(0, Clamp(p.y - rect.top));
    // Percent rules counted as 0 wide while the widest line was unknown; their share is added now.
    // With a widest line of 200, a line of 30 holding a 50% rule becomes 130, the width aligning
    // then uses. The returned width does not grow by it.
    for (size_t i = 0; i < m_lineWidths.size() && i < p.percent.size(); ++i)
        if (p.percent[i] != 0)
            m_lineWidths[i] = ClampU32(static_cast<int64_t>(m_lineWidths[i]) +
                                       static_cast<int64_t>(static_cast<uint64_t>(p.maxWidth) * p.percent[i] / 100));
    return CSize(Clamp(p.maxWidth), Clamp(p.y - rect.top));
}

void CRichTooltip::ApplyTag(Pass& p, const CString& text, int& pos, CString name) {
    p.closing = !name.IsEmpty() && name[0] == '/';
    if (p.closing) name = name.Mid(1);
    CDC* dc = p.dc;
    const auto fontTag = [&](auto change) {
        change(p.font);
        SelectFont(p);
    };
    if (name == "b") {
        // The doubled weight is capped at 900: 400 becomes 800, 700 becomes 900. The closing tag
        // returns to the base weight, however often the tag was opened.
        fontTag([&](LOGFONT& f) { f.lfWeight = p.closing ? m_lfBase.lfWeight : std::min<LONG>(m_lfBase.lfWeight * 2, 900); });
    } else if (name == "i") {
        fontTag([&](LOGFONT& f) { f.lfItalic = p.closing ? 0 : 1; });
    } else if (name == "u") {
        fontTag([&](LOGFONT& f) { f.lfUnderline = p.closing ? 0 : 1; });
    } else if (name == "s") {
        fontTag([&](LOGFONT& f) { f.lfStrikeOut = p.closing ? 0 : 1; });
    } else if (name == "br" || name == "\n") {
        // A bare line feed reads no value, since what follows it is text even when it begins with
        // '='.
        EndLine(p, name == "\n" ? 1 : ReadNumberValue(text, pos, 1));
    } else if (name == "t" || name == "\t") {
        // Tab stops lie four average characters apart. With a width of 6 they are at 24, 48 and
        // 72: one step from 30 goes to 48, one from 48 to 72, and two from 30 to 72.
        int64_t n = std::max<int64_t>(name == "\t" ? 1 : ReadNumberValue(text, pos, 1), 1);
        const int64_t step = 4 * static_cast<int64_t>(p.aveWidth);
        if (step > 0) {
            const int64_t off = p.x - p.rect.left;
            if (off % step != 0) p.x = p.rect.left + (off / step + 1) * step, --n;
            p.x += n * step;
        }
    } else if (name == "ct") {
        dc->SetTextColor(ReadNumberValue(text, pos, m_colors[kDefaultText]));
    } else if (name == "cti") {
        const UINT index = ReadNumberValue(text, pos, kDefaultText);
        if (index < kColorCount) dc->SetTextColor(m_colors[index]);
    } else if (name == "cb" || name == "cbi") {
        COLORREF colour = 0;
        if (name == "cb") {
            colour = ReadNumberValue(text, pos, m_colors[kDefaultBack]);
        } else {
            const UINT index = ReadNumberValue(text, pos, kDefaultBack);
            if (index >= kColorCount) return;
            colour = m_colors[index];
        }
        dc->SetBkColor(colour);
        dc->SetBkMode(p.closing ? TRANSPARENT : OPAQUE);
    } else if (name == "al" || name == "al_l") {
        p.align = 0;
    } else if (name == "al_c") {
        p.align = 1;
    } else if (name == "al_r") {
        p.align = 2;
    } else if (name == "hr") {
        const CString value = ReadAttributeValue(text, pos);
        const int64_t w = value.IsEmpty() ? 100 : static_cast<int64_t>(std::strtoull(value.GetString(), nullptr, 0) & 0xFFFFFFFFu);
        const bool percent = !value.IsEmpty() && value[value.GetLength() - 1] == '%';
        int64_t width = w;
        // The widest line is still unknown here, so only the percentage is noted; RenderMarkup
        // adds the width after the last line.
        if (percent && p.measure) {
            p.percent[p.line] += static_cast<uint64_t>(w);
            width = 0;
        } else if (percent) {
            // Adding 50 rounds to the nearest unit: 50% of 201 gives 101.
            width = (static_cast<int64_t>(p.rect.Width()) * w + 50) / 100;
        }
        if (!p.measure) DrawRule(dc, ClampDraw(p.x), ClampDraw(p.x + width), ClampDraw(p.y + RecordedHeight(p) / 2));
        p.x += width;
    } else if (name == "img" || name == "ilst" || name == "bmp" || name == "icon") {
        AlignLine(p);
        const int lineHeight = p.measure ? 0 : ClampDraw(RecordedHeight(p));
        CSize size(0, 0);
        if (name == "ilst") {
            const UINT index = ReadNumberValue(text, pos, 0);
            // The index is capped so that a huge one cannot turn negative as an int and slip past
            // the check against the image count.
            size = DrawImageListImage(dc, ClampDraw(p.x), ClampDraw(p.y), m_nImageWidth, m_nImageHeight, m_pImageList,
                                      static_cast<int>(std::min<UINT>(index, INT_MAX)), p.measure);
        } else {
            const CString imageName = name == "img" ? ReadAttributeValue(text, pos) : CString();
            const UINT id = (name == "bmp" || name == "icon") ? ReadNumberValue(text, pos, 0) : 0;
            int cx = 0, cy = 0;
            bool useMask = false;
            COLORREF mask = 0xFF00FF;
            // The size and mask attributes may come in any order; each turn reads one name, and an
            // unknown name uses up a turn.
            for (int turn = 0; turn < (name == "bmp" ? 3 : 2); ++turn) {
                const CString attribute = ReadAttributeName(text, pos);
                if (attribute == "cx") cx = static_cast<int>(std::min<UINT>(ReadNumberValue(text, pos, 0), 32767));
                else if (attribute == "cy") cy = static_cast<int>(std::min<UINT>(ReadNumberValue(text, pos, 0), 32767));
                else if (attribute == "mask" && name == "bmp") useMask = true, mask = ReadNumberValue(text, pos, 0xFF00FF);
            }
            // An image without a name or id, or one that cannot be loaded, keeps the size 0 and
            // takes no room on the line.
            if (name == "img" && !imageName.IsEmpty())
                size = DrawNamedImage(imageName, dc, ClampDraw(p.x), ClampDraw(p.y), lineHeight, cx, cy, p.measure);
            else if (name == "bmp" && id != 0)
                size = DrawBitmapResource(dc, ClampDraw(p.x), ClampDraw(p.y), lineHeight, id, useMask, mask, cx, cy, p.measure);
            else if (name == "icon" && id != 0)
                size = DrawIconResource(dc, ClampDraw(p.x), ClampDraw(p.y), lineHeight, id, cx, cy, p.measure);
        }
        if (p.measure) p.lineHeight = std::max<int64_t>(p.lineHeight, size.cy);
        p.x += size.cx;
    }
}

// --- images and rules ----------------------------------------------------------------

CSize CRichTooltip::DrawBitmapResource(CDC* pDC, int x, int y, int lineHeight, UINT id, bool useMask,
                                       COLORREF mask, int cx, int cy, bool measureOnly) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id)) return CSize(0, 0);
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    // Each side falls back by itself, without keeping proportions: a 32 x 16 bitmap with only
    // cx=64 comes out 64 x 16.
    if (cx == 0) cx = bm.bmWidth;
    if (cy == 0) cy = bm.bmHeight;
    if (measureOnly) return CSize(cx, cy);
    CDC source;
    source.CreateCompatibleDC(pDC);
    CBitmap* old = source.SelectObject(&bitmap);
    const int top = y + lineHeight - cy;
    if (useMask) pDC->TransparentBlt(x, top, cx, cy, &source, 0, 0, bm.bmWidth, bm.bmHeight, mask);
    else pDC->StretchBlt(x, top, cx, cy, &source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // Deselected before both go out of scope, since GDI does not delete a bitmap that is still
    // selected in a DC.
    source.SelectObject(old);
    return CSize(cx, cy);
}

CSize CRichTooltip::DrawImageListImage(CDC* pDC, int x, int y, int cx, int cy, CImageList* pList, int index,
                                       bool measureOnly) {
    if (!pList || index >= pList->GetImageCount()) return CSize(0, 0);
    if (!measureOnly) pList->Draw(pDC, index, CPoint(x, y), ILD_NORMAL);
    return CSize(cx, cy);
}

CSize CRichTooltip::DrawIconResource(CDC* pDC, int x, int y, int lineHeight, UINT id, int cx, int cy,
                                     bool measureOnly) {
    ImageData icon;
    // Loaded even when only measuring, because the size returned is that of the loaded icon.
    if (!LoadIconPixels(id, cx, cy, icon)) return CSize(0, 0);
    if (!measureOnly) DrawImageData(pDC, x, y + lineHeight - icon.height, icon);
    return CSize(icon.width, icon.height);
}

CSize CRichTooltip::DrawNamedImage(const CString& name, CDC* pDC, int x, int y, int lineHeight, int cx, int cy,
                                   bool measureOnly) {
    const int index = FindNamedImage(name);
    if (index < 0) return CSize(0, 0);
    const NamedImage& image = m_namedImages[static_cast<size_t>(index)];
    if (image.id == 0) return CSize(0, 0);
    if (image.kind == 0) return DrawIconResource(pDC, x, y, lineHeight, image.id, cx, cy, measureOnly);
    return DrawBitmapResource(pDC, x, y, lineHeight, image.id, image.kind == 2, image.mask, cx, cy, measureOnly);
}

void CRichTooltip::DrawRule(CDC* pDC, int x1, int x2, int y) {
    // The rule takes the text colour in force, so a colour tag before it colours the rule too.
    // LineTo leaves out the end point, so x2 itself is not drawn.
    CPen pen(PS_SOLID, 1, pDC->GetTextColor());
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(x1, y);
    pDC->LineTo(x2, y);
    pDC->SelectObject(old);
}
