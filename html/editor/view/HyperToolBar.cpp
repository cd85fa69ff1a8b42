/*
 * Runs the editor's command bar: it turns button clicks, menu choices and picked colours into
 * commands on the editor, and shows the editor's state on its buttons and boxes. Init must succeed
 * first, as it binds the editor and builds the font and size boxes. A click passes through
 * OnButton to ExecuteCommand, directly or after a menu or colour picker. Operations on the
 * document write the surface into it, change it and show it again. In the other direction
 * OnEditorNotify refreshes the bar, using remembered values to skip what has not changed.
 */
#include "html/editor/view/HyperToolBar.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/DropColorPalette.h"
#include "controls/HyperParagraphProp.h"
#include "controls/NuvMenu.h"
#include "html/editor/HtmlEditText.h"
#include "html/editor/HtmlParagraph.h"
#include "html/editor/HtmlSelection.h"
#include "html/editor/HtmlTableBuilder.h"
#include "html/editor/view/HyperLinkDialogs.h"
#include "html/editor/view/HyperProperties.h"
#include "html/editor/view/HtmlEditor.h"
#include "platform/FileSystem.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBox.h"

namespace {

// Posted to the bar itself: the editor takes the keyboard again.
constexpr UINT kReturnFocusMessage = WM_APP + 0x145;

// One position of the bar. For a button imageOrWidth is the picture's index; for a separator it is
// the width in pixels, where 0 keeps the default width. An empty label sets no text.
struct LayoutRecord {
    UINT id;
    UINT style;
    int imageOrWidth;
    const char* label;  // drawn in place of the button's picture
};

// The 37 positions of the bar.
const LayoutRecord kLayout[] = {
    {33372, TBBS_SEPARATOR, 150, ""}, {33373, TBBS_SEPARATOR, 45, ""}, {0, TBBS_SEPARATOR, 5, ""},
    {33374, TBBS_BUTTON, 2, "\xB6\xCE"},  // 段
    {0, TBBS_SEPARATOR, 0, ""},
    {33375, TBBS_CHECKBOX, 3, "B"}, {33376, TBBS_CHECKBOX, 4, "I"}, {33377, TBBS_CHECKBOX, 5, "U"},
    {33378, TBBS_CHECKBOX, 6, "S"},
    {33379, TBBS_BUTTON, 7, "\xC7\xB0"},   // 前
    {33380, TBBS_BUTTON, 8, "\xB1\xB3"},   // 背
    {33381, TBBS_BUTTON, 9, "\xD2\xB3"},   // 页
    {33382, TBBS_BUTTON, 10, "\xC7\xE5"},  // 清
    {0, TBBS_SEPARATOR, 0, ""},
    {33383, TBBS_BUTTON, 11, "\xC1\xB4"},  // 链
    {33385, TBBS_BUTTON, 12, "\xCD\xBC"},  // 图
    {33384, TBBS_BUTTON, 13, "\xB1\xED"},  // 表
    {33386, TBBS_BUTTON, 14, "-"},
    {0, TBBS_SEPARATOR, 0, ""},
    {33389, TBBS_CHECKBOX, 15, "\xD7\xF3"},  // 左
    {33388, TBBS_CHECKBOX, 16, "\xD6\xD0"},  // 中
    {33387, TBBS_CHECKBOX, 17, "\xD3\xD2"},  // 右
    {33390, TBBS_CHECKBOX, 18, "1."}, {33391, TBBS_CHECKBOX, 19, "*"},
    {33392, TBBS_BUTTON, 20, "\xCF\xDF"},  // 线
    {0, TBBS_SEPARATOR, 0, ""},
    {33393, TBBS_CHECKBOX, 21, "\xC9\xE8"},  // 设
    {33394, TBBS_CHECKBOX, 22, "\xD4\xB4"},  // 源
    {33395, TBBS_BUTTON, 23, "\xCE\xC4"},    // 文
    {0, TBBS_SEPARATOR, 0, ""},
    {33396, TBBS_BUTTON, 24, "\xB3\xB7"},  // 撤
    {33397, TBBS_BUTTON, 25, "\xBB\xD6"},  // 恢
    {33398, TBBS_BUTTON, 26, "\xBF\xAA"},  // 开
    {33399, TBBS_BUTTON, 27, "\xB4\xE6"},  // 存
    {33400, TBBS_BUTTON, 28, "\xBC\xF4"},  // 剪
    {33401, TBBS_BUTTON, 29, "\xB8\xB4"},  // 复
    {33402, TBBS_BUTTON, 30, "\xD5\xB3"},  // 粘
};

// Command or mode code and its latched button, in the order of an update.
const std::pair<UINT, UINT> kLatched[10] = {{2139, 33394}, {2127, 33393}, {52, 33375}, {56, 33376}, {63, 33377},
                                             {91, 33378},   {59, 33389},   {57, 33388}, {60, 33387}, {2184, 33390}};

// Candidates for the font box. Init adds those that ResolveFaceName can resolve, so the box may
// hold fewer entries, and an index into this array need not match one in the box.
const char* const kFaces[] = {"Arial", "MS Sans Serif", "Times New Roman", "\xB7\xC2\xCB\xCE_GB2312",
                              "\xBA\xDA\xCC\xE5", "\xBF\xAC\xCC\xE5_GB2312", "\xC1\xA5\xCA\xE9", "\xCB\xCE\xCC\xE5"};
// Init selects the starting size by index, 12 for "16", counting the blank entry as 0. Adding or
// removing an entry before it moves that choice to another size.
const char* const kSizes[] = {" ",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
                              "17", "18", "20", "22", "24", "26", "28", "30", "32", "34", "36", "40", "45"};
const char kSongTi[] = "\xCB\xCE\xCC\xE5";

// A tab in text separates the caption from the shortcut shown at the menu's right edge. The
// shortcut there is just display; it does not make the key work.
struct MenuEntry {
    const char* text;
    UINT id;
};
// Separators have id 0.
const std::vector<MenuEntry> kMenus[5] = {
    // table
    {{"\xB2\xE5\xC8\xEB\xB1\xED\xB8\xF1\tCtrl + T", 4098}, {"\xB1\xED\xB8\xF1\xCA\xF4\xD0\xD4", 4099}, {"", 0},
     {"\xCF\xF2\xC9\xCF\xCC\xED\xBC\xD3\xD0\xD0", 4100}, {"\xCF\xF2\xCF\xC2\xCC\xED\xBC\xD3\xD0\xD0", 4101},
     {"\xCF\xF2\xD7\xF3\xCC\xED\xBC\xD3\xC1\xD0", 4102}, {"\xCF\xF2\xD3\xD2\xCC\xED\xBC\xD3\xC1\xD0", 4103}, {"", 0},
     {"\xC9\xBE\xB3\xFD\xB5\xB1\xC7\xB0\xD0\xD0", 4104}, {"\xC9\xBE\xB3\xFD\xB5\xB1\xC7\xB0\xC1\xD0", 4105}, {"", 0},
     {"\xB2\xF0\xB7\xD6\xB5\xA5\xD4\xAA\xB8\xF1", 4106}, {"\xBA\xCF\xB2\xA2\xB5\xA5\xD4\xAA\xB8\xF1", 4107}, {"", 0},
     {"\xB1\xED\xB8\xF1\xB1\xB3\xBE\xB0\xC9\xAB", 4108}},
    // rule
    {{"\xB2\xE5\xC8\xEB\xB7\xD6\xB8\xEE\xCF\xDF", 4096}, {"\xB7\xD6\xB8\xEE\xCF\xDF\xCA\xF4\xD0\xD4", 4097}},
    // file and edit
    {{"\xB4\xF2\xBF\xAA", 32}, {"\xBC\xD3\xD4\xD8", 4110}, {"\xB1\xA3\xB4\xE6", 33}, {"\xC7\xE5\xBF\xD5", 4109},
     {"", 0}, {"\xBC\xF4\xC7\xD0", 34}, {"\xB8\xB4\xD6\xC6", 35}, {"\xD5\xB3\xCC\xF9", 36}, {"", 0},
     {"\xBB\xD6\xB8\xB4", 31}, {"\xB3\xB7\xCF\xFA", 30}, {"", 0}, {"\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3", 4111}},
    // back and forward
    {{"\xCF\xF2\xBA\xF3", 4113}, {"\xCF\xF2\xC7\xB0", 4114}},
    // paragraph
    {{"\xB6\xCE\xC2\xE4", 4115}},
};
// The first five values index kMenus and must keep its order. kEmptyMenu is 5, one past its end,
// so ShowMenu has to test for it before indexing.
enum { kTableMenu, kRuleMenu, kFileMenu, kHistoryMenu, kParagraphMenu, kEmptyMenu };

// The static flag makes registration happen once, however many bars are created. The ids go in
// layout order, so position i of the loaded bar is kLayout[i], which the loop in Init relies on.
void RegisterBarResource() {
    static bool done = false;
    if (done) return;
    done = true;
    ToolBarResource resource;
    for (const LayoutRecord& r : kLayout) resource.items.push_back(r.id);
    RegisterToolBarResource(kHyperToolBarResource, resource);
}

}  // namespace

// The four colour slots are, in order, text colour, text background, page background and cell
// background. The latched states start at -1, which is neither 0 nor 1, so the first state update
// sets every latched button.
CHyperToolBar::CHyperToolBar()
    : m_colorTexts{"red", "#AAFFBB", "#FFDDAA", "#CC8855"},
      // The swatches show the colours their texts name.
      m_swatches{RGB(0xFF, 0, 0), RGB(0xAA, 0xFF, 0xBB), RGB(0xFF, 0xDD, 0xAA), RGB(0xCC, 0x88, 0x55)} {
    m_latched.fill(-1);
}

CHyperToolBar::~CHyperToolBar() = default;

// Needs the bar, the editor and the status window to exist already, and answers FALSE otherwise.
// The editor is bound only after these checks, which is why the other methods test m_editor.
// m_initialised is set last, when both boxes exist. The editor and status pointers are kept, so
// both objects must outlive their use by the bar.
BOOL CHyperToolBar::Init(UINT resourceId, CHtmlEditor* editor, CWnd* statusWnd) {
    if (resourceId == static_cast<UINT>(-1)) return FALSE;
    RegisterBarResource();
    m_resourceId = resourceId;
    if (!LoadToolBar(resourceId)) return FALSE;
    if (!editor || !statusWnd || !editor->GetSafeHwnd() || !statusWnd->GetSafeHwnd() || !GetSafeHwnd()) return FALSE;
    m_editor = editor;
    m_statusWnd = statusWnd;
    for (int i = 0; i < static_cast<int>(std::size(kLayout)); ++i) {
        const LayoutRecord& r = kLayout[i];
        // A separator gets -1 for its picture, and its width follows in a separate call. The first
        // two records are separators of 150 and 45 pixels that reserve the space for the font and
        // size boxes.
        SetButtonInfo(i, r.id, r.style, r.style == TBBS_SEPARATOR ? -1 : r.imageOrWidth);
        if (r.style == TBBS_SEPARATOR && r.imageOrWidth > 0) SetSeparatorWidth(i, r.imageOrWidth);
        if (*r.label) SetButtonText(i, r.label);
    }
    // EnableButton consults this table, and a FALSE entry wins over the caller's wish. The second
    // loop must come after the first, since it overrides ids the first has just allowed. The table
    // does not change a button by itself; it takes effect at the next EnableButton call.
    for (UINT id = 33375; id <= 33402; ++id) m_allowed[id] = TRUE;
    for (UINT id : {33374u, 33386u, 33394u, 33395u}) m_allowed[id] = FALSE;

    // The font box is laid over the separator at position 0. The extra 200 pixels at the bottom
    // are room for the dropped list, not for the closed box.
    CRect rect;
    GetItemRect(0, &rect);
    rect.bottom += 200;
    // A box left from an earlier Init is destroyed first, so that Init can be called again on the
    // same bar.
    if (m_fontBox.GetSafeHwnd()) m_fontBox.DestroyWindow();
    if (!m_fontBox.Create(0x10210143, rect, this, kFontNameBoxId)) return FALSE;
    if (m_font) m_fontBox.SetFont(m_font);
    for (const char* face : kFaces)
        if (!ResolveFaceName(face).IsEmpty()) m_fontBox.AddString(face);
    // The starting face is found by its text rather than by a fixed index, because unresolved
    // faces are left out of the box. When it is not there, nothing is selected.
    for (int i = 0; i < m_fontBox.GetCount(); ++i) {
        CString text;
        m_fontBox.GetLBText(i, text);
        if (text == kSongTi) m_fontBox.SetCurSel(i);
    }
    GetItemRect(1, &rect);
    rect.bottom += 200;
    if (m_sizeBox.GetSafeHwnd()) m_sizeBox.DestroyWindow();
    if (!m_sizeBox.Create(0x10210042, rect, this, kFontSizeBoxId)) return FALSE;
    if (m_font) m_sizeBox.SetFont(m_font);
    for (const char* size : kSizes) m_sizeBox.AddString(size);
    m_sizeBox.SetCurSel(12);  // "16"
    // The last index of the 37 positions, which run from 0 to 36.
    m_lastPosition = 36;
    m_initialised = TRUE;
    return TRUE;
}

// May be called before or after Init. The pointer is remembered, and Init gives it to the boxes it
// creates later, so the font must stay alive as long as the bar may use it. The boxes are touched
// here only once m_initialised says they exist.
void CHyperToolBar::SetToolBarFont(CFont* font, BOOL redraw) {
    m_font = font;
    SetFont(font, redraw);
    if (m_initialised) {
        m_fontBox.SetFont(font, redraw);
        m_sizeBox.SetFont(font, redraw);
    }
}

// An id without an entry in m_allowed counts as allowed. The button's other style bits, such as
// its check mark, are kept, and the style is set only when the disabled bit really changes. An id
// that is not on the bar is ignored.
void CHyperToolBar::EnableButton(UINT id, BOOL enable) {
    const int index = CommandToIndex(id);
    if (index < 0) return;
    const auto allowed = m_allowed.find(id);
    const bool on = enable && (allowed == m_allowed.end() || allowed->second);
    const UINT style = GetButtonStyle(index);
    const UINT wanted = on ? (style & ~static_cast<UINT>(TBBS_DISABLED)) : (style | TBBS_DISABLED);
    if (wanted != style) SetButtonStyle(index, wanted);
}

// An id that is not on the bar counts as disabled.
BOOL CHyperToolBar::IsButtonEnabled(UINT id) const {
    const int index = CommandToIndex(id);
    return index >= 0 && !(GetButtonStyle(index) & TBBS_DISABLED);
}

BOOL CHyperToolBar::IsButtonChecked(UINT id) const {
    const int index = CommandToIndex(id);
    return index >= 0 && (GetButtonStyle(index) & TBBS_CHECKED) != 0;
}

// Changes the check bit alone, so a disabled button stays disabled.
void CHyperToolBar::CheckButton(UINT id, BOOL check) {
    const int index = CommandToIndex(id);
    if (index < 0) return;
    const UINT style = GetButtonStyle(index);
    SetButtonStyle(index, check ? (style | TBBS_CHECKED) : (style & ~static_cast<UINT>(TBBS_CHECKED)));
}

// Brings the bar in line with the editor. Code 5001 may come often, so mode, latched states, font
// and size are compared with the last known ones before a control is touched. Code 5003 sets the
// document's defaults, and 5004 shows the loaded address in the status window.
void CHyperToolBar::OnEditorNotify(UINT code) {
    if (!m_editor) return;
    if (code == 5001) {
        const UINT mode = m_editor->GetEditMode();
        // Enabling depends on the mode alone, so it is redone just when the mode has changed.
        // Formatting and editing buttons follow edit mode, while the design button is disabled in
        // source mode only.
        if (mode != m_lastMode) {
            m_lastMode = mode;
            const BOOL edit = mode == kModeEdit;
            if (m_fontBox.GetSafeHwnd()) m_fontBox.EnableWindow(edit);
            if (m_sizeBox.GetSafeHwnd()) m_sizeBox.EnableWindow(edit);
            for (UINT id = 33374; id <= 33392; ++id) EnableButton(id, edit);
            EnableButton(33395, TRUE);
            EnableButton(33394, TRUE);
            for (UINT id = 33396; id <= 33402; ++id) EnableButton(id, edit);
            EnableButton(33393, mode != kModeSource);
        }
        // The state is reduced to 0 or 1 before the comparison. Entry i of m_latched belongs to
        // entry i of kLatched, so both must keep the same length and order.
        for (size_t i = 0; i < std::size(kLatched); ++i) {
            const int state = (m_editor->QueryCommandState(kLatched[i].first) & OLECMDF_LATCHED) ? 1 : 0;
            if (state != m_latched[i]) {
                m_latched[i] = state;
                CheckButton(kLatched[i].second, state);
            }
        }
        if (mode == kModeEdit) {
            std::string value;
            // An empty answer leaves the box as it is. The value is remembered before the search,
            // so a face missing from the list is not searched for again at each update; the box
            // then keeps its previous selection.
            if (m_editor->QueryCommandValue(18, value) && value != m_lastValues[0] && !value.empty()) {
                m_lastValues[0] = value;
                for (int i = 0; i < m_fontBox.GetCount(); ++i) {
                    CString text;
                    m_fontBox.GetLBText(i, text);
                    if (htmledit::EqualNoCase(text.GetString(), value)) {
                        m_fontBox.SetCurSel(i);
                        break;
                    }
                }
            }
            if (m_editor->QueryCommandValue(kPixelFontSizeCommand, value) && value != m_lastValues[1] && !value.empty()) {
                m_lastValues[1] = value;
                m_sizeBox.SetWindowText(value.c_str());
            }
        }
    } else if (code == 5003) {
        CHtmlDocument& doc = m_editor->GetDocument();
        // The defaults are set for TABLE as well as BODY, so text in tables gets the same size and
        // face by a rule of its own.
        doc.SetDocumentRule("BODY", kStyleFontSize, "16");
        doc.SetDocumentRule("TABLE", kStyleFontSize, "16");
        doc.SetDocumentRule("BODY", kStyleFontFamily, kSongTi);
        doc.SetDocumentRule("TABLE", kStyleFontFamily, kSongTi);
        CHtmlElement body = doc.GetBodyElement(FALSE);
        if (body.IsValid()) {
            body.SetAttribute("topMargin", "2");
            body.SetAttribute("leftMargin", "3");
        }
    } else if (code == 5004) {
        // Percent escapes are decoded for display, so a "%20" in the address shows as a blank.
        if (m_statusWnd && m_statusWnd->GetSafeHwnd())
            m_statusWnd->SetWindowText(PercentDecode(m_editor->GetDocument().GetUrl()).c_str());
    }
}

void CHyperToolBar::Error(const char* text) { htmledit::ShowMessage(this, text, "Error", htmledit::kIconError); }

// Carries out a command from a button or a menu. Small numbers such as 5 to 36 come from OnButton,
// and those from 4096 on come mostly from the menus. A case sets ok to FALSE when the shared error
// at the end should appear; cases that report their own failure, or treat it as nothing to do,
// leave ok TRUE so the user sees one message at most from here.
void CHyperToolBar::ExecuteCommand(UINT id) {
    id &= 0xFFFF;
    if (!m_editor) return;
    CHtmlDocument& doc = m_editor->GetDocument();
    CHtmlTableCell cell;
    CHtmlTable table;
    // These five commands act on the cell at the selection, so the surface is written out with
    // marks before the cell is looked up. GetCurrentCell reports a missing cell itself. The early
    // exit still calls ShowDocument, which turns the marks back into the selection.
    if (id >= 4104 && id <= 4108) {
        m_editor->WriteSurfaceIntoDocument(TRUE, TRUE);
        cell = m_editor->GetCurrentCell();
        table = cell.IsValid() ? CHtmlTable(cell.GetTable(), this) : CHtmlTable();
        if (!cell.IsValid() || !table.IsValid()) {
            m_editor->ShowDocument();
            return;
        }
    }
    auto exec = [this](UINT command) { return m_editor->ExecCommand(command, 0); };
    BOOL ok = TRUE;
    switch (id) {
        case 5: ok = exec(52); break;
        case 6: ok = exec(56); break;
        case 7: ok = exec(63); break;
        case 8: ok = exec(91); break;
        case 9: ok = m_editor->ExecCommand(55, m_colorTexts[0]); break;
        case 10: ok = m_editor->ExecCommand(51, m_colorTexts[1]); break;
        case 11:
            // The page colour belongs to the document's body, so the user's edits are written
            // there first and the result is shown afterwards. In another order the shown page
            // would miss the colour or the edits.
            m_editor->WriteSurfaceIntoDocument(FALSE, TRUE);
            doc.GetBodyElement(TRUE).SetAttribute("bgcolor", m_colorTexts[2]);
            m_editor->ShowDocument();
            break;
        case 12: ok = exec(2230); break;
        case 14: ok = InsertLinkDialog(); break;
        case 16: ok = InsertImageDialog(); break;
        case 15:
        case 4098:
            // A cancelled dialog returns FALSE and skips the rest, without an error. After an
            // insertion the surface is written back, so that the new table passes through the same
            // tag clean-up as the document around it.
            if (InsertTableDialog()) {
                m_editor->WriteSurfaceIntoDocument(TRUE, TRUE);
                doc.CleanUpUnsupportedTags();
                m_editor->ShowDocument();
            }
            break;
        case 4099: EditTableProperties(); break;
        case 4097: EditRuleProperties(); break;
        case 4115: EditParagraph(); break;
        case 19: ok = exec(60); break;
        case 20: ok = exec(57); break;
        case 21: ok = exec(59); break;
        case 22: ok = exec(2184); break;
        case 23: ok = exec(2185); break;
        case 24:
        case 4096: ok = exec(2150); break;
        case 26:
        // Both buttons lead here, and the new mode is read from their check marks. The marks must
        // therefore already show the wanted state when the command runs.
        case 27: m_editor->SetMode(IsButtonChecked(33394), IsButtonChecked(33393)); break;
        case 30: ok = exec(43); break;
        case 31: ok = exec(29); break;
        case 32: {
            CFileDialog dialog(TRUE, "htm", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                               "HTML (*.htm;*.html)|*.htm;*.html|All (*.*)|*.*||", this);
            // A file too big for the document is refused before it is read.
            if (dialog.DoModal() == IDOK) ok = m_editor->OpenFile(dialog.GetPathName());
            break;
        }
        // The result is dropped on purpose of the command's meaning: at the end of the history
        // there is nowhere to go, which is not an error.
        case 4113: m_editor->GoBack(); break;
        case 4114: m_editor->GoForward(); break;
        case 33:
            // No marks are written, as the text is about to be saved. The result of SaveToFile is
            // not put into ok, because SaveToFile shows its own message when writing fails.
            m_editor->WriteSurfaceIntoDocument(FALSE, FALSE);
            doc.CleanUpUnsupportedTags();
            m_editor->ShowDocument();
            m_editor->SaveToFile();
            break;
        case 34: ok = exec(16); break;
        case 35: ok = m_editor->CopySelection(); break;
        case 36: ok = exec(26); break;
        case 4100: ok = m_editor->InsertRowAtCell(FALSE); break;
        case 4101: ok = m_editor->InsertRowAtCell(TRUE); break;
        case 4102: ok = m_editor->InsertColumnAtCell(FALSE); break;
        case 4103: ok = m_editor->InsertColumnAtCell(TRUE); break;
        // The surface was already written out before the switch, so the table can be changed
        // directly; ShowDocument then makes the change visible and restores the selection.
        case 4104: table.DeleteRow(cell.GetRowIndex()); m_editor->ShowDocument(); break;
        case 4105: table.DeleteColumn(cell.GetColumnPosition()); m_editor->ShowDocument(); break;
        case 4106: cell.Split(); m_editor->ShowDocument(); break;
        case 4107:
            // A cell without a right neighbour gets this specific message, and ok stays TRUE so
            // the general one does not follow.
            if (!cell.MergeWithNext()) Error("You can only combine cells which have a right neighbour.");
            m_editor->ShowDocument();
            break;
        case 4108: cell.SetBackgroundColor(m_colorTexts[3]); m_editor->ShowDocument(); break;
        case 4109: m_editor->ResetDocument(); break;
        case 4112: ok = m_editor->WrapSelection("<Nobr>", "</Nobr>"); break;
        default: return;  // 13, 17, 18, 25, 28, 29, 4110, 4111 and the rest: nothing
    }
    if (!ok) Error("The selection or cursor position is invalid for this function!");
}

// Builds the menu anew for each call, shows it at the mouse pointer and runs the choice.
// kEmptyMenu adds no entries.
void CHyperToolBar::ShowMenu(int which) {
    CNuvMenu menu;
    if (!menu.CreatePopupMenu()) return;
    if (which != kEmptyMenu)
        for (const MenuEntry& e : kMenus[which]) {
            // The current count is the position after the last entry, so the entries keep the
            // order of the table.
            const int at = menu.GetMenuItemCount();
            if (e.id == 0) menu.InsertMenu(at, MF_BYPOSITION | MF_SEPARATOR, 0, "");
            else menu.InsertMenu(at, MF_BYPOSITION | MF_STRING, e.id, e.text);
        }
    CPoint at;
    GetCursorPos(&at);
    // The chosen id is the call's return value, with 0 for a menu closed without a choice. The
    // cell colour needs a colour first, so it opens the picker, and the command runs later from
    // OnColorPicked.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(0x182, at.x, at.y, this));
    if (which == kTableMenu && chosen == 4108) {
        ShowColorPicker(4108, 15, 3);
        return;
    }
    if (chosen) ExecuteCommand(chosen);
}

// Translates button ids into command numbers. Two runs are computed, so their ids must stay
// consecutive: 33375 to 33378 give 5 to 8, and 33396 to 33402 give 30 to 36. For example, 33399
// gives 30 + 3 = 33, the save command.
void CHyperToolBar::OnButton(UINT id) {
    if (!m_editor) return;
    const UINT mode = m_editor->GetEditMode();
    switch (id) {
        case 33374: ShowMenu(kParagraphMenu); break;
        case 33375: case 33376: case 33377: case 33378: ExecuteCommand(5 + (id - 33375)); break;
        case 33379: ShowColorPicker(9, 9, 0); break;
        case 33380: ShowColorPicker(10, 10, 1); break;
        case 33381: ShowColorPicker(11, 11, 2); break;
        case 33382: ExecuteCommand(12); break;
        case 33383: ExecuteCommand(14); break;
        case 33384: ShowMenu(kTableMenu); break;
        case 33385: ExecuteCommand(16); break;
        case 33386: ExecuteCommand(17); break;
        case 33387: ExecuteCommand(19); break;
        case 33388: ExecuteCommand(20); break;
        case 33389: ExecuteCommand(21); break;
        case 33390: ExecuteCommand(22); break;
        case 33391: ExecuteCommand(23); break;
        case 33392: ShowMenu(kRuleMenu); break;
        case 33393: ExecuteCommand(26); break;
        case 33394: ExecuteCommand(27); break;
        // The same button offers history while browsing, file and edit commands while editing, and
        // an empty menu in source mode.
        case 33395: ShowMenu(mode == kModeBrowse ? kHistoryMenu : mode == kModeEdit ? kFileMenu : kEmptyMenu); break;
        default:
            if (id >= 33396 && id <= 33402) ExecuteCommand(30 + (id - 33396));
            break;
    }
}

// position is an index on the bar, used to place the pop-up, and swatch is the slot whose colour
// it starts with. The command is stored because the colour arrives later as a message, after this
// method has returned.
void CHyperToolBar::ShowColorPicker(UINT command, int position, int swatch) {
    CRect rect;
    GetItemRect(position, &rect);
    ClientToScreen(&rect);
    m_pendingColorCommand = command;
    // An earlier pop-up is destroyed before the new one is made. m_colorPopup owns the window,
    // which therefore lives on after this method and is replaced at the next call.
    m_colorPopup.reset();
    auto popup = std::make_unique<CFODropColorPaletteWnd>();
    // When the pop-up cannot be created, the standard colour dialog takes its place, starting at
    // red.
    if (!popup->Create(0x90000001, rect, this, m_swatches[static_cast<size_t>(swatch)], 300, 200)) {
        OnMoreColors(RGB(255, 0, 0));
        return;
    }
    popup->ShowWindow(SW_SHOW);
    m_colorPopup = std::move(popup);
}

// The "%2X" pads with a blank, which the loop turns into a zero. RGB(255, 10, 0) first gives "#FF
// A 0" and then "#FF0A00".
std::string CHyperToolBar::ColorToHtml(COLORREF color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%2X%2X%2X", GetRValue(color), GetGValue(color), GetBValue(color));
    std::string out = text;
    for (char& c : out)
        if (c == ' ') c = '0';
    return out;
}

// Maps the waiting command to its colour slot. Swatch and text are stored before the command runs,
// because ExecuteCommand reads the colour from m_colorTexts. The swatch keeps the choice as the
// starting colour for the next picker. With any other pending command no colour changes, but the
// editor still gets the focus.
void CHyperToolBar::OnColorPicked(COLORREF color) {
    int slot = -1;
    switch (m_pendingColorCommand) {
        case 9: slot = 0; break;
        case 10: slot = 1; break;
        case 11: slot = 2; break;
        case 4108: slot = 3; break;
        default: break;
    }
    if (slot >= 0) {
        m_swatches[static_cast<size_t>(slot)] = color;
        m_colorTexts[static_cast<size_t>(slot)] = ColorToHtml(color);
        ExecuteCommand(m_pendingColorCommand);
    }
    ReturnFocusToEditor();
}

// A colour confirmed here takes the same path as one from the pop-up. Cancelling keeps the stored
// colour, runs no command and returns the focus.
void CHyperToolBar::OnMoreColors(COLORREF color) {
    CColorDialog dialog(color, CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK) OnColorPicked(dialog.GetColor());
    else ReturnFocusToEditor();
}

void CHyperToolBar::FocusEditor() {
    if (!m_editor || !m_editor->GetSafeHwnd() || !m_editor->IsWindowVisible()) return;
    // The closing pop-up may have handed the activation elsewhere: the
    // editor's own window takes it back first.
    m_editor->SetActiveWindow();
    m_editor->SetFocus();
}

// Sets the focus now and posts a request to set it once more. The posted message is handled after
// the current one is finished, so a window that takes the focus while closing does not keep it.
void CHyperToolBar::ReturnFocusToEditor() {
    FocusEditor();
    if (GetSafeHwnd()) PostMessage(kReturnFocusMessage, 0, 0);
}

// Relies on the caller having checked m_editor, as WindowProc does. Without a selection the face
// stays empty and is passed on that way.
void CHyperToolBar::OnFontNameChange() {
    CString face;
    const int sel = m_fontBox.GetCurSel();
    if (sel >= 0) m_fontBox.GetLBText(sel, face);
    if (!m_editor->ExecCommand(18, std::string(face.GetString()))) Error("The selection or cursor position is invalid!");
}

// Killing the timer makes it fire once per change. Sizes from 4 to 99 are applied; blank or
// non-numeric text becomes 0 and is ignored without an error. So is a half-typed "1" on the way to
// "16".
void CHyperToolBar::ApplyFontSize() {
    KillTimer(kFontSizeTimer);
    CString text;
    m_sizeBox.GetWindowText(text);
    const int n = std::atoi(text.GetString());
    if (n > 3 && n < 100 && !m_editor->ExecCommand(kPixelFontSizeCommand, n))
        Error("The selection or cursor position is invalid!");
}

LRESULT CHyperToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            const UINT note = HIWORD(wParam);
            if (id == kFontNameBoxId && note == CBN_SELCHANGE && m_editor) {
                OnFontNameChange();
                return 0;
            }
            // A closed list gives the keyboard back to the text; typing a
            // size keeps it in the box.
            // (Posted: a list also closes while the window goes away.)
            if ((id == kFontNameBoxId || id == kFontSizeBoxId) && note == CBN_CLOSEUP)
                PostMessage(kReturnFocusMessage, 0, 0);
            if (id == kFontSizeBoxId && (note == CBN_SELCHANGE || note == CBN_EDITCHANGE || note == CBN_CLOSEUP)) {
                // Setting a timer that is already running restarts its 200 milliseconds, so typing
                // "2" and "4" quickly applies 24 once. The delay also matters for a list choice:
                // CBN_SELCHANGE arrives before the box's text has changed, and ApplyFontSize reads
                // that text.
                SetTimer(kFontSizeTimer, 200);
                return 0;
            }
            if (id == kFontNameBoxId && note == CBN_CLOSEUP) return 0;
            break;
        }
        case kReturnFocusMessage:
            FocusEditor();
            return 0;
        case WM_TIMER:
            if (wParam == kFontSizeTimer && m_editor) ApplyFontSize();
            break;
        // These messages carry the colour in wParam: the first two deliver a finished choice, and
        // 0x04DE opens the full colour dialog with it.
        case 0x04DC:
        case 0x04DD:
            OnColorPicked(static_cast<COLORREF>(wParam));
            return 0;
        case 0x04DE:
            OnMoreColors(static_cast<COLORREF>(wParam));
            return 0;
        default: break;
    }
    return CToolBar::WindowProc(message, wParam, lParam);
}

// TRUE also covers a cancelled dialog and an empty address, so that ExecuteCommand shows no error
// for them. FALSE is left for a link that could be neither wrapped around the selection nor
// inserted.
BOOL CHyperToolBar::InsertLinkDialog() {
    CHyperLinkDialog dialog(this);
    if (RunDialog(dialog) != IDOK) return TRUE;
    const std::string address = dialog.m_address.GetString();
    const std::string open = LinkOpenTag(address);
    if (open.empty()) return TRUE;
    if (m_editor->WrapSelection(open, "</A>")) return TRUE;
    // Nothing selected: the address itself is the link's text.
    std::string text;
    // Here the address becomes visible text rather than an attribute value, so angle brackets and
    // ampersands are escaped while quotes may stay.
    for (const char c : address) text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return m_editor->ReplaceSelection(open + text + "</A>");
}

BOOL CHyperToolBar::InsertImageDialog() {
    CHyperImageDialog dialog(this);
    if (RunDialog(dialog) != IDOK) return TRUE;
    const std::string tag = ImageTag(dialog.m_source.GetString(), dialog.m_text.GetString());
    // Without a picture address the tag is empty, which counts as success and leaves the selection
    // alone.
    return tag.empty() || m_editor->ReplaceSelection(tag);
}

// Setting m_newTable unlocks the row and column fields. Unlike the link and picture dialogs, this
// one answers FALSE on cancel, because the caller uses the result to decide whether there is a new
// table to clean up.
BOOL CHyperToolBar::InsertTableDialog() {
    CHyperTableProperties dialog(this);
    dialog.m_newTable = TRUE;
    if (RunDialog(dialog) != IDOK) return FALSE;
    TableDialogValues values;
    values.rows = dialog.m_rows.GetString();
    values.columns = dialog.m_columns.GetString();
    values.border = dialog.m_border.GetString();
    values.borderColor = dialog.m_borderColor.GetString();
    values.background = dialog.m_background.GetString();
    values.padding = dialog.m_padding.GetString();
    values.spacing = dialog.m_spacing.GetString();
    values.width = dialog.m_width.GetString();
    values.height = dialog.m_height.GetString();
    values.rules = dialog.m_rules;
    const std::string html = BuildDialogTableHtml(values);
    return !html.empty() && m_editor->ReplaceSelection(html);
}

namespace {
// Prepares a style length for the dialog: "120px" is shown as "120", while "50%" stays as it is.
std::string WithoutPx(std::string text) {
    for (size_t at = text.find("px"); at != std::string::npos; at = text.find("px")) text.erase(at, 2);
    return text;
}
// The counterpart for the way back: "120" becomes "120px" and "50%" is kept. An empty field stays
// empty rather than turning into a bare unit.
std::string WithPx(const CString& typed) {
    std::string text = typed.GetString();
    if (!text.empty() && text.find('%') == std::string::npos) text += "px";
    return text;
}
}  // namespace

// Writes the surface out first, since the table is looked up in the document from the selection.
// Every way out calls ShowDocument, even after a cancel, because the marks are in the document by
// then. In the failing case this happens before the message box opens.
void CHyperToolBar::EditTableProperties() {
    m_editor->WriteSurfaceIntoDocument(TRUE, TRUE);
    CHtmlTable table(GetSelectionElement(m_editor->GetDocument()).FindAncestorByTag("TABLE"), this);
    if (!table.IsValid()) {
        m_editor->ShowDocument();
        Error("Please set the cursor into a table!");
        return;
    }
    CHyperTableProperties dialog(this);
    // The counts are for information: their fields are disabled for an existing table, and they
    // are not written back below.
    dialog.m_rows = std::to_string(table.GetRowCount()).c_str();
    dialog.m_columns = std::to_string(table.GetColumnCount()).c_str();
    dialog.m_rules = table.GetRules();
    dialog.m_background = table.GetAttribute("bgColor").c_str();
    dialog.m_borderColor = table.GetBorderColor().c_str();
    dialog.m_border = table.GetBorder().c_str();
    dialog.m_spacing = table.GetCellSpacing().c_str();
    dialog.m_padding = table.GetCellPadding().c_str();
    dialog.m_width = WithoutPx(table.GetStyle().GetAttribute(kStyleWidth)).c_str();
    dialog.m_height = WithoutPx(table.GetStyle().GetAttribute(kStyleHeight)).c_str();
    if (RunDialog(dialog) == IDOK) {
        table.SetRules(dialog.m_rules);
        table.SetAttribute("bgColor", dialog.m_background.GetString());
        table.SetBorderColor(dialog.m_borderColor.GetString());
        table.SetBorder(dialog.m_border.GetString());
        table.SetCellSpacing(dialog.m_spacing.GetString());
        table.SetCellPadding(dialog.m_padding.GetString());
        table.GetStyle().SetAttribute(kStyleWidth, WithPx(dialog.m_width));
        table.GetStyle().SetAttribute(kStyleHeight, WithPx(dialog.m_height));
    }
    m_editor->ShowDocument();
}

void CHyperToolBar::EditRuleProperties() {
    // The index is taken before the surface is written out, while the caret is still where the
    // user left it. It counts the rules in document order, so 2 picks the third HR element.
    // Outside the list's range the element at the selection is tried instead.
    const int index = m_editor->CaretRuleIndex();
    m_editor->WriteSurfaceIntoDocument(TRUE, TRUE);
    std::vector<CHtmlElement> rules;
    m_editor->GetDocument().GetElementsByTagName("HR", rules);
    CHtmlHr rule = index >= 0 && index < static_cast<int>(rules.size()) ? CHtmlHr(rules[static_cast<size_t>(index)])
                                                                         : CHtmlHr(GetSelectionElement(m_editor->GetDocument()));
    if (!rule.IsValid()) {
        m_editor->ShowDocument();
        Error("Please select a <HR> element. (horizontal line)");
        return;
    }
    CHyperHrProperties dialog(this);
    dialog.m_color = rule.GetAttribute(kHrColor).c_str();
    dialog.m_length = rule.GetAttribute(kHrWidth).c_str();
    dialog.m_height = rule.GetAttribute(kHrSize).c_str();
    // "阴影" (index 0) is the shaded rule.
    dialog.m_format = rule.IsShaded() ? 0 : 1;
    if (RunDialog(dialog) == IDOK) {
        rule.SetAttribute(kHrColor, dialog.m_color.GetString());
        rule.SetAttribute(kHrWidth, dialog.m_length.GetString());
        rule.SetAttribute(kHrSize, dialog.m_height.GetString());
        rule.SetShaded(dialog.m_format == 0);
    }
    m_editor->ShowDocument();
}

// Edits the P element around the selection, with the same write, look up, change and show sequence
// as for tables. Style values pass through as text with their units, unlike table sizes, which
// lose and regain "px".
void CHyperToolBar::EditParagraph() {
    m_editor->WriteSurfaceIntoDocument(TRUE, TRUE);
    CHtmlParagraph paragraph(GetSelectionElement(m_editor->GetDocument()).FindAncestorByTag("P"));
    if (!paragraph.IsValid()) {
        m_editor->ShowDocument();
        Error("Please set the cursor into a paragraph!");
        return;
    }
    CHyperParagraphProp dialog(nullptr);
    CHtmlStyle style = paragraph.GetStyle();
    // The numbered fields stand for left, top, bottom and right, in that order. The block after OK
    // must use the same pairing, or margins would change places at each edit.
    dialog.m_sSpace1 = style.GetAttribute(kStyleMarginLeft).c_str();
    dialog.m_sSpace2 = style.GetAttribute(kStyleMarginTop).c_str();
    dialog.m_sSpace3 = style.GetAttribute(kStyleMarginBottom).c_str();
    dialog.m_sSpace4 = style.GetAttribute(kStyleMarginRight).c_str();
    dialog.m_sTextIndent = style.GetAttribute(kStyleTextIndent).c_str();
    dialog.m_sLineHeight = style.GetAttribute(kStyleLineHeight).c_str();
    dialog.m_sLetterSpacing = style.GetAttribute(kStyleLetterSpacing).c_str();
    dialog.m_nAlign = paragraph.GetAlign();
    if (RunDialog(dialog) == IDOK) {
        style.SetAttribute(kStyleMarginTop, dialog.m_sSpace2.GetString());
        style.SetAttribute(kStyleMarginBottom, dialog.m_sSpace3.GetString());
        style.SetAttribute(kStyleMarginLeft, dialog.m_sSpace1.GetString());
        style.SetAttribute(kStyleMarginRight, dialog.m_sSpace4.GetString());
        style.SetAttribute(kStyleTextIndent, dialog.m_sTextIndent.GetString());
        style.SetAttribute(kStyleLineHeight, dialog.m_sLineHeight.GetString());
        style.SetAttribute(kStyleLetterSpacing, dialog.m_sLetterSpacing.GetString());
        paragraph.SetAlign(dialog.m_nAlign);
    }
    m_editor->ShowDocument();
}
