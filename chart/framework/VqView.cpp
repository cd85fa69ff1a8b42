/*
 * Implements the host that shows one chart page at a time and owns or borrows the draw objects,
 * called cuts, that fill it. ShowPage is the main path: it adjusts the request to the stock,
 * resets the host, stores request and page state, and then a Show method reuses a cut or has
 * MakeCut build one through the creator registry. A host can link to another and borrow its cuts
 * and history, so freeing a cut must first clear the pointers held by the borrowing hosts. Page
 * history, stock stepping, the process-wide background style, answer delivery and popup menus hang
 * on the same host state.
 */
#include "chart/framework/VqView.h"

#include "chart/framework/HistoryWindowHider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/Environment.h"
#include "app/EnvItems.h"
#include "app/InfoRequests.h"
#include "app/MainProfile.h"
#include "controls/EnvironmentPainting.h"
#include "data/KindNavigation.h"
#include "data/MarketRegistry.h"
#include "platform/Archive.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

namespace {

// A function-local static is built on first use, so creators can register from static initializers
// of other units without depending on initialization order.
std::map<CutKind, CutCreator>& Creators() {
    static std::map<CutKind, CutCreator> creators;
    return creators;
}

// One style shared by the whole process; SetBackgroundStyle changes it and DrawBackground reads
// it.
struct BackgroundStyle {
    int direction = 1;
    float start = 0.0f;
    float end = 220.0f;
    int solid = -1;  // -1 solid, 0 gradient
};
BackgroundStyle g_background;

// A single record for the process, not one per host; GetCurrentStockCodeRecord hands out its
// address, so callers can write to it directly.
StockInfo g_currentStockCode;
int g_frameBusy = 0;

constexpr const char* kBackgroundSection = "ColorJJ";
constexpr int kStockPageFlags = 0x3000;

// The hook starts out null, in which case there is nothing to hide and the call does nothing.
void HideHistoryWindow() {
    if (auto hide = HistoryWindowHider()) hide();
}

bool InRange(LONG kind, LONG low, LONG high) { return kind >= low && kind <= high; }

// Kinds whose request names no stock of the code tables.
bool IsStocklessKind(LONG kind) {
    // ShowPage skips the stock lookup for these kinds. The first range stops at 104 because 105,
    // the K-line kind, does need a stock.
    return InRange(kind, 97, 104) || InRange(kind, 130, 153) || kind == 80 || kind == 114 || kind == 256 ||
           kind == 272 || kind == 304 || kind == 320;
}

bool IsIndexStock(const StockInfo* stock) { return stock && IsIndexKindCode(stock->m_code.m_wMarket); }

// The longest 32-bit int, -2147483648, takes 11 characters plus the terminator, so 16 bytes are
// enough.
void WriteProfileValue(const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(kBackgroundSection, key, text, GetMainProfilePath());
}

}  // namespace

// Returns a reference to the stored pointer, so the same call serves to read the hook and to
// install one by assignment.
void (*&HistoryWindowHider())() {
    static void (*hide)() = nullptr;
    return hide;
}

namespace {
std::map<int, ObjectDialogRunner>& ObjectDialogs() {
    static std::map<int, ObjectDialogRunner> runners;
    return runners;
}
}  // namespace

// A later registration for the same id replaces the earlier one, and an empty runner removes it.
void RegisterObjectDialog(int id, ObjectDialogRunner runner) {
    if (runner) ObjectDialogs()[id] = std::move(runner);
    else ObjectDialogs().erase(id);
}

// FALSE means that no runner is registered for the id or that the block is null; otherwise the
// runner's own result is returned.
BOOL CVqView::OpenObjectDialog(int id, void* block) {
    const auto it = ObjectDialogs().find(id);
    if (it == ObjectDialogs().end() || !block) return FALSE;
    return it->second(this, block);
}

// An empty creator unregisters the kind. MakeCut then yields null for it, and ShowCut can no
// longer build such a page.
void RegisterCutCreator(CutKind kind, CutCreator creator) {
    if (creator)
        Creators()[kind] = std::move(creator);
    else
        Creators().erase(kind);
}

StockInfo* GetCurrentStockCodeRecord() { return &g_currentStockCode; }
void SetFrameBusyFlag(int value) { g_frameBusy = value; }
void ClearFrameBusyFlag() { g_frameBusy = 0; }
int GetFrameBusyFlag() { return g_frameBusy; }

CVqView::CVqView() : m_pSelf(this) {
    m_pageRequest.Zero();
    m_lastRequest.Zero();
    Init();
}

// Unlink has to come first: it walks m_ownCuts to make borrowing hosts drop their pointers, which
// needs the cuts still alive. DestroyContents then frees them.
CVqView::~CVqView() {
    Unlink();
    DestroyContents();
}

// Breaks the link in both directions: hosts that borrow from this one lose what they hold, and
// this host gives up what it borrowed. The own cuts, history and memory block stay.
void CVqView::Unlink() {
    // Hosts sharing from this one lose what they took.
    for (const auto& cut : m_ownCuts)
        if (cut) ForgetSharedCut(cut.get());
    // ForgetSharedCut has already cleared the current cut and object lists of these hosts; here
    // their remaining borrowed pointers go, because they point into members of this host.
    for (CVqView* other : m_linkedFrom) {
        other->m_sharedCuts.fill(nullptr);
        other->m_pSharedMemory = nullptr;
        other->m_pLinkedHistory = nullptr;
        other->m_pLinkedTo = nullptr;
    }
    m_linkedFrom.clear();
    if (m_pLinkedTo) {
        // Shared cuts bound to this host go back to their own.
        for (CVqDrawObj* shared : m_sharedCuts)
            if (shared && shared->GetOwnHost() == this) shared->SetHost(m_pLinkedTo);
        // Without this the former source would keep a pointer to this host and write through it in
        // its own Unlink or ForgetSharedCut.
        std::erase(m_pLinkedTo->m_linkedFrom, this);
    }
    m_sharedCuts.fill(nullptr);
    m_pSharedMemory = nullptr;
    m_pLinkedHistory = nullptr;
    m_pLinkedTo = nullptr;
}

// Cuts go through FreeOwnCut before their containers are cleared. Clearing m_history alone would
// destroy its cuts while m_pCurrentCut, the object list or the selection could still name them.
void CVqView::DestroyContents() {
    for (auto& entry : m_history) FreeOwnCut(entry->cut);
    m_history.clear();
    for (auto& cut : m_ownCuts) FreeOwnCut(cut);
    m_memoryBlock.clear();
    m_steppingList.reset();
    m_keyMap.reset();
}

// Sets the starting state for a host without a page. A stepping index of -1 means that no position
// in the stepping list is known.
void CVqView::Init() {
    m_pSelf = nullptr;
    m_nValue = 0;
    m_nPageState = 0;
    m_nHostMode = 1;
    m_pCurrentCut = nullptr;
    m_dwHostFlags = 0x30;
    m_byPanelShown = 1;
    m_nSteppingIndex = -1;
}

// ---- page request and period ----

CStockParam& CVqView::GetHistoryRequest() {
    // The history entry of the current cut comes first, so a caller edits the request stored with
    // that page. Failing that, the host's own request is returned with its code brought up to
    // date. The reference may point into a history entry and is valid only while that entry lives.
    if (m_pCurrentCut)
        if (PageHistoryEntry* entry = FindHistoryEntry(&m_history, m_pCurrentCut, nullptr)) return entry->request;
    if (StockInfo* stock = GetCurrentStock()) m_pageRequest.m_code = stock->m_code;
    return m_pageRequest;
}

// The low word of m_lKind holds the period, the high word layout bits. Normally the top byte is
// kept and the next byte becomes 3: 0x12345678 with period 6 gives 0x12030006. The alternate
// layout drops the old high word altogether and gives 0x00010006.
void CVqView::SetPeriod(int period) {
    const DWORD word = static_cast<DWORD>(m_pageRequest.m_lKind);
    const DWORD high = IsAlternateLayout() ? 1u : ((word & 0xFF000000u) >> 16 | 0x03u);
    m_pageRequest.m_lKind = static_cast<LONG>(high << 16 | (static_cast<DWORD>(period) & 0xFFFF));
}

// Cycles through 1 to 9 and back to 1; -1 stands for the current period. 5 is not listed because
// the default already gives its successor 6, which is also the answer for values outside the
// cycle, such as 10.
int CVqView::NextPeriod(int period) {
    if (period == -1) period = GetPeriod();
    switch (period) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: return period + 1;
    case 9: return 1;
    default: return 6;
    }
}

// The reverse cycle, with 1 going to 9. Here 7 is the value left to the default, since its
// predecessor is 6.
int CVqView::PreviousPeriod(int period) {
    if (period == -1) period = GetPeriod();
    switch (period) {
    case 1: return 9;
    case 2: case 3: case 4: case 5: case 6: case 8: case 9: return period - 1;
    default: return 6;
    }
}

// ---- object lists ----

void CVqView::AddObject(CVqDrawObj* object) {
    // This list does not own its objects. Adding one twice keeps a single entry, but its document
    // is set again each time.
    if (!object) return;
    if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end()) m_objects.push_back(object);
    object->m_pDocument = GetDocument();
}

// The host takes ownership in m_keptObjects and keeps it until DestroyObjects. Taking the object
// off m_objects does not destroy it.
CVqDrawObj* CVqView::AddObject(std::unique_ptr<CVqDrawObj> object) {
    CVqDrawObj* raw = object.get();
    m_keptObjects.push_back(std::move(object));
    AddObject(raw);
    return raw;
}

void CVqView::RemoveObject(CVqDrawObj* object) { std::erase(m_objects, object); }

// Empties the lists without destroying anything; cuts and kept objects live on with their owners.
void CVqView::RemoveAllObjects() {
    m_objects.clear();
    m_secondObjects.clear();
}

BOOL CVqView::IsSelected(const CVqDrawObj* object) const {
    return std::find(m_selected.begin(), m_selected.end(), object) != m_selected.end();
}

// Drops the selection, the role pointers and the answer target entry, but not the m_objects entry,
// which FreeOwnCut removes separately through RemoveObject.
void CVqView::ForgetObject(const CVqDrawObj* object) {
    std::erase(m_selected, object);
    if (m_pCurrentCut == object) m_pCurrentCut = nullptr;
    if (m_pActiveObj == object) m_pActiveObj = nullptr;
    if (m_pPanelObj == object) m_pPanelObj = nullptr;
    // The targets are stored as base class pointers, whose address can differ from that of the
    // whole object, so the conversion must come before the comparison.
    std::erase(m_answerTargets, static_cast<const CVqAnswerTarget*>(object));
}

// Clears the pointers before the kept objects die. The current cut is dropped only if it is one of
// the kept objects, since it may be a cut owned elsewhere.
void CVqView::DestroyObjects() {
    m_selected.clear();
    m_pActiveObj = m_pPanelObj = nullptr;
    for (const auto& kept : m_keptObjects)
        if (m_pCurrentCut == kept.get()) m_pCurrentCut = nullptr;
    RemoveAllObjects();
    m_keptObjects.clear();
}

// ---- stock stepping ----

std::vector<StockInfo*>& CVqView::GetSteppingList() {
    // Creates the list on first use. While the index is -1 the list is emptied on each call, so a
    // caller filling it must also give it a position through SetSteppingList or lose the contents
    // at the next call.
    if (!m_steppingList) m_steppingList = std::make_unique<std::vector<StockInfo*>>();
    if (m_nSteppingIndex == -1) m_steppingList->clear();
    return *m_steppingList;
}

void CVqView::ClearSteppingList() {
    m_steppingList.reset();
    m_nSteppingIndex = -1;
}

// Copies the given list or, if that is null or empty, asks the data owner to fill one. An index of
// -1 has the position looked up by the request's stock code: a match in the second of three
// entries gives 1, and no match leaves -1.
int CVqView::SetSteppingList(const CStockParam* request, const std::vector<StockInfo*>* list, int index) {
    // The host's own list may be passed back in; clearing it below would wipe the source before
    // the copy.
    if (m_steppingList && list == m_steppingList.get()) return m_nSteppingIndex;
    if (!m_steppingList) m_steppingList = std::make_unique<std::vector<StockInfo*>>();
    m_steppingList->clear();
    m_nSteppingIndex = index;
    if (!request) return 0;
    if (list && !list->empty()) {
        *m_steppingList = *list;
    } else {
        if (!m_pDataOwner) return -1;
        CStockParam copy = *request;
        // Changed on the copy, so the caller's request keeps its own m_lKind.
        copy.m_lKind = 256;
        m_pDataOwner->FillSteppingList(copy, *m_steppingList);
    }
    if (m_nSteppingIndex == -1) {
        for (size_t i = 0; i < m_steppingList->size(); ++i) {
            const StockInfo* s = (*m_steppingList)[i];
            // Compares the whole code record byte by byte, so two codes match only if their unused
            // bytes agree as well.
            if (s && std::memcmp(&s->m_code, &request->m_code, sizeof(StockCode)) == 0) {
                m_nSteppingIndex = static_cast<int>(i);
                break;
            }
        }
    }
    return m_nSteppingIndex;
}

// A list with a known position takes precedence, and then entry is ignored. Otherwise the data
// owner finds the neighbour of entry, or the result is null if either is missing.
StockInfo* CVqView::StepStock(const StockInfo* entry, BOOL forward) {
    if (m_steppingList && !m_steppingList->empty() && m_nSteppingIndex != -1) {
        const int n = static_cast<int>(m_steppingList->size());
        // Wraps at both ends. With three stocks, forward from 2 gives 3 % 3 = 0, and back from 0
        // gives (0 + 3 - 1) % 3 = 2. Adding n first keeps the remainder from going negative.
        m_nSteppingIndex = forward ? (m_nSteppingIndex + 1) % n : (m_nSteppingIndex + n - 1) % n;
        return (*m_steppingList)[static_cast<size_t>(m_nSteppingIndex)];
    }
    if (!entry || !m_pDataOwner) return nullptr;
    return forward ? m_pDataOwner->GetNextStock(entry) : m_pDataOwner->GetPrevStock(entry);
}

// ---- background and bitmap ----

void CVqView::GetBackgroundStyle(int& direction, float& start, float& end, int& solid) {
    direction = g_background.direction;
    start = g_background.start;
    end = g_background.end;
    solid = g_background.solid;
}

// For each argument, -1 leaves that value as it is. The profile is written only when a value
// changes, and colours are stored there without their fraction while the running process keeps the
// float.
void CVqView::SetBackgroundStyle(int direction, float start, float end, int solid) {
    if (direction != -1 && direction != g_background.direction) {
        g_background.direction = direction;
        WriteProfileValue("nWay", direction);
    }
    if (start != -1.0f && start != g_background.start) {
        g_background.start = start;
        WriteProfileValue("StartColor", static_cast<int>(start));
    }
    if (end != -1.0f && end != g_background.end) {
        g_background.end = end;
        WriteProfileValue("EndColor", static_cast<int>(end));
    }
    if (solid != -1 && solid != g_background.solid) {
        g_background.solid = solid;
        WriteProfileValue("bBKColor", solid);
    }
}

// Restores the defaults in memory only; the profile keeps what was last written.
void CVqView::ResetBackgroundStyleForTesting() { g_background = BackgroundStyle{}; }

// The first entry of the environment's colour list is the background; an empty list or a null
// first entry gives 0, which is black.
COLORREF CVqView::GetBackgroundColour() {
    const auto& items = GetEnvironment()->GetColorItemList();
    return items.empty() || !items.front() ? 0 : items.front()->color;
}

void CVqView::DrawBackground(CDC* dc, const CRect& rect) {
    // On a printer the paper serves as background, so nothing is painted.
    if (!dc || dc->IsPrinting()) return;
    CRect area = rect;
    // An empty rectangle asks for the whole client area.
    if (area.IsRectEmpty()) GetClientRect(area);
    if (g_background.solid == -1) {
        CBrush brush(GetBackgroundColour());
        dc->FillRect(&area, &brush);
    } else {
        // The environment's gradient starts from its second colour: the
        // start colour goes first on screen, any direction but 0 runs across.
        DrawGradient(dc, area, g_background.direction == 0 ? 0 : 1, g_background.end,
                     static_cast<COLORREF>(g_background.start), nullptr);
    }
}

void CVqView::BlitBitmap(const CRect& rect) { BlitToWindow(GetWindowObject(), m_bitmap, rect); }

// The bitmap is laid out in window coordinates: rect gives both the source and the target corner,
// so a part of the window can be repainted from the matching part of the bitmap.
void CVqView::BlitToWindow(CWnd* window, CBitmap& bitmap, const CRect& rect) {
    if (!window || !window->GetSafeHwnd()) return;
    CClientDC windowDc(window);
    CDC memory;
    memory.CreateCompatibleDC(&windowDc);
    CBitmap* old = memory.SelectObject(&bitmap);
    windowDc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, rect.left, rect.top, SRCCOPY);
    // GDI cannot delete a bitmap that is still selected into a device context, so the old one goes
    // back in before the memory context is destroyed.
    memory.SelectObject(old);
}

// The state is recorded even when there is no panel yet.
void CVqView::SetPanelShown(BOOL show) {
    if (m_rightPanel) m_rightPanel->SetTitleShown(show);
    m_byPanelShown = show ? 1 : 0;
}

// The map is created with the first record, and a second record for the same key replaces the
// first.
void CVqView::SetKeyRecord(UINT key, CVqBase* object, int a, int b, int c) {
    if (!m_keyMap) m_keyMap = std::make_unique<std::map<UINT, HostKeyRecord>>();
    (*m_keyMap)[key] = HostKeyRecord{object, a, b, c};
}

// The pointer refers into the map. It survives the insertion of other keys but not
// DestroyContents, which frees the map.
const HostKeyRecord* CVqView::GetKeyRecord(UINT key) const {
    if (!m_keyMap) return nullptr;
    const auto it = m_keyMap->find(key);
    return it == m_keyMap->end() ? nullptr : &it->second;
}

// ---- forwarding to the current cut ----

void CVqView::ForwardCutHook(int value) {
    if (m_pCurrentCut) m_pCurrentCut->SetCursorMode(value);
}

void CVqView::LayoutCurrentCut(int flag) {
    if (m_pCurrentCut) m_pCurrentCut->Layout(flag, CRect());
}

// Without a current cut there is nothing to ask for, and the caller gets an empty packet.
RequestPacket CVqView::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    return m_pCurrentCut ? m_pCurrentCut->BuildRequests(serial, codes, packets) : RequestPacket{};
}

int CVqView::ForwardA(LPARAM value) { return m_pCurrentCut ? m_pCurrentCut->ForwardHookA(value) : 0; }
int CVqView::ForwardB(LPARAM value) { return m_pCurrentCut ? m_pCurrentCut->ForwardHookB(value) : 0; }
int CVqView::ForwardC(LPARAM value) { return m_pCurrentCut ? m_pCurrentCut->ForwardHookC(value) : 0; }

// Returns the number of packets appended, 0 or 1. The page kind selects the key under which the
// path is looked up in infopath.ini.
int CVqView::BuildInfoPathRequest(const StockInfo* stock, int index, int pageKind, RequestPacketList& packets) {
    if (!stock) return 0;
    const char* key = pageKind == 105  ? "%s盘后资讯路径"
                      : pageKind == 96 ? "%s分时资讯路径"
                      : pageKind == 80 ? "%sF10资讯路径"
                      : pageKind == 130 ? "%s报表资讯路径"
                                        : "";
    RequestPacket packet =
        MakeInfoTreeRequest(&stock->m_code, index, 0x0502, key, 0, nullptr, nullptr, nullptr, "infopath.ini");
    if (packet.empty()) return 0;
    packets.push_back(std::move(packet));
    return 1;
}

void CVqView::ForwardD(int a, int b) {
    if (m_pCurrentCut) m_pCurrentCut->DrawObjHook(a, b);
}

// Answers null unless the current cut passes its own class test. The last argument separates the
// tools by number: 2 passes 0, while 3 and above pass 1.
CVqBase* CVqView::DrawToolCommand(int n) {
    if (!m_pCurrentCut || !m_pCurrentCut->IsKindOfOwnClass()) return nullptr;
    return m_pCurrentCut->DrawToolCommand(this, n, n >= 3 ? 1 : 0);
}

void CVqView::SetHostFlag(DWORD bits, BOOL redraw) {
    m_dwHostFlags |= bits;
    if (redraw) RedrawObject(nullptr);
}

void CVqView::ClearHostFlag(DWORD bits, BOOL redraw) {
    m_dwHostFlags &= ~bits;
    if (redraw) RedrawObject(nullptr);
}

DWORD CVqView::TestCutState(DWORD bits) { return m_pCurrentCut ? m_pCurrentCut->TestState(bits) : 0; }

// With currentOnly and no current cut nothing happens; the call does not fall back to the whole
// list.
void CVqView::SetObjectState(DWORD bits, BOOL currentOnly) {
    if (currentOnly) {
        if (m_pCurrentCut) m_pCurrentCut->SetState(bits);
        return;
    }
    for (CVqDrawObj* o : m_objects) o->SetState(bits);
}

void CVqView::ClearObjectState(DWORD bits, BOOL currentOnly) {
    if (currentOnly) {
        if (m_pCurrentCut) m_pCurrentCut->ClearState(bits);
        return;
    }
    for (CVqDrawObj* o : m_objects) o->ClearState(bits);
}

// An unchanged rectangle returns early and saves a redraw.
void CVqView::SetViewRect(const CRect& rect) {
    if (rect == m_rcView) return;
    m_rcView = rect;
    RedrawObject(nullptr);
}

int CVqView::UpdateStockRecords(const StockInfo* record) {
    for (CVqDrawObj* o : m_objects) o->UpdateStockRecord(record);
    return 1;
}

// Detaches the page without destroying it: the cut stays in its slot, where ShowCut finds it
// again. The pointer is cleared last because the cut must still receive the signal drawer setting.
void CVqView::ResetHost(int a) {
    RemoveAllObjects();
    ResetHook(a);
    if (m_pCurrentCut) m_pCurrentCut->SetSignalDrawerHidden(a);
    m_pCurrentCut = nullptr;
}

// ---- stocks ----

StockInfo* CVqView::FindRequestStock(const CStockParam& request) const { return FindStock(&request.m_code, false); }

StockInfo* CVqView::GetCurrentStock() {
    // The cut's own record wins over m_pageRequest, whose code can lag behind after the cut has
    // changed its stock.
    if (m_pCurrentCut) return m_pCurrentCut->GetStockRecord();
    // These pages can stand without a cut, so the stock comes from the hook instead of the
    // request.
    if ((m_nPageState == kPageOfView || m_nPageState == kPageKind272) && AllowsEmptyPage()) return StockHook();
    return FindStock(&m_pageRequest.m_code, true);
}

// Keeps the cut and the page request on the same stock; null changes neither.
void CVqView::SetCutStock(const StockInfo* stock) {
    if (!stock) return;
    if (m_pCurrentCut) m_pCurrentCut->SetStockRecord(stock);
    m_pageRequest.m_code = stock->m_code;
}

// Appends to the caller's list and returns its whole length, not the number added.
int CVqView::CollectObjects(std::vector<StockInfo*>& list) {
    if (StockInfo* stock = GetCurrentStockRecord()) list.push_back(stock);
    return static_cast<int>(list.size());
}

// An own cut hides a borrowed one of the same kind. The result is null if neither exists.
CVqDrawObj* CVqView::CutOf(CutKind kind) const {
    const int i = static_cast<int>(kind);
    return m_ownCuts[i] ? m_ownCuts[i].get() : m_sharedCuts[i];
}

CVqDrawObj* CVqView::GetKLineCut(int state) {
    if (state != kPageKLine && state != kPageIndexKLine) return nullptr;
    return CutOf(CutKind::KLine);
}

// For page states without a case here, the answer is true only for a null cut.
BOOL CVqView::IsCutOfPageState(CVqDrawObj* cut) {
    switch (m_nPageState) {
    case kPageIntraday: return cut == GetOwnCut(CutKind::Intraday);
    case kPageKLine:
    case kPageIndexKLine: return cut == GetOwnCut(CutKind::KLine);
    case kPageIndexTrend:
    case kPageIndexLead: return cut == GetOwnCut(CutKind::IndexTrend);
    case kPageIndexADL: return cut == GetOwnCut(CutKind::IndexADL);
    default: return cut == nullptr;
    }
}

BOOL CVqView::IsCurrentCutOneOf(CVqDrawObj* a, CVqDrawObj* b, CVqDrawObj* other) {
    // A null third argument means the current cut. If there is none either, a null a or b counts
    // as a match.
    CVqDrawObj* cut = other ? other : m_pCurrentCut;
    return cut == a || cut == b;
}

// ---- linking ----

int CVqView::LinkTo(CVqView* other) {
    // Borrows from another host. The cut pointers are copied once, so cuts the other host makes
    // later are not seen here, while memory block and history are reached through pointers and
    // stay current. Linking to itself counts as success and changes nothing.
    if (!other) return 0;
    if (other == this) return 1;
    // Removes this host from the previous source's list first. It also cuts off the hosts that
    // were borrowing from this one.
    Unlink();
    for (int i = 0; i < kSharedCutKinds; ++i) m_sharedCuts[i] = other->m_ownCuts[i].get();
    m_pSharedMemory = &other->m_memoryBlock;
    m_pLinkedHistory = &other->m_history;
    m_pLinkedTo = other;
    // The source needs this back reference to clear the borrowed pointers when it frees a cut or
    // unlinks.
    other->m_linkedFrom.push_back(this);
    return 1;
}

// The order matters: borrowing hosts, then this host's own pointers and object list, give up the
// cut before its contents are deleted and the object destroyed. The slot is passed by reference
// and ends up null.
void CVqView::FreeOwnCut(std::unique_ptr<CVqDrawObj>& cut) {
    if (!cut) return;
    ForgetSharedCut(cut.get());
    ForgetObject(cut.get());
    RemoveObject(cut.get());
    cut->DeleteContents();
    cut.reset();
}

// In each borrowing host the cut can sit in a shared slot, be the current cut and be listed for
// drawing, so it is cleared from those three places.
void CVqView::ForgetSharedCut(const CVqDrawObj* cut) {
    for (CVqView* other : m_linkedFrom) {
        for (CVqDrawObj*& shared : other->m_sharedCuts)
            if (shared == cut) shared = nullptr;
        if (other->m_pCurrentCut == cut) other->m_pCurrentCut = nullptr;
        std::erase(other->m_objects, cut);
    }
}

// ---- history ----

void CVqView::AddHistoryEntry(const CStockParam& request, StockInfo* stock, std::unique_ptr<CVqDrawObj> cut) {
    // The entry takes ownership of the cut and goes to the end, so a lower index means an older
    // page.
    auto entry = std::make_unique<PageHistoryEntry>();
    entry->request = request;
    entry->stock = stock;
    entry->cut = std::move(cut);
    m_history.push_back(std::move(entry));
}

// Matches by cut or by request, and a null argument leaves its test out. Requests are compared as
// whole records, so the same stock and page with another period does not match.
PageHistoryEntry* CVqView::FindHistoryEntry(PageHistory* history, CVqDrawObj* cut, const CStockParam* request) {
    if (!history) return nullptr;
    for (const auto& entry : *history) {
        if ((cut && entry->cut.get() == cut) ||
            (request && std::memcmp(&entry->request, request, sizeof(CStockParam)) == 0))
            return entry.get();
    }
    // Falls back to the linked host's history. The recursion stops there because the history then
    // equals m_pLinkedHistory.
    if (history != m_pLinkedHistory && m_pLinkedHistory) return FindHistoryEntry(m_pLinkedHistory, cut, request);
    return nullptr;
}

// Takes an entry out of the history and hands its ownership to the caller. Mode 0 takes the one
// after the cut's entry, 1 the one before, any other value the entry itself: for a cut at index 2
// of 4 these are 3, 1 and 2. Without such a neighbour the linked history is searched, and then the
// result is null.
std::unique_ptr<PageHistoryEntry> CVqView::StepHistory(PageHistory* history, CVqDrawObj* cut, int mode) {
    if (history) {
        const auto it = std::find_if(history->begin(), history->end(),
                                     [cut](const auto& entry) { return entry->cut.get() == cut; });
        if (it != history->end()) {
            const auto at = it - history->begin();
            // For the first entry mode 1 gives -1, and for the last one mode 0 gives the size; the
            // range check below rejects both.
            const auto wanted = mode == 0 ? at + 1 : mode == 1 ? at - 1 : at;
            if (wanted >= 0 && wanted < static_cast<std::ptrdiff_t>(history->size())) {
                std::unique_ptr<PageHistoryEntry> entry = std::move((*history)[static_cast<size_t>(wanted)]);
                history->erase(history->begin() + wanted);
                return entry;
            }
        }
    }
    if (m_pLinkedHistory && m_pLinkedHistory != history) return StepHistory(m_pLinkedHistory, cut, mode);
    return nullptr;
}

int CVqView::DeleteCurrentHistoryEntry() {
    if (!m_pCurrentCut) return 0;
    // Mode 2 removes the current cut's own entry. FreeOwnCut then also resets m_pCurrentCut,
    // because it names that cut.
    if (auto entry = StepHistory(&m_history, m_pCurrentCut, 2)) FreeOwnCut(entry->cut);
    return 1;
}

// Returns 1 when the command is used up, 0 when there is no earlier page.
int CVqView::GoBack() {
    if (!m_pCurrentCut) return AllowsEmptyPage() ? 1 : 0;
    // A visible cursor uses up the first step back: it is hidden and the page stays.
    if (m_pCurrentCut->HideCursor()) return 1;
    std::unique_ptr<PageHistoryEntry> entry = StepHistory(&m_history, m_pCurrentCut, 1);
    if (!entry) return 0;
    CStockParam request = entry->request;
    // For an ordinary stock the entry's record supplies the code; for an index the code stored in
    // the request is kept.
    if (entry->stock && !IsIndexStock(entry->stock)) request.m_code = entry->stock->m_code;
    ShowPage(request, TRUE, TRUE, 0, FALSE);
    LayoutCurrentCut(0);
    if (m_pCurrentCut) m_pCurrentCut->Refresh();
    // Needs FreeOwnCut rather than the entry's destructor, so that pointers to the cut are dropped
    // and its contents deleted first.
    FreeOwnCut(entry->cut);
    return 1;
}

// Null asks for the current state. With a request the state is worked out from its id alone, and
// m_nPageState does not change.
int CVqView::GetPageState(const CStockParam* request) {
    if (!request) return m_nPageState;
    switch (request->m_lId) {
    case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29: return kPageIndexTrend;
    case 18: case 27: return kPageIndexLead;
    case 21: case 22: case 23: case 30: case 31: case 32: return kPageIndexADL;
    case 36: return kPageIndexKLine;
    case 96: case 113: case 115: return kPageIntraday;
    case 105: return kPageKLine;
    case 114: return kPageStarField;
    case 116: return kPageGann;
    default: return kPageNone;
    }
}

// ---- showing pages ----

std::unique_ptr<CVqDrawObj> CVqView::MakeCut(CutKind kind, StockInfo* stock, int flags, int figure) {
    // Builds a cut through the registry, or returns null if the kind has no creator. The page
    // request and state are copied into the creation record, so both must be set before the call.
    // The caller receives ownership.
    const auto it = Creators().find(kind);
    if (it == Creators().end()) return nullptr;
    CutCreation creation;
    creation.host = this;
    creation.stock = stock;
    creation.request = m_pageRequest;
    creation.pageState = m_nPageState;
    creation.flags = flags;
    creation.figure = figure;
    return it->second(creation);
}

// Shared by the Show methods. An existing cut, own or borrowed, is reused and brought to the new
// stock by giveStock; a new one received its stock at creation, so giveStock is not run. A missing
// creator returns 0 and leaves m_pCurrentCut untouched.
template <typename Show>
int CVqView::ShowCut(CutKind kind, StockInfo* stock, int flags, Show&& giveStock) {
    auto& own = m_ownCuts[static_cast<int>(kind)];
    CVqDrawObj* cut = CutOf(kind);
    if (cut) {
        m_pCurrentCut = cut;
        cut->OnInitialUpdate(this, 1);
        giveStock(cut);
    } else {
        own = MakeCut(kind, stock, flags);
        if (!own) return 0;  // no page class for this kind yet
        cut = own.get();
        cut->OnInitialUpdate(this, 1);
        m_pCurrentCut = cut;
    }
    OnCutShown(cut, cut->GetStockRecord(), 0);
    return 1;
}

int CVqView::ShowKLinePage(StockInfo* stock, int) {
    const int period = GetPeriod();
    return ShowCut(CutKind::KLine, stock, 0, [stock, period](CVqDrawObj* cut) {
        // A K-line shown again in another period (F7, F8, the period
        // commands) changes to it as its own period key does.
        if (period >= 1 && period <= 10 && cut->ShownPeriod() != period) cut->OnPageKey(VK_F8, period, period);
        // The stock follows the period change, so the cut takes the new stock with the requested
        // period already in place.
        cut->ChangeStock(stock);
    });
}

int CVqView::ShowIntradayPage(StockInfo* stock) {
    return ShowCut(CutKind::Intraday, stock, kStockPageFlags, [stock](CVqDrawObj* cut) { cut->ChangeStock(stock); });
}

int CVqView::ShowIndexTrendPage(StockInfo* stock) {
    return ShowCut(CutKind::IndexTrend, stock, 0, [stock](CVqDrawObj* cut) { cut->ChangeStock(stock); });
}

int CVqView::ShowIndexADLPage(StockInfo* stock) {
    auto& own = m_ownCuts[static_cast<int>(CutKind::IndexADL)];
    // The ADL page is made anew for each request (its parameter is the
    // request's second word).
    FreeOwnCut(own);
    // The borrowed slot must be emptied too, or CutOf would return the other host's cut and
    // ShowCut would reuse it.
    m_sharedCuts[static_cast<int>(CutKind::IndexADL)] = nullptr;
    // With both slots empty ShowCut always builds, so the callback has nothing to do. The
    // parameter is the low word: 0x00300015 passes 0x0015.
    return ShowCut(CutKind::IndexADL, stock, m_pageRequest.m_lKind & 0xFFFF, [](CVqDrawObj*) {});
}

int CVqView::ShowMultiIndexPage(CutKind entry, StockInfo* stock) {
    return ShowCut(entry, stock, 0, [stock](CVqDrawObj* cut) { cut->ChangeStock(stock); });
}

int CVqView::ShowSHSZIndexPage(StockInfo* stock) {
    return ShowCut(CutKind::SHSZIndex, stock, 0, [stock](CVqDrawObj* cut) { cut->ChangeStock(stock); });
}

int CVqView::ShowStarFieldPage(StockInfo* stock) {
    // Fills in a default before ShowCut, because MakeCut copies m_pageRequest into the new cut's
    // creation record.
    if (m_pageRequest.m_lKind == 0) m_pageRequest.m_lKind = 0x8100;
    return ShowCut(CutKind::StarField, stock, kStockPageFlags, [](CVqDrawObj*) {});
}

int CVqView::ShowGannPage(StockInfo* stock) {
    return ShowCut(CutKind::Gann, stock, 0, [stock](CVqDrawObj* cut) { cut->ChangeStock(stock); });
}

// The panel is built once and then reused; stock and figure matter only for the first call, as a
// reused panel ignores both.
int CVqView::ShowRightPanelPage(StockInfo* stock, int figure) {
    if (m_rightPanel) {
        m_rightPanel->OnInitialUpdate(this, 1);
        m_pCurrentCut = m_pPanelObj = m_rightPanel.get();
        if (IsAlternateLayout()) m_nPageState = kPageRightPanel;
        return 1;
    }
    if (!stock) {
        // Without a stock the one named by the page request is used, and its code is written back
        // so that the request matches the record found.
        stock = FindStock(&m_pageRequest.m_code, true);
        if (!stock) return 0;
        m_pageRequest.m_code = stock->m_code;
    }
    // A figure of 0 means to derive it from the request's id.
    if (!figure) figure = GetPageState(&m_pageRequest);
    m_rightPanel = MakeCut(CutKind::RightPanel, stock, 0, figure);
    if (!m_rightPanel) return 0;
    m_rightPanel->OnInitialUpdate(this, 1);
    m_pCurrentCut = m_pPanelObj = m_rightPanel.get();
    m_nPageState = kPageRightPanel;
    return 1;
}

// In host mode 1 a table is reused if possible, first from a history entry with exactly this
// request, then from the own slot. In other modes the old table is freed and built anew on each
// call.
int CVqView::ShowRightTable(StockInfo* stock) {
    auto& table = m_ownCuts[static_cast<int>(CutKind::RightTable)];
    if (IsHostMode(1)) {
        if (PageHistoryEntry* entry = FindHistoryEntry(&m_history, nullptr, &m_pageRequest); entry && entry->cut) {
            // The cut stays owned by its history entry; m_pCurrentCut only points to it.
            m_pCurrentCut = entry->cut.get();
            m_pCurrentCut->OnInitialUpdate(this, 1);
            m_pCurrentCut->ChangeStock(stock);
            OnCutShown(m_pCurrentCut, m_pCurrentCut->GetStockRecord(), 0);
            return 1;
        }
        if (!table) table = MakeCut(CutKind::RightTable, stock, 0);
        if (!table) return 0;
        table->OnInitialUpdate(this, 1);
        m_pCurrentCut = table.get();
        OnCutShown(m_pCurrentCut, m_pCurrentCut->GetStockRecord(), 0);
        return 1;
    }
    FreeOwnCut(table);
    table = MakeCut(CutKind::RightTable, stock, 0);
    if (!table) return 0;
    table->OnInitialUpdate(this, 1);
    m_pCurrentCut = table.get();
    return 1;
}

// The number is stored as the request's id in any case, but the code changes only if the number
// belongs to a major index.
int CVqView::SetStockByNumber(int number) {
    if (!m_pDataOwner) return 0;
    m_pageRequest.m_lId = number;
    if (const StockInfo* stock = GetMajorIndexStock(number)) m_pageRequest.m_code = stock->m_code;
    return 1;
}

// Shows the page a request asks for. The kind is first fitted to the stock, then the old page is
// detached, the request stored and the matching Show method run. The results of the Show methods
// are not used: 1 means the request was carried through, not that a cut exists, so callers test
// m_pCurrentCut as GoBack does. An unknown stock, no data owner, a non-chart kind, a hook taking
// over or an unlisted kind gives 0.
int CVqView::ShowPage(const CStockParam& given, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) {
    CStockParam request = given;
    BeforeShowPage(&request, withStock, activate, c);
    if (!IsHostMode(2)) {
        LayoutCurrentCut(0);
        HideHistoryWindow();
    }
    if (!m_pDataOwner) return 0;

    StockInfo* stock = nullptr;
    // A reference into the local copy: each change to kind below rewrites the request that is
    // stored and later kept as m_lastRequest.
    LONG& kind = request.m_lId;
    if (withStock && !IsStocklessKind(kind)) {
        stock = FindRequestStock(request);
        if (!stock) return 0;
        const bool index = IsIndexStock(stock);
        const int indexKind = GetMajorIndexNumber(&stock->m_code);
        if (TestMode(0x400)) {
            // This mode overrides the kind asked for and shows intraday whatever the stock is.
            kind = 96;
        } else if (kind == 114 || kind == 116) {
        } else if (kind == 36 || kind == 105) {
            // The K-line kind follows the stock: 105 for an index becomes 36, and 36 for an
            // ordinary stock becomes 105.
            kind = index ? 36 : 105;
        } else if (kind == 96 || kind == 113 || kind == 115) {
            // An index has its own page number in place of the plain intraday kinds, unless the
            // host flag keeps the intraday page.
            if (index && !TestHostFlag(0x10000)) kind = indexKind;
        } else if (kind != 272 && !InRange(kind, 16, 34) && index) {
            kind = indexKind;
            // Reached when the index's own number is itself an intraday kind; the extra bits are
            // added to what m_lKind already holds.
            if (kind == 96 || kind == 113 || kind == 115) request.m_lKind |= 0x30;
        }
    }
    // Comes after the mapping so that it overrides whatever kind the stock led to.
    if (forceIntraday) kind = 96;

    if (!IsChartKind(request)) {
        // A host that may not stay empty records a K-line request here, but the result is still 0.
        if (!AllowsEmptyPage() && !m_pCurrentCut) {
            kind = 105;
            SetPageRequest(request);
            PageHookA(&request);
            PageHookB();
        } else if (m_nPageState == kPageKLine || m_nPageState == kPageIndexKLine) {
            ResetHost(1);
            SetPageRequest(request);
            ClearSteppingList();
            ShowKLinePage(stock, 0);
        }
        return 0;
    }

    // The order below matters: the old cut is detached while it is still current, and the
    // rewritten request must be stored before the switch, because the Show methods and MakeCut
    // read m_pageRequest.
    m_nPageState = kPageNone;
    ResetHost(1);
    SetPageRequest(request);
    PageHookA(&request);
    PageHookB();
    // The hook can take over the page. The function then stops before any cut is shown, and
    // m_lastRequest keeps the previous request.
    if (AcceptPageHook()) return 0;
    AfterPageRequest();

    switch (kind) {
    case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29: case 40:
        // In the branches that set a page state, this happens before the Show call, because
        // MakeCut copies it into the new cut.
        m_nPageState = kPageIndexTrend;
        ShowIndexTrendPage(stock);
        break;
    case 18: case 27:
        m_nPageState = kPageIndexLead;
        ShowIndexTrendPage(stock);
        break;
    case 21: case 22: case 23: case 30: case 31: case 32:
        m_nPageState = kPageIndexADL;
        ShowIndexADLPage(stock);
        break;
    case 24: m_nPageState = kPageMultiIndex; ShowMultiIndexPage(CutKind::MultiIndexA, stock); break;
    case 33: m_nPageState = kPageMultiIndex; ShowMultiIndexPage(CutKind::MultiIndexB, stock); break;
    case 34: m_nPageState = kPageMultiIndex; ShowSHSZIndexPage(stock); break;
    case 36:
    case 105:
        m_nPageState = kind == 36 ? kPageIndexKLine : kPageKLine;
        // A single-stock page drops the stepping list, so StepStock goes to the data owner for
        // neighbours until a new list is set.
        ClearSteppingList();
        ShowKLinePage(stock, 0);
        break;
    case 96: case 113: case 115:
        m_nPageState = kPageIntraday;
        ClearSteppingList();
        ShowIntradayPage(stock);
        break;
    case 97: case 98: case 99: case 101: case 102: case 103: case 104:
        m_nPageState = kPageOfView;
        ShowPageView(stock);
        break;
    case 114: m_nPageState = kPageStarField; ClearSteppingList(); ShowStarFieldPage(stock); break;
    case 116: m_nPageState = kPageGann; ClearSteppingList(); ShowGannPage(stock); break;
    case 130: m_nPageState = kPageOfView; ShowPageKind130(stock); break;
    case 131: m_nPageState = kPageOfView; ShowPageKind131(stock); break;
    case 132: m_nPageState = kPageOfView; ShowRightTable(stock); break;
    case 134: case 135: case 136: case 137: case 144: m_nPageState = kPageOfView; ShowPageKind134(stock); break;
    case 153: m_nPageState = kPageOfView; ShowPageKind153(stock); break;
    case 80: {
        const LONG sub = request.m_lKind;
        // A sub value of 104 does nothing here. For 28490 the page object is still fetched but not
        // run.
        if (sub != 104)
            if (CVqBase* object = GetPageObject80(request); object && sub != 28490) RunPageObject80(object, 1);
        break;
    }
    case 256: ShowPageKind256(request); break;
    case 272:
        // Only the low byte is tested, so 0x014A matches as well as 0x4A, the code of 'J'.
        if ((request.m_lKind & 0xFF) == 'J') {
            ShowPageKind272J(request);
        } else {
            m_nPageState = kPageKind272;
            ShowPageKind272(stock);
        }
        break;
    case 304: case 320: ShowPageKind304(request); break;
    // Nothing to show for these two, but unlike the default they still reach the closing steps and
    // return 1.
    case 112: case 288: break;
    default: return 0;  // the request ends here
    }

    if (withStock && activate) m_pDataOwner->RefreshPage(0, 0);
    PageHookB();
    AfterShowPage(1);
    // Set only when the request was carried through, and with the kind as rewritten above, not as
    // given.
    m_lastRequest = request;
    return 1;
}

// ---- page documents ----

void CVqView::SerializePageHeader(CArchive& ar) {
    // Both values are stored as LONG in this order, state before mode; reading must keep the same
    // order and width or the data after them is misread.
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nPageState) << static_cast<LONG>(m_nHostMode);
    } else {
        LONG state = 0, mode = 0;
        ar >> state >> mode;
        m_nPageState = state;
        m_nHostMode = mode;
    }
}

void CVqView::SerializeCurrentCut(CArchive& ar) {
    if (ar.IsStoring()) {
        // The leading byte tells the reader whether cut data follows.
        ar << static_cast<BYTE>(m_pCurrentCut ? 1 : 0);
        if (m_pCurrentCut) m_pCurrentCut->Serialize(ar);
        return;
    }
    BYTE present = 0;
    ar >> present;
    // The cut must already exist and be current before loading, for instance through
    // CreateCutForState and AdoptCut, since its data can only be read by the cut itself.
    if (present == 1 && m_pCurrentCut) m_pCurrentCut->Serialize(ar);
}

// Looks for a registered creator for the index pages; other states answer TRUE without a look at
// the registry.
BOOL CVqView::CanShowRequest(const CStockParam& request) {
    CutKind kind;
    switch (GetPageState(&request)) {
    case kPageIndexTrend: case kPageIndexLead: kind = CutKind::IndexTrend; break;
    case kPageIndexADL: kind = CutKind::IndexADL; break;
    case kPageMultiIndex:
        kind = request.m_lId == 34 ? CutKind::SHSZIndex : request.m_lId == 33 ? CutKind::MultiIndexB : CutKind::MultiIndexA;
        break;
    default: return TRUE;
    }
    return Creators().count(kind) != 0;
}

// Chooses the cut from m_nPageState; the request only tells the multi-index pages apart, 34, 33 or
// the rest. The result is not installed in the host, which is AdoptCut's part. If no cut could be
// made, kind is -1.
CVqView::CutForState CVqView::CreateCutForState(const CStockParam& request) {
    CutKind kind;
    switch (m_nPageState) {
    case kPageIntraday: kind = CutKind::Intraday; break;
    case kPageIndexTrend: case kPageIndexLead: kind = CutKind::IndexTrend; break;
    case kPageIndexADL: kind = CutKind::IndexADL; break;
    case kPageMultiIndex:
        kind = request.m_lId == 34 ? CutKind::SHSZIndex : request.m_lId == 33 ? CutKind::MultiIndexB : CutKind::MultiIndexA;
        break;
    case kPageRightPanel: kind = CutKind::RightPanel; break;
    default:
        // States inside this range without a case of their own get a K-line cut; those outside get
        // an empty result.
        if (m_nPageState < kPageIntraday || m_nPageState > kPageRightPanel) return {};
        kind = CutKind::KLine;
        break;
    }
    CutForState made;
    made.cut = MakeCut(kind, nullptr, 0);
    made.kind = made.cut ? static_cast<int>(kind) : -1;
    return made;
}

// Takes ownership of the made cut and makes it current. The old cut in the slot is freed first, so
// pointers to it are gone before the new one moves in. An empty result returns null and changes
// nothing.
CVqDrawObj* CVqView::AdoptCut(CutForState&& made) {
    if (!made.cut || made.kind < 0) return nullptr;
    auto& own = m_ownCuts[static_cast<size_t>(made.kind)];
    FreeOwnCut(own);
    own = std::move(made.cut);
    m_pCurrentCut = own.get();
    return m_pCurrentCut;
}

// Ignores null and targets already listed, so a target is not handed the same answer twice.
void CVqView::AddAnswerTarget(CVqAnswerTarget* target) {
    if (!target || std::find(m_answerTargets.begin(), m_answerTargets.end(), target) != m_answerTargets.end()) return;
    m_answerTargets.push_back(target);
}

BOOL CVqView::IsAnswerTarget(const CVqAnswerTarget* target) const {
    return std::find(m_answerTargets.begin(), m_answerTargets.end(), target) != m_answerTargets.end();
}

// Visible objects of the list get the answer first, then the registered targets. An object that is
// in both is served once; one that is listed but hidden still gets the answer if it registered as
// a target.
void CVqView::HandAnswerToObjects(const CommNotify* answer) {
    for (const auto& o : m_objects) {
        if (o->IsVisible()) o->OnData(answer, this);
    }
    // A target may change the lists while it takes the answer.
    const std::vector<CVqAnswerTarget*> targets = m_answerTargets;
    for (CVqAnswerTarget* target : targets) {
        // Must precede any use of the pointer: a target served earlier may have removed this one,
        // and it may no longer exist.
        if (!IsAnswerTarget(target)) continue;
        auto* object = dynamic_cast<CVqDrawObj*>(target);
        const bool listed = object && std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
        if (listed && object->IsVisible()) continue;
        target->OnData(answer, this);
    }
}

void CVqView::RemoveAnswerTarget(CVqAnswerTarget* target) {
    m_answerTargets.erase(std::remove(m_answerTargets.begin(), m_answerTargets.end(), target), m_answerTargets.end());
}

// Takes the position in screen coordinates, and menu must point to a CMenu. An owner without a
// window is replaced by the host's window. Returns 1 once the menu was put up, even if nothing was
// chosen.
int CVqView::TrackMenu(UINT flags, int x, int y, void* menu, CWnd* owner, int, int) {
    auto* popup = static_cast<CMenu*>(menu);
    CWnd* target = owner && owner->GetSafeHwnd() ? owner : GetWindowObject();
    if (!popup || !popup->GetSafeHmenu() || !target || !target->GetSafeHwnd()) return 0;
    // The handle is kept because the menu runs its own message loop, during which the window can
    // be destroyed; IsWindow checks for that before the command is sent.
    const HWND window = target->GetSafeHwnd();
    const UINT chosen = static_cast<UINT>(popup->TrackPopupMenu(flags | TPM_RETURNCMD, x, y, target));
    if (chosen && ::IsWindow(window)) ::SendMessage(window, WM_COMMAND, chosen, 0);
    return 1;
}

// Takes a logical point and converts it to device and then screen coordinates, as the menu call
// expects. Returns the chosen command, or 0 if the menu was dismissed or could not be shown.
UINT CVqView::TrackPopupMenu(CMenu* menu, CPoint point, UINT flags) {
    CWnd* window = GetWindowObject();
    if (!menu || !window || !window->GetSafeHwnd()) return 0;
    CPoint screen = LogicalToDevice(point);
    window->ClientToScreen(&screen);
    // TPM_RETURNCMD makes the call return the chosen id, so the WM_COMMAND is sent explicitly
    // below.
    const UINT chosen = static_cast<UINT>(menu->TrackPopupMenu(flags | TPM_RETURNCMD, screen.x, screen.y, window));
    if (chosen) window->SendMessage(WM_COMMAND, chosen, 0);
    return chosen;
}
