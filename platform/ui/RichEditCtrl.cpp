/*
 * Puts a rich edit control on top of a QTextEdit. CRichEditCtrl packs its selection, text and
 * format calls into window messages, and RichDefault answers them by working on the widget's
 * document and cursor. Text comes in as GBK bytes with any line ending and is held with a plain
 * line feed, so a break counts as one character. Mouse events go the other way: the widget looks
 * for a link under the pointer and asks the parent window before Qt handles the event. LinkRangeAt
 * skips the messages and asks the widget directly.
 */
#include "platform/ui/RichEditCtrl.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstring>

#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

// The Qt side of the control: a text edit that knows its window handle, reports changes to the
// parent when the event mask asks for them, and finds link runs. Links are kept as Qt's anchor
// property, which ApplyFormat sets and IsLink reads.
class RichEditWidget : public Bridged<QTextEdit> {
public:
    RichEditWidget(HWND h, QWidget* parent) : Bridged<QTextEdit>(h, parent) {
        // Pasted text arrives without its formatting, so colours and links come from
        // EM_SETCHARFORMAT.
        setAcceptRichText(false);
        setUndoRedoEnabled(false);
        connect(this, &QTextEdit::textChanged, this, [this] {
            // setPlainText emits textChanged just as typing does, so the flag tells the two apart.
            // The mask starts at 0, which also keeps the text set by MakeRichEdit from being
            // reported.
            if (m_settingText || !(m_eventMask & ENM_CHANGE)) return;
            CWnd* w = CWnd::FromHandle(m_hwnd);
            CWnd* parent = w ? w->GetParent() : nullptr;
            // A parent was found through w, so w is not null here.
            if (parent)
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->GetDlgCtrlID()), EN_CHANGE),
                                    reinterpret_cast<LPARAM>(m_hwnd));
        });
    }
    // Replaced as a whole by EM_SETEVENTMASK; ENM_CHANGE is the bit tested before EN_CHANGE goes
    // out.
    DWORD m_eventMask = 0;
    bool m_selectionHidden = false;
    bool m_settingText = false;  // WM_SETTEXT reports no change

    // The run with the link effect around the character at the position.
    bool LinkRange(int position, CHARRANGE& range) const {
        const QTextDocument* doc = document();
        // Qt counts the closing paragraph separator as a character: "abc" gives 4, so the length
        // is 3, and an empty document gives 0 and has no valid position.
        const int length = doc->characterCount() - 1;
        if (position < 0 || position >= length || !IsLink(position)) return false;
        // Grows the run one character at a time in both directions. Just the link effect is
        // compared, so two links that touch come out as one run.
        int first = position, last = position;
        while (first > 0 && IsLink(first - 1)) --first;
        while (last + 1 < length && IsLink(last + 1)) ++last;
        // The end is exclusive: a link on characters 5 to 8 gives 5 and 9.
        range = CHARRANGE{first, last + 1};
        return true;
    }
    // The point is in the viewport's coordinates.
    bool LinkAt(QPoint viewportPoint, CHARRANGE& range) const {
        const QTextCursor at = cursorForPosition(viewportPoint);
        // The cursor falls between characters: the one under the point is
        // the one before or after it, whichever the point lies over.
        const QRect caret = cursorRect(at);
        // With the caret between characters 4 and 5 at x = 40, a point at 37 lies over character 4
        // and one at 42 over character 5. A result of -1 is turned down by LinkRange.
        const int position = viewportPoint.x() < caret.left() ? at.position() - 1 : at.position();
        return LinkRange(position, range);
    }

protected:
    // Qt's own handling would move the caret, so it runs after the parent has declined the link.
    void mousePressEvent(QMouseEvent* e) override {
        if (OfferLink(e, e->button() == Qt::LeftButton ? WM_LBUTTONDOWN : WM_RBUTTONDOWN)) return;
        Bridged<QTextEdit>::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (OfferLink(e, e->button() == Qt::LeftButton ? WM_LBUTTONUP : WM_RBUTTONUP)) return;
        Bridged<QTextEdit>::mouseReleaseEvent(e);
    }

private:
    // charFormat describes the character before the cursor, so the cursor ends at position + 1 to
    // read the one at position. The caller must keep position below the document length.
    bool IsLink(int position) const {
        QTextCursor c(document());
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        return c.charFormat().isAnchor();
    }
    // EN_LINK to the parent; true when it took the message.
    bool OfferLink(QMouseEvent* e, UINT message) {
        CHARRANGE range{};
        if (!LinkAt(e->position().toPoint(), range)) return false;
        CWnd* w = CWnd::FromHandle(m_hwnd);
        CWnd* parent = w ? w->GetParent() : nullptr;
        if (!parent) return false;
        const QPoint p = e->position().toPoint();
        // The point sent in lParam is in the viewport's coordinates, and the range is the whole
        // run, not the single character hit.
        ENLINK link{NMHDR{m_hwnd, static_cast<UINT_PTR>(w->GetDlgCtrlID()), EN_LINK}, message, 0,
                    MAKELPARAM(p.x(), p.y()), range};
        // The parent's handler may destroy this control, after which the members can't be read;
        // the copy can still be tested.
        const HWND h = m_hwnd;
        const LRESULT taken = parent->SendMessage(WM_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link));
        // A destroyed window counts as taken, so the caller returns without running the base
        // handler on it.
        if (taken != 0 || !IsWindow(h)) {
            e->accept();
            return true;
        }
        return false;
    }
};

// Null when there is no window or its widget is of another kind; callers take that as nothing to
// do.
RichEditWidget* Widget(CWnd* w) { return w ? dynamic_cast<RichEditWidget*>(w->Impl()->widget.data()) : nullptr; }

// The pair must be replaced before the single character: in the other order "a\r\nb" would get two
// line breaks. A null pointer gives empty text.
QString Normalised(const char* gbk) {
    QString text = ToQt(gbk ? gbk : "");
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

// Also the last position a cursor can take, which is why Select and EM_POSFROMCHAR limit their
// input to it.
int Length(const RichEditWidget* e) { return e->document()->characterCount() - 1; }

// Sets the anchor at from and the caret at to. With a length of 10, (0, -1) selects 0 to 10 and
// (12, 20) leaves the caret at 10. A reversed pair such as (7, 3) puts the caret at 3, while
// EM_EXGETSEL still reports 3 and 7.
void Select(RichEditWidget* e, LONG from, LONG to) {
    const int length = Length(e);
    if (from < 0) {  // no selection: the caret at the end
        QTextCursor c = e->textCursor();
        c.movePosition(QTextCursor::End);
        e->setTextCursor(c);
        return;
    }
    if (to < 0 || to > length) to = length;
    from = std::min<LONG>(from, length);
    QTextCursor c = e->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    // textCursor returned a copy, so the change shows in the control after this call.
    e->setTextCursor(c);
}

// Starts from an empty format and fills in what the mask names; merging then leaves the other
// properties of the text as they were.
void ApplyFormat(RichEditWidget* e, const CHARFORMAT& cf, bool all) {
    QTextCharFormat f;
    if (cf.dwMask & CFM_COLOR) {
        if (cf.dwEffects & CFE_AUTOCOLOR) f.clearForeground();
        else f.setForeground(QColor(GetRValue(cf.crTextColor), GetGValue(cf.crTextColor), GetBValue(cf.crTextColor)));
    }
    if (cf.dwMask & CFM_LINK) {
        const bool link = (cf.dwEffects & CFE_LINK) != 0;
        f.setAnchor(link);
        // The underline follows the link effect, so taking the link away clears the underline too.
        f.setFontUnderline(link);
    }
    if (cf.dwMask & CFM_BOLD) f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC) f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    // Placed after the link branch so that an explicit underline bit wins: CFM_LINK and
    // CFM_UNDERLINE with just CFE_LINK set give a link without underline.
    if (cf.dwMask & CFM_UNDERLINE) f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    QTextCursor c = e->textCursor();
    // Selects in the copy, so formatting the whole text does not disturb the user's selection.
    if (all) c.select(QTextCursor::Document);
    if (c.hasSelection()) c.mergeCharFormat(f);
    // With an empty selection this sets the format of what is typed next.
    e->mergeCurrentCharFormat(f);
}

// Returns true with the answer in r when the message was dealt with, and false to leave it to the
// caller.
bool RichDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    RichEditWidget* e = Widget(w);
    if (!e) return false;
    switch (msg) {
        case WM_SETTEXT:
            // textChanged is emitted inside setPlainText, so the flag has to be up for exactly
            // that call.
            e->m_settingText = true;
            e->setPlainText(Normalised(reinterpret_cast<const char*>(lParam)));
            e->m_settingText = false;
            *r = TRUE;
            return true;
        case WM_GETTEXTLENGTH: *r = FromQt(e->toPlainText()).GetLength(); return true;
        case EM_GETTEXTLENGTHEX: {
            // Two Chinese characters and an "a" are 3 with GTL_NUMCHARS and 5 bytes without it; a
            // null structure also gives bytes.
            const auto* how = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
            *r = how && (how->flags & GTL_NUMCHARS) ? Length(e) : FromQt(e->toPlainText()).GetLength();
            return true;
        }
        case WM_GETTEXT: {
            const CString text = FromQt(e->toPlainText());
            auto* out = reinterpret_cast<char*>(lParam);
            const int room = static_cast<int>(wParam);
            *r = 0;
            if (!out || room <= 0) return true;
            // The room includes the terminator: with room for 5, at most 4 bytes of text are
            // copied. The result leaves the terminator out.
            const int n = std::min(text.GetLength(), room - 1);
            std::memcpy(out, text.GetString(), static_cast<size_t>(n));
            out[n] = '\0';
            *r = n;
            return true;
        }
        case EM_EXSETSEL: {
            const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
            if (range) Select(e, range->cpMin, range->cpMax);
            *r = e->textCursor().selectionEnd();
            return true;
        }
        case EM_EXGETSEL: {
            if (auto* range = reinterpret_cast<CHARRANGE*>(lParam))
                *range = CHARRANGE{e->textCursor().selectionStart(), e->textCursor().selectionEnd()};
            *r = 0;
            return true;
        }
        // The casts turn -1 back into a negative number, which Select reads as no selection
        // (start) or the end of the text (end).
        case EM_SETSEL: Select(e, static_cast<LONG>(wParam), static_cast<LONG>(lParam)); *r = 0; return true;
        case EM_GETSELTEXT: {
            // Qt marks a paragraph break in selected text with U+2029, which must become a line
            // feed before the conversion to GBK.
            const CString text = FromQt(e->textCursor().selectedText().replace(QChar(0x2029), '\n'));
            // The message carries no buffer size: the caller must have room for the whole
            // selection and its terminator. A null buffer just gets the length.
            if (auto* out = reinterpret_cast<char*>(lParam)) std::memcpy(out, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
            *r = text.GetLength();
            return true;
        }
        case EM_HIDESELECTION: e->m_selectionHidden = wParam != 0; *r = 0; return true;
        case EM_SETCHARFORMAT: {
            const auto* cf = reinterpret_cast<const CHARFORMAT*>(lParam);
            if (cf) ApplyFormat(e, *cf, (wParam & SCF_ALL) != 0);
            *r = cf ? TRUE : FALSE;
            return true;
        }
        // Replaces the selection, or inserts at the caret when it is empty. The m_settingText flag
        // stays down, so EN_CHANGE is reported.
        case EM_REPLACESEL: e->textCursor().insertText(Normalised(reinterpret_cast<const char*>(lParam))); *r = 0; return true;
        case EM_POSFROMCHAR: {
            QTextCursor c(e->document());
            c.setPosition(std::clamp(static_cast<int>(lParam), 0, Length(e)));
            // cursorRect is relative to the viewport; adding the viewport's place gives client
            // coordinates.
            const QPoint p = e->cursorRect(c).topLeft() + e->viewport()->pos();
            if (auto* out = reinterpret_cast<POINTL*>(wParam)) *out = POINTL{p.x(), p.y()};
            *r = MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
            return true;
        }
        case EM_SCROLLCARET: e->ensureCursorVisible(); *r = 0; return true;
        case EM_SETEVENTMASK: *r = e->m_eventMask; e->m_eventMask = static_cast<DWORD>(lParam); return true;
        case EM_GETEVENTMASK: *r = e->m_eventMask; return true;
        case EM_SETREADONLY:
            e->setReadOnly(wParam != 0);
            *r = TRUE;
            return true;
        case WM_GETDLGCODE:
            // With ES_WANTRETURN the control takes Enter itself (a line
            // break, or nothing on one line) instead of the default button.
            *r = DLGC_WANTARROWS | DLGC_HASSETSEL;
            // Other keys, such as Tab, keep their meaning in a dialog.
            if (wParam == VK_RETURN && (w->GetStyle() & ES_WANTRETURN)) *r |= DLGC_WANTALLKEYS;
            return true;
        default: return false;
    }
}

// Builds the widget from the creation data; wnd must already have its handle, since the widget
// stores it for its notifications.
QWidget* MakeRichEdit(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    auto* e = new RichEditWidget(wnd->m_hWnd, parent);
    e->setPlainText(Normalised(cs.lpszName));
    if (cs.style & ES_READONLY) e->setReadOnly(true);
    if (!(cs.style & ES_MULTILINE)) {
        // One line: no wrapping and no scroll bars.
        e->setLineWrapMode(QTextEdit::NoWrap);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return e;
}

struct Registrar {
    Registrar() {
        RegisterWidgetFactory(RICHEDIT_CLASS, &MakeRichEdit);
        RegisterControlDefault(RICHEDIT_CLASS, &RichDefault);
        RegisterTemplateControl(RICHEDIT_CLASS, []() -> CWnd* { return new RuntimeControl<CRichEditCtrl>; });
    }
} s_registrar;

LRESULT Send(const CRichEditCtrl* c, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(c->GetSafeHwnd(), msg, wParam, lParam);
}

}  // namespace

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

CRichEditCtrl::CRichEditCtrl() = default;
CRichEditCtrl::~CRichEditCtrl() = default;
BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
LRESULT CRichEditCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
    CHARRANGE cr{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
    SetSel(cr);
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { Send(this, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::GetSel(CHARRANGE& cr) const { Send(this, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) { Send(this, EM_HIDESELECTION, bHide, bPerm); }
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
    return static_cast<BOOL>(Send(this, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    // Null is sent as empty text, which deletes the selection.
    Send(this, EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : ""));
}
CString CRichEditCtrl::GetSelText() const {
    CHARRANGE cr{};
    GetSel(cr);
    // A character takes at most two bytes in GBK, and the extra two hold the terminator: 3 Chinese
    // characters need 7 bytes and get 8. The zero fill leaves an empty string if the message goes
    // unanswered.
    std::vector<char> buffer(static_cast<size_t>(std::max<LONG>(0, cr.cpMax - cr.cpMin)) * 2 + 2, '\0');
    Send(this, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}
long CRichEditCtrl::GetTextLength() const {
    GETTEXTLENGTHEX how{GTL_NUMCHARS, 0};
    return static_cast<long>(Send(this, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how)));
}
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) { return static_cast<DWORD>(Send(this, EM_SETEVENTMASK, 0, dwEventMask)); }
CPoint CRichEditCtrl::PosFromChar(UINT nChar) const {
    POINTL at{0, 0};
    // Reads the point from the structure, since the packed result has just 16 bits for a
    // coordinate.
    Send(this, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), static_cast<LPARAM>(nChar));
    return CPoint(at.x, at.y);
}
bool CRichEditCtrl::LinkRangeAt(POINT pt, CHARRANGE& range) const {
    RichEditWidget* e = Widget(const_cast<CRichEditCtrl*>(this));
    // Undoes the shift EM_POSFROMCHAR adds: with the viewport at (1, 1), client point (41, 11) is
    // looked up at (40, 10).
    return e && e->LinkAt(QPoint(pt.x, pt.y) - e->viewport()->pos(), range);
}
