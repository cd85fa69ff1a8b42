// Frame windows and our own MDI host.
#include <algorithm>
#include <map>

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuPrompt.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TileLayout.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/detail/UiPrivate.h"

const CRect rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// WM_MDITILE's wParam: windows one above the other (else side by side);
// many windows make a grid (platform/ui/TileLayout.h).
constexpr WPARAM kTileHorizontal = 0x0001;

// Resource strings hold several fields separated by line feeds; "Plan\nPlan document" gives
// "Plan". A string without a line feed is returned whole.
CString FirstField(UINT id) {
    const CString full = LoadStringResource(id);
    const int nl = full.Find('\n');
    return nl < 0 ? full : full.Left(nl);
}

// Sets the text only when it differs. Titles are recomputed on every activation, and each
// WM_SETTEXT of a top-level frame repaints its menu bars.
void UpdateTitle(CWnd* w, const CString& title) {
    CString cur;
    w->GetWindowText(cur);
    if (cur != title) w->SetWindowText(title);
}

}  // namespace

// The MDI client's state, kept by window handle so that the client's
// handling works on whichever object holds the window (a holder that took
// the window over passes messages on through MDIClientDefWindowProc).
struct MdiClientState {
    // The front entry is what Activate takes as the window active until now, so code that changes
    // the front by hand also decides who is told about the next activation.
    std::vector<HWND> order;  // activation order, active first
    // Belongs to the host and not to one child: while it is set, the next child activated is
    // filled to the area too.
    bool maximized = false;
    std::vector<HWND> minimised;  // in the order they were minimised: their places along the bottom
    // Counts the default placements handed out; DefaultChildRect takes it modulo 8.
    int cascade = 0;
    HMENU frameMenu = nullptr;  // the menu the active child asked the frame to show
};

namespace {

std::map<HWND, MdiClientState>& MdiClients() {
    static std::map<HWND, MdiClientState> clients;
    return clients;
}

// Null for a window that is no MDI client, or whose client is already destroyed. The pointer stays
// valid while other clients are added, but not past this client's WM_NCDESTROY. Code that sends
// messages in between has to fetch it again.
MdiClientState* MdiStateOf(HWND client) {
    auto it = MdiClients().find(client);
    return it == MdiClients().end() ? nullptr : &it->second;
}

// The rectangle the children live in: the client less its edge.
CRect ChildArea(CWnd* client) {
    CRect rc;
    client->GetClientRect(&rc);
    // The edge is painted inside the client rectangle, so it has to be taken off here. A client
    // smaller than its two edges would turn the rectangle inside out; the clamps below make it
    // empty instead.
    if (client->GetExStyle() & WS_EX_CLIENTEDGE) rc.DeflateRect(kMdiClientEdge, kMdiClientEdge);
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

// Skips handles that no longer have an object. The cast relies on the order holding nothing but
// MDI child frames.
CMDIChildWnd* ActiveChild(const MdiClientState& st) {
    for (HWND h : st.order)
        if (CWnd* w = CWnd::FromHandle(h)) return static_cast<CMDIChildWnd*>(w);
    return nullptr;
}

void Forget(MdiClientState& st, HWND h) { st.order.erase(std::remove(st.order.begin(), st.order.end(), h), st.order.end()); }

// The styles change before the move because the size handling reads them: with WS_MAXIMIZE set,
// MdiCaptionHeight is 0 and RecalcLayout gives the view the whole frame.
void Fill(CWnd* client, CWnd* child) {
    const CRect rc = ChildArea(client);
    child->ModifyStyle(WS_MINIMIZE, WS_MAXIMIZE);
    child->MoveWindow(&rc);
}

// The window style decides whether a child is minimised; the minimised list keeps only the order
// of the places, and PlaceMinimised corrects it against the style.
bool IsMinimised(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    return w && ::IsWindow(h) && (w->GetStyle() & WS_MINIMIZE);
}

// Minimised children line up along the bottom of the area, left to right,
// rows going up when one is full.
void PlaceMinimised(CWnd* client, MdiClientState& st) {
    // Children that were restored, filled or destroyed since the last call drop out here, so the
    // ones after them close up the gap.
    st.minimised.erase(std::remove_if(st.minimised.begin(), st.minimised.end(), [](HWND h) { return !IsMinimised(h); }),
                       st.minimised.end());
    const CRect area = ChildArea(client);
    // At least one per row, as the row and column below divide by it. With three to a row, the
    // child at index 4 lands in row 1, column 1, one caption height above the bottom row.
    const int perRow = std::max(1, static_cast<int>(area.Width()) / kMinimisedChildWidth);
    // A copy, because moving a child sends it messages whose handlers may change the list; each
    // handle is looked up again for the same reason.
    const std::vector<HWND> minimised = st.minimised;
    for (size_t i = 0; i < minimised.size(); ++i) {
        CWnd* c = CWnd::FromHandle(minimised[i]);
        if (!c) continue;
        const int row = static_cast<int>(i) / perRow, column = static_cast<int>(i) % perRow;
        c->MoveWindow(area.left + column * kMinimisedChildWidth, area.bottom - (row + 1) * kMdiCaptionHeight,
                      kMinimisedChildWidth, kMdiCaptionHeight);
    }
}

void Activate(CWnd* client, HWND h);

// A child was minimised: it becomes its caption band at the bottom, and
// when it was the active one the next child that is not minimised comes
// forward (none left: nothing is maximised any more).
void MinimiseChild(CWnd* client, MdiClientState& st, HWND h) {
    // The minimised style has to be on the child before this is called; otherwise nothing happens.
    // A second call for the same child keeps its place in the row.
    if (!IsMinimised(h)) return;
    if (std::find(st.minimised.begin(), st.minimised.end(), h) == st.minimised.end()) st.minimised.push_back(h);
    PlaceMinimised(client, st);
    if (st.order.empty() || st.order.front() != h) return;
    const auto next = std::find_if(st.order.begin(), st.order.end(), [&](HWND other) {
        return other != h && ::IsWindow(other) && !IsMinimised(other);
    });
    // With no other child to bring forward, the minimised one stays at the front of the order and
    // so still counts as the active child.
    if (next == st.order.end()) {
        st.maximized = false;
        return;
    }
    const HWND forward = *next;
    Activate(client, forward);
    // The activation messages may have ended the client, so the state is fetched again and st is
    // not used from here on.
    MdiClientState* now = MdiStateOf(client->m_hWnd);
    if (!now) return;
    // The minimised child goes to the back of the activation order.
    if (std::find(now->order.begin(), now->order.end(), h) != now->order.end()) {
        // With the order A, B, C and A minimised, Activate leaves B, A, C, and this makes it B, C,
        // A. Otherwise a step to the next window would go straight back to the minimised one.
        Forget(*now, h);
        now->order.push_back(h);
    }
}

// Makes h the front of the order, fills it if the host is maximised, raises it, then tells the old
// and the new child in that order. The state is not used after the first message is sent, since a
// handler may destroy either child or the client.
void Activate(CWnd* client, HWND h) {
    MdiClientState* st = MdiStateOf(client->m_hWnd);
    CWnd* next = CWnd::FromHandle(h);
    if (!st || !next) return;
    // Read before h is added below: for an empty order old must be null, or h would be taken for
    // the child already active and get no WM_MDIACTIVATE.
    HWND old = st->order.empty() ? nullptr : st->order.front();
    if (std::find(st->order.begin(), st->order.end(), h) == st->order.end()) st->order.push_back(h);
    // The child already in front is just raised; no message goes out and the focus stays where it
    // is.
    if (old == h) {
        next->BringWindowToTop();
        return;
    }
    Forget(*st, h);
    st->order.insert(st->order.begin(), h);
    if (st->maximized) {
        // Has to be read before Fill, which takes WS_MINIMIZE away. A child that leaves the bottom
        // row this way needs the row laid out again.
        const bool wasMinimised = IsMinimised(h);
        Fill(client, next);
        if (wasMinimised) PlaceMinimised(client, *st);
    }
    next->BringWindowToTop();
    // Both messages carry the same pair, wParam the child left and lParam the child entered. The
    // receiver compares lParam with its own handle to learn which of the two it is.
    if (CWnd* o = CWnd::FromHandle(old))
        o->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(h));
    if (IsWindow(h)) {
        next->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(h));
        if (IsWindow(h)) next->SetFocus();
    }
}

// The default placement of a new child: cascaded, three quarters of the area.
CRect DefaultChildRect(CWnd* client, MdiClientState& st) {
    const CRect area = ChildArea(client);
    // The offset runs 0, 24, up to 168 and then starts over. In an area of 800 by 600 the third
    // child lies 48 to the right and down and is 600 by 450. The minimums of 200 and 150 hold even
    // if the area is smaller.
    const int step = (st.cascade++ % 8) * 24;
    return CRect(area.left + step, area.top + step, area.left + step + std::max(200, area.Width() * 3 / 4),
                 area.top + step + std::max(150, area.Height() * 3 / 4));
}

// Answers WM_MDICREATE with the new window's handle, or 0 on failure. The object comes from the
// caller and must not have a window yet.
LRESULT CreateChild(CWnd* client, const MDICREATESTRUCT* cs) {
    MdiClientState* st = MdiStateOf(client->m_hWnd);
    if (!st || !cs || !cs->pChild || cs->pChild->GetSafeHwnd()) return 0;
    // A default position takes the default rectangle; nothing is added to it.
    const CRect rc = cs->x == CW_USEDEFAULT ? DefaultChildRect(client, *st)
                                            : CRect(cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy);
    // WS_VISIBLE is taken out so that the child is made hidden. CMDIChildWnd::Create still has the
    // caller's style and shows the child through ActivateFrame once it is in the activation order.
    if (!cs->pChild->CreateEx(WS_EX_MDICHILD, cs->szClass, cs->szTitle,
                              (cs->style | WS_CHILD) & ~(WS_VISIBLE | WS_POPUP), rc, client, 0,
                              reinterpret_cast<LPVOID>(cs->lParam)))
        return 0;
    // The creation may have ended the client's life.
    if ((st = MdiStateOf(client->m_hWnd)) == nullptr) return 0;
    // Added at the back, so with other children open it waits there until it is activated. The
    // first child is at the front at once.
    st->order.push_back(cs->pChild->m_hWnd);
    return reinterpret_cast<LRESULT>(cs->pChild->m_hWnd);
}

// Cascades or tiles all children and ends the maximised state. The copied order is walked from the
// back, so the active child gets the last place: with three children cascaded, the rearmost lies
// at offset 0 and the active one at 48.
void ArrangeChildren(CWnd* client, MdiClientState& st, UINT message, WPARAM wParam) {
    st.maximized = false;
    const CRect rc = ChildArea(client);
    int i = 0;
    const std::vector<HWND> order = st.order;
    // One tile per entry of the order. A handle without an object is skipped below but still uses
    // up its index, so the index stays within the list.
    const std::vector<CRect> tiles =
        TileRects(rc, static_cast<int>(order.size()), (wParam & kTileHorizontal) != 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it, ++i) {
        CWnd* c = CWnd::FromHandle(*it);
        if (!c) continue;
        c->ModifyStyle(WS_MAXIMIZE, 0);
        if (message == WM_MDICASCADE)
            c->MoveWindow(rc.left + i * 24, rc.top + i * 24, rc.Width() * 3 / 4, rc.Height() * 3 / 4);
        else
            c->MoveWindow(&tiles[static_cast<size_t>(i)]);
    }
}

// Two nested frames of one pixel each, shadow and highlight outside, dark shadow and face inside,
// which together give the sunken look.
void PaintSunkenEdge(CWnd* client) {
    CWindowDC dc(client);
    CRect rc;
    client->GetClientRect(&rc);
    dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(&rc, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNFACE));
}

}  // namespace

UINT MdiMinimizeMessage() {
    static const UINT message = RegisterWindowMessage("CorvelMdiMinimize");
    return message;
}

UINT CalcWindowRectMessage() {
    static const UINT message = RegisterWindowMessage("CorvelCalcWindowRect");
    return message;
}

// The MDI client's behaviour, reached from CMDIClientWnd or from any other object that holds the
// window. State is found by handle, so the object passed in needs no members of its own for it.
LRESULT MDIClientDefWindowProc(CWnd* client, UINT message, WPARAM wParam, LPARAM lParam) {
    MdiClientState* st = client ? MdiStateOf(client->m_hWnd) : nullptr;
    // The qualified CWnd call matters here and below: a virtual call on a CMDIClientWnd would come
    // straight back into this function without end.
    if (!st) return client ? client->CWnd::DefWindowProc(message, wParam, lParam) : 0;
    // The id is registered at run time, so it cannot be a case label of the switch.
    if (message == MdiMinimizeMessage()) {
        MinimiseChild(client, *st, reinterpret_cast<HWND>(wParam));
        return 0;
    }
    switch (message) {
        case WM_MDICREATE: return CreateChild(client, reinterpret_cast<const MDICREATESTRUCT*>(lParam));
        case WM_MDIACTIVATE: Activate(client, reinterpret_cast<HWND>(wParam)); return 0;
        case WM_MDISETMENU: {
            // wParam the frame's new menu (0: unchanged); the previous one.
            const HMENU previous = st->frameMenu;
            if (wParam) st->frameMenu = reinterpret_cast<HMENU>(wParam);
            if (CWnd* frame = client->GetParent()) frame->Invalidate();
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_MDIREFRESHMENU:
            if (CWnd* frame = client->GetParent()) frame->Invalidate();
            return reinterpret_cast<LRESULT>(st->frameMenu);
        case WM_MDIGETACTIVE: {
            CMDIChildWnd* a = ActiveChild(*st);
            // Maximised is reported only together with an active child; an empty host answers
            // FALSE even while its flag is still set.
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = (a && st->maximized) ? TRUE : FALSE;
            return a ? reinterpret_cast<LRESULT>(a->m_hWnd) : 0;
        }
        // Fills the child without activating it; CMDIChildWnd::ActivateFrame does the activating
        // separately. A minimised child leaves the bottom row, so the row is placed again.
        case WM_MDIMAXIMIZE:
            if (CWnd* c = CWnd::FromHandle(reinterpret_cast<HWND>(wParam))) {
                st->maximized = true;
                Fill(client, c);
                PlaceMinimised(client, *st);
            }
            return 0;
        case WM_MDIRESTORE:
            if (CWnd* c = CWnd::FromHandle(reinterpret_cast<HWND>(wParam))) {
                st->maximized = false;
                // Clearing both styles before the move brings the caption band back into the
                // layout. The child gets three quarters of the area, centred: in 800 by 600 it
                // lies at 100, 75 and is 600 by 450. An earlier size is not remembered.
                c->ModifyStyle(WS_MAXIMIZE | WS_MINIMIZE, 0);
                const CRect rc = ChildArea(client);
                c->MoveWindow(rc.left + rc.Width() / 8, rc.top + rc.Height() / 8, rc.Width() * 3 / 4,
                              rc.Height() * 3 / 4);
                PlaceMinimised(client, *st);
            }
            return 0;
        case WM_MDIDESTROY:
            // Calls the base method by name, because CMDIChildWnd::DestroyWindow itself sends
            // WM_MDIDESTROY and a virtual call would loop.
            if (CWnd* c = CWnd::FromHandle(reinterpret_cast<HWND>(wParam))) c->CWnd::DestroyWindow();
            return 0;
        case WM_MDINEXT: {
            if (st->order.size() < 2) return 0;
            // Next: the window behind the active one, which goes to the
            // back, so that repeated steps visit every window. Previous:
            // the window at the back.
            const HWND old = st->order.front();
            // From A, B, C a step forward activates B, giving B, A, C, and the lines below make
            // that B, C, A; the next step then reaches C. Without moving A, the steps would swap
            // between A and B. A step back gives C, A, B at once.
            Activate(client, lParam ? st->order.back() : st->order[1]);
            if ((st = MdiStateOf(client->m_hWnd)) == nullptr) return 0;
            // Activation handlers may have changed the order, so the old child is moved only if it
            // is still listed and no longer in front.
            if (!lParam && st->order.front() != old &&
                std::find(st->order.begin(), st->order.end(), old) != st->order.end()) {
                Forget(*st, old);
                st->order.push_back(old);
            }
            return 0;
        }
        case WM_MDICASCADE:
        case WM_MDITILE: ArrangeChildren(client, *st, message, wParam); return 0;
        case WM_SIZE:
            if (st->maximized) {
                // Every child that is not minimised is resized, not just the active one, so those
                // behind already have the right size. The copy guards against handlers that change
                // the order during the moves.
                const std::vector<HWND> order = st->order;
                for (HWND h : order)
                    if (CWnd* c = CWnd::FromHandle(h); c && !IsMinimised(h)) Fill(client, c);
            }
            PlaceMinimised(client, *st);
            return 0;
        case WM_ERASEBKGND: {
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            CRect rc;
            client->GetClientRect(&rc);
            if (dc) dc->FillSolidRect(&rc, GetSysColor(COLOR_APPWORKSPACE));
            return 1;
        }
        case WM_PAINT: {
            const LRESULT r = client->CWnd::DefWindowProc(message, wParam, lParam);
            // No separate non-client pass: the edge is drawn after the client.
            if (client->GetExStyle() & WS_EX_CLIENTEDGE) client->SendMessage(WM_NCPAINT, 1, 0);
            return r;
        }
        case WM_NCPAINT:
            if (client->GetExStyle() & WS_EX_CLIENTEDGE) PaintSunkenEdge(client);
            return 0;
        case WM_NCDESTROY: {
            // The handle is read first because the object may no longer hold it, or may be gone,
            // after the default handling. The state is erased last so that messages sent until
            // then still find it.
            const HWND self = client->m_hWnd;
            const LRESULT r = client->CWnd::DefWindowProc(message, wParam, lParam);
            MdiClients().erase(self);
            return r;
        }
        default: return client->CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// The window inside an MDI frame that hosts the child frames.
class CMDIClientWnd : public CWnd {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return MDIClientDefWindowProc(this, message, wParam, lParam);
    }
    // The state is there before the window's first message.
    void PreSubclassWindow() override { MdiClients()[m_hWnd]; }
    // The object is made with new in CreateClient and ends with its window. The frame therefore
    // keeps the client's handle and not a pointer to it.
    void PostNcDestroy() override { delete this; }
};

// ===========================================================================
// CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

namespace {
// Every frame object in construction order (GUI thread only).
std::vector<CFrameWnd*>& FrameObjects() {
    // A local static exists from its first use, so a frame constructed during static
    // initialisation can register too.
    static std::vector<CFrameWnd*> frames;
    return frames;
}
}  // namespace

CFrameWnd::CFrameWnd() { FrameObjects().push_back(this); }
CFrameWnd::~CFrameWnd() { std::erase(FrameObjects(), this); }

// Gives handles instead of object pointers, so a caller that closes frames while walking the list
// can test each with IsWindow. Frames without a window are left out.
std::vector<HWND> AfxSnapshotFrameWindows() {
    std::vector<HWND> windows;
    for (CFrameWnd* frame : FrameObjects()) {
        if (HWND h = frame->GetSafeHwnd()) windows.push_back(h);
    }
    return windows;
}

// Creates the window from the resource's title and then loads the accelerators of the same id. The
// views get WM_INITIALUPDATE here only when there is no context; with one, that is left to
// InitialUpdateFrame.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    m_nIDResource = nIDResource;
    const CString title = FirstField(nIDResource);
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext)) return FALSE;
    m_hAccelTable = LoadAccelerators(nullptr, nIDResource);
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext) {
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    // CW_USEDEFAULT is a marker and not a coordinate, so a width computed from it would be
    // meaningless. When left carries it, all four values are passed as default.
    const bool def = rect.left == CW_USEDEFAULT;
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, def ? CW_USEDEFAULT : rect.left,
                    def ? CW_USEDEFAULT : rect.top, def ? CW_USEDEFAULT : rect.right - rect.left,
                    def ? CW_USEDEFAULT : rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr,
                    pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* ctx = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    // The context is reachable through the member only while OnCreateClient runs, since it belongs
    // to the caller. Returning -1 makes the creation fail.
    m_pCreateContext = ctx;
    const BOOL ok = OnCreateClient(lpcs, ctx);
    m_pCreateContext = nullptr;
    if (!ok) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // The view gets the id AFX_IDW_PANE_FIRST, by which RecalcLayout finds the window that takes
    // the space the bars leave over.
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    // A class that is not a window is deleted again here; when CreateObject gave null, the delete
    // does nothing.
    auto* view = dynamic_cast<CWnd*>(obj);
    if (!view) {
        delete obj;
        return nullptr;
    }
    // A view that fails to create deletes itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
    return view;
}

namespace {

// The caption band of an MDI child that is not maximised (MdiClient.h): its
// text and its boxes, right to left: close, maximise, minimise. A press on
// the band moves the frame inside its host, a double click maximises it.
constexpr int kMdiCaptionBox = 16;

// Returns 0 when there is no band: for a frame that is not an MDI child, a maximised child, or one
// without caption style. RecalcLayout, painting and hit testing all go by this value, so they
// agree on where the client's content begins.
int MdiCaptionHeight(const CWnd* w) {
    if (!w || !w->GetSafeHwnd() || !w->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) return 0;
    const DWORD style = w->GetStyle();
    // As the system's MDI host, a page frame gets its caption even with its
    // border style taken away; one without either half of it draws its own.
    if (!(style & WS_CAPTION) || (style & WS_MAXIMIZE)) return 0;
    return kMdiCaptionHeight;
}

enum class MdiCaptionPart { kNone, kBand, kMinimise, kMaximise, kClose };

CRect MdiCaptionBoxRect(const CRect& client, int fromRight) {
    const int top = (kMdiCaptionHeight - kMdiCaptionBox) / 2;
    // Boxes are counted from the right edge, two pixels apart. In a client 300 wide, box 0 spans
    // 282 to 298 and box 1 spans 264 to 280.
    const int right = client.right - 2 - fromRight * (kMdiCaptionBox + 2);
    return {right - kMdiCaptionBox, top, right, top + kMdiCaptionBox};
}

// The boxes the band shows, right to left.
std::vector<MdiCaptionPart> MdiCaptionBoxes(const CWnd* w) {
    // An entry's index is its distance from the right edge for MdiCaptionBoxRect. Painting and hit
    // testing both take the list from here, so a press meets the box that was drawn. The close box
    // is always present, so the list is not empty.
    std::vector<MdiCaptionPart> boxes{MdiCaptionPart::kClose};
    const DWORD style = w->GetStyle();
    // A minimised frame offers its way back instead of a second minimise.
    if ((style & WS_MAXIMIZEBOX) || (style & WS_MINIMIZE)) boxes.push_back(MdiCaptionPart::kMaximise);
    if ((style & WS_MINIMIZEBOX) && !(style & WS_MINIMIZE)) boxes.push_back(MdiCaptionPart::kMinimise);
    return boxes;
}

MdiCaptionPart MdiCaptionPartAt(const CWnd* w, CPoint point) {
    const int height = MdiCaptionHeight(w);
    // kNone sends a press on to the ordinary handling. Within the band, whatever misses the boxes
    // counts as kBand, the part that drags the frame.
    if (height == 0 || point.y < 0 || point.y >= height) return MdiCaptionPart::kNone;
    CRect client;
    w->GetClientRect(&client);
    const std::vector<MdiCaptionPart> boxes = MdiCaptionBoxes(w);
    for (size_t i = 0; i < boxes.size(); ++i)
        if (MdiCaptionBoxRect(client, static_cast<int>(i)).PtInRect(point)) return boxes[i];
    return MdiCaptionPart::kBand;
}

CString MdiCaptionText(CWnd* w) {
    CString text;
    // The frame is asked first: a handler may fill the text and return nonzero. Otherwise the
    // window text is used, and if that is empty, the frame's stored title.
    if (w->SendMessage(CaptionTextMessage(), 0, reinterpret_cast<LPARAM>(&text)) && !text.IsEmpty()) return text;
    w->GetWindowText(text);
    if (text.IsEmpty()) text = static_cast<CFrameWnd*>(w)->GetTitle();
    return text;
}

// A box's glyph drawn with lines in the text colour.
void PaintMdiCaptionGlyph(CDC& dc, MdiCaptionPart part, const CRect& box, bool minimised) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CPen* old = dc.SelectObject(&pen);
    // Four pixels of margin leave an area of 8 by 8 in a box of 16.
    const CRect in(box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
    switch (part) {
        case MdiCaptionPart::kClose:
            // Each diagonal is drawn twice, one pixel apart, to make it two pixels thick.
            for (int d = 0; d < 2; ++d) {
                dc.MoveTo(in.left + d, in.top);
                dc.LineTo(in.right + d, in.bottom);
                dc.MoveTo(in.right - 1 + d, in.top);
                dc.LineTo(in.left - 1 + d, in.bottom);
            }
            break;
        case MdiCaptionPart::kMinimise:
            dc.FillSolidRect(in.left, in.bottom - 2, in.Width(), 2, GetSysColor(COLOR_BTNTEXT));
            break;
        case MdiCaptionPart::kMaximise:
            if (minimised) {
                // Two overlapping windows: the way back.
                dc.Draw3dRect(in.left + 2, in.top, in.Width() - 2, in.Height() - 2, GetSysColor(COLOR_BTNTEXT),
                              GetSysColor(COLOR_BTNTEXT));
                // The front window is filled before its outline is drawn, to hide the lines of the
                // rear one. In the 8 by 8 area the rear window is 6 by 6 at the top right, the
                // front one 6 by 5 at the bottom left.
                dc.FillSolidRect(in.left, in.top + 3, in.Width() - 2, in.Height() - 3, GetSysColor(COLOR_BTNFACE));
                dc.Draw3dRect(in.left, in.top + 3, in.Width() - 2, in.Height() - 3, GetSysColor(COLOR_BTNTEXT),
                              GetSysColor(COLOR_BTNTEXT));
            } else {
                dc.Draw3dRect(&in, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNTEXT));
                dc.FillSolidRect(in.left, in.top + 1, in.Width(), 1, GetSysColor(COLOR_BTNTEXT));
            }
            break;
        default: break;
    }
    // The pen is a local object and must not be selected in the DC when it is destroyed.
    dc.SelectObject(old);
}

void PaintMdiCaption(CWnd* w, CDC& dc) {
    CRect client;
    w->GetClientRect(&client);
    CRect band(client.left, client.top, client.right, client.top + kMdiCaptionHeight);
    const CMDIFrameWnd* frame = static_cast<CMDIChildWnd*>(w)->GetMDIFrame();
    const bool active = frame && frame->MDIGetActive() == w;
    dc.FillSolidRect(&band, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    const std::vector<MdiCaptionPart> boxes = MdiCaptionBoxes(w);
    CRect text = band;
    text.left += 6;
    // The last entry is the leftmost box, and the text stops four pixels before it. In a very
    // narrow frame the space turns negative and the text is left out.
    text.right = MdiCaptionBoxRect(client, static_cast<int>(boxes.size()) - 1).left - 4;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    if (text.right > text.left)
        dc.DrawText(MdiCaptionText(w), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    const bool minimised = (w->GetStyle() & WS_MINIMIZE) != 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const CRect box = MdiCaptionBoxRect(client, static_cast<int>(i));
        dc.FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(&box, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        PaintMdiCaptionGlyph(dc, boxes[i], box, minimised);
    }
}

}  // namespace

UINT CaptionTextMessage() {
    static const UINT message = RegisterWindowMessage("CorvelCaptionBandText");
    return message;
}

void InvalidateCaptionBand(CWnd* frame) {
    if (const int height = MdiCaptionHeight(frame)) {
        CRect band;
        frame->GetClientRect(&band);
        band.bottom = band.top + height;
        // No erase is needed, since the band fills its own background.
        frame->InvalidateRect(&band, FALSE);
    }
}

// Lays out the frame: the caption band comes off the top, each visible child except the pane may
// cut its share from layout.rect through WM_SIZEPARENT, and the pane gets what is left. The order
// of the children therefore decides which bar lies further out.
void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    client.top += MdiCaptionHeight(this);
    AFX_SIZEPARENTPARAMS layout{nullptr, client, SIZE{0, 0}, TRUE};
    CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
    // The handles are collected before any message is sent, because a handler may destroy or
    // reorder children while the list is being walked.
    std::vector<HWND> kids;
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (c != pane) kids.push_back(c->m_hWnd);
    for (HWND k : kids)
        if (CWnd* c = FromHandle(k); c && (c->GetStyle() & WS_VISIBLE))
            c->SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    if (pane && (pane = GetDlgItem(AFX_IDW_PANE_FIRST))) {
        CRect r(layout.rect);
        // The pane may adjust the rectangle it is about to get. It is looked up again after each
        // round of messages, since a handler may have replaced or destroyed it.
        pane->SendMessage(CalcWindowRectMessage(), 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&r)));
        if (!(pane = GetDlgItem(AFX_IDW_PANE_FIRST))) return;
        CRect cur;
        pane->GetWindowRect(&cur);
        ScreenToClient(&cur);
        // Moves the pane only when its place changes, which avoids needless size handling on each
        // layout.
        if (cur != r) pane->MoveWindow(&r);
    }
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // -1 lets the frame choose: a hidden one is shown, a minimised one restored. A frame that is
    // visible already keeps -1 and is neither shown nor raised here.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* view = nullptr;
    // A view is picked only if none is active yet. It is set without notice because it has not had
    // WM_INITIALUPDATE; OnActivateView follows below, once the frame is shown.
    if (!GetActiveView()) {
        CWnd* w = GetDescendantWindow(AFX_IDW_PANE_FIRST);
        if (w && w->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(w);
            SetActiveView(view, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        if (view) view->OnActivateFrame(WA_INACTIVE, this);
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        // The start-up show command is used once, for the main window. Setting it to -1 afterwards
        // makes later calls fall back to the choice in ActivateFrame.
        if (app && app->m_pMainWnd == this) {
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (view && IsWindow(view->m_hWnd)) view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc) {
        // With the frame title "App" and a document "Plan", FWS_PREFIXTITLE gives "Plan - App";
        // without it the result is "App - Plan".
        CString t = (GetStyle() & FWS_PREFIXTITLE) ? doc->GetTitle() + " - " + m_strTitle
                                                  : m_strTitle + " - " + doc->GetTitle();
        UpdateTitle(this, t);
    } else {
        UpdateTitle(this, m_strTitle);
    }
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }
CDocument* CFrameWnd::GetActiveDocument() {
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}
CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (pViewNew == old) return;
    // While the old view is told, the frame has no active view, so a command raised from that
    // handler cannot be routed to the view being left.
    m_pViewActive = nullptr;
    if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

// Commands are offered to the active view first, then to the frame itself and last to the
// application; the first one that takes the command ends the search.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* v = GetActiveView(); v && v->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
        return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

namespace {

// A menu bar that doubles as the caption row paints the frame's text: a new
// text must reach it as a repaint.
void RepaintCaptionBars(CWnd* parent) {
    // Goes down through all levels, as a menu bar may sit inside another bar. A menu bar that is
    // found is not searched further.
    for (CWnd* child = parent->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (dynamic_cast<CMenuBarCtrl*>(child)) child->Invalidate();
        else RepaintCaptionBars(child);
    }
}

}  // namespace

// Decodes WM_SETMESSAGESTRING: with id 0 the second value is a text pointer, where null means
// empty; otherwise id names a string resource, whose first field is shown.
CString MessageStringText(WPARAM id, LPARAM text) {
    if (id == 0) return text ? CString(reinterpret_cast<LPCTSTR>(text)) : CString();
    return FirstField(static_cast<UINT>(id));
}

// The resource has up to three fields: prompt, tip, and the reason for being greyed. "Save the
// plan\nSave\nNothing changed" gives "Nothing changed" for a greyed command and "Save the plan"
// otherwise. A missing or empty reason falls back to the prompt.
CString CommandPrompt(UINT id, bool greyed) {
    const CString full = LoadStringResource(id);
    const int tip = full.Find('\n');
    if (tip < 0) return full;
    const int reason = full.Find('\n', tip + 1);
    if (greyed && reason >= 0 && reason + 1 < full.GetLength()) return full.Mid(reason + 1);
    return full.Left(tip);
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_IDLEUPDATECMDUI) {
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_MENUSELECT) {
        // The current item's prompt; an item that opens a sub-menu, a
        // separator and the closed menu show the idle text.
        const UINT flags = HIWORD(wParam);
        const bool command = !(flags == 0xFFFF && lParam == 0) && !(flags & (MF_POPUP | MF_SEPARATOR));
        if (command) {
            const CString text = CommandPrompt(LOWORD(wParam), (flags & (MF_GRAYED | MF_DISABLED)) != 0);
            // The text is a local, so its pointer is good only until this call returns. The
            // message has to be sent and cannot be posted.
            SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        } else {
            SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
        }
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_SETMESSAGESTRING) {
        *pResult = 0;
        // The message map gets the first chance, so a class can show its prompts elsewhere. After
        // that a child frame forwards to the main window, and a top-level frame writes to its
        // status bar.
        if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
        // A page frame's prompt goes to the main window's bar.
        if (GetStyle() & WS_CHILD) {
            if (CWnd* main = AfxGetMainWnd(); main && main != this && main->GetSafeHwnd())
                *pResult = main->SendMessage(message, wParam, lParam);
            return TRUE;
        }
        if (CWnd* bar = GetDescendantWindow(AFX_IDW_STATUS_BAR)) bar->SetWindowText(MessageStringText(wParam, lParam));
        return TRUE;
    }
    const BOOL handled = CWnd::OnWndMsg(message, wParam, lParam, pResult);
    // Done after the message has been handled, so that the menu bars repaint with the new text.
    if (message == WM_SETTEXT && !(GetStyle() & WS_CHILD)) RepaintCaptionBars(this);
    return handled;
}

void CFrameWnd::OnDestroy() { CWnd::OnDestroy(); }

// The document may refuse first. The main window then has all documents closed, and a document
// whose views are all in this frame closes through OnCloseDocument. In the remaining cases the
// frame destroys its own window.
void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!doc && !app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        // Closing the documents may have ended the main window, and this object with it, so no
        // member may be touched past this point.
        if (!app->m_pMainWnd) {
            PostQuitMessage(0);
            return;
        }
    }
    if (doc && doc->m_bAutoDelete) {
        bool other = false;
        // Looks for a view of the document in another frame. If there is one, the document must
        // stay open and only this frame goes.
        for (POSITION pos = doc->GetFirstViewPosition(); pos;)
            if (CView* v = doc->GetNextView(pos); v && v->GetParentFrame() != this) other = true;
        if (!other) {
            doc->OnCloseDocument();
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimised frame has no useful client size, so the bars and the pane keep their places
    // until it is restored.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    // An activated top-level frame takes the keyboard focus unless one of
    // its windows holds it already; its active view gets it (OnSetFocus),
    // so keys reach the page without a click after a dialog or at start-up.
    if (nState == WA_INACTIVE || bMinimized || (GetStyle() & WS_CHILD) || !IsWindowVisible()) return;
    CWnd* focus = GetFocus();
    if (focus && (focus == this || IsChild(focus))) return;
    SetFocus();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    if (m_pViewActive) return TRUE;  // the view covers the client
    return CWnd::OnEraseBkgnd(pDC);
}

// ===========================================================================
// CMDIFrameWnd

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, void*) {
    auto* client = new CMDIClientWnd;
    CRect rc;
    GetClientRect(&rc);
    // No edge unless whoever takes the client over gives it one.
    if (!client->CreateEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, this,
                          AFX_IDW_PANE_FIRST))
        return FALSE;
    // Keeping the handle means GetMDIClient finds whichever object holds the window now, even if
    // another one has taken it over.
    m_hWndMDIClient = client->m_hWnd;
    return TRUE;
}

CWnd* CMDIFrameWnd::GetMDIClient() const { return FromHandle(m_hWndMDIClient); }

// The flag is filled in every case, FALSE when there is no client, so callers may read it without
// checking the result.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    CWnd* client = GetMDIClient();
    BOOL dummy = FALSE;
    if (!client) {
        if (pbMaximized) *pbMaximized = FALSE;
        return nullptr;
    }
    HWND h = reinterpret_cast<HWND>(
        client->SendMessage(WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized ? pbMaximized : &dummy)));
    return static_cast<CMDIChildWnd*>(FromHandle(h));
}
void CMDIFrameWnd::MDIActivate(CWnd* w) {
    // Like the wrappers below, goes through a message to the client and does not touch its state,
    // so whoever holds the client can step in.
    if (CWnd* c = GetMDIClient(); c && w) c->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w->m_hWnd));
}
void CMDIFrameWnd::MDIMaximize(CWnd* w) {
    if (CWnd* c = GetMDIClient(); c && w) c->SendMessage(WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(w->m_hWnd));
}
void CMDIFrameWnd::MDIRestore(CWnd* w) {
    if (CWnd* c = GetMDIClient(); c && w) c->SendMessage(WM_MDIRESTORE, reinterpret_cast<WPARAM>(w->m_hWnd));
}
void CMDIFrameWnd::MDINext() {
    if (CWnd* c = GetMDIClient()) c->SendMessage(WM_MDINEXT, 0, 0);
}
void CMDIFrameWnd::MDIPrev() {
    // A nonzero lParam means backwards.
    if (CWnd* c = GetMDIClient()) c->SendMessage(WM_MDINEXT, 0, 1);
}
void CMDIFrameWnd::MDICascade() {
    if (CWnd* c = GetMDIClient()) c->SendMessage(WM_MDICASCADE, 0, 0);
}
void CMDIFrameWnd::MDITile(int nType) {
    if (CWnd* c = GetMDIClient()) c->SendMessage(WM_MDITILE, static_cast<WPARAM>(nType), 0);
}

void CMDIFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // The focus goes on to the active child (and from there to its view).
    if (CMDIChildWnd* child = MDIGetActive(); child && child->IsWindowVisible())
        child->SetFocus();
    else
        CFrameWnd::OnSetFocus(pOldWnd);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* a = MDIGetActive();
    return a ? static_cast<CFrameWnd*>(a) : this;
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active page comes first, so its handler wins over the frame's for the same command. The
    // built-in window arrangements further down come last and can therefore be replaced by any
    // handler.
    if (CMDIChildWnd* a = MDIGetActive(); a && a->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // The window menu's arrangements, when nothing else took them.
    if (nCode != CN_COMMAND || (nID != ID_WINDOW_CASCADE && nID != ID_WINDOW_TILE_HORZ && nID != ID_WINDOW_TILE_VERT))
        return FALSE;
    if (pHandlerInfo) return TRUE;  // only asked whether a handler exists
    if (nID == ID_WINDOW_CASCADE) MDICascade();
    else MDITile(nID == ID_WINDOW_TILE_HORZ ? kTileHorizontal : 0);
    return TRUE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // Calls CWnd's version and skips CFrameWnd's, which would try the frame's own accelerators
    // before the page's. Where both tables have a key, the page's entry is used. Either way the
    // command goes to this frame, whose OnCmdMsg offers it to the page first.
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        CMDIChildWnd* a = MDIGetActive();
        if (a && a->m_hAccelTable && TranslateAccelerator(m_hWnd, a->m_hAccelTable, pMsg)) return TRUE;
        if (m_hAccelTable && TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
    }
    return FALSE;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    BOOL maximized = FALSE;
    CMDIChildWnd* a = MDIGetActive(&maximized);
    CString title = m_strTitle;
    if (bAddToTitle && a) {
        CString child;
        a->GetWindowText(child);
        // For "App" and a page "Plan" the title is "App - [Plan]" when maximised and "App - Plan"
        // otherwise. A page without text adds nothing.
        if (!child.IsEmpty()) title += maximized ? " - [" + child + "]" : " - " + child;
    }
    UpdateTitle(this, title);
}

// ===========================================================================
// CMDIChildWnd

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    const CString title = FirstField(nIDResource);
    // The cast gives null for a parent that is no MDI frame; Create then tries the application's
    // main window.
    auto* parent = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, parent, pContext)) return FALSE;
    m_nIDHelp = nIDResource;
    m_nIDResource = nIDResource;
    m_hAccelTable = LoadAccelerators(nullptr, nIDResource);
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CWnd* client = pParentWnd ? pParentWnd->GetMDIClient() : nullptr;
    if (!client) return FALSE;
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    BOOL maximized = FALSE;
    pParentWnd->MDIGetActive(&maximized);
    // A child opened while the host is maximised starts out maximised as well, so it does not
    // appear as a small window over a filled one.
    if (maximized) dwStyle |= WS_MAXIMIZE;
    MDICREATESTRUCT mcs;
    mcs.szClass = lpszClassName;
    mcs.szTitle = lpszWindowName;
    mcs.x = rect.left;
    mcs.y = rect.top;
    // The default rectangle carries CW_USEDEFAULT, which is no position to
    // subtract from: the size is then the default too.
    mcs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    mcs.cy = rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    mcs.style = dwStyle;
    mcs.lParam = reinterpret_cast<LPARAM>(pContext);
    mcs.pChild = this;
    // Through the client, so that whoever holds it sees children come.
    const HWND made = reinterpret_cast<HWND>(client->SendMessage(WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    // Success means that the client answered with the very window this object now holds; anything
    // else counts as failure.
    if (!made || made != m_hWnd) return FALSE;
    if (dwStyle & WS_VISIBLE) ActivateFrame((dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return TRUE;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    CWnd* client = GetParent();
    // The host client lies between the two, so the frame is the parent's parent. Null while the
    // child has no such parents.
    return client ? dynamic_cast<CMDIFrameWnd*>(client->GetParent()) : nullptr;
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}
void CMDIChildWnd::MDIDestroy() {
    if (CWnd* c = GetParent()) c->SendMessage(WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd));
}
void CMDIChildWnd::MDIMaximize() {
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIMaximize(this);
}
void CMDIChildWnd::MDIRestore() {
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIRestore(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (nCmdShow == -1 && frame) {
        BOOL maximized = FALSE;
        frame->MDIGetActive(&maximized);
        // For -1 the host's maximised state comes before the child's own minimised one. In the
        // case left over, the base method chooses.
        if (maximized || (GetStyle() & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (GetStyle() & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
    }
    // Showing and activating run handlers that may destroy this frame. The handle is copied so
    // that IsWindow can be asked before each further use of the object.
    HWND self = m_hWnd;
    CFrameWnd::ActivateFrame(nCmdShow);
    if (IsWindow(self)) MDIActivate();
    if (IsWindow(self) && frame) frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (GetStyle() & FWS_ADDTOTITLE) {
        CDocument* doc = GetActiveDocument();
        UpdateTitle(this, (bAddToTitle && doc) ? doc->GetTitle() : m_strTitle);
    }
    // The child's own text is set first, because the MDI frame builds its title from it.
    if (CMDIFrameWnd* f = GetMDIFrame()) f->OnUpdateFrameTitle(bAddToTitle);
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    CMDIFrameWnd* frame = GetMDIFrame();
    // MDIDestroy ends the window, and PostNcDestroy then deletes this object. What is needed
    // afterwards is therefore kept in locals, and the frame is checked by handle before it is
    // used.
    HWND hFrame = frame ? frame->m_hWnd : nullptr;
    MDIDestroy();
    if (IsWindow(hFrame)) frame->OnUpdateFrameTitle(TRUE);
    return TRUE;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
    // Accelerators of MDI children are translated by the MDI frame.
    return CWnd::PreTranslateMessage(pMsg);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*) {
    CView* view = GetActiveView();
    if (!bActivate && view) view->OnActivateView(FALSE, view, view);
    if (bActivate) {
        // The titles are brought up to date before the view is told, and the view is checked again
        // afterwards because its window may have gone.
        OnUpdateFrameTitle(TRUE);
        if (view && IsWindow(view->m_hWnd)) view->OnActivateView(TRUE, view, view);
    }
}

namespace {
// The press point (client) of a caption band being dragged, by frame.
std::map<HWND, CPoint>& CaptionDrags() {
    // An entry exists from a press on the band until the button is released, the capture is lost
    // or the frame is destroyed. Its presence is what marks a drag.
    static std::map<HWND, CPoint> drags;
    return drags;
}

// The caption band's messages; true when the band took the message.
bool OnCaptionBandMessage(CMDIChildWnd* w, UINT message, LPARAM lParam) {
    const HWND m_hWnd = w->GetSafeHwnd();
    // The halves are read as signed values: while the mouse is captured, the pointer may be left
    // of or above the frame.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    auto drag = CaptionDrags().find(m_hWnd);
    switch (message) {
        case WM_PAINT: {
            if (MdiCaptionHeight(w) == 0) return false;
            // CPaintDC also validates the update area. As the message counts as handled, the
            // ordinary painting does not run for a frame with a band.
            CPaintDC dc(w);
            PaintMdiCaption(w, dc);
            return true;
        }
        case WM_LBUTTONDOWN:
            switch (MdiCaptionPartAt(w, point)) {
                case MdiCaptionPart::kNone: return false;
                // The frame may be gone when this returns, so w is not used again, and OnWndMsg
                // returns without touching a member.
                case MdiCaptionPart::kClose: w->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); return true;
                case MdiCaptionPart::kMinimise: w->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); return true;
                case MdiCaptionPart::kMaximise: w->MDIMaximize(); return true;
                case MdiCaptionPart::kBand:
                    // Activated before the drag begins, so that the frame moves in front of its
                    // neighbours.
                    w->MDIActivate();
                    CaptionDrags()[m_hWnd] = point;
                    w->SetCapture();
                    return true;
            }
            return false;
        case WM_LBUTTONDBLCLK:
            if (MdiCaptionPartAt(w, point) != MdiCaptionPart::kBand) return false;
            w->MDIMaximize();
            return true;
        case WM_MOUSEMOVE: {
            if (drag == CaptionDrags().end()) return false;
            CPoint cursor;
            ::GetCursorPos(&cursor);
            CWnd* host = w->GetParent();
            if (!host) return true;
            host->ScreenToClient(&cursor);
            CRect own;
            w->GetWindowRect(&own);
            host->ScreenToClient(&own);
            // The band stays reachable: its top never leaves the host.
            const int top = std::max(0, static_cast<int>(cursor.y - drag->second.y));
            // The press point stays under the pointer. Pressed at 10, 5 with the pointer now at
            // 210, 105 in the host, the frame goes to 200, 100; with the pointer at y 2 the top
            // would be -3 and is held at 0.
            w->SetWindowPos(nullptr, cursor.x - drag->second.x, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return true;
        }
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (drag == CaptionDrags().end()) return false;
            // Erased before the capture is released: a WM_CAPTURECHANGED raised by the release
            // then finds no drag and does nothing.
            CaptionDrags().erase(drag);
            if (message == WM_LBUTTONUP) ReleaseCapture();
            return true;
        default: return false;
    }
}
}  // namespace

BOOL CMDIChildWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_MDIACTIVATE) {
        HWND activated = reinterpret_cast<HWND>(lParam);
        OnMDIActivate(activated == m_hWnd, FromHandle(activated), FromHandle(reinterpret_cast<HWND>(wParam)));
        // The band shows whether the frame is the active one.
        InvalidateCaptionBand(this);
        *pResult = 0;
        return TRUE;
    }
    if (OnCaptionBandMessage(this, message, lParam)) {
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // Handles may be used again, so a drag left behind could otherwise start moving a later
        // window.
        CaptionDrags().erase(m_hWnd);
        // Leave the host's activation order; the next child becomes active.
        CWnd* client = GetParent();
        if (MdiClientState* st = client ? MdiStateOf(client->m_hWnd) : nullptr) {
            // Has to be read before Forget, which removes the handle from the front.
            const bool wasActive = !st->order.empty() && st->order.front() == m_hWnd;
            Forget(*st, m_hWnd);
            if (wasActive) {
                const std::vector<HWND> order = st->order;
                for (HWND h : order)
                    if (CWnd* next = FromHandle(h); next && next->IsWindowVisible()) {
                        // Taken out first so that Activate does not find it in front and treat it
                        // as active already. It is then added anew and gets its WM_MDIACTIVATE.
                        // For A, B with A closing, the order is empty when Activate is called for
                        // B.
                        Forget(*st, h);
                        Activate(client, h);
                        break;
                    }
            }
        }
    }
    return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}
