// Standard controls over Qt widgets, window subclassing and the template
// controls of the dialog runtime.
//
// Input reaches a control as the system's messages first (WndWidget's
// translation); only when the message comes through to the control class's
// default handling does the Qt widget get the event. That is how a system
// class attached to a control sees its messages first.
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QStylePainter>
#include <QStyleOptionComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QResizeEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include <set>

#include "platform/GbkText.h"
#include "platform/HandleRegistry.h"
#include "platform/SysColors.h"
#include "platform/ui/ButtonCaption.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ListBoxTopIndex.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/detail/ControlWidget.h"
#include "platform/ui/detail/UiPrivate.h"
#include "platform/ui/detail/WndWidget.h"

using namespace uidetail;

namespace {

// --- "did the message reach the default handling?" ---------------------------

struct DefaultSlot {
    // The window and message now being sent. NoteDefaultReached compares both, so messages that a
    // handler sends elsewhere in the meantime do not count.
    HWND hwnd;
    UINT message;
    bool reached;
    bool charReached = false;  // a key-down's character reached it too
};
// The slot of the send in progress, null between sends. Each sender keeps the previous value and
// puts it back, so a send started inside a handler does not disturb the outer one.
DefaultSlot* g_slot = nullptr;

void NoteDefaultReached(HWND h, UINT message) {
    if (!g_slot || g_slot->hwnd != h) return;
    if (g_slot->message == message) g_slot->reached = true;
    // The character of a key is sent within the same key-down, so it is noted in that slot
    // although its message number differs.
    if (message == WM_CHAR && g_slot->message == WM_KEYDOWN) g_slot->charReached = true;
}

// --- edit offsets ----------------------------------------------------------------

// The program's text is GBK: an edit box's selection offsets count its bytes
// (a Chinese character two), and in a multi-line box a line break counts as
// the two bytes of CR LF.
int CharBytes(const QString& text, int at, int units, bool lineBreaksTwo) {
    // The length comes from converting the one character to the program's encoding: 1 for "a", 2
    // for a Chinese character. The flag lets the single LF of the widget count as the CR LF of the
    // window's text.
    if (lineBreaksTwo && text[at] == QLatin1Char('\n')) return 2;
    return FromQt(text.mid(at, units)).GetLength();
}
int UnitsAt(const QString& text, int at) {
    // A character outside the basic plane takes two QChars and must be converted as a pair. A lone
    // high surrogate at the end of the text counts as one unit.
    return text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
}
// Walks the text from its start and adds up the bytes. In "a中b" the widget offset 2 gives 1 + 2 =
// 3. An offset behind the end gives the length of the whole text in bytes.
int GbkOffsetOf(const QString& text, int widgetOffset, bool lineBreaksTwo) {
    int bytes = 0;
    for (int at = 0; at < std::min(widgetOffset, static_cast<int>(text.size()));) {
        const int units = UnitsAt(text, at);
        bytes += CharBytes(text, at, units, lineBreaksTwo);
        at += units;
    }
    return bytes;
}
// The widget offset of the character at that byte offset, or of the one the
// offset falls into.
int WidgetOffsetOf(const QString& text, int gbkOffset, bool lineBreaksTwo) {
    // The reverse walk stops as soon as the bytes passed reach the offset. In "a中b" offset 3 gives
    // 2; offset 2, in the middle of the Chinese character, also gives 2, the place behind it.
    // Offsets past the end give the text's size.
    int at = 0;
    for (int bytes = 0; at < text.size() && bytes < gbkOffset;) {
        const int units = UnitsAt(text, at);
        bytes += CharBytes(text, at, units, lineBreaksTwo);
        at += units;
    }
    return at;
}

// --- template controls and subclassing ---------------------------------------

std::set<const CWnd*>& RuntimeObjects() {
    // Holds the control objects the runtime made itself. CWnd::FromHandlePermanent hides them from
    // the program, and ControlDefault deletes one whose window was taken over. The set is not
    // destroyed at exit, so controls that go late can still be looked up in it.
    static auto* s = new std::set<const CWnd*>;
    return *s;
}
// Subclassing object -> the object that had the window before.
std::map<CWnd*, CWnd*>& Supers() {
    // SubclassWindow makes an entry. UnsubclassWindow uses it to give the window back, and
    // ControlDefault removes it when the window is destroyed.
    static auto* m = new std::map<CWnd*, CWnd*>;
    return *m;
}

void Notify(HWND h, WORD code) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return;
    CWnd* parent = w->GetParent();
    if (!parent) return;
    // Sent and not posted: the parent's handler has run when this returns, and it may have
    // destroyed the control. Callers that go on afterwards must check the window first. The
    // control id is in the low word, the code in the high word.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->GetDlgCtrlID()), code),
                        reinterpret_cast<LPARAM>(h));
}

DWORD StyleOf(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    // A window that is gone reads as style 0, so the style tests in the widgets simply come out
    // false.
    return w ? w->GetStyle() : 0;
}

bool IsAutoRadio(const CWnd* w) {
    // Judged by window class and style and not by the C++ type, so a button attached to a program
    // class counts as well.
    return w && w->GetClassNameText().CompareNoCase("Button") == 0 &&
           (w->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// A click on an automatic radio button checks it and clears the other
// automatic radio buttons of its group: the siblings from the last one with
// WS_GROUP at or before it up to the next one with WS_GROUP.
void CheckAutoRadioGroup(HWND h) {
    CWnd* clicked = CWnd::FromHandle(h);
    if (!IsAutoRadio(clicked)) return;
    CWnd* first = clicked;
    // Walks back to the start of the group. With siblings A (WS_GROUP), B, C and D (WS_GROUP), a
    // click on C goes back to A; the loop below then covers A to C and stops at D. Without a
    // WS_GROUP sibling the walk ends at the first one.
    while (!(first->GetStyle() & WS_GROUP)) {
        CWnd* previous = first->GetWindow(GW_HWNDPREV);
        if (!previous) break;
        first = previous;
    }
    for (CWnd* c = first; c; c = c->GetWindow(GW_HWNDNEXT)) {
        // The first sibling carries WS_GROUP itself and must not end the loop. Other kinds of
        // control inside the group are passed over without ending it.
        if (c != first && (c->GetStyle() & WS_GROUP)) break;
        if (IsAutoRadio(c)) c->SendMessage(BM_SETCHECK, c == clicked ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Push buttons, default push buttons and owner-drawn buttons.
class PushWidget : public Bridged<QPushButton> {
public:
    PushWidget(HWND h, QWidget* parent) : Bridged<QPushButton>(h, parent) {
        connect(this, &QPushButton::clicked, this, [this] { Notify(m_hwnd, BN_CLICKED); });
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if ((StyleOf(m_hwnd) & BS_TYPEMASK) != BS_OWNERDRAW) {
            // Taken from the window style at each paint, because BM_SETSTYLE may change the type
            // while the button is on screen.
            setDefault((StyleOf(m_hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            QPushButton::paintEvent(e);
            return;
        }
        CWnd* w = CWnd::FromHandle(m_hwnd);
        if (!w) return;
        // The bitmap needs at least one pixel each way, even for a button of no size.
        const QSize sz = size().expandedTo(QSize(1, 1));
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap bmp;
        bmp.CreateBitmap(sz.width(), sz.height(), 1, 32, nullptr);
        CBitmap* old = mem.SelectObject(&bmp);
        mem.FillSolidRect(0, 0, sz.width(), sz.height(), GetSysColor(COLOR_BTNFACE));
        UINT state = 0;
        if (isDown()) state |= ODS_SELECTED;
        if (!w->IsWindowEnabled()) state |= ODS_DISABLED;
        if (TrackedFocus() == m_hwnd) state |= ODS_FOCUS;
        CWnd* parent = w->GetParent();
        if (parent) {
            // Only the dialog knows its default button, so it is asked. The flag in the high word
            // tells a real answer from the 0 of a parent that is no dialog.
            const LRESULT def = parent->SendMessage(DM_GETDEFID);
            if (HIWORD(def) == DC_HASDEFID && LOWORD(def) == w->GetDlgCtrlID()) state |= ODS_DEFAULT;
        }
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(w->GetDlgCtrlID()), 0, ODA_DRAWENTIRE, state, m_hwnd,
                           mem.GetSafeHdc(), RECT{0, 0, sz.width(), sz.height()}, 0};
        const LRESULT handled = parent ? parent->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID),
                                                            reinterpret_cast<LPARAM>(&dis))
                                       : 0;
        // Unhandled by the parent: the button's own object draws.
        if (!handled)
            if (CWnd* self = CWnd::FromHandle(m_hwnd); self && self->IsKindOf(RUNTIME_CLASS(CButton)))
                static_cast<CButton*>(self)->DrawItem(&dis);
        // The picture is taken while the bitmap is still selected. Then the old bitmap goes back
        // into the DC, so that the local one can be destroyed at the end.
        const QImage img = FromImageData(mem.GetImageData());
        mem.SelectObject(old);
        QPainter p(this);
        p.drawImage(0, 0, img);
    }
};

class CheckWidget : public Bridged<QCheckBox> {
public:
    CheckWidget(HWND h, QWidget* parent, bool tristate) : Bridged<QCheckBox>(h, parent) {
        setTristate(tristate);
        // Qt emits clicked for a click but not for a check state set in code, so BM_SETCHECK
        // changes the box without a BN_CLICKED to the parent.
        connect(this, &QCheckBox::clicked, this, [this] { Notify(m_hwnd, BN_CLICKED); });
    }
};
class RadioWidget : public Bridged<QRadioButton> {
public:
    RadioWidget(HWND h, QWidget* parent) : Bridged<QRadioButton>(h, parent) {
        setAutoExclusive(false);  // the group is the dialog's sibling order, not the widget's parent
        connect(this, &QRadioButton::clicked, this, [this] {
            // The group is brought up to date first, so the parent's handler already reads the new
            // choice.
            CheckAutoRadioGroup(m_hwnd);
            Notify(m_hwnd, BN_CLICKED);
        });
    }
};
class GroupWidget : public Bridged<QGroupBox> {
public:
    GroupWidget(HWND h, QWidget* parent) : Bridged<QGroupBox>(h, parent) {}
};

// Asks the parent for the control's colours (WM_CTLCOLOREDIT /
// WM_CTLCOLORSTATIC, answered by the parent or by the control's reflected
// handler) and paints with them: the brush's colour behind, the DC's text
// colour for the text (a hollow brush: nothing behind). Without an answer
// the widget keeps its own look.
void ApplyCtlColor(QWidget* widget, HWND h, UINT message, bool greyText = false) {
    CWnd* w = CWnd::FromHandle(h);
    CWnd* parent = w ? w->GetParent() : nullptr;
    if (!parent) return;
    // A memory DC that exists only to carry the colours: the parent's handler sets the text colour
    // in it, and nothing is drawn.
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return;
    const COLORREF defaultText = GetSysColor(COLOR_WINDOWTEXT);
    // Preset, so a parent that returns a brush without choosing a text colour gets the window text
    // colour.
    dc.SetTextColor(defaultText);
    const LRESULT r = parent->SendMessage(message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(h));
    // The answer is used as a CBrush pointer. The brush has to outlive the handler that returned
    // it, because its style and colour are read after the call.
    auto* brush = reinterpret_cast<CBrush*>(r);
    // The parent's handler may have destroyed the control; then the widget must not be touched any
    // more.
    if (!brush || !IsWindow(h)) return;
    // A hollow brush leaves the parent's pixels behind the text.
    const bool hollow = brush->GetLogBrush().lbStyle == BS_NULL;
    QPalette pal = widget->palette();
    const COLORREF back = brush->GetLogBrush().lbColor;
    const QColor backColour(GetRValue(back), GetGValue(back), GetBValue(back));
    const COLORREF text = dc.GetTextColor();
    const QColor textColour(GetRValue(text), GetGValue(text), GetBValue(text));
    // Both pairs of roles are set because edits paint with Base and Text, labels with Window and
    // WindowText.
    pal.setColor(QPalette::Base, backColour);
    pal.setColor(QPalette::Window, backColour);
    pal.setColor(QPalette::Text, textColour);
    pal.setColor(QPalette::WindowText, textColour);
    // Only the disabled colour group turns grey, so the same palette still shows the parent's
    // colour once the control is enabled.
    if (greyText) {
        const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
        const QColor greyColour(GetRValue(grey), GetGValue(grey), GetBValue(grey));
        pal.setColor(QPalette::Disabled, QPalette::Text, greyColour);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, greyColour);
    }
    // Counts real changes only. The second test compares with the value set below: the background
    // is to be filled exactly when the brush is not hollow.
    if (pal != widget->palette() || widget->autoFillBackground() == hollow) ++ControlColourChanges();
    // This runs inside a paint event, and setting a palette asks for another repaint. Setting it
    // unchanged each time would keep the control painting without end.
    if (pal != widget->palette()) widget->setPalette(pal);
    widget->setAutoFillBackground(!hollow);
}

// An edit box asks as an edit while enabled; disabled it asks as a static
// (the dialog's face by default) and draws its text grey, so that it does
// not look as if it took input.
void ApplyEditColor(QWidget* widget, HWND h) {
    // The enabled state is read at each paint, so enabling or disabling the box needs no colour
    // handling of its own.
    if (widget->isEnabled()) {
        ApplyCtlColor(widget, h, WM_CTLCOLOREDIT);
        return;
    }
    ApplyCtlColor(widget, h, WM_CTLCOLORSTATIC, true);
}

class EditWidget : public Bridged<QLineEdit> {
public:
    EditWidget(HWND h, QWidget* parent) : Bridged<QLineEdit>(h, parent) {
        connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
            CWnd* w = CWnd::FromHandle(m_hwnd);
            // Text set while the control is being created is marked with m_syncing and sends no
            // notification.
            if (!w || m_syncing) return;
            // Stored before the parent hears of it, since an EN_CHANGE handler usually reads the
            // window's text at once.
            w->Impl()->text = FromQt(t);
            Notify(m_hwnd, EN_CHANGE);
        });
    }
    bool m_syncing = false;

protected:
    void paintEvent(QPaintEvent* e) override {
        ApplyEditColor(this, m_hwnd);
        Bridged<QLineEdit>::paintEvent(e);
    }
};

// A multi-line edit: the window's text holds its lines with CR LF, as the
// system's does; the widget holds them with LF. Offsets count CR LF as two.
QString LinesToQt(const char* text) { return ToQt(text).remove(QLatin1Char('\r')); }
// The argument is a copy, so replacing inside it leaves the widget's text alone. "a", LF, "b"
// becomes four bytes, which agrees with the line break counting two in the offsets.
CString LinesFromQt(QString text) { return FromQt(text.replace(QLatin1Char('\n'), QLatin1String("\r\n"))); }

class MultiEditWidget : public Bridged<QPlainTextEdit> {
public:
    MultiEditWidget(HWND h, QWidget* parent) : Bridged<QPlainTextEdit>(h, parent) {
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            CWnd* w = CWnd::FromHandle(m_hwnd);
            if (!w || m_syncing) return;
            // The whole text is converted at each change, so the window's text holds CR LF before
            // EN_CHANGE goes out.
            w->Impl()->text = LinesFromQt(toPlainText());
            Notify(m_hwnd, EN_CHANGE);
        });
    }
    // A widget offset as the window's (each line break two characters), and back.
    // Offsets of the window's text count GBK bytes, a line break as two.
    int ToWindowOffset(int at) const { return GbkOffsetOf(toPlainText(), at, true); }
    int FromWindowOffset(int at) const { return WidgetOffsetOf(toPlainText(), at, true); }
    bool m_syncing = false;
    // The right press came through to the default handling: the box's own
    // menu may follow. A window that takes the press shows its own menu.
    bool m_rightPressDefault = false;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override {
        // Only a menu asked for with the mouse depends on the press; one asked for from the
        // keyboard passes. The flag is cleared on use, so one press allows one menu.
        if (!m_rightPressDefault && e->reason() == QContextMenuEvent::Mouse) {
            e->accept();
            return;
        }
        m_rightPressDefault = false;
        Bridged<QPlainTextEdit>::contextMenuEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        ApplyEditColor(this, m_hwnd);
        Bridged<QPlainTextEdit>::paintEvent(e);
    }
};

// Whether a static of this style draws "&" as a mnemonic mark: the text
// kinds (left, centred, right, simple, left without wrapping) without
// SS_NOPREFIX.
bool StaticTakesMnemonic(DWORD style) {
    const DWORD kind = style & 0x1F;
    return (kind <= SS_RIGHT || kind == 0x0B || kind == 0x0C) && !(style & SS_NOPREFIX);
}

class StaticWidget : public Bridged<QLabel> {
public:
    StaticWidget(HWND h, QWidget* parent) : Bridged<QLabel>(h, parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        // A disabled label's text is grey, whatever colour the parent gives.
        ApplyCtlColor(this, m_hwnd, WM_CTLCOLORSTATIC, true);
        // A plain label draws "&" as it stands; the control's mnemonic is
        // drawn as the buttons draw theirs.
        if (!text().contains(QLatin1Char('&')) || !StaticTakesMnemonic(StyleOf(m_hwnd))) {
            // Text without a mark goes through the label's own painting; only a text with "&" is
            // drawn here by hand.
            Bridged<QLabel>::paintEvent(e);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        QStyleOption option;
        option.initFrom(this);
        int flags = static_cast<int>(alignment()) | Qt::TextShowMnemonic;
        if (wordWrap()) flags |= Qt::TextWordWrap;
        // When the style does not underline shortcuts, the "&" is still taken out of the drawn
        // text and only the underline is missing.
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) flags |= Qt::TextHideMnemonic;
        style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(), foregroundRole());
    }
};

// Paints one owner-drawn row into r (the control's client coordinates): the
// parent draws it (WM_DRAWITEM), else the control object's DrawItem.
void PaintOwnerDrawnRow(QPainter* p, HWND h, UINT ctlType, int row, UINT state, ULONG_PTR data, const QRect& r) {
    CWnd* w = CWnd::FromHandle(h);
    // An empty rectangle would ask for a bitmap without pixels.
    if (!w || r.isEmpty()) return;
    CDC mem;
    CBitmap bitmap;
    if (!mem.CreateCompatibleDC(nullptr) || !bitmap.CreateBitmap(r.width(), r.height(), 1, 32, nullptr)) return;
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, r.width(), r.height(), GetSysColor(COLOR_WINDOW));
    mem.SelectObject(w->GetFont());
    // The owner is given the row's place in the control, while the bitmap holds just the row.
    // Shifting the origin joins the two: for a row at y = 40, drawing at y = 40 lands on the
    // bitmap's first line.
    mem.SetViewportOrg(-r.left(), -r.top());
    DRAWITEMSTRUCT dis{ctlType, static_cast<UINT>(w->GetDlgCtrlID()), static_cast<UINT>(row),
                       ODA_DRAWENTIRE, state, h, mem.GetSafeHdc(), FromQRect(r), data};
    CWnd* parent = w->GetParent();
    // The parent is asked first. An answer of 0 means it did not draw, and then the control
    // object's own DrawItem does.
    const LRESULT handled = parent ? parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis)) : 0;
    if (!handled) {
        if (w->IsKindOf(RUNTIME_CLASS(CListBox))) static_cast<CListBox*>(w)->DrawItem(&dis);
        else if (w->IsKindOf(RUNTIME_CLASS(CComboBox))) static_cast<CComboBox*>(w)->DrawItem(&dis);
    }
    mem.SetViewportOrg(0, 0);
    const QImage img = FromImageData(mem.GetImageData());
    mem.SelectObject(old);
    p->drawImage(r.topLeft(), img);
}

class ComboWidget : public Bridged<QComboBox> {
public:
    ComboWidget(HWND h, QWidget* parent) : Bridged<QComboBox>(h, parent) {
        // activated comes from a choice by the user, not from an index set in code, so
        // CB_SETCURSEL sends no CBN_SELCHANGE.
        connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { Notify(m_hwnd, CBN_SELCHANGE); });
    }

protected:
    // The height a template or Create gives a drop-down combo box includes
    // its dropped list; the box itself is one field high.
    void resizeEvent(QResizeEvent* e) override {
        Bridged<QComboBox>::resizeEvent(e);
        // Remembers the height others asked for. The resize made by FitHeight comes back here too
        // and must not replace it, or the box could not grow again with a larger font.
        if (!m_fitting) m_requested = e->size().height();
        FitHeight();
    }
    void changeEvent(QEvent* e) override {
        Bridged<QComboBox>::changeEvent(e);
        if (e->type() == QEvent::FontChange) FitHeight();
    }
    // An owner-drawn drop-down list shows its chosen row in its field as its
    // owner draws it (ODS_COMBOBOXEDIT), not as the row's text.
    void paintEvent(QPaintEvent* e) override {
        if (!(StyleOf(m_hwnd) & CBS_OWNERDRAWFIXED) || isEditable()) {
            Bridged<QComboBox>::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // Text and icon are emptied so the style draws only the frame and the arrow; the owner
        // fills the field below.
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const int row = currentIndex();
        // Without a chosen row the field stays as the style drew it, and the owner is not asked.
        if (row < 0) return;
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        const ULONG_PTR data = static_cast<ULONG_PTR>(itemData(row, Qt::UserRole).toULongLong());
        UINT state = ODS_COMBOBOXEDIT;
        if (hasFocus()) state |= ODS_SELECTED | ODS_FOCUS;
        PaintOwnerDrawnRow(&painter, m_hwnd, ODT_COMBOBOX, row, state, data, field);
    }

    // The line edit is the box's focus proxy: the box itself loses the
    // focus. Its own list dropping down does not count.
    void focusOutEvent(QFocusEvent* e) override {
        Bridged<QComboBox>::focusOutEvent(e);
        if (isEditable() && e->reason() != Qt::PopupFocusReason) Notify(m_hwnd, CBN_KILLFOCUS);
    }

public:
    // The parent hears of the list dropping down and closing up.
    void showPopup() override {
        // Sent before the list opens, so the parent can still fill it. Closing is reported the
        // other way round, after the list has gone.
        Notify(m_hwnd, CBN_DROPDOWN);
        // The width from CB_SETDROPPEDWIDTH acts as a minimum; 0 leaves the list's width to Qt.
        if (m_droppedWidth > 0) view()->setMinimumWidth(m_droppedWidth);
        Bridged<QComboBox>::showPopup();
    }
    void hidePopup() override {
        Bridged<QComboBox>::hidePopup();
        Notify(m_hwnd, CBN_CLOSEUP);
    }
    int m_droppedWidth = 0;

    // One field high (for the current font), never more than was asked for.
    void FitHeight() {
        // A simple combo box has its list permanently open and needs the full height.
        if ((StyleOf(m_hwnd) & 3) == CBS_SIMPLE) return;
        if (m_requested <= 0) m_requested = height();
        // With 120 asked for and a field of 22 the box becomes 22 high; after a change to a font
        // that needs 30 it becomes 30. If only 15 were asked for, it stays at 15.
        const int target = std::min(m_requested, sizeHint().height());
        if (target <= 0 || target == height()) return;
        // Marks the resize as its own, so resizeEvent keeps the requested height. The call it
        // makes back into this method ends at once, as the height then matches.
        m_fitting = true;
        resize(width(), target);
        m_fitting = false;
    }

private:
    int m_requested = 0;
    bool m_fitting = false;
};

// Before its first showing a widget has had no resize event: fit at once.
void FitComboField(CWnd* w) {
    if (auto* c = dynamic_cast<ComboWidget*>(w ? w->Impl()->widget.data() : nullptr)) c->FitHeight();
}

bool OwnerDrawnList(HWND h) { return (StyleOf(h) & LBS_OWNERDRAWFIXED) != 0; }
// Such a list stores no texts: the lParam of LB_ADDSTRING and LB_INSERTSTRING is the row's data
// value and must not be read as a string pointer.
bool DataOnlyList(HWND h) { return OwnerDrawnList(h) && !(StyleOf(h) & LBS_HASSTRINGS); }

// Paints the rows of an owner-drawn list box through WM_DRAWITEM.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(HWND h, QObject* parent, UINT ctlType = ODT_LISTBOX)
        : QStyledItemDelegate(parent), m_hwnd(h), m_ctlType(ctlType) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        UINT state = 0;
        if (opt.state & QStyle::State_Selected) state |= ODS_SELECTED;
        // Qt's focus state alone is not enough: the program's own focus tracking must name this
        // control as well.
        if ((opt.state & QStyle::State_HasFocus) && TrackedFocus() == m_hwnd) state |= ODS_FOCUS;
        const ULONG_PTR data = static_cast<ULONG_PTR>(index.data(Qt::UserRole).toULongLong());
        PaintOwnerDrawnRow(p, m_hwnd, m_ctlType, index.row(), state, data, opt.rect);
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex&) const override {
        return QSize(opt.rect.width(), ItemHeight());
    }
    // The row height: set, or measured once by the parent or the object.
    int ItemHeight() const {
        // Once known, the height is kept. A later font change does not measure again;
        // LB_SETITEMHEIGHT writes the field directly.
        if (m_height > 0) return m_height;
        CWnd* w = CWnd::FromHandle(m_hwnd);
        if (!w) return 16;
        CClientDC dc(w);
        CFont* old = dc.SelectObject(w->GetFont());
        // The proposed height is that of one line in the control's font, so an owner that fills in
        // nothing still gets usable rows.
        MEASUREITEMSTRUCT mis{m_ctlType, static_cast<UINT>(w->GetDlgCtrlID()), 0, 0,
                              static_cast<UINT>(dc.GetTextExtent("A", 1).cy), 0};
        if (old) dc.SelectObject(old);
        CWnd* parent = w->GetParent();
        if (!(parent && parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis)))) {
            if (w->IsKindOf(RUNTIME_CLASS(CListBox))) static_cast<CListBox*>(w)->MeasureItem(&mis);
            else if (w->IsKindOf(RUNTIME_CLASS(CComboBox))) static_cast<CComboBox*>(w)->MeasureItem(&mis);
        }
        // At least one pixel, because 0 is the mark for a height not yet measured.
        m_height = std::max(1, static_cast<int>(mis.itemHeight));
        return m_height;
    }
    mutable int m_height = 0;

private:
    HWND m_hwnd;
    UINT m_ctlType;
};

class ListWidget : public Bridged<QListWidget> {
public:
    // Set only for owner-drawn lists and null for others, so the item height messages test it. The
    // list is the delegate's Qt parent and deletes it.
    OwnerDrawDelegate* m_ownerDraw = nullptr;
    ListWidget(HWND h, QWidget* parent) : Bridged<QListWidget>(h, parent) {
        connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
            // Without LBS_NOTIFY the parent hears nothing, as the style asks.
            if (StyleOf(m_hwnd) & LBS_NOTIFY) Notify(m_hwnd, LBN_SELCHANGE);
        });
        connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
            if (StyleOf(m_hwnd) & LBS_NOTIFY) Notify(m_hwnd, LBN_DBLCLK);
        });
    }

protected:
    // A selection moved by the keyboard is announced like a click: the
    // owner would otherwise keep showing the row it last heard of while
    // the list selects another.
    void keyPressEvent(QKeyEvent* e) override {
        // The row is compared before and after, so a key that leaves the selection where it was
        // announces nothing.
        const int before = currentRow();
        Bridged<QListWidget>::keyPressEvent(e);
        if (currentRow() != before && IsWindow(m_hwnd) && (StyleOf(m_hwnd) & LBS_NOTIFY)) Notify(m_hwnd, LBN_SELCHANGE);
    }
};

class TabWidget : public Bridged<QTabBar> {
public:
    TabWidget(HWND h, QWidget* parent) : Bridged<QTabBar>(h, parent) {
        setDrawBase(false);
        setExpanding(false);
        connect(this, &QTabBar::currentChanged, this, [this](int) {
            // Qt reports each change of the current tab, also one made by inserting or removing
            // tabs. While m_syncing is set the parent is not told.
            if (!m_syncing) NotifyTab(TCN_SELCHANGE);
        });
    }
    // Changes the selection without notifications.
    void SetCurrentQuietly(int index) {
        m_syncing = true;
        setCurrentIndex(index);
        m_syncing = false;
    }
    bool OwnerDrawn() const { return (StyleOf(m_hwnd) & TCS_OWNERDRAWFIXED) != 0; }
    // A tab's rectangle as the control reports it: scrolled by the arrows.
    QRect ItemRect(int index) const {
        QRect r = tabRect(index);
        // Scrolled tabs are moved left by the start of the first visible one. With tabs 60 wide
        // and m_first 2, tab 2 is reported at x = 0 and tab 1 at -60.
        if (OwnerDrawn() && m_first > 0 && m_first < count()) r.translate(-tabRect(m_first).left(), 0);
        return r;
    }
    int HitTab(QPoint pt) const {
        for (int i = 0; i < count(); ++i)
            if (ItemRect(i).contains(pt)) return i;
        return -1;
    }
    // Shows the arrow child while owner-drawn tabs are wider than the control.
    void UpdateArrows() {
        CWnd* self = CWnd::FromHandle(m_hwnd);
        if (!self) return;
        // A QRect's right is its last pixel. Three tabs of 60 end at 179: they fit into a width of
        // 180 and overflow one of 179.
        const bool overflow = OwnerDrawn() && count() > 0 && tabRect(count() - 1).right() >= width();
        CWnd* arrows = CWnd::FromHandle(m_arrows);
        if (!overflow) {
            if (arrows) arrows->ShowWindow(SW_HIDE);
            // With everything in view again the tabs go back to the start; otherwise the first
            // ones would stay scrolled out with no arrow to reach them.
            m_first = 0;
            return;
        }
        const int rowHeight = std::max(tabRect(0).height(), 20);
        // Two cells of one tab row's height at the right end: in a width of 300 with rows of 24
        // the arrows take x from 252 to 300.
        const RECT r{width() - 2 * rowHeight, 0, width(), rowHeight};
        if (!arrows) {
            // Made when first needed and kept afterwards; later calls only move, show or hide it.
            arrows = CreateTemplateControl(UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, 0, r, self, 1);
            m_arrows = arrows ? arrows->GetSafeHwnd() : nullptr;
        } else {
            arrows->MoveWindow(&r);
            arrows->ShowWindow(SW_SHOW);
        }
        ::SendMessage(m_arrows, UDM_SETRANGE32, 0, count() - 1);
        ::SendMessage(m_arrows, UDM_SETPOS32, 0, m_first);
    }
    bool m_syncing = false;
    int m_first = 0;          // first visible owner-drawn tab
    HWND m_arrows = nullptr;  // the arrow child
    CImageList* m_images = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The window's own procedure sees the press first. If a handler keeps it or the window is
        // gone, the tab bar does nothing.
        if (!SendMouseReachesDefault(m_hwnd, ButtonMessage(e->button(), 0), e)) return;
        const int hit = OwnerDrawn() ? HitTab(e->position().toPoint()) : tabAt(e->position().toPoint());
        // The parent may refuse the change by answering other than 0. It is asked only for a left
        // press on a tab that is not already current.
        if (e->button() == Qt::LeftButton && hit >= 0 && hit != currentIndex() && NotifyTab(TCN_SELCHANGING)) return;
        if (OwnerDrawn()) {
            // Owner-drawn tabs may be scrolled, so Qt's own hit test would pick the wrong one.
            // Setting the index here raises currentChanged, which sends TCN_SELCHANGE.
            if (e->button() == Qt::LeftButton && hit >= 0) setCurrentIndex(hit);
            return;
        }
        QTabBar::mousePressEvent(e);
    }
    // Owner-drawn: the window's WM_PAINT draws into its picture.
    void paintEvent(QPaintEvent* e) override {
        if (!OwnerDrawn()) {
            Bridged<QTabBar>::paintEvent(e);
            return;
        }
        CWnd* w = CWnd::FromHandle(m_hwnd);
        if (!w) return;
        WndImpl* im = w->Impl();
        im->EnsureBacking();
        // When the window is already inside its paint handling, only the picture drawn so far is
        // copied; a second WM_PAINT would start the painting again from within.
        if (!im->inPaint) {
            im->invalid = QRegion(rect());
            CallWndProc(w, WM_PAINT, 0, 0);
            // A paint handler may destroy the window, after which the implementation data must not
            // be touched.
            if (!IsWindow(m_hwnd)) return;
            im->invalid = QRegion();
        }
        // Drawing still waiting in painters has to reach the picture before it is read.
        FlushPaintersOn(&im->backing);
        QPainter p(this);
        p.drawImage(e->rect(), im->backing, e->rect());
    }

private:
    LRESULT NotifyTab(UINT code) {
        CWnd* w = CWnd::FromHandle(m_hwnd);
        CWnd* parent = w ? w->GetParent() : nullptr;
        if (!parent) return 0;
        NMHDR nm{m_hwnd, static_cast<UINT_PTR>(w->GetDlgCtrlID()), code};
        // The parent's answer is returned because TCN_SELCHANGING uses it as a veto. Without a
        // parent it is 0, which permits the change.
        return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(nm.idFrom), reinterpret_cast<LPARAM>(&nm));
    }
};

QWidget* MakeTab(CWnd* wnd, QWidget* parent, const CREATESTRUCT&) { return new TabWidget(wnd->m_hWnd, parent); }

QString ButtonLabel(const char* text) { return ToQt(ButtonCaption(CString(text ? text : "")).GetString()); }

QWidget* MakeButton(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    HWND h = wnd->m_hWnd;
    QAbstractButton* b = nullptr;
    QWidget* result = nullptr;
    // The type bits of the style choose the widget. A group box returns early because it is no
    // QAbstractButton; types not named here, owner-drawn ones among them, become push buttons.
    switch (static_cast<DWORD>(cs.style) & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: result = b = new CheckWidget(h, parent, false); break;
        case BS_3STATE:
        case BS_AUTO3STATE: result = b = new CheckWidget(h, parent, true); break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: result = b = new RadioWidget(h, parent); break;
        case BS_GROUPBOX: {
            auto* g = new GroupWidget(h, parent);
            g->setTitle(ToQt(cs.lpszName));
            return g;
        }
        default: result = b = new PushWidget(h, parent); break;
    }
    b->setText(ButtonLabel(cs.lpszName));
    // WS_TABSTOP decides whether Tab stops at the button; without it a click can still give it the
    // focus.
    b->setFocusPolicy((cs.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return result;
}
QWidget* MakeMultiEdit(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    auto* e = new MultiEditWidget(wnd->m_hWnd, parent);
    // The first text must not send EN_CHANGE, since the parent is still creating its controls.
    e->m_syncing = true;
    e->setPlainText(LinesToQt(cs.lpszName ? cs.lpszName : ""));
    e->m_syncing = false;
    e->setReadOnly((cs.style & ES_READONLY) != 0);
    // Without horizontal scrolling the lines break at the box's width.
    e->setLineWrapMode((cs.style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setVerticalScrollBarPolicy((cs.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((cs.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Tab moves to the next control as in a dialog, instead of being typed into the text.
    e->setTabChangesFocus(true);
    return e;
}
QWidget* MakeEdit(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    if (cs.style & ES_MULTILINE) return MakeMultiEdit(wnd, parent, cs);
    auto* e = new EditWidget(wnd->m_hWnd, parent);
    e->m_syncing = true;
    e->setText(ToQt(cs.lpszName));
    e->m_syncing = false;
    if (cs.style & ES_READONLY) e->setReadOnly(true);
    if (cs.style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
    if (cs.style & ES_RIGHT) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}
QWidget* MakeStatic(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    auto* l = new StaticWidget(wnd->m_hWnd, parent);
    l->setText(ToQt(cs.lpszName));
    const DWORD align = static_cast<DWORD>(cs.style) & 0x3;
    l->setAlignment((align == SS_CENTER ? Qt::AlignHCenter : align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                    ((cs.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    // Left, centred and right text statics break their lines at the box's
    // width; a vertically centred one stays a single line.
    if ((cs.style & 0x1F) <= SS_RIGHT && !(cs.style & SS_CENTERIMAGE)) l->setWordWrap(true);
    return l;
}
QWidget* MakeCombo(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    auto* c = new ComboWidget(wnd->m_hWnd, parent);
    // The low two bits hold the combo type. Drop-down and simple boxes have a field to type in; a
    // drop-down list does not, and then lineEdit() below is null.
    c->setEditable((cs.style & 0x3) == CBS_DROPDOWN || (cs.style & 0x3) == CBS_SIMPLE);
    if (cs.style & CBS_OWNERDRAWFIXED) c->setItemDelegate(new OwnerDrawDelegate(wnd->m_hWnd, c, ODT_COMBOBOX));
    if (QLineEdit* edit = c->lineEdit()) {
        const HWND h = wnd->m_hWnd;
        const bool upper = (cs.style & CBS_UPPERCASE) != 0;
        // Typed text: upper-cased (ASCII letters only, as the edit of the
        // system does it), then reported to the parent.
        QObject::connect(edit, &QLineEdit::textEdited, c, [h, edit, upper](const QString& text) {
            if (upper) {
                QString converted = text;
                for (QChar& ch : converted)
                    if (ch.unicode() >= 'a' && ch.unicode() <= 'z') ch = QChar(ch.unicode() - 'a' + 'A');
                if (converted != text) {
                    // setText puts the cursor at the end, so its place is kept; the length is the
                    // same, as each letter is replaced by one. It does not emit textEdited, so
                    // this handler is not entered again.
                    const int cursor = edit->cursorPosition();
                    edit->setText(converted);
                    edit->setCursorPosition(cursor);
                }
            }
            Notify(h, CBN_EDITCHANGE);
        });
    }
    return c;
}
QWidget* MakeList(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    auto* l = new ListWidget(wnd->m_hWnd, parent);
    // The extended style is looked at first and wins when both are given; with neither the list
    // keeps one selected row.
    if (cs.style & LBS_EXTENDEDSEL) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (cs.style & LBS_MULTIPLESEL) l->setSelectionMode(QAbstractItemView::MultiSelection);
    if (cs.style & LBS_OWNERDRAWFIXED) {
        l->m_ownerDraw = new OwnerDrawDelegate(wnd->m_hWnd, l);
        l->setItemDelegate(l->m_ownerDraw);
        // The border the style asks for lies outside the rows: without it the
        // first row, framed when selected, meets the box's edge and looks cut.
        if (cs.style & WS_BORDER) {
            l->setFrameStyle(QFrame::Box | QFrame::Plain);
            l->setLineWidth(1);
        } else {
            l->setFrameShape(QFrame::NoFrame);
        }
        // Its rows are as wide as the box: a horizontal bar only hides a row.
        if (!(cs.style & WS_HSCROLL)) l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // All rows share one height, so the list need not ask for each row's size.
        l->setUniformItemSizes(true);
    }
    return l;
}

// Where a new row goes in a sorted data-only list: before the first row the
// parent (or the object) says is greater.
int SortedPosition(CWnd* w, QListWidget* l, ULONG_PTR data) {
    CWnd* parent = w->GetParent();
    for (int i = 0; i < l->count(); ++i) {
        // The new value is the first item, with the row number -1 as it has no row yet; the row
        // already there is the second. A negative answer puts the new one before it.
        COMPAREITEMSTRUCT cis{ODT_LISTBOX, static_cast<UINT>(w->GetDlgCtrlID()), w->GetSafeHwnd(),
                              static_cast<UINT>(-1), data, static_cast<UINT>(i),
                              static_cast<ULONG_PTR>(l->item(i)->data(Qt::UserRole).toULongLong()), 0};
        LRESULT order = parent ? parent->SendMessage(WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)) : 0;
        // An answer of 0 can mean equal or not handled, so the object is asked next. Values that
        // compare equal do not stop the search: 20 added to 10, 20, 30 gets row 2, after the old
        // 20.
        if (!order && w->IsKindOf(RUNTIME_CLASS(CListBox))) order = static_cast<CListBox*>(w)->CompareItem(&cis);
        if (order < 0) return i;
    }
    return l->count();
}

struct FactoryRegistrar {
    // Runs while the program's static objects are set up, so the factories are known before main
    // starts and before the first control is created.
    FactoryRegistrar() {
        RegisterWidgetFactory("Button", &MakeButton);
        RegisterWidgetFactory("Edit", &MakeEdit);
        RegisterWidgetFactory("Static", &MakeStatic);
        RegisterWidgetFactory("ComboBox", &MakeCombo);
        RegisterWidgetFactory("ListBox", &MakeList);
        RegisterWidgetFactory(WC_TABCONTROL, &MakeTab);
    }
} s_factories;

QWidget* WidgetOf(CWnd* w) { return w ? w->Impl()->widget.data() : nullptr; }

// --- the default handling of each class -----------------------------------------

bool InputMessage(UINT m) {
    // Only these messages are recorded as having reached the default handling.
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR;
}

// Like the other handlers of this kind: true means the message is answered and the result is in r,
// false lets the common window handling run as well.
bool ButtonDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    QWidget* qw = WidgetOf(w);
    auto* ab = dynamic_cast<QAbstractButton*>(qw);
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The press takes the focus and the capture, as the system's button does.
            if (w->GetSafeHwnd() != TrackedFocus()) w->SetFocus();
            // Taking the focus runs handlers, one of which may destroy the button; the handle is
            // tested again for that reason.
            if (w->GetSafeHwnd()) w->SetCapture();
            // The Qt press that brought this message pushes the button
            // itself; a press sent in code (a double click turned into a
            // second press) pushes it here.
            if (ab && !(g_slot && g_slot->hwnd == w->GetSafeHwnd() && g_slot->message == msg)) ab->setDown(true);
            return false;
        case WM_LBUTTONUP:
            // Only the button's own capture is let go; one taken meanwhile by another window
            // stays.
            if (GetCapture() == w->GetSafeHwnd()) ReleaseCapture();
            return false;
        case WM_KILLFOCUS:
            // A button that loses the focus during a press must not stay drawn as pushed, since
            // the release may go elsewhere.
            if (ab) ab->setDown(false);
            return false;
        case BM_GETCHECK:
            *r = ab && ab->isCheckable() ? (ab->isChecked() ? BST_CHECKED : BST_UNCHECKED) : 0;
            if (auto* cb = dynamic_cast<QCheckBox*>(qw); cb && cb->checkState() == Qt::PartiallyChecked)
                *r = BST_INDETERMINATE;
            return true;
        case BM_SETCHECK:
            // A check box is set through its check state because that can hold the third value; a
            // radio button has only on and off.
            if (auto* cb = dynamic_cast<QCheckBox*>(qw))
                cb->setCheckState(wParam == BST_INDETERMINATE ? Qt::PartiallyChecked
                                  : wParam ? Qt::Checked : Qt::Unchecked);
            else if (ab && ab->isCheckable())
                ab->setChecked(wParam != 0);
            *r = 0;
            return true;
        case BM_GETSTATE: {
            LRESULT s = 0;
            if (ab) {
                if (ab->isDown()) s |= BST_PUSHED;
                if (ab->isCheckable() && ab->isChecked()) s |= BST_CHECKED;
            }
            if (TrackedFocus() == w->GetSafeHwnd()) s |= BST_FOCUS;
            *r = s;
            return true;
        }
        case BM_SETSTATE:
            if (ab) ab->setDown(wParam != 0);
            *r = 0;
            return true;
        case BM_SETSTYLE:
            // Only the type bits change. The repaint then picks up the new type, as PushWidget
            // reads the style while painting.
            w->ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
            if (qw) qw->update();
            *r = 0;
            return true;
        case BM_CLICK:
            Notify(w->GetSafeHwnd(), BN_CLICKED);
            *r = 0;
            return true;
        case WM_GETDLGCODE: {
            // This answer tells a dialog which buttons can carry the default mark: the one that
            // has it and the plain push button that can take it.
            const DWORD type = w->GetStyle() & BS_TYPEMASK;
            *r = DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                : type == BS_PUSHBUTTON ? DLGC_UNDEFPUSHBUTTON : 0);
            return true;
        }
        default: return false;
    }
}

// Line messages of the multi-line box (not in the header, which most of
// the program includes: callers name the numbers themselves).
#ifndef EM_LINESCROLL
#define EM_LINESCROLL 0x00B6
#define EM_GETLINECOUNT 0x00BA
#define EM_GETFIRSTVISIBLELINE 0x00CE
#endif

bool MultiEditDefault(MultiEditWidget* e, CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    switch (msg) {
        case EM_GETSEL: {
            // Both ends are given in bytes of the window's text, counting each line break as two;
            // without a selection they are equal and give the caret.
            const QTextCursor c = e->textCursor();
            const int start = e->ToWindowOffset(c.selectionStart()), end = e->ToWindowOffset(c.selectionEnd());
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            *r = MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
            return true;
        }
        case EM_SETSEL: {
            QTextCursor c = e->textCursor();
            const int len = static_cast<int>(e->toPlainText().size());
            const int s = static_cast<int>(wParam), t = static_cast<int>(lParam);
            // A start of -1 removes the selection and leaves the caret where it is.
            if (s < 0) {
                c.clearSelection();
            } else {
                const int from = std::min(e->FromWindowOffset(s), len);
                // A negative end stands for the end of the text, so 0 and -1 select everything. In
                // "ab", LF, "cd" the window offset 4 becomes widget offset 3, the start of the
                // second line.
                const int to = (t < 0) ? len : std::min(e->FromWindowOffset(t), len);
                c.setPosition(from);
                c.setPosition(to, QTextCursor::KeepAnchor);
            }
            e->setTextCursor(c);
            *r = 0;
            return true;
        }
        case EM_REPLACESEL:
            // Inserting replaces the selection if there is one. CRs are removed first, as the
            // widget keeps lines with LF alone.
            e->insertPlainText(LinesToQt(reinterpret_cast<const char*>(lParam)));
            *r = 0;
            return true;
        case EM_SETREADONLY:
            e->setReadOnly(wParam != 0);
            // The style bit follows the widget, so code that reads the window style sees the state
            // that is in force.
            w->ModifyStyle(ES_READONLY, wParam ? ES_READONLY : 0);
            *r = TRUE;
            return true;
        case EM_LIMITTEXT:  // a multi-line box takes what is typed, as its text limit is large
            *r = 0;
            return true;
        case WM_RBUTTONDOWN:
            // Tells contextMenuEvent that no handler kept the press. The message still goes on to
            // the common handling.
            e->m_rightPressDefault = true;
            return false;
        // Lines are the box's shown lines (a wrapped line counts as many).
        case EM_GETFIRSTVISIBLELINE: *r = e->verticalScrollBar()->value(); return true;
        case EM_GETLINECOUNT: *r = std::max(1, e->document()->lineCount()); return true;
        case EM_LINESCROLL: {
            QScrollBar* bar = e->verticalScrollBar();
            // The scroll bar counts lines here and holds the value within its range, so scrolling
            // past either end stops there.
            bar->setValue(bar->value() + static_cast<int>(lParam));
            *r = TRUE;
            return true;
        }
        case WM_GETDLGCODE:
            *r = DLGC_HASSETSEL | DLGC_WANTARROWS;
            return true;
        default: return false;
    }
}

bool EditDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    // One window class covers both kinds of box; the widget made at creation tells which of the
    // two applies.
    if (auto* m = dynamic_cast<MultiEditWidget*>(WidgetOf(w))) return MultiEditDefault(m, w, msg, wParam, lParam, r);
    auto* e = dynamic_cast<EditWidget*>(WidgetOf(w));
    if (!e) return false;
    switch (msg) {
        case EM_GETSEL: {
            const QString text = e->text();
            // Without a selection the start is the caret's place, and the end below is given the
            // same value.
            const int from = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            const int start = GbkOffsetOf(text, from, false);
            const int end = e->hasSelectedText() ? GbkOffsetOf(text, e->selectionEnd(), false) : start;
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            *r = MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
            return true;
        }
        case EM_SETSEL: {
            const QString text = e->text();
            const int len = static_cast<int>(text.size());
            int s = static_cast<int>(wParam), t = static_cast<int>(lParam);
            if (s < 0) { e->deselect(); *r = 0; return true; }
            // Byte offsets become widget offsets: in "a中b" the range 1 to 3 selects the Chinese
            // character, widget offsets 1 to 2.
            s = WidgetOffsetOf(text, s, false);
            t = t < 0 ? len : WidgetOffsetOf(text, t, false);
            // Qt takes a length and not an end. When the end lies before the start the length is
            // negative and the text is selected backwards.
            e->setSelection(s, t - s);
            *r = 0;
            return true;
        }
        case EM_REPLACESEL:
            e->insert(ToQt(reinterpret_cast<const char*>(lParam)));
            *r = 0;
            return true;
        case EM_SETREADONLY:
            e->setReadOnly(wParam != 0);
            w->ModifyStyle(ES_READONLY, wParam ? ES_READONLY : 0);
            *r = TRUE;
            return true;
        case EM_LIMITTEXT:
            // 0 asks for the largest limit, which is Qt's own default. The widget counts
            // characters, not bytes.
            e->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
            *r = 0;
            return true;
        case WM_GETDLGCODE:
            *r = DLGC_HASSETSEL | DLGC_WANTARROWS;
            return true;
        default: return false;
    }
}

// An owner-drawn combo box tells its parent (else itself) that a row goes.
void NotifyComboItemDeleted(CWnd* w, QComboBox* c, int index) {
    // Only owner-drawn boxes announce their rows, as their item data may point to something the
    // owner has to free.
    if (!(w->GetStyle() & CBS_OWNERDRAWFIXED)) return;
    DELETEITEMSTRUCT dis{ODT_COMBOBOX, static_cast<UINT>(w->GetDlgCtrlID()), static_cast<UINT>(index), w->GetSafeHwnd(),
                         static_cast<ULONG_PTR>(c->itemData(index).toULongLong())};
    CWnd* parent = w->GetParent();
    if (!(parent && parent->SendMessage(WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis))))
        if (w->IsKindOf(RUNTIME_CLASS(CComboBox))) static_cast<CComboBox*>(w)->DeleteItem(&dis);
}

// Adding a row never changes the selection or an editable box's text (the
// widget would select the first row of an empty list and show its text).
void InsertComboItem(QComboBox* c, int at, const QString& text) {
    const bool wasEmpty = c->count() == 0;
    const QString edited = c->isEditable() ? c->currentText() : QString();
    c->insertItem(at, text);
    // Nothing to undo when the box already had rows, or when the widget did not select the new
    // one.
    if (!wasEmpty || c->currentIndex() < 0) return;
    // Signals stay off while the choice is taken back, so nobody sees a change that did not happen
    // from the program's side.
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->setEditText(edited);
}

bool ComboDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    auto* c = dynamic_cast<QComboBox*>(WidgetOf(w));
    if (!c) return false;
    const int n = c->count();
    // Read as a signed number, so an index of -1 shows up as negative and fails the range checks
    // below.
    const int i = static_cast<int>(wParam);
    switch (msg) {
        case CB_SETDROPPEDWIDTH:
            // Only stored here; it takes effect the next time the list drops down.
            if (auto* combo = dynamic_cast<ComboWidget*>(c)) combo->m_droppedWidth = static_cast<int>(wParam);
            *r = static_cast<LRESULT>(wParam);
            return true;
        case CB_ADDSTRING: {
            const QString text = ToQt(reinterpret_cast<const char*>(lParam));
            int at = n;
            // The new text goes before the first entry greater than it, without regard to case.
            // Equal entries are passed, so "B" added to "a", "b", "c" gets row 2.
            if (w->GetStyle() & CBS_SORT)
                for (int k = 0; k < n; ++k)
                    if (QString::compare(text, c->itemText(k), Qt::CaseInsensitive) < 0) {
                        at = k;
                        break;
                    }
            InsertComboItem(c, at, text);
            *r = at;
            return true;
        }
        case CB_SETEDITSEL:
            if (QLineEdit* edit = c->lineEdit()) {
                // Both ends are signed 16-bit values: a start of -1 removes the selection, and an
                // end of -1 reaches to the end of the text.
                const int start = static_cast<short>(LOWORD(lParam)), end = static_cast<short>(HIWORD(lParam));
                if (start < 0) edit->deselect();
                else edit->setSelection(start, (end < 0 ? edit->text().size() : end) - start);
            }
            *r = TRUE;
            return true;
        case CB_INSERTSTRING: {
            // An index out of range, -1 included, adds the row at the end. This message does not
            // sort, even with CBS_SORT.
            const int at = (i < 0 || i > n) ? n : i;
            InsertComboItem(c, at, ToQt(reinterpret_cast<const char*>(lParam)));
            *r = at;
            return true;
        }
        case CB_DELETESTRING:
            if (i < 0 || i >= n) { *r = CB_ERR; return true; }
            // Announced while the row is still there, because the message carries its item data.
            NotifyComboItemDeleted(w, c, i);
            c->removeItem(i);
            *r = n - 1;
            return true;
        case CB_RESETCONTENT:
            // All rows are announced, the last one first, before the list is emptied in one step.
            for (int k = n - 1; k >= 0; --k) NotifyComboItemDeleted(w, c, k);
            c->clear();
            *r = 0;
            return true;
        case WM_DESTROY:
            // Destroying the box gives the owner the same chance to free its item data. False lets
            // the common handling of the message follow.
            for (int k = n - 1; k >= 0; --k) NotifyComboItemDeleted(w, c, k);
            return false;
        case CB_GETCOUNT: *r = n; return true;
        case CB_GETCURSEL: *r = c->currentIndex() < 0 ? CB_ERR : c->currentIndex(); return true;
        case CB_SETCURSEL:
            // An index out of range clears the selection. That is how -1 is used, although the
            // answer is CB_ERR then too.
            if (i < 0 || i >= n) { c->setCurrentIndex(-1); *r = CB_ERR; return true; }
            c->setCurrentIndex(i);
            *r = i;
            return true;
        case CB_GETLBTEXTLEN:
            *r = (i < 0 || i >= n) ? CB_ERR : FromQt(c->itemText(i)).GetLength();
            return true;
        case CB_GETLBTEXT: {
            if (i < 0 || i >= n) { *r = CB_ERR; return true; }
            const CString s = FromQt(c->itemText(i));
            // The caller's buffer must hold the length from CB_GETLBTEXTLEN plus one for the
            // terminator, which is copied with the text.
            if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), s.GetString(), static_cast<size_t>(s.GetLength()) + 1);
            *r = s.GetLength();
            return true;
        }
        case CB_GETITEMDATA:
            *r = (i < 0 || i >= n) ? CB_ERR : static_cast<LRESULT>(c->itemData(i).toULongLong());
            return true;
        case CB_SETITEMDATA:
            if (i < 0 || i >= n) { *r = CB_ERR; return true; }
            c->setItemData(i, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
            *r = 0;
            return true;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            // The window's stored text is refreshed from the widget first; the common handling
            // then answers from it with what the box shows now.
            w->Impl()->text = FromQt(c->currentText());
            return false;
        case WM_SETTEXT:
            if (c->isEditable()) c->setEditText(ToQt(reinterpret_cast<const char*>(lParam)));
            return false;
        default: return false;
    }
}

bool ListDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    auto* l = dynamic_cast<QListWidget*>(WidgetOf(w));
    if (!l) return false;
    const int n = l->count();
    const int i = static_cast<int>(wParam);
    switch (msg) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            // LB_ADDSTRING starts from the end and may be moved by sorting. LB_INSERTSTRING keeps
            // the given row, and an index out of range becomes the end.
            int at = (msg == LB_ADDSTRING || i < 0 || i > n) ? n : i;
            if (DataOnlyList(w->GetSafeHwnd())) {
                // The argument is the row's data, not a text.
                if (msg == LB_ADDSTRING && (w->GetStyle() & LBS_SORT))
                    at = SortedPosition(w, l, static_cast<ULONG_PTR>(lParam));
                auto* item = new QListWidgetItem();
                item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
                l->insertItem(at, item);
            } else {
                const char* text = reinterpret_cast<const char*>(lParam);
                // Equal entries are passed over, so a new one lands behind those already there. A
                // null text is not compared and goes in at the end as an empty row.
                if (msg == LB_ADDSTRING && (w->GetStyle() & LBS_SORT) && text) {
                    // Sorted text lists: before the first entry that compares
                    // greater (GBK bytes, ASCII letters without case).
                    at = n;
                    for (int k = 0; k < n; ++k)
                        if (CString(FromQt(l->item(k)->text())).CompareNoCase(text) > 0) {
                            at = k;
                            break;
                        }
                }
                l->insertItem(at, ToQt(text ? text : ""));
            }
            *r = at;
            return true;
        }
        case LB_GETITEMRECT: {
            if (i < 0 || i >= n || !lParam) { *r = LB_ERR; return true; }
            QRect vr = l->visualItemRect(l->item(i));
            // Qt gives the row's place inside the viewport, while the caller expects the control's
            // client area. With a frame of one pixel the two differ by one each way.
            vr.translate(l->viewport()->pos());
            *reinterpret_cast<RECT*>(lParam) = FromQRect(vr);
            *r = 0;
            return true;
        }
        case LB_SETITEMHEIGHT:
            // Goes straight into the delegate, where a height above 0 counts as measured. The
            // layout that follows makes the rows take it; a list without the delegate ignores the
            // height.
            if (auto* d = static_cast<ListWidget*>(l)->m_ownerDraw) d->m_height = std::max(1, static_cast<int>(LOWORD(lParam)));
            l->doItemsLayout();
            *r = 0;
            return true;
        case LB_GETITEMHEIGHT: {
            auto* d = static_cast<ListWidget*>(l)->m_ownerDraw;
            *r = d ? d->ItemHeight() : l->sizeHintForRow(0);
            return true;
        }
        case LB_SETTABSTOPS: *r = TRUE; return true;
        case LB_GETTOPINDEX: {
            // The row under a point just inside the corner is the first one shown. An empty list
            // has none there and answers 0.
            const QModelIndex top = l->indexAt(QPoint(1, 1));
            *r = top.isValid() ? top.row() : 0;
            return true;
        }
        case LB_SETTOPINDEX:
            if (i < 0 || i >= n) { *r = LB_ERR; return true; }
            l->scrollToItem(l->item(i), QAbstractItemView::PositionAtTop);
            *r = 0;
            return true;
        case LB_DELETESTRING:
            if (i < 0 || i >= n) { *r = LB_ERR; return true; }
            // takeItem only removes the row from the list and hands it over, so it has to be
            // deleted here.
            delete l->takeItem(i);
            *r = n - 1;
            return true;
        case LB_RESETCONTENT: l->clear(); *r = 0; return true;
        case LB_GETCOUNT: *r = n; return true;
        case LB_GETCURSEL: *r = l->currentRow() < 0 ? LB_ERR : l->currentRow(); return true;
        case LB_SETCURSEL:
            if (i < 0 || i >= n) { l->setCurrentRow(-1); *r = LB_ERR; return true; }
            // In a multiple-selection box too: that one row alone.
            if (l->selectionMode() != QAbstractItemView::SingleSelection) l->clearSelection();
            l->setCurrentRow(i);
            *r = i;
            return true;
        case LB_GETTEXTLEN:
            *r = (i < 0 || i >= n) ? LB_ERR : FromQt(l->item(i)->text()).GetLength();
            return true;
        case LB_GETTEXT: {
            if (i < 0 || i >= n) { *r = LB_ERR; return true; }
            const CString s = FromQt(l->item(i)->text());
            if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), s.GetString(), static_cast<size_t>(s.GetLength()) + 1);
            *r = s.GetLength();
            return true;
        }
        case LB_GETITEMDATA:
            *r = (i < 0 || i >= n) ? LB_ERR : static_cast<LRESULT>(l->item(i)->data(Qt::UserRole).toULongLong());
            return true;
        case LB_SETITEMDATA:
            if (i < 0 || i >= n) { *r = LB_ERR; return true; }
            l->item(i)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
            *r = 0;
            return true;
        case LB_GETSEL:
            *r = (i < 0 || i >= n) ? LB_ERR : (l->item(i)->isSelected() ? 1 : 0);
            return true;
        case LB_SETSEL: {
            // wParam: select or not; lParam: the row, -1 every row.
            const int row = static_cast<int>(lParam);
            // A list with single selection cannot use this message. -1 is the only negative row
            // accepted.
            if (l->selectionMode() == QAbstractItemView::SingleSelection || row < -1 || row >= n) {
                *r = LB_ERR;
                return true;
            }
            // One loop serves both cases: with 5 rows, -1 runs over 0 to 4 and row 2 runs over 2
            // alone.
            for (int k = row < 0 ? 0 : row; k < (row < 0 ? n : row + 1); ++k) l->item(k)->setSelected(wParam != 0);
            // Moves the current row to the one just selected; NoUpdate keeps the other rows'
            // selection as it is.
            if (row >= 0 && wParam) l->setCurrentItem(l->item(row), QItemSelectionModel::NoUpdate);
            *r = 0;
            return true;
        }
        case LB_GETSELCOUNT:
        case LB_GETSELITEMS: {
            if (l->selectionMode() == QAbstractItemView::SingleSelection) {
                *r = LB_ERR;
                return true;
            }
            std::vector<int> rows;
            for (int k = 0; k < n; ++k)
                if (l->item(k)->isSelected()) rows.push_back(k);
            if (msg == LB_GETSELCOUNT) {
                *r = static_cast<LRESULT>(rows.size());
                return true;
            }
            auto* out = reinterpret_cast<int*>(lParam);
            // At most as many rows as the caller has room for, in rising order. With room for 2
            // and rows 1, 4 and 6 selected, the array gets 1 and 4.
            const int wanted = std::min(static_cast<int>(wParam), static_cast<int>(rows.size()));
            for (int k = 0; out && k < wanted; ++k) out[k] = rows[static_cast<size_t>(k)];
            *r = out ? std::max(wanted, 0) : LB_ERR;
            return true;
        }
        default: return false;
    }
}

// Text changes reach the widget after the common handling stored them.
void AfterSetText(CWnd* w) {
    QWidget* qw = WidgetOf(w);
    const QString t = ToQt(w->Impl()->text.GetString());
    if (auto* e = dynamic_cast<EditWidget*>(qw)) {
        // Compared first, so setting the text the box already shows changes nothing and sends no
        // notification.
        if (e->text() != t) e->setText(t);  // EN_CHANGE follows, as on the system
    } else if (auto* m = dynamic_cast<MultiEditWidget*>(qw)) {
        const QString lines = LinesToQt(w->Impl()->text.GetString());
        // The comparison also keeps the caret and the undo history, both of which setPlainText
        // would reset.
        if (m->toPlainText() != lines) m->setPlainText(lines);
    } else if (auto* g = dynamic_cast<QGroupBox*>(qw)) {
        g->setTitle(t);
    } else if (auto* b = dynamic_cast<QAbstractButton*>(qw)) {
        b->setText(ButtonLabel(w->Impl()->text.GetString()));
    } else if (auto* l = dynamic_cast<QLabel*>(qw)) {
        l->setText(t);
    }
}

// A tab's parameter, image and state travel in its Qt data.
struct TabExtra {
    qlonglong param = 0;
    // -1 stands for no image; a tab inserted without TCIF_IMAGE keeps it.
    qlonglong image = -1;
    qlonglong state = 0;
};
TabExtra ExtraOf(const QTabBar* t, int index) {
    const QVariantList v = t->tabData(index).toList();
    TabExtra e;
    // Data of another shape, or none at all, leaves the defaults. The order of the three values
    // must match SetExtra.
    if (v.size() == 3) e = TabExtra{v[0].toLongLong(), v[1].toLongLong(), v[2].toLongLong()};
    return e;
}
void SetExtra(QTabBar* t, int index, const TabExtra& e) {
    t->setTabData(index, QVariantList{e.param, e.image, e.state});
}
void ApplyItem(TabWidget* t, int index, const TCITEM& item) {
    // Starts from what the tab has, so fields the caller did not name in the mask keep their
    // value.
    TabExtra e = ExtraOf(t, index);
    if (item.mask & TCIF_TEXT) t->setTabText(index, item.pszText ? ToQt(item.pszText) : QString());
    if (item.mask & TCIF_PARAM) e.param = item.lParam;
    if (item.mask & TCIF_IMAGE) e.image = item.iImage;
    // Only the state bits in dwStateMask are replaced: with state 1, mask 2 and new state 2 the
    // result is 3.
    if (item.mask & TCIF_STATE)
        e.state = (e.state & ~static_cast<qlonglong>(item.dwStateMask)) | (item.dwState & item.dwStateMask);
    SetExtra(t, index, e);
}

// Owner-drawn tabs without a painting class: each tab asks the parent
// (WM_DRAWITEM), unanswered ones get their text on the face colour.
void PaintOwnerDrawnTabs(CWnd* w, TabWidget* t) {
    CPaintDC dc(w);
    CRect client;
    w->GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CWnd* parent = w->GetParent();
    for (int i = 0; i < t->count(); ++i) {
        const RECT r = FromQRect(t->ItemRect(i));
        // The tab's own parameter travels as the item data, so the parent can tell from it what
        // the tab stands for.
        DRAWITEMSTRUCT dis{ODT_TAB, static_cast<UINT>(w->GetDlgCtrlID()), static_cast<UINT>(i), ODA_DRAWENTIRE,
                           i == t->currentIndex() ? static_cast<UINT>(ODS_SELECTED) : 0u, w->GetSafeHwnd(),
                           dc.GetSafeHdc(), r, static_cast<ULONG_PTR>(ExtraOf(t, i).param)};
        // An answer other than 0 means the parent has drawn the tab, and the plain look below is
        // skipped.
        if (parent && parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis))) continue;
        CRect box(r);
        dc.Draw3dRect(&box, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        const CString text = FromQt(t->tabText(i));
        dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

bool TabDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    auto* t = dynamic_cast<TabWidget*>(WidgetOf(w));
    if (!t) return false;
    const int index = static_cast<int>(wParam);
    switch (msg) {
        case TCM_GETITEMCOUNT: *r = t->count(); return true;
        case TCM_GETCURSEL: *r = t->currentIndex(); return true;
        case TCM_SETCURSEL:
            *r = -1;
            // An index out of range leaves the selection alone and answers -1. Otherwise the
            // answer is the tab that was current before.
            if (index < 0 || index >= t->count()) return true;
            *r = t->currentIndex();
            t->SetCurrentQuietly(index);
            return true;
        case TCM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const TCITEM*>(lParam);
            *r = -1;
            if (!item || index < 0) return true;
            // Qt makes the first tab of an empty bar current and reports it. The flag keeps that
            // from reaching the parent as a choice of the user.
            t->m_syncing = true;
            const int at = t->insertTab(std::min(index, t->count()), QString());
            // The defaults go in first and ApplyItem lays the given fields over them, so each tab
            // has a complete record.
            SetExtra(t, at, TabExtra{});
            ApplyItem(t, at, *item);
            t->m_syncing = false;
            // Each change in the number of tabs may start or end the overflow, so inserting and
            // deleting both check the arrows.
            t->UpdateArrows();
            *r = at;
            return true;
        }
        case TCM_SETITEMA: {
            const auto* item = reinterpret_cast<const TCITEM*>(lParam);
            *r = FALSE;
            if (!item || index < 0 || index >= t->count()) return true;
            ApplyItem(t, index, *item);
            t->update();
            *r = TRUE;
            return true;
        }
        case TCM_GETITEMA: {
            auto* item = reinterpret_cast<TCITEM*>(lParam);
            *r = FALSE;
            if (!item || index < 0 || index >= t->count()) return true;
            if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                const CString text = FromQt(t->tabText(index));
                // One byte of the buffer is kept for the terminator: with cchTextMax 10 at most 9
                // bytes of text are asked for.
                const size_t n = gbk::CutLength(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())),
                                                static_cast<size_t>(item->cchTextMax - 1));
                std::memcpy(item->pszText, text.GetString(), n);
                item->pszText[n] = '\0';
            }
            const TabExtra e = ExtraOf(t, index);
            if (item->mask & TCIF_PARAM) item->lParam = static_cast<LPARAM>(e.param);
            if (item->mask & TCIF_IMAGE) item->iImage = static_cast<int>(e.image);
            if (item->mask & TCIF_STATE) {
                DWORD state = static_cast<DWORD>(e.state);
                // The pressed state is not stored but worked out from the current tab, so it
                // cannot go stale. The caller gets only the bits it asked for.
                if (index == t->currentIndex()) state |= TCIS_BUTTONPRESSED;
                item->dwState = state & item->dwStateMask;
            }
            *r = TRUE;
            return true;
        }
        case TCM_DELETEITEM:
            *r = FALSE;
            if (index < 0 || index >= t->count()) return true;
            // Removing the current tab makes Qt choose another, which must not look like a choice
            // of the user.
            t->m_syncing = true;
            t->removeTab(index);
            t->m_syncing = false;
            t->UpdateArrows();
            *r = TRUE;
            return true;
        case TCM_DELETEALLITEMS:
            t->m_syncing = true;
            while (t->count() > 0) t->removeTab(0);
            t->m_syncing = false;
            t->UpdateArrows();
            *r = TRUE;
            return true;
        case TCM_GETITEMRECT: {
            *r = FALSE;
            if (!lParam || index < 0 || index >= t->count()) return true;
            *reinterpret_cast<RECT*>(lParam) = FromQRect(t->ItemRect(index));
            *r = TRUE;
            return true;
        }
        case TCM_SETIMAGELIST:
            *r = reinterpret_cast<LRESULT>(t->m_images);
            // Only the pointer is kept and the previous one handed back; the control does not
            // delete the list, so the caller must keep it alive while it is set.
            t->m_images = reinterpret_cast<CImageList*>(lParam);
            t->update();
            return true;
        case TCM_GETIMAGELIST: *r = reinterpret_cast<LRESULT>(t->m_images); return true;
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            *r = -1;
            if (!info) return true;
            const int hit = t->HitTab(QPoint(info->pt.x, info->pt.y));
            info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
            *r = hit;
            return true;
        }
        case TCM_HIGHLIGHTITEM: {
            *r = FALSE;
            if (index < 0 || index >= t->count()) return true;
            TabExtra e = ExtraOf(t, index);
            e.state = LOWORD(lParam) ? (e.state | TCIS_HIGHLIGHTED) : (e.state & ~static_cast<qlonglong>(TCIS_HIGHLIGHTED));
            SetExtra(t, index, e);
            t->update();
            *r = TRUE;
            return true;
        }
        case TCM_ADJUSTRECT: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            *r = 0;
            if (!rc) return true;
            // The tabs take a strip at the top; a thin frame goes round the rest.
            const int strip = std::max(t->sizeHint().height(), 20);
            // The sign turns one calculation both ways. With a strip of 20, wParam 0 shrinks
            // 0,0,200,100 to the page area 2,22,198,98; a wParam other than 0 makes the window's
            // rectangle from that page area again.
            const int sign = wParam ? -1 : 1;
            rc->left += sign * 2;
            rc->right -= sign * 2;
            rc->top += sign * (strip + 2);
            rc->bottom -= sign * 2;
            return true;
        }
        case WM_HSCROLL:
            // The arrow child scrolled the owner-drawn tabs.
            if (lParam && reinterpret_cast<HWND>(lParam) == t->m_arrows && LOWORD(wParam) == SB_THUMBPOSITION) {
                // The position arrives as a signed 16-bit value and is held between 0 and the last
                // tab; an empty control gives 0.
                t->m_first = std::clamp(static_cast<int>(static_cast<SHORT>(HIWORD(wParam))), 0, std::max(0, t->count() - 1));
                t->update();
            }
            *r = 0;
            return true;
        // A new width can make the tabs fit or overflow. The message then goes on to the common
        // handling.
        case WM_SIZE: t->UpdateArrows(); return false;
        case WM_PAINT:
            if (!t->OwnerDrawn()) return false;
            PaintOwnerDrawnTabs(w, t);
            *r = 0;
            return true;
        default: return false;
    }
}

std::map<CString, ControlDefaultHandler>& ExtraDefaults() {
    // Filled by RegisterControlDefault, possibly while static objects of other modules are set up.
    // Creating the map on first use makes it exist whatever order they run in.
    static auto* m = new std::map<CString, ControlDefaultHandler>;
    return *m;
}
std::map<CString, TemplateControlMaker>& ExtraMakers() {
    static auto* m = new std::map<CString, TemplateControlMaker>;
    return *m;
}
CString UpperName(const char* name) {
    CString n(name ? name : "");
    // Names are stored and looked up in upper case, so class names match without regard to case,
    // as the built-in ones do.
    n.MakeUpper();
    return n;
}

}  // namespace

namespace uidetail {

unsigned& ControlColourChanges() {
    // Handed out by reference, so ApplyCtlColor can advance the counter and others can read it.
    static unsigned count = 0;
    return count;
}

bool SendMouseReachesDefault(HWND h, UINT message, QMouseEvent* e) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return false;
    // The slot lives on the stack for just this send. NoteDefaultReached marks it when the message
    // comes through to ControlDefault.
    DefaultSlot slot{h, message, false};
    DefaultSlot* prev = g_slot;
    g_slot = &slot;
    WndWidget::SendMouse(w, message, e);
    g_slot = prev;
    // The window may have been destroyed by a handler, and then the Qt widget must not go on with
    // the event.
    return slot.reached && IsWindow(h);
}

bool SendKeyReachesDefault(HWND h, QKeyEvent* e, bool down) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return false;
    // Keys go to the window that holds the program's focus, which need not be the one whose widget
    // got the event. The slot watches that window, or this one when nothing has the focus.
    HWND target = TrackedFocus() ? TrackedFocus() : h;
    DefaultSlot slot{target, down ? static_cast<UINT>(WM_KEYDOWN) : static_cast<UINT>(WM_KEYUP), false};
    DefaultSlot* prev = g_slot;
    g_slot = &slot;
    WndWidget::SendKey(w, e, down);
    g_slot = prev;
    // A key that types a character reaches the widget only when the
    // character did too (a filter may drop it). A key without a virtual key
    // of its own ("(" or "*" of a shifted digit on some layouts) sends only
    // its character: that alone decides.
    const bool typed = down && !e->text().isEmpty();
    const bool keyReached = slot.reached || (typed && VkFromQtKey(e->key(), e->modifiers()) == 0);
    // For a plain "a" both the key-down and its character must come through. An arrow key types
    // nothing, so the key-down is enough. If another window had the focus, this widget leaves the
    // key alone.
    return keyReached && (!typed || slot.charReached) && target == h && IsWindow(h);
}

void NoteRuntimeObject(const CWnd* w, bool own) {
    if (own)
        RuntimeObjects().insert(w);
    else
        RuntimeObjects().erase(w);
}

void RegisterControlDefault(const char* className, ControlDefaultHandler handler) {
    // Has to happen before the first message of a window of that class, because ControlDefault
    // looks the handler up once for each window and keeps the answer.
    ExtraDefaults()[UpperName(className)] = handler;
}

void RegisterTemplateControl(const char* className, TemplateControlMaker maker) {
    ExtraMakers()[UpperName(className)] = maker;
}

// The control classes' default handling, then the common window handling.
LRESULT ControlDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Reaching this point is what counts as coming through: a class that handles the message
    // itself and does not pass it on leaves the slot unmarked.
    if (InputMessage(msg)) NoteDefaultReached(w->GetSafeHwnd(), msg);
    if (msg == WM_NCDESTROY) {
        auto& supers = Supers();
        if (auto it = supers.find(w); it != supers.end()) {
            // The object that had the window before has none now, so its own window cleanup will
            // not run. One made by the runtime is deleted here; one that belongs to the program is
            // left alone.
            CWnd* old = it->second;
            supers.erase(it);
            const bool runtime = RuntimeObjects().erase(old) > 0;
            if (runtime) delete old;
        }
    }
    LRESULT r = 0;
    WndImpl* im = w->Impl();
    // The handler is searched at the window's first message and kept, also when there is none. The
    // built-in class names come before registered ones.
    if (!im->controlDefaultFound) {
        const CString cls = w->GetClassNameText();
        ControlDefaultHandler handler = nullptr;
        if (cls.CompareNoCase("Button") == 0) handler = &ButtonDefault;
        else if (cls.CompareNoCase("Edit") == 0) handler = &EditDefault;
        else if (cls.CompareNoCase("ComboBox") == 0) handler = &ComboDefault;
        else if (cls.CompareNoCase("ListBox") == 0) handler = &ListDefault;
        else if (cls.CompareNoCase(WC_TABCONTROL) == 0) handler = &TabDefault;
        else if (auto it = ExtraDefaults().find(UpperName(cls)); it != ExtraDefaults().end()) handler = it->second;
        im->controlDefault = handler;
        im->controlDefaultFound = true;
    }
    if (im->controlDefault && im->controlDefault(w, msg, wParam, lParam, &r)) return r;
    // Named with its class on purpose: the virtual call would land in the control's own
    // DefWindowProc, which leads back here without end.
    r = w->CWnd::DefWindowProc(msg, wParam, lParam);
    // The common handling has stored the new text by now, and AfterSetText copies that text into
    // the widget.
    if (msg == WM_SETTEXT) AfterSetText(w);
    return r;
}

}  // namespace uidetail

// --- the control classes -------------------------------------------------------------

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

CButton::CButton() = default;
CButton::~CButton() = default;
BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
UINT CButton::GetState() const { return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { ::SendMessage(m_hWnd, BM_SETSTATE, bHighlight ? 1 : 0); }
int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    ::SendMessage(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
}
// Empty here: a derived class that draws its own button overrides it. PushWidget calls it when the
// parent has not answered WM_DRAWITEM.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
// What the class and its message map do not handle ends here. The other control classes do the
// same, so each shares the single path through ControlDefault.
LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

CEdit::CEdit() = default;
CEdit::~CEdit() = default;
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    // The values start at 0, so the caller gets 0 and 0 if the message is not answered.
    DWORD s = 0, e = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStartChar = static_cast<int>(s);
    nEndChar = static_cast<int>(e);
}
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    ::SendMessage(m_hWnd, EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, bReadOnly)); }
void CEdit::LimitText(int nChars) { ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

CString StaticShownText(const CWnd* control) {
    if (!control || !control->GetSafeHwnd()) return CString();
    CString text;
    control->GetWindowText(text);
    // A static that takes no mnemonic shows each "&" as it stands, so its text is returned
    // unchanged.
    if (!StaticTakesMnemonic(StyleOf(control->GetSafeHwnd()))) return text;
    std::string shown;
    const std::string_view raw = text.view();
    // Going byte by byte does not split a Chinese character wrongly, because the byte of "&" does
    // not occur as the second byte in GBK. A single "&" at the very end is kept.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '&' && i + 1 < raw.size()) ++i;  // "&x" draws x, "&&" draws "&"
        shown += raw[i];
    }
    return CString(shown);
}

CStatic::CStatic() = default;
CStatic::~CStatic() = default;
BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}
LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

CComboBox::CComboBox() = default;
CComboBox::~CComboBox() = default;
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID)) return FALSE;
    // Fitted at once, so code that reads the box's rectangle right after creation sees the height
    // of one field and not the height that includes the list.
    FitComboField(this);
    return TRUE;
}
int CComboBox::AddString(LPCTSTR s) { return static_cast<int>(::SendMessage(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
int CComboBox::InsertString(int i, LPCTSTR s) {
    return static_cast<int>(::SendMessage(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
}
int CComboBox::DeleteString(UINT i) { return static_cast<int>(::SendMessage(m_hWnd, CB_DELETESTRING, i)); }
void CComboBox::ResetContent() { ::SendMessage(m_hWnd, CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL)); }
int CComboBox::SetCurSel(int i) { return static_cast<int>(::SendMessage(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(i))); }
void CComboBox::GetLBText(int i, CString& s) const {
    const int n = static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i)));
    // A row out of range answers CB_ERR, which is negative, and the caller gets an empty string.
    if (n < 0) { s.Empty(); return; }
    // One byte more than the length, for the terminator that CB_GETLBTEXT writes.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    ::SendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
    s = buf.c_str();
}
DWORD_PTR CComboBox::GetItemData(int i) const {
    // A row out of range gives CB_ERR turned into an unsigned value, which looks the same as
    // stored data of -1.
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(i)));
}
int CComboBox::SetItemData(int i, DWORD_PTR d) {
    return static_cast<int>(::SendMessage(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
}
LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

CListBox::CListBox() = default;
CListBox::~CListBox() = default;
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::AddString(LPCTSTR s) { return static_cast<int>(::SendMessage(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
int CListBox::InsertString(int i, LPCTSTR s) {
    return static_cast<int>(::SendMessage(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
}
int CListBox::DeleteString(UINT i) { return static_cast<int>(::SendMessage(m_hWnd, LB_DELETESTRING, i)); }
void CListBox::ResetContent() { ::SendMessage(m_hWnd, LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCURSEL)); }
int CListBox::SetCurSel(int i) { return static_cast<int>(::SendMessage(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(i))); }
int CListBox::GetSel(int i) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETSEL, static_cast<WPARAM>(i))); }
int CListBox::SetSel(int i, BOOL select) {
    // The order is turned round in the message: the wish to select goes in wParam and the row in
    // lParam, with -1 for all rows.
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETSEL, static_cast<WPARAM>(select), static_cast<LPARAM>(i)));
}
int CListBox::GetSelCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const {
    // The array must have room for nMaxItems entries. The result is the number filled in, or
    // LB_ERR for a list with single selection.
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
void CListBox::GetText(int i, CString& s) const {
    const int n = static_cast<int>(::SendMessage(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(i)));
    if (n < 0) { s.Empty(); return; }
    // Same pattern as in the combo box: ask for the length, add the terminator's byte, then fetch
    // the text.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    ::SendMessage(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
    s = buf.c_str();
}
DWORD_PTR CListBox::GetItemData(int i) const {
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(i)));
}
int CListBox::SetItemData(int i, DWORD_PTR d) {
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
}
int CListBox::GetItemRect(int i, LPRECT lpRect) const {
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::SetItemHeight(int i, UINT cy) {
    // The row is passed on, but the handler gives one height to all rows of an owner-drawn list.
    // The height travels in the low 16 bits.
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETITEMHEIGHT, static_cast<WPARAM>(i), MAKELPARAM(static_cast<WORD>(cy), 0)));
}
int CListBox::GetItemHeight(int i) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(i))); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// 0 counts as equal, so in a sorted list without a comparison of its own, each new row goes to the
// end.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

CWnd* CreateTemplateControl(LPCTSTR className, LPCTSTR text, DWORD style, DWORD exStyle, const RECT& rect,
                            CWnd* parent, UINT id) {
    // The window class name chooses the C++ class: built-in names first, then registered makers,
    // else a plain CWnd, so an unknown name still gives a window.
    const CString cls(className ? className : "");
    CWnd* w = nullptr;
    if (cls.CompareNoCase("Button") == 0) w = new RuntimeControl<CButton>;
    else if (cls.CompareNoCase("Edit") == 0) w = new RuntimeControl<CEdit>;
    else if (cls.CompareNoCase("Static") == 0) w = new RuntimeControl<CStatic>;
    else if (cls.CompareNoCase("ComboBox") == 0) w = new RuntimeControl<CComboBox>;
    else if (cls.CompareNoCase("ListBox") == 0) w = new RuntimeControl<CListBox>;
    else if (cls.CompareNoCase(WC_TABCONTROL) == 0) w = new RuntimeControl<CTabCtrl>;
    else if (auto it = ExtraMakers().find(UpperName(cls)); it != ExtraMakers().end()) w = it->second();
    else w = new RuntimeControl<CWnd>;
    // The rectangle holds edges while CreateEx wants a size, hence the differences. The id takes
    // the menu parameter, as is usual for child windows.
    if (!w->CreateEx(exStyle, className, text, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr,
                     reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)))) {
        // A failed creation has run PostNcDestroy only when a window existed.
        if (RuntimeObjects().count(w)) delete w;
        return nullptr;
    }
    // Does nothing for controls that are not combo boxes.
    FitComboField(w);
    return w;
}

// --- subclassing ----------------------------------------------------------------------

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    CWnd* w = FromHandle(hWnd);
    // Objects made by the runtime are reported as null, so the program only gets objects it
    // attached itself.
    return (w && RuntimeObjects().count(w)) ? nullptr : w;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    CWnd* old = FromHandle(hWnd);
    // Refused when the handle has no object, when this object already holds it, or when this
    // object has another window.
    if (!old || old == this || m_hWnd) return FALSE;
    // The handle is pointed at this object first, since this is the step that can fail; up to here
    // nothing else has changed.
    if (!handles::Rebind(HandleFromHwnd(hWnd), this)) return FALSE;
    // The window's whole state moves over by exchanging the two implementations. The old object
    // keeps this one's unused state and has no window until UnsubclassWindow gives it back.
    std::swap(m_impl, old->m_impl);
    m_impl->self = this;
    old->m_impl->self = old;
    m_hWnd = hWnd;
    old->m_hWnd = nullptr;
    if (CWnd* parent = CWnd::FromHandle(m_impl->parent)) {
        // The parent lists its children by object, so the entry is replaced in place, which keeps
        // the sibling order.
        for (CWnd*& c : parent->m_impl->children)
            if (c == old) c = this;
    }
    if (m_impl->ownWidget) m_impl->ownWidget->SetOwner(this);
    Supers()[this] = old;
    // Called last, when handle, state and parent already refer to this object, so an override can
    // use the window normally.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item ? SubclassWindow(item->GetSafeHwnd()) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    auto& supers = Supers();
    auto it = supers.find(this);
    // Only a window taken with SubclassWindow can be given back; one the object created itself has
    // no entry, and the answer is null.
    if (it == supers.end() || !m_hWnd) return nullptr;
    CWnd* old = it->second;
    HWND h = m_hWnd;
    // The steps of SubclassWindow in reverse. If the handle cannot be pointed back, all stays as
    // it is and this object keeps the window.
    if (!handles::Rebind(HandleFromHwnd(h), old)) return nullptr;
    supers.erase(it);
    std::swap(m_impl, old->m_impl);
    m_impl->self = this;
    old->m_impl->self = old;
    old->m_hWnd = h;
    m_hWnd = nullptr;
    // After the exchange the window's state, its parent included, is found in the old object and
    // no longer in this one.
    if (CWnd* parent = CWnd::FromHandle(old->m_impl->parent)) {
        for (CWnd*& c : parent->m_impl->children)
            if (c == this) c = old;
    }
    if (old->m_impl->ownWidget) old->m_impl->ownWidget->SetOwner(old);
    return h;
}

// --- DrawEdge ------------------------------------------------------------------------------

BOOL DrawEdge(CDC* pDC, LPRECT rect, UINT edge, UINT flags) {
    if (!pDC || !rect) return FALSE;
    CRect r(*rect);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    // Draws one ring, one pixel wide, on the sides the flags name, and then shrinks the rectangle
    // on just those sides, so the next ring lies directly inside. Bottom and right come last and
    // own the shared corners.
    auto frame = [&](COLORREF tl, COLORREF br) {
        if (flags & BF_TOP) pDC->FillSolidRect(r.left, r.top, r.Width(), 1, tl);
        if (flags & BF_LEFT) pDC->FillSolidRect(r.left, r.top, 1, r.Height(), tl);
        if (flags & BF_BOTTOM) pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, br);
        if (flags & BF_RIGHT) pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), br);
        r.DeflateRect((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? 1 : 0,
                      (flags & BF_BOTTOM) ? 1 : 0);
    };
    // The outer ring has to come first, since the inner one uses the shrunken rectangle. Raised
    // wins when both raised and sunken are given for the same ring.
    if (edge & BDR_RAISEDOUTER) frame(light, dark);
    else if (edge & BDR_SUNKENOUTER) frame(shadow, hilight);
    if (edge & BDR_RAISEDINNER) frame(hilight, shadow);
    else if (edge & BDR_SUNKENINNER) frame(dark, light);
    // The caller gets the area inside the edge: 0,0,100,50 with both rings on four sides becomes
    // 2,2,98,48.
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

// --- tab control ----------------------------------------------------------------------

CTabCtrl::CTabCtrl() = default;
CTabCtrl::~CTabCtrl() = default;
BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    // The cast is needed because the same structure also serves for reading a text back; inserting
    // only reads it. The mask names the text alone, so image and parameter take their defaults.
    TCITEM item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(lpszItem ? lpszItem : ""), 0, -1, 0};
    return static_cast<LONG>(::SendMessage(m_hWnd, TCM_INSERTITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam) {
    // Here the caller's mask decides: an image or parameter passed without its flag is ignored.
    TCITEM item{nMask, 0, 0, const_cast<LPSTR>(lpszItem ? lpszItem : ""), 0, nImage, lParam};
    return static_cast<LONG>(::SendMessage(m_hWnd, TCM_INSERTITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
BOOL CTabCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(::SendMessage(m_hWnd, TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int nItem) {
    // Returns the tab that was current before, or -1 for an index out of range. The parent is not
    // told of a change made this way.
    return static_cast<int>(::SendMessage(m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(nItem)));
}
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const {
    // The caller sets the mask beforehand and, for the text, a buffer with its size in cchTextMax;
    // only the named fields are filled in.
    return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_GETITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_SETITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
    // The answer is the list set before, null at first, which the caller may put back or delete.
    return reinterpret_cast<CImageList*>(::SendMessage(m_hWnd, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList)));
}
CImageList* CTabCtrl::GetImageList() const {
    return reinterpret_cast<CImageList*>(::SendMessage(m_hWnd, TCM_GETIMAGELIST));
}
int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(::SendMessage(m_hWnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}
BOOL CTabCtrl::HighlightItem(int idItem, BOOL fHighlight) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_HIGHLIGHTITEM, static_cast<WPARAM>(idItem), MAKELPARAM(fHighlight ? 1 : 0, 0)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
    ::SendMessage(m_hWnd, TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}
LRESULT CTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
