#include "pages/split/TabPageRecords.h"

#include <utility>
#include <vector>

#include "app/PageFile.h"
#include "bars/tabs/NuvCoolTab.h"
#include "pages/PageKinds.h"
#include "pages/ViewRight.h"
#include "pages/split/ContentCatalogue.h"
#include "pages/split/ViewExternExePage.h"
#include "pages/split/VqTabManagerView.h"

namespace {

// Layout flags the strip's state decides, not the file.
constexpr DWORD kStripFlags = CVqTabManagerView::kStripAtTop | CVqTabManagerView::kStripShown;
constexpr const char* kUnknownCaption = "未知";

// The caption a loaded sub-page gets: its catalogue entry's, as at
// insertion and without numbering; else the stored one.
CString CaptionFor(int contentId, const CString& stored) {
    if (const ContentEntry* entry = contentId ? FindContentEntry(contentId) : nullptr) return ContentCaption(*entry);
    return stored.IsEmpty() ? CString(kUnknownCaption) : stored;
}

}  // namespace

void StoreTabPageRecord(CVqTabManagerView& page, PageFileRecord& record) {
    record.isTabPage = true;
    record.layoutFlags = page.TestHostFlag(0xFFFFFFFFu);
    record.contentId = page.GetContentIdOf(page.GetShownSubPage());
    record.hasStrip = page.GetStrip() != nullptr;
    record.tabs.clear();
    const int shown = page.GetShownIndex();
    for (int i = 0; i < page.GetSubPageCount() && static_cast<int>(record.tabs.size()) < kPageFileMaxTabs; ++i) {
        auto* sub = dynamic_cast<CViewCutPage*>(page.GetSubPageAt(i));
        if (i == shown || !sub) continue;
        PageFileTab tab;
        tab.caption = page.GetTabCaption(i);
        tab.className = sub->GetRuntimeClass()->m_lpszClassName;
        tab.description = sub->GetPageRequest();
        tab.contentId = page.GetContentIdOf(sub);
        tab.unitNumber = static_cast<uint16_t>(sub->GetLinkNumber());
        record.tabs.push_back(tab);
    }
}

void LoadTabPageRecord(CVqTabManagerView& page, const PageFileRecord& record) {
    if (!record.isTabPage) return;
    BuildContentCatalogue();
    // The flags but the strip's, which follow from the tabs.
    page.ClearHostFlag(~kStripFlags, FALSE);
    page.SetHostFlag(record.layoutFlags & ~kStripFlags, FALSE);
    if ((record.layoutFlags & CVqTabManagerView::kStripAtTop) != 0) page.UpdateTabBar(CVqTabManagerView::kStripAtTop);
    // Captions are set when every tab is there: two tabs of one content
    // both read back with its plain caption.
    std::vector<std::pair<CWnd*, CString>> captions;
    if (CView* shown = page.GetShownSubPage()) {
        page.SetContentIdOf(shown, record.contentId);
        // An external program's page starts its program a little later.
        if (auto* program = dynamic_cast<CViewExternExePage*>(shown)) program->ArmStartTimer();
        // A right-hand panel shown from the file selects its tab too.
        if (auto* panel = dynamic_cast<CViewRight*>(shown)) CVqTabManagerView::OpenSubPage(panel, record.description);
        captions.emplace_back(shown, CaptionFor(record.contentId, ""));
    }
    for (const PageFileTab& tab : record.tabs) {
        const CRuntimeClass* cls = GetViewClassByName(tab.className);
        CViewCutPage* sub = cls ? page.CreateSubPageWithCaption(cls, kUnknownCaption, FALSE, -1) : nullptr;
        if (!sub) continue;
        page.SetContentIdOf(sub, tab.contentId);
        if (auto* program = dynamic_cast<CViewExternExePage*>(sub)) program->ArmStartTimer();
        sub->OnInitialUpdate();
        CVqTabManagerView::OpenSubPage(sub, tab.description);
        captions.emplace_back(sub, CaptionFor(tab.contentId, tab.caption));
    }
    for (const auto& [window, caption] : captions) page.SetTabCaptionFor(caption, window);
    page.UpdateTabBar(CVqTabManagerView::kStripShown);
    if (page.GetSubPageCount() > 0) page.ActivateTab(0);
    page.RequestShownPageSoon();
}
