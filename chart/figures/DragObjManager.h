// CDragObjManager: a group of figures that share one rectangle on a page: a
// main indicator figure and the figures overlaid on it. The group is a chart
// object whose rectangle is the members' rectangle; it stores member ids, not
// objects, and finds the members among its owner's children, so a member
// removed from the owner simply stops being found.
//
// It is also the painter's figure group: GetFigureAt answers the member at a
// position as a figure (null outside the list or for a member that is no
// figure). The group has no stored form: Serialize writes and reads nothing.
#pragma once

#include <vector>

#include "chart/framework/VqBase.h"
#include "chart/painter/PainterOwner.h"

class CDrawTechKLine;
class CExpression;
class CTechAnalysisObj;

class CDragObjManager : public CVqBase, public IFigureGroup {
public:
    CDragObjManager();
    CDragObjManager(const CRect& rect, CVqView* host, CVqBase* owner);

    void Serialize(CArchive&) override {}

    void AddFigure(DWORD id, BOOL extend);
    // The rect becomes the group's even when empty (a group hidden in a
    // column too low for it keeps no room), and its members follow.
    void MoveTo(const CRect& rect) override;
    // A non-empty rect becomes the group's; every member is moved onto the
    // group's rectangle. Answers the member count (0 without an owner).
    int MoveMembers(const CRect& rect);
    void RemoveFigure(DWORD id, BOOL relayout);
    BOOL IndexOf(DWORD id, int& index) const;
    CVqBase* GetMemberAt(int index) const;
    CVqBase* First() const { return GetMemberAt(0); }
    CVqBase* Last() const { return GetMemberAt(static_cast<int>(m_ids.size()) - 1); }
    void CopyFrom(const CDragObjManager* other);
    void SetPainterFlags(DWORD bits);
    void ClearPainterFlags(DWORD bits);
    void ApplyPainterFlags(int mode, DWORD bits);
    // Hands (host, value, event) to the indicator members the event selects:
    // all without an event or for kind 7, the non-overlays for kinds 8 and 11.
    void Scroll(CVqView* host, int value, BYTE* event);
    void BringBaseFiguresToFront();
    void RedrawWith(CVqBase* object);
    int ToggleFigureStyle8();
    const std::vector<DWORD>& GetIds() const { return m_ids; }
    // The id of the indicator member whose object draws exactly this
    // formula; without exact, failing that, the last member whose formula
    // agrees with it on flag 8 (main-chart overlay). -1 when none.
    int FindByFormula(const CExpression* formula, BOOL exact) const;
    // The id of the first indicator member whose object's flag byte has one
    // of the bits; -1 when none.
    int FindByIndicatorFlag(int bits) const;

    // ---- painter figure group ----
    int GetCount() const override { return static_cast<int>(m_ids.size()); }
    bool Contains(DWORD id) const override;
    int IndexOf(DWORD id) const override;
    IPainterOwner* GetFigureAt(int position) const override;

private:
    CDrawTechKLine* GetIndicatorMember(int index) const;

    std::vector<DWORD> m_ids;
};
