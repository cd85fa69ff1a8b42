// The page view's keyboard: frame keys, hot keys, the built-in page keys
// and the chart objects, and the key actions that change the host's page
// description.
#include "pages/PageKeys.h"

#include <cstdio>

#include "app/Environment.h"
#include "app/StockParam.h"
#include "pages/PageTemplates.h"
#include "app/ui/PageOpening.h"
#include "app/ui/MissingWindowNotice.h"
#include "pages/PageViewClasses.h"
#include "chart/framework/VqDrawObj.h"
#include "data/KindNavigation.h"
#include "data/MarketRegistry.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/DetailKinds.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "pages/ViewCutPage.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ui/Frame.h"

namespace {

constexpr int kDone = 1024;
constexpr DWORD kPanState = 0x8000;
constexpr DWORD kHistoryObject = 0x800000;
constexpr int kHistoryHost = 2;
constexpr UINT kAddToOwnBlock = 29997;
constexpr UINT kTrading = 28912;

bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// The keys a chart region pages, zooms and switches its sub-figures with.
bool IsRegionPageKey(UINT key) {
    switch (key) {
    case VK_TAB: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_DOWN:
    case VK_MULTIPLY: case VK_DIVIDE: case 190: case 191:
        return true;
    default:
        return false;
    }
}

// The page's chart objects first; one of those keys that none of them takes
// goes to the current chart region's own page keys (paging through stocks,
// the intraday sub-figures, days and tick chart).
int OfferKeyToChart(CViewCutPage& page, UINT key, UINT repeat, UINT flags) {
    if (const int r = page.DispatchKeyToObjects(key, repeat, flags)) return r;
    return IsRegionPageKey(key) ? page.OfferPageKey(key) : 0;
}

CViewCutPage* PageOfFrame(CFrameWnd* frame) {
    if (!frame) return nullptr;
    if (auto* child = dynamic_cast<CPageHostFrame*>(frame)) {
        if (auto* page = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(child->m_hCurrentPage)))
            if (::IsWindow(page->GetSafeHwnd())) return page;
    }
    return dynamic_cast<CViewCutPage*>(frame->GetActiveView());
}

// The page of a template's frame: a live one first, else one opened.
CViewCutPage* PageOfTemplate(int templateId) {
    // The page that takes a description comes to the front: a report frame
    // left behind a chart would otherwise fill out of sight.
    if (auto* frame = dynamic_cast<CFrameWnd*>(PageFrames().FindTemplateFrame(templateId)))
        if (CViewCutPage* page = PageOfFrame(frame)) {
            if (frame != GetActivePageHost(nullptr)) frame->ActivateFrame(SW_SHOWNORMAL);
            return page;
        }
    return PageOfFrame(OpenOrActivatePage(templateId));
}

// The page a template shows cannot be shown yet: a live frame's page is a
// placeholder, or without one the template's page view class is.
bool IsPlaceholderTemplate(int templateId) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(PageFrames().FindTemplateFrame(templateId))) {
        if (auto* placeholder = dynamic_cast<CPlaceholderPageView*>(PageOfFrame(frame))) return placeholder->IsPlaceholder();
        if (PageOfFrame(frame)) return false;
    }
    for (const PageTemplateRow& row : kPageTemplateRows)
        if (row.commandId == templateId) return IsPlaceholderViewClass(row.viewClass);
    return false;
}

// Low 16 bits of flags with the low byte cleared, and the high 16 bits
// with the low byte cleared.
LONG LoOf(LONG flags) { return flags & 0xFF00; }
LONG HiOf(LONG flags) { return (flags >> 16) & 0xFF00; }

}  // namespace

// ---- the key handler --------------------------------------------------------------------

CViewCutPage* CViewCutPage::GetActivePage() {
    CPageHostFrame* frame = GetChildFrame();
    if (!frame || !::IsWindow(frame->GetSafeHwnd())) return nullptr;
    return PageOfFrame(frame);
}

BOOL CViewCutPage::IsEmbedded() {
    if (IsLinked()) return TRUE;
    return FindParentSplitView() != nullptr || dynamic_cast<CVqSplitViewBase*>(this) != nullptr;
}

// An information page shows a stock's information itself: one opened
// from a saved layout is not the template's page, and a page of the
// template opened beside it would stay empty and out of sight.
bool CViewCutPage::ShowsInfoItself() {
    return !TestHostFlag(0x20000) && dynamic_cast<CViewInfo*>(this) != nullptr;
}

BOOL CViewCutPage::IsActiveView() {
    CPageHostFrame* frame = GetPageFrame();
    return frame && frame->GetActiveCutPage() == this ? TRUE : FALSE;
}

void CViewCutPage::OnSysKeyDown(UINT key, UINT, UINT) {
    SendMessage(WM_KEYDOWN, key, static_cast<LPARAM>(0xFFFF0000u));
}

int CViewCutPage::DispatchHotKey(UINT keyWord, int repeat, int flags, int) {
    const int action = HotKeyActionOf(keyWord);
    if (action < 0 || action > 15) return kNoHotKeyBinding;
    return RunKeyAction(action, GetActivePage(), static_cast<UINT>(repeat), static_cast<UINT>(flags));
}

int CViewCutPage::RunKeyAction(int action, CViewCutPage* page, UINT repeat, UINT flags) {
    switch (action) {
    case 0: return OnKeyTickDetail(page, nullptr);
    case 1: return OnKeyPriceTable(page, nullptr);
    case 2: return OnKeyShanghaiLead(page);
    case 3: return OnKeyShenzhenLead(page);
    case 4: return OnKeyToggleChart(page);
    case 5: return OnKeyOwnBlock(page);
    case 6: return OnKeyPeriodDown(nullptr, static_cast<int>(repeat), static_cast<int>(flags));
    case 7: return OnKeyPeriodUp(nullptr, static_cast<int>(repeat), static_cast<int>(flags));
    case 8: return OnKeyStockInfo(page);
    case 9: return OnKeyEnter(nullptr);
    case 10: return OnKeyEnd(page);
    case 11: return OnKeyHome(page);
    case 12: return OnKeyNextIndex(page);
    case 13: return OnKeyPrevIndex(page);
    case 14: return OnKeyNextIndexGroup(page);
    case 15: return OnKeyPrevIndexGroup(page);
    default: return 0;
    }
}

CWnd*& HistoryWindowSlot() {
    static CWnd* window = nullptr;
    return window;
}

int CViewCutPage::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
    const LPARAM lParam = static_cast<LPARAM>(((flags & 0xFFFF) << 16) | (repeat & 0xFFFF));
    CVqDrawObj* current = GetCurrentCut();
    // A history-day object takes only Enter and the paging and arrow keys;
    // Esc hides the history window.
    if (current && current->TestState(kHistoryObject) && key != VK_RETURN && !(key >= VK_PRIOR && key <= VK_DOWN)) {
        if (key == VK_ESCAPE) {
            CWnd* history = HistoryWindowSlot();
            if (history && ::IsWindow(history->GetSafeHwnd())) history->ShowWindow(SW_HIDE);
        }
        return 0;
    }
    CPageHostFrame* frame = GetChildFrame();
    CViewCutPage* active = GetActivePage();
    if (!frame || !active || !::IsWindow(active->GetSafeHwnd())) return 0;
    if (IsHostMode(kHistoryHost)) {
        // The history viewer's objects take the keys they know.
        if (DispatchKeyToObjects(key, repeat, flags)) return 1;
    } else if (HasKeyForwardHook() && !IsLinked()) {
        // A page that forwards its keys hands them to the active page.
        if (active == this) return 0;
        return static_cast<int>(active->SendMessage(WM_KEYDOWN, key, lParam));
    }

    // Frame keys.
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);
    if ((key == VK_F1 && (ctrl || shift)) || (key == VK_F2 && ctrl)) {
        frame->SendMessage(WM_KEYDOWN, key, reinterpret_cast<LPARAM>(this));
        return 1;
    }

    // Hot keys, then the built-in keys.
    int result = 0;
    int back = 1;
    const int hot = DispatchHotKey(PageKeyWord(key, shift, ctrl, alt), static_cast<int>(repeat),
                                   static_cast<int>(flags), 0);
    if (hot == kDone) return 1;
    if (hot != kNoHotKeyBinding) {
        result = hot;
    } else {
        UINT k = key;
        if (k == 187) k = VK_ADD;
        if (k == 189) k = VK_SUBTRACT;
        switch (k) {
        case VK_RETURN: {
            const int r = OnKeyEnter(nullptr);
            if (r == 241 || r == 242) {
                HandleKeyDown(r == 241 ? VK_F1 : VK_F2, repeat, flags);
                return 1;
            }
            if (r == kDone || r == 240 || r == 28490 || r == 30121 || r == -1) return 1;
            if (r == 6 || r == 66 || r == 71 || r == 76 || r == 86) return FocusOpenedPage(r);
            result = r;
            break;
        }
        case VK_ESCAPE:
            if (current && current->TestState(kPanState)) back = 0;
            break;
        case VK_PRIOR: result = OnKeyPrevIndex(active); break;
        case VK_NEXT: result = OnKeyNextIndex(active); break;
        case VK_END: result = OnKeyEnd(active); break;
        case VK_HOME: result = OnKeyHome(active); break;
        case VK_INSERT:
            frame->SendMessage(WM_COMMAND, kAddToOwnBlock, 0);
            return 1;
        case VK_DELETE:
        case VK_MULTIPLY:
        case 190:
            result = OnKeyPrevIndexGroup(active);
            break;
        case VK_DIVIDE:
        case 191:
            result = OnKeyNextIndexGroup(active);
            break;
        case VK_F1: OnKeyTickDetail(active, nullptr); return 1;
        case VK_F2: OnKeyPriceTable(active, nullptr); return 1;
        case VK_F3:
        case VK_F4:
            result = key == VK_F3 ? OnKeyShanghaiLead(active) : OnKeyShenzhenLead(active);
            if (result == kDone) return 1;
            break;
        case VK_F5:
            result = OnKeyToggleChart(active);
            if (result == kDone) return kDone;
            break;
        case VK_F6: OnKeyOwnBlock(active); return 1;
        case VK_F7: result = OnKeyPeriodDown(nullptr, static_cast<int>(repeat), static_cast<int>(flags)); break;
        case VK_F8:
            result = OnKeyPeriodUp(nullptr, static_cast<int>(repeat), static_cast<int>(flags));
            if (result == kDone) return kDone;
            break;
        case VK_F10: OnKeyStockInfo(active); return 1;
        case VK_F12:
            frame->SendMessage(WM_COMMAND, kTrading, 0);
            return 1;
        default:
            break;
        }
    }

    if (!(result != 0 && ApplyPageRecord(active))) {
        if (key == VK_ESCAPE) {
            // In K-line pan mode the object takes Escape and leaves pan mode;
            // otherwise the page goes back (its history, else the page the
            // trader came from).
            if (back == 1) OnBackKey(VK_ESCAPE);
            else if (DispatchKeyToObjects(key, repeat, flags)) result = 1;
        } else if (const int r = OfferKeyToChart(*active, key, repeat, flags)) {
            if (GetFrameBusyFlag() || r == 40003) return 1;
            if (r != 2) frame->SetActiveView(active);
            if (r == 2) return 1;
            result = 1;
        }
    }
    (void)lParam;
    AnnounceStockToLinkedPanes(key);
    return result;
}

void CViewCutPage::AnnounceStockToLinkedPanes(UINT key) {
    // A split unit's page belongs to its unit by being its child, which
    // loading a page file keeps; its layout flags do not tell.
    CVqSplitViewBase* unit = FindOwningUnit();
    const bool splitPage = TestHostFlag(kHostSplitPage) != 0;
    if (!unit && !((IsLinked() && !GetPartner()) || splitPage)) return;
    switch (key) {
    case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_MULTIPLY: case VK_DIVIDE:
    case VK_F3: case VK_F4: case VK_F5: case VK_F7: case VK_F8:
        break;
    default:
        return;
    }
    const StockInfo* stock = GetCurrentStock();
    if (!stock) return;
    if (unit) {
        unit->ShowStockInLinkedUnits(stock);
        return;
    }
    if (splitPage) {
        ShowStockInFramePanes(34, stock, 1);
        return;
    }
    ArmDeferredShow(stock, 200);
}

int CViewCutPage::FocusOpenedPage(int answer) {
    // The page the wizard's number opened takes the focus (a report page
    // only while the option asks for it), unless this page shows it itself.
    int templateId = 0;
    bool own = false;
    if (answer == 6 || answer == 66) {
        own = IsEmbedded() && dynamic_cast<CViewReport*>(this);
        if (!own && !GetEnvironment()->TestOptionMask(1, 0)) return 1;
        templateId = 26201;
    } else if (answer == 76 || answer == 71) {
        own = answer == 71 ? ShowsInfoItself() : IsEmbedded() && dynamic_cast<CViewInfo*>(this);
        templateId = answer == 76 ? 28691 : 28491;
    } else {
        templateId = 29856;
    }
    if (own) return 1;
    // The multi-chart page has no page record to be found by: its live
    // frame is the one that was just divided, not a new empty one.
    CFrameWnd* frame = nullptr;
    if (templateId == 29856) {
        frame = dynamic_cast<CFrameWnd*>(PageFrames().FindTemplateFrame(templateId));
        if (frame) PageFrames().ShowFrame(frame);
    }
    if (!frame) frame = OpenOrActivatePage(templateId);
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view) return 0;
    view->SetFocus();
    return 1;
}

BOOL CViewCutPage::ApplyPageRecord(CViewCutPage* target) {
    if (!target) return FALSE;
    std::vector<StockInfo*> list;
    if (StockInfo* stock = target->GetCurrentStock()) list.push_back(stock);
    const CStockParam description = GetPageRequest();
    target->ShowPageDescription(description, TRUE, TRUE);
    if (!IsLinked() || target->IsChartPage()) target->RerequestData();
    return TRUE;
}

// ---- report and information pages ------------------------------------------------------

BOOL CViewCutPage::ShowRecordInReportPage(const CStockParam& description, int templateId, BOOL refresh) {
    if (templateId == 0) templateId = 26201;
    CViewCutPage* target = nullptr;
    if (IsEmbedded() && m_nContentKind == 1 && templateId == 26201) target = this;
    // A page not built yet is not opened for the description; one already
    // open (a menu opened it) still takes it.
    if (!target && !PageFrames().FindTemplateFrame(templateId) && IsPlaceholderTemplate(templateId)) {
        ShowMissingPageNotice(this, GetSystemPageName(templateId));
        return FALSE;
    }
    if (!target) target = PageOfTemplate(templateId);
    if (!target) return FALSE;
    target->ShowPageDescription(description, TRUE, TRUE);
    if (refresh) target->RerequestData();
    return TRUE;
}

BOOL CViewCutPage::ShowRecordInPage(const CStockParam& description, int templateId, BOOL refresh) {
    return ShowRecordInReportPage(description, templateId == 0 ? 26023 : templateId, refresh);
}

BOOL CViewCutPage::ShowMultiRanking(const CStockParam& description) {
    return ShowRecordInReportPage(description, 29856, TRUE);
}

CViewCutPage* CViewCutPage::ShowInInfoPage(const CStockParam& description) {
    CViewCutPage* target = ShowsInfoItself() ? this : PageOfTemplate(28491);
    if (!target) return nullptr;
    target->SetPageRequest(description);
    return target;
}

// ---- the key actions ----------------------------------------------------------------------

namespace {

// F1 and F2: a detail description of the page's stock in the detail page.
int ShowDetail(CViewCutPage* self, CViewCutPage* page, const CStockParam* given, bool ticks) {
    CStockParam copy;
    if (given) {
        copy = *given;
    } else {
        if (!page) page = self->GetActivePage();
        if (!page) return kDone;
        copy = page->GetPageRequest();
        if (StockInfo* stock = page->GetCurrentStock()) copy.m_code = stock->m_code;
    }
    if (IsPlaceholderTemplate(26023)) {
        // The detail page is not built yet: the chart page still hands its
        // detail record to the host, and the trader is told; nothing else.
        if (page) page->OfferPageKey(ticks ? VK_F1 : VK_F2);
        ShowMissingPageNotice(self, ticks ? "成交明细" : "分价表");
        return kDone;
    }
    // The related detail table of the page's kind and the stock's market
    // (a K-line's F1 is the daily detail, an index's F2 its five-minute table).
    AdjustDetailKind(copy, ticks ? VK_F1 : VK_F2);
    if (ticks) self->ShowRecordInReportPage(copy, 26023, TRUE);
    else self->ShowRecordInPage(copy, 26023, TRUE);
    // A detail page that lay behind the chart comes to the front with it.
    if (CWnd* frame = PageFrames().FindTemplateFrame(26023); frame && frame != self->GetParentFrame())
        PageFrames().ShowFrame(frame);
    return kDone;
}

}  // namespace

int CViewCutPage::OfferPageKey(UINT key) {
    CVqDrawObj* cut = GetCurrentCut();
    return cut ? cut->OnPageKey(key, 0, 0) : 0;
}

int CViewCutPage::OnKeyTickDetail(CViewCutPage* page, const CStockParam* description) {
    return ShowDetail(this, page, description, true);
}

int CViewCutPage::OnKeyPriceTable(CViewCutPage* page, const CStockParam* description) {
    return ShowDetail(this, page, description, false);
}

namespace {

int LeadIndicator(CViewCutPage* self, UINT key, UINT command) {
    // The board has no index page to turn into: an index chart not built
    // yet is refused in words there, before an empty page opens for it.
    if (dynamic_cast<CViewReport*>(self) && self->RefuseUnshownIndexPage(command)) return kDone;
    if (self->IsLinked()) {
        CViewCutPage* quote = PageOfTemplate(-1);
        if (!quote) return 0;
        if (quote != self) {
            quote->SendMessage(WM_KEYDOWN, key, 0);
            return kDone;
        }
    }
    if (self->GetPageRequest().m_lId == 1) return 0;
    self->SendMessage(WM_COMMAND, command, 0);
    return kDone;
}

}  // namespace

int CViewCutPage::OnKeyShanghaiLead(CViewCutPage*) { return LeadIndicator(this, VK_F3, 28467); }
int CViewCutPage::OnKeyShenzhenLead(CViewCutPage*) { return LeadIndicator(this, VK_F4, 28476); }

int CViewCutPage::ToggleInUserPage(LONG kindBefore, const CStockParam& switched) {
    CPageHostFrame* frame = GetChildFrame();
    if (!frame || !frame->HasPageRecord()) return 0;
    CString name;
    if (!GetPageRegistry()->OpenByCommand(&switched.m_code, kindBefore == 96 ? 30012 : 30013, name) ||
        name.IsEmpty())
        return 0;
    IPageFrames& frames = PageFrames();
    CWnd* opened = frames.OpenLayout(name.GetString());
    if (!opened) opened = frames.DefaultPageFrame(false);
    if (!opened) opened = frames.DefaultPageFrame(true);
    // The user page is this frame's own layout: the page switches itself.
    if (!opened || opened == frame) return 0;
    if (CViewCutPage* target = frames.CommandPage(opened)) {
        const std::vector<StockInfo*> list = GetSteppingList();
        target->ShowPageDescription(switched, TRUE, TRUE);
        target->TakeStockList(list, GetCurrentStock());
        frames.RequestPageData(opened);
    }
    return kDone;
}

int CViewCutPage::OnKeyToggleChart(CViewCutPage* page) {
    CStockParam& d = page ? page->GetPageRequest() : GetPageRequest();
    CStockParam& h = GetPageRequest();
    const LONG kind = d.m_lId;
    const LONG lo = LoOf(d.m_lKind), hi = HiOf(d.m_lKind);
    LONG newKind = 0, newFlags = 0;
    if ((kind >= 16 && kind <= 23) || (kind >= 25 && kind <= 32) || kind == 40) {
        newKind = 36;
        newFlags = (hi << 16) | lo | 6;
    } else if (kind == 36) {
        newKind = DefaultKindForStock(d.m_code);
        newFlags = (hi << 16) | lo;
    } else if (kind == 80 || kind == 105 || kind == 114 || kind == 116) {
        newKind = 96;
        newFlags = (hi << 16) | lo | 48;
    } else if (kind == 96) {
        newKind = 105;
        newFlags = ((IsLinked() ? 2 : hi) << 16) | lo | 6;
    } else if (kind == 272) {
        if (TestHostFlag(0x100)) {
            SendMessage(WM_COMMAND, 30013, 0);
            return -1;
        }
        return 0;
    } else {
        return 0;
    }
    CStockParam switched = h;
    switched.m_lId = newKind;
    switched.m_lKind = newFlags;
    switched.m_code = d.m_code;
    if (StockInfo* stock = (page ? page : this)->GetCurrentStock()) switched.m_code = stock->m_code;
    // A user page of the other chart kind takes the switch when there is one.
    if (const int taken = ToggleInUserPage(kind, switched)) return taken;
    h = switched;
    return 1;
}

int CViewCutPage::OnKeyOwnBlock(CViewCutPage*) {
    CStockParam copy = GetPageRequest();
    if (copy.m_lId == 1) return kDone;
    CString name = GetEnvironment()->GetCurrentBlockName();
    if (name.IsEmpty()) name = "自选板块";
    copy.m_lId = 130;
    copy.m_lKind = 0x8300;
    copy.SetName32(name.GetString());
    ++copy.m_code.m_wMarket;  // the change counter
    ShowRecordInReportPage(copy, 0, TRUE);
    return kDone;
}

namespace {

int PeriodKey(CViewCutPage* self, bool up, int value, int period) {
    CStockParam& h = self->GetPageRequest();
    const LONG lo = LoOf(h.m_lKind), hi = HiOf(h.m_lKind);
    static const UINT parentMessage = RegisterWindowMessage("NUV_PARENT_MSG");
    int code = 0;
    if (up && period != 0 && static_cast<UINT>(value) == parentMessage) code = period;
    else if (!up && period != 0 && value == period) code = period;
    else if (!up) code = h.m_lId == 96 ? ((lo | 1) & 0xFFFF) : PreviousPeriodCode(h.m_lKind & 0xFF);
    else code = NextPeriodCode(h.m_lKind & 0xFF);
    if (static_cast<int16_t>(code) < 0) code |= static_cast<int>(0xFFFF0000u);
    const LONG newHi = self->IsLinked() ? 1 : ((hi & 0xFF00) | 3);
    h.m_lId = 105;
    h.m_lKind = (newHi << 16) | (code & 0xFFFF);
    StockInfo* stock = self->GetCurrentStock();
    if (stock) h.m_code = stock->m_code;
    return up ? (stock ? 1 : 0) : 1;
}

}  // namespace

int CViewCutPage::OnKeyPeriodDown(CViewCutPage*, int value, int period) { return PeriodKey(this, false, value, period); }

int CViewCutPage::OnKeyPeriodUp(CViewCutPage*, int value, int period) {
    if (GetPageRequest().m_lId == 96) return OnKeyToggleChart(nullptr);
    return PeriodKey(this, true, value, period);
}

int CViewCutPage::OnKeyEnd(CViewCutPage* page) {
    const LONG kind = page ? page->GetPageRequest().m_lId : GetPageRequest().m_lId;
    return kind == 272 ? 1 : 0;
}

namespace {

int IndexStep(CViewCutPage* self, CViewCutPage* page, bool next) {
    const LONG kind = page ? page->GetPageRequest().m_lId : self->GetPageRequest().m_lId;
    if (kind >= 16 && kind <= 34) {
        const int stepped = StepIndexKind(kind, next);
        StockInfo* index = GetMajorIndexStock(stepped);
        if (!index) return 0;
        CStockParam& h = self->GetPageRequest();
        h.m_lId = stepped;
        h.m_code = index->m_code;
        return 1;
    }
    if (kind >= 130 && kind <= 153) return 0;
    return kind == 272 ? 1 : 0;
}

int GroupStep(CViewCutPage* self, CViewCutPage* page, bool next) {
    const CStockParam& d = page ? page->GetPageRequest() : self->GetPageRequest();
    if (d.m_lId < 16 || d.m_lId > 34) return 0;
    CStockParam& h = self->GetPageRequest();
    const int stepped = StepIndexGroup(d.m_code.m_wMarket, h.m_lId, next);
    if (!stepped) return 0;
    h.m_lId = stepped;
    return 1;
}

}  // namespace

int CViewCutPage::OnKeyNextIndex(CViewCutPage* page) { return IndexStep(this, page, true); }
int CViewCutPage::OnKeyPrevIndex(CViewCutPage* page) { return IndexStep(this, page, false); }
int CViewCutPage::OnKeyNextIndexGroup(CViewCutPage* page) { return GroupStep(this, page, true); }

int CViewCutPage::OnKeyPrevIndexGroup(CViewCutPage* page) {
    if (!page || TestHostFlag(0x10000)) return 0;
    return GroupStep(this, page, false);
}
