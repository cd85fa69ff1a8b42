// The K-line page: construction, the default figure set, periods, the
// figures and their groups, stock changes and zoom.
#include "chart/regions/CutTechAnalysis.h"

#include <algorithm>
#include <cstring>

#include "app/ProfileHelpers.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/pages/BarMerge.h"
#include "chart/special/DrawHSplitBar.h"
#include "data/CVqDisk.h"
#include "data/PartDayBars.h"
#include "data/ExRightsMap.h"
#include "data/PriceRules.h"
#include "formula/CVqDataSource.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

// Builds and runs the K-line page: figures that draw bars, groups that stack them, and bar buffers
// that hold the data. Construction creates the main buffer first, then the figures, and finally
// calls SetPeriod, which leads through ChangeStock to ChangeZoom. The same chain serves later
// period and stock changes, with m_bReloadAll forcing a reload where the stock itself is
// unchanged. Groups and split bars are kept both in raw pointer lists and under an owner, so
// removal has to update each list before the object is freed. Moving or deleting a figure ends
// with the overlay rule and a new layout.
IMPLEMENT_SERIAL(CCutTechAnalysis, CCutBase, 0)

namespace {

constexpr DWORD kDataSourceOptions = 0x120000;
constexpr DWORD kStatePageBuilt = 0x1;
constexpr WORD kClassForex = 0x8000;
constexpr WORD kClassFutures = 0x4000;
constexpr const char* kButtonSection = "技术-顶部标签按钮";
constexpr const char* kRightPanelButton = "Right.bmp,0,3,,,隐藏/显示右小图";
constexpr const char* kGroupSection = "日线初始指标组合";
constexpr const char* kMainChartTypeKey = "主图类型";
// Used whenever m_nZoomLevel is still -1, both for a new figure and by ChangeZoom.
constexpr int kDefaultZoomLevel = 11;

// Keeps the top four bits of the market type; without a stock the class is 0, which matches
// neither forex nor futures.
WORD MarketClass(const StockInfo* stock) { return stock ? (stock->m_code.m_wMarket & 0xF000) : 0; }

bool ShowsVolume(const CDrawTechKLine* figure) { return figure && figure->HasIndicator("VOL"); }

}  // namespace

// ---- construction ----

CCutTechAnalysis::CCutTechAnalysis() {
    m_ownSource = std::make_unique<CVqDataSource>(kDataSourceOptions);
    // m_ownSource owns the source and m_pDataSource merely points at it, so the owner must not be
    // replaced on its own.
    m_pDataSource = m_ownSource.get();
    InitMembers();
}

// A non-empty group list restores a saved layout; otherwise the default figures are built. Either
// way SetPeriod runs after the figures exist, as it formats them and loads the stock into them.
CCutTechAnalysis::CCutTechAnalysis(const KLinePageArgs& args) : CCutBase(args.rect, 0, args.host, 0) {
    m_ownSource = std::make_unique<CVqDataSource>(kDataSourceOptions);
    m_pDataSource = m_ownSource.get();
    InitMembers();
    m_strPeriodTitle = "日线";
    if (args.host) BuildTitleButtons(args.host);
    if (args.groups && !args.groups->empty()) {
        KLineLayoutRecord record;
        record.m_bHostFlag = args.hostFlag;
        record.m_nPeriod = args.period;
        record.m_strTitle = m_strPeriodTitle;
        BuildFromLayout(args.host, args.stock, record, args.groups);
        // The caller's list is used up here, so the same groups are not built a second time from
        // it.
        args.groups->clear();
        // The empty name makes LoadMainChartType read the user's profile.
        LoadMainChartType("");
        return;
    }
    BuildDefaultFigures(args);
    SetPeriod(m_nPeriodCode, args.stock, args.host, 0);
}

void CCutTechAnalysis::BuildFromLayout(CVqView* host, const StockInfo* stock, const KLineLayoutRecord& record,
                                       std::vector<NamedStringList>* groups) {
    // Codes outside 1 to 9 become 6, the daily period.
    m_nPeriodCode = record.m_nPeriod >= 1 && record.m_nPeriod <= 9 ? record.m_nPeriod : 6;
    m_nPageMode = 0;
    m_bInverseRate = 0;
    m_bHostFlag = record.m_bHostFlag;
    SetState(kStatePageBuilt);
    m_strPeriodTitle = record.m_strTitle;
    // The buffer comes before the figures and SetPeriod, so that the bars have their place when
    // the stock is loaded.
    CreateMainBuffer(stock);
    BuildFiguresFromGroups(0, groups);
    SetPeriod(m_nPeriodCode, stock, host, 0);
    SetViewMode(1);
}

void CCutTechAnalysis::InitMembers() {
    m_nPeriodCode = 6;
    m_nVolumeUnit = 1;
    m_nPriceUnit = 1000;
    // -1 means no level chosen yet, and ChangeZoom then starts from the default level.
    m_nZoomLevel = -1;
    m_nCursorDate = -1;
    m_bCreateLabels = 1;
    m_dwPanelFlags = kPanelFloating;
    m_nCursorBar = -1;
    m_barRequest = BarRequestBlock{};
    // A C array member keeps its old contents unless it is filled, so each ratio is set to 0 by
    // hand.
    std::fill(std::begin(m_fFigureRatio), std::end(m_fFigureRatio), 0.0f);
    SetName("[技术分析]");
}

// Each key in the section is one button, and a key with an empty value adds none. The host is used
// without a check, so callers must pass one.
void CCutTechAnalysis::BuildTitleButtons(CVqView* host) {
    const CString file = GetAdvanceFileCfgPath();
    for (const CString& key : GetProfileKeyNames(kButtonSection, file)) {
        char value[512] = {};
        GetPrivateProfileString(kButtonSection, key, "", value, sizeof value, file);
        if (value[0]) m_buttonBar.AddButton(value);
    }
    // A pane of a split page or a page in its special display state has no
    // right-panel toggle.
    if (!host->IsAlternateLayout()) m_buttonBar.AddButton(kRightPanelButton, 0, "Left.bmp");
}

// m_barBuffers owns the buffer and m_pMainBuffer is a plain pointer to it. The page relies on this
// buffer being the first in the list: DeleteFigure treats those from index 1 on as overlays.
CBarBuffer* CCutTechAnalysis::CreateMainBuffer(const StockInfo* stock) {
    auto buffer = std::make_unique<CBarBuffer>();
    buffer->Init(this, 0, stock ? &stock->m_code : nullptr);
    m_pMainBuffer = buffer.get();
    m_barBuffers.push_back(std::move(buffer));
    return m_pMainBuffer;
}

void CCutTechAnalysis::BuildDefaultFigures(const KLinePageArgs& args) {
    m_nPageMode = args.pageMode;
    m_bInverseRate = 0;
    m_bHostFlag = args.hostFlag;
    SetState(kStatePageBuilt);
    m_nPeriodKind = 0;
    m_nPeriodCode = args.period >= 1 && args.period <= 9 ? args.period : 6;
    // A page made on the custom period reads its settings (its title too).
    if (m_nPeriodCode == 9) OnCommand(RegisterWindowMessage("NUV_PARENT_MSG"), 9);
    // 1 to 3 are taken as given and anything else becomes 3. The main figure is counted, so 1
    // leaves out the volume and third figures.
    const int subFigures = args.subFigures >= 1 && args.subFigures <= 3 ? args.subFigures : 3;
    CBarBuffer* main = CreateMainBuffer(args.stock);
    m_pMainFigure = CreateFigure("KLINE", main, kMainKLineKey, TRUE, TRUE, FALSE);
    // In page mode 1 the page holds the K-line figure alone.
    if (!IsPageMode(1)) {
        const WORD cls = MarketClass(args.stock);
        if (subFigures >= 2 && cls != kClassForex) CreateFigure("VOL", main, kVolumeFigureId, TRUE, TRUE, FALSE);
        if (subFigures == 3) {
            // The third figure depends on the market: open interest for futures, MACD otherwise.
            // Forex has no volume figure and gets KDJ after its MACD, so it still shows two
            // figures under the main one.
            m_pBottomFigure = cls == kClassFutures ? CreateFigure("OPI", main, 0, TRUE, TRUE, FALSE)
                                                   : CreateFigure("MACD", main, kMacdFigureId, FALSE, TRUE, FALSE);
            if (cls == kClassForex) CreateFigure("KDJ", main, 0, TRUE, TRUE, FALSE);
        }
        if (CDrawTechKLine* ma = CreateFigure("MA", main, 0, TRUE, TRUE, FALSE)) {
            ma->m_bFlag1 = 1;
            // CreateFigure gave the averages a group and a split bar of their own. Moving them
            // into the main group empties that group, and the move then removes both.
            MoveFigureToGroup(kMainKLineKey, ma->GetId(), FALSE);
        }
        if (CDrawTechKLine* net = CreateFigure("净值", main, kNetValueFigureId, TRUE, TRUE, FALSE)) {
            // Stays hidden until ChangeStock finds a market that has a net value.
            net->SetVisible(FALSE, nullptr, TRUE);
            MoveFigureToGroup(kMainKLineKey, net->GetId(), FALSE);
        }
    }
    LoadHeightRatios(0);
}

CCutTechAnalysis::~CCutTechAnalysis() {
    ReleaseMoveCostFigure();
    ReleaseDataEditWindow();
    ReleaseScreenshotHold();
    // Must run while the buffers still hold their bars.
    SaveBarsAfterHours();
    // Cuts each buffer's link to the page, so that a buffer freed later cannot reach a page that
    // is already being taken down.
    for (CBarBuffer* buffer : [this] {
             std::vector<CBarBuffer*> all;
             for (auto& b : m_barBuffers) all.push_back(b.get());
             return all;
         }())
        buffer->m_pOwner = nullptr;
    // The region frees the figures and bars; the groups and buffers are the page's.
    m_groups.clear();
    // The raw list is emptied just before, so it does not hold pointers to freed groups.
    m_ownedGroups.clear();
    m_splitBars.clear();
}

BOOL CCutTechAnalysis::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutTechAnalysis)); }

// Overlay buffers are saved along with the main one.
void CCutTechAnalysis::SaveBarsAfterHours() {
    for (const auto& buffer : m_barBuffers) SaveReceivedBars(*buffer);
}

// Filters the received bars and hands them to the disk store under the page's request key. It does
// nothing without a data sink, a local data manager or received bars.
void CCutTechAnalysis::SaveReceivedBars(const CBarBuffer& buffer) const {
    if (!GetFrameDataSink() || !GetLocalDataManager()) return;
    // The bars as received (the second series), never the adjusted,
    // converted or aligned working bars, and no invalid bar.
    const BarRecord* bars = buffer.GetSecondBars();
    if (!bars || buffer.m_nSecondCount <= 0) return;
    std::vector<BarRecord> kept;
    kept.reserve(static_cast<size_t>(buffer.m_nSecondCount));
    for (int i = 0; i < buffer.m_nSecondCount; ++i)
        if (IsValidMergeBar(bars[i]) && bars[i].m_dwDate != kMissingBarDate) kept.push_back(bars[i]);
    BarRequestHead key{};
    // The two types are copied byte for byte, so a change in the size of either must stop the
    // build.
    static_assert(sizeof key == sizeof m_barRequest);
    std::memcpy(&key, &m_barRequest, sizeof key);
    // The request block belongs to the page, while an overlay buffer holds another stock; without
    // this line its bars would be filed under the page's request code.
    key.m_code = buffer.m_code;
    // The running day's bar is the day so far: it waits for the close.
    DropPartDayBars(key.m_code, static_cast<uint16_t>(key.m_nKind), kept);
    // Dropping the running day can leave nothing, and an empty set is not sent to the store.
    if (kept.empty()) return;
    CVqDisk::SaveBarsAfterHours(&key, kept.data(), static_cast<int>(kept.size()));
}

// A null or empty type falls back to the profile setting; if that is empty too, the chart type
// stays as it is.
void CCutTechAnalysis::LoadMainChartType(const char* type) {
    CString name = type ? type : "";
    if (name.IsEmpty())
        if (CWinApp* app = AfxGetApp()) name = app->GetProfileString(kGroupSection, kMainChartTypeKey, "");
    if (!name.IsEmpty()) SetMainChartType(name.GetString(), GetOwnHost());
}

// ---- periods ----

const char* CCutTechAnalysis::PeriodTitle(int period) {
    switch (period) {
    case 1: return "1分钟";
    case 2: return "5分钟";
    case 3: return "15分钟";
    case 4: return "30分钟";
    case 5: return "60分钟";
    case 7: return "周线";
    case 8: return "月线";
    // The custom period has no fixed title. The null tells SetPeriod to keep the title and the
    // period kind that its settings provided.
    case 9: return nullptr;
    case 10: return "180分";
    default: return "日线";
    }
}

// Codes below 6 are the minute periods. The custom period 9 counts only when its kind is 1 or 2.
BOOL CCutTechAnalysis::IsIntradayPeriodCode() const {
    return m_nPeriodCode < 6 || (m_nPeriodCode == 9 && (m_nPeriodKind == 1 || m_nPeriodKind == 2));
}

// A period of -1 keeps the current one and just runs the stock change. A null stock means the
// page's present stock.
int CCutTechAnalysis::SetPeriod(int period, const StockInfo* stock, CVqView* host, int reloadAll) {
    m_nCursorDate = -1;
    // A reload already pending is kept, even when this call does not ask for one.
    if (!m_bReloadAll) m_bReloadAll = reloadAll;
    // Another period needs its own bars: the stock loads again.
    if (period != -1 && period != m_nPeriodCode) m_bReloadAll = TRUE;
    if (period != -1) {
        m_nPeriodCode = period;
        if (host) host->SetPeriod(period & 0xFFFF);
        m_nVolumeUnit = 1;
        if (const char* title = PeriodTitle(period)) {
            m_strPeriodTitle = title;
            m_nPeriodKind = 0;
        }
    }
    // The volume unit was reset above, so figures already showing volume need their number format
    // set again.
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        if (figure && ShowsVolume(figure)) figure->SetValueFormat(m_nVolumeUnit, 0, FALSE);
    }
    return ChangeStock(stock ? stock : GetStockRecord());
}

// ---- figures and groups ----

void CCutTechAnalysis::SetFigureValueFormat(CDrawTechKLine* figure) const {
    // Volume has its own unit and no decimals; other figures use the price unit and decimals that
    // ChangeStock sets.
    if (ShowsVolume(figure)) figure->SetValueFormat(m_nVolumeUnit, 0, FALSE);
    else figure->SetValueFormat(m_nPriceUnit, m_nPriceDecimals, FALSE);
}

// Makes a figure, hands it to the page and, as asked, adds a group, a split bar and a host entry.
// The returned pointer is not owned by the caller; DeleteFigure is the way to get rid of it.
CDrawTechKLine* CCutTechAnalysis::CreateFigure(const char* name, CBarBuffer* buffer, DWORD id, BOOL withSplitter,
                                               BOOL withGroup, BOOL registerWithHost) {
    CVqView* host = GetOwnHost();
    CVqMinuteFigure* main = GetMainFigure();
    const CRect rect = main ? main->GetBoundsRect() : CRect();
    // A new figure keeps the absolute price axis while the main figure has
    // it (an overlay turns the axis into percentages).
    CChartPainter* mainPainter = main ? main->GetPainter() : nullptr;
    // The first figure has no main figure to follow and starts with the absolute axis.
    const bool absolute = !mainPainter || (mainPainter->m_dwFlags & painterflag::kPlainLabels);
    const int level = m_nZoomLevel >= 0 ? m_nZoomLevel : kDefaultZoomLevel;
    auto made = std::make_unique<CDrawTechKLine>(rect, CRect(70, 0, 1, 0), name ? name : "", level, nullptr);
    // An id of 0 leaves the figure with the id it got on construction; callers then read it with
    // GetId.
    if (id) made->SetKindAndId(id, 2), made->m_dwId = id;
    made->m_pBarBuffer = buffer;
    made->SetHost(host);
    made->SetOwner(this);
    made->SetKeyName(name ? name : "");
    SetFigureValueFormat(made.get());
    if (CChartPainter* painter = made->GetPainter()) {
        if (absolute) painter->m_dwFlags |= painterflag::kPlainLabels;
        painter->m_dwFlags &= ~painterflag::kRightMargin;
        painter->m_dwFlags |= 0x20100;
    }
    CDrawTechKLine* figure = AddFigure(std::move(made));
    // Only the main K-line is linked here, and only if the buffer has no display figure yet.
    // DeleteFigure uses this link to find the overlay that belongs to a figure.
    if (buffer && !buffer->m_pDisplayFigure && id == kMainKLineKey) buffer->m_pDisplayFigure = figure;
    if (withGroup) {
        auto group = std::make_unique<CDragObjManager>(figure->GetBoundsRect(), host, this);
        group->AddFigure(figure->GetId(), TRUE);
        // m_groups sets the order and m_ownedGroups the lifetime, so a group has to be entered in
        // both.
        m_groups.push_back(group.get());
        m_ownedGroups.push_back(std::move(group));
    }
    if (withSplitter) {
        auto bar = std::make_unique<CDrawHSplitBar>(CRect(), host, this);
        bar->SetGridPos(2, 2);
        // The page owns the bar through its auxiliary objects; m_splitBars is one more list that
        // points to it.
        m_splitBars.push_back(static_cast<CDrawHSplitBar*>(AdoptAuxObject(std::move(bar))));
    }
    if (registerWithHost && host) host->AddObject(figure);
    // Each new figure takes this place, so it holds the one created last unless a caller sets it
    // afterwards.
    m_pBottomFigure = figure;
    return figure;
}

// An id of -1 asks for the first figure fed by the main buffer. Other ids are looked up among the
// children, and a child of another type gives null.
CDrawTechKLine* CCutTechAnalysis::FindFigure(DWORD id) const {
    if (id == static_cast<DWORD>(-1)) {
        for (CVqDrawObj* object : m_figures) {
            auto* figure = dynamic_cast<CDrawTechKLine*>(object);
            if (figure && m_pMainBuffer && figure->m_pBarBuffer == m_pMainBuffer) return figure;
        }
        return nullptr;
    }
    return dynamic_cast<CDrawTechKLine*>(FindChildById(id));
}

// A given id is passed straight to FindFigure; -1 asks for the first visible figure that has an
// indicator.
CDrawTechKLine* CCutTechAnalysis::FirstIndicatorFigure(DWORD id) const {
    if (id != static_cast<DWORD>(-1)) return FindFigure(id);
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        if (figure && figure->IsVisible() && figure->GetTechIndicator()) return figure;
    }
    return nullptr;
}

CDrawTechKLine* CCutTechAnalysis::FirstSubFigure() const {
    // The selected figure that is not the main one, else the second group's first.
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        if (figure && figure->GetId() != kMainKLineKey && figure->TestState(kFigureSelectedState)) return figure;
    }
    // The first group belongs to the main figure, so with fewer than two groups there is no
    // sub-figure to offer.
    if (m_groups.size() < 2) return nullptr;
    auto* group = dynamic_cast<CDragObjManager*>(m_groups[1]);
    return group ? dynamic_cast<CDrawTechKLine*>(group->First()) : nullptr;
}

CVqMinuteFigure* CCutTechAnalysis::GetBottomFigure() const { return m_pBottomFigure; }

CBarBuffer* CCutTechAnalysis::FindBarBufferByCode(const StockCode* code) const {
    if (!code) return nullptr;
    for (const auto& buffer : m_barBuffers)
        if (std::memcmp(&buffer->m_code, code, sizeof(StockCode)) == 0) return buffer.get();
    return nullptr;
}

// The raw entry goes first, because erasing the owner destroys the group. The caller's pointer is
// dead afterwards.
void CCutTechAnalysis::RemoveGroup(CDragObjManager* group) {
    std::erase(m_groups, static_cast<IFigureGroup*>(group));
    std::erase_if(m_ownedGroups, [group](const auto& owned) { return owned.get() == group; });
}

// Takes the front bar out of each list that points to it before deleting it; a list left out would
// keep a dead pointer. With no bars it does nothing.
void CCutTechAnalysis::DeleteFirstSplitBar() {
    if (m_splitBars.empty()) return;
    CDrawHSplitBar* bar = m_splitBars.front();
    m_splitBars.erase(m_splitBars.begin());
    std::erase(m_children, static_cast<CVqBase*>(bar));
    std::erase(m_auxObjects, static_cast<CVqDrawObj*>(bar));
    delete bar;
}

// The first member of a group is its base figure with flag 0, and those after it are overlays with
// flag 1. It has to run after each change of membership, since removing the base makes the next
// member the base.
void CCutTechAnalysis::ApplyOverlayRule() {
    for (IFigureGroup* g : m_groups) {
        auto* group = dynamic_cast<CDragObjManager*>(g);
        if (!group) continue;
        for (int i = 0; i < group->GetCount(); ++i)
            if (auto* figure = dynamic_cast<CVqMinuteFigure*>(group->GetMemberAt(i))) figure->m_bFlag1 = i > 0 ? 1 : 0;
        group->BringBaseFiguresToFront();
    }
}

namespace {

// The last group of the list that holds the id.
CDragObjManager* LastGroupOf(const std::vector<IFigureGroup*>& groups, DWORD id) {
    // Searches from the back, so the later group wins if an id appears in two.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->Contains(id)) return dynamic_cast<CDragObjManager*>(*it);
    return nullptr;
}

}  // namespace

// Bit 1 of flags asks the user first, and bit 2 permits deleting the main K-line. The result is 2
// after a deletion, and 0 when the id is unknown, protected or the user declines.
int CCutTechAnalysis::DeleteFigure(DWORD id, int flags) {
    if (id == static_cast<DWORD>(-1)) return 0;
    auto* figure = dynamic_cast<CDrawTechKLine*>(FindChildById(id));
    if (!figure) return 0;
    if (id == kMainKLineKey && !(flags & 2)) return 0;
    CVqView* host = GetOwnHost();
    if ((flags & 1) && ::MessageBox(host ? host->GetWindow() : nullptr, "您真的确定删除？", "提示：", MB_YESNO) != IDYES)
        return 0;
    if (host) host->RemoveObject(figure);
    if (CDragObjManager* group = LastGroupOf(m_groups, id)) {
        // The group is told while the figure still exists, and a group left empty is removed with
        // it.
        group->RemoveFigure(id, FALSE);
        if (group->GetCount() == 0) RemoveGroup(group);
    }
    // Deleting an overlay's figure ends the overlay.
    for (size_t i = 1; i < m_barBuffers.size(); ++i) {
        if (m_barBuffers[i]->m_pDisplayFigure == figure) {
            m_barBuffers.erase(m_barBuffers.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // From here the pointers to the figure are dropped one by one before it is deleted; a new
    // member that points to a figure needs a line here too.
    std::erase(m_children, static_cast<CVqBase*>(figure));
    std::erase(m_figures, static_cast<CVqDrawObj*>(figure));
    std::erase(m_painterFigures, static_cast<IPainterOwner*>(figure));
    if (m_pMainFigure == figure) m_pMainFigure = nullptr;
    if (m_pBottomFigure == figure) m_pBottomFigure = nullptr;
    if (m_pZoomedChild == figure) m_pZoomedChild = nullptr;
    // The figure under the mouse or of the last context menu goes too.
    if (m_pHotFigure == figure) m_pHotFigure = nullptr;
    if (m_pContextFigure == figure) m_pContextFigure = nullptr;
    figure->DeleteContents();
    delete figure;
    // Each figure created with a split bar accounts for one, so the bars shrink along with the
    // figures.
    DeleteFirstSplitBar();
    ApplyOverlayRule();
    LoadHeightRatios(1);
    Resize(m_rect, host, 0);
    return 2;
}

// Joins the figure to the target's group or, with intoGroup, gives it a group of its own or swaps
// two groups. The result is 0 for arguments it refuses and 1 otherwise, even when nothing moved.
int CCutTechAnalysis::MoveFigureToGroup(DWORD targetId, DWORD figureId, BOOL intoGroup) {
    if (targetId == figureId || targetId == static_cast<DWORD>(-1) || figureId == static_cast<DWORD>(-1) ||
        m_groups.empty())
        return 0;
    auto* source = dynamic_cast<CVqMinuteFigure*>(FindChildById(figureId));
    if (!source) return 0;
    // -100 stands for the first group and -200 for the last. They are replaced by the id of that
    // group's first figure, and the group branch below is forced.
    if (targetId == static_cast<DWORD>(-100) || targetId == static_cast<DWORD>(-200)) {
        auto* group = dynamic_cast<CDragObjManager*>(targetId == static_cast<DWORD>(-100) ? m_groups.front()
                                                                                          : m_groups.back());
        if (!group || group->GetCount() == 0) return 0;
        targetId = group->GetIds().front();
        intoGroup = TRUE;
    }
    CDragObjManager* from = LastGroupOf(m_groups, figureId);
    CDragObjManager* to = LastGroupOf(m_groups, targetId);
    // One of the two figures is in no group, so there is nothing to rearrange.
    if (!from || !to) return 1;
    if (intoGroup) {
        auto* indicator = dynamic_cast<CDrawTechKLine*>(source);
        const bool overMain = indicator && indicator->GetTechIndicator() &&
                              indicator->GetTechIndicator()->IsFormulaKind(8);
        // Splitting off needs a figure that shares its group, is not the main K-line and has no
        // indicator of formula kind 8. The others go on to the exchange.
        if (from->GetCount() > 1 && !overMain && figureId != kMainKLineKey) {
            // A new group for the figure takes the upper half of the target.
            from->RemoveFigure(figureId, FALSE);
            const CRect target = to->GetBoundsRect();
            // For a target from 100 to 300 the half is 100: the new group takes 100 to 200 and the
            // target keeps 200 to 300. With an odd height the lower part gets the extra pixel.
            const int half = target.Height() / 2;
            auto group = std::make_unique<CDragObjManager>(target, GetOwnHost(), this);
            group->AddFigure(figureId, TRUE);
            const auto at = std::find(m_groups.begin(), m_groups.end(), static_cast<IFigureGroup*>(to));
            // Inserted in front of the target, so the list order agrees with the order on screen.
            m_groups.insert(at, group.get());
            group->MoveTo(CRect(target.left, target.top, target.right, target.top + half));
            to->MoveTo(CRect(target.left, target.top + half, target.right, target.bottom));
            m_ownedGroups.push_back(std::move(group));
        } else if (from != to) {
            // The two groups exchange places.
            auto a = std::find(m_groups.begin(), m_groups.end(), static_cast<IFigureGroup*>(from));
            auto b = std::find(m_groups.begin(), m_groups.end(), static_cast<IFigureGroup*>(to));
            const CRect ra = from->GetBoundsRect(), rb = to->GetBoundsRect();
            // Both the list places and the rectangles are exchanged; changing just one would put
            // list and screen out of step.
            std::iter_swap(a, b);
            from->MoveTo(rb);
            to->MoveTo(ra);
        }
    } else if (from != to) {
        from->RemoveFigure(figureId, FALSE);
        // Noted now, because RemoveGroup destroys the group and its count cannot be read
        // afterwards.
        const bool emptied = from->GetCount() == 0;
        if (emptied) RemoveGroup(from);
        to->AddFigure(figureId, emptied);
        // One group fewer needs one split bar fewer.
        if (emptied) DeleteFirstSplitBar();
    }
    ApplyOverlayRule();
    // While the page is being constructed it may have no rectangle yet, and the layout then waits
    // for a later resize.
    if (!m_rect.IsRectEmpty()) Resize(m_rect, GetOwnHost(), 0);
    return 1;
}

// ---- stock change, zoom and scrolling ----

int CCutTechAnalysis::OnInitialUpdate(CVqView* host, int addSelf) {
    if (!CCutBase::OnInitialUpdate(host, addSelf)) return 0;
    // Links the buffers to the page, which is the link the destructor cuts.
    for (auto& buffer : m_barBuffers) buffer->m_pOwner = this;
    // A page shown without a place takes the host's whole client area.
    CRect client;
    host->GetClientRect(client);
    if (m_rect.IsRectEmpty() && !client.IsRectEmpty()) SetRectOnHost(client, host);
    return 1;
}

// Puts a stock on the page: clears what belongs to the old one, reads the new price format and
// then sets the zoom. It returns 0 for a null or unchanged record, otherwise the result of
// ChangeZoom.
int CCutTechAnalysis::ChangeStock(const StockInfo* record) {
    if (!record) return 0;
    CVqView* host = GetOwnHost();
    // The whole record is compared, not just the code, so any changed field counts as a change. A
    // pending reload skips the test.
    if (!m_bReloadAll && m_pStock && std::memcmp(m_pStock.get(), record, sizeof(StockInfo)) == 0) return 0;
    // An overlaid stock that becomes the page's stock swaps places with it.
    ApplyPendingOverlay();
    // Must precede SetStockRecord, while the page still holds the old stock.
    if (m_barBuffers.size() > 1) OnMainStockChanging(record);
    SetStockRecord(record);
    if (m_bReloadAll) {
        // On a full reload the overlay buffers lose their bars too; a plain stock change resets
        // only the main buffer below.
        for (auto& buffer : m_barBuffers) buffer->ResetData();
        m_bReloadAll = FALSE;
    }
    if (!m_pMainBuffer) CreateMainBuffer(record);
    m_pMainBuffer->ResetData();
    m_pMainBuffer->SetCode(&record->m_code);
    m_bRequestsSent = FALSE;
    ApplyExRightsChoice();
    GetExRightsRecords(&record->m_code, m_exRights);
    LoadMemos(&record->m_code);
    m_infoGroups.clear();
    // Drawings belong to the stock they were drawn on.
    if (CVqDrawObj* main = FindFigure(0x20000)) main->DrawToolCommand(host, 3, 1);
    m_bDrawingsLoaded = FALSE;
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        if (!figure) continue;
        // A replay belongs to the stock it ran over.
        figure->StepReplay(0, TRUE);
        // Figures on an overlay buffer keep their bars, since the overlaid stock did not change.
        if (figure->m_pBarBuffer == m_pMainBuffer) figure->SetBarCount(0);
    }
    if (GetFrameDataSink()) {
        m_nPriceDecimals = static_cast<int16_t>(GetStockDecimals(record));
        m_nPriceUnit = GetPriceUnitOfCode(&record->m_code);
        // Falls back to the unit from InitMembers, so a missing unit never becomes a divisor of 0.
        if (m_nPriceUnit <= 0) m_nPriceUnit = 1000;
    }
    for (CVqDrawObj* object : m_figures)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) {
            // Runs after the unit and decimals are set, as the format is taken from them.
            SetFigureValueFormat(figure);
            LoadExchangeMarks(record, figure);
        }
    m_nCursorMode = 0;
    ScrollFigures(0, TRUE);
    m_nCursorBar = -1;
    m_nCursorDate = -1;
    // Back to -1, so the ChangeZoom call at the end picks the default level instead of adding to
    // the old one.
    m_nZoomLevel = -1;
    m_fZoomX = m_fZoomY = 1.0f;
    m_bInfoLoaded = m_bInfoShown = 0;
    m_barRequest.m_wHeld = 0;
    m_barRequest.m_nStart = 0;
    m_wWidenedWindow = 0;
    if (CDrawTechKLine* net = FindFigure(kNetValueFigureId)) {
        const WORD market = record->m_code.m_wMarket;
        const int kind = market & 0xF;
        // Shown for class 0x1000 with a low digit of 4 or 8: 0x1004 shows the net value and 0x1001
        // hides it.
        net->SetVisible((market & 0xF000) == 0x1000 && (kind == 4 || kind == 8), nullptr, TRUE);
    }
    // Forced, so the visible range is set again even if the level turns out the same.
    return ChangeZoom(0, host, TRUE);
}

// Moves the level by step and applies it to the K-line figures. Force applies a level that has not
// changed; a refused change returns 0.
int CCutTechAnalysis::ChangeZoom(int step, CVqView* host, BOOL force) {
    if (!m_zoomHistory.empty() && step < 0) {
        // Zooming out first undoes the newest interval zoom.
        ZoomRecord saved;
        // The history keeps records as raw bytes; they are copied into a typed record, so an entry
        // must be at least that long.
        std::memcpy(&saved, m_zoomHistory.back().data(), sizeof saved);
        m_zoomHistory.pop_back();
        int level = -1;
        for (CVqDrawObj* object : m_figures)
            if (auto* figure = dynamic_cast<CDrawTechKLine*>(object))
                level = std::max(level, ApplyZoomRecord(*figure, saved, host));
        if (level != -1) m_nZoomLevel = level;
        return level != -1 ? 1 : 0;
    }
    const int next = m_nZoomLevel == -1 ? kDefaultZoomLevel : m_nZoomLevel + step;
    if (next >= kZoomLevelCount) return 0;
    if (next < 0) {
        if (IsPageMode(1)) return 0;
        if (next == -1) {
            // From level 0 a step of -1 lands here: -2 plus the step of 2 gives 0, so level 0 is
            // applied again by force. -1 cannot be used, since it would select the default level.
            m_nZoomLevel = -2;
            return ChangeZoom(2, host, TRUE);
        }
        return 0;
    }
    if (!force && next == m_nZoomLevel) return 0;
    auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    // Asked before the level is stored, so a refusal leaves m_nZoomLevel alone. With no bars
    // loaded there is nothing to ask and the level is accepted.
    if (main && main->m_nBarCount > 0 && !main->CanZoomOut(next, step)) return 0;
    m_nZoomLevel = next;
    int result = 0;
    for (CVqDrawObj* object : m_figures)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(object))
            result = std::max(result, figure->SetVisibleRange(next, host, nullptr, -1));
    return result;
}

// With reset, step is ignored and the stored return positions are forgotten; otherwise each K-line
// figure scrolls by step bars. The result counts the figures affected, so a step of 0 without
// reset gives 0.
int CCutTechAnalysis::ScrollFigures(int step, BOOL reset) {
    int sum = 0;
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        if (!figure) continue;
        if (reset) {
            sum += figure->m_nRestoreFirstBar != -1 ? 1 : 0;
            figure->m_nRestoreFirstBar = -1;
        } else if (step != 0) {
            figure->ScrollTo(nullptr, figure->m_nFirstBar + step, FALSE);
            ++sum;
        }
    }
    return sum;
}
