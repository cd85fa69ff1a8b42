/*
 * Keeps the panels of the right-hand region and lets one of them at a time be active. The bottom
 * panel is made at once and the index panels when their type is first asked for; all are owned by
 * unique pointers, while m_children lists them as plain pointers. A switch detaches the active
 * panel's figures from the host, picks the panel for the new type, registers and places it, and
 * gives it the manager's current stock. Input, data, requests and layout are forwarded to the
 * active panel, and most forwarders answer 0 or null when there is none.
 */
#include "chart/panels/CutRMainManager.h"

#include <cstring>
#include <type_traits>

#include "chart/framework/VqView.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/CutRIndexPanels.h"
#include "data/MarketType.h"
#include "platform/Archive.h"

IMPLEMENT_SERIAL(CCutRMainManager, CCutBase, 0)

namespace {

// These types share the one bottom panel, which is told the type through SetPanelType.
bool IsBottomType(int type) { return type == 3 || type == 4 || type == 15 || type == 17 || type == 18 || type == 19; }

// Commands that bring the bottom panel back on an embedded page.
bool BringsBottomPanel(int c) {
    // The ranges have holes: 40009, 40011, 40039 to 40048 and 40051 to 40054 do not bring the
    // panel back.
    return (c >= 40000 && c <= 40008) || c == 40010 || (c >= 40012 && c <= 40038) || c == 40049 || c == 40050 ||
           c == 40055 || c == 40056;
}

template <typename Panel>
void Dispose(std::unique_ptr<Panel>& panel, CVqView* host) {
    if (!panel) return;
    // The host must drop its pointers to the panel and its figures while the panel still exists,
    // so this comes before the contents are deleted and the panel is freed.
    if (host) {
        panel->DetachFigures(0, 1);
        host->ForgetObject(panel.get());
    }
    panel->DeleteContents();
    panel.reset();
}

}  // namespace

CCutRMainManager::CCutRMainManager() = default;

CCutRMainManager::CCutRMainManager(int type, const StockInfo* stock, CVqView* host) : CCutBase(CRect(), 0, host, 0) {
    // The stock and the type must both be set before CreatePanels, which reads the type and,
    // through PanelOfType, the stored stock.
    SetStockRecord(stock);
    m_nType = type;
    CreatePanels(stock);
}

CCutRMainManager::~CCutRMainManager() {
    m_pActive = nullptr;
    // The list holds bare pointers to panels that the unique pointers own, so it is emptied before
    // they are freed.
    m_children.clear();
    CVqView* host = GetOwnHost();
    Dispose(m_pBottom, host);
    Dispose(m_pIndexTrend, host);
    Dispose(m_pIndexTicks, host);
    Dispose(m_pIndexTicksAlt, host);
    if (host) {
        host->RemoveObject(this);
        host->ForgetObject(this);
    }
}

void CCutRMainManager::CreatePanels(const StockInfo* stock) {
    // May run a second time when an object is loaded, so an existing bottom panel is kept.
    if (!m_pBottom) {
        m_pBottom = std::make_unique<CCutRBottom>(CRect(), stock, GetOwnHost());
        m_children.push_back(m_pBottom.get());
        m_pBottom->SetHost(GetOwnHost());
    }
    // A stock that is not an index cannot have an index panel: type 5 with such a stock becomes 3,
    // and so does 17. Types 3, 4, 15, 18 and 19 stay as they are, and without a stock nothing is
    // changed.
    if (m_nType != 18 && m_nType != 19 && stock && !IsIndexType(stock->m_code.m_wMarket) && m_nType != 3 &&
        m_nType != 4 && m_nType != 15)
        m_nType = 3;
    // Type 17 starts with no active panel; a suitable command can bring the bottom panel in later
    // through OnPanelCommand.
    if (m_nType == 17) {
        m_pActive = nullptr;
        return;
    }
    m_pActive = PanelOfType(m_nType);
    if (m_pActive == m_pBottom.get()) m_pBottom->SetPanelType(m_nType);
}

CCutBase* CCutRMainManager::PanelOfType(int type) {
    CVqView* host = GetOwnHost();
    // Asks the base on purpose: the manager's own GetStockRecord answers with the active panel's
    // stock, and with null when no panel is active.
    const StockInfo* stock = CCutBase::GetStockRecord();
    auto make = [&](auto& panel) -> CCutBase* {
        using Panel = typename std::remove_reference_t<decltype(panel)>::element_type;
        // A panel is built once, with the stock of that moment, and reused afterwards. SwitchPanel
        // therefore passes the current stock to it again.
        if (!panel) {
            panel = std::make_unique<Panel>(CRect(), stock, host);
            m_children.push_back(panel.get());
            panel->SetHost(host);
        }
        return panel.get();
    };
    if (IsBottomType(type)) return m_pBottom.get();
    switch (type) {
    case 5: return make(m_pIndexTrend);
    case 6: return make(m_pIndexTicks);
    case 7: case 9: return make(m_pIndexTicksAlt);
    default: return nullptr;
    }
}

void CCutRMainManager::DetachActive() {
    CVqView* host = GetOwnHost();
    if (!host) return;
    if (m_pActive) m_pActive->DetachFigures(0, 1);
    // Clears the whole host, not just the active panel's figures. m_pActive itself is left alone
    // and is replaced by Activate.
    host->RemoveAllObjects();
    // The manager stays the page's object: answers reach the panels through it.
    host->AddObject(this);
}

void CCutRMainManager::Activate(CCutBase* panel) {
    // Set even for a null panel or a missing host, so passing null is the way to leave the region
    // empty.
    m_pActive = panel;
    CVqView* host = GetOwnHost();
    if (!panel || !host) return;
    // The 0 keeps the panel from adding itself; the manager is the registered object and forwards
    // to it.
    panel->OnInitialUpdate(host, 0);
    // Before the first layout the rectangle is empty, and placing waits until LayoutContent runs.
    if (!m_rect.IsRectEmpty()) panel->SetRectOnHost(m_rect, host);
}

int CCutRMainManager::SwitchPanel(int type) {
    if (m_pActive) DetachActive();
    m_nType = type;
    CVqView* host = GetOwnHost();
    // On a host with flag 2 the tick panel stands in for the trend panel. Only the local type
    // changes: m_nType stays 5, so IsPanelTypeFor still matches a request for 5.
    if (type == 5 && host && host->TestHostFlag(2)) type = 6;
    CCutBase* panel = PanelOfType(type);
    if (!panel) return 0;
    if (panel == m_pBottom.get()) m_pBottom->SetPanelType(type);
    if (host) host->ShowRightTabStrip(IsBottomPanelType());
    Activate(panel);
    // A panel shown again may still hold the stock it had then: it takes
    // the manager's (the stock changes went to the panel active then).
    if (const StockInfo* own = CCutBase::GetStockRecord()) panel->ChangeStock(own);
    return 0;
}

int CCutRMainManager::OnPanelCommand(int command) {
    CVqView* host = GetOwnHost();
    // The active panel is chosen anew when there is none, or on each command when the host has
    // flag 2. Otherwise the current panel stays and simply gets the command.
    if (!m_pActive || (host && host->TestHostFlag(2))) {
        if (m_pActive) DetachActive();
        // A command outside the list leaves no panel active, and the method then returns 0.
        Activate(BringsBottomPanel(command) ? m_pBottom.get() : nullptr);
    }
    // Only the bottom panel understands these commands; with an index panel active the cast gives
    // null.
    auto* bottom = dynamic_cast<CCutRBottom*>(m_pActive);
    return bottom ? bottom->SelectPanel(command) : 0;
}

// Narrower than IsBottomType: 18 and 19 use the bottom panel too, but SwitchPanel hides the tab
// strip for them.
BOOL CCutRMainManager::IsBottomPanelType() const { return m_nType == 3 || m_nType == 4 || m_nType == 15 || m_nType == 17; }

int CCutRMainManager::StockDiffers(const StockInfo* stock) const {
    // This is the active panel's stock, not the manager's stored one. If either side is missing,
    // the answer is 0, meaning no difference.
    const StockInfo* own = GetStockRecord();
    if (!own || !stock) return 0;
    return std::memcmp(&own->m_code, &stock->m_code, sizeof(StockCode)) != 0;
}

CVqBase* CCutRMainManager::GetTabCut(int command) { return m_pBottom ? m_pBottom->GetTabCut(command) : nullptr; }

BOOL CCutRMainManager::IsPanelTypeFor(int type, WORD market) {
    // Only the top four bits of the market are compared. The first question after they change
    // stores the new market and answers 0 whatever the type: after 0x1000, a call with 0x2101
    // gives 0, and a following 0x2105 compares types again. A market of 0 skips this test.
    if (market != 0 && (market & 0xF000) != (m_wLastMarket & 0xF000)) {
        m_wLastMarket = market;
        return 0;
    }
    return type == m_nType;
}

// ---- stored form ----

void CCutRMainManager::Serialize(CArchive& ar) {
    CCutBase::Serialize(ar);
    if (ar.IsStoring()) {
        // Stored with a fixed width of 32 bits, which the loading branch reads back in the same
        // order after the base's data.
        ar << static_cast<int32_t>(m_nType);
        return;
    }
    int32_t type = 0;
    ar >> type;
    m_nType = type;
    // The stock comes from the base, and CreatePanels may still turn the type just read into 3.
    CreatePanels(CCutBase::GetStockRecord());
}

// ---- layout ----

int CCutRMainManager::SetRectOnHost(const CRect& rect, CVqView* host) {
    const int result = CVqDrawObj::SetRectOnHost(rect, host);
    // The panel is laid out only if the base accepted the rectangle.
    if (result) LayoutContent(rect, host, 0);
    return result;
}

// An empty rectangle means lay out again in the present one.
void CCutRMainManager::Layout(int flag, const CRect& rect) { LayoutContent(rect.IsRectEmpty() ? m_rect : rect, m_pHost, flag); }

int CCutRMainManager::LayoutContent(const CRect& rect, CVqView* host, int) {
    // Having nothing to place still counts as success.
    if (!m_pActive) return 1;
    m_pActive->SetRectOnHost(rect, host);
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
    return 1;
}

// ---- forwarded ----

void CCutRMainManager::OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) {
    if (m_pActive) m_pActive->OnFormulaUpdate(host, code, formula);
}

int CCutRMainManager::OnLButtonDown(UINT flags, int x, int y, int extra) {
    // Any nonzero answer from the panel is reduced to 1.
    return m_pActive && m_pActive->OnLButtonDown(flags, x, y, extra) ? 1 : 0;
}

int CCutRMainManager::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    return m_pActive && m_pActive->OnLButtonDblClk(flags, x, y, extra) ? 1 : 0;
}

int CCutRMainManager::OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) {
    return m_pActive ? m_pActive->OnMouseMoveElsewhere(flags, x, y, extra) : 0;
}

int CCutRMainManager::OnContextMenu(UINT flags, int x, int y, int a, int b) {
    return m_pActive && m_pActive->OnContextMenu(flags, x, y, a, b) ? 1 : 0;
}

int CCutRMainManager::OnMouseMove(UINT flags, int x, int y) {
    if (m_pActive) m_pActive->OnMouseMove(flags, x, y);
    // The panel's answer is dropped here, while OnMouseMoveElsewhere passes it on.
    return 0;
}

int CCutRMainManager::OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) {
    return m_pActive ? m_pActive->OnKey(key, repeat, flags, host) : 0;
}

int CCutRMainManager::OnMouseWheel(UINT flags, short delta, int x, int y) {
    return m_pActive ? m_pActive->OnMouseWheel(flags, delta, x, y) : 0;
}

// Hides the base's stored record, which is why the code that needs the manager's own stock calls
// CCutBase::GetStockRecord by its full name.
StockInfo* CCutRMainManager::GetStockRecord() const { return m_pActive ? m_pActive->GetStockRecord() : nullptr; }

int CCutRMainManager::OnInitialUpdate(CVqView* host, int addSelf) {
    if (!host) return 0;
    SetHost(host);
    // Every panel made so far gets the host, but only the active one registers its figures below.
    // Panels made later get it in PanelOfType.
    for (CVqBase* child : m_children) child->SetHost(host);
    if (addSelf) host->AddObject(this);
    if (m_pActive) m_pActive->OnInitialUpdate(host, 0);
    return 1;
}

RequestPacket CCutRMainManager::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    return m_pActive ? m_pActive->BuildRequests(serial, codes, packets) : RequestPacket{};
}

int CCutRMainManager::AskAgainForItself() { return m_pActive ? m_pActive->AskAgainForItself() : 0; }

CVqBase* CCutRMainManager::SetTitleShown(BOOL show) {
    if (m_pActive) m_pActive->SetTitleShown(show);
    return this;
}

int CCutRMainManager::OnCommand(UINT id, LPARAM parameter) {
    return m_pActive ? m_pActive->OnCommand(id, parameter) : 0;
}

int CCutRMainManager::GetContextMenuId(UINT kind, int x, int y) {
    // With no active panel the base chooses the menu, where most other forwarders return 0.
    return m_pActive ? m_pActive->GetContextMenuId(kind, x, y) : CCutBase::GetContextMenuId(kind, x, y);
}

int CCutRMainManager::OnButtonUp(UINT flags, CPoint point) {
    return m_pActive ? m_pActive->OnButtonUp(flags, point) : 0;
}

int CCutRMainManager::OnHostNotify(int a, int b) {
    // Only the bottom panel takes host notices; the index regions have none.
    return m_pActive && m_pActive == m_pBottom.get() ? m_pBottom->OnHostNotify(a, b) : 0;
}

const void* CCutRMainManager::GetHistoryDayData() const {
    return m_pActive ? m_pActive->GetHistoryDayData() : nullptr;
}

int CCutRMainManager::ChangeStock(const StockInfo* stock) {
    // Remembered even with no active panel, so that the next SwitchPanel can hand it on. A null
    // stock leaves the record as it is but is still passed to the panel. Inactive panels are not
    // told.
    if (stock) SetStockRecord(stock);
    return m_pActive ? m_pActive->ChangeStock(stock) : 0;
}

void CCutRMainManager::OnData(const CommNotify* answer, CVqView* view) {
    if (m_pActive) m_pActive->OnData(answer, view);
}

CString CCutRMainManager::GetName() const { return m_pActive ? m_pActive->GetName() : CCutBase::GetName(); }

// ---- installation ----

void InstallRightPanel() {
    // The figure number of the creation request becomes the manager's panel type.
    RegisterCutCreator(CutKind::RightPanel, [](const CutCreation& creation) -> std::unique_ptr<CVqDrawObj> {
        return std::make_unique<CCutRMainManager>(creation.figure, creation.stock, creation.host);
    });
}
