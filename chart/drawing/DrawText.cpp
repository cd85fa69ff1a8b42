/*
 * Keeps one line of text in a fixed byte field, draws it at the anchors and edits it through a
 * child edit box. A key goes from OnKey to StartEdit, which opens the box; CDrawLEdit::OnKillFocus
 * ends the edit and hands the text to UpdateText, which stores, measures and commits it. The
 * measured size in m_textSize then gives the tool its rectangle in PlaceFromAnchors, so measuring
 * and drawing must use the same string and font.
 */
#include "chart/drawing/DrawText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/PendingKeyInput.h"
#include "app/SystemUtils.h"
#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/Archive.h"
#include "platform/GbkText.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

namespace {

// Also serves as a marker: StartEdit opens an empty box when the stored text equals it.
constexpr const char* kPlaceholder = "请输入文本";


}  // namespace

// ---- the edit box ----

void CDrawLEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Enter (13) and Esc (27) both end the edit through the same path, so Esc keeps the typed text
    // too.
    if (nChar == 13 || nChar == 27) {
        OnKillFocus(nullptr);
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

// Hiding the box or moving the focus can bring another focus loss back into this method. m_bEnding
// turns such nested calls away, so it is set before the first step and cleared after the last one.
void CDrawLEdit::OnKillFocus(CWnd* pNewWnd) {
    if (m_bEnding) return;
    m_bEnding = TRUE;
    CEdit::OnKillFocus(pNewWnd);
    CString text;
    GetWindowText(text);
    // Ended by a key or a press (not by the focus going elsewhere), the
    // keyboard goes back to the chart the box sits on.
    const bool hadFocus = GetSafeHwnd() && CWnd::GetFocus() == this;
    if (m_pOwner) m_pOwner->UpdateText(text);
    ShowWindow(SW_HIDE);
    if (CWnd* host = GetParent(); hadFocus && host) host->SetFocus();
    m_bEnding = FALSE;
}

// Enter and Esc are taken at key down and reported as handled, so they are not dispatched to the
// edit control. Other keys, Delete included, go on to CEdit.
BOOL CDrawLEdit::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_DELETE || pMsg->wParam == VK_ESCAPE)) {
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) {
            OnKillFocus(nullptr);
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

// ---- the tool ----

CDrawText::CDrawText(const CRect& rect, CVqMinuteFigure* figure) : CDrawLineBase(rect, figure) {
    // The terminating NUL is not copied; the zeros m_szText starts with supply it.
    std::memcpy(m_szText, kPlaceholder, std::strlen(kPlaceholder));
    LoadDefaultStyle("Text");
    LoadDefaultFont("Text");
    MakeFont();
}

CDrawText::~CDrawText() {
    // The window is destroyed here while its CDrawLEdit object still exists; the unique_ptr frees
    // that object only after this body.
    if (m_pEdit && m_pEdit->GetSafeHwnd()) m_pEdit->DestroyWindow();
}

// An empty name or a failed creation leaves the font as it was. While there is none, TextFont
// falls back to the chart's inner font.
void CDrawText::MakeFont() {
    if (m_strFontName.IsEmpty()) return;
    if (CFont* font = CreateFontObject(m_strFontName.GetString(), m_nFontSize, m_nFontType)) m_pFont.reset(font);
}

CFont* CDrawText::TextFont() const {
    return m_pFont ? m_pFont.get() : chartenv::Font(chartenv::kFontInner);
}

// Reading must follow the order of writing: the base data, a LONG of 0, then the whole 256-byte
// field, whatever the length of the text. The value read for the LONG is dropped.
void CDrawText::Serialize(CArchive& ar) {
    CDrawLineBase::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(0);
        ar.Write(m_szText, sizeof m_szText);
    } else {
        LONG reserved = 0;
        ar >> reserved;
        ar.ReadExact(m_szText, sizeof m_szText);
    }
}

void CDrawText::CopyFrom(CUserDrawing& other) {
    CDrawLineBase::CopyFrom(other);
    // The font object belongs to one tool alone, so the copy builds its own from the name, size
    // and type it now holds.
    MakeFont();
}

// The search is bounded by the field because a text that fills all 256 bytes has no NUL; its
// length is then the whole field.
CString CDrawText::GetText() const {
    const void* end = std::memchr(m_szText, 0, sizeof m_szText);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - m_szText) : sizeof m_szText;
    return CString(m_szText, static_cast<int>(length));
}

CString CDrawText::DrawnText() const {
    CString text = GetText();
    text.Trim();
    return " " + text;
}

HCURSOR CDrawText::GetHandleCursor(int handle) const {
    return (handle >= 1 && handle <= 8) || handle < 0 ? LoadCursor(nullptr, IDC_SIZEALL) : nullptr;
}

CLineSegment CDrawText::GetLine(int index) {
    return BoxEdge(index);
}

// The anchors' rectangle decides whether the tool is in view. The text is then measured with the
// tool's font selected, and m_rect gets the measured size before DrawLines and the tracker use it.
void CDrawText::DrawContent(CDC* dc, int) {
    if (!m_pFigure || !dc) return;
    CRect rect;
    if (!AnchorsToRect(m_anchors, rect)) return;
    m_rect = rect;
    const CRect clip = m_pFigure->GetBoundsRect();
    if (!IntersectsRect(clip)) return;
    CFont* font = TextFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    if (m_bDragging) {
        // The tag bit is set for the length of the preview call only, so the normal drawing below
        // runs without it.
        m_wTag |= kTagPreview;
        DrawPreview(dc);
        m_wTag &= ~kTagPreview;
    }
    m_textSize = dc->GetTextExtent(DrawnText());
    PlaceFromAnchors(m_rect);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    DrawLines(dc);
    if (m_pFigure->IsCurrentTool(this)) DrawTracker(dc, 1, clip);
    else m_bDragging = FALSE;
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

// The width is the measured text plus 16 pixels: an extent of 80 x 16 at (100,50) gives
// (100,50)-(196,66). UpdateText adds the same 16, and the two must stay equal or a committed
// rectangle would change at the next draw.
BOOL CDrawText::PlaceFromAnchors(CRect& out) {
    if (!AnchorsToRect(m_anchors, out)) return FALSE;
    // Not measured yet (loaded, not drawn): the size it was stored with.
    const CSize size = m_textSize.cx > 0 || m_textSize.cy > 0 ? CSize(m_textSize.cx + 16, m_textSize.cy)
                                                              : CSize(m_rect.Width(), m_rect.Height());
    out = CRect(out.left, out.top, out.left + size.cx, out.top + size.cy);
    return TRUE;
}

CSize CDrawText::MeasureText(CVqView* host) const {
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    const CString text = DrawnText();
    // Without a window there is no device context to measure with, so the size is estimated at 8
    // pixels per unit of length and 16 high: a drawn text of length 11 gives 88 x 16.
    if (!window || !window->GetSafeHwnd()) return CSize(static_cast<int>(text.GetLength()) * 8, 16);
    CClientDC dc(window);
    CFont* font = TextFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const CSize size = dc.GetTextExtent(text);
    // The old font goes back before the device context is released at the end of the method.
    if (old) dc.SelectObject(old);
    return size;
}

// Draws the text in the pen's colour, one pixel below the top edge. The font and the transparent
// background are left to the callers, DrawContent and DrawPreview.
void CDrawText::DrawLines(CDC* dc) {
    const CLineSegment top = GetLine(1);
    if (top.IsNull()) return;
    const COLORREF old = dc->SetTextColor(m_pen.lopnColor);
    const CString text = DrawnText();
    dc->TextOut(top.GetEnds().left, top.GetEnds().top + 1, text, text.GetLength());
    dc->SetTextColor(old);
}

// Sets the transparent mode itself because DrawContent calls it before setting its own.
void CDrawText::DrawPreview(CDC* dc) {
    if (!m_pFigure || !dc) return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CFont* font = TextFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    DrawLines(dc);
    if (oldFont) dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
}

// The whole rectangle counts as the tool's body, so a hit inside answers -1 and begins a drag.
int CDrawText::MouseHit(CPoint point, CVqView* host, int kind, UINT flags) {
    if (m_rect.PtInRect(point)) {
        BeginTrack(point.x, point.y, host, kind, flags);
        return -1;
    }
    // A press outside the text ends its edit.
    if (kind && m_pEdit && m_pEdit->GetSafeHwnd() && m_pEdit->IsWindowVisible()) m_pEdit->OnKillFocus(nullptr);
    return CDrawLineBase::MouseHit(point, host, kind, flags);
}

// Handles 1 to 8 move the text and do not resize it, since its size comes from the text itself. A
// start point of (-1,-1) means no drag is under way. The start point advances with each step: from
// (10,10) to (15,12) the offset is (5,2), and the next one counts from (15,12).
void CDrawText::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    if (m_ptDragStart == CPoint(-1, -1)) return;
    if (handle >= 1 && handle <= 8) {
        CRect moved = m_rect;
        moved.OffsetRect(point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
        m_ptDragStart = point;
        SetRectOnHost(moved, host);
    } else if (handle < 0) {
        TrackWhole(point, host);
    }
}

// Keys other than the arrows are reported as handled even when StartEdit declines them.
int CDrawText::OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) {
    if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN)
        return CDrawLineBase::OnKey(key, repeat, flags, host);
    StartEdit(key, host);
    return 1;
}

BOOL CDrawText::StartEdit(UINT key, CVqView* host) {
    // The range 33 to 47 also holds Delete (46), so that key does not open an edit.
    if (key == VK_TAB || key == VK_ESCAPE || (key >= 33 && key <= 47) || (key >= 112 && key <= 135)) return FALSE;
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (!window || !window->GetSafeHwnd()) return FALSE;
    // Remembered because the edit ends in a focus message that carries no host; UpdateText takes
    // it from here.
    m_pEditHost = host;
    CSize space(8, 16);
    {
        CClientDC dc(window);
        CFont* font = TextFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        space = dc.GetTextExtent(" ");
        if (old) dc.SelectObject(old);
    }
    const CString text = GetText();
    // The widest of three wins: a text of length 10, a space 8 pixels wide and a rectangle of 120
    // compare 80, 144 and 120, so the box gets 144.
    const int width = std::max({static_cast<int>(text.GetLength()) * space.cx, 18 * static_cast<int>(space.cx),
                                m_rect.Width()});
    const CRect area = host->LogicalToDevice(CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + space.cy));
    // The box is created at the first edit and only hidden when an edit ends; later edits place
    // and fill it again. After a failed creation the object is dropped, so the next key tries
    // afresh.
    if (!m_pEdit) {
        m_pEdit = std::make_unique<CDrawLEdit>(this);
        if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, area, window, kEditId)) {
            m_pEdit.reset();
            return FALSE;
        }
        if (CFont* font = TextFont()) m_pEdit->SetFont(font);
    }
    if (!m_pEdit->IsWindowVisible()) m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->MoveWindow(&area);
    m_pEdit->SetWindowText(text == kPlaceholder ? "" : text.GetString());
    m_pEdit->SetFocus();
    // The second call removes the selection the first one made, so the next character typed does
    // not replace the existing text.
    m_pEdit->SetSel(0, -1);
    m_pEdit->SetSel(-1, -1);
    // The character of the key that started the edit goes on to the edit
    // box (the window that has the keyboard now), and the child frame drops
    // the copy of it the page hands on. An edit started by a character
    // leaves no copy behind.
    const MSG* current = CWnd::GetCurrentMessage();
    if (!current || current->message != WM_CHAR) SwallowNextCharFlag() = 1;
    return TRUE;
}

void CDrawText::UpdateText(const CString& text) {
    if (text == GetText()) return;
    // Cut at a whole character: half a GBK character is never stored.
    gbk::CopyToField(m_szText, sizeof m_szText, text.view(), false);
    CVqView* host = m_pEditHost ? m_pEditHost : GetOwnHost();
    // Measured in the font it is drawn in, so that the rectangle saved now
    // is the one the next draw gives it.
    m_textSize = MeasureText(host);
    // A nonzero result means the new rectangle was taken, and nothing is left to do here.
    if (SetRectOnHost(CRect(m_rect.left, m_rect.top, m_rect.left + m_textSize.cx + 16, m_rect.top + m_textSize.cy),
                      host))
        return;
    // A new text as wide as the old one moves nothing, and is saved all the same.
    if (host && m_pFigure) host->RedrawObject(m_pFigure);
    SaveDrawings();
}

void CDrawText::EditProperties(int, CVqView* host) {
    if (!host || !m_pFigure) return;
    // One byte more than the field, so a text of the full 256 bytes still ends in a NUL. Text and
    // font go to the sheet as copies and are taken over only on OK; the state word is passed by
    // its own address.
    char text[kTextBytes + 1] = {};
    std::memcpy(text, m_szText, sizeof m_szText);
    DrawingFontBlock font{};
    gbk::CopyToField(font.face, sizeof font.face, m_strFontName.view());
    font.size = m_nFontSize;
    font.type = m_nFontType;
    const DrawingPropertyRecord extra[] = {
        {kPropStateWord, &m_dwState, static_cast<int>(sizeof m_dwState)},
        {kPropText, text, kTextBytes},
        {kPropTextPage, &font, static_cast<int>(sizeof font)},
    };
    const CString before = GetText();
    if (ShowProperties(host, extra, 3) != IDOK) return;
    m_strFontName = CString(font.face, static_cast<int>(strnlen(font.face, sizeof font.face)));
    m_nFontSize = font.size;
    m_nFontType = font.type;
    // The new font must exist before UpdateText runs, which measures the text with it.
    MakeFont();
    const CString after(text, static_cast<int>(strnlen(text, kTextBytes)));
    if (after != before) UpdateText(after);
}
