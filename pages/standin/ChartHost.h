// Least forms of the chart objects and their host until the chart object
// library replaces them: a chart object (CVqDrawObj) with the operations the
// page views call, and the host (CVqView) that owns a page's objects, its
// selection and its paint state. Rectangles and points of objects are in
// logical units (hundredths of an inch).
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "app/PacketRecords.h"
#include "platform/ui/Dc.h"

class CVqView;

// Object state bits the views test.
constexpr DWORD kObjTrackable = 0x1;  // gets track calls while a hit code is set
constexpr DWORD kObjMovable = 0x2;    // moves with the mouse while pressed
constexpr DWORD kObjPanState = 0x8000;
constexpr DWORD kObjDragPan = 0x20000;

// The hit code with which a pressed object asks to be dragged.
constexpr int kDragHitCode = -32000;

class CVqDrawObj {
public:
    virtual ~CVqDrawObj() = default;

    CRect m_rect;           // bounding rectangle, logical units
    int m_nActiveId = 1;    // 0: hidden
    DWORD m_dwState = 0;    // kObj... bits
    BOOL IsVisible() const { return m_nActiveId != 0; }
    virtual CRect GetBoundRect() const {
        CRect r = m_rect;
        r.NormalizeRect();
        return r;
    }

    // Mouse: hit test (mode 1 at a press, 0 on moves), track, move, double click.
    virtual int MouseHit(CPoint, CVqView*, int /*mode*/, UINT /*flags*/) { return 0; }
    virtual void TrackRect(int /*code*/, CPoint, CVqView*, UINT /*flags*/) {}
    virtual void SetRect(const CRect& rect, CVqView*) { m_rect = rect; }
    virtual int OnDblClk(int /*code*/, CVqView*) { return 0; }
    // Page-level mouse operations of the current chart object; non-zero: consumed.
    virtual int OnButtonDown(UINT, CPoint) { return 0; }
    virtual int OnButtonUp(UINT, CPoint) { return 0; }
    // A key offered by the view; non-zero: taken.
    virtual int OnKey(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/, CVqView*) { return 0; }

    // Answers: quote answers, information-service answers and, for a main
    // cut, the whole answer message.
    virtual int OnQuoteAnswer(const CommNotify*, CVqView*) { return 0; }
    virtual int OnInfoAnswer(const CommNotify*, CVqView*) { return 0; }
    virtual int OnAnswer(WPARAM, LPARAM) { return 0; }
    // Formula and stock messages ("Compile Drag Data").
    virtual int OnMessage(WPARAM, LPARAM) { return 0; }

    // Drawing: custom objects draw everything themselves; others draw their
    // content, tracker, a second layer above all contents and a direct layer
    // on the window.
    virtual BOOL DrawsCustom() const { return FALSE; }
    virtual void DrawCustom(CDC*, CVqView*) {}
    virtual void DrawContent(CDC*, CVqView*) {}
    virtual void DrawTracker(CDC*, CVqView*, int /*style*/) {}
    virtual void DrawSecondLayer(CDC*, CVqView*) {}
    virtual void DrawDirect(CDC*, CVqView*) {}

    // The page's save queries (4: may be saved as it is, 5: the user agreed).
    virtual BOOL QueryHostedObject(int) { return TRUE; }
};

// The host part of a page view.
class CVqView {
public:
    virtual ~CVqView() = default;

    // Owned objects in drawing order.
    std::vector<std::unique_ptr<CVqDrawObj>> m_objects;
    std::vector<CVqDrawObj*> m_selected;
    CVqDrawObj* m_pCurrentObj = nullptr;  // the page's current chart object
    CVqDrawObj* m_pActiveObj = nullptr;   // the object that took the last input
    CVqDrawObj* m_pPanelObj = nullptr;    // the side panel object, when the page has one
    DWORD m_dwStyle = 0;
    int m_nPendingTool = 0;
    UINT m_nLastMouseMessage = 0;
    BOOL m_bShowTrackers = TRUE;
    CRect m_rcLastPaint;  // device units

    CVqDrawObj* AddObject(std::unique_ptr<CVqDrawObj> object) {
        m_objects.push_back(std::move(object));
        return m_objects.back().get();
    }
    BOOL IsSelected(const CVqDrawObj* object) const {
        return std::find(m_selected.begin(), m_selected.end(), object) != m_selected.end();
    }
    // Forgets an object without deleting it elsewhere: selection and pointers.
    void ForgetObject(const CVqDrawObj* object) {
        std::erase(m_selected, object);
        if (m_pCurrentObj == object) m_pCurrentObj = nullptr;
        if (m_pActiveObj == object) m_pActiveObj = nullptr;
        if (m_pPanelObj == object) m_pPanelObj = nullptr;
    }
    void DestroyObjects() {
        m_selected.clear();
        m_pCurrentObj = m_pActiveObj = m_pPanelObj = nullptr;
        m_objects.clear();
    }

    // Operations the window-based host implements.
    virtual CPoint ToDevicePoint(CPoint logical) const = 0;
    virtual CPoint ToLogicalPoint(CPoint device) const = 0;
    virtual CRect ToDeviceRect(const CRect& logical) const = 0;
    virtual CRect ToLogicalRect(const CRect& device) const = 0;
    virtual void SelectObject(CVqDrawObj* object, BOOL add) = 0;
    virtual void SelectInRect(const CRect& device, BOOL add) = 0;
    virtual void DeselectObject(CVqDrawObj* object) = 0;
    virtual void InvalidateObject(CVqDrawObj* object) = 0;
    // The host's background over the drawing rectangle (device units).
    virtual void DrawHostBackground(CDC*, const CRect&) {}
};

// While above 0 no object is invalidated (chart code raises it around
// bulk changes).
inline int g_repaintSuspension = 0;
