/*
 * Runs a chart page that owns figures, auxiliary objects, two labels and a small quote panel, and
 * passes mouse, data and formula events on to them. Adopted objects go into an owning list and
 * also into the child list, which the mouse and zoom code walks. OnInitialUpdate registers the
 * page's parts with the host view; leaving a zoom and rebuilding the quote panel both empty the
 * host and run it again. Layout places the quote panel, and ChoosePanelSide moves it out of the
 * way of the mouse and the cursor bar.
 */
#include "chart/regions/CutBase.h"

#include <algorithm>

#include "chart/figures/DrawTechKLine.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/framework/VqView.h"
#include "formula/CExpression.h"
#include "platform/Archive.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_SERIAL(CCutBase, CVqDrawObj, 0)

namespace {

constexpr DWORD kTimeLabelState = kLabelBoxSideStyle;
constexpr DWORD kPriceLabelState = kLabelBoxAxisStyle;
constexpr DWORD kIntervalSelection = 0x100000;
constexpr DWORD kCrossCursorOn = 0x200;
constexpr WORD kStyleMouseMove = 0x1 | 0x10;
constexpr WORD kStylePressable = 0x1 | 0x8;
constexpr int kPanelWidthWithoutMain = 70;
constexpr int kPanelWidthFixed = 64;
constexpr int kPanelTopFixed = 14;

// PtInRect counts the left and top edges as inside but not the right and bottom ones, so two
// touching objects never both hold a point.
bool Holds(const CVqBase* object, int x, int y) { return object && object->GetBoundsRect().PtInRect(CPoint(x, y)); }

template <typename T>
void DeleteAll(std::vector<T*>& objects) {
    for (T* object : objects) {
        // The contents are released while the object still exists; clearing the vector afterwards
        // makes a second call find nothing to delete.
        object->DeleteContents();
        delete object;
    }
    objects.clear();
}

}  // namespace

CCutBase::CCutBase() = default;

CCutBase::CCutBase(const CRect& rect, int, CVqView* host, int) : CVqDrawObj(rect) { SetHost(host); }

// If DeleteContents has run before, the lists are empty and the pointers null, so this finds
// nothing more to free.
CCutBase::~CCutBase() { FreeContents(); }

BOOL CCutBase::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutBase)); }

// ---- ownership ----

CVqDrawObj* CCutBase::AdoptFigure(std::unique_ptr<CVqDrawObj> figure) {
    // Ownership passes from the unique_ptr to m_figures, and FreeContents deletes the figure
    // later. The entry in m_children is only a borrowed pointer.
    CVqDrawObj* raw = figure.release();
    m_figures.push_back(raw);
    m_children.push_back(raw);
    return raw;
}

CVqDrawObj* CCutBase::AdoptAuxObject(std::unique_ptr<CVqDrawObj> object) {
    CVqDrawObj* raw = object.release();
    m_auxObjects.push_back(raw);
    m_children.push_back(raw);
    return raw;
}

void CCutBase::FreeContents() {
    // Freed objects leave the child list too, so no pointer to them remains.
    std::erase_if(m_children, [this](CVqBase* child) {
        // Only objects this page owns are taken out; children that others appended stay. This has
        // to run before the two DeleteAll calls, since they empty the lists searched here.
        return std::find(m_figures.begin(), m_figures.end(), child) != m_figures.end() ||
               std::find(m_auxObjects.begin(), m_auxObjects.end(), child) != m_auxObjects.end();
    });
    // A zoomed child that has left the child list is forgotten here, or the next Resize would move
    // a deleted object.
    if (m_pZoomedChild && std::find(m_children.begin(), m_children.end(), m_pZoomedChild) == m_children.end())
        m_pZoomedChild = nullptr;
    DeleteAll(m_auxObjects);
    DeleteAll(m_figures);
    CVqView* host = GetOwnHost();
    // Takes the member pointer by reference, so each one is null after its object is deleted. The
    // host is told first, while the object still exists.
    auto drop = [host](auto*& object) {
        if (!object) return;
        if (host) host->RemoveObject(object);
        delete object;
        object = nullptr;
    };
    drop(m_pTimeLabel);
    drop(m_pPriceLabel);
    drop(m_pQuotePanel);
}

void CCutBase::DeleteContents() {
    CVqDrawObj::DeleteContents();
    FreeContents();
}

// ---- stored form ----

void CCutBase::Serialize(CArchive& ar) {
    CVqDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        // A single byte tells the reader whether a stock record follows, so a page without a stock
        // can be stored too.
        const BYTE has = m_pStock ? 1 : 0;
        ar << has;
        if (m_pStock) m_pStock->Serialize(ar);
        return;
    }
    BYTE has = 0;
    ar >> has;
    // The old record goes before the flag is tested, so loading a page stored without a stock
    // leaves none behind.
    m_pStock.reset();
    if (!has) return;
    StockInfo stored;
    stored.Serialize(ar);
    // The market tables give the fresh record (the placeholder for a code
    // they no longer know).
    const StockInfo* found = FindStockOfCode(&stored.m_code);
    m_pStock = std::make_unique<StockInfo>(found ? *found : stored);
}

// ---- registration and zoom ----

int CCutBase::OnInitialUpdate(CVqView* host, int addSelf) {
    if (!host) return 0;
    SetHost(host);
    // Auxiliary objects learn their host but are not added to it; only the figures, the page
    // itself, the labels and the quote panel are registered, in that order.
    for (CVqDrawObj* object : m_auxObjects) object->SetHost(host);
    for (CVqDrawObj* figure : m_figures) {
        figure->SetHost(host);
        host->AddObject(figure);
    }
    if (addSelf) host->AddObject(this);
    if (m_bCreateLabels) EnsureLabels(host);
    if (m_dwPanelFlags) EnsureSmallQuote(host);
    return 1;
}

void CCutBase::EnsureLabels(CVqView* host) {
    // The labels are made once but registered on each call, because zooming and panel rebuilds
    // empty the host's object list.
    if (!m_pTimeLabel) m_pTimeLabel = new CDrawLabelBox(this, kTimeLabelState);
    if (!m_pPriceLabel) m_pPriceLabel = new CDrawLabelBox(this, kPriceLabelState);
    for (CVqDrawObj* label : {static_cast<CVqDrawObj*>(m_pTimeLabel), static_cast<CVqDrawObj*>(m_pPriceLabel)}) {
        label->SetHost(host);
        host->AddObject(label);
    }
}

CDrawRSmallQuote* CCutBase::EnsureSmallQuote(CVqView* host) {
    if (!host) return m_pQuotePanel;
    if (!m_pQuotePanel) {
        m_pQuotePanel = new CDrawRSmallQuote;
        m_pQuotePanel->SetHost(host);
        // The layout is built from the flags only when the panel is made. A change of flags
        // therefore needs RebuildQuotePanel, which deletes the panel first.
        m_pQuotePanel->BuildLayout(host, static_cast<int>(m_dwPanelFlags));
    }
    m_pQuotePanel->SetHost(host);
    host->AddObject(m_pQuotePanel);
    return m_pQuotePanel;
}

int CCutBase::Resize(const CRect& rect, CVqView*, int) {
    // Without a zoomed child nothing is laid out here and the result is 0.
    if (!m_pZoomedChild) return 0;
    m_pZoomedChild->MoveTo(rect);
    return 1;
}

int CCutBase::ShowOnlyChild(CVqBase* child) {
    for (CVqBase* object : m_children) {
        // A null child hides nothing and shows all children again, which is how ToggleZoom ends a
        // zoom.
        if (child && object != child) object->SetState(kVqStateHidden);
        else object->ClearState(kVqStateHidden);
    }
    return static_cast<int>(m_children.size());
}

void CCutBase::RelayoutOnHost(CVqView* host) {
    CRect client;
    host->GetClientRect(client);
    Resize(client, host, -1);
}

void CCutBase::ToggleZoom(CVqBase* child) {
    CVqView* host = GetOwnHost();
    if (!child || !host) return;
    // While a child is zoomed, a call ends the zoom whichever child is passed. The pointer is
    // cleared before the relayout, since Resize would otherwise still stretch that child over the
    // client area.
    if (m_pZoomedChild) {
        m_pZoomedChild = nullptr;
        host->RemoveAllObjects();
        OnInitialUpdate(host, 1);
        ShowOnlyChild(nullptr);
    } else {
        // The zoomed child has to be set before RelayoutOnHost, whose Resize then gives it the
        // whole client rectangle. The host is emptied so that AttachChild can register just this
        // child and the page's own parts.
        m_pZoomedChild = child;
        ShowOnlyChild(child);
        host->RemoveAllObjects();
        AttachChild(child);
    }
    RelayoutOnHost(host);
}

int CCutBase::AttachChild(CVqBase* child) {
    CVqView* host = GetOwnHost();
    auto* object = dynamic_cast<CVqDrawObj*>(child);
    // A child that is not a CVqDrawObj cannot be registered, so nothing is added and the result is
    // 0.
    if (!object || !host) return 0;
    object->SetHost(host);
    host->AddObject(object);
    ClearState(kVqStateHidden);
    host->AddObject(this);
    if (m_bCreateLabels) EnsureLabels(host);
    if (m_dwPanelFlags) EnsureSmallQuote(host);
    return 1;
}

void CCutBase::DetachFigures(int skip, int alsoSelf) {
    CVqView* host = GetOwnHost();
    if (!host || skip) return;
    for (CVqDrawObj* figure : m_figures) host->RemoveObject(figure);
    if (alsoSelf) host->RemoveObject(this);
    // The figures are still told of an update with a null formula after they have left the host,
    // and the page is redrawn.
    OnFormulaUpdate(host, 0, nullptr);
}

// ---- figures ----

void CCutBase::AfterDrag() {
    for (CVqDrawObj* object : m_auxObjects)
        if (object->TestStyle(kVqStyleSelectable)) object->AfterDrag();
}

void CCutBase::OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) {
    if (!host) host = GetOwnHost();
    if (!host) return;
    for (CVqDrawObj* figure : m_figures) figure->OnFormulaUpdate(host, code, formula);
    // The page's full rectangle is set as the previous one before the redraw is asked for.
    m_rcPrev = m_rect;
    host->RedrawObject(this);
}

int CCutBase::ForwardData(int a, const CommNotify* answer, CVqView* view, int d) {
    for (CVqDrawObj* figure : m_figures) figure->ForwardData(a, answer, view, d);
    // The result is the number of figures asked, not of those that used the answer.
    return static_cast<int>(m_figures.size());
}

int CCutBase::ForwardDataB(int a, const CommNotify* answer, CVqView* view, int d) {
    for (CVqDrawObj* figure : m_figures) figure->ForwardDataB(a, answer, view, d);
    return static_cast<int>(m_figures.size());
}

int CCutBase::ClearFigureMarks() {
    CVqView* host = GetOwnHost();
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CVqMinuteFigure*>(object);
        CChartPainterEx* painter = figure ? figure->GetPainterEx() : nullptr;
        auto* kline = dynamic_cast<CDrawTechKLine*>(object);
        CTechAnalysisObj* indicator = kline ? kline->GetTechIndicator() : nullptr;
        // A figure may be marked in three separate ways: a painter hit code other than -1, an
        // interval selection, or mark bits of its indicator. Figures with none of them are
        // skipped, so they are not redrawn.
        const bool marked = indicator && (indicator->GetKindWord() & kMarkBits);
        const bool selection = object->TestState(kIntervalSelection) != 0;
        if (!(painter && painter->GetHitCode() != -1) && !selection && !marked) continue;
        if (painter) painter->SetHitCode(-1);
        if (indicator) indicator->ClearMarkBits();
        if (host) host->RedrawObject(selection ? nullptr : object);
        object->ClearState(kIntervalSelection);
    }
    return static_cast<int>(m_figures.size());
}

int CCutBase::SetPainterFlags(DWORD set, DWORD clear) {
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CVqMinuteFigure*>(object);
        CChartPainter* painter = figure ? figure->GetPainter() : nullptr;
        if (!painter) continue;
        // Clearing comes after setting, so a bit given in both masks ends up cleared.
        painter->SetFlags(set);
        painter->ClearFlags(clear);
    }
    return static_cast<int>(m_figures.size());
}

CVqDrawObj* CCutBase::FigureAtPoint(CPoint point) const {
    // Where figures overlap, the first visible one in adoption order wins.
    for (CVqDrawObj* figure : m_figures)
        if (figure->IsVisible() && Holds(figure, point.x, point.y)) return figure;
    return nullptr;
}

// ---- mouse ----

BOOL CCutBase::HitTestButtons(CPoint point) {
    CVqView* host = GetOwnHost();
    // The page's own button bar is asked before the title buttons of the visible children, and the
    // first bar that reports a hit ends the search.
    if (m_buttonBar.HitTest(point.x, point.y, host)) return TRUE;
    for (CVqBase* child : m_children) {
        if (!child->IsVisible()) continue;
        if (CObjButtonBar* bar = child->GetTitleButtons(); bar && bar->HitTest(point.x, point.y, host)) return TRUE;
    }
    return FALSE;
}

BOOL CCutBase::HoverButtons(CPoint point) {
    CVqView* host = GetOwnHost();
    if (m_buttonBar.OnMouseMove(point.x, point.y, host)) return TRUE;
    for (CVqBase* child : m_children) {
        if (!child->IsVisible()) continue;
        if (CObjButtonBar* bar = child->GetTitleButtons(); bar && bar->OnMouseMove(point.x, point.y, host))
            return TRUE;
    }
    return FALSE;
}

int CCutBase::OnLButtonDown(UINT flags, int x, int y, int extra) {
    // The order sets the priority of a press: quote panel, then buttons, then cross cursor, and
    // only then the children. The first child that fits gets the press, and its result is returned
    // even when it is 0.
    if (m_pQuotePanel && m_pQuotePanel->IsVisible() && m_pQuotePanel->OnLButtonDown(flags, x, y, extra)) return 1;
    if (HitTestButtons(CPoint(x, y))) return 1;
    if (PlaceCrossCursor(x, y)) return 1;
    for (CVqBase* child : m_children)
        if (child->IsVisible() && child->TestStyle(kStylePressable) && Holds(child, x, y))
            return child->OnLButtonDown(flags, x, y, extra);
    return 0;
}

int CCutBase::OnMouseMoveElsewhere(UINT, int x, int y, int) {
    const CPoint point(x, y);
    // The result is 0 only for a point in the figure area that is over neither a button nor the
    // shown quote panel. In all other cases the cursor is reset and the result is 1. A compact
    // panel is not counted as covering the figures.
    if (!HoverButtons(point)) {
        const bool compact = (m_dwPanelFlags & kRegionCompact) != 0;
        const bool overPanel = !compact && m_pQuotePanel && m_pQuotePanel->IsShown() && m_pQuotePanel->IsVisible() &&
                               m_pQuotePanel->GetBoundsRect().PtInRect(point);
        if (!overPanel && GetFigureArea().PtInRect(point)) return 0;
    }
    ResetCursor();
    return 1;
}

int CCutBase::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    if (HitTestButtons(CPoint(x, y))) return 1;
    for (CVqBase* child : m_children)
        if (child->IsVisible() && Holds(child, x, y)) return child->OnLButtonDblClk(flags, x, y, extra);
    return 0;
}

int CCutBase::OnOpenAsPage(UINT, int, int, int) {
    CVqView* host = GetOwnHost();
    if (!host || !m_pQuotePanel || !host->IsSelected(m_pQuotePanel)) return 0;
    host->SelectObject(this, FALSE);
    return 1;
}

int CCutBase::OnMouseMove(UINT flags, int x, int y) {
    for (CVqBase* child : m_children)
        if (child->IsVisible() && child->TestStyle(kStyleMouseMove) && Holds(child, x, y))
            return child->OnMouseMove(flags, x, y);
    return 0;
}

int CCutBase::RouteToChildren(UINT flags, int x, int y, int) {
    for (CVqBase* child : m_children)
        if (child->IsVisible() && Holds(child, x, y)) return child->OnContextMenu(flags, x, y, 0, 0);
    return 0;
}

int CCutBase::BuildSmartTip(SmartTipText* tip, CVqBase* other, int x, int y, UINT flags) {
    if (other == this || !tip) return 0;
    for (CVqDrawObj* object : m_figures) {
        if (!object->IsVisible() || !Holds(object, x, y)) continue;
        // The figure must also answer for this exact point; being inside its rectangle is not
        // enough. A figure without a formula is passed over, so one beneath it can still give the
        // tip.
        if (!object->OnMouseMoveElsewhere(flags, x, y, 0)) continue;
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        CExpression* formula = figure && figure->GetTechIndicator() ? figure->GetTechIndicator()->GetFormula() : nullptr;
        if (!formula) continue;
        // The note goes in as an argument, so a percent sign in it is not taken as a format code.
        tip->body.Format("%s", formula->GetNote().GetString());
        tip->caption.Format("%s 智能提示", formula->GetName().GetString());
        return 1;
    }
    return 0;
}

// ---- small quote panel ----

void CCutBase::Layout(int flag, const CRect& rect) {
    if (!m_pQuotePanel) return;
    const bool compact = (m_dwPanelFlags & kRegionCompact) != 0;
    // A compact panel always gets flag 1 and is never placed here. An empty rectangle also leaves
    // the position alone and changes only the display flag, which UpdateQuotePanel uses.
    if (compact) flag = 1;
    if (!rect.IsRectEmpty() && !compact) {
        const int h = m_pQuotePanel->GetPanelHeight();
        CVqMinuteFigure* main = GetMainFigure();
        CRect placed;
        if (m_dwPanelFlags & kPanelFloating) {
            if (main) {
                const RECT margins = main->GetPainter() ? main->GetPainter()->GetMargins() : RECT{};
                // A floating panel is as wide as the main figure's axis margin: with a margin of
                // 50 and rect.left 0 it spans 0 to 50.
                const int w = chartenv::TestOption(chartenv::kOptionAxisOnRight) ? margins.right : margins.left;
                placed = CRect(rect.left, rect.top, rect.left + w, rect.top + h);
            } else {
                // With no main figure to take a margin from, a rect.right of 800 gives a panel
                // from 730 to 799.
                placed = CRect(rect.right - kPanelWidthWithoutMain, rect.top, rect.right - 1, rect.top + h);
            }
        } else {
            placed = CRect(0, rect.top + kPanelTopFixed, kPanelWidthFixed, rect.top + kPanelTopFixed + h);
        }
        m_pQuotePanel->m_rect = placed;
        if ((m_dwPanelFlags & kPanelFloating) && main && m_pQuotePanel->IsShown()) ChoosePanelSide(main);
    }
    m_pQuotePanel->SetDisplayFlag(flag);
}

void CCutBase::ChoosePanelSide(CVqMinuteFigure* main) {
    CDrawRSmallQuote* panel = m_pQuotePanel;
    CVqView* host = GetOwnHost();
    const CRect f = main->GetBoundsRect();
    const RECT m = main->GetPainter() ? main->GetPainter()->GetMargins() : RECT{};
    const CRect p = panel->GetBoundsRect();
    // The right place ends where the right margin starts: with f.right 800, a margin of 50 and a
    // panel 60 wide it spans 690 to 750.
    const CRect right(f.right - m.right - p.Width(), p.top, f.right - m.right, p.bottom);
    const CRect left(0, p.top, p.Width(), p.bottom);
    // The mouse starts at -1, -1, so a failed GetCursorPos does not leave the position undefined.
    POINT mouse{-1, -1};
    GetCursorPos(&mouse);
    if (CWnd* window = host ? host->GetWindowObject() : nullptr) window->ScreenToClient(&mouse);
    if (host) mouse = host->DeviceToLogical(CPoint(mouse));
    auto* kline = dynamic_cast<CDrawTechKLine*>(main);
    const int x = kline ? static_cast<int>(main->GetBarX(m_nCursorBar - kline->m_nFirstBar)) : -1;
    const bool inside = p.PtInRect(CPoint(mouse)) != FALSE;
    // The cursor bar is hidden behind the panel while the mouse is not on it, so the panel changes
    // sides.
    if (!inside && p.left < x && x < p.right) {
        panel->SetAtRight(!panel->IsAtRight());
    } else if (!panel->IsVisible()) {
        // A panel not yet visible starts away from the mouse. With f.right 800 and a margin of 50,
        // a mouse between 0 and 50 sends it right and one between 700 and 750 sends it left.
        if (mouse.x > 0 && mouse.x < m.right) {
            panel->SetAtRight(TRUE);
        } else if (mouse.x > f.right - 2 * m.right && mouse.x < f.right - m.right) {
            panel->SetAtRight(FALSE);
        } else if (kline && kline->m_fBarPitch > 0) {
            // Otherwise the bars decide: a width of 850 less a margin of 50 at a pitch of 8 holds
            // 100 bars, so a LastVisibleBar below 50 puts the panel at the right.
            const int n = static_cast<int>((f.Width() - m.right) / kline->m_fBarPitch);
            panel->SetAtRight(kline->LastVisibleBar() < n / 2);
        }
    } else if (!inside && p.left < mouse.x && mouse.x < p.right) {
        if (panel->IsAtRight() && p != right) panel->SetAtRight(FALSE);
        else if (!panel->IsAtRight() && p != left) panel->SetAtRight(TRUE);
    }
    const CRect& target = panel->IsAtRight() ? right : left;
    if (target != p) panel->SetRectOnHost(target, host);
}

void CCutBase::UpdateQuotePanel(const void*, int, DWORD flags, int mode, int) {
    CVqView* host = GetOwnHost();
    if (!(m_dwPanelFlags & kRegionCompact) && !chartenv::TestOption(kCrossCursorOn)) return;
    // In mode 0 a change of flags alone does not rebuild the panel; a missing panel is rebuilt in
    // any mode.
    if ((mode && flags != m_dwPanelFlags && flags) || !m_pQuotePanel) RebuildQuotePanel(flags, host);
    // Still null when the flags are 0 or there is no host, as OnInitialUpdate then makes no panel.
    if (!m_pQuotePanel) return;
    if (mode == 0) {
        CWnd* window = host ? host->GetWindowObject() : nullptr;
        if (!window || !window->GetSafeHwnd()) return;
        CClientDC dc(window);
        host->PrepareClientDC(&dc, 0);
        // Mode 0 paints the panel straight onto the window instead of waiting for the next paint
        // message.
        m_pQuotePanel->DrawContent(&dc, 0);
        return;
    }
    Layout(m_nCursorMode, CRect());
}

void CCutBase::RebuildQuotePanel(DWORD flags, CVqView* host) {
    if (m_pQuotePanel) {
        if (host) {
            // The host must drop its pointers to the panel before the panel is deleted.
            host->RemoveObject(m_pQuotePanel);
            host->ForgetObject(m_pQuotePanel);
        }
        delete m_pQuotePanel;
        m_pQuotePanel = nullptr;
    }
    // The flags are stored before OnInitialUpdate, which reads them to decide whether to make a
    // panel and how to lay it out. Without a host only the old panel goes, and a later
    // OnInitialUpdate makes the new one.
    m_dwPanelFlags = flags;
    if (host) {
        host->RemoveAllObjects();
        OnInitialUpdate(host, 1);
        Resize(m_rect, host, 0);
    }
}

void CCutBase::ShowSmallQuote(const std::vector<CString>& values, DWORD flags, CVqView* host) {
    if (!(m_dwPanelFlags & kRegionCompact) && !chartenv::TestOption(kCrossCursorOn)) return;
    // A change of flags needs a host to count here, while a missing panel starts a rebuild even
    // without one.
    if ((host && flags && flags != m_dwPanelFlags) || !m_pQuotePanel) {
        RebuildQuotePanel(flags, host);
        // The rebuilt page is painted now: the cursor the caller draws
        // straight onto the window next would be painted over otherwise.
        if (CWnd* window = host ? host->GetWindowObject() : nullptr; window && window->GetSafeHwnd())
            window->UpdateWindow();
    }
    if (m_pQuotePanel && host) m_pQuotePanel->SetValues(values, host, nullptr);
}
