/*
 * Runs an HTML editor window over a document tree, shown either on an editing surface or as text
 * in a source pane. Surface edits reach the tree only through WriteSurfaceIntoDocument, and
 * ShowDocument carries the tree back to the surface, so commands that work on the tree write first
 * and show afterwards. Creation finishes in steps: a posted message sets up the document, then a
 * timer waits for its body, cleans it, shows it and reports readiness. The owner hears of changes
 * through numbered notifications, some sent and some posted.
 */
#include "html/editor/view/HtmlEditor.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "html/editor/HtmlClipboardData.h"
#include "html/editor/HtmlEditText.h"
#include "html/editor/HtmlParagraph.h"
#include "html/editor/HtmlSelection.h"
#include "html/editor/HtmlTableBuilder.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/HtmlDom.h"
#include "platform/Path.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"

namespace {

// The view's navigation to a blank page completes after creation returns.
constexpr UINT kNavigateComplete = WM_USER + 0x163;
// Numbers the editors so that each has its own window and timer ids. It is never counted down, so
// a destroyed editor's number is not given out again.
UINT g_instances = 0;

// The editor's messages as message boxes of their parent window.
struct MessageBoxes {
    // Runs while the program's static objects are set up, so the handler is in place without any
    // editor having been created.
    MessageBoxes() {
        htmledit::SetFallbackMessageBoxHandler([](CWnd* parent, const std::string& text, const std::string& caption,
                                                  UINT type) {
            ::MessageBox(parent ? parent->GetSafeHwnd() : nullptr, text.c_str(), caption.c_str(), type);
        });
    }
} s_messageBoxes;

// Spelled as byte escapes, so the name does not depend on the encoding the source is compiled
// with.
const char kFaceSongTi[] = "\xCB\xCE\xCC\xE5";  // 宋体

// Attributes of one kind of element the surface cannot show, in document
// order.
std::vector<std::vector<htmldom::Attribute>> AttributesOf(const CHtmlDocument& doc, const char* tag) {
    // Copies the attributes, since the nodes themselves are replaced when the surface's HTML goes
    // into the body.
    std::vector<std::vector<htmldom::Attribute>> out;
    if (!doc.Doc()) return out;
    for (const htmldom::Node* n : doc.Doc()->ElementsByTag(tag)) out.push_back(n->attributes);
    return out;
}

// The k-th element of the kind gets back every attribute of the k-th one
// before that the surface left out.
void RideAlong(const CHtmlDocument& doc, const char* tag, const std::vector<std::vector<htmldom::Attribute>>& before) {
    // Adds missing names only, so a value the surface did write wins: with border 1 before and
    // border 2 now, 2 stays. Elements without a partner at the same place in the order are left
    // alone.
    const std::vector<htmldom::Node*> now = doc.Doc()->ElementsByTag(tag);
    for (size_t k = 0; k < now.size() && k < before.size(); ++k)
        for (const htmldom::Attribute& a : before[k])
            if (!now[k]->HasAttribute(a.name)) now[k]->attributes.push_back(a);
}

}  // namespace

CHtmlEditor::CHtmlEditor() = default;

CHtmlEditor::~CHtmlEditor() {
    // Both windows go while the object is still whole: the source pane was given a pointer to this
    // editor, and messages during destruction can still be handled by this class.
    if (GetSafeHwnd()) DestroyWindow();
    if (m_source.GetSafeHwnd()) m_source.DestroyWindow();
}

// Takes the place of a placeholder window, which is hidden and kept for ShowPanes. The source pane
// and the surface get the same rectangle and font. A return of TRUE means that the windows exist,
// not that the document does; the owner has to wait for notification 5000.
BOOL CHtmlEditor::CreateInPlace(CWnd* placeholder, CWnd* notifyWnd, CWnd* parent, BOOL bodyOnly,
                                BOOL themeCompatible, BOOL designMode) {
    if (!placeholder || !parent) return FALSE;
    m_notifyWnd = notifyWnd;
    m_placeholder = placeholder;
    m_bodyOnly = bodyOnly;
    m_startInDesignMode = designMode;
    m_themeCompatible = themeCompatible;
    m_ready = m_cleanUpPending = m_documentInitialised = FALSE;

    CRect rect;
    placeholder->GetWindowRect(&rect);
    m_messageParent = parent;
    placeholder->ShowWindow(SW_HIDE);
    // GetWindowRect gives screen coordinates, but child windows are placed in the parent's client
    // coordinates.
    parent->ScreenToClient(&rect);
    m_instance = g_instances++;

    if (!m_source.CreatePane(0x200, 0x403130C4, rect, parent, kEditorSourceId + m_instance)) return FALSE;
    LOGFONT lf{};
    lf.lfHeight = 12;
    lf.lfWeight = 400;
    lf.lfCharSet = 134;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", kFaceSongTi);
    if (!m_font.CreateFontIndirect(&lf)) return FALSE;
    if (!Create(0x50010000, rect, parent, kEditorViewId + m_instance)) return FALSE;
    SetFont(&m_font);
    m_source.SetFont(&m_font);
    m_source.SetEditor(this);
    // Posted, not called: the document is set up once the message loop runs, and until the timer
    // has fired after that, m_ready is FALSE and MoveEditor does nothing.
    PostMessage(kNavigateComplete);
    return TRUE;
}

// Source mode is asked first, because the document keeps its design flag while its source is
// shown.
UINT CHtmlEditor::GetEditMode() const {
    if (m_sourceMode) return kModeSource;
    return m_document.IsDesignMode() ? kModeEdit : kModeBrowse;
}

// A sent notification returns after the owner has handled it, so the owner may call back into the
// editor meanwhile; a posted one arrives later. Without a live window it is dropped.
void CHtmlEditor::Notify(UINT code, BOOL post) {
    if (!m_notifyWnd || !m_notifyWnd->GetSafeHwnd()) return;
    if (post)
        m_notifyWnd->PostMessage(kEditorNotifyMessage, code, 0);
    else
        m_notifyWnd->SendMessage(kEditorNotifyMessage, code, 0);
}

// Setting a timer under the same id restarts it, so several calls within 100 ms lead to one
// clean-up and one redraw. Without a window the flag alone is kept, until the timer started by
// OnFirstNavigation looks at it.
void CHtmlEditor::ScheduleCleanUp() {
    m_cleanUpPending = TRUE;
    if (GetSafeHwnd()) SetTimer(kEditorTimerId + m_instance, 100);
}

void CHtmlEditor::OnFirstNavigation() {
    if (!m_document.IsValid()) m_document.Attach(htmldom::Document::Create(), this);
    // The first content is loaded once per creation, and the design mode is set before it.
    if (!m_documentInitialised) {
        m_documentInitialised = TRUE;
        m_document.SetDesignMode(m_startInDesignMode);
        ResetDocument();
    }
    SetTimer(kEditorTimerId + m_instance, 100);
}

// Works as a one-shot: while there is no body the timer keeps running and tries again, and once
// there is one it is stopped before anything else happens.
void CHtmlEditor::OnReadinessTimer() {
    if (!m_document.GetBodyElement(FALSE).IsValid()) return;
    KillTimer(kEditorTimerId + m_instance);
    if (!m_ready) {
        // Set before the notifications, which are sent, so that an owner answering 5000 or 5003
        // with MoveEditor is not turned away. These two come once per creation, 5004 after every
        // pass.
        m_ready = TRUE;
        Notify(5000, FALSE);
        Notify(5003, FALSE);
    }
    // Cleaned before showing, so the surface is built from the cleaned document.
    if (m_cleanUpPending) {
        m_cleanUpPending = FALSE;
        m_document.CleanUpUnsupportedTags();
    }
    ShowDocument();
    Notify(5004, TRUE);
}

void CHtmlEditor::ResetDocument() {
    const std::string html = std::string("<HTML><HEAD><META http-equiv=MSThemeCompatible content=") +
                             (m_themeCompatible ? "yes" : "no") + "></HEAD><BODY><P></P></BODY></HTML>";
    m_document.LoadHtml(html);
    m_document.SetUrl("about:blank");
}

// The size is checked before reading, so a file over the limit is never loaded into memory. The
// address changes only when everything has worked, and the history is left to the callers.
BOOL CHtmlEditor::LoadFile(const CString& path) {
    const std::optional<uint64_t> size = files::FileSize(path.GetString());
    std::string bytes;
    if (!size || *size > htmldom::kMaxInputBytes || !files::ReadAll(path.GetString(), bytes) || !m_document.LoadHtml(bytes))
        return FALSE;
    // The file's address: the status shows it and relative pictures are found beside it.
    m_document.SetUrl(path.str());
    return TRUE;
}

BOOL CHtmlEditor::OpenFile(const CString& path) {
    if (!LoadFile(path)) return FALSE;
    // Cuts off what lay ahead: with A, B, C and the position at B, opening D leaves A, B, D. A
    // file that fails to load leaves the history as it was.
    m_history.resize(static_cast<size_t>(m_historyAt + 1));
    m_history.push_back(path);
    m_historyAt = static_cast<int>(m_history.size()) - 1;
    return TRUE;
}

// The bounds are tested before the entry is read, and the position moves only after the file has
// loaded, so a failure leaves it on the current entry. GoForward works the same way.
BOOL CHtmlEditor::GoBack() {
    if (m_historyAt <= 0 || !LoadFile(m_history[static_cast<size_t>(m_historyAt - 1)])) return FALSE;
    --m_historyAt;
    return TRUE;
}

BOOL CHtmlEditor::GoForward() {
    if (m_historyAt + 1 >= static_cast<int>(m_history.size()) ||
        !LoadFile(m_history[static_cast<size_t>(m_historyAt + 1)]))
        return FALSE;
    ++m_historyAt;
    return TRUE;
}

// Brings the surface's content into the tree. It does nothing in source mode, so SetMode has to
// call it before raising that flag. With always unset, an unmodified surface is not written and
// the tree stays as it is. Marks put the selection into the HTML, where GetCurrentCell looks for
// it; table commands therefore pass TRUE for both, or an unmodified surface would leave the tree
// without marks.
void CHtmlEditor::WriteSurfaceIntoDocument(BOOL always, BOOL marks) {
    if (!m_document.IsValid() || m_sourceMode || !GetSafeHwnd()) return;
    if (!always && !IsSurfaceModified()) return;
    // Collected before the body is replaced, as the old nodes are gone afterwards.
    const auto tables = AttributesOf(m_document, "TABLE");
    const auto rules = AttributesOf(m_document, "HR");
    CHtmlElement body = m_document.GetBodyElement(TRUE);
    if (!body.IsValid()) return;
    if (!m_document.Doc()->SetInnerHtml(body.Node(), SurfaceHtml(marks != FALSE))) return;
    RideAlong(m_document, "TABLE", tables);
    RideAlong(m_document, "HR", rules);
}

// Rebuilds the surface from the tree. The default font has to be set before the HTML is shown and
// the looks of the rules after it, when the surface has its rules.
void CHtmlEditor::ShowDocument() {
    if (!m_document.IsValid() || !GetSafeHwnd()) return;
    // The document's own rules become the surface's default font, so that
    // the surface gives no text a face or size it did not have.
    std::string face;
    std::vector<CHtmlElement> sheets;
    if (m_document.GetElementsByTagName("STYLE", sheets)) {
        CHtmlStyle body = CHtmlStyleSheet(sheets.front()).FindRule("BODY");
        if (body.IsValid()) face = body.GetAttribute(kStyleFontFamily);
    }
    SetDefaultFont(face, GetDefaultFontSize(m_document));
    std::string html = htmldom::Document::OuterHtml(m_document.Doc()->Root());
    // Style blocks are cut from this copy only and stay in the document. The 8 is the length of
    // the closing tag; a block that is never closed is cut to the end of the text.
    for (size_t at = html.find("<STYLE"); at != std::string::npos; at = html.find("<STYLE", at)) {
        const size_t end = html.find("</STYLE>", at);
        html.erase(at, end == std::string::npos ? std::string::npos : end + 8 - at);
    }
    ShowHtml(html);
    ShowRuleLooks();
    // The HTML was taken above with the selection marks still in it. From here on the tree is free
    // of them, so they do not get into a saved file or the source text.
    RemoveSelectionMarks(m_document);
    SetBrowseMode(!m_document.IsDesignMode());
    // A new surface: its command states may have changed.
    Notify(5001, TRUE);
}

void CHtmlEditor::ShowRuleLooks() {
    std::vector<CHtmlElement> rules;
    m_document.GetElementsByTagName("HR", rules);
    // The index ties the k-th HR of the document to the k-th rule of the surface, so both must
    // count in the same order. A missing or zero size becomes 2.
    for (size_t k = 0; k < rules.size(); ++k) {
        const CHtmlHr rule(rules[k]);
        const int size = std::atoi(rule.GetAttribute(kHrSize).c_str());
        SetRuleLook(static_cast<int>(k), rule.GetAttribute(kHrColor), size > 0 ? size : 2, !rule.IsShaded());
    }
}

void CHtmlEditor::CleanAndShow() {
    m_document.CleanUpUnsupportedTags();
    ShowDocument();
}

// Changes one thing per call: if the source flag differs, design is ignored, and while the source
// stays shown a new design value has no effect. The panes are set and 5001 is posted even when
// nothing changed.
void CHtmlEditor::SetMode(BOOL source, BOOL design) {
    if (source != m_sourceMode) {
        if (source) {
            // Has to come before m_sourceMode is set, or the write would return at once and the
            // source would lack the latest edits.
            WriteSurfaceIntoDocument(FALSE, FALSE);
            m_sourceMode = TRUE;
            m_document.CleanUpUnsupportedTags();
            std::string text = m_bodyOnly ? m_document.GetBodyElement(TRUE).GetInnerHtml() : m_document.GetDocumentHtml();
            std::string lined;
            // Starts a new line in front of each break tag for reading: "a<BR>b" is shown with the
            // tag at the start of the second line.
            for (size_t i = 0; i < text.size(); ++i) {
                if (text.compare(i, 4, "<BR>") == 0) lined += "\r\n";
                lined += text[i];
            }
            m_source.SetText(CString(lined.c_str()));
        } else {
            // Cleared first, so that what follows already runs in surface mode. In body-only mode
            // the text replaces just the body and the head stays; otherwise it is a whole
            // document.
            m_sourceMode = FALSE;
            CString text;
            m_source.GetWindowText(text);
            if (m_bodyOnly) {
                m_document.GetBodyElement(TRUE).SetInnerHtml(text.GetString());
                CleanAndShow();
            } else {
                m_document.LoadHtml(text.GetString());
            }
        }
    } else if (!m_sourceMode && design != m_document.IsDesignMode()) {
        WriteSurfaceIntoDocument(FALSE, FALSE);
        // The text is taken after the surface's edits are in and before the mode changes, then
        // loaded again under the new mode.
        const std::string html = m_document.GetDocumentHtml();
        m_document.SetDesignMode(design);
        m_document.LoadHtml(html);
    }
    ShowPanes(m_shown);
    Notify(5001, TRUE);
}

// Shows one of the three windows: the placeholder when the editor is hidden, else the source pane
// or the surface. The state is remembered so that SetMode can switch panes without revealing a
// hidden editor.
void CHtmlEditor::ShowPanes(BOOL shown) {
    m_shown = shown;
    if (m_placeholder && m_placeholder->GetSafeHwnd()) m_placeholder->ShowWindow(shown ? SW_HIDE : SW_SHOW);
    if (m_source.GetSafeHwnd()) m_source.ShowWindow(shown && m_sourceMode ? SW_SHOW : SW_HIDE);
    if (GetSafeHwnd()) ShowWindow(shown && !m_sourceMode ? SW_SHOW : SW_HIDE);
}

// Moves all three windows together, so that switching between them does not jump. Calls before the
// editor is ready are ignored and not made up for later.
void CHtmlEditor::MoveEditor(int x, int y, int cx, int cy, UINT flags) {
    if (!m_ready) return;
    flags |= 0x14;  // SWP_NOZORDER | SWP_NOACTIVATE
    SetWindowPos(nullptr, x, y, cx, cy, flags);
    if (m_source.GetSafeHwnd()) m_source.SetWindowPos(nullptr, x, y, cx, cy, flags);
    if (m_placeholder && m_placeholder->GetSafeHwnd()) m_placeholder->SetWindowPos(nullptr, x, y, cx, cy, flags);
}

// The pixel font size is taken here as a number; the text overload refuses that command.
// Everything else goes on as decimal text.
BOOL CHtmlEditor::ExecCommand(UINT command, int value, BOOL prompt) {
    if (command == kPixelFontSizeCommand) return SetSelectionFontSize(value);
    return ExecCommand(command, std::to_string(value), prompt);
}

// The last parameter has no name and no effect. A command the surface carries out posts 5001, so
// that the owner can refresh its buttons.
BOOL CHtmlEditor::ExecCommand(UINT command, const std::string& value, BOOL) {
    if (command == kPixelFontSizeCommand) return FALSE;
    if (command == 71) return SaveToFile();
    if (m_sourceMode) return FALSE;
    const BOOL done = ExecInline(command, value) ? TRUE : FALSE;
    if (done) Notify(5001, TRUE);
    return done;
}

DWORD CHtmlEditor::QueryCommandState(UINT command) const {
    const BOOL design = m_document.IsDesignMode();
    switch (command) {
        case kModeBrowse: return design ? 0 : OLECMDF_LATCHED;
        case kModeEdit: return design ? OLECMDF_LATCHED : 0;
        case kModeSource: return m_sourceMode ? OLECMDF_LATCHED : 0;
        // Inline commands have no state while browsing or in source mode.
        default: return design && !m_sourceMode ? InlineState(command) : 0;
    }
}

// The pixel font size always has a value; for other commands an empty text means none and gives
// FALSE.
BOOL CHtmlEditor::QueryCommandValue(UINT command, std::string& value) const {
    value.clear();
    if (command == kPixelFontSizeCommand) {
        value = std::to_string(const_cast<CHtmlEditor*>(this)->GetSelectionFontSize());
        return TRUE;
    }
    value = InlineValue(command);
    return !value.empty();
}

// When the selection yields no size above 0, the document's default size stands in.
int CHtmlEditor::GetSelectionFontSize() {
    const int own = PixelFontSize();
    return own > 0 ? own : GetDefaultFontSize(m_document);
}

BOOL CHtmlEditor::SetSelectionFontSize(int pixels) {
    if (pixels <= 0 || m_sourceMode) return FALSE;
    SetPixelFontSize(pixels);
    Notify(5001, TRUE);
    return TRUE;
}

// Expects GBK text, which is converted to the surface's UTF-8. FALSE in source or browse mode,
// where nothing is inserted.
BOOL CHtmlEditor::ReplaceSelection(const std::string& html) {
    if (m_sourceMode || IsBrowseMode()) return FALSE;
    InsertHtml(htmledit::GbkToUtf8(html));
    return TRUE;
}

BOOL CHtmlEditor::WrapSelection(const std::string& open, const std::string& close) {
    const std::string selected = SelectionHtml();
    if (selected.empty()) return FALSE;
    // The selection comes as UTF-8 and is turned into GBK first, because ReplaceSelection converts
    // the whole text back; open and close must be GBK too.
    return ReplaceSelection(WrapSelectionHtml(htmledit::Utf8ToGbk(selected), open, close));
}

// Searches the document tree and not the surface, so WriteSurfaceIntoDocument with marks has to
// run just before. Both failures are reported here, and callers only test the returned cell.
CHtmlTableCell CHtmlEditor::GetCurrentCell() {
    CHtmlTableCell cell(GetSelectionElement(m_document).FindAncestorByTag("TD"));
    if (!cell.IsValid()) {
        htmledit::ShowMessage(m_messageParent, "Please set the cursor into a table cell!", "Error", htmledit::kIconError);
        return {};
    }
    CHtmlElement end = GetSelectionEndElement(m_document).FindAncestorByTag("TD");
    if (end.IsValid() && end.Node() != cell.Node()) {
        htmledit::ShowMessage(m_messageParent, "A selection spanning over multiple cells is not allowed.", "Error",
                              htmledit::kIconError);
        return {};
    }
    return cell;
}

// The table is inserted on the surface and reaches the tree by the write that follows; the cleaned
// tree is then shown again.
BOOL CHtmlEditor::InsertTable(int rows, int columns) {
    const std::string html = BuildPlainTableHtml(rows, columns);
    if (html.empty() || !ReplaceSelection(html)) return FALSE;
    WriteSurfaceIntoDocument(TRUE, TRUE);
    CleanAndShow();
    return TRUE;
}

BOOL CHtmlEditor::InsertRowAtCell(BOOL below) {
    WriteSurfaceIntoDocument(TRUE, TRUE);
    CHtmlTableCell cell = GetCurrentCell();
    BOOL done = FALSE;
    if (cell.IsValid()) {
        CHtmlTable table = cell.GetTable();
        table.SetOwnerWindow(m_messageParent);
        // The -1 gives the new row as many cells as the table has columns.
        done = table.InsertRow(cell.GetRowIndex() + (below ? 1 : 0), -1).IsValid();
    }
    // Runs even when no cell was found, because it also takes the selection marks out of the tree
    // again.
    ShowDocument();
    return done;
}

BOOL CHtmlEditor::InsertColumnAtCell(BOOL right) {
    WriteSurfaceIntoDocument(TRUE, TRUE);
    CHtmlTableCell cell = GetCurrentCell();
    BOOL done = FALSE;
    if (cell.IsValid()) {
        CHtmlTable table = cell.GetTable();
        table.SetOwnerWindow(m_messageParent);
        // Adding the span puts the new column behind the whole cell: for a cell at position 1 with
        // span 2, right means column 3 and left means column 1.
        done = table.InsertColumn(cell.GetColumnPosition() + (right ? cell.GetColSpan() : 0));
    }
    ShowDocument();
    return done;
}

// Cancelling the dialog counts as success; FALSE is returned only when writing fails, after the
// message.
BOOL CHtmlEditor::SaveToFile() {
    WriteSurfaceIntoDocument(FALSE, FALSE);
    CFileDialog dialog(FALSE, "htm", "DhtmlEdit.htm", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "HTML (*.htm;*.html)|*.htm;*.html|All (*.*)|*.*||", m_messageParent);
    if (dialog.DoModal() != IDOK) return TRUE;
    const std::string target = path::ToNative(dialog.GetPathName().GetString());
    if (!atomicfile::WriteFile(target, m_document.GetDocumentHtml())) {
        htmledit::ShowMessage(m_messageParent, "Error saving the file", "Error", htmledit::kIconError);
        return FALSE;
    }
    return TRUE;
}

BOOL CHtmlEditor::CopySelection() {
    const std::string html = SelectionHtml();
    const std::string text = SelectedText();
    if (html.empty() && text.empty()) return FALSE;
    const std::string data = BuildHtmlClipboardData(htmledit::EscapedFromUtf8(html));
    // Both formats are set in one call, so a target can take either the HTML or the plain text.
    return SetClipboardItems({{RegisterClipboardFormat("HTML Format"), data}, {CF_TEXT, text}});
}

// TRUE means the key is used up and does not reach the base view. The formatting and undo keys
// pass on the command's own result, so a refused one still goes to the base, while table and save
// keys count as handled whatever their outcome. Combinations with Shift or Alt skip the switch.
BOOL CHtmlEditor::OnEditKey(UINT key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (ctrl && !shift && !alt) {
        switch (key) {
            case 'H': return ExecCommand(2150, 0);
            case 'N': return TRUE;
            case 'O': InsertColumnAtCell(TRUE); return TRUE;
            case 'R': InsertRowAtCell(TRUE); return TRUE;
            case 'S': SaveToFile(); return TRUE;
            case 'T': InsertTable(2, 2); return TRUE;
            case 'X': return ExecCommand(16, 0);
            case 'Y': return ExecCommand(29, 0);
            case 'Z': return ExecCommand(43, 0);
            default: break;
        }
    }
    if (key == VK_SPACE) {
        ReplaceSelection("&nbsp;");
        return TRUE;
    }
    return FALSE;
}

// Returning 0 ends a message here; a break passes it on to the base view.
LRESULT CHtmlEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kNavigateComplete: OnFirstNavigation(); return 0;
        case HEVM_UPDATEUI: {
            // The base goes first, so that the owner reads the new state when 5001 arrives.
            const LRESULT r = CHtmlEditView::WindowProc(message, wParam, lParam);
            Notify(5001, TRUE);
            return r;
        }
        case WM_TIMER:
            // Timers with other ids belong to the base and are passed on.
            if (wParam == kEditorTimerId + m_instance) {
                OnReadinessTimer();
                return 0;
            }
            break;
        case WM_KEYDOWN:
            // Keys are taken over in edit mode only; when browsing they go straight to the base.
            if (GetEditMode() == kModeEdit && OnEditKey(static_cast<UINT>(wParam))) return 0;
            break;
        case WM_CHAR:
            // The blank was typed as a non-breaking space already.
            if (wParam == ' ' && GetEditMode() == kModeEdit) return 0;
            break;
        case WM_CONTEXTMENU:
            if (GetEditMode() == kModeEdit) return 0;
            break;
        case WM_KILLFOCUS: {
            const LRESULT r = CHtmlEditView::WindowProc(message, wParam, lParam);
            // Sent after the base has dealt with the loss of focus, so the owner has finished its
            // reaction before this message returns.
            Notify(5002, FALSE);
            return r;
        }
        default: break;
    }
    return CHtmlEditView::WindowProc(message, wParam, lParam);
}
