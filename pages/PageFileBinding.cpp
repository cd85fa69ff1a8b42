// A page view's record of the page file: written from the page, its
// splitter and its panes; read back into a page by dividing it again.
#include "app/RequestSerial.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/framework/RequestQuoteData.h"
#include "app/PageFile.h"
#include "app/PageFileVersion.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "pages/PageKinds.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/STSplitterWnd.h"
#include "pages/ViewCutPage.h"
#include "pages/ViewRight.h"
#include "pages/split/TabPageRecords.h"
#include "pages/split/VqSplitViewBase.h"

namespace {

// Where each row and column of a divided page keeps its sizes: mode 1
// row 0 in entry 1, row 1 in entry 3, column 0 in entry 2 and the ratio in
// entry 0; mode 2 row 0 in entry 3, column 0 in entry 0, column 1 in entry
// 2 and the ratio in entry 1.
struct SizeSlots {
    int row0, row1, col0, col1, ratio;
};
constexpr SizeSlots kRowSlots{1, 3, 2, -1, 0};
constexpr SizeSlots kColumnSlots{3, -1, 0, 2, 1};

// Host style bit of a page shown inside a split page.
constexpr DWORD kHostStyleInSplitPage = 2;

uint32_t Packed(const CSplitterWnd::CRowColInfo& info) { return PackPaneSize(info.nCurSize, info.nMinSize); }

void Apply(CSplitterWnd::CRowColInfo& info, uint32_t entry) {
    info.nIdealSize = static_cast<int>(entry & 0xFFFF);
    info.nMinSize = static_cast<int>(entry >> 16);
}

// The page's chart object, with its class, when page files can hold its
// class (a scanner of it is registered).
void StoreChartObject(CViewCutPage* page, PageFileRecord& record) {
    CVqDrawObj* cut = page ? page->GetCurrentCut() : nullptr;
    if (!cut || !HasChartObjectScanner(cut->GetRuntimeClass()->m_lpszClassName)) return;
    // Objects pick their form by the version; page files are written at the current one.
    SetPageFileVersion(kPageFileVersion);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(cut);
    }
    record.objects = file.bytes();
    record.hasObjects = true;
}

// The stored object read into the chart object the page made for its
// description, when that is of the stored class; then laid out anew.
void LoadChartObject(CViewCutPage* page, const PageFileRecord& record) {
    CVqDrawObj* cut = page ? page->GetCurrentCut() : nullptr;
    if (!cut || !record.hasObjects || record.objects.empty()) return;
    CMemFile file(record.objects);
    CArchive ar(&file, CArchive::load);
    try {
        if (ReadChartObjectClass(ar) != cut->GetRuntimeClass()->m_lpszClassName) return;
        cut->Serialize(ar);
    } catch (const CArchiveException&) {
        // The page file's reader walked these bytes already; an object that
        // still refuses them keeps what it shows.
        return;
    }
    page->LayoutCuts(CRect());
}

// The grid state of the report table that fills the page, as its grid
// writes it; none for a page without a table.
void StoreGridState(const CViewCutPage* page, PageFileRecord& record) {
    record.hasGrid = false;
    record.gridState.clear();
    CWnd* table = page->GetMainTable();
    const TableWindowOps& ops = GetTableWindowOps();
    if (!table || !ops.serializeGrid) return;
    SetPageFileVersion(kPageFileVersion);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ops.serializeGrid(table, ar);
    }
    record.gridState = file.bytes();
    record.hasGrid = !record.gridState.empty();
}

// The stored grid state handed to the table the page shows now. The page
// file's reader walked these bytes in the current layout.
void LoadGridState(const CViewCutPage* page, const PageFileRecord& record) {
    CWnd* table = page->GetMainTable();
    const TableWindowOps& ops = GetTableWindowOps();
    if (!record.hasGrid || record.gridState.empty() || !table || !ops.serializeGrid) return;
    const WORD version = GetPageFileVersion();
    SetPageFileVersion(kPageFileVersion);
    CMemFile file(record.gridState);
    CArchive ar(&file, CArchive::load);
    try {
        ops.serializeGrid(table, ar);
    } catch (const CArchiveException&) {
        // The table keeps the columns it shows.
    }
    SetPageFileVersion(version);
}

// The state the page keeps beyond its layout, as its Serialize writes it
// (most pages write none).
void StorePageState(CViewCutPage* page, PageFileRecord& record) {
    record.pageState.clear();
    if (!page) return;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        page->Serialize(ar);
    }
    record.pageState = file.bytes();
}

// The stored state handed back to the page that shows the record.
void LoadPageState(CViewCutPage* page, const PageFileRecord& record) {
    if (!page || record.pageState.empty()) return;
    CMemFile file(record.pageState);
    CArchive ar(&file, CArchive::load);
    try {
        page->Serialize(ar);
    } catch (const CArchiveException&) {
        // A state that does not read leaves the page as its description made it.
    }
}

}  // namespace

void CViewCutPage::StorePageRecord(PageFileRecord& record) {
    CViewCutPage* content = GetContentPage();
    if (content && content != this) SetPageRequest(content->GetPageRequest());
    // A split view that shows a chart itself is its own content page.
    if (!content && (!IsKindOf(RUNTIME_CLASS(CVqSplitViewBase)) || GetCurrentCut())) content = this;
    record.contentKind = m_nContentKind;
    record.splitMode = m_nSplitMode;
    record.description = GetPageRequest();
    record.linkNumber = static_cast<uint16_t>(GetLinkNumber());
    if (m_nSplitMode == 0) {
        const CView* sub = GetSubPage();
        record.className = sub       ? sub->GetRuntimeClass()->m_lpszClassName
                           : content ? content->GetRuntimeClass()->m_lpszClassName
                                     : "";
        record.hasExtra = content != nullptr || sub != nullptr;
        record.hasObjects = false;
        record.objects.clear();
        // The shown sub-page's chart object is the page's.
        if (content && (!sub || sub == content)) StoreChartObject(content, record);
        // The table is the shown sub-page's when the page holds one.
        const auto* shown = dynamic_cast<const CViewCutPage*>(sub);
        StoreGridState(shown && shown->GetMainTable() ? shown : this, record);
        record.rightTabId = m_nRightTabId;
        StorePageState(content && (!sub || sub == content) ? content : nullptr, record);
        if (auto* tabs = dynamic_cast<CVqTabManagerView*>(this)) StoreTabPageRecord(*tabs, record);
        return;
    }
    ST_SplitterWnd* splitter = GetSplitter();
    if (!splitter) {
        for (int i = 0; i < 4; ++i) record.splitSizes[static_cast<size_t>(i)] = m_splitSizes[i];
        record.hasPaneTags = false;
        return;
    }
    const SizeSlots& slots = m_nSplitMode == 1 ? kRowSlots : kColumnSlots;
    auto put = [this](int slot, uint32_t value) {
        if (slot >= 0) m_splitSizes[slot] = value;
    };
    put(slots.row0, Packed(splitter->RowInfo(0)));
    put(slots.row1, Packed(splitter->RowInfo(1)));
    put(slots.col0, Packed(splitter->ColumnInfo(0)));
    put(slots.col1, Packed(splitter->ColumnInfo(1)));
    put(slots.ratio, PackSplitRatio(splitter->GetSplitRatio()));
    for (int i = 0; i < 4; ++i) record.splitSizes[static_cast<size_t>(i)] = m_splitSizes[i];
    record.hasPaneTags = true;
    CViewCutPage* panes[2] = {GetLeftPane(), GetRightPane()};
    for (int i = 0; i < 2; ++i) {
        record.panes[i].reset();
        if (!panes[i]) continue;
        record.panes[i] = std::make_unique<PageFileRecord>();
        panes[i]->StorePageRecord(*record.panes[i]);
    }
}

void CViewCutPage::LoadPageRecord(const PageFileRecord& record) {
    m_nContentKind = record.contentKind;
    m_nSplitMode = record.splitMode;
    SetPageRequest(record.description);
    if (record.splitMode == 0) {
        const CRuntimeClass* cls = GetViewClassByName(record.className);
        // A page of a class outside the sub-page table (the Level-2 page)
        // saves its own class name: its record still loads into itself.
        if (!cls && record.className == GetRuntimeClass()->m_lpszClassName) cls = GetRuntimeClass();
        if (cls && IsKindOf(cls)) {
            OnInitialUpdate();
            ShowPageDescription(record.description, TRUE, TRUE);
            LayoutWholeArea();
            LoadChartObject(this, record);
            LoadGridState(this, record);
            LoadPageState(this, record);
        } else if (CView* sub = cls ? CreateSubPage(cls, "未知") : nullptr) {
            // A sub-page of another class shows this page's description.
            sub->OnInitialUpdate();
            if (auto* page = dynamic_cast<CViewCutPage*>(sub)) {
                page->m_dwStyle &= ~kHostStyleInSplitPage;
                page->ShowPageDescription(record.description, TRUE, TRUE);
                LoadChartObject(page, record);
                LoadGridState(page, record);
                LoadPageState(page, record);
            }
        }
        m_nRightTabId = record.rightTabId;
        if (auto* tabs = dynamic_cast<CVqTabManagerView*>(this)) LoadTabPageRecord(*tabs, record);
        SetLinkNumber(record.linkNumber);
        return;
    }
    for (int i = 0; i < 4; ++i) m_splitSizes[i] = record.splitSizes[static_cast<size_t>(i)];
    SetLinkNumber(record.linkNumber);
    SplitFromRecord(record);
}

void CViewCutPage::SplitFromRecord(const PageFileRecord& record) {
    if (GetSplitter() || record.splitMode == 0) return;
    if (record.splitMode != 1 && record.splitMode != 2) {
        m_nSplitMode = 0;
        DestroySplitter();
        return;
    }
    if (!CreatePanes(RUNTIME_CLASS(CVqSplitViewBase), record.splitMode)) {
        DestroySplitter();
        m_nSplitMode = 0;
        return;
    }
    CViewCutPage* panes[2] = {GetLeftPane(), GetRightPane()};
    for (int i = 0; i < 2; ++i) {
        panes[i]->OnInitialUpdate();
        if (record.panes[i]) panes[i]->LoadPageRecord(*record.panes[i]);
    }
    ST_SplitterWnd* splitter = GetSplitter();
    const SizeSlots& slots = record.splitMode == 1 ? kRowSlots : kColumnSlots;
    Apply(splitter->RowInfo(0), m_splitSizes[slots.row0]);
    if (slots.row1 >= 0) Apply(splitter->RowInfo(1), m_splitSizes[slots.row1]);
    Apply(splitter->ColumnInfo(0), m_splitSizes[slots.col0]);
    if (slots.col1 >= 0) Apply(splitter->ColumnInfo(1), m_splitSizes[slots.col1]);
    splitter->SetSplitRatio(UnpackSplitRatio(m_splitSizes[slots.ratio]));
    CRect client;
    GetClientRect(&client);
    splitter->MoveWindow(&client);
}

void CViewCutPage::DiscardChartObjects() { DestroyObjects(); }

void CViewCutPage::ShowDescription(const CStockParam& description, BOOL keepStock, BOOL redraw) {
    ShowPageDescription(description, keepStock, redraw);
}

void CViewCutPage::ShowPageDescription(const CStockParam& description, BOOL keepStock, BOOL redraw) {
    SetPageRequest(description);
    ShowPage(description, keepStock, redraw, 0, FALSE);
}

int CViewCutPage::ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) {
    const int shown = CVqView::ShowPage(request, withStock, activate, c, forceIntraday);
    const int kind = ContentKindOfPageKind(GetPageRequest().m_lId);
    const bool wasChart = (m_nContentKind >= 3 && m_nContentKind <= 9) || m_nContentKind == 15 || m_nContentKind == 17;
    if (kind != 0 || wasChart) m_nContentKind = kind;
    // The strip beside a chart page shows the panels of the page's kind and
    // the page's stock: the kind first, so that the stock goes to the panel
    // shown, which asks for its data.
    if (shown) {
        if (auto* strip = dynamic_cast<CViewRight*>(GetPartnerView()); strip && strip != this)
            strip->FollowPageKind(kind);
        OnStockChanged(GetCurrentStock());
    }
    return shown;
}

void CViewCutPage::RerequestData() {
    const int serial = NextRequestSerial(1);
    RequestStockList codes;
    RequestPacketList packets;
    RequestPacket packet = BuildRequests(serial, codes, packets);
    if (!packet.empty()) packets.push_back(std::move(packet));
    // The strip beside the page asks with it, as when the page asks for
    // itself, and its stocks stay among the pushed codes: after a reconnect
    // its tab goes on moving.
    if (CVqView* partner = GetRightPanel())
        if (CVqDrawObj* panel = partner->GetRightPanelRegion()) {
            RequestStockList panelCodes;
            RequestPacket own = panel->BuildRequests(serial, panelCodes, packets);
            if (!own.empty()) packets.push_back(std::move(own));
            codes.insert(codes.end(), panelCodes.begin(), panelCodes.end());
        }
    if (!packets.empty()) RequestQuoteData(serial, packets, codes, 0);
    // The report table that fills the page asks for its rows itself.
    if (const TableWindowOps& ops = GetTableWindowOps(); ops.request && m_hMainTable && ::IsWindow(m_hMainTable))
        ops.request(CWnd::FromHandlePermanent(m_hMainTable));
}

void CViewCutPage::RequestStripDataAtOnce() {
    const int serial = NextRequestSerial(1);
    RequestStockList codes;
    RequestPacketList packets;
    RequestPacket packet = BuildRequests(serial, codes, packets);
    if (!packet.empty()) packets.push_back(std::move(packet));
    if (!packets.empty()) RequestQuoteData(serial, packets, codes, kRequestAtOnce);
}

void CViewCutPage::LayoutWholeArea() {
    if (ST_SplitterWnd* splitter = GetSplitter()) {
        CRect client;
        GetClientRect(&client);
        splitter->MoveWindow(&client);
    }
}
