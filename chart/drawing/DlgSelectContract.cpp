/*
 * Lets the user pick stocks, a market category or a block, from tabs that fill a left list or tree
 * and a stock list beside it. OnTabChanged fills the left side; a choice there arrives in
 * OnListChoice or OnTreeSelChanged, which fill the stock list or write the result. Stocks leave
 * through ChooseStock, where m_wMode decides between an overlay on the active page, a message to
 * the page frame, a filled stock list and a written code. Mode, market filter and result pointer
 * must be set before the window is created, because OnInitDialog reads them.
 */
#include "chart/drawing/DlgSelectContract.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "app/MarketTypeName.h"
#include "app/StockLabel.h"
#include "app/StockParam.h"
#include "app/ui/ListImages.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/regions/CutTechAnalysis.h"
#include "controls/ListBitmaps.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "chart/framework/PageHostView.h"
#include "platform/StateProbe.h"
#include "platform/SysColors.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kBlockImage = 9;
constexpr int kStockImage = 0;
// Serves as tab title, as list entry and as the text OnListChoice compares with, so the three stay
// equal.
constexpr const char* kIndexEntry = "叠加大盘";
// The message with which a page view takes a record for its chart; the
// main figure's id goes with it.
constexpr UINT kPageRecordMessage = WM_USER + 101;
constexpr WPARAM kMainFigureId = 0x20000;
constexpr int32_t kOverlayCommand = 13;
// "Compile Drag Data" codes that carry a stock label.
constexpr WPARAM kLabelDropped = 2;
// Used both ways: ChooseStock sends a label to the page frame with it, and OnDropStock accepts a
// label that arrives with it.
constexpr WPARAM kWizardStock = 0x1000;
// Values of the bits 0x0F00 in the result's m_lKind, from which AddTabs picks the single tab of
// category mode. Both system category values fall into its default case.
constexpr LONG kSystemCategories = 0x100, kSystemBlocks = 0x200, kUserBlocks = 0x300, kSystemCategories2 = 0x400,
               kBothBlocks = 0x800, kEverything = 0x900;

// The tree has the same rectangle as the group list and no WS_VISIBLE, because the two take turns
// in one place. The stock list starts with single selection, which OnInitDialog removes for
// kSeveral.
const ResourceRegistrar s_dlgSelectContractTemplate([] {
    using D = CDlgSelectContract;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "选择合约";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 300, 204};
    t.items = {
        DialogItem(WC_TABCONTROL, D::IDC_TABS, "Tab1", kShown | WS_TABSTOP, {4, 4, 292, 14}),
        DialogItem(WC_LISTVIEW, D::IDC_GROUPS, "", kList | LVS_SINGLESEL, {4, 20, 110, 160}),
        DialogItem(WC_LISTVIEW, D::IDC_STOCKS, "", kList | LVS_SINGLESEL, {118, 20, 178, 160}),
        DialogItem(WC_TREEVIEW, D::IDC_TREE, "",
                   WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                   {4, 20, 110, 160}),
        DialogItem("Static", D::IDC_HINT, "可用键盘精灵进行选择", kShown | SS_LEFT, {4, 188, 150, 10}),
        DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {186, 185, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {242, 185, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Gives a child's place in the dialog's client coordinates, the form MoveWindow expects. A missing
// child or one without a window gives an empty rectangle.
CRect ChildRect(CWnd& dialog, CWnd* child) {
    CRect rect;
    if (!child || !child->GetSafeHwnd()) return rect;
    child->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

// The name shown for a market filter: the market's own name, the class's
// for a filter without an exchange, nothing for no filter.
CString FilterName(WORD market) {
    if (market == 0) return "合约";
    // No bits below the class means a filter for a whole class: 0x1000 gives "股票", while 0x1100
    // goes on to MarketTypeName. An unlisted class goes there too.
    if ((market & 0x0FFF) == 0) {
        switch (market & 0xF000) {
        case 0x1000: return "股票";
        case 0x2000: return "港股";
        case 0x4000: return "期货";
        case 0x5000: return "国际市场";
        case 0x8000: return "外汇";
        default: break;
        }
    }
    CString name = MarketTypeName(market);
    // A name of the form "A-B" is cut to "B"; one without a dash is kept whole.
    const int dash = name.Find('-');
    return dash >= 0 ? name.Mid(dash + 1) : name;
}

// Null when there is no frame or no active page, so callers have to check.
const StockInfo* ActivePageStock() {
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    return page ? GetHostCurrentStock(page->PageChartHost()) : nullptr;
}

// The picker on the screen, for the state probe.
CDlgSelectContract*& OpenPicker() {
    // Returned by reference, so OnInitDialog can set the pointer and the destructor can clear it
    // through the same function.
    static CDlgSelectContract* picker = nullptr;
    return picker;
}

// Three rows with A and B selected give "3:A,B"; without a selection the text ends after the
// colon.
std::string ListProbeText(CListCtrl& list) {
    std::string text = std::to_string(list.GetItemCount()) + ":";
    bool first = true;
    for (int item = list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = list.GetNextItem(item, LVNI_SELECTED)) {
        text += (first ? "" : ",") + std::string(list.GetItemText(item, 0).GetString());
        first = false;
    }
    return text;
}

// "picker": the open picker's title, its tab, its left list and its stock
// list (each as rows:selected texts), "|"-separated; empty without one.
void RegisterPickerProbe() {
    static bool registered = false;
    // Registers once per process, and not at all while the environment names no probe path.
    if (registered || stateprobe::PathFromEnvironment().empty()) return;
    registered = true;
    stateprobe::RegisterField("picker", [] {
        // The callback outlives the single dialog, so it asks for the open picker at each call and
        // does not capture one.
        CDlgSelectContract* picker = OpenPicker();
        if (!picker || !::IsWindow(picker->GetSafeHwnd())) return std::string();
        CString title;
        picker->GetWindowText(title);
        return std::string(title.GetString()) + "|" + picker->TabText(picker->Tabs().GetCurSel()).GetString() + "|" +
               ListProbeText(picker->Groups()) + "|" + ListProbeText(picker->Stocks());
    });
}

}  // namespace

CDlgSelectContract::CDlgSelectContract(CWnd* parent) : AnswerableDialog(IDD, parent) {}

CDlgSelectContract::~CDlgSelectContract() {
    // A picker opened later may have taken the place, so the pointer is cleared just when it is
    // still this one.
    if (OpenPicker() == this) OpenPicker() = nullptr;
}

CString CDlgSelectContract::TabText(int tab) const {
    // GetCurSel gives -1 without a selection; that and any other index outside the tabs yield
    // empty text.
    if (!m_tabs.GetSafeHwnd() || tab < 0 || tab >= m_tabs.GetItemCount()) return {};
    char text[64] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // One character less than the buffer, so the zero in the last place stays and the text is
    // terminated.
    item.cchTextMax = sizeof text - 1;
    m_tabs.GetItem(tab, &item);
    return text;
}

// No filter or a filter of class 0x1000 admits stocks: 0x1100 & 0xF000 is 0x1000 and passes,
// 0x4000 does not.
bool CDlgSelectContract::AllowsStocks() const { return m_wMarket == 0 || (m_wMarket & 0xF000) == 0x1000; }

bool CDlgSelectContract::OffersBlocks() const { return AllowsStocks(); }

BOOL CDlgSelectContract::OnInitDialog() {
    m_tabs.SubclassDlgItem(IDC_TABS, this);
    m_groups.SubclassDlgItem(IDC_GROUPS, this);
    m_stocks.SubclassDlgItem(IDC_STOCKS, this);
    m_tree.SubclassDlgItem(IDC_TREE, this);
    CNuvBaseDialog::OnInitDialog();
    // The styles 2 here and 4 or 8 for the group list are the same numbers that OnListChoice tells
    // apart as codes.
    m_stocks.SetImageStyle(2);
    m_groups.SetImageStyle(4);
    // Chosen entries are taken, never dragged away.
    m_stocks.m_bDragEnabled = FALSE;
    m_groups.m_bDragEnabled = FALSE;
    if (m_wMode & kSeveral) m_stocks.ModifyStyle(LVS_SINGLESEL, 0);
    if (m_wMode & kCategory) m_stocks.ShowWindow(SW_HIDE);
    m_tree.ShowWindow(SW_HIDE);
    // Shared by all pickers and built once. Being static, it outlives the tree controls that refer
    // to it.
    static CImageList treeImages;
    if (!treeImages.IsCreated()) CreateImageListFromBitmap(treeImages, kListImagesBitmap, RGB(0, 128, 128));
    m_tree.SetImageList(&treeImages, TVSIL_NORMAL);

    CString title;
    // An overlay without a market filter is titled "叠加合约", a plain choice with filter 0x4000
    // "选择期货".
    title.Format((m_wMode & kOverlay) ? "叠加%s" : "选择%s", FilterName(m_wMarket).GetString());
    SetWindowText(title);

    // The categories have to be read before FillBlockTree, which uses each name as the section
    // holding its blocks.
    if (OffersBlocks()) {
        m_blockCategories.clear();
        if (CEnvironment* environment = GetEnvironment())
            environment->ReadProfileSection(nullptr, m_blockCategories, BlockListPath(kSystemBlockList));
        FillBlockTree();
    }
    for (CNuvListCtrlBase* list : {&m_groups, &m_stocks}) {
        CRect client;
        list->GetClientRect(&client);
        // Leaves room for the vertical scroll bar so that its appearance does not force a
        // horizontal one; with a 17 pixel bar, 200 pixels give a column of 183.
        list->InsertColumn(0, "", LVCFMT_LEFT, std::max(40, client.Width() - GetSystemMetrics(SM_CXVSCROLL)));
    }
    LayOut();
    AddTabs();
    // Comes after AddTabs, since the button depends on the selection mark that filling the first
    // tab sets.
    EnableOK(true);
    OpenPicker() = this;
    RegisterPickerProbe();
    return TRUE;
}

// m_tabKinds runs parallel to the tab control: position i holds the kind of tab i. The lambda adds
// to both, so tabs should be added through it alone.
void CDlgSelectContract::AddTabs() {
    m_tabKinds.clear();
    int selected = 0;
    auto add = [&](const char* text, TabKind kind) {
        m_tabs.InsertItem(m_tabs.GetItemCount(), text);
        m_tabKinds.push_back(kind);
    };
    if ((m_wMode & kCategory) && m_pResult) {
        // Category mode shows one tab, chosen by the caller through the result: a kind of 0x8200
        // masks to 0x200 and gives "系统板块".
        switch (m_pResult->m_lKind & 0x0F00) {
        case kBothBlocks: add("自定板块/系统板块", TabKind::AllBlocks); break;
        case kEverything: add("所有分类", TabKind::Everything); break;
        case kSystemBlocks: add("系统板块", TabKind::SystemBlocks); break;
        case kUserBlocks: add("自定板块", TabKind::UserBlocks); break;
        default: add("系统分类", TabKind::Categories); break;
        }
    } else {
        add("系统分类", TabKind::Categories);
        if (OffersBlocks()) {
            add("系统板块", TabKind::SystemTree);
            add("自定板块", TabKind::UserBlocks);
        }
        if ((m_wMode & kOverlay) && AllowsStocks()) {
            add(kIndexEntry, TabKind::Indexes);
            // For an overlay the index tab, added last, is the one shown first.
            selected = m_tabs.GetItemCount() - 1;
        }
    }
    m_tabs.SetCurSel(selected);
    // SetCurSel sends no TCN_SELCHANGE, so the first filling has to be started by hand.
    OnTabChanged();
}

CDlgSelectContract::TabKind CDlgSelectContract::CurrentTab() const {
    const int tab = m_tabs.GetCurSel();
    // Falls back to Categories when no tab is selected or the index lies outside m_tabKinds.
    return tab >= 0 && tab < static_cast<int>(m_tabKinds.size()) ? m_tabKinds[tab] : TabKind::Categories;
}

std::vector<WORD> CDlgSelectContract::ExcludedMarkets() const {
    // These two kind types are left out of category mode unless the result carries
    // kWholeMarketsMark; FillCategories compares them with each kind's own type.
    if ((m_wMode & kCategory) && m_pResult && m_pResult->m_lId != kWholeMarketsMark) return {0x1100, 0x1200};
    return {};
}

// Puts the list back in place of the tree and empties both lists, because the stocks shown belong
// to the group chosen before.
void CDlgSelectContract::ShowGroupList(int imageKind) {
    m_tree.ShowWindow(SW_HIDE);
    m_groups.ShowWindow(SW_SHOW);
    if (m_groups.m_nKind != imageKind) m_groups.SetImageStyle(imageKind);
    m_groups.DeleteAllItems();
    m_stocks.DeleteAllItems();
}

void CDlgSelectContract::ShowTree() {
    m_groups.ShowWindow(SW_HIDE);
    m_stocks.DeleteAllItems();
    // The group list keeps its rectangle while hidden, so the tree can take its place from there.
    m_tree.MoveWindow(ChildRect(*this, &m_groups));
    m_tree.ShowWindow(SW_SHOW);
}

void CDlgSelectContract::OnTabChanged() {
    switch (CurrentTab()) {
    case TabKind::Categories:
        ShowGroupList(4);
        FillCategories(m_groups, ExcludedMarkets());
        break;
    case TabKind::SystemTree: {
        ShowTree();
        const HTREEITEM root = m_tree.GetRootItem();
        if (root) {
            m_tree.Expand(root, TVE_EXPAND);
            if (const HTREEITEM child = m_tree.GetChildItem(root)) {
                // SelectItem on the item already selected sends no notification, so the handler is
                // called directly to fill the stock list again.
                if (m_tree.GetSelectedItem() == child) OnTreeSelChanged();
                else m_tree.SelectItem(child);
            }
        }
        m_tree.SetFocus();
        EnableOK(true);
        // Leaves before SelectFirst, which would act on the hidden group list.
        return;
    }
    case TabKind::UserBlocks:
        ShowGroupList(8);
        AddBlockNames(1, 0);
        break;
    case TabKind::Indexes:
        ShowGroupList(8);
        m_groups.InsertItem(0, kIndexEntry, kBlockImage);
        break;
    case TabKind::AllBlocks:
        ShowGroupList(8);
        // Kind 2 names the system blocks and kind 1 the user's own, as the single tabs above and
        // below show; system blocks come first.
        AddBlockNames(2, 0);
        AddBlockNames(1, 0);
        break;
    case TabKind::SystemBlocks:
        ShowGroupList(8);
        AddBlockNames(2, 0);
        break;
    case TabKind::Everything:
        // Categories carry their market type; blocks carry none.
        ShowGroupList(4);
        FillCategories(m_groups, ExcludedMarkets());
        // The data 0 given to these rows is what separates them from categories: OnListChoice
        // treats a category code with market 0 as a block.
        AddBlockNames(2, 0);
        AddBlockNames(1, 0);
        break;
    }
    SelectFirst(m_groups);
}

void CDlgSelectContract::AddBlockNames(int kind, DWORD_PTR data) {
    std::vector<CString> names;
    if (CEnvironment* environment = GetEnvironment()) environment->GetBlockNames(kind, &names);
    for (const CString& name : names) {
        const int item = m_groups.InsertItem(m_groups.GetItemCount(), name, kBlockImage);
        m_groups.SetItemData(item, data);
    }
}

void CDlgSelectContract::SelectFirst(CListCtrl& list) {
    if (list.GetItemCount() <= 0) return;
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The mark is set separately because SetItemState does not move it, and EnableOK and OnOK go
    // by the mark.
    list.SetSelectionMark(0);
}

// Lists the kinds of all admitted markets as rows whose data is the kind type. Kinds listed in
// excluded are left out, as are kinds with a blank name or no stocks.
void CDlgSelectContract::FillCategories(CListCtrl& list, const std::vector<WORD>& excluded) {
    // The markets in the order of their types, whatever order the tables keep.
    std::vector<std::pair<MarketType, MarketInfo*>> markets;
    ForEachMarket([&](MarketType key, MarketInfo& market) { markets.emplace_back(key, &market); });
    // Pairs sort by type first; the pointer would matter just for equal types.
    std::sort(markets.begin(), markets.end());
    for (const auto& [key, market] : markets) {
        if (key == kMarketBlockIndex || (key & 0xF000) == 0xF000) continue;
        // The filter works by class: 0x1100 still lets through all markets of class 0x1000.
        if (m_wMarket != 0 && (key & 0xF000) != (m_wMarket & 0xF000)) continue;
        const MarketHead& head = market->Head();
        // Limits a count taken from the market data to the size of m_kinds, so the loop stays
        // inside the array.
        const int kinds = std::clamp<int>(head.m_nKindCount, 0, MarketHead::kMaxKinds);
        for (int k = 0; k < kinds; ++k) {
            const MarketKindInfo& kind = head.m_kinds[k];
            // The name may fill its field without a terminating zero, hence the bounded length.
            CString name(kind.m_szName, static_cast<int>(strnlen(kind.m_szName, sizeof kind.m_szName)));
            name.Trim();
            if (name.IsEmpty() || kind.m_nStockCount <= 0) continue;
            if (std::find(excluded.begin(), excluded.end(), kind.m_wKindType) != excluded.end()) continue;
            const int item = list.InsertItem(list.GetItemCount(), name, kBlockImage);
            list.SetItemData(item, kind.m_wKindType);
        }
    }
}

// Builds two levels, categories as roots and their blocks below, both from the system block list
// file. Without an environment the tree stays empty.
void CDlgSelectContract::FillBlockTree() {
    m_tree.DeleteAllItems();
    CEnvironment* environment = GetEnvironment();
    if (!environment) return;
    const CString file = BlockListPath(kSystemBlockList);
    for (const CString& category : m_blockCategories) {
        const HTREEITEM root = m_tree.InsertItem(category, kBlockImage, kBlockImage);
        std::vector<CString> blocks;
        environment->ReadProfileSection(category.GetString(), blocks, file);
        for (const CString& block : blocks) m_tree.InsertItem(block, kBlockImage, kBlockImage, root);
    }
}

void CDlgSelectContract::OnTreeSelChanged() {
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) {
        // With nothing selected, the tree is just put back over the group list's rectangle.
        m_tree.MoveWindow(ChildRect(*this, &m_groups));
        return;
    }
    // An item without children is taken as a block, whose stocks are loaded if the filter admits
    // stocks. One with children is a category and is opened or closed.
    if (!m_tree.ItemHasChildren(item)) {
        if (AllowsStocks()) FillBlockStocks(m_tree.GetItemText(item));
        return;
    }
    m_tree.Expand(item, TVE_TOGGLE);
}

void CDlgSelectContract::FillStocks(const std::vector<StockInfo*>& stocks) {
    m_stocks.DeleteAllItems();
    for (StockInfo* stock : stocks) {
        if (!stock) continue;
        // A stock without a name is shown by its code, so its row is not blank.
        CString text = stock->GetName();
        text.Trim();
        if (text.IsEmpty()) text = stock->GetCode();
        const int item = m_stocks.InsertItem(m_stocks.GetItemCount(), text, kStockImage);
        // The row holds the bare pointer, which ChooseStock takes back later; the list does not
        // own the stock, so it must live as long as the row.
        m_stocks.SetItemData(item, reinterpret_cast<DWORD_PTR>(stock));
    }
}

void CDlgSelectContract::FillBlockStocks(const CString& block) {
    std::vector<StockInfo*> stocks;
    if (CEnvironment* environment = GetEnvironment())
        environment->LoadBlockFile(&stocks, block.GetString(), FALSE, nullptr);
    // Runs even when nothing was loaded, so the stocks of the previous block disappear.
    FillStocks(stocks);
}

void CDlgSelectContract::FillMarketStocks(WORD marketType) {
    CStockParam request;
    request.Zero();
    request.m_lKind = 0x8100;
    request.m_code.m_wMarket = marketType;
    // The active page host is asked first and the frame's data sink stands in for it. With
    // neither, the stock list is emptied.
    CFrameDataSinkBase* sink = GetActivePageHost();
    if (!sink) sink = GetFrameDataSink();
    std::vector<StockInfo*> stocks;
    int count = 0;
    if (sink) sink->GetStockList(&request, count, &stocks);
    FillStocks(stocks);
    SelectFirst(m_stocks);
}

void CDlgSelectContract::FillIndexes() {
    std::vector<StockInfo*> indexes;
    // Both codes are six characters long, the second filled up with spaces. An index that is not
    // found is left out.
    for (const char* code : {"1A0001", "2A01  "})
        if (StockInfo* index = FindStockEx(code, 0, SEARCH_CODE, false)) indexes.push_back(index);
    FillStocks(indexes);
    const StockInfo* current = ActivePageStock();
    // Keeps class and exchange and drops the low byte: 0x1101 becomes 0x1100. The index with the
    // same value is preselected; without an active stock or a match, none is.
    const WORD exchange = current ? static_cast<WORD>(current->m_code.m_wMarket & 0xFF00) : 0;
    for (int i = 0; i < m_stocks.GetItemCount(); ++i) {
        const auto* index = reinterpret_cast<const StockInfo*>(m_stocks.GetItemData(i));
        if (exchange && (index->m_code.m_wMarket & 0xFF00) == exchange) {
            m_stocks.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_stocks.SetSelectionMark(i);
            return;
        }
    }
}

// Writes the market type and name and leaves the rest of the result alone; a null name is stored
// as empty text.
void CDlgSelectContract::WriteResult(WORD marketType, const char* name) {
    if (!m_pResult) return;
    m_pResult->m_code.m_wMarket = marketType;
    m_pResult->SetName32(name ? name : "");
}

void CDlgSelectContract::OnListChoice(WPARAM wParam, LPARAM lParam) {
    EnableOK(true);
    if (!lParam) return;
    // The low word is the code and the high word the market: 0x11000004 is code 4 with market
    // 0x1100. What lParam points to depends on the code, a StockInfo for 2 and text for 4 and 8.
    const int code = static_cast<int>(wParam & 0xFFFF);
    const char* text = reinterpret_cast<const char*>(lParam);
    // Compares the whole wParam, so a value with a high word is not taken here. In category mode
    // it closes the dialog with the result written by an earlier choice.
    if (wParam == 0x203) {
        if (m_wMode & kCategory) EndWith(IDOK);
        return;
    }
    switch (code) {
    case 2:
        // With several stocks allowed, choosing a row just selects it; the list is collected on
        // OK.
        if (!(m_wMode & kSeveral)) ChooseStock(reinterpret_cast<StockInfo*>(lParam));
        return;
    case 4: {
        const WORD market = static_cast<WORD>((wParam >> 16) & 0xFFFF);
        if (market == 0) break;  // a block listed among the categories
        if (m_wMode & kCategory) WriteResult(market, text);
        else FillMarketStocks(market);
        return;
    }
    case 8: break;
    default: return;
    }
    // A block (or the index entry).
    if ((m_wMode & kOverlay) && std::strcmp(text, kIndexEntry) == 0) {
        FillIndexes();
        return;
    }
    if (m_wMode & kCategory) {
        // kBlockMarketType stands in place of a market type, so the caller can tell a block name
        // from a category name.
        WriteResult(kBlockMarketType, text);
        return;
    }
    FillBlockStocks(text);
}

// The modes are tested in a fixed order and the first one set wins. Just kOneCode closes the
// dialog here, so overlays can be added one after another while it stays open.
void CDlgSelectContract::ChooseStock(StockInfo* stock) {
    if (!stock) return;
    if (m_wMode & kOverlay) {
        CPageHostFrame* frame = GetActivePageHost();
        CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
        if (!page) return;
        IndicatorCommand command;
        command.m_nKind = kOverlayCommand;
        command.m_hWnd = page->PageWindow()->GetSafeHwnd();
        command.m_pStock = stock;
        // SendMessage returns after the page has handled the record, so the command may live on
        // the stack; PostMessage would leave a dangling pointer.
        page->PageWindow()->SendMessage(kPageRecordMessage, kMainFigureId, reinterpret_cast<LPARAM>(&command));
    } else if (m_wMode & kHandOver) {
        CPageHostFrame* frame = GetActivePageHost();
        if (!frame) return;
        CStockLabel label;
        label.SetCode(&stock->m_code);
        frame->SendMessage(g_uMsgCompileDragData, kWizardStock, reinterpret_cast<LPARAM>(&label));
    } else if (m_wMode & kSeveral) {
        if (!m_pStockList) return;
        // The caller's list is replaced, not extended. What goes in is the selection of the stock
        // list; the stock passed in serves just as the sign that there is one.
        m_pStockList->clear();
        for (int item = m_stocks.GetNextItem(-1, LVNI_SELECTED); item >= 0;
             item = m_stocks.GetNextItem(item, LVNI_SELECTED))
            if (auto* selected = reinterpret_cast<StockInfo*>(m_stocks.GetItemData(item)))
                m_pStockList->push_back(selected);
    } else if (m_wMode & kOneCode) {
        if (m_pResult) m_pResult->m_code = stock->m_code;
        EndWith(IDOK);
    }
}

void CDlgSelectContract::EndWith(int result) {
    // ChooseStock sends messages to other windows before this may be reached, so the window is
    // checked first.
    if (::IsWindow(GetSafeHwnd())) EndDialog(result);
}

void CDlgSelectContract::OnOK() {
    // A hidden stock list, as in category mode, gives no stock; the result was already written
    // when the group was chosen.
    const int mark = m_stocks.GetSafeHwnd() && m_stocks.IsWindowVisible() ? m_stocks.GetSelectionMark() : -1;
    if (mark >= 0 && mark < m_stocks.GetItemCount())
        ChooseStock(reinterpret_cast<StockInfo*>(m_stocks.GetItemData(mark)));
    EndWith(IDOK);
}

// Takes a stock label sent by message, as if its stock had been picked, and closes. Returns 1 when
// the label was taken, and 0 for another code, a null label or a stock not found.
LRESULT CDlgSelectContract::OnDropStock(WPARAM wParam, LPARAM lParam) {
    if ((wParam != kLabelDropped && wParam != kWizardStock) || !lParam) return 0;
    const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
    StockInfo* stock = FindStockOrCurrent(&label->m_code, false);
    if (!stock) return 0;
    if (m_wMode & kSeveral) {
        // ChooseStock would collect the rows selected in the list, so the dropped stock is stored
        // directly.
        if (m_pStockList) *m_pStockList = {stock};
    } else {
        ChooseStock(stock);
    }
    EndWith(IDOK);
    return 1;
}

void CDlgSelectContract::EnableOK(bool enable) {
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok) return;
    // OK needs a marked row in either list; enable alone is not enough.
    const bool marked = m_groups.GetSelectionMark() >= 0 || m_stocks.GetSelectionMark() >= 0;
    ok->EnableWindow(enable && marked);
}

void CDlgSelectContract::LayOut() {
    CRect client;
    GetClientRect(&client);
    // A size message can come before OnInitDialog has attached the lists, or with an empty client
    // area; both are left alone.
    if (client.IsRectEmpty() || !m_groups.GetSafeHwnd()) return;
    // The buttons keep the size the template gives them.
    static CSize buttonSize;
    if (buttonSize.cx == 0) buttonSize = ChildRect(*this, GetDlgItem(IDOK)).Size();
    constexpr int kMargin = 6;
    const CRect tabs = ChildRect(*this, &m_tabs);
    const int tabHeight = std::max(20, tabs.Height());
    m_tabs.MoveWindow(kMargin, kMargin, client.Width() - 2 * kMargin, tabHeight);
    const int top = kMargin + tabHeight + 2;
    // Leaves a margin above and below the button row: a height of 300 with buttons of 22 gives 300
    // - 6 - 22 - 6 = 266.
    const int bottom = client.bottom - kMargin - buttonSize.cy - kMargin;
    CRect groups = ChildRect(*this, &m_groups);
    // Category mode hides the stock list, so the groups take the full width; otherwise they keep
    // the width they have.
    const int groupWidth = (m_wMode & kCategory) ? client.Width() - 2 * kMargin : groups.Width();
    groups = CRect(kMargin, top, kMargin + groupWidth, bottom);
    m_groups.MoveWindow(&groups);
    m_tree.MoveWindow(&groups);
    m_stocks.MoveWindow(groups.right + kMargin, top, client.right - kMargin - groups.right - kMargin, bottom - top);
    const int buttonTop = client.bottom - kMargin - buttonSize.cy;
    int left = client.right - kMargin - buttonSize.cx;
    // Placed from the right: with a client width of 450 and buttons of 75, cancel goes to 369 and
    // OK to 369 - 81 = 288.
    for (UINT id : {static_cast<UINT>(IDCANCEL), static_cast<UINT>(IDOK)}) {
        if (CWnd* button = GetDlgItem(id)) button->MoveWindow(left, buttonTop, buttonSize.cx, buttonSize.cy);
        left -= buttonSize.cx + kMargin;
    }
    if (CWnd* hint = GetDlgItem(IDC_HINT)) {
        const CRect place = ChildRect(*this, hint);
        // Centres the hint on the buttons: one of 16 beside buttons of 22 starts 3 lower.
        hint->MoveWindow(kMargin, buttonTop + (buttonSize.cy - place.Height()) / 2, place.Width(), place.Height());
    }
}

BOOL CDlgSelectContract::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) {
        OnTabChanged();
        return TRUE;
    }
    if (header && header->idFrom == IDC_TREE && header->code == TVN_SELCHANGED) {
        OnTreeSelChanged();
        return TRUE;
    }
    return AnswerableDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CDlgSelectContract::PreTranslateMessage(MSG* pMsg) {
    // The message may be meant for another window, so just this dialog and its children count.
    const bool mine = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
    // The limit 0x80 comes before isalnum, which is defined just for unsigned char values and EOF.
    // If the wizard does not open, the character goes its normal way.
    if (mine && pMsg->message == WM_CHAR && pMsg->wParam < 0x80 && std::isalnum(static_cast<int>(pMsg->wParam)) &&
        CPageHostFrame::OpenKeyboardWizard(this, pMsg))
        return TRUE;
    return AnswerableDialog::PreTranslateMessage(pMsg);
}

LRESULT CDlgSelectContract::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_NOTIFY) {
        OnListChoice(wParam, lParam);
        return 0;
    }
    if (message == g_uMsgCompileDragData) return OnDropStock(wParam, lParam);
    if (message == WM_SIZE) {
        // The base class sees the new size first, then the controls are arranged to it.
        const LRESULT result = AnswerableDialog::WindowProc(message, wParam, lParam);
        LayOut();
        return result;
    }
    return AnswerableDialog::WindowProc(message, wParam, lParam);
}
