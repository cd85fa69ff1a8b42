/*
 * Lets the user edit the candidate stocks of the index tickers, with one list box per ticker. The
 * lists are filled from the ticker table when the dialog opens, and OK writes them back in row
 * order, so Cancel leaves the table as it was. Adding, deleting and dropping a stock act on one
 * current list, m_current, which follows the keyboard focus and is -1 when no list is meant. Each
 * row's item data points to a StockInfo that the dialog owns in m_records, so the rows stay valid
 * only while that container holds them.
 */
#include "dialogs/layout/DlgIndexUserDef.h"

#include <cstring>

#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "bars/IndexTickerTable.h"
#include "app/StockParam.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_dlgIndexUserDefTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    // LBS_SORT is left out on purpose of order: rows stay as they were added, and OnOK uses the
    // row number as the candidate number.
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    DialogTemplate t;
    t.id = CDlgIndexUserDef::IDD;
    t.caption = "指数条设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 397, 152};
    static const char* const kLabels[4] = {"指数一:", "指数二:", "指数三:", "指数四:"};
    for (int i = 0; i < 4; ++i) {
        // Columns are 78 units apart, so the third starts at 8 + 2 * 78 = 164 and the fourth at
        // 242; the two check boxes below use the same x values and must move with them.
        const int x = 8 + i * 78;
        t.items.push_back(DialogItem("Static", 0xFFFF, kLabels[i], kShown | SS_LEFT, {x, 6, 70, 10}));
        t.items.push_back(DialogItem("ListBox", CDlgIndexUserDef::kListIds[i], "", kList, {x, 18, 70, 76}));
    }
    t.items.push_back(DialogItem("Button", CDlgIndexUserDef::IDC_SHOW_THIRD, "显示",
                                 kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {164, 97, 40, 10}));
    t.items.push_back(DialogItem("Button", CDlgIndexUserDef::IDC_SHOW_FOURTH, "显示",
                                 kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {242, 97, 40, 10}));
    t.items.push_back(DialogItem("Button", CDlgIndexUserDef::IDC_ADD, "添加", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                                 {324, 18, 64, 14}));
    t.items.push_back(DialogItem("Button", CDlgIndexUserDef::IDC_DELETE, "删除",
                                 kShown | WS_TABSTOP | BS_PUSHBUTTON, {324, 38, 64, 14}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "鼠标点中列表框项，直接添加/删除/修改代码，或上下移动。",
                                 kShown | SS_LEFT, {324, 58, 66, 40}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "每隔", kShown | SS_LEFT, {8, 115, 20, 10}));
    t.items.push_back(DialogItem("Edit", CDlgIndexUserDef::IDC_SECONDS, "",
                                 kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {30, 113, 30, 12}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "秒，滚动到下一个（0 秒不滚动）。", kShown | SS_LEFT,
                                 {64, 115, 180, 10}));
    t.items.push_back(DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {270, 132, 56, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {332, 132, 56, 14}));
    RegisterDialogTemplate(std::move(t));
});

// Block indices (0x1400), market 0x1800 and the 0xF000 class are no
// tickers.
bool IsTickerStock(const StockInfo& stock) {
    // The low four bits are masked off for the first two tests: 0x1402 becomes 0x1400 and is
    // refused, while 0x1410 passes. The last test looks at the top four bits alone.
    const WORD market = stock.m_code.m_wMarket;
    const WORD group = market & 0xFFF0;
    return group != 0x1400 && group != 0x1800 && (market & 0xF000) != 0xF000;
}

// Falls back to the code, so that a stock without a name still gets a readable row.
CString ShownName(const StockInfo& stock) {
    const CString name = stock.GetName();
    return name.IsEmpty() ? stock.m_code.GetCode() : name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgIndexUserDef, CNuvBaseDialog)
END_MESSAGE_MAP()

void CDlgIndexUserDef::FocusList::OnSetFocus(CWnd* old) {
    CDragListBoxEx::OnSetFocus(old);
    if (auto* dialog = dynamic_cast<CDlgIndexUserDef*>(GetParent())) dialog->SetCurrentList(m_ticker);
}

// Entering the seconds field drops the current list, so add, delete and drop do nothing until a
// list has the focus again. The push buttons have no such handler, which is why clicking one keeps
// the list chosen before.
void CDlgIndexUserDef::FocusEdit::OnSetFocus(CWnd* old) {
    CEdit::OnSetFocus(old);
    if (auto* dialog = dynamic_cast<CDlgIndexUserDef*>(GetParent())) dialog->SetCurrentList(-1);
}

CDlgIndexUserDef::CDlgIndexUserDef(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}
CDlgIndexUserDef::~CDlgIndexUserDef() = default;

BOOL CDlgIndexUserDef::OnInitDialog() {
    // Subclassing routes the focus messages to FocusList; m_ticker is the index it then reports as
    // the current list.
    for (int i = 0; i < 4; ++i) {
        m_lists[i].SubclassDlgItem(kListIds[i], this);
        m_lists[i].m_ticker = i;
    }
    m_seconds.SubclassDlgItem(IDC_SECONDS, this);
    CNuvBaseDialog::OnInitDialog();
    FillLists();
    return TRUE;
}

// Copies the stock into a heap record of its own, so the returned address stays good when
// m_records grows. List rows hold this raw pointer.
StockInfo* CDlgIndexUserDef::KeepRecord(const StockInfo& stock) {
    auto record = std::make_unique<StockInfo>();
    record->CopyFrom(stock);
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

void CDlgIndexUserDef::FillLists() {
    IndexTickerTable* table = GetIndexTickerTable();
    if (!table) return;
    for (int t = 0; t < IndexTickerTable::kTickers; ++t) {
        for (int c = 0; c < IndexTickerTable::kCandidates; ++c) {
            const IndexTickerTable::Entry& entry = table->Candidate(t, c);
            // Market 0 marks an empty slot. Skipping it closes gaps: candidates in slots 0 and 2
            // become rows 0 and 1, and OK stores them in slots 0 and 1.
            if (entry.stock.m_code.m_wMarket == 0) continue;
            // A stock the tables no longer hold keeps its stored record.
            const StockInfo* stock = FindStockOrCurrent(&entry.stock.m_code, false);
            StockInfo* record = KeepRecord(stock ? *stock : entry.stock);
            const int row = m_lists[t].AddString(ShownName(*record));
            m_lists[t].SetItemData(row, reinterpret_cast<DWORD_PTR>(record));
        }
    }
}

void CDlgIndexUserDef::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    // The seconds live in a variable of the caller; with a null pointer the field is not
    // transferred in either direction.
    if (m_pSeconds) DDX_Text(pDX, IDC_SECONDS, *m_pSeconds);
    DDX_Check(pDX, IDC_SHOW_THIRD, m_nShowThird);
    DDX_Check(pDX, IDC_SHOW_FOURTH, m_nShowFourth);
}

void CDlgIndexUserDef::OnSetFocus(CWnd* old) {
    CNuvBaseDialog::OnSetFocus(old);
    m_current = -1;
}

BOOL CDlgIndexUserDef::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_ADD: {
        if (m_current < 0) return TRUE;
        // The picker's window takes the focus, and giving it back to the
        // dialog clears the current list: the list clicked before counts.
        const int target = m_current;
        CStockParam chosen;
        CDlgSelectContract picker(this);
        picker.m_wMode = CDlgSelectContract::kOneCode;
        picker.m_pResult = &chosen;
        if (picker.DoModal() == IDOK) {
            m_current = target;
            AddStock(&chosen.m_code);
        }
        return TRUE;
    }
    case IDC_DELETE: DeleteSelected(); return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CDlgIndexUserDef::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message number is a variable, not a constant, so it is compared here. The stock goes to
    // the current list, and 0 is returned whether or not it was added.
    if (message == g_uMsgCompileDragData) {
        const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
        if (label && !label->IsEmpty()) AddStock(&label->m_code);
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

// Returns true only when a row was added. A missing current list, an unknown stock, a refused
// market and a duplicate all give false.
bool CDlgIndexUserDef::AddStock(const StockCode* code) {
    if (m_current < 0 || !code) return false;
    const StockInfo* stock = FindStockOrCurrent(code, false);
    if (!stock) return false;
    if (!IsTickerStock(*stock)) {
        AfxMessageBox("不是有效的代码，请重新选择！");
        return false;
    }
    CListBox& list = m_lists[m_current];
    // A duplicate has the same market and code; its row is selected instead. This runs before the
    // full-list step, so a duplicate never costs another row its place.
    for (int i = 0; i < list.GetCount(); ++i)
        if (const auto* line = reinterpret_cast<const StockInfo*>(list.GetItemData(i));
            line && line->m_code.m_wMarket == stock->m_code.m_wMarket &&
            line->m_code.GetCode() == stock->m_code.GetCode()) {
            list.SetCurSel(i);
            return false;
        }
    // A full list replaces its selected line, or its last.
    if (list.GetCount() >= kMaxStocks) {
        // The new stock does not take over the freed position: if row 1 is removed, the rows below
        // move up and the new one is appended last.
        const int selected = list.GetCurSel();
        list.DeleteString(static_cast<UINT>(selected >= 0 ? selected : list.GetCount() - 1));
    }
    const int row = list.AddString(ShownName(*stock));
    list.SetItemData(row, reinterpret_cast<DWORD_PTR>(KeepRecord(*stock)));
    return true;
}

// Removes only the row; its record stays in m_records. Without a current list or a selected row
// nothing happens.
void CDlgIndexUserDef::DeleteSelected() {
    if (m_current < 0) return;
    CListBox& list = m_lists[m_current];
    const int selected = list.GetCurSel();
    if (selected >= 0) list.DeleteString(static_cast<UINT>(selected));
}

void CDlgIndexUserDef::OnOK() {
    // When the field exchange fails, the dialog stays open and the table is untouched.
    if (!UpdateData(TRUE)) return;
    m_nShowThird = m_nShowThird ? 1 : 0;
    m_nShowFourth = m_nShowFourth ? 1 : 0;
    if (IndexTickerTable* table = GetIndexTickerTable()) {
        for (int t = 0; t < IndexTickerTable::kTickers; ++t) {
            // Every slot is set to null first, so a list that has become shorter leaves no earlier
            // candidates behind its last row.
            for (int c = 0; c < IndexTickerTable::kCandidates; ++c) table->SetCandidate(t, c, nullptr);
            const int count = std::min(m_lists[t].GetCount(), kMaxStocks);
            for (int i = 0; i < count; ++i)
                table->SetCandidate(t, i, reinterpret_cast<const StockInfo*>(m_lists[t].GetItemData(i)));
        }
    }
    // Reached without a ticker table too: the seconds and check box values have been taken over by
    // then.
    EndDialog(IDOK);
}
