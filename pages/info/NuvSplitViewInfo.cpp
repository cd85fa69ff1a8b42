/*
 * Drives a strip of tabs whose pages are information views for one bar. The strip is made hidden
 * and disabled; AddInfoView makes a sub-page, shows the descriptor's page in it and then updates
 * the strip. Notifications for the bar-menu item go to the nearest enclosing tool bar, a tab click
 * activates the tab and shows its stock again, and the rest falls to the base class.
 */
#include "pages/info/NuvSplitViewInfo.h"

#include "bars/dock/DlgToolBarBase.h"
#include "bars/tabs/CoolTabItem.h"
#include "bars/tabs/NuvCoolTab.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNCREATE(CNuvSplitViewInfo, CVqSplitViewBase)

void CNuvSplitViewInfo::CreateTabBar() {
    if (GetStrip()) return;
    CNuvCoolTab* strip = CreateCoolTab(this, kTabTop, "");
    if (!strip) return;
    strip->AddFixedItems(kListItem | kBarMenuItem, nullptr);
    SetHostFlag(kStripAtTop, FALSE);
    strip->ShowWindow(SW_HIDE);
    strip->EnableWindow(FALSE);
    SetStrip(strip);
}

void CNuvSplitViewInfo::SetOwnerView(CViewCutPage* owner) { m_hOwner = owner ? owner->GetSafeHwnd() : nullptr; }

CViewCutPage* CNuvSplitViewInfo::GetOwnerView() const {
    // The owner is held as a window handle and not as a pointer, so a page closed in the meantime
    // gives null here and not a dangling pointer.
    if (!m_hOwner || !::IsWindow(m_hOwner)) return nullptr;
    return dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(m_hOwner));
}

CViewCutPage* CNuvSplitViewInfo::AddInfoView(const InfoTabDescriptor* descriptor, BOOL select) {
    if (!descriptor || !descriptor->viewClass) return nullptr;
    CViewCutPage* page =
        CreateSubPageWithCaption(descriptor->viewClass, descriptor->name.GetString(), select, descriptor->commandId);
    if (!page) return nullptr;
    page->ShowPage(descriptor->param, TRUE, TRUE, 0, FALSE);
    UpdateTabBar(kStripShown);
    return page;
}

int CNuvSplitViewInfo::OnTabNotify(WPARAM first, int code) {
    if (code == kFixedClicked || code == kFixedRightClicked) {
        const auto* item = reinterpret_cast<const CoolTabItem*>(first);
        if (item && static_cast<DWORD>(item->image) == kBarMenuItem) {
            for (CWnd* parent = GetParent(); parent; parent = parent->GetParent())
                if (auto* bar = dynamic_cast<CDlgToolBarBase*>(parent)) {
                    bar->ShowBarMenu(0, 0);
                    break;
                }
            return 0;
        }
    }
    return CVqSplitViewBase::OnTabNotify(first, code);
}

int CNuvSplitViewInfo::OnTabItemClicked(const CoolTabItem* tab, int index, int code) {
    // For a tab, data holds its view object; an item whose data is no view is answered with 0 and
    // changes nothing.
    if (!tab || !dynamic_cast<CView*>(reinterpret_cast<CObject*>(tab->data))) return 0;
    // A double click only keeps the tab: the bar's tabs are not closed.
    if (code != kTabDoubleClicked) ActivateTab(index);
    CViewCutPage* shown = GetActiveSubPage();
    if (!shown || !GetActivePageHost()) return 1;
    if (const StockInfo* stock = shown->GetCurrentStock()) shown->ShowStockRecord(stock, 0x10001);
    return 1;
}
