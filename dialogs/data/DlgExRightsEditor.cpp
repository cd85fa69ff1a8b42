/*
 * Shows the ex-rights records of one stock and lets the user add, edit, delete or import them. The
 * rows hold pointers to the shared records, not copies, so changes to a shared record are made
 * under the unique lock of GetExRightsMapLock, and rows must go before the records they point to.
 * LoadStock rebuilds the rows for a stock, whether it comes from the opener, the stock list or a
 * drop. The window runs either modally with a stock list or as a single modeless instance kept in
 * g_editor, and the two forms close differently.
 */
#include "dialogs/data/DlgExRightsEditor.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/DirectoryTable.h"
#include "app/MainFrameAccess.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/KindNavigation.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"
#include "dialogs/data/DlgExRightsInput.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/ExRightsNotice.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_dlgExRightsEditorTemplate([] {
    using D = CDlgExRightsEditor;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "财务/除权数据";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
    t.rect = RECT{0, 0, 272, 181};
    const DWORD shown = WS_VISIBLE;
    const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
    // Single selection matches the handlers, which work on one marked row, and LVS_SHOWSELALWAYS
    // keeps that row visible while a button has the focus.
    const DWORD list = shown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    t.items = {
        DialogItem("Static", 0xFFFF, "除权除息(每十股):", shown | SS_LEFT, {9, 3, 68, 8}),
        DialogItem("Static", D::IDC_NAME, "", shown | SS_LEFT, {85, 3, 112, 8}),
        DialogItem(WC_LISTVIEW, D::IDC_RECORDS, "", list, {7, 15, 203, 76}),
        DialogItem(WC_LISTVIEW, D::IDC_STOCKS, "", list, {7, 100, 203, 72}),
        DialogItem("Button", D::IDC_ADD, "新增(&A)", button, {215, 15, 50, 14}),
        DialogItem("Button", D::IDC_EDIT, "修改(&M)", button, {215, 31, 50, 14}),
        DialogItem("Button", D::IDC_DELETE, "删除(&D)", button, {215, 47, 50, 14}),
        DialogItem("Button", D::IDC_IMPORT, "除权引入(&I)", button, {215, 63, 50, 14}),
        DialogItem("Button", D::IDC_IMPORT_FINANCE, "财务引入(&R)", button, {215, 138, 50, 14}),
        DialogItem("Button", IDOK, "关闭", button, {216, 157, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// The modeless window; the dialog clears this slot as it goes.
void* g_editor = nullptr;
// The editor whose window is up.
CDlgExRightsEditor* g_shown = nullptr;

// Given to the stock list as its image style and compared with the wParam of WM_LIST_NOTIFY in
// WindowProc. The two uses must stay equal or clicks on a stock are no longer recognised.
constexpr int kStockListKind = 20;

CString StockText(const StockInfo& stock) { return stock.GetCode() + " " + stock.GetName(); }

// Accepts null and answers false for it. Indexes are refused by the second test even when their
// market belongs to the stock class.
bool IsListedSecurity(const StockInfo* stock) {
    return stock && MarketClassOf(stock->m_code.m_wMarket) == kMarketClassStocks &&
           !IsIndexType(stock->m_code.m_wMarket);
}

void DeriveAndClean(ExRightsRecord* record) { DeriveExRightsFactors(record); }

// The path the trader picks for an import, or empty.
CString PickFileToImport(CWnd* owner, const char* filter, const char* extension) {
    CFileDialog chooser(TRUE, extension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, owner);
    chooser.m_ofn.lpstrTitle = "引入数据";
    if (chooser.DoModal() != IDOK) return {};
    return chooser.GetPathName();
}

}  // namespace

CDlgExRightsEditor::CDlgExRightsEditor(CWnd* parent, BYTE mode, const StockInfo* stock)
    : AnswerableDialog(IDD, parent), m_pStock(stock), m_byMode(mode) {}

// Gives the modeless editor only. A modal one never enters g_editor and is found through Shown.
CDlgExRightsEditor* CDlgExRightsEditor::Instance() { return static_cast<CDlgExRightsEditor*>(g_editor); }

CDlgExRightsEditor* CDlgExRightsEditor::Shown() { return g_shown; }

void CDlgExRightsEditor::OnDestroy() {
    // Another editor may have opened since and taken the slot, so it is cleared only by the window
    // it names.
    if (g_shown == this) g_shown = nullptr;
    AnswerableDialog::OnDestroy();
}

BOOL CDlgExRightsEditor::OnInitDialog() {
    // The list members must be attached to their windows before any column or row can be inserted.
    m_records.SubclassDlgItem(IDC_RECORDS, this);
    m_stocks.SubclassDlgItem(IDC_STOCKS, this);
    CNuvBaseDialog::OnInitDialog();
    m_records.SetImageStyle(19);
    m_records.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    const struct {
        const char* title;
        int width;
    } columns[] = {{"除权日", 87}, {"送股", 48}, {"配股", 48}, {"配股价", 48}, {"红利", 48}};
    for (int i = 0; i < 5; ++i) m_records.InsertColumn(i, columns[i].title, LVCFMT_RIGHT, columns[i].width);
    if (m_byMode == kWithStockList) {
        FillStockList();
    } else {
        // Without a stock list the records take over the space of both lists. In template units
        // the lists span 15 to 91 and 100 to 172 vertically, so the union runs from 15 to 172.
        // GetWindowRect gives screen coordinates, while MoveWindow wants those of the parent,
        // hence the conversion.
        CRect records, stocks;
        m_records.GetWindowRect(&records);
        m_stocks.GetWindowRect(&stocks);
        records.UnionRect(&records, &stocks);
        ScreenToClient(&records);
        m_stocks.ShowWindow(SW_HIDE);
        m_records.MoveWindow(&records);
    }
    // Comes after FillStockList, which may pick a stock when the opener gave none and whose rows
    // LoadStock searches for the one to select.
    LoadStock(m_pStock);
    CenterWindow();
    g_shown = this;
    return TRUE;
}

void CDlgExRightsEditor::FillStockList() {
    m_stocks.SetImageStyle(kStockListKind);
    m_stocks.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_stocks.InsertColumn(0, "股票", LVCFMT_LEFT, 180);
    std::vector<StockInfo*> stocks;
    CountOrCollectStocks(&stocks, 0);
    for (StockInfo* stock : stocks) {
        if (!IsListedSecurity(stock)) continue;
        const int row = m_stocks.InsertItem(m_stocks.GetItemCount(), StockText(*stock), 0);
        // The row keeps the stock's pointer; LoadStock finds the row by it and OnStockSelected
        // reads it back.
        m_stocks.SetItemData(row, reinterpret_cast<DWORD_PTR>(stock));
    }
    if (!m_pStock && !stocks.empty()) m_pStock = stocks.front();
}

void CDlgExRightsEditor::SetRowTexts(int row, const ExRightsRecord& record) {
    const int32_t date = record.m_nDate;
    // The date is packed as year, month and day in one number: 20240315 gives 2024, then 202403 %
    // 100 = 3, then 15, shown as 2024/03/15.
    m_records.SetItemText(row, 0, CString::Formatted("%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100));
    // Shares and dividend are stored per share but shown per ten shares, as the dialog's label
    // says, so a bonus of 0.5 is shown from the value 5. The rights price is a price per share and
    // stays unscaled.
    m_records.SetItemText(row, 1, ExRightsValueText(double{record.m_fBonus} * 10));
    m_records.SetItemText(row, 2, ExRightsValueText(double{record.m_fRights} * 10));
    m_records.SetItemText(row, 3, ExRightsValueText(double{record.m_fRightsPrice}));
    m_records.SetItemText(row, 4, ExRightsValueText(double{record.m_fDividend} * 10));
    // The mask names the image alone, so the zero lParam in this item does not overwrite the
    // record pointer of the row. Image 1 stands for kind 1 and image 0 for every other kind, the
    // mapping OnDragData reverses.
    LVITEM image{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, record.m_byKind == 1 ? 1 : 0, 0, 0};
    m_records.SetItem(&image);
}

int CDlgExRightsEditor::InsertRow(int row, ExRightsRecord* record) {
    // Keeps the position between the first row and one past the last. The row used afterwards is
    // the one the control returns, and a negative result means nothing was inserted.
    row = std::clamp(row, 0, m_records.GetItemCount());
    row = m_records.InsertItem(row, "", record->m_byKind == 1 ? 1 : 0);
    if (row < 0) return row;
    m_records.SetItemData(row, reinterpret_cast<DWORD_PTR>(record));
    SetRowTexts(row, *record);
    return row;
}

ExRightsRecord* CDlgExRightsEditor::RecordOfRow(int row) {
    // GetSelectionMark gives -1 when no row is marked, so the edit and delete handlers get null
    // here and return.
    if (row < 0 || row >= m_records.GetItemCount()) return nullptr;
    return reinterpret_cast<ExRightsRecord*>(m_records.GetItemData(row));
}

void CDlgExRightsEditor::LoadStock(const StockInfo* stock) {
    // Old rows go first because they point to another stock's records, or to records an import has
    // replaced. A null stock ends with an empty list.
    m_records.DeleteAllItems();
    m_pStock = stock;
    if (!stock) return;
    SetDlgItemText(IDC_NAME, StockText(*stock));
    if (m_byMode == kWithStockList) {
        for (int row = 0; row < m_stocks.GetItemCount(); ++row) {
            if (reinterpret_cast<const StockInfo*>(m_stocks.GetItemData(row)) != stock) continue;
            m_stocks.EnsureVisible(row, FALSE);
            // m_pStock is already set at this point, so a selection notice caused by this call
            // finds the same stock in OnStockSelected and does not load it again.
            m_stocks.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            m_stocks.SetSelectionMark(row);
            break;
        }
    }
    ExRightsList records;
    GetExRightsRecords(&stock->m_code, records);
    // Held while InsertRow reads the fields, so that no writer alters a record halfway through its
    // row.
    std::shared_lock lock(GetExRightsMapLock());
    for (ExRightsRecord* record : records)
        if (record) InsertRow(m_records.GetItemCount(), record);
}

void CDlgExRightsEditor::Changed(const void* what) {
    LoadExRightsFile((GetDirectory(DIR_SETTING) + "default.PWR").GetString());
    SendExRightsNotice(what);
}

void CDlgExRightsEditor::OnAdd() {
    if (!m_pStock) return;
    CDlgExRightsInput input(this);
    input.m_nMode = CDlgExRightsInput::kAdd;
    input.m_record.m_byKind = 1;
    // A date of 0 counts as no entry, just like a cancelled input.
    if (input.DoModal() != IDOK || input.m_record.m_nDate == 0) return;
    // The record lives on the heap because the list and the row both keep its pointer. Once
    // inserted it belongs to the list; until then this method must delete it.
    auto* record = new ExRightsRecord(input.m_record);
    DeriveAndClean(record);
    int at = 0;
    {
        std::unique_lock lock(GetExRightsMapLock());
        EnsureExRightsMap();
        ExRightsList* list = GetOrCreateExRightsList(&m_pStock->m_code);
        // One record per date is allowed. A missing list also counts as taken, which keeps the
        // null pointer away from the search below.
        const bool taken = !list || std::any_of(list->begin(), list->end(), [&](const ExRightsRecord* r) {
            return r && r->m_nDate == record->m_nDate;
        });
        if (taken) {
            delete record;
            return;
        }
        // Keeps the list in ascending date order. With 20200601 and 20220601 present, 20210601
        // goes before the second and at becomes 1; without a later date the record is appended.
        const auto later = std::find_if(list->begin(), list->end(),
                                        [&](const ExRightsRecord* r) { return r && r->m_nDate > record->m_nDate; });
        // Computed before the insertion, which can invalidate the iterator.
        at = static_cast<int>(later - list->begin());
        list->insert(later, record);
    }
    InsertRow(at, record);
    Changed(record);
}

void CDlgExRightsEditor::OnEdit() {
    const int row = m_records.GetSelectionMark();
    ExRightsRecord* record = RecordOfRow(row);
    if (!record) return;
    CDlgExRightsInput input(this);
    input.m_nMode = CDlgExRightsInput::kEdit;
    {
        // The input dialog works on a copy, so the lock is held only for the copying and not for
        // as long as the user types.
        std::shared_lock lock(GetExRightsMapLock());
        input.m_record = *record;
    }
    if (input.DoModal() != IDOK) return;
    ExRightsRecord edited = input.m_record;
    {
        std::unique_lock lock(GetExRightsMapLock());
        // Date and kind come from the live record, not from the input: the date fixes the record's
        // place in the list, and a drop may have changed the kind meanwhile. The result is written
        // into the same object, so pointers held by rows and lists stay valid.
        edited.m_nDate = record->m_nDate;
        edited.m_byKind = record->m_byKind;
        DeriveAndClean(&edited);
        // Compared after deriving, because the comparison covers every byte of the record. When
        // nothing differs, no notice goes out.
        if (std::memcmp(&edited, record, sizeof edited) == 0) return;
        *record = edited;
    }
    SetRowTexts(row, edited);
    Changed(record);
}

void CDlgExRightsEditor::OnDelete() {
    const int row = m_records.GetSelectionMark();
    ExRightsRecord* record = RecordOfRow(row);
    if (!m_pStock || !record) return;
    if (MessageBox("您确认要删除该项数据吗(Y/N)？", "警告", MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    // The row goes before the record is retired, so the list control is never left with a pointer
    // to it.
    m_records.DeleteItem(row);
    // Declared outside the locked block because the notice below still needs it. It stays null
    // when the stock has no list, and then no notice is sent.
    ExRightsList* list = nullptr;
    {
        std::unique_lock lock(GetExRightsMapLock());
        list = GetOrCreateExRightsList(&m_pStock->m_code);
        if (list) list->erase(std::remove(list->begin(), list->end(), record), list->end());
        // A chart worker may still hold the record through its copy of the list.
        RetireExRightsRecord(record);
    }
    if (list) Changed(list);
}

void CDlgExRightsEditor::OnImportExRights() {
    const CString path = PickFileToImport(this, "除权数据 (*.PWR)|*.PWR;*.pwr||", "PWR");
    if (path.IsEmpty()) return;
    // The file is read first: the map (and the current stock's records) is
    // replaced only when it yields groups, so a bad file loses nothing.
    const int groups = LoadExRightsFile(path.GetString());
    MessageBox(CString::Formatted("导入了 %i 组除权数据!", groups), nullptr, MB_OK);
    if (groups <= 0) return;
    // The import replaced the records, so the pointers in the present rows must be renewed before
    // anything reads them.
    LoadStock(m_pStock);
    SendExRightsNotice(&groups);
}

void CDlgExRightsEditor::OnImportFinance() {
    const CString path = PickFileToImport(this, "财务数据 (*.FIN)|*.FIN;*.fin||", "FIN");
    if (path.IsEmpty()) return;
    const int groups = LoadFinanceFile(path.GetString());
    MessageBox(CString::Formatted("导入了 %i 组财务数据!", groups), nullptr, MB_OK);
}

// wParam decides what lParam points to: an LVITEM for 0x203 and for this dialog's own address, a
// CStockLabel for 0x1000 and 2. The answer is 1 when no page host is active and 0 otherwise.
LRESULT CDlgExRightsEditor::OnDragData(WPARAM wParam, LPARAM lParam) {
    if (!GetActivePageHost(nullptr)) return 1;
    const auto* item = reinterpret_cast<const LVITEM*>(lParam);
    if (wParam == 0x203) {
        // The item only proves that a record was hit; OnEdit itself takes the record from the
        // selection mark.
        if (item && item->lParam) OnEdit();
        return 0;
    }
    if (wParam == reinterpret_cast<WPARAM>(this)) {
        auto* record = item ? reinterpret_cast<ExRightsRecord*>(item->lParam) : nullptr;
        if (!record) return 0;
        {
            std::unique_lock lock(GetExRightsMapLock());
            // The image under which the item was dropped becomes the kind, so image 1 gives kind 1
            // and all others 0.
            record->m_byKind = item->iImage == 1 ? 1 : 0;
        }
        Changed(record);
        return 0;
    }
    if (lParam && (wParam == 0x1000 || wParam == 2)) {
        const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
        if (const StockInfo* stock = FindStockOrCurrent(&label->m_code, false)) LoadStock(stock);
    }
    return 0;
}

void CDlgExRightsEditor::OnStockSelected() {
    // Both flags must hold for the same row; otherwise the result is -1 and the current stock
    // stays.
    const int row = m_stocks.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
    if (row < 0) return;
    const auto* stock = reinterpret_cast<const StockInfo*>(m_stocks.GetItemData(row));
    if (stock && stock != m_pStock) LoadStock(stock);
}

BOOL CDlgExRightsEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case IDC_ADD: OnAdd(); return TRUE;
        case IDC_EDIT: OnEdit(); return TRUE;
        case IDC_DELETE: OnDelete(); return TRUE;
        case IDC_IMPORT: OnImportExRights(); return TRUE;
        case IDC_IMPORT_FINANCE: OnImportFinance(); return TRUE;
        default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

void CDlgExRightsEditor::OnOK() {
    // EndDialog serves modal dialogs only, so the modeless window is destroyed instead. The object
    // is gone after that call, and no member may be touched before the return.
    if (m_byMode == kModeless && g_editor == this) {
        DestroyWindow();  // clears the slot and deletes the window's object
        return;
    }
    EndDialog(IDOK);
}

BOOL CDlgExRightsEditor::PreTranslateMessage(MSG* pMsg) {
    const bool mine = pMsg && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd));
    if (mine && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR)) {
        // VK_RETURN and '\r' are both 13, so Enter is caught as a key and as a character. The key
        // opens the edit; the character is swallowed so that one press does not act twice.
        const bool enter = pMsg->wParam == VK_RETURN && (pMsg->message == WM_KEYDOWN || pMsg->wParam == '\r');
        if (enter) {
            if (pMsg->message == WM_KEYDOWN) OnEdit();
            return TRUE;
        }
        // Other characters are offered to the keyboard wizard and stop here if it takes them.
        // Escape is left out and goes on to the base class.
        if (pMsg->message == WM_CHAR && pMsg->wParam != VK_ESCAPE && CPageHostFrame::OpenKeyboardWizard(this, pMsg))
            return TRUE;
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CDlgExRightsEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCompileDragData) return OnDragData(wParam, lParam);
    // List notices with another wParam go on to the base class.
    if (message == WM_LIST_NOTIFY && static_cast<int>(wParam) == kStockListKind) {
        OnStockSelected();
        return 0;
    }
    return AnswerableDialog::WindowProc(message, wParam, lParam);
}

// The stock-list mode blocks until its dialog closes. Any other mode value uses the one modeless
// editor, creating it on first use and reusing it while it is open.
void OpenExRightsEditor(int mode, const StockInfo* stock) {
    if (mode == CDlgExRightsEditor::kWithStockList) {
        CDlgExRightsEditor editor(GetMainFrameWnd(), CDlgExRightsEditor::kWithStockList, stock);
        editor.DoModal();
        return;
    }
    auto* editor = CDlgExRightsEditor::Instance();
    if (!editor) {
        editor = new CDlgExRightsEditor(GetMainFrameWnd(), CDlgExRightsEditor::kModeless, stock);
        g_editor = editor;
        editor->SetInstanceSlot(&g_editor);
        // When creation fails, the slot is emptied before the object is deleted, so that Instance
        // cannot return a dead pointer and the next call tries again.
        if (!editor->Create(CDlgExRightsEditor::IDD, GetMainFrameWnd())) {
            g_editor = nullptr;
            delete editor;
            return;
        }
        editor->SetWindowText("高级复权");
    }
    // Needed for an editor that was already open, since its constructor and OnInitDialog saw an
    // earlier stock.
    editor->LoadStock(stock);
    editor->ShowDialogWindow(SW_SHOW);
    editor->SetForegroundWindow();
}
