/*
 * Builds an HTML editing control on QTextEdit and gives CHtmlEditView its methods. ShowHtml lets
 * Qt parse HTML into the widget's document, and the Write functions walk that document's frames,
 * blocks and fragments to turn it back into HTML. ExecInline carries out numbered commands, while
 * InlineState and InlineValue answer for the same numbers from the format at the caret. The
 * methods find the widget through Widget and do nothing or give an empty answer without one.
 * Changes in the widget are gathered into one posted HEVM_UPDATEUI at a time.
 */
#include "platform/ui/HtmlEditView.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/GbkText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

// A rule's own look rides on its block: colour (none: the shaded grey),
// thickness in pixels and whether it is drawn flat.
constexpr int kRuleColorProperty = QTextFormat::UserProperty + 0x48;
// Also the sign that a rule was given a look: PaintRule leaves rules without it as Qt draws them.
constexpr int kRuleSizeProperty = QTextFormat::UserProperty + 0x49;
constexpr int kRuleFlatProperty = QTextFormat::UserProperty + 0x4A;

// Qt has no rule object: its HTML import turns a rule into a block whose format carries this
// property.
bool IsRule(const QTextBlock& b) { return b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth); }

// The editing surface. It adds two things to QTextEdit: in browse mode a clicked link is reported
// to the parent window, and rules with a look of their own are painted over Qt's.
class EditWidget : public Bridged<QTextEdit> {
public:
    EditWidget(HWND h, QWidget* parent) : Bridged<QTextEdit>(h, parent) {
        setAcceptRichText(true);
        setUndoRedoEnabled(true);
    }
    bool browse = false;
    // True from the posting of HEVM_UPDATEUI until HtmlEditDefault handles it; changes in between
    // post nothing more.
    bool updatePending = false;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (browse && e->button() == Qt::LeftButton) {
            const QString href = anchorAt(e->position().toPoint());
            if (!href.isEmpty()) {
                CWnd* w = CWnd::FromHandle(m_hwnd);
                CWnd* parent = w ? w->GetParent() : nullptr;
                // The parent gets a bare pointer into this string, good only until SendMessage
                // returns; a handler that needs the address later must copy it.
                const CString address = FromQt(href);
                if (parent)
                    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->GetDlgCtrlID()), HEVN_LINKCLICK),
                                        reinterpret_cast<LPARAM>(address.GetString()));
                e->accept();
                // QTextEdit does not see the release that clicked a link.
                return;
            }
        }
        Bridged<QTextEdit>::mouseReleaseEvent(e);
    }

    void paintEvent(QPaintEvent* e) override {
        // The base class goes first, because PaintRule covers the line that Qt has drawn.
        Bridged<QTextEdit>::paintEvent(e);
        QPainter painter(viewport());
        // Block positions are in document coordinates; taking the scroll offset off them gives
        // viewport coordinates.
        const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            if (IsRule(b)) PaintRule(painter, b, scroll, palette().base());
    }

private:
    // Over the text layout's one-pixel line, where the layout put it: the
    // rule in its own colour and thickness; shaded rules as a groove.
    static void PaintRule(QPainter& painter, const QTextBlock& b, const QPointF& scroll, const QBrush& base) {
        const QTextBlockFormat f = b.blockFormat();
        if (!f.hasProperty(kRuleSizeProperty) || !b.layout()) return;
        QRectF r = b.layout()->boundingRect();
        r.translate(b.layout()->position() - scroll);
        // A percentage is taken of the block's width, a fixed length is used as it is, and a
        // variable one fills the block. At 50% of 400 pixels the bar is 200 wide and starts 100
        // from the left.
        const qreal width = f.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(r.width());
        // A length of 1 is only the block separator, so an empty block has its rule in the middle;
        // one with text has it at the bottom.
        const qreal mid = b.length() == 1 ? r.top() + r.height() / 2 : r.bottom();
        const int size = std::clamp(f.intProperty(kRuleSizeProperty), 1, 100);
        // The halving is an integer division: a size of 5 around mid 20 covers 18 to 23.
        const QRectF bar(r.left() + (r.width() - width) / 2, mid - size / 2, width, size);
        const QColor color = f.hasProperty(kRuleColorProperty) ? f.colorProperty(kRuleColorProperty) : QColor();
        // Wipes out Qt's own line first, which could otherwise show beside a thin bar.
        painter.fillRect(QRectF(bar.left(), mid - 1, bar.width(), 2), base);
        // A colour makes the rule flat even when the flat flag is off; flat without a colour is
        // plain grey.
        if (color.isValid() || f.boolProperty(kRuleFlatProperty)) {
            painter.fillRect(bar, color.isValid() ? color : QColor(0x80, 0x80, 0x80));
            return;
        }
        // Dark top and left edges with white bottom and right ones make the bar look sunken. The
        // one-pixel offsets keep the edge lines inside it.
        painter.fillRect(bar, QColor(0xA0, 0xA0, 0xA0));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(bar.topLeft(), bar.topRight() - QPointF(1, 0));
        painter.drawLine(bar.topLeft(), bar.bottomLeft() - QPointF(0, 1));
        painter.setPen(Qt::white);
        painter.drawLine(bar.bottomLeft() - QPointF(0, 1), bar.bottomRight() - QPointF(1, 1));
        painter.drawLine(bar.topRight() - QPointF(1, 0), bar.bottomRight() - QPointF(1, 1));
    }
};

// Gives null for a null window and for a widget of another kind, so each caller tests the result.
// The const_cast lets the const query methods use it too.
EditWidget* Widget(const CWnd* w) {
    return w ? dynamic_cast<EditWidget*>(const_cast<CWnd*>(w)->Impl()->widget.data()) : nullptr;
}

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// ---- Surface to HTML ------------------------------------------------------

void Escape(std::string& out, const QString& text) {
    // The no-break space is written as an entity so that it survives as one. Line separators
    // inside a block become BR, and the placeholder character of an object is dropped, since
    // WriteFragment writes pictures from their format.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == 0x00A0) out += "&nbsp;";
        else if (c == 0x2028 || c == 0x2029) out += "<BR>";
        else if (c == QChar::ObjectReplacementCharacter) continue;
        else out += QString(ch).toUtf8().toStdString();
    }
}

// A plain value such as photo.png stays bare, while images/photo.png is put in double quotes
// because of its slash.
std::string Quoted(const QString& value) {
    std::string out;
    Escape(out, value);
    for (char c : out)
        if (c == ' ' || c == '"' || c == '\'' || c == '=' || c == '/' || c == '>') return "\"" + out + "\"";
    return out;
}

// Pure red gives "#FF0000"; any transparency is lost.
std::string ColorText(const QColor& c) { return c.name(QColor::HexRgb).toUpper().toStdString(); }

void WriteFragment(std::string& out, const QTextFragment& fragment) {
    const QTextCharFormat f = fragment.charFormat();
    if (f.isImageFormat()) {
        const QTextImageFormat image = f.toImageFormat();
        out += "<IMG src=" + Quoted(image.name());
        // A size that is not set is left out instead of being written as zero.
        if (image.width() > 0) out += " width=" + std::to_string(static_cast<int>(image.width()));
        if (image.height() > 0) out += " height=" + std::to_string(static_cast<int>(image.height()));
        out += ">";
        return;
    }
    std::string open, close;
    if (f.isAnchor() && !f.anchorHref().isEmpty()) {
        open += "<A href=" + Quoted(f.anchorHref()) + ">";
        close = "</A>" + close;
    }
    std::string font;
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.fontFamilies().toStringList();
        // Only the first family is written; fallback families are dropped.
        if (!families.isEmpty()) font += " face=" + Quoted(families.front());
    }
    // Every link shows in the link colour unless it has one of its own:
    // only its own colour is the document's.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush &&
        (!f.isAnchor() || f.foreground().color() != QGuiApplication::palette().link().color()))
        font += " color=" + ColorText(f.foreground().color());
    std::string style;
    // One form of size is written, pixels before points before the HTML size. Pixels and points go
    // into the style, with 10.5pt rounded to 11pt. The HTML size becomes an attribute counted from
    // 3, so an adjustment of 1 gives size=4.
    if (f.hasProperty(QTextFormat::FontPixelSize)) style += "FONT-SIZE: " + std::to_string(f.intProperty(QTextFormat::FontPixelSize)) + "px";
    else if (f.hasProperty(QTextFormat::FontPointSize))
        style += "FONT-SIZE: " + std::to_string(static_cast<int>(f.fontPointSize() + 0.5)) + "pt";
    else if (f.hasProperty(QTextFormat::FontSizeAdjustment))
        font += " size=" + std::to_string(3 + f.intProperty(QTextFormat::FontSizeAdjustment));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        style += std::string(style.empty() ? "" : "; ") + "BACKGROUND-COLOR: " + ColorText(f.background().color());
    if (!style.empty()) font += " style=\"" + style + "\"";
    // A run without any font property gets no FONT element.
    if (!font.empty()) {
        open += "<FONT" + font + ">";
        close = "</FONT>" + close;
    }
    // A link's underline is taken as part of being a link, so it gets no U element. Weights from
    // DemiBold up count as bold, the same limit ExecInline and InlineState use.
    const struct {
        bool on;
        const char* tag;
    } marks[] = {{f.fontWeight() >= QFont::DemiBold, "B"}, {f.fontItalic(), "I"}, {f.fontUnderline() && !f.isAnchor(), "U"},
                 {f.fontStrikeOut(), "STRIKE"}};
    for (const auto& m : marks) {
        if (!m.on) continue;
        open += std::string("<") + m.tag + ">";
        close = std::string("</") + m.tag + ">" + close;
    }
    out += open;
    Escape(out, fragment.text());
    out += close;
}

// Null stands for left, the default, and leaves the align attribute out.
const char* AlignText(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return "center";
    if (a & Qt::AlignRight) return "right";
    if (a & Qt::AlignJustify) return "justify";
    return nullptr;
}

void WriteBlockContent(std::string& out, const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid()) WriteFragment(out, it.fragment());
}

// Declared ahead because WriteTable and WriteFrame call each other for nested content.
void WriteFrame(std::string& out, QTextFrame* frame);

void WriteTable(std::string& out, QTextTable* table) {
    const QTextTableFormat f = table->format();
    out += "<TABLE";
    out += " border=" + std::to_string(static_cast<int>(f.border()));
    out += " cellPadding=" + std::to_string(static_cast<int>(f.cellPadding()));
    out += " cellSpacing=" + std::to_string(static_cast<int>(f.cellSpacing()));
    // A variable width is no width of the document's, so no attribute is written for it.
    const QTextLength width = f.width();
    if (width.type() == QTextLength::PercentageLength)
        out += " width=" + std::to_string(static_cast<int>(width.rawValue())) + "%";
    else if (width.type() == QTextLength::FixedLength)
        out += " width=" + std::to_string(static_cast<int>(width.rawValue()));
    out += "><TBODY>";
    for (int r = 0; r < table->rows(); ++r) {
        out += "<TR>";
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt gives a merged cell for every position it covers, so it is written only at
            // its top left one. A cell at 0,0 spanning two columns also answers for 0,1, where its
            // column 0 differs from c and it is skipped.
            if (cell.row() != r || cell.column() != c) continue;
            out += "<TD";
            if (cell.columnSpan() > 1) out += " colSpan=" + std::to_string(cell.columnSpan());
            if (cell.rowSpan() > 1) out += " rowSpan=" + std::to_string(cell.rowSpan());
            const QTextCharFormat cf = cell.format();
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                out += " bgColor=" + ColorText(cf.background().color());
            out += ">";
            // A cell's blocks and nested tables, in order.
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame* child = it.currentFrame()) {
                    if (auto* inner = qobject_cast<QTextTable*>(child)) WriteTable(out, inner);
                    else WriteFrame(out, child);
                } else if (it.currentBlock().isValid()) {
                    out += "<P>";
                    WriteBlockContent(out, it.currentBlock());
                    out += "</P>";
                }
            }
            out += "</TD>";
        }
        out += "</TR>";
    }
    out += "</TBODY></TABLE>";
}

// Writes a frame's children in order. Successive items of one list share a list element, which
// stays open until something else follows; nested tables and frames are written by recursion.
void WriteFrame(std::string& out, QTextFrame* frame) {
    // The list whose element is open in out, null when none is. The closing tag is chosen by the
    // same style test as the opening one, so the two match.
    QTextList* openList = nullptr;
    auto closeList = [&]() {
        if (!openList) return;
        out += openList->format().style() == QTextListFormat::ListDecimal ? "</OL>" : "</UL>";
        openList = nullptr;
    };
    // The surface keeps an empty block beside every table; the document
    // never had it.
    std::vector<QTextFrame::iterator> items;
    // Collected up front so that the neighbours on both sides of a block can be looked at by
    // index.
    for (auto it = frame->begin(); !it.atEnd(); ++it) items.push_back(it);
    // An index past the end answers false, so asking for k + 1 at the last item is allowed.
    auto isTable = [&items](size_t k) { return k < items.size() && qobject_cast<QTextTable*>(items[k].currentFrame()); };
    for (size_t k = 0; k < items.size(); ++k) {
        const QTextFrame::iterator it = items[k];
        // A length of 1 is the separator alone. An empty list item is kept even beside a table,
        // because the user sees its bullet or number.
        if (!it.currentFrame() && it.currentBlock().isValid() && it.currentBlock().length() <= 1 &&
            !it.currentBlock().textList() && (isTable(k + 1) || (k > 0 && isTable(k - 1))))
            continue;
        if (QTextFrame* child = it.currentFrame()) {
            closeList();
            if (auto* table = qobject_cast<QTextTable*>(child)) WriteTable(out, table);
            else WriteFrame(out, child);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid()) continue;
        const QTextBlockFormat bf = block.blockFormat();
        if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            closeList();
            out += "<HR>";
            continue;
        }
        if (QTextList* list = block.textList()) {
            // Lists are told apart by object, not by style, so two bulleted lists in a row stay
            // two elements.
            if (list != openList) {
                closeList();
                openList = list;
                out += list->format().style() == QTextListFormat::ListDecimal ? "<OL>" : "<UL>";
            }
            out += "<LI>";
            WriteBlockContent(out, block);
            out += "</LI>";
            continue;
        }
        closeList();
        out += "<P";
        if (const char* align = AlignText(bf.alignment())) out += std::string(" align=") + align;
        out += ">";
        WriteBlockContent(out, block);
        out += "</P>";
    }
    // A list that runs to the end of the frame is still open here.
    closeList();
}

// ---- Commands -------------------------------------------------------------

void MergeFormat(EditWidget* e, const QTextCharFormat& f) {
    QTextCursor c = e->textCursor();
    // Without a selection the word under the caret is changed. The cursor is a copy, so the
    // selection the user sees does not move.
    if (!c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    // Sets the format for typing as well, so text entered next at the caret has the new look even
    // when there was no word to change.
    e->mergeCurrentCharFormat(f);
}

void SetAlignment(EditWidget* e, Qt::Alignment a) {
    QTextCursor c = e->textCursor();
    QTextBlockFormat f;
    // Only the alignment is set in f, so merging it keeps the other properties of every paragraph
    // the selection touches.
    f.setAlignment(a);
    c.mergeBlockFormat(f);
}

void ToggleList(EditWidget* e, QTextListFormat::Style style) {
    QTextCursor c = e->textCursor();
    // Asking for the style the list already has takes the whole list apart, not just the selected
    // items; any other case makes a list of the new style.
    if (QTextList* list = c.currentList(); list && list->format().style() == style) {
        // Goes from the last item to the first, since each removal would shift the indexes of
        // those after it.
        for (int i = list->count() - 1; i >= 0; --i) list->remove(list->item(i));
        QTextBlockFormat plain;
        plain.setIndent(0);
        c.mergeBlockFormat(plain);
        return;
    }
    c.createList(style);
}

// A name or code that QColor cannot read gives an invalid colour, which callers must test with
// isValid.
QColor ColorOf(const std::string& text) {
    QColor c(QString::fromStdString(text));
    return c.isValid() ? c : QColor();
}

bool HtmlEditDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    EditWidget* e = Widget(w);
    if (!e) return false;
    switch (msg) {
        // Clearing the flag lets the next change post again. A handler that takes this message
        // without passing it on to the default would stop all further updates.
        case HEVM_UPDATEUI: e->updatePending = false; *r = 0; return true;
        case WM_GETDLGCODE:
            *r = DLGC_WANTARROWS | DLGC_WANTTAB | 0x0080 /* DLGC_WANTCHARS */;
            // Enter starts a paragraph here; it never reaches the dialog's
            // default button (which would send a half-written text off).
            if (wParam == VK_RETURN) *r |= DLGC_WANTALLKEYS;
            return true;
        default: return false;
    }
}

QWidget* MakeHtmlEdit(CWnd* wnd, QWidget* parent, const CREATESTRUCT&) {
    auto* e = new EditWidget(wnd->m_hWnd, parent);
    const HWND h = wnd->m_hWnd;
    // One keystroke can fire several of the signals below; the first posts the message and the
    // rest find the flag set. Posting, not sending, lets the edit finish before the message is
    // handled.
    auto tell = [e, h]() {
        if (e->updatePending) return;
        e->updatePending = true;
        ::PostMessage(h, HEVM_UPDATEUI, 0, 0);
    };
    // With the widget as context object, the connections end when it is destroyed.
    QObject::connect(e, &QTextEdit::textChanged, e, tell);
    QObject::connect(e, &QTextEdit::cursorPositionChanged, e, tell);
    QObject::connect(e, &QTextEdit::selectionChanged, e, tell);
    return e;
}

struct Registrar {
    Registrar() {
        RegisterWidgetFactory(HTMLEDIT_CLASS, &MakeHtmlEdit);
        RegisterControlDefault(HTMLEDIT_CLASS, &HtmlEditDefault);
    }
} s_registrar;

}  // namespace

IMPLEMENT_DYNAMIC(CHtmlEditView, CWnd)

CHtmlEditView::CHtmlEditView() = default;
CHtmlEditView::~CHtmlEditView() = default;

BOOL CHtmlEditView::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(HTMLEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

LRESULT CHtmlEditView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

void CHtmlEditView::ShowHtml(const std::string& utf8) {
    EditWidget* e = Widget(this);
    if (!e) return;
    // Loading is not an edit, so the widget's change signals, and with them HEVM_UPDATEUI, are
    // held back until the method returns.
    const QSignalBlocker quiet(e);
    e->document()->setHtml(Utf8(utf8));
    // The markers become the selection and leave the text.
    int start = -1, end = -1;
    for (const char16_t mark : {kSelectionStartMark, kSelectionEndMark}) {
        QTextCursor found = e->document()->find(QString(QChar(mark)));
        if (found.isNull()) continue;
        const int at = found.selectionStart();
        found.removeSelectedText();
        if (mark == kSelectionStartMark) start = at;
        else end = at;
    }
    if (start >= 0 && end >= 0 && end > start) --end;  // the start marker stood before it
    QTextCursor c(e->document());
    // Text without a start marker gets the caret at its end.
    if (start >= 0) {
        c.setPosition(start);
        if (end >= start) c.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        c.movePosition(QTextCursor::End);
    }
    e->setTextCursor(c);
    // Neither the load nor the removal of the markers is the user's work, so the document starts
    // unmodified and undo cannot bring back the markers or the former text.
    e->document()->setModified(false);
    e->document()->clearUndoRedoStacks();
}

std::string CHtmlEditView::SurfaceHtml(bool withSelection) const {
    EditWidget* e = Widget(this);
    if (!e) return {};
    // The markers go into a copy, which leaves the live text, its undo history and its modified
    // flag alone.
    std::unique_ptr<QTextDocument> copy(e->document()->clone());
    if (withSelection) {
        const QTextCursor sel = e->textCursor();
        QTextCursor c(copy.get());
        // The end marker goes in first, because one at the start would shift the end. With a
        // selection from 3 to 7, inserting at 7 leaves 3 valid. With a bare caret both go to the
        // same position and the start marker, inserted last, comes first.
        c.setPosition(sel.selectionEnd());
        c.insertText(QString(QChar(kSelectionEndMark)));
        c.setPosition(sel.selectionStart());
        c.insertText(QString(QChar(kSelectionStartMark)));
    }
    std::string out;
    // The result is the content alone, without HTML or BODY elements around it.
    WriteFrame(out, copy->rootFrame());
    return out;
}

bool CHtmlEditView::IsSurfaceModified() const {
    EditWidget* e = Widget(this);
    return e && e->document()->isModified();
}

// An empty face or a size of zero or less leaves that part of the font as it was. The face comes
// in as GBK, while Qt needs Unicode. The font shows only where the text has none of its own.
void CHtmlEditView::SetDefaultFont(const std::string& face, int pixels) {
    EditWidget* e = Widget(this);
    if (!e) return;
    QFont font = e->document()->defaultFont();
    if (!face.empty()) font.setFamily(QString::fromStdString(gbk::ToUtf8(face)));
    if (pixels > 0) font.setPixelSize(pixels);
    e->document()->setDefaultFont(font);
}

void CHtmlEditView::SetBrowseMode(bool browse) {
    EditWidget* e = Widget(this);
    if (!e) return;
    // The flag steers the link clicks in EditWidget and the command filter in ExecInline; the two
    // calls below steer Qt.
    e->browse = browse;
    e->setReadOnly(browse);
    // Must follow setReadOnly, which sets interaction flags of its own.
    e->setTextInteractionFlags(browse ? Qt::TextBrowserInteraction : Qt::TextEditorInteraction);
}

bool CHtmlEditView::IsBrowseMode() const {
    EditWidget* e = Widget(this);
    return e && e->browse;
}

// Character commands put just the property they change into f and leave the switch for
// MergeFormat; the others act at once and return. False means the command is unknown, was refused,
// or had nothing to work on.
bool CHtmlEditView::ExecInline(UINT command, const std::string& value) {
    EditWidget* e = Widget(this);
    // Browse mode lets through only 15 (copy) and 31 (select all), which change no text.
    if (!e || (e->browse && command != 15 && command != 31)) return false;
    const QTextCharFormat current = e->currentCharFormat();
    QTextCharFormat f;
    switch (command) {
        // Toggles go by the format at the caret, so a partly bold selection becomes all bold or
        // all normal.
        case 52: f.setFontWeight(current.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold); break;
        case 56: f.setFontItalic(!current.fontItalic()); break;
        case 63: f.setFontUnderline(!current.fontUnderline()); break;
        case 91: f.setFontStrikeOut(!current.fontStrikeOut()); break;
        case 18:
            if (value.empty()) return false;
            f.setFontFamilies(QStringList{QString::fromStdString(gbk::ToUtf8(value))});
            break;
        case 19: {
            // Text that is no number gives 0, which the range test refuses.
            const int size = std::atoi(value.c_str());
            if (size < 1 || size > 7) return false;
            // Qt keeps the size as a distance from 3, the HTML default: 5 is stored as 2.
            // WriteFragment and InlineValue add the 3 again.
            f.setProperty(QTextFormat::FontSizeAdjustment, size - 3);
            break;
        }
        case 55:
        case 51: {
            const QColor c = ColorOf(value);
            // Refusing an unreadable colour leaves the text as it is.
            if (!c.isValid()) return false;
            if (command == 55) f.setForeground(c);
            else f.setBackground(c);
            break;
        }
        case 59: SetAlignment(e, Qt::AlignLeft); return true;
        case 57: SetAlignment(e, Qt::AlignHCenter); return true;
        case 60: SetAlignment(e, Qt::AlignRight); return true;
        case 2184: ToggleList(e, QTextListFormat::ListDecimal); return true;
        case 2185: ToggleList(e, QTextListFormat::ListDisc); return true;
        case 2150: e->textCursor().insertHtml("<hr>"); return true;
        case 2230: {
            QTextCursor c = e->textCursor();
            // Setting, unlike MergeFormat's merging, takes away every character property of the
            // selected text, links included; alignment and lists belong to the blocks and stay.
            // The next call does the same for text typed from here on.
            c.setCharFormat(QTextCharFormat());
            e->setCurrentCharFormat(QTextCharFormat());
            return true;
        }
        case 43: if (!e->document()->isUndoAvailable()) return false; e->undo(); return true;
        case 29: if (!e->document()->isRedoAvailable()) return false; e->redo(); return true;
        case 16: if (!e->textCursor().hasSelection()) return false; e->cut(); return true;
        case 15: if (!e->textCursor().hasSelection()) return false; e->copy(); return true;
        case 26: e->paste(); return true;
        case 17: {
            QTextCursor c = e->textCursor();
            // Without a selection the character after the caret goes, as with the Delete key. At
            // the end of the text the move fails and nothing is removed.
            if (!c.hasSelection()) c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            return true;
        }
        case 31: e->selectAll(); return true;
        default: return false;
    }
    // Reached only by the commands that filled in f.
    MergeFormat(e, f);
    return true;
}

// Answers with OLECMDF flags: latched marks a toggle that is on at the caret, and supported
// without enabled marks a command with nothing to act on.
DWORD CHtmlEditView::InlineState(UINT command) const {
    EditWidget* e = Widget(this);
    if (!e) return 0;
    const DWORD on = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    const QTextCharFormat f = e->currentCharFormat();
    const Qt::Alignment a = e->textCursor().blockFormat().alignment();
    const QTextList* list = e->textCursor().currentList();
    auto latched = [on](bool b) { return on | (b ? OLECMDF_LATCHED : 0); };
    switch (command) {
        case 52: return latched(f.fontWeight() >= QFont::DemiBold);
        case 56: return latched(f.fontItalic());
        // A link's own underline does not count, in line with WriteFragment.
        case 63: return latched(f.fontUnderline() && !f.isAnchor());
        case 91: return latched(f.fontStrikeOut());
        // Left is the absence of the other three alignments, so a paragraph that never had one set
        // counts as left.
        case 59: return latched(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
        case 57: return latched((a & Qt::AlignHCenter) != 0);
        case 60: return latched((a & Qt::AlignRight) != 0);
        case 2184: return latched(list && list->format().style() == QTextListFormat::ListDecimal);
        // Every style but decimal counts as bulleted, the same split WriteFrame makes between UL
        // and OL.
        case 2185: return latched(list && list->format().style() != QTextListFormat::ListDecimal);
        case 43: return e->document()->isUndoAvailable() ? on : OLECMDF_SUPPORTED;
        case 29: return e->document()->isRedoAvailable() ? on : OLECMDF_SUPPORTED;
        case 16:
        case 15: return e->textCursor().hasSelection() ? on : OLECMDF_SUPPORTED;
        // Commands not listed, such as 26 (paste), are reported as enabled.
        default: return on;
    }
}

// An empty string means the text at the caret has no such property of its own, or the command has
// no value.
std::string CHtmlEditView::InlineValue(UINT command) const {
    EditWidget* e = Widget(this);
    if (!e) return {};
    const QTextCharFormat f = e->currentCharFormat();
    switch (command) {
        case 18: {
            const QStringList families = f.fontFamilies().toStringList();
            return families.isEmpty() ? std::string() : gbk::FromUtf8(families.front().toStdString());
        }
        case 19:
            // Turns the stored distance back into the HTML size: 2 gives "5".
            return f.hasProperty(QTextFormat::FontSizeAdjustment)
                       ? std::to_string(3 + f.intProperty(QTextFormat::FontSizeAdjustment))
                       : std::string();
        case 55: return f.hasProperty(QTextFormat::ForegroundBrush) ? ColorText(f.foreground().color()) : std::string();
        case 51: return f.hasProperty(QTextFormat::BackgroundBrush) ? ColorText(f.background().color()) : std::string();
        default: return {};
    }
}

void CHtmlEditView::InsertPlainText(const std::string& text) {
    // Takes GBK text and replaces the selection, if there is one; InsertHtml takes UTF-8.
    if (EditWidget* e = Widget(this)) e->textCursor().insertText(QString::fromStdString(gbk::ToUtf8(text)));
}

std::string CHtmlEditView::SelectedText() const {
    EditWidget* e = Widget(this);
    if (!e) return {};
    // Pictures stand in the text as object characters: they have no text.
    QString text = e->textCursor().selectedText();
    // Qt marks paragraph breaks in a selection with U+2029, which callers get as line feeds.
    text.replace(QChar(0x2029), '\n').remove(QChar::ObjectReplacementCharacter);
    return gbk::FromUtf8(text.toStdString());
}

void CHtmlEditView::InsertHtml(const std::string& utf8) {
    if (EditWidget* e = Widget(this)) e->textCursor().insertHtml(Utf8(utf8));
}

std::string CHtmlEditView::SelectionHtml() const {
    EditWidget* e = Widget(this);
    if (!e || !e->textCursor().hasSelection()) return {};
    QTextDocument part;
    // The selection goes into a document of its own, so the same Write functions can walk it from
    // a root frame.
    QTextCursor(&part).insertFragment(e->textCursor().selection());
    std::string out;
    // An image selected alone is its tag, not the paragraph around it.
    if (part.blockCount() == 1) {
        int images = 0, others = 0;
        QTextFragment image;
        for (auto it = part.firstBlock().begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0) continue;
            // Equal pictures side by side can share one fragment longer than 1. It counts as other
            // content, so they are written with their paragraph.
            if (fragment.charFormat().isImageFormat() && fragment.length() == 1) ++images, image = fragment;
            else ++others;
        }
        if (images == 1 && others == 0) {
            WriteFragment(out, image);
            return out;
        }
    }
    WriteFrame(out, part.rootFrame());
    return out;
}

int CHtmlEditView::PixelFontSize() const {
    EditWidget* e = Widget(this);
    if (!e) return 0;
    const QTextCharFormat f = e->currentCharFormat();
    if (f.hasProperty(QTextFormat::FontPixelSize)) return f.intProperty(QTextFormat::FontPixelSize);
    // Assumes 96 pixels to the inch and drops the fraction: 12pt gives 16, 10pt gives 13.
    if (f.hasProperty(QTextFormat::FontPointSize)) return static_cast<int>(f.fontPointSize() * 4 / 3);
    if (f.hasProperty(QTextFormat::FontSizeAdjustment)) {
        static const int kPixels[] = {10, 14, 16, 18, 24, 32, 48};
        // An adjustment of 0 is size 3, which gives 16 pixels; a size outside 1 to 7 answers 0.
        const int size = 3 + f.intProperty(QTextFormat::FontSizeAdjustment);
        return size >= 1 && size <= 7 ? kPixels[size - 1] : 0;
    }
    // Zero tells the caller that the text has no size of its own and shows in the default font's.
    return 0;
}

void CHtmlEditView::SetPixelFontSize(int pixels) {
    EditWidget* e = Widget(this);
    if (!e || pixels <= 0) return;
    QTextCharFormat f;
    f.setProperty(QTextFormat::FontSizeAdjustment, QVariant());
    // PixelFontSize and WriteFragment look at the pixel size before the other forms, so this is
    // the one they report.
    f.setProperty(QTextFormat::FontPixelSize, pixels);
    MergeFormat(e, f);
}

// Counts the rules before the caret's block, from 0, which is the numbering SetRuleLook takes:
// with the caret on the second rule the answer is 1. It is -1 when the caret is on no rule.
int CHtmlEditView::CaretRuleIndex() const {
    EditWidget* e = Widget(this);
    if (!e) return -1;
    const QTextBlock caret = e->textCursor().block();
    if (!caret.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) return -1;
    int index = 0;
    for (QTextBlock b = e->document()->begin(); b.isValid() && b != caret; b = b.next())
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) ++index;
    return index;
}

bool CHtmlEditView::SetRuleLook(int index, const std::string& color, int size, bool flat) {
    EditWidget* e = Widget(this);
    if (!e || index < 0) return false;
    int at = 0;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        // The counter moves only on rules, because the test stops early for other blocks. For
        // index 1 with rules in blocks 0 and 3, block 0 compares 0 and is passed over, and block 3
        // compares 1 and is taken.
        if (!IsRule(b) || at++ != index) continue;
        QTextBlockFormat f = b.blockFormat();
        const QColor c = ColorOf(color);
        // An empty or unreadable colour takes away an earlier one, so the rule turns grey: a
        // groove, or a plain bar if flat.
        if (c.isValid()) f.setProperty(kRuleColorProperty, c);
        else f.clearProperty(kRuleColorProperty);
        // Setting the size is what makes PaintRule draw this rule. Zero or less becomes 1.
        f.setProperty(kRuleSizeProperty, std::clamp(size, 1, 100));
        f.setProperty(kRuleFlatProperty, flat);
        // A look is no edit of the user's: it is kept out of the undo
        // history (which starts again) and leaves the modified flag.
        const bool modified = e->document()->isModified();
        // Switching undo off drops the history, and the format change marks the document modified,
        // which is why the flag was read first and is put back afterwards.
        e->document()->setUndoRedoEnabled(false);
        QTextCursor(b).setBlockFormat(f);
        e->document()->setUndoRedoEnabled(true);
        e->document()->setModified(modified);
        e->viewport()->update();
        return true;
    }
    // The document has no rule with this index.
    return false;
}
