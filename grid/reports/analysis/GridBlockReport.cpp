/*
 * Runs the block analysis report, which shows one row per block with statistics over the block's
 * member stocks. A worker thread first reads the blocks and categories, and its closing message
 * makes the report set up its columns and either reuse stored results or request quotes for the
 * members. A complete quote answer is turned into per-stock records, and the report then hands its
 * run settings, with pointers to blocks and records, to whoever asks for them by message. Results
 * come back row by row, are copied into the store and are saved when the run ends. The block list
 * and the quotes are shared by all reports, while categories, cells and run state belong to one.
 */
#include "grid/reports/analysis/GridBlockReport.h"

#include <algorithm>
#include <cstring>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/StockLabel.h"
#include "chart/framework/RequestQuoteData.h"
#include "comm/CommManager.h"
#include "controls/DlgWaitProgress.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "chart/framework/PageHostFrame.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "platform/Profile.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "chart/framework/PageFrames.h"
#include "chart/framework/PageHostView.h"
#include "platform/Thread.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "tasks/BuiltinDataColumn.h"

IMPLEMENT_DYNAMIC(CGridBlockReport, CGridReportAnalysisBase)

namespace {

constexpr int kSequenceColumn = 10073;
constexpr int kNameColumn = 10047;
constexpr int kCodeColumn = 10058;
constexpr WORD kQuoteRequest = 0x0202;
// One record of the answer: an 8-byte stock code, then open, latest price, volume and amount at
// four bytes each.
constexpr int kQuoteRecord = 24;
constexpr int kQuoteAnswerHead = 28;
// Size of the record CopyNowData rebuilds for each stock; the fields the answer does not carry
// stay zero.
constexpr int kQuoteRecordBytes = 144;
constexpr int kBlockFileNames = 243;
constexpr WORD kBlockMode = 0x2000;
constexpr WORD kExactExRights = 0x0020;
constexpr int kOpenStockDrag = 4096;
constexpr const char* kCaption = "报表分析提示";

// One statistic: its caption, the engine function that computes it, and where its display flags
// come from. The fallback flags apply when there is no format column or the catalogue does not
// define it.
struct BlockItem {
    const char* caption;
    const char* function;
    int formatColumn;  // the catalogue column whose format the column takes; -1 none
    int fallbackFlags;
};
// The ten statistics, in column order from the first task column id.
constexpr BlockItem kItems[] = {
    {"涨幅(%)", "BK_ZHANGDIEFUDU", 10057, 0x60800},   {"权涨幅(%)", "BK_Q_ZHANGDIEFUDU", 10057, 0x60800},
    {"成交量", "BK_Vol", 10051, 0x10100},             {"成交金额", "BK_Amount", 10067, 0x10100},
    {"成交比率(%)", "BK_Deal", -1, 0x10100},          {"换手率(%)", "BK_HuanShouLv", 10122, 0x10100},
    {"市盈率(%)", "BK_ShiYing", 10124, 0x10100},      {"领涨股票", "BK_LingZhang", -1, 0x10100},
    {"领跌股票", "BK_LingDie", -1, 0x10100},          {"股票数", "BK_Num", -1, 0x10100},
};

UINT CompileDataMessage() { return AnalysisCompileDataMessage(); }

CString BlockFile(const char* name) { return GetDirectory(DIR_BLOCK) + name; }

// The sections of both block definition files, each once, in file order.
std::vector<CString> BlockSections() {
    // Names are compared without case, and the system file is read first, so a section found in
    // both files keeps the spelling and place it has in the system file.
    std::vector<CString> sections;
    for (const char* file : {kSystemBlockList, kUserBlockList})
        for (const CString& name : GetProfileSectionNames(BlockFile(file).GetString()))
            if (std::none_of(sections.begin(), sections.end(), [&](const CString& s) { return s.CompareNoCase(name) == 0; }))
                sections.push_back(name);
    return sections;
}

// The block index stock with its long name (the market's own record).
const StockInfoEx* BlockIndexStockEx(const StockInfo* stock) {
    if (!stock) return nullptr;
    // One lock covers both the search and the fetch, so the index found still fits the market's
    // table when it is used.
    MarketReadLock lock;
    MarketInfo* market = GetMarketInfo(kMarketBlockIndex);
    if (!market) return nullptr;
    const int index = market->FindStockIndex(stock->GetCode().GetString(), kMarketBlockIndex, SEARCH_CODE);
    return index >= 0 ? market->GetStockEx(index) : nullptr;
}

}  // namespace

// One instance serves every caller, and the reference lets them replace its lists in place.
// TakeRefreshedLists replaces the blocks and CopyNowData the quotes, each as a whole.
HotBlockData& GetHotBlockData() {
    static HotBlockData data;
    return data;
}

CGridBlockReport::CGridBlockReport() {
    m_sectionName = "[热门板块分析报表]";
    m_stats.SetOwner(this);
    m_range->clear();
}

CGridBlockReport::~CGridBlockReport() {
    // A worker still running stops at its next step; its sends find no window.
    if (m_refresh) m_refresh->running.store(0);
    delete m_refreshProgress;
    m_stats.SetOwner(nullptr);
    // Both pointers lead to lists this report owns, so they are cleared before those lists are
    // destroyed.
    m_settings.m_pBlocks = nullptr;
    m_settings.m_pMembers = nullptr;
}

// ---- items and columns ------------------------------------------------------------------

void CGridBlockReport::BuildAnalysisItems() {
    // Ids are given in table order from kFirstTaskColumnId: "涨幅(%)" gets the first id and "股票数"
    // the first plus 9. Reordering kItems therefore changes the ids under which results are
    // stored. The id is written to the last item, so AddItem has to append.
    ClearItems();
    int id = kFirstTaskColumnId;
    for (const BlockItem& item : kItems) {
        AddItem(item.caption, item.function, {});
        m_items.back().id = id++;
    }
}

// The argument has no effect: the report starts with the sequence and name columns, and
// StartAnalysis applies the result columns later. The index is rebuilt last because both the
// removal and the additions change the column positions.
void CGridBlockReport::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    CVqGridTable::AddColumn(kSequenceColumn);
    CVqGridTable::AddColumn(kNameColumn);
    RebuildColumnIndex();
}

// Kinds are keyed by column id, found through the caption. A caption with no column gives -1 and
// is skipped, so no entry is made under a false id.
void CGridBlockReport::BuildColumnKinds() {
    m_columnKinds.clear();
    for (const char* caption : {"涨幅(%)", "权涨幅(%)"})
        if (const int id = FindColumnIdByCaption(caption); id != -1) m_columnKinds[id] = kScaledValue;
    if (const int id = FindColumnIdByCaption("股票数"); id != -1) m_columnKinds[id] = kIntegerValue;
}

int CGridBlockReport::GetColumnFormatFlags(const char* caption) {
    CString wanted = caption ? caption : "";
    wanted.Trim();
    for (const BlockItem& item : kItems) {
        if (wanted != item.caption) continue;
        // "成交量" takes the flags of column 10051 when the catalogue defines it, while "成交比率(%)" has
        // no format column and gets the default mask with 0x10100.
        if (item.formatColumn >= 0 && IsColumnDefined(item.formatColumn)) return GetColumnDisplayFlags(item.formatColumn);
        return kDefaultColumnMask | item.fallbackFlags;
    }
    return CGridReportAnalysisBase::GetColumnFormatFlags(caption);
}

CString CGridBlockReport::GetStockRangeText() {
    return CString::Formatted("股票:%s", m_categoryName.IsEmpty() ? kAllBlocks : m_categoryName.GetString());
}

// ---- blocks and categories ---------------------------------------------------------------

namespace {

// The worker's bar moves go to the wait window as posted messages.
void PostRefreshProgress(const HotBlockRefresh& refresh, double fraction) {
    // The fraction travels as millionths, so 0.05 is posted as 50000. Posting keeps the worker
    // from waiting for the window's thread.
    if (::IsWindow(refresh.progress))
        ::PostMessage(refresh.progress, WaitProgressMessage(), static_cast<WPARAM>(fraction * 1e6), 0);
}

// The worker: the block list with every block's members, then the
// categories, each built aside. It stops (code 33) when the report clears
// its running flag or the wait window goes; the report takes what was built
// with the last send.
void RunBlockRefresh(HotBlockRefresh& refresh) {
    // The done flag must be set before the send, because TakeRefreshedLists ignores a refresh
    // without it. The send returns after the report has handled the code, and the worker touches
    // the lists no more after it, so the report can move them out without a lock.
    auto finish = [&](WPARAM code) {
        refresh.running.store(0);
        refresh.done.store(true);
        ::SendMessage(refresh.report, AnalysisCompileDataMessage(), code, 0);
    };
    CEnvironment* env = GetEnvironment();
    std::vector<CString> names;
    if (env) env->GetBlockNames(kBlockFileNames, &names);
    if (!::IsWindow(refresh.progress) || !refresh.running.load()) return finish(33);
    PostRefreshProgress(refresh, 0.05);
    // The worker leaves a mark instead of showing a message itself; TakeRefreshedLists shows it on
    // the report's thread. Past this point env is not null, since names is filled only through it.
    if (names.empty()) {
        refresh.noBlockFiles = true;
        return finish(33);
    }
    const size_t n = names.size();
    for (size_t i = 0; i < n; ++i) {
        if (!refresh.running.load()) return finish(33);
        HotBlock block;
        block.name = names[i];
        std::vector<StockInfo*> stocks;
        env->LoadBlockFile(&stocks, names[i].GetString(), FALSE, nullptr);
        for (const StockInfo* stock : stocks)
            if (stock) block.members.push_back(stock->m_code);
        // A block without members is kept too, so that categories naming it can still find it.
        refresh.blocks.push_back(std::move(block));
        if (!::IsWindow(refresh.progress)) return finish(33);
        // Reading the blocks moves the bar from 0.05 towards 0.70: block 100 of 200 posts 0.375.
        PostRefreshProgress(refresh, 0.05 + 0.65 * static_cast<double>(i) / static_cast<double>(n));
    }
    const std::vector<CString> sections = BlockSections();
    // The category of all blocks comes first, then one per section. They are left unindexed here;
    // FindCategory works out the positions when a category is first used.
    refresh.categories.push_back({CGridBlockReport::kAllBlocks, false, {}});
    for (size_t j = 0; j < sections.size(); ++j) {
        if (!refresh.running.load()) return finish(33);
        refresh.categories.push_back({sections[j], false, {}});
        if (!::IsWindow(refresh.progress)) return finish(33);
        PostRefreshProgress(refresh, 0.70 + 0.15 * static_cast<double>(j) / static_cast<double>(sections.size()));
    }
    // The bar stops at 0.85, and StartAnalysis and the quote request carry it on from there.
    PostRefreshProgress(refresh, 0.85);
    finish(12);
}

}  // namespace

// Matches names to block positions without regard to case, in the order of the names. Names with
// no block are dropped, and where two blocks differ only in case the first one wins. Blocks A and
// B with the names b, x, B give the positions 1, 1.
std::vector<size_t> BuildCategoryIndex(const std::vector<HotBlock>& blocks, const std::vector<CString>& names) {
    std::map<CString, size_t> byName;
    for (size_t i = 0; i < blocks.size(); ++i) byName.emplace(CString(blocks[i].name).MakeLower(), i);
    std::vector<size_t> positions;
    positions.reserve(names.size());
    for (const CString& name : names)
        if (auto found = byName.find(CString(name).MakeLower()); found != byName.end())
            positions.push_back(found->second);
    return positions;
}

void CGridBlockReport::StartBlockRefreshThread() {
    // m_refresh stays set from the start until TakeRefreshedLists or a failed start clears it, so
    // two workers cannot run for one report.
    if (m_refresh) return;
    delete m_refreshProgress;
    CDlgWaitProgress::Open(&m_refreshProgress, GetActivePageHost(), FALSE, "正在刷新板块数据...", kWaitBackgroundJob);
    // Without a wait window the worker would stop at its first check, so none is started.
    if (!m_refreshProgress) return;
    m_refreshProgress->SetStopAllowed(false);
    // The report and the worker share this object. If the report is destroyed first, the worker's
    // copy of the pointer keeps the lists and flags alive until it returns.
    auto refresh = std::make_shared<HotBlockRefresh>();
    refresh->report = GetSafeHwnd();
    refresh->progress = m_refreshProgress->GetSafeHwnd();
    // Set before the start, so that a second start is refused at once.
    refresh->running.store(1);
    m_refresh = refresh;
    CWorkerThread thread;
    if (!thread.Start([refresh] { RunBlockRefresh(*refresh); })) {
        // Letting go of the refresh allows another attempt; otherwise the check at the top would
        // refuse it.
        m_refresh.reset();
        delete m_refreshProgress;
        ShowMessage("启动更新板块线程失败...", "板块分析提示");
        return;
    }
    // Nothing waits for the thread. It ends by its own checks of the running flag and the wait
    // window.
    thread.Detach();
}

void CGridBlockReport::TakeRefreshedLists() {
    // Code 33 can arrive while the worker is still filling the lists. They are left alone then,
    // and the worker's own closing message brings the report here again.
    if (!m_refresh || !m_refresh->done.load()) return;
    // Moving the pointer out clears m_refresh, so a second call does nothing and a new refresh may
    // start.
    const std::shared_ptr<HotBlockRefresh> refresh = std::move(m_refresh);
    // A stopped refresh keeps what it built, as a finished one does.
    GetHotBlockData().blocks = std::move(refresh->blocks);
    // The categories are replaced together with the blocks because their positions are indexes
    // into that list.
    m_categories = std::move(refresh->categories);
    if (refresh->noBlockFiles)
        ShowMessage("对不起，没有板块定义文件。\n请用数据下载功能更新板块数据后再执行本功能！", kCaption);
}

// Both ways finish before returning, so the wait window is already dealt with when the caller goes
// on to show rows. The direct call serves a report that has no window.
void CGridBlockReport::SendStopCode() {
    if (GetSafeHwnd()) SendMessage(CompileDataMessage(), 33, 0);
    else OnCompileData(33, 0);
}

void CGridBlockReport::ShowRefreshProgress(float fraction, const char* text) {
    // Callers need not know whether a wait window is open: without one the call does nothing. A
    // null text leaves the status line as it is.
    if (!m_refreshProgress || !::IsWindow(m_refreshProgress->GetSafeHwnd())) return;
    if (text) m_refreshProgress->SetStatusText(text);
    m_refreshProgress->SetProgress(fraction);
}

// Finds the chosen category without regard to case and fills its block positions on first use. The
// pointer leads into m_categories and is good until TakeRefreshedLists replaces that list. Null
// means that no category has the name, as before the first refresh.
const HotBlockCategory* CGridBlockReport::FindCategory() {
    const std::vector<HotBlock>& blocks = GetHotBlockData().blocks;
    for (HotBlockCategory& category : m_categories) {
        if (category.name.CompareNoCase(m_categoryName) != 0) continue;
        if (!category.indexed) {
            // Set before the names are read: a category whose names cannot be read stays empty and
            // is not read again until a refresh brings new categories.
            category.indexed = true;
            std::vector<CString> names;
            if (category.name.CompareNoCase(kAllBlocks) == 0) {
                if (CEnvironment* env = GetEnvironment()) env->GetBlockNames(kBlockFileNames, &names);
            } else if (CEnvironment* env = GetEnvironment()) {
                env->ReadProfileSection(category.name.GetString(), names, BlockFile(kSystemBlockList),
                                        BlockFile(kUserBlockList));
            }
            // A name listed twice gives two rows.
            category.positions = BuildCategoryIndex(blocks, names);
        }
        return &category;
    }
    return nullptr;
}

std::vector<const StockInfo*> CGridBlockReport::CollectAllBlockStocks() const {
    std::vector<const StockInfo*> stocks;
    std::map<CString, bool> seen;
    for (const HotBlock& block : GetHotBlockData().blocks)
        for (const StockCode& code : block.members) {
            // The market is part of the key, so equal codes in two markets both stay: market 0x12
            // with code 600000 gives "0012600000".
            const CString key = CString::Formatted("%04X%s", code.m_wMarket, code.GetCode().GetString());
            if (seen.count(key)) continue;
            // Marked before the lookup, so a member that cannot be found is looked up once and not
            // again for each further block that lists it.
            seen[key] = true;
            if (const StockInfo* stock = FindStock(&code, false)) stocks.push_back(stock);
        }
    return stocks;
}

// ---- rows -------------------------------------------------------------------------------

int CGridBlockReport::SetupGrid(const GridSetup& setup) {
    SetTimeRangeText();
    // The first showing before any refresh asks the frame for one.
    const HotBlockCategory* category = FindCategory();
    if (!category && IsOnline()) {
        // Posted, not sent, so that this setup finishes before the frame acts on the command.
        if (CPageHostFrame* frame = GetActivePageHost()) frame->PostMessage(WM_COMMAND, 29872, 0);
        return CVqGridTable::SetupGrid(setup);
    }
    if (!category) return CVqGridTable::SetupGrid(setup);
    // Once the category is known the caller's setup is no longer used; the rows come from the
    // category.
    return ShowCategoryRows();
}

// Rebuilds the rows from the current category, one for each position whose block has an index
// stock; the others are left out. With no category the grid is left with no block rows.
int CGridBlockReport::ShowCategoryRows() {
    const std::vector<HotBlock>& blocks = GetHotBlockData().blocks;
    std::vector<const StockInfo*> rows;
    if (const HotBlockCategory* category = FindCategory())
        for (size_t position : category->positions)
            if (position < blocks.size())
                if (const StockInfo* stock = FindBlockIndexStock(blocks[position].name.GetString(), SEARCH_NAME))
                    rows.push_back(stock);
    ClearStockList();
    // Null entries stand for the fixed rows, at least one, so that the first block falls on the
    // row after them. With one fixed row and three blocks the list holds four entries while
    // rowCount is 3.
    m_stockList.assign(static_cast<size_t>(std::max(1, GetFixedRowCount())), nullptr);
    for (const StockInfo* stock : rows) m_stockList.push_back(const_cast<StockInfo*>(stock));
    GridSetup paged;
    paged.flags = 0x200000;
    paged.rowCount = static_cast<int>(rows.size());
    // The base version is named on purpose: this class's own SetupGrid calls ShowCategoryRows and
    // would come back here without end.
    const int result = CVqGridTable::SetupGrid(paged);
    SetCurrentPage(-1, TRUE);
    return result;
}

// ---- runs --------------------------------------------------------------------------------

bool CGridBlockReport::IsOnline() {
    CCommManager* manager = GetCommManager();
    return GetActivePageHost() && manager && manager->CountConnected() > 0;
}

// Clears the grid down to its header row, adds the result columns and then decides where the
// results come from. The columns must be in place before StartOrReuse, which may show rows at
// once. The fractions 0.867, 0.883 and 0.9 carry on from the worker's 0.85.
void CGridBlockReport::StartAnalysis() {
    SetInfoText(kInfoStocks, GetStockRangeText());
    SetTimeRangeText();
    ShowRefreshProgress(13.0f / 15.0f, "正在初始化表格...");
    DeleteNonFixedRows();
    ShowRefreshProgress(53.0f / 60.0f);
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    setup.text = "缺省";
    // The base setup is called directly because the override would show category rows or ask for
    // another refresh.
    CVqGridTable::SetupGrid(setup);
    ShowRefreshProgress(0.9f);
    ApplyResultColumns(nullptr);
    StartOrReuse();
}

// Decides between stored results and new quotes. Code 29872 skips the store and needs a
// connection. Under another code the saved file is opened if nothing is loaded yet, and the rows
// are shown at once when the stored data is fresh or the program is offline.
LRESULT CGridBlockReport::StartOrReuse() {
    const bool online = IsOnline();
    if (m_reportCode != 29872) {
        if (!m_hasData) OpenFrom(nullptr);
        if ((m_hasData && m_stats.HasFreshData()) || !online) {
            MarkStopped();
            SendStopCode();
            return ShowCategoryRows();
        }
    }
    // Reached offline only with code 29872, as the branch above has already returned in the other
    // offline cases.
    if (!online) {
        ShowMessage("对不起，只有在线的情况下才能运行此功能！", kCaption);
        MarkStopped();
        SendStopCode();
        return ShowCategoryRows();
    }
    // Put back to 29896 so that a later StartAnalysis, such as one after a change of category, may
    // use the stored results again.
    m_reportCode = 29896;
    // Set before the request goes out: HandleAnswer drops an answer that is not pending, and
    // m_fetching makes OnCompileData refuse a second refresh meanwhile.
    m_quotesPending = true;
    m_fetching = true;
    RequestQuotes();
    return 1;
}

// Builds the quote request: a 32-byte head, 8 bytes per stock code and 4 closing zero bytes. Three
// stocks give 60 bytes with codes at 32, 40 and 48. An empty list, or one above 0x7FFF stocks,
// gives an empty packet, which RequestQuotes does not send. A null entry leaves its code zero.
std::vector<uint8_t> CGridBlockReport::BuildQuoteRequest(const std::vector<const StockInfo*>& stocks, int serial) const {
    const size_t n = stocks.size();
    if (n == 0 || n > 0x7FFF) return {};
    std::vector<uint8_t> packet(36 + 8 * n, 0);
    StoreUnaligned<uint16_t>(packet.data(), kQuoteRequest);
    packet[2] = static_cast<uint8_t>(serial);
    // HandleAnswer and OnQuotesReceived look for this key at the same offset in the answer to tell
    // their own answer from others.
    StoreUnaligned<uint32_t>(packet.data() + 4, GetRequestKey());
    if (stocks.front()) StoreUnaligned(packet.data() + 8, stocks.front()->m_code);
    StoreUnaligned<uint16_t>(packet.data() + 16, static_cast<uint16_t>(n + 2));
    StoreUnaligned<uint32_t>(packet.data() + 20, 57);  // open, latest price, total volume, amount
    StoreUnaligned<uint16_t>(packet.data() + 28, 0x0800);
    StoreUnaligned<uint16_t>(packet.data() + 30, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i)
        if (stocks[i]) StoreUnaligned(packet.data() + 32 + 8 * i, stocks[i]->m_code);
    return packet;
}

void CGridBlockReport::RequestQuotes() {
    const int serial = NextRequestSerial(1);
    std::vector<uint8_t> packet = BuildQuoteRequest(CollectAllBlockStocks(), serial);
    if (!packet.empty()) {
        // Keeps the two low bits and sets the third; the builder leaves this byte 0, so it becomes
        // 4.
        packet[3] = static_cast<uint8_t>((packet[3] & 3) | 4);
        RequestPacketList packets;
        packets.push_back(RequestPacket(packet.begin(), packet.end()));
        ShowRefreshProgress(0.95f, "正在刷新行情数据...");
        RequestQuoteData(serial, packets, RequestStockList{}, kRequestPlain | kRequestAtOnce);
    }
    // The timer is started even when there was nothing to send, so that OnTimer still ends the
    // wait and closes the wait window.
    if (GetSafeHwnd()) SetTimer(kQuoteTimer, kQuoteWaitMs, nullptr);
}

// Takes the parts of a quote answer as they arrive. Notices without data or shorter than 16 bytes
// go to the base, and packets of another type or key are dropped. Until the answer is complete
// each part restarts the timer, so the time limit runs from the last part and not from the
// request.
void CGridBlockReport::HandleAnswer(const CommNotify* notify) {
    if (!notify || !notify->m_pData || notify->m_dwReceived < 16) return CVqGridTable::HandleAnswer(notify);
    const BYTE* data = notify->m_pData;
    if (LoadUnaligned<uint16_t>(data) != kQuoteRequest || LoadUnaligned<uint32_t>(data + 4) != GetRequestKey()) return;
    // The download fills the last twentieth of the bar: half the bytes received shows 0.975.
    if (notify->m_dwTotal > 0)
        ShowRefreshProgress(0.95f + 0.05f * static_cast<float>(notify->m_dwReceived) / static_cast<float>(notify->m_dwTotal));
    if (GetSafeHwnd()) KillTimer(kQuoteTimer);
    if (notify->m_state != kCommDataComplete) {
        if (GetSafeHwnd()) SetTimer(kQuoteTimer, kQuoteWaitMs, nullptr);
        return;
    }
    delete m_refreshProgress;
    if (m_quotesPending) OnQuotesReceived(data, static_cast<int>(notify->m_dwReceived));
}

// Turns a complete answer into one record per stock and returns the number of records read, or -1
// when the answer is too short for what it claims. On -1 the shared quotes stay as they were.
int CGridBlockReport::CopyNowData(const BYTE* answer, int length) {
    if (!answer || length < kQuoteAnswerHead) return -1;
    const int32_t bytes = LoadUnaligned<int32_t>(answer + 24);
    // Record counts are compared instead of byte sums, so a huge claimed size cannot overflow. An
    // answer of 100 bytes has room for 72 after the head, which is three records.
    if (bytes < 0 || bytes / kQuoteRecord > (length - kQuoteAnswerHead) / kQuoteRecord) return -1;
    const int count = bytes / kQuoteRecord;
    std::map<CString, std::vector<uint8_t>> quotes;
    CString dump;
    for (int i = 0; i < count; ++i) {
        const BYTE* in = answer + kQuoteAnswerHead + kQuoteRecord * i;
        const StockCode code = LoadUnaligned<StockCode>(in);
        const int32_t open = LoadUnaligned<int32_t>(in + 8), price = LoadUnaligned<int32_t>(in + 12);
        const int32_t volume = LoadUnaligned<int32_t>(in + 16);
        float amount = 0;
        std::memcpy(&amount, in + 20, sizeof amount);
        const CString text = code.GetCode();
        dump += CString::Formatted("代码:%s \t最新价: %d \t开盘价: %d \t金额: %.3f \t总手: %d\r\n", text.GetString(), price,
                                   open, static_cast<double>(amount), volume);
        std::vector<uint8_t> record(kQuoteRecordBytes, 0);
        StoreUnaligned(record.data(), code);
        uint8_t* body = record.data() + kRealtimeRecordHead;
        // The engine's record spaces the fields differently from the answer: open is at 0 of the
        // body, then price, volume and amount follow from 12 on.
        StoreUnaligned<int32_t>(body, open);
        StoreUnaligned<int32_t>(body + 12, price);
        StoreUnaligned<int32_t>(body + 16, volume);
        std::memcpy(body + 20, &amount, sizeof amount);
        quotes[text] = std::move(record);  // a code listed twice keeps the later record
    }
    // The new map goes in as a whole after every record has been read, so readers do not see a mix
    // of old and new quotes.
    GetHotBlockData().quotes = std::move(quotes);
    // The quotes as text beside the settings, for the trader's own checks.
    // A dump that cannot be written loses nothing: the quotes are kept.
    atomicfile::WriteFile((GetDirectory(DIR_SETTING) + "TextHq.dat").view(), dump.view());
    return count;
}

BOOL CGridBlockReport::OnQuotesReceived(const BYTE* answer, int length) {
    if (!answer || length < kQuoteAnswerHead || LoadUnaligned<uint16_t>(answer) != kQuoteRequest ||
        LoadUnaligned<uint32_t>(answer + 4) != GetRequestKey())
        return FALSE;
    // The old results are cleared after this check, so a malformed answer leaves them on show.
    if (CopyNowData(answer, length) < 0) return FALSE;
    m_quotesPending = false;
    m_fetching = false;
    ClearResults(true, -1);
    ResetRows();
    // Posted with data 0, the value for which OnCompileData returns the run settings instead of
    // starting a refresh. As the message waits in the queue, the report is marked as running
    // before the frame handles it.
    if (CPageHostFrame* frame = GetActivePageHost())
        frame->PostMessage(CompileDataMessage(), static_cast<WPARAM>(29896), 0);
    MarkRunning();
    return TRUE;
}

// Fills the run settings with the column functions, the blocks and the members' quotes, and
// returns their address as the message result. The settings and lists still belong to the report,
// so the receiver must neither free them nor use them after the report is gone.
LRESULT CGridBlockReport::PrepareBlockRun() {
    SetInfoText(kInfoStocks, GetStockRangeText());
    const WORD flags = (m_settings.m_wKind & kExactExRights) ? (kBlockMode | kExactExRights) : kBlockMode;
    PrepareRun(flags);
    m_columnDefs.clear();
    for (const AnalysisItem& item : m_items)
        if (item.function) m_columnDefs.push_back(MakeBuiltinBlockColumn(item.id, item.caption, *item.function));
    m_inputs.m_dataColumns.clear();
    // Addresses are taken in a second pass, when m_columnDefs has stopped growing, because growth
    // may move its elements. The task blocks below are handled the same way.
    for (const DataColumnDef& def : m_columnDefs) m_inputs.m_dataColumns.push_back(&def);
    m_inputs.m_formulaItems.clear();
    m_settings.m_pColumnSpec = &m_inputs;
    m_settings.m_pRangeEntries.reset();
    // The blocks and the members' quotes, kept until the run ends.
    const HotBlockData& shared = GetHotBlockData();
    m_taskBlocks.clear();
    for (const HotBlock& block : shared.blocks) m_taskBlocks.push_back(TaskBlock{block.name, block.members});
    m_taskBlockList.m_blocks.clear();
    for (const TaskBlock& block : m_taskBlocks) m_taskBlockList.m_blocks.push_back(&block);
    m_members.m_members.clear();
    for (const auto& [code, record] : shared.quotes) {
        const StockCode stockCode = LoadUnaligned<StockCode>(record.data());
        // record.data() points into the shared quotes and is not a copy. Replacing those quotes
        // during a run would leave the engine with dangling pointers.
        m_members.m_members[code] = TaskBlockMember{FindStock(&stockCode, false), record.data()};
    }
    m_settings.m_pBlocks = &m_taskBlockList;
    m_settings.m_pMembers = &m_members;
    return reinterpret_cast<LRESULT>(&m_settings);
}

// ---- results and the store ----------------------------------------------------------------

void CGridBlockReport::ResetRows() {
    CGridReportAnalysisBase::ClearResults(true, -1);
    // The store points into these maps: it lets go before they are freed.
    m_stats.DropCells();
    m_blockCells.clear();
}

// Creates the block's row values and its cell map where they are missing, so the result is not
// null. The pointer must be given up before ResetRows clears the maps.
BlockCellMap* CGridBlockReport::CellsForBlock(const StockInfo& blockIndexStock) {
    GetOrCreateRowValues(&blockIndexStock);
    return &m_blockCells[&blockIndexStock];
}

// Copies a row's fresh results into its cell map and hands that map to the store. Nothing is kept
// when the row has no results or the block index market does not know the stock, since the store
// needs that market's long-name record.
void CGridBlockReport::KeepBlockCells(const StockInfo* stock) {
    const RowValueMap* values = FindResults(stock);
    const StockInfoEx* ex = BlockIndexStockEx(stock);
    if (!values || !ex) return;
    BlockCellMap& cells = m_blockCells[stock];
    // Emptied first, so that a column missing from the new results does not keep its old value.
    cells.RemoveAll();
    for (const auto& [id, cell] : *values) cells.SetCell(id, cell.number, cell.unit, cell.flag);
    m_stats.SetBlockValues(*ex, &cells);
}

// The opposite of KeepBlockCells: cells read from the store go back into the row values the grid
// shows. Columns that were not stored keep the value they have.
void CGridBlockReport::TakeSavedCells() {
    for (const auto& [stock, cells] : m_blockCells) {
        RowValueMap& values = GetOrCreateRowValues(stock);
        for (const auto& [id, cell] : cells.Cells()) values[id] = ResultCell{cell.m_byFlags, cell.m_strText, cell.m_strText2};
    }
}

// A null path means the default file in the settings directory. The results count as present even
// if the write fails, since they are in memory, and an exception from the store is returned as
// FALSE.
BOOL CGridBlockReport::SaveAs(const char* path) {
    m_hasData = true;
    m_stats.ResetHeader();
    const CString file = path ? CString(path) : GetDirectory(DIR_SETTING) + "BlockReport.dat";
    try {
        return m_stats.SaveToFile(file.GetString());
    } catch (...) {
        return FALSE;
    }
}

BOOL CGridBlockReport::OpenFrom(const char* path) {
    const CString file = path ? CString(path) : GetDirectory(DIR_SETTING) + "BlockReport.dat";
    BOOL loaded = FALSE;
    try {
        loaded = m_stats.LoadFromFile(file.GetString());
    } catch (...) {
        loaded = FALSE;
    }
    // What was read before any damage stays shown.
    TakeSavedCells();
    // Set only after a full load, so that StartOrReuse tries the file again after a failed one.
    if (loaded) m_hasData = true;
    return loaded;
}

// Reorders the rows by one column in the direction of m_sortAscending. The sequence column is
// ignored because it has no value of its own to sort by. Names, codes and the two leader columns
// are compared as text, the rest as numbers.
void CGridBlockReport::SortByColumn(int id) {
    if (id == kSequenceColumn) return;
    std::vector<const StockInfo*> stocks = GetRowOrder();
    if (stocks.empty()) return;
    const bool ascending = m_sortAscending != 0;
    const int leading = FindColumnIdByCaption("领涨股票"), lagging = FindColumnIdByCaption("领跌股票");
    if (id == kNameColumn || id == kCodeColumn || id == leading || id == lagging) {
        std::vector<std::pair<CString, const StockInfo*>> keys;
        for (const StockInfo* stock : stocks) {
            CString key = id == kNameColumn ? stock->GetName() : id == kCodeColumn ? stock->GetCode()
                                                                               : GetResultText(FindResults(stock), id);
            keys.emplace_back(key, stock);
        }
        // Descending order uses the opposite comparison and does not reverse the result, so rows
        // with equal keys keep their present order both ways. The text order is that of strcmp,
        // byte by byte.
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            const int order = std::strcmp(a.first.GetString(), b.first.GetString());
            return ascending ? order < 0 : order > 0;
        });
        for (size_t i = 0; i < keys.size(); ++i) stocks[i] = keys[i].second;
    } else {
        std::vector<std::pair<double, const StockInfo*>> keys;
        for (const StockInfo* stock : stocks) {
            // A row without results gets an empty value map here, so it still takes part in the
            // sort and is not lost from the new order.
            const RowValueMap& values = GetOrCreateRowValues(stock);
            keys.emplace_back(GetResultValue(values, id), stock);
        }
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : a.first > b.first;
        });
        for (size_t i = 0; i < keys.size(); ++i) stocks[i] = keys[i].second;
    }
    SetRowOrder(stocks);
}

// ---- commands and messages ---------------------------------------------------------------

CGridBlockReport::CategoryChooserFn& CGridBlockReport::CategoryChooser() {
    // Returned by reference so that the dialog function can be installed from outside. While it is
    // null, EditReportOptions shows a message instead.
    static CategoryChooserFn chooser = nullptr;
    return chooser;
}

void CGridBlockReport::EditReportOptions() {
    CategoryChooserFn chooser = CategoryChooser();
    if (!chooser) {
        ShowMessage("“板块类型选择”窗口在本版本中不可用。", kCaption);
        return;
    }
    CString chosen;
    // A cancelled choice leaves both the category and the rows as they were.
    if (!chooser(this, chosen)) return;
    // The dialog names every block's stocks "全部板块股": the category of
    // all system blocks.
    m_categoryName = chosen == "全部板块股" ? CString(kAllBlocks) : chosen;
    // No block refresh is needed: the categories are already loaded, and FindCategory indexes the
    // new one when its rows are shown.
    StartAnalysis();
}

void CGridBlockReport::OpenLeaderStock(const char* caption) {
    const int id = FindColumnIdByCaption(caption);
    // A missing column gives -1 for the id and then for the index, and the check below ends the
    // call, as it does when the focus is on a fixed row.
    const int column = id >= 0 ? FindColumnIndex(id) : -1;
    const int row = m_focusCell.row;
    if (column < 0 || row < GetFixedRowCount()) return;
    CString text = GetItemText(row, column);
    text.Trim();
    if (text.IsEmpty()) return;
    // The engine writes the member's name; a code is taken as well.
    const StockInfo* stock = FindStockEx(text.GetString(), 0, SEARCH_CODE, false);
    if (!stock) stock = FindStockInOrdinaryMarkets(text.GetString(), 0, SEARCH_NAME);
    CPageHostFrame* frame = GetActivePageHost();
    if (!stock || !frame) return;
    CStockLabel label;
    label.SetCode(&stock->m_code);
    // Sent and not posted, because the label lives on this stack frame and its address must stay
    // good until the frame has read it.
    frame->SendMessage(RegisterWindowMessage("Compile Drag Data"), kOpenStockDrag, reinterpret_cast<LPARAM>(&label));
}

int CGridBlockReport::OnSettingsCommand(UINT command) {
    // These two open the leading or lagging stock of the focused row and are answered before the
    // base is asked.
    if (command == 29935 || command == 29936) {
        OpenLeaderStock(command == 29935 ? "领涨股票" : "领跌股票");
        return 1;
    }
    const int allowed = CGridReportAnalysisBase::OnSettingsCommand(command);
    // A negative answer from the base refuses the command, so the category choice is not opened
    // then.
    if (allowed < 0) return allowed;
    if (command == 29921) EditReportOptions();
    return 1;
}

// The report's message centre. 29896 and 29872 start a refresh when data is negative and otherwise
// return the run settings; 12 and 33 end a refresh, finished or stopped; 4 brings one row's
// results and 5 ends the run. Other codes go to the base.
LRESULT CGridBlockReport::OnCompileData(WPARAM code, LPARAM data) {
    switch (code) {
    case 29896:
    case 29872:
        if (static_cast<LONG>(data) < 0) {
            // A refresh while quotes are awaited or the engine runs starts
            // nothing (the first showing asks twice: the page and the frame).
            if (m_fetching || IsRunning() || m_refresh) return 1;
            // Kept until code 12 arrives, when StartOrReuse reads it to decide whether stored
            // results may be used.
            m_reportCode = static_cast<int>(code);
            StartBlockRefreshThread();
            return 1;
        }
        return PrepareBlockRun();
    case 4: {
        const auto* record = reinterpret_cast<const RelayRecord*>(data);
        const TaskValueRecord* values = record ? ProgressValues(*record) : nullptr;
        // The base goes first because KeepBlockCells reads the row's results, which have to be in
        // place by then.
        const LRESULT result = CGridReportAnalysisBase::OnCompileData(code, data);
        if (values && values->m_pStock) {
            const StockInfo* stock = FindStock(&values->m_pStock->m_code, false);
            KeepBlockCells(stock ? stock : values->m_pStock);
        }
        return result;
    }
    case 5:
        CGridReportAnalysisBase::OnCompileData(code, data);
        // Saved after the base has handled the end of the run, into the default file that
        // StartOrReuse later opens.
        SaveAs(nullptr);
        return 1;
    case 33:
        delete m_refreshProgress;
        // Asks a worker still running to stop at its next check. It then sends its own 33, and
        // that one hands over the lists.
        if (m_refresh) m_refresh->running.store(0);
        TakeRefreshedLists();
        return CGridReportAnalysisBase::OnCompileData(code, data);
    case 12:
        TakeRefreshedLists();
        StartAnalysis();
        return 1;
    default: return CGridReportAnalysisBase::OnCompileData(code, data);
    }
}

void CGridBlockReport::OnTimer(UINT_PTR id) {
    if (id != kQuoteTimer) return CGridReportAnalysisBase::OnTimer(id);
    KillTimer(kQuoteTimer);
    // A late answer is still taken (the request stays pending), but the
    // trader may ask again.
    m_fetching = false;
    // With no wait window open nobody is waiting, so no message is shown.
    if (!m_refreshProgress) return;
    delete m_refreshProgress;
    CPageHostFrame* frame = GetActivePageHost();
    CCommManager* manager = GetCommManager();
    if (frame && manager && manager->CountConnected() > 0)
        ShowMessage("对不起，网络等待超时。请检查网络连接状态！", kCaption);
    else
        ShowMessage("对不起，与服务器的连接断开。请连接成功后再使用本功能！", kCaption);
}

void CGridBlockReport::OnRButtonUp(UINT flags, CPoint point) {
    // The cell is found from the client point, while the menu further down needs screen
    // coordinates. A click on a fixed row, or without a live page window, goes to the base.
    const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
    auto* page = dynamic_cast<CPageHostView*>(m_hostWindow);
    if ((IsValidCell(cell.row, cell.col) && cell.row < GetFixedRowCount()) || !page ||
        !::IsWindow(page->PageWindow()->GetSafeHwnd()))
        return CGridReportAnalysisBase::OnRButtonUp(flags, point);
    // The clicked pane is selected before the menu is built, so that the page's menu is made with
    // this pane as the current one.
    PageFrames().SetSelectedPane(page->PageWindow()->GetParentFrame(), page->PageWindow());
    CPoint screen = point;
    ClientToScreen(&screen);
    m_hostMenuRequest = {screen, 0u};
    page->BuildBlockContextMenu(0, screen);
}

void CGridBlockReport::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // These keys and Ctrl+P end here and do not reach the base's handling.
    if (key == VK_F1 || key == VK_F2 || key == VK_F5 || key == VK_F10 || (ctrl && key == 'P')) return;
    CGridReportAnalysisBase::OnKeyDown(key, repeat, flags);
}
