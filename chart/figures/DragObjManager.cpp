/*
 * Keeps an ordered list of figure ids and applies layout, painter flags, events and stacking
 * changes to the figures behind them. Each operation turns a position into an id and asks the
 * owner for the child at that moment, so ids without a child are skipped while still counting as
 * entries. Layout goes through MoveMembers, which pushes the group's one rectangle to each member
 * found. Lookups need an owner; stacking and redrawing also need a host.
 */
#include "chart/figures/DragObjManager.h"

#include <algorithm>
#include <exception>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainterEx.h"
#include "formula/CExpression.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr BYTE kGroupStyle = 4;
constexpr WORD kFigureStyle8 = 8;

}  // namespace

CDragObjManager::CDragObjManager() { SetStyle(kGroupStyle); }

CDragObjManager::CDragObjManager(const CRect& rect, CVqView* host, CVqBase* owner) : CVqBase(rect) {
    SetHost(host);
    SetOwner(owner);
    SetStyle(kGroupStyle);
}

CVqBase* CDragObjManager::GetMemberAt(int index) const {
    if (!GetOwner() || index < 0 || index >= static_cast<int>(m_ids.size())) return nullptr;
    return GetOwner()->FindChildById(m_ids[index]);
}

CDrawTechKLine* CDragObjManager::GetIndicatorMember(int index) const {
    return dynamic_cast<CDrawTechKLine*>(GetMemberAt(index));
}

// With extend, the group grows to the union of the first member's bounds and the new figure's; for
// the first figure this is simply its own bounds. Without extend, or when no bounds are found, the
// rectangle stays empty and MoveMembers puts the members on the group's current one. The id is
// stored even if the owner has no such child yet.
void CDragObjManager::AddFigure(DWORD id, BOOL extend) {
    if (!GetOwner()) return;
    CRect rect;
    if (extend) {
        if (CVqBase* first = First()) rect = first->GetBoundsRect();
        if (CVqBase* added = GetOwner()->FindChildById(id)) {
            CRect own = added->GetBoundsRect();
            if (rect.IsRectEmpty()) rect = own;
            else rect.UnionRect(&rect, &own);
        }
    }
    m_ids.push_back(id);
    MoveMembers(rect);
}

void CDragObjManager::MoveTo(const CRect& rect) {
    if (!GetOwner()) return;
    m_rect = rect;
    // The empty rectangle tells MoveMembers to keep m_rect, which was set just above. Passing rect
    // itself would look the same but hide that an empty rect has already been accepted here.
    MoveMembers(CRect());
}

int CDragObjManager::MoveMembers(const CRect& rect) {
    if (!GetOwner()) return 0;
    if (!rect.IsRectEmpty()) m_rect = rect;
    for (int i = 0; i < GetCount(); ++i)
        if (CVqBase* member = GetMemberAt(i)) member->MoveTo(m_rect);
    return GetCount();
}

// An id that is not in the list is ignored, but relayout still moves the remaining members onto
// the group's rectangle. The figure itself stays with the owner; only its id leaves the group.
void CDragObjManager::RemoveFigure(DWORD id, BOOL relayout) {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it != m_ids.end()) m_ids.erase(it);
    if (relayout) MoveMembers(CRect());
}

bool CDragObjManager::Contains(DWORD id) const { return IndexOf(id) >= 0; }

int CDragObjManager::IndexOf(DWORD id) const {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

// On FALSE, index keeps the caller's value.
BOOL CDragObjManager::IndexOf(DWORD id, int& index) const {
    int found = IndexOf(id);
    if (found < 0) return FALSE;
    index = found;
    return TRUE;
}

IPainterOwner* CDragObjManager::GetFigureAt(int position) const {
    return dynamic_cast<CVqMinuteFigure*>(GetMemberAt(position));
}

int CDragObjManager::FindByFormula(const CExpression* formula, BOOL exact) const {
    if (!formula) return -1;
    int similar = -1;
    for (int i = 0; i < GetCount(); ++i) {
        CDrawTechKLine* figure = GetIndicatorMember(i);
        CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
        CExpression* own = indicator ? indicator->GetFormula() : nullptr;
        if (!own) continue;
        // Identity of the formula object wins at once, even when a similar member was noted
        // earlier; equal text in another object does not count as exact.
        if (own == formula) return static_cast<int>(m_ids[static_cast<size_t>(i)]);
        if (!exact && own->TestFlags(8) == formula->TestFlags(8)) similar = static_cast<int>(m_ids[static_cast<size_t>(i)]);
    }
    return similar;
}

int CDragObjManager::FindByIndicatorFlag(int bits) const {
    for (int i = 0; i < GetCount(); ++i) {
        CDrawTechKLine* figure = GetIndicatorMember(i);
        CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
        // The mask keeps the test to the low byte, so a request with only higher bits, such as
        // 0x100, matches nothing.
        if (indicator && (indicator->m_descriptor.m_wFlags & 0xFF & bits)) return static_cast<int>(m_ids[static_cast<size_t>(i)]);
    }
    return -1;
}

// Takes over membership, rectangle and owner, but neither the host nor the layout: no member is
// moved here.
void CDragObjManager::CopyFrom(const CDragObjManager* other) {
    if (!other || other == this) return;
    m_ids = other->m_ids;
    m_rect = other->m_rect;
    SetOwner(other->GetOwner());
}

void CDragObjManager::SetPainterFlags(DWORD bits) { ApplyPainterFlags(1, bits); }
void CDragObjManager::ClearPainterFlags(DWORD bits) { ApplyPainterFlags(-1, bits); }

// Mode 2 overwrites the painter's whole flag word, 1 sets the given bits, -1 clears them, and
// another mode changes nothing. Members without a painter are passed over.
void CDragObjManager::ApplyPainterFlags(int mode, DWORD bits) {
    for (int i = 0; i < GetCount(); ++i) {
        auto* figure = dynamic_cast<CVqMinuteFigure*>(GetMemberAt(i));
        CChartPainterEx* painter = figure ? figure->GetPainterEx() : nullptr;
        if (!painter) continue;
        if (mode == 2) painter->m_dwFlags = bits;
        else if (mode == 1) painter->SetFlags(bits);
        else if (mode == -1) painter->ClearFlags(bits);
    }
}

void CDragObjManager::Scroll(CVqView* host, int value, BYTE* item) {
    try {
        for (int i = 0; i < GetCount(); ++i) {
            CDrawTechKLine* figure = GetIndicatorMember(i);
            if (!figure) continue;
            bool selected = !item || *item == 7 || ((*item == 8 || *item == 11) && !figure->IsOverlay());
            if (selected) figure->OnGroupEvent(host, value, item);
        }
    } catch (const std::exception&) {
        // The try block surrounds the whole loop, so after an exception the members further down
        // the list do not get this event.
        MessageBox(nullptr, "CDragObjManager::Scroll", nullptr, 0);
    }
}

void CDragObjManager::BringBaseFiguresToFront() {
    CVqView* host = GetHost();
    if (GetCount() < 2 || !host) return;
    try {
        std::vector<CDrawTechKLine*> bases;
        for (int i = 0; i < GetCount(); ++i) {
            CDrawTechKLine* figure = GetIndicatorMember(i);
            if (!figure) continue;
            // This comes before the overlay test, so overlays lose their selection rectangle too,
            // although only the non-overlays change place in the list.
            if (CChartPainterEx* painter = figure->GetPainterEx()) painter->ClearSelectionRect();
            if (figure->IsOverlay()) continue;
            host->RemoveObject(figure);
            bases.push_back(figure);
        }
        std::vector<CVqDrawObj*>& objects = host->GetObjectList();
        // Each insertion goes to the head of the host's list, so the bases end up in reverse
        // member order: A then B becomes B, A, followed by the rest.
        for (CDrawTechKLine* figure : bases) objects.insert(objects.begin(), figure);
    } catch (const std::exception&) {
        // The order is cosmetic: a failure leaves the list as it is.
    }
}

void CDragObjManager::RedrawWith(CVqBase* object) {
    CVqView* host = GetHost();
    if (!host || m_ids.empty()) return;
    host->RedrawObject(First());
    host->RedrawObject(object);
}

// The flip is an exclusive or, so a second call restores the style. The result is the number of
// ids, not the number of figures changed.
int CDragObjManager::ToggleFigureStyle8() {
    for (int i = 0; i < GetCount(); ++i)
        if (auto* figure = dynamic_cast<CVqMinuteFigure*>(GetMemberAt(i))) figure->m_wStyle ^= kFigureStyle8;
    return GetCount();
}
