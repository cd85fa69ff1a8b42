// The memo browser's window: its template, layout, controls and keys. The
// saving and loading of memos is in MemoInfoDataBrowseSave.cpp.
#include "info/MemoInfoDataBrowseDlg.h"

#include <algorithm>
#include <cstdlib>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/EnvItems.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "app/ui/MemoBrowserEntry.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/FileSystem.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CMemoInfoDataBrowseDlg, CNuvBaseDialog)

namespace {

using D = CMemoInfoDataBrowseDlg;

CMemoInfoDataBrowseDlg* g_browser = nullptr;

constexpr int kListNotifySelect = 21;
constexpr SHORT kInfoBrowseFont = 2009;  // "资讯浏览"

const ResourceRegistrar s_memoInfoDataBrowseDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    auto label = [](const char* text, int x, int y, int w) {
        return DialogItem("Static", 0xFFFF, text, kShown | SS_LEFT, {x, y + 2, w, 10});
    };
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "备忘录浏览器";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 300, 306};
    // The title edit and the body static only mark places: Layout hides them and moves the two
    // rich editors onto their rectangles. The order of the items is also the tab order, into which
    // CreateEditors then puts the editors.
    t.items = {
        label("查找代码(&F):", 6, 6, 52),
        DialogItem("ComboBox", D::IDC_CODE, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, {60, 6, 120, 120}),
        DialogItem("Button", D::IDC_AUTO_SAVE, "自动保存(&U)", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {196, 7, 70, 10}),
        label("时间:", 6, 22, 30),
        DialogItem(DATETIMEPICK_CLASS, D::IDC_DATE, "", kShown | WS_TABSTOP, {60, 22, 120, 13}),
        label("主题:", 6, 39, 30),
        DialogItem("Edit", D::IDC_TITLE_HOLDER, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {60, 39, 234, 13}),
        DialogItem("Static", D::IDC_BODY_HOLDER, "", kShown | SS_LEFT, {6, 56, 288, 124}),
        DialogItem("Button", D::IDC_SAVE, "保存(&S)", kButton, {6, 184, 40, 14}),
        DialogItem("Button", D::IDC_NEW, "新建(&N)", kButton, {50, 184, 40, 14}),
        DialogItem("Button", D::IDC_DELETE, "删除(&D)", kButton, {94, 184, 40, 14}),
        DialogItem("Button", D::IDC_PREVIOUS, "前", kButton, {138, 184, 24, 14}),
        DialogItem("Button", D::IDC_NEXT, "后", kButton, {164, 184, 24, 14}),
        DialogItem("Button", D::IDC_MORE, "更多记录(&H)", kButton, {192, 184, 56, 14}),
        DialogItem("Button", IDCANCEL, "关闭(&C)", kButton, {252, 184, 42, 14}),
        DialogItem(WC_LISTVIEW, D::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {6, 202, 288, 96}),
    };
    RegisterDialogTemplate(std::move(t));
});

CWnd* OpenFromFrames(CWnd* parent, const StockCode* code, BOOL listOnly, BOOL hide) {
    return ShowMemoInfoBrowser(parent, code, listOnly, hide);
}

// The width of "A" in the information text font (the dialog's own font
// when the environment has none).
int LetterWidth(CWnd* window) {
    CClientDC dc(window);
    CFont* font = nullptr;
    if (CEnvironment* env = GetEnvironment())
        if (CEnvValueItem* item = env->FindFontItem(kInfoBrowseFont)) font = item->font.get();
    if (!font) font = window->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int width = dc.GetTextExtent("A").cx;
    if (old) dc.SelectObject(old);
    // At least 1, so the date column, 15 letters wide, keeps a width even when measuring gives 0.
    return std::max(width, 1);
}

}  // namespace

CMemoInfoDataBrowseDlg* GetMemoInfoBrowser() { return g_browser; }

CMemoInfoDataBrowseDlg* ShowMemoInfoBrowser(CWnd* parent, const StockCode* code, BOOL listOnly, BOOL hide) {
    if (!g_browser) {
        // The constructor stores the new window in g_browser itself, so the pointer is set when
        // the code below uses it. Without a window the slot was left alone, and the object must be
        // deleted here.
        auto* browser = new CMemoInfoDataBrowseDlg(parent, &g_browser, code);
        if (!browser->GetSafeHwnd()) {
            delete browser;
            return nullptr;
        }
    }
    // Runs for a browser just made as well: the constructor only notes the stock, and it is this
    // call that resets the list and, unless listOnly, reads the index.
    g_browser->SetStock(code, listOnly);
    if (hide) {
        g_browser->ShowWindow(SW_HIDE);
    } else {
        g_browser->ShowDialogWindow(SW_SHOW);
        g_browser->SetActiveWindow();
        g_browser->BringWindowToTop();
    }
    return g_browser;
}

void InstallMemoBrowser() {
    SetMemoBrowserOpener(&OpenFromFrames);
    SetMemoTextStarter([](const char* text) {
        if (g_browser) g_browser->NewMemoWithText(text);
    });
}

CMemoInfoDataBrowseDlg::CMemoInfoDataBrowseDlg(CWnd* parent, CMemoInfoDataBrowseDlg** slot, const StockCode* code)
    : CNuvBaseDialog(IDD, parent), m_slot(slot) {
    // The stock is settled before the window is made. When Create fails, the object is left
    // without a window and the slot untouched, which ShowMemoInfoBrowser tests with GetSafeHwnd.
    m_code.m_wMarket = 0x1201;
    m_code.SetCodeText("000001");
    if (code) m_code = *code;
    if (!Create(IDD, parent)) return;
    if (m_slot) {
        *m_slot = this;
        SetInstanceSlot(reinterpret_cast<void**>(m_slot));
    }
    CenterWindow(parent);
}

CMemoInfoDataBrowseDlg::~CMemoInfoDataBrowseDlg() {
    // Cleared only while it still points here, so a slot that holds another browser by now is left
    // alone.
    if (m_slot && *m_slot == this) *m_slot = nullptr;
}

BOOL CMemoInfoDataBrowseDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_date.SubclassDlgItem(IDC_DATE, this);
    m_date.SetFormat("yyyy-MM-dd dddd");
    const CTime earliest(1978, 1, 1, 0, 0, 0), latest(2038, 1, 1, 0, 0, 0);
    m_date.SetRange(&earliest, &latest);
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_list.SetImageStyle(21);
    // The order matters: Layout returns at once unless the list is subclassed and the title editor
    // exists, and UpdateButtons reads the editors, which are still empty here, so Save and Delete
    // both start disabled.
    CreateEditors();
    FillCodeCombo();
    Layout();
    UpdateButtons(nullptr);
    m_compact = 0;
    return TRUE;
}

void CMemoInfoDataBrowseDlg::CreateEditors() {
    constexpr DWORD kCommon = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_WANTRETURN;
    const CRect none(0, 0, 10, 10);
    m_body.Create(kCommon | ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL, none, this, kBodyEditorId);
    m_title.Create(kCommon | ES_AUTOHSCROLL, none, this, kTitleEditorId);
    for (CMemoRichEdit* editor : {&m_body, &m_title}) {
        if (!editor->GetSafeHwnd()) continue;
        editor->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
        editor->SetFont(GetFont());
    }
    // The title editor follows the code box in the tab order, the body
    // editor the title.
    if (CWnd* holder = GetDlgItem(IDC_TITLE_HOLDER); holder && m_title.GetSafeHwnd())
        m_title.SetWindowPos(holder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (m_body.GetSafeHwnd() && m_title.GetSafeHwnd())
        m_body.SetWindowPos(&m_title, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMemoInfoDataBrowseDlg::Layout() {
    static bool s_busy = false;
    // SetWindowPos below sends WM_SIZE, whose handler calls Layout again; the flag stops that
    // second run. The window tests cover size messages that arrive before OnInitDialog has the
    // controls ready.
    if (s_busy || !m_list.GetSafeHwnd() || !m_title.GetSafeHwnd()) return;
    s_busy = true;
    auto placeOver = [this](UINT holderId, CWnd& editor) {
        CWnd* holder = GetDlgItem(static_cast<int>(holderId));
        if (!holder || !editor.GetSafeHwnd()) return;
        CRect rect;
        holder->GetWindowRect(&rect);
        ScreenToClient(&rect);
        holder->ShowWindow(SW_HIDE);
        editor.MoveWindow(&rect);
    };
    placeOver(IDC_TITLE_HOLDER, m_title);
    placeOver(IDC_BODY_HOLDER, m_body);
    CRect window, list;
    GetWindowRect(&window);
    m_list.GetWindowRect(&list);
    // Both values are screen coordinates, as is window.top. In compact form the window ends 2
    // pixels above the list and so cuts it off; otherwise it ends 32 below it. With window.top 100
    // and the list from 500 to 700, the height is 398 or 632.
    const int bottom = m_compact ? list.top - 2 : list.bottom + 32;
    SetWindowPos(nullptr, 0, 0, window.Width(), std::max(bottom - window.top, 1),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_compact) {
        CRect client;
        GetClientRect(&client);
        const int letter = LetterWidth(this);
        m_list.SetColumnWidth(kTitleColumn, client.Width() - 26 * letter - 20);
        m_list.SetColumnWidth(kDateColumn, 15 * letter);
    }
    Invalidate();
    s_busy = false;
}

void CMemoInfoDataBrowseDlg::SetStock(const StockCode* code, BOOL listOnly) {
    if (code) {
        m_code = *code;
        CString text = m_code.GetCode().Left(6);
        if (const StockInfo* stock = FindStockInOrdinaryMarkets(text.GetString(), 0, SEARCH_CODE))
            text += " " + stock->GetName();
        if (CWnd* combo = GetDlgItem(IDC_CODE)) combo->SetWindowText(text);
        SetWindowText("备忘录 [ " + text + " ] ");
    }
    ResetList(listOnly);
}

void CMemoInfoDataBrowseDlg::ResetList(BOOL listOnly) {
    // Emptying the list and the editors can raise the same notifications as a user's action. With
    // the flag set, WindowProc does not call ShowMemo and OnEditChanged returns at once, so
    // nothing is marked or saved while the old memos leave.
    m_filling = true;
    m_list.DeleteAllItems();
    // The records themselves stay in m_records until the window closes; only the rows and the
    // pointer to the shown one go.
    m_shown = nullptr;
    m_loadedBody.Empty();
    // Stays false until LoadIndex succeeds, and SaveIndex refuses to write while it is false; a
    // list reset with listOnly therefore cannot replace an index on disk.
    m_indexRead = false;
    for (CWnd* editor : {static_cast<CWnd*>(&m_body), static_cast<CWnd*>(&m_title), GetDlgItem(IDC_TITLE_HOLDER)})
        if (editor && editor->GetSafeHwnd()) editor->SetWindowText("");
    m_filling = false;
    UpdateButtons(nullptr);
    if (listOnly) return;
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    // The columns are made once. Both are inserted at 0, so the title, inserted last, pushes the
    // date to column 1, as kTitleColumn and kDateColumn expect. A client 520 wide gives 500 to
    // share: 100 for the date and 400 for the title.
    if (!header || header->GetItemCount() == 0) {
        CRect client;
        GetClientRect(&client);
        const int room = client.Width() - 20;
        m_list.InsertColumn(0, "时间", LVCFMT_LEFT, room * 20 / 100);
        m_list.InsertColumn(0, "标题", LVCFMT_LEFT, room * 80 / 100);
    }
    LoadIndex();
}

int CMemoInfoDataBrowseDlg::GetSelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

// A row's item data is a plain pointer to a record owned by m_records. Since the vector holds
// unique_ptrs, adding memos does not move the records, and the pointers stay good until
// CloseSaving clears the vector.
MemoIndexRecord* CMemoInfoDataBrowseDlg::RowMemo(int row) const {
    if (row < 0 || row >= m_list.GetItemCount()) return nullptr;
    return reinterpret_cast<MemoIndexRecord*>(m_list.GetItemData(row));
}

CString CMemoInfoDataBrowseDlg::FormatMemoDate(int32_t date) {
    return CString::Formatted("%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100);
}

int CMemoInfoDataBrowseDlg::SetListItem(MemoIndexRecord* record, int row) {
    if (!record || !m_list.GetSafeHwnd()) return -1;
    // An index inside the list is taken as given, and that row is bound to the record. For -1 or
    // an index outside the list, the row already holding the record is looked for first, so one
    // memo does not get two rows.
    if (row < 0 || row >= m_list.GetItemCount()) {
        row = -1;
        for (int i = 0; i < m_list.GetItemCount() && row < 0; ++i)
            if (RowMemo(i) == record) row = i;
        if (row < 0) row = m_list.InsertItem(m_list.GetItemCount(), "");
        if (row < 0) return -1;
    }
    m_list.SetItemText(row, kTitleColumn, record->GetTitle());
    m_list.SetItemText(row, kDateColumn, FormatMemoDate(record->GetDate()));
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(record));
    return row;
}

void CMemoInfoDataBrowseDlg::UpdateButtons(const MemoIndexRecord* record) {
    if (CWnd* save = GetDlgItem(IDC_SAVE)) save->EnableWindow(EditorsHoldText());
    if (CWnd* remove = GetDlgItem(IDC_DELETE)) remove->EnableWindow(record != nullptr);
}

CString CMemoInfoDataBrowseDlg::EditorText(const CWnd& editor) const {
    CString text;
    if (editor.GetSafeHwnd()) editor.GetWindowText(text);
    return text;
}

bool CMemoInfoDataBrowseDlg::EditorsHoldText() const {
    return !EditorText(m_title).IsEmpty() || !EditorText(m_body).IsEmpty();
}

int CMemoInfoDataBrowseDlg::AddCodeToCombo(CComboBox* combo, const char* code) {
    if (!combo || !combo->GetSafeHwnd() || !code || !*code) return -1;
    // Entries are compared by their first six characters, so a code matches an entry with the name
    // behind it, and adding a stock twice gives the index of the first entry.
    const CString key = CString(code).Left(6);
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (entry.Left(6) == key) return i;
    }
    CString text = key;
    if (const StockInfo* stock = FindStockInOrdinaryMarkets(key.GetString(), 0, SEARCH_CODE))
        text += " " + stock->GetName();
    return combo->AddString(text);
}

void CMemoInfoDataBrowseDlg::FillCodeCombo() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CODE));
    const CString root = GetDirectory(13);
    for (const files::Entry& entry : files::List(root.view()))
        if (entry.isFolder) AddCodeToCombo(combo, entry.name.c_str());
}

void CMemoInfoDataBrowseDlg::ShowMemo(MemoIndexRecord* record) {
    // Comes first, while m_shown and the editors still belong together; once the editors are
    // refilled the edited text is gone.
    SaveChangedMemo();
    m_filling = true;
    if (record) {
        m_shown = record;
        m_body.SetWindowText(LoadBody(record));
        // Read back from the editor rather than kept from the file, as the editor may change the
        // line breaks; OnEditChanged compares later text with this.
        m_loadedBody = EditorText(m_body);
        const CString title = record->GetTitle();
        m_title.SetWindowText(title);
        if (CWnd* holder = GetDlgItem(IDC_TITLE_HOLDER)) holder->SetWindowText(title);
        ShowPickerDate(record->GetDate());
    } else if (GetSelectedRow() < 0) {
        // Reached only with no row selected. A null record while a row is selected leaves the
        // editors and m_shown unchanged.
        m_shown = nullptr;
        m_loadedBody.Empty();
        m_body.SetWindowText("");
        m_title.SetWindowText("");
        if (CWnd* holder = GetDlgItem(IDC_TITLE_HOLDER)) holder->SetWindowText("");
        ShowPickerDate(0);
    }
    m_filling = false;
    UpdateButtons(record);
}

void CMemoInfoDataBrowseDlg::SaveChangedMemo() {
    if (IsChanged(m_shown)) SaveCurrent(TRUE);
}

bool CMemoInfoDataBrowseDlg::IsChanged(const MemoIndexRecord* record) const {
    return record && (record->GetState() == MemoIndexRecord::kChanged || record->GetState() == MemoIndexRecord::kNew);
}

void CMemoInfoDataBrowseDlg::OnNewMemo() {
    // Text typed while the list is empty belongs to no memo, and ShowMemo would not save it. It is
    // saved as a memo of its own before the new one takes the editors.
    if (m_list.GetItemCount() == 0 && EditorsHoldText()) SaveCurrent(FALSE);
    MemoIndexRecord* record = NewRecord();
    record->SetDate(PickerDate(true));
    const int row = SetListItem(record, -1);
    if (row >= 0) {
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(row);
        m_list.EnsureVisible(row, FALSE);
    }
    // Selecting the row shows the memo already when the list reports the selection. A second
    // ShowMemo would save the new memo at once, since a new record counts as changed, so it is
    // called only when the first did not happen.
    if (m_shown != record) ShowMemo(record);
    UpdateButtons(record);
    m_title.SetFocus();
    m_title.SetSel(0, -1);
}

void CMemoInfoDataBrowseDlg::NewMemoWithText(const char* text) {
    MemoIndexRecord* record = NewRecord();
    record->SetDate(static_cast<int32_t>(std::atoi(CTime::GetCurrentTime().Format("%Y%m%d").GetString())));
    record->SetTitle(TitleFromBody(text ? text : "").GetString());
    const int row = SetListItem(record, -1);
    if (row >= 0) {
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(row);
        m_list.EnsureVisible(row, FALSE);
    }
    if (m_shown != record) ShowMemo(record);
    // Must follow ShowMemo, which fills the body editor from the memo's file and would wipe the
    // text. The text is not on disk until the memo is saved.
    m_body.SetWindowText(text ? text : "");
    UpdateButtons(record);
}

void CMemoInfoDataBrowseDlg::OnDeleteMemo() {
    const int row = GetSelectedRow();
    if (row < 0) return;
    if (MessageBox("你确定要删除此项？", "提示", MB_YESNO) != IDYES) return;
    const int last = m_list.GetItemCount() - 1;
    // When there is a neighbour, the editors move to it first: the row below, or the one above for
    // the last row. With row 2 of five deleted, row 3 is shown here and row 1 is selected
    // afterwards.
    ShowMemo(RowMemo(row < last ? row + 1 : row - 1));
    // Only the row goes. The record stays in m_records, and the memo leaves the index when
    // SaveIndex next writes the rows that are left.
    m_list.DeleteItem(row);
    const int above = std::max(row - 1, 0);
    if (above < m_list.GetItemCount()) {
        m_list.SetItemState(above, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(above);
    }
    if (m_list.GetItemCount() == 0) ShowMemo(nullptr);
}

void CMemoInfoDataBrowseDlg::SelectNeighbour(int step) {
    // Without a selection the row is -1: a step of 1 then picks the first row, while a step of -1
    // gives -2 and nothing is picked. At either end the selection stays.
    const int row = GetSelectedRow() + step;
    if (row >= 0 && row < m_list.GetItemCount()) {
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(row);
        m_list.EnsureVisible(row, FALSE);
    }
    m_list.SetFocus();
}

void CMemoInfoDataBrowseDlg::OnMoreRecords() {
    m_compact = static_cast<uint16_t>(~m_compact);
    Layout();
    if (m_compact) {
        m_list.SetFocus();
        return;
    }
    CWnd* focus = GetFocus();
    if (!focus || focus == this || focus == &m_list) {
        m_title.SetFocus();
        m_title.SetSel(0, -1);
    }
}

void CMemoInfoDataBrowseDlg::OnCodeChosen() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CODE));
    const int chosen = combo ? combo->GetCurSel() : -1;
    if (chosen < 0) return;
    CString entry;
    combo->GetLBText(chosen, entry);
    const StockInfo* stock = FindStockInOrdinaryMarkets(entry.Left(6).GetString(), 0, SEARCH_CODE);
    // For an unknown code or the stock already open, nothing is saved or reloaded. Only the first
    // six characters are compared, not the market.
    if (!stock || stock->m_code.GetCode().Left(6) == m_code.GetCode().Left(6)) return;
    SwitchStock(stock->m_code);
}

void CMemoInfoDataBrowseDlg::SwitchStock(const StockCode& code) {
    // An edited memo is kept; a new one never saved is left behind.
    if (m_shown && m_shown->GetState() == MemoIndexRecord::kChanged) SaveCurrent(FALSE);
    // Both saves use the folder of m_code, so they must come before SetStock replaces it.
    SaveIndex();
    SetStock(&code, FALSE);
}

void CMemoInfoDataBrowseDlg::OnEditChanged() {
    if (m_filling) return;
    if (CWnd* holder = GetDlgItem(IDC_TITLE_HOLDER); holder && GetFocus() == &m_title)
        holder->SetWindowText(EditorText(m_title));
    MemoIndexRecord* record = m_shown;
    if (!record || GetSelectedRow() < 0) {
        UpdateButtons(nullptr);
        return;
    }
    // A new memo keeps its state, which also means SwitchStock does not save it. The others become
    // changed when title, date or body differs from what was loaded, but not while the title is
    // empty; typing the old text back does not undo the mark.
    if (record->GetState() != MemoIndexRecord::kNew && !EditorText(m_title).IsEmpty() &&
        (EditorText(m_title) != record->GetTitle() || PickerDate(false) != record->GetDate() ||
         EditorText(m_body) != m_loadedBody))
        record->SetState(MemoIndexRecord::kChanged);
    UpdateButtons(record);
}

void CMemoInfoDataBrowseDlg::OnCancel() { CloseSaving(); }

void CMemoInfoDataBrowseDlg::CloseSaving() {
    // Text in the editors is enough for a save, edited or not. With both editors empty it takes a
    // selected row and a memo that is new or changed, and SaveCurrent then puts in its default
    // body.
    if ((GetSelectedRow() >= 0 || EditorsHoldText()) && (IsChanged(m_shown) || EditorsHoldText())) SaveCurrent(FALSE);
    // Must run while the rows are still there: SaveIndex collects the memos from the list, and an
    // empty list means the stock has none left.
    SaveIndex();
    // Cleared before the list is emptied, so a select notification on the way cannot save again.
    // The records go after the rows that point to them.
    m_shown = nullptr;
    m_list.DeleteAllItems();
    m_records.clear();
    if (m_body.GetSafeHwnd()) m_body.DestroyWindow();
    if (m_title.GetSafeHwnd()) m_title.DestroyWindow();
    DestroyWindow();
}

BOOL CMemoInfoDataBrowseDlg::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg || pMsg->message != WM_KEYDOWN) return CNuvBaseDialog::PreTranslateMessage(pMsg);
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (pMsg->wParam == VK_RETURN) {
        if (ctrl) {
            CloseSaving();
            return TRUE;
        }
        if (target == &m_date) {
            m_body.SetFocus();
            return TRUE;
        }
        if (target == &m_list) {
            m_title.SetFocus();
            return TRUE;
        }
        if (target && target->GetDlgCtrlID() == static_cast<int>(IDC_TITLE_HOLDER)) {
            NextDlgCtrl();
            return TRUE;
        }
    }
    // The box's edit field is a child window, so a key typed there arrives for the child and not
    // for the box. The keyboard wizard is offered it first; when it does not take it, the key goes
    // its normal way.
    if (CWnd* combo = GetDlgItem(IDC_CODE); combo && target && (target == combo || combo->IsChild(target)) &&
                                            CPageHostFrame::OpenKeyboardWizard(this, pMsg))
        return TRUE;
    if (pMsg->wParam == VK_DELETE && target == &m_list) {
        OnDeleteMemo();
        return TRUE;
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CMemoInfoDataBrowseDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_NOTIFY) {
        if (wParam == kListNotifySelect && !m_filling) ShowMemo(reinterpret_cast<MemoIndexRecord*>(lParam));
        return 0;
    }
    if (message == g_uMsgCompileDragData) {
        if (const auto* label = reinterpret_cast<const CStockLabel*>(lParam)) {
            SwitchStock(label->m_code);
            if (CWnd* combo = GetDlgItem(IDC_CODE)) combo->SetFocus();
        }
        return 0;
    }
    switch (message) {
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam), code = HIWORD(wParam);
            if (code == EN_CHANGE && (id == IDC_TITLE_HOLDER || id == kBodyEditorId || id == kTitleEditorId)) {
                OnEditChanged();
                return 0;
            }
            if (id == IDC_CODE && code == CBN_SELCHANGE) {
                OnCodeChosen();
                return 0;
            }
            if (code != BN_CLICKED) break;
            switch (id) {
                case IDC_SAVE: OnSaveMemo(); return 0;
                case IDC_NEW: OnNewMemo(); return 0;
                case IDC_DELETE: OnDeleteMemo(); return 0;
                case IDC_PREVIOUS: SelectNeighbour(-1); return 0;
                case IDC_NEXT: SelectNeighbour(1); return 0;
                case IDC_MORE: OnMoreRecords(); return 0;
                default: break;
            }
            break;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->idFrom == IDC_DATE && header->code == DTN_DATETIMECHANGE) OnEditChanged();
            break;
        }
        case WM_SIZE: {
            const LRESULT result = CNuvBaseDialog::WindowProc(message, wParam, lParam);
            // A minimised window reports a size of 0 by 0, which must not start a layout.
            if (LOWORD(lParam) != 0 || HIWORD(lParam) != 0) Layout();
            return result;
        }
        default: break;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
