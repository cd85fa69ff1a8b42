/*
 * Finds stocks by market class, category and a code or name filter, and keeps the ones chosen for
 * the block in an order the user sets. A new market refills the categories, and a change of
 * market, category or filter ends in Refill, which rebuilds the found list by asking the frame
 * data sink. Adding and removing move rows between the found and chosen lists. Each row carries
 * its StockInfo pointer as item data, which ChosenStocks reads back in list order. LoadBlockStocks
 * discards the picks made so far, so it has to run before the user starts choosing.
 */
#include "dialogs/blocks/PIMBlockPPageT.h"

#include <cstring>

#include "app/Environment.h"
#include "app/StockParam.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Resources.h"

namespace {

constexpr LONG kKindListKind = 0x8100;

const ResourceRegistrar s_pIMBlockPPageTTemplate([] {
    using P = PIMBlockPPageT;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kCombo = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    // Without LBS_SORT rows stay where they are inserted. The chosen order and the up and down
    // buttons depend on this, and so does the code that takes a row just added to be the last.
    // LBS_NOTIFY makes the list boxes report the double-clicks handled in OnCommand.
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    DialogTemplate t;
    t.id = P::IDD;
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.rect = RECT{0, 0, 320, 190};
    t.items = {
        DialogItem("Static", 0xFFFF, "市场", kShown | SS_LEFT, {0, 2, 18, 10}),
        DialogItem("ComboBox", P::IDC_MARKET, "", kCombo, {20, 0, 56, 100}),
        DialogItem("Static", 0xFFFF, "分类", kShown | SS_LEFT, {84, 2, 18, 10}),
        DialogItem("ComboBox", P::IDC_CATEGORY, "", kCombo, {104, 0, 80, 150}),
        DialogItem("ComboBox", P::IDC_FIND_MODE, "", kCombo, {0, 17, 40, 60}),
        DialogItem("Edit", P::IDC_FILTER_TEXT, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {44, 17, 96, 13}),
        DialogItem("Button", P::IDC_FILTER, "过滤", kButton, {144, 16, 40, 14}),
        DialogItem("Static", 0xFFFF, "查找数据", kShown | SS_LEFT, {0, 35, 60, 10}),
        DialogItem("Static", 0xFFFF, "选择数据", kShown | SS_LEFT, {196, 35, 60, 10}),
        DialogItem("ListBox", P::IDC_FOUND, "", kList, {0, 46, 124, 140}),
        DialogItem("Button", P::IDC_ADD, "添加(&A) ->", kButton, {130, 56, 60, 14}),
        DialogItem("Button", P::IDC_ADD_ALL, "全部添加(&B)->", kButton, {130, 76, 60, 14}),
        DialogItem("Button", P::IDC_REMOVE, "<- 删除(&D)", kButton, {130, 106, 60, 14}),
        DialogItem("Button", P::IDC_REMOVE_ALL, "<- 全部删除(&R)", kButton, {130, 126, 60, 14}),
        DialogItem("ListBox", P::IDC_CHOSEN, "", kList, {196, 46, 88, 140}),
        DialogItem("Button", P::IDC_UP, "上移(&U)", kButton, {288, 76, 32, 14}),
        DialogItem("Button", P::IDC_DOWN, "下移(&D)", kButton, {288, 96, 32, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// A class is the top four bits of a kind type: 0x1101 masked with 0xF000 gives 0x1000 and so falls
// under the first entry.
struct MarketClassEntry {
    const char* name;
    WORD marketClass;
};
constexpr MarketClassEntry kMarketClasses[] = {
    {"股票", 0x1000}, {"港股", 0x2000}, {"期货", 0x4000}, {"外盘", 0x5000}, {"外汇", 0x8000}};

// The length is measured with a limit of 20 bytes, so a name that fills its field without a
// terminator is not read past the end.
CString CategoryText(const MarketHead& head, int slot, bool trimLeft) {
    CString name(head.m_szCategoryNames[slot], static_cast<int>(strnlen(head.m_szCategoryNames[slot], 20)));
    name.TrimRight();
    if (trimLeft) name.TrimLeft();
    return name;
}

}  // namespace

PIMBlockPPageT::PIMBlockPPageT() : CNuvBaseDialog(IDD, nullptr) {}

BOOL PIMBlockPPageT::OnInitDialog() {
    m_market.SubclassDlgItem(IDC_MARKET, this);
    m_category.SubclassDlgItem(IDC_CATEGORY, this);
    m_findMode.SubclassDlgItem(IDC_FIND_MODE, this);
    m_chosen.SubclassDlgItem(IDC_CHOSEN, this);
    m_found.SubclassDlgItem(IDC_FOUND, this);
    CNuvBaseDialog::OnInitDialog();
    // Categories depend on the selected market and the found stocks on the selected category, so
    // the market box is filled first and OnCategoryChange comes last.
    FillMarkets();
    FillCategories(0);
    FillFindModes();
    OnCategoryChange();
    return TRUE;
}

void PIMBlockPPageT::FillMarkets() {
    m_market.ResetContent();
    for (const MarketClassEntry& entry : kMarketClasses) {
        const int index = m_market.AddString(entry.name);
        m_market.SetItemData(index, entry.marketClass);
    }
    m_market.SetCurSel(0);
    m_wMarketClass = kMarketClasses[0].marketClass;
}

// Class 0 means the one selected in the market box. The result is kept in m_wMarketClass because
// AddFoundStocks builds its request from it.
void PIMBlockPPageT::FillCategories(WORD marketClass) {
    if (marketClass == 0) {
        const int selected = m_market.GetCurSel();
        marketClass = selected >= 0 ? static_cast<WORD>(m_market.GetItemData(selected)) : kMarketClasses[0].marketClass;
    }
    m_wMarketClass = marketClass;
    m_category.ResetContent();
    // Item data 0 marks the entry for all categories, which Refill tests for. The other entries
    // cannot have 0, as their kind type holds the nonzero class bits.
    m_category.SetItemData(m_category.AddString("全部"), 0);
    auto offer = [&](const MarketHead& head, int slot, bool trimLeft) {
        const MarketKindInfo& kind = head.m_kinds[slot];
        const CString name = CategoryText(head, slot, trimLeft);
        // A slot is offered only if it has a name, holds stocks, belongs to the class and has a
        // positive category id.
        if (name.IsEmpty() || kind.m_nStockCount <= 0 || (kind.m_wKindType & 0xF000) != marketClass ||
            head.m_categoryIds[slot] <= 0)
            return;
        m_category.SetItemData(m_category.AddString(name), kind.m_wKindType);
    };
    {
        // The lock covers every read of the market heads, the Shanghai slots included, and ends
        // with this block.
        MarketReadLock lock;
        ForEachMarket([&](MarketType key, MarketInfo& market) {
            if (key == 0x1400 || key == 0xF000) return;
            const MarketHead& head = market.Head();
            // The cap keeps a larger count from running into slots 30 to 35, which are offered
            // separately below for Shanghai only. A count of 34 still stops after slot 29.
            const int kinds = std::min<int>(head.m_nKindCount, 30);
            for (int slot = 0; slot < kinds; ++slot) offer(head, slot, false);
        });
        // The derived categories of the Shanghai market (所有A股 ...).
        if (const MarketInfo* shanghai = GetMarketInfo(0x1100))
            for (int slot = 30; slot <= 35; ++slot) offer(shanghai->Head(), slot, true);
    }
    m_category.SetCurSel(0);
}

// The item data, 0 for the code and 1 for the name, is the findMode that AddFoundStocks tests.
void PIMBlockPPageT::FillFindModes() {
    m_findMode.ResetContent();
    m_findMode.SetItemData(m_findMode.AddString("代码"), 0);
    m_findMode.SetItemData(m_findMode.AddString("名称"), 1);
    m_findMode.SetCurSel(0);
}

// The line is also the key by which FindPrefix spots duplicates. Code 600001 with the name ABC
// gives "600001 ABC"; without a name the code stands alone, with no trailing blank.
CString PIMBlockPPageT::LineOf(const StockInfo& stock) {
    CString name = stock.GetName();
    name.Trim();
    const CString code = stock.GetCode().Left(6);
    return name.IsEmpty() ? code : code + " " + name;
}

// Appends the stocks of one kind without clearing the list, so Refill can call it for several
// kinds in turn. Without a data sink nothing is added.
void PIMBlockPPageT::AddFoundStocks(WORD kindType, bool filter, int findMode, const CString& text) {
    CFrameDataSinkBase* sink = GetFrameDataSink();
    if (!sink) return;
    CStockParam param;
    param.Zero();
    param.m_lKind = kKindListKind;
    // Kind types from FillCategories already hold the class bits, so the OR leaves them as they
    // are: 0x1000 | 0x1101 is 0x1101.
    param.m_code.m_wMarket = static_cast<MarketType>(m_wMarketClass | kindType);
    std::vector<StockInfo*> stocks;
    int count = 0;
    sink->GetStockList(&param, count, &stocks);
    for (StockInfo* stock : stocks) {
        if (!stock) continue;
        const CString line = LineOf(*stock);
        if (filter) {
            // Mode 1 searches the whole line, code included; otherwise only the code is searched.
            // The text may stand anywhere and case counts, so "00" finds 600001.
            const CString searched = findMode == 1 ? line : stock->GetCode().Left(6);
            if (searched.Find(text) < 0) continue;
        }
        // The row only borrows the pointer: the page never deletes a StockInfo, and the entry has
        // to outlive the row.
        Append(m_found, line, reinterpret_cast<DWORD_PTR>(stock));
    }
}

// An empty filter text turns the filter off, so clearing the edit brings back all stocks of the
// category.
void PIMBlockPPageT::Refill(bool filter) {
    m_found.ResetContent();
    CString text;
    if (filter) GetDlgItemText(IDC_FILTER_TEXT, text);
    filter = filter && !text.IsEmpty();
    const int mode = m_findMode.GetCurSel() >= 0 ? static_cast<int>(m_findMode.GetItemData(m_findMode.GetCurSel())) : 0;
    const int selected = m_category.GetCurSel();
    const WORD type = selected >= 0 ? static_cast<WORD>(m_category.GetItemData(selected)) : 0;
    if (type != 0) {
        AddFoundStocks(type, filter, mode, text);
        return;
    }
    // Each offered category is asked in turn. Duplicates are not checked here, so a stock reported
    // under two categories gets two rows; the chosen list still takes it once.
    for (int i = 0; i < m_category.GetCount(); ++i)
        if (i != selected && m_category.GetItemData(i) != 0)
            AddFoundStocks(static_cast<WORD>(m_category.GetItemData(i)), filter, mode, text);
}

void PIMBlockPPageT::OnCategoryChange() { Refill(false); }

void PIMBlockPPageT::OnMarketChange() {
    // Selecting an entry in code sends no CBN_SELCHANGE, so the found list has to be refilled by
    // an explicit call.
    FillCategories(0);
    OnCategoryChange();
}

void PIMBlockPPageT::OnFilter() { Refill(true); }

// Returns the first row that begins with the text, ignoring case, or -1. Since an equal row
// matches, this serves as the duplicate check for both lists. A line that is only a code also
// matches the row with that code and a name.
int PIMBlockPPageT::FindPrefix(CListBox& list, const CString& text) {
    for (int i = 0; i < list.GetCount(); ++i) {
        CString entry;
        list.GetText(i, entry);
        if (entry.Left(text.GetLength()).CompareNoCase(text) == 0) return i;
    }
    return -1;
}

void PIMBlockPPageT::Append(CListBox& list, const CString& text, DWORD_PTR data) {
    const int index = list.AddString(text);
    list.SetItemData(index, data);
}

// Text and data are read before the row is deleted, as the index then means the next row. The
// selection stays at that index, so repeated clicks walk down the list; when the last of five rows
// is taken, min(4, 3) selects row 3. A stock already chosen is not added again, only highlighted.
void PIMBlockPPageT::AddSelected() {
    const int selected = m_found.GetCurSel();
    if (selected < 0) return;
    CString text;
    m_found.GetText(selected, text);
    const DWORD_PTR data = m_found.GetItemData(selected);
    m_found.DeleteString(static_cast<UINT>(selected));
    if (m_found.GetCount() > 0) m_found.SetCurSel(std::min(selected, m_found.GetCount() - 1));
    int chosen = FindPrefix(m_chosen, text);
    if (chosen < 0) {
        Append(m_chosen, text, data);
        chosen = m_chosen.GetCount() - 1;
    }
    m_chosen.SetCurSel(chosen);
}

// Stocks skipped as already chosen leave the found list too. Earlier picks keep their places and
// the new ones follow.
void PIMBlockPPageT::AddAll() {
    for (int i = 0; i < m_found.GetCount(); ++i) {
        CString text;
        m_found.GetText(i, text);
        if (FindPrefix(m_chosen, text) < 0) Append(m_chosen, text, m_found.GetItemData(i));
    }
    m_found.ResetContent();
    if (m_chosen.GetCount() > 0) m_chosen.SetCurSel(0);
}

// The mirror of AddSelected. The stock goes to the end of the found list even if it does not fit
// the category or filter in force there; the next Refill rebuilds that list without regard to it.
void PIMBlockPPageT::RemoveSelected() {
    const int selected = m_chosen.GetCurSel();
    if (selected < 0) return;
    CString text;
    m_chosen.GetText(selected, text);
    const DWORD_PTR data = m_chosen.GetItemData(selected);
    m_chosen.DeleteString(static_cast<UINT>(selected));
    if (m_chosen.GetCount() > 0) m_chosen.SetCurSel(std::min(selected, m_chosen.GetCount() - 1));
    int found = FindPrefix(m_found, text);
    if (found < 0) {
        Append(m_found, text, data);
        found = m_found.GetCount() - 1;
    }
    m_found.SetCurSel(found);
}

// The chosen list is emptied only after the loop, so the index runs over rows that do not shift.
void PIMBlockPPageT::RemoveAll() {
    for (int i = 0; i < m_chosen.GetCount(); ++i) {
        CString text;
        m_chosen.GetText(i, text);
        if (FindPrefix(m_found, text) < 0) Append(m_found, text, m_chosen.GetItemData(i));
    }
    m_chosen.ResetContent();
    if (m_found.GetCount() > 0) m_found.SetCurSel(0);
}

// Swaps the selected row with its neighbour. The step has to be 1 or -1, since both rows are
// rebuilt at low and low + 1. With no selection, or at the end of the list, nothing happens.
void PIMBlockPPageT::MoveSelected(int step) {
    const int selected = m_chosen.GetCurSel();
    const int other = selected + step;
    if (selected < 0 || other < 0 || other >= m_chosen.GetCount()) return;
    CString a, b;
    m_chosen.GetText(selected, a);
    m_chosen.GetText(other, b);
    const DWORD_PTR dataA = m_chosen.GetItemData(selected), dataB = m_chosen.GetItemData(other);
    const int low = std::min(selected, other);
    // Deleting at low twice removes both rows, as the second slides into the gap. With rows X, Y,
    // Z and Y moved down, low is 1: Y and Z go, Z is inserted at 1 and Y at 2, and the selection
    // follows Y to 2.
    m_chosen.DeleteString(static_cast<UINT>(low));
    m_chosen.DeleteString(static_cast<UINT>(low));
    const bool down = step > 0;
    m_chosen.InsertString(low, down ? b : a);
    m_chosen.SetItemData(low, down ? dataB : dataA);
    m_chosen.InsertString(low + 1, down ? a : b);
    m_chosen.SetItemData(low + 1, down ? dataA : dataB);
    m_chosen.SetCurSel(other);
}

// The old picks go before the name is tested, so the empty name the wizard passes for a new block
// leaves an empty list. A stock listed twice keeps its first place.
void PIMBlockPPageT::LoadBlockStocks(const CString& name) {
    m_chosen.ResetContent();
    if (name.IsEmpty()) return;
    std::vector<StockInfo*> stocks;
    if (CEnvironment* environment = GetEnvironment()) environment->LoadBlockFile(&stocks, name.GetString(), FALSE, nullptr);
    for (StockInfo* stock : stocks) {
        const CString line = LineOf(*stock);
        if (FindPrefix(m_chosen, line) < 0) Append(m_chosen, line, reinterpret_cast<DWORD_PTR>(stock));
    }
}

// Row order becomes the order in which the wizard saves the members. The pointers are borrowed,
// and rows without one are left out.
std::vector<StockInfo*> PIMBlockPPageT::ChosenStocks() {
    std::vector<StockInfo*> stocks;
    for (int i = 0; i < m_chosen.GetCount(); ++i)
        if (auto* stock = reinterpret_cast<StockInfo*>(m_chosen.GetItemData(i))) stocks.push_back(stock);
    return stocks;
}

BOOL PIMBlockPPageT::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Notification codes of different control classes overlap (CBN_SELCHANGE and LBN_SELCHANGE are
    // both 1), so each test names the control as well. The filter edit refills the list at every
    // change of its text, without waiting for the button.
    if (code == CBN_SELCHANGE && id == IDC_MARKET) return OnMarketChange(), TRUE;
    if (code == CBN_SELCHANGE && id == IDC_CATEGORY) return OnCategoryChange(), TRUE;
    if (code == EN_CHANGE && id == IDC_FILTER_TEXT) return OnFilter(), TRUE;
    if (code == LBN_DBLCLK && id == IDC_FOUND) return AddSelected(), TRUE;
    if (code == LBN_DBLCLK && id == IDC_CHOSEN) return RemoveSelected(), TRUE;
    if (code != BN_CLICKED) return CNuvBaseDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_FILTER: OnFilter(); return TRUE;
    case IDC_ADD: AddSelected(); return TRUE;
    case IDC_ADD_ALL: AddAll(); return TRUE;
    case IDC_REMOVE: RemoveSelected(); return TRUE;
    case IDC_REMOVE_ALL: RemoveAll(); return TRUE;
    case IDC_UP: MoveSelected(-1); return TRUE;
    case IDC_DOWN: MoveSelected(1); return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}
