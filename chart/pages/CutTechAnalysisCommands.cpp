// The K-line page's menu and keyboard commands: main-chart kinds, axis
// kinds, scrolling, deleting and showing figures, the data-edit window, and
// the commands the figures handle themselves.
#include <algorithm>
#include <cstring>

#include "app/Environment.h"
#include "app/PeriodTable.h"
#include "chart/figures/ContextPoint.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

namespace {

// Set or cleared on a whole group by SetGroupAbsoluteAxis. The percentage-like kinds of 28744 to
// 28747 also switch it on for the main group.
constexpr DWORD kAbsoluteAxis = painterflag::kPlainLabels;

// The data-edit window every K-line page shares, kept as a handle so that a
// window the user closed counts as none.
HWND g_dataEditWindow = nullptr;
// The page the window works on (the last to hand itself over).
CCutTechAnalysis* g_dataEditPage = nullptr;

// Gives null for a null object as well as for a figure of another type, so callers can pass a
// lookup result straight in and test once.
CDrawTechKLine* AsKLine(CVqBase* object) { return dynamic_cast<CDrawTechKLine*>(object); }

// The painter's named-colouring menu items.
struct NamedColouring {
    const char* name;
    UINT command;
};
// The names are compared with the formula's own name in the 29249 and 29250 case of OnCommand, so
// they must match it character for character.
constexpr NamedColouring kColourings[] = {
    {"红绿灯", 29253}, {"红白圈", 29254}, {"Pendral通道", 29255}, {"薛斯通道", 29256}, {"Pendral彩虹", 29257},
};

// A null result tells RunMainChartCommand that the command is not a chart kind. In the range it
// handles that leaves 28729 and 28730, which it treats separately.
const char* MainChartName(UINT command) {
    switch (command) {
    case 28724: return "KLINE";
    case 28725: return "CLOSE";
    case 28726: return "BAR";
    case 28727: return "TWR";
    case 28728: return "CNDEQV";
    case 28731: return "XO";
    default: return nullptr;
    }
}

// Windows gives the same number for the same string throughout a session, from 0xC000 up, so it
// cannot collide with the menu ids below. It is known only at run time and therefore cannot be a
// case label.
UINT ParentMessage() {
    static const UINT id = RegisterWindowMessage("NUV_PARENT_MSG");
    return id;
}

// The receiving window must register exactly the same string, or it will not recognise the
// message.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

}  // namespace

// ---- small answers ----

HWND CCutTechAnalysis::GetDataEditWindow() {
    // The handle is checked at each query, so a destroyed window is forgotten here and callers
    // need no test of their own.
    if (g_dataEditWindow && !::IsWindow(g_dataEditWindow)) g_dataEditWindow = nullptr;
    return g_dataEditWindow;
}

// A null window also drops the page, so no page stays recorded without a window to work on it.
void CCutTechAnalysis::SetDataEditWindow(HWND window, CCutTechAnalysis* page) {
    g_dataEditWindow = window;
    g_dataEditPage = window ? page : nullptr;
}

// The record is the address of a page, or 0 to detach the window from its page. With no window
// open nothing changes, not even the remembered page.
void CCutTechAnalysis::NotifyDataEditWindow(LPARAM record) {
    HWND window = GetDataEditWindow();
    if (!window) return;
    // SendMessage returns after the window has handled the message, so the page must still be
    // alive for the whole call.
    g_dataEditPage = reinterpret_cast<CCutTechAnalysis*>(record);
    ::SendMessage(window, CompileDataMessage(), 0, record);
}

void CCutTechAnalysis::ReleaseDataEditWindow() {
    // Another page may have taken the window over since. Releasing this one must then leave that
    // page's link alone.
    if (g_dataEditPage != this) return;
    NotifyDataEditWindow(0);
    // NotifyDataEditWindow returns early when the window is already gone, without touching the
    // pointer, so it is cleared here in either case.
    g_dataEditPage = nullptr;
}

// Fills both bar arrays of the main buffer with the same records, or empties the buffer when there
// are no bars, then runs the usual ApplyBars path. Without a host the data is stored but neither
// applied nor drawn.
void CCutTechAnalysis::ReplaceMainBars(const BarRecord* bars, int count) {
    if (!m_pMainBuffer) return;
    CBarBuffer& buffer = *m_pMainBuffer;
    if (count > 0 && bars) {
        // The counts below change only after both calls have succeeded, so a failure here does not
        // announce bars that were not stored.
        if (!buffer.SetSecondBars(bars, count) || !buffer.SetBars(bars, count)) return;
        buffer.m_nSecondCount = count;
        buffer.m_nBarCount = count;
    } else {
        buffer.m_nSecondCount = 0;
        buffer.m_nBarCount = 0;
    }
    m_bFullUpdate = 1;
    if (CVqView* host = GetOwnHost()) {
        ApplyBars(buffer, host, count > 0, FALSE, nullptr);
        host->RedrawObject(this);
    }
}

void CCutTechAnalysis::Reload() { SetPeriod(-1, nullptr, GetOwnHost(), TRUE); }

// Codes 0 to 5 qualify by themselves, while code 9 depends on the period kind: 5 gives TRUE, 6
// gives FALSE, and 9 gives TRUE only with kind 1.
BOOL CCutTechAnalysis::IsMinutePeriod() const {
    return m_nPeriodCode < 6 || (m_nPeriodCode == 9 && m_nPeriodKind == 1);
}

namespace {

// Three things must agree: a period code from 6 to 9, the environment options, and the data
// source's flag. The option test uses the same two-option mask for both callers, so the source
// flag is what tells automatic from backward adjustment.
BOOL ExRightsOn(const CCutTechAnalysis& page, DWORD sourceFlag) {
    if (page.m_nPeriodCode < 6 || page.m_nPeriodCode > 9) return FALSE;
    const CEnvironment* env = GetEnvironment();
    if (!env || !env->TestOptionMask(kOptionAutoExRights | kOptionBackwardExRights, 0)) return FALSE;
    return page.m_pDataSource && page.m_pDataSource->HasFlag(sourceFlag);
}

// The top four bits of the market word must be class 1 and the lowest four are the kind; the bits
// between are ignored. For example 0x1104 has class 0x1000 and kind 4, so HasNetValue accepts it.
BOOL IsStockKind(const StockInfo* stock, int a, int b) {
    if (!stock) return FALSE;
    const WORD market = stock->m_code.m_wMarket;
    const int kind = market & 0xF;
    return (market & 0xF000) == 0x1000 && (kind == a || kind == b);
}

}  // namespace

BOOL CCutTechAnalysis::IsAutoExRightsOn() const { return ExRightsOn(*this, 0x20000); }
BOOL CCutTechAnalysis::IsBackwardExRightsOn() const { return ExRightsOn(*this, 0x40000); }
BOOL CCutTechAnalysis::HasNetValue() const { return IsStockKind(GetStockRecord(), 4, 8); }
BOOL CCutTechAnalysis::IsKind3Stock() const { return IsStockKind(GetStockRecord(), 3, 3); }

// Both codes end as zoom steps through the key handler: 2 becomes the Down key (40) and steps the
// zoom by -1, 3 becomes the Up key (38) and steps it by +1. Other codes return 0 as not handled.
int CCutTechAnalysis::ScrollByCode(int code) {
    if (code == 2) return OnNavigationKey(40, 0, 0);
    if (code == 3) return OnNavigationKey(38, 0, 0);
    return 0;
}

int CCutTechAnalysis::OnNavigationKey(UINT key, UINT, UINT) {
    if (key != 38 && key != 40) return 0;
    CVqView* host = GetOwnHost();
    // Up starts from level 0 when the level is negative: from -3 it is set to 0 first and the +1
    // step follows. Down keeps a negative level as it is.
    if (key == 38 && m_nZoomLevel < 0) m_nZoomLevel = 0;
    ChangeZoom(key == 38 ? 1 : -1, host, FALSE);
    if (m_nCursorBar > 0 && !IsPageMode(1) && !IsPageMode(2)) Layout(0, CRect());
    if (host) {
        // The whole page rectangle is recorded before the redraw request, as InvertRates also
        // does, because a zoom step changes every figure.
        m_rcPrev = m_rect;
        host->RedrawObject(this);
    }
    return 1;
}

// ---- main-chart kinds and indicator refresh ----

void CCutTechAnalysis::RefreshIndicators() {
    // Runs after a delete command. It switches the main figure's lines back on, which undoes a
    // hide made by 28730, and then lets each figure's indicator reapply its overlay to the page.
    if (m_pMainFigure && m_pMainFigure->GetTechIndicator()) m_pMainFigure->GetTechIndicator()->SetLinesEnabled(TRUE);
    for (CVqDrawObj* object : m_figures)
        if (CDrawTechKLine* figure = AsKLine(object))
            if (CTechAnalysisObj* indicator = figure->GetTechIndicator()) indicator->ApplyMainChartOverlay(this);
}

// ---- lookups ----

CDragObjManager* CCutTechAnalysis::GetFirstGroup() const {
    // The empty test must come first, because front() on an empty container is undefined. A first
    // group of another type gives null, so callers check the result.
    return m_groups.empty() ? nullptr : dynamic_cast<CDragObjManager*>(m_groups.front());
}

CDragObjManager* CCutTechAnalysis::GetLastGroup() const {
    return m_groups.empty() ? nullptr : dynamic_cast<CDragObjManager*>(m_groups.back());
}

// A painter whose hit code is not -1 has a line picked. The first such figure in list order is
// returned, and the delete commands use it as their target.
CDrawTechKLine* CCutTechAnalysis::FigureWithSelectedLine() const {
    for (CVqDrawObj* object : m_figures) {
        CDrawTechKLine* figure = AsKLine(object);
        CChartPainterEx* painter = figure ? figure->GetPainterEx() : nullptr;
        if (painter && painter->GetHitCode() != -1) return figure;
    }
    return nullptr;
}

// Leaves at most one figure selected; passing null clears them all. Only figures whose state
// really changed are redrawn, so selecting the same figure again costs no drawing.
void CCutTechAnalysis::SelectFigure(CVqBase* selected) {
    CVqView* host = GetOwnHost();
    for (CVqDrawObj* object : m_figures) {
        const bool was = object->TestState(kFigureSelectedState) != 0;
        const bool now = object == selected;
        if (now) object->SetState(kFigureSelectedState);
        else object->ClearState(kFigureSelectedState);
        if (was != now && host) host->RedrawObject(object);
    }
}

// The groups are searched in order and the first match wins. Here -1 means not found, both from a
// group and as the final result.
int CCutTechAnalysis::FindFigureByFormula(const CExpression* formula) const {
    if (!formula) return -1;
    for (IFigureGroup* g : m_groups) {
        auto* group = dynamic_cast<CDragObjManager*>(g);
        const int id = group ? group->FindByFormula(formula, TRUE) : -1;
        if (id != -1) return id;
    }
    return -1;
}

namespace {

// The figures of the area: -100 the first group, -200 the last, else all.
std::vector<CDrawTechKLine*> FiguresOfArea(const CCutTechAnalysis& page, int area) {
    std::vector<CDrawTechKLine*> out;
    // If the requested group does not exist, the pointer is null and the filter below lets every
    // K-line figure through, the same as for area 0.
    const CDragObjManager* group = area == -100 ? page.GetFirstGroup() : area == -200 ? page.GetLastGroup() : nullptr;
    for (CVqDrawObj* object : page.GetFigures()) {
        CDrawTechKLine* figure = AsKLine(object);
        if (figure && (!group || group->Contains(figure->GetId()))) out.push_back(figure);
    }
    return out;
}

// One matching bit is enough: with bits 12, a formula kind of 4 or of 8 both pass. A figure
// without an indicator has no kind and fails.
bool HasKindBits(const CDrawTechKLine* figure, int bits) {
    const CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
    return indicator && (indicator->GetFormulaKind() & bits) != 0;
}

}  // namespace

BOOL CCutTechAnalysis::HasIndicatorKindIn(int bits, int area) const {
    for (CDrawTechKLine* figure : FiguresOfArea(*this, area))
        if (HasKindBits(figure, bits)) return TRUE;
    return FALSE;
}

// Looks in the first group, ignoring case. A null or empty name counts as not used, so it cannot
// match an indicator that has no name.
BOOL CCutTechAnalysis::UsesMaGroup(const char* name) const {
    if (!name || !*name) return FALSE;
    for (CDrawTechKLine* figure : FiguresOfArea(*this, -100))
        if (const CTechAnalysisObj* indicator = figure->GetTechIndicator(); indicator && indicator->GetName().CompareNoCase(name) == 0)
            return TRUE;
    return FALSE;
}

// Unlike HasIndicatorKindIn this also requires the figure to be visible, so an indicator that is
// present but hidden gives FALSE. The toggle command 28751 depends on that difference.
BOOL CCutTechAnalysis::IsIndicatorKindShownIn(int bits, int area) const {
    for (CDrawTechKLine* figure : FiguresOfArea(*this, area))
        if (HasKindBits(figure, bits) && figure->IsVisible()) return TRUE;
    return FALSE;
}

// ---- the command handler ----

namespace {

// Axis kind of every figure of the group.
void SetGroupAxisKind(CDragObjManager* group, int kind) {
    if (!group) return;
    // Members of another type and figures without a painter are skipped, so a mixed group can be
    // passed in.
    for (int i = 0; i < group->GetCount(); ++i)
        if (CDrawTechKLine* figure = AsKLine(group->GetMemberAt(i)))
            if (CChartPainter* painter = figure->GetPainter()) painter->SetAxisType(kind);
}

void SetGroupAbsoluteAxis(CDragObjManager* group, bool absolute) {
    if (!group) return;
    if (absolute) group->SetPainterFlags(kAbsoluteAxis);
    else group->ClearPainterFlags(kAbsoluteAxis);
}

}  // namespace

// The registered message is tried first, then the single commands, the cursor steps, and the
// ranges for common indicators, axis kinds and main-chart kinds. Whatever is left goes to the
// figures through ForwardCommand.
int CCutTechAnalysis::OnCommand(UINT command, LPARAM parameter) {
    CVqView* host = GetOwnHost();
    const bool contextShown = m_pContextFigure && m_pContextFigure->IsVisible();
    if (command == ParentMessage()) {
        // The locals start from the page's current unit, title and kind, with a multiple of 1,
        // before the setting is looked up. The title is taken over only for period 9; the other
        // values are stored for any parameter.
        WORD multiple = 1, unit = m_barRequest.m_wUnit;
        CString title = m_strPeriodTitle;
        int kind = m_nPeriodKind;
        GetMultiPeriodSetting(static_cast<int>(parameter), &multiple, &unit, &title, &kind);
        m_barRequest.m_wMultiple = multiple;
        m_barRequest.m_wUnit = unit;
        m_nPeriodKind = kind;
        if (static_cast<int>(parameter) == 9) m_strPeriodTitle = title;
        return 1;
    }
    switch (command) {
    case 28707:
        // The parameter is the address that receives the indicator pointer. With no visible
        // context figure or a null address nothing is written and the result is 0.
        if (!contextShown || !parameter) return 0;
        *reinterpret_cast<CTechAnalysisObj**>(parameter) = m_pContextFigure->GetTechIndicator();
        return 1;
    case 28748:
    case 28749: {
        // The command id itself is kept as the bar mode, and it must be set before the buffers are
        // applied again. The result is that of the last buffer, or 0 when there are none.
        m_nBarModeCommand = static_cast<int>(command);
        int result = 0;
        m_bFullUpdate = 1;
        for (auto& buffer : m_barBuffers) result = ApplyBars(*buffer, host, TRUE, FALSE, nullptr);
        return result;
    }
    case 28751: {
        // Read once before the loop, so all figures get the same new state. If one of three is
        // visible, all three are hidden; asking again inside the loop would let the first change
        // alter the answer for the rest.
        const BOOL shown = IsIndicatorKindShownIn(1, -100);
        for (CDrawTechKLine* figure : FiguresOfArea(*this, -100))
            if (HasKindBits(figure, 1)) figure->SetVisible(!shown, nullptr, TRUE);
        return 0;
    }
    case 28750: {
        // The ids are collected before the first deletion, so removing one figure cannot leave a
        // dangling pointer among those still to be handled.
        std::vector<DWORD> ids;
        for (CDrawTechKLine* figure : FiguresOfArea(*this, 0))
            if (HasKindBits(figure, 4 | 8)) ids.push_back(figure->GetId());
        for (DWORD id : ids) DeleteFigure(id, 0);
        // Looked up after the loop, because the figure with the picked line may be one of those
        // just deleted.
        if (CDrawTechKLine* selected = FigureWithSelectedLine()) DeleteFigure(selected->GetId(), 0);
        return 1;
    }
    case 29249:
    case 29250: {
        auto* menu = reinterpret_cast<CMenu*>(parameter);
        CDragObjManager* group = GetFirstGroup();
        if (!menu || !group) return 0;
        // This only adds check marks. Items that match no formula in the first group keep the
        // state the menu came with.
        for (int i = 0; i < group->GetCount(); ++i) {
            CDrawTechKLine* figure = AsKLine(group->GetMemberAt(i));
            CExpression* formula = figure && figure->GetTechIndicator() ? figure->GetTechIndicator()->GetFormula() : nullptr;
            if (!formula) continue;
            for (const NamedColouring& c : kColourings)
                if (formula->GetName() == c.name) menu->CheckMenuItem(c.command, MF_BYCOMMAND | MF_CHECKED);
        }
        return 0;
    }
    case 30042: return OnNavigationKey(38, 0, 0);
    case 30043: return OnNavigationKey(40, 0, 0);
    case 28742:
    case 28743: {
        CDrawTechKLine* main = FindFigure(static_cast<DWORD>(-1));
        // One step for all figures, a quarter of the bars that figure shows. With 120 visible bars
        // from bar 200 the step is 30, so the cursor goes to 170 for 28742 and to 350 for 28743,
        // each outside the visible range.
        const int step = main ? main->m_nVisibleCount / 4 : 0;
        for (CVqDrawObj* object : m_figures)
            if (CDrawTechKLine* figure = AsKLine(object))
                figure->SetCursorBar(command == 28742 ? figure->m_nFirstBar - step
                                                      : figure->m_nFirstBar + figure->m_nVisibleCount + step,
                                     host, nullptr);
        return 1;
    }
    case 28716:
        // The page-service form the page views answer.
        if (host) host->OnPageCommand(command, static_cast<CVqBase*>(this));
        return 1;
    default: break;
    }
    if (command == 28706 || command == 28705) {
        // Cursor mode 1 is ended and the page laid out again before the step, so the figures move
        // their cursors in the final layout.
        if (m_nCursorMode == 1) {
            m_nCursorMode = 0;
            Layout(0, CRect());
        }
        // A figure without a cursor of its own (a panel just added) steps
        // from the page's cursor with the others.
        for (CVqDrawObj* object : m_figures)
            if (CDrawTechKLine* figure = AsKLine(object)) {
                // With a figure cursor of -1 and the page cursor at 57, the figure goes to 56 or
                // 58. If both are negative there is no starting point and the figure is skipped.
                const int from = figure->m_nCursorBar >= 0 ? figure->m_nCursorBar : m_nCursorBar;
                if (from >= 0) figure->SetCursorBar(from + (command == 28706 ? -1 : 1), host, nullptr);
            }
        return ForwardCommand(command, parameter);
    }
    if (command == 28735) {
        if (contextShown && m_pContextFigure->OnCommand(command, parameter)) return 1;
        return ForwardCommand(command, parameter);
    }
    // The range maps to indexes -1 to 29. Command 28826 gives -1, for which ApplyCommonIndicator
    // finds no name and returns 0; 28827 is the first shared formula.
    if (command >= 28826 && command <= 28856) return ApplyCommonIndicator(static_cast<int>(command) - 28827);
    if (RunAxisCommand(command)) {
        // The rectangle is unchanged; the call makes the page arrange itself again after the axis
        // change.
        Resize(m_rect, host, 0);
        return 0;
    }
    if (command >= 28724 && command <= 28731) {
        RunMainChartCommand(command);
        return 1;
    }
    if (command == 28722) {
        // A context figure takes precedence even when it is hidden. The picked line counts only
        // when there is no context figure.
        if (m_pContextFigure) DeleteFigure(m_pContextFigure->GetId(), 0);
        else if (CDrawTechKLine* selected = FigureWithSelectedLine()) DeleteFigure(selected->GetId(), 0);
        RefreshIndicators();
        return 1;
    }
    return ForwardCommand(command, parameter);
}

// With a context figure the command is for that figure alone, and only while it is visible.
// Otherwise the visible figures are asked in list order until one reports it handled.
int CCutTechAnalysis::ForwardCommand(UINT command, LPARAM parameter) {
    if (!m_pContextFigure) {
        // Walks a copy of the list, because a command may add or delete figures and so invalidate
        // iterators into m_figures.
        for (CVqDrawObj* object : std::vector<CVqDrawObj*>(m_figures))
            if (object->IsVisible() && object->OnCommand(command, parameter)) return 1;
    }
    if (m_pContextFigure && m_pContextFigure->IsVisible()) return m_pContextFigure->OnCommand(command, parameter);
    return 0;
}

// Turns a menu index into a shared formula name, loads an indicator of that name for this call,
// and passes its formula on through ApplyIndicator. An index without a name ends quietly with 0.
int CCutTechAnalysis::ApplyCommonIndicator(int index) {
    CString name;
    if (index >= 0) GetEnvironment()->GetSharedFormulaNameAt(name, index);
    if (name.IsEmpty()) return 0;
    auto indicator = CreateTechAnalysisObj(name, 0);
    indicator->LoadIndicator(name, 1);
    IndicatorCommand record;
    record.m_nKind = 14;
    record.m_hWnd = GetOwnHost() ? GetOwnHost()->GetWindow() : nullptr;
    record.m_pFormula = indicator->GetFormula();
    ApplyIndicator(4098, &record);
    return 0;
}

void CCutTechAnalysis::RunMainChartCommand(UINT command) {
    CVqView* host = GetOwnHost();
    if (const char* name = MainChartName(command)) {
        SetMainChartType(name, host);
        return;
    }
    if (command == 28729) {
        // An open window is just given the focus, so a second one is not requested.
        if (HWND window = GetDataEditWindow()) {
            ::SetFocus(window);
            return;
        }
        HWND made = nullptr;
        // The host returns the new window through the pointer in the request. It is recorded only
        // if the host reports success and the handle names a live window.
        DataEditRequest request{&made, this};
        if (host && host->OnPageCommand(command, &request) && made && ::IsWindow(made)) SetDataEditWindow(made, this);
        return;
    }
    if (command == 28730 && m_pMainFigure && m_pMainFigure->GetTechIndicator()) {
        CTechAnalysisObj* indicator = m_pMainFigure->GetTechIndicator();
        indicator->SetLinesEnabled(!indicator->IsLinesEnabled());
        if (host) host->RedrawObject(m_pMainFigure);
    }
}

BOOL CCutTechAnalysis::RunAxisCommand(UINT command) {
    CVqView* host = GetOwnHost();
    // Null when the saved context point is over no K-line figure. The menu group is then null too,
    // and the cases below accept that.
    auto* underMenu = AsKLine(FigureAtPoint(GetFigureContextPoint()));
    CDragObjManager* menuGroup = underMenu ? FindFigureGroup(underMenu) : nullptr;
    CDragObjManager* mainGroup = FindFigureGroup(nullptr);
    switch (command) {
    case 28732:
    case 28733:
        // The axis kind is reset on the main group, while the flag is changed on the group under
        // the menu; these can be different groups.
        SetGroupAxisKind(mainGroup, 0);
        SetGroupAbsoluteAxis(menuGroup, command == 28732);
        return TRUE;
    case 28744:
    case 28745:
    case 28746:
    case 28747: {
        // Indexed by distance from the first command: 28746 gives index 2 and so kind 5. The table
        // and the four case labels must stay in the same order.
        static constexpr int kKinds[] = {4, 8, 5, 7};
        SetGroupAbsoluteAxis(mainGroup, true);
        SetGroupAxisKind(mainGroup, kKinds[command - 28744]);
        return TRUE;
    }
    case 28734: InvertRates(); return TRUE;
    case 28736:
        if (menuGroup) menuGroup->ToggleFigureStyle8();
        return TRUE;
    case 28737:
    case 28738: {
        // The axis side is an environment option, not a setting of this page.
        CEnvironment* env = GetEnvironment();
        if (command == 28737) env->ClearOptionMask(chartenv::kOptionAxisOnRight, 0);
        else env->SetOptionMask(chartenv::kOptionAxisOnRight, 0);
        // Stops at the first selected figure, since SelectFigure leaves at most one.
        for (CVqDrawObj* object : m_figures)
            if (object->TestState(kFigureSelectedState)) {
                if (CChartPainter* painter = AsKLine(object) ? AsKLine(object)->GetPainter() : nullptr)
                    painter->ClearSelectionRect();
                break;
            }
        return TRUE;
    }
    case 28740: {
        if (!underMenu) return TRUE;
        CTechAnalysisObj* indicator = underMenu->GetTechIndicator();
        CExpression* formula = indicator ? indicator->GetFormula() : nullptr;
        // A figure without a formula of its own falls back to the one registered as VOL. If that
        // is not found either, the record carries a null formula.
        if (!formula)
            if (CExpValue* vol = GetEnvironment()->FindFormulaValue("VOL", 1)) formula = vol->GetFormula();
        IndicatorCommand record;
        record.m_nKind = 20;
        record.m_hWnd = host ? host->GetWindow() : nullptr;
        record.m_pFormula = formula;
        ApplyIndicator(static_cast<int>(underMenu->GetId()), &record);
        return TRUE;
    }
    default: return FALSE;
    }
}

void CCutTechAnalysis::InvertRates() {
    CVqView* host = GetOwnHost();
    // A toggle: running the command again sets the flag back. The bars are changed in their
    // buffers, so flag and prices have to be switched together.
    m_bInverseRate = m_bInverseRate ? 0 : 1;
    for (auto& buffer : m_barBuffers) {
        buffer->InvertPrices(m_nPriceUnit);
        // The data source is fed from the main buffer alone, and before the figures are notified,
        // so that anything they read from it is already inverted.
        if (m_pDataSource && buffer.get() == m_pMainBuffer)
            m_pDataSource->SetData(buffer->GetBars(), buffer->m_nBarCount, m_nVolumeUnit, 0, -1, m_nPriceUnit,
                                   m_nPriceDecimals, 0, FALSE);
        IndicatorDataNotification n;
        n.m_nKind = kWholeDataKind;
        n.m_nCount = buffer->m_nBarCount;
        n.m_pBars = buffer->GetBars();
        n.m_pSource = m_pDataSource;
        for (CVqDrawObj* object : m_figures) {
            CDrawTechKLine* figure = AsKLine(object);
            // Each figure is notified for the buffer it draws from and no other, so a figure on a
            // second stock's bars does not receive the main stock's.
            if (figure && figure->m_pBarBuffer == buffer.get()) figure->OnIndicatorData(n, host, TRUE, m_nCursorBar);
        }
    }
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
}
