/*
 * Brings menu items up to date by asking a command target about each one. One MenuCmdUI is reused
 * for the whole menu: its index and id are set for an item, Update asks the target, and Enable
 * changes the item.
 */
#include "app/ui/MenuCommandUI.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

void MenuCmdUI::Enable(BOOL bOn) {
    if (auto* menu = static_cast<CMenu*>(m_pMenu)) {
        if (m_pSubMenu || m_nIndex >= m_nIndexMax) return;
        menu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else {
        if (!m_pOther) return;
        // The focus has to move on before the control is disabled, or keyboard input would stay
        // with a disabled window.
        if (!bOn && CWnd::GetFocus() == m_pOther) {
            if (CWnd* parent = m_pOther->GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnabled = bOn;
    // Tells Update that the state was decided. The early returns above leave it clear.
    m_bEnableChanged = TRUE;
}

void MenuCmdUI::Update(CCmdTarget* target) {
    if (!target || m_nID == 0 || (m_nID & 0xFFFF) == 0xFFFF) return;
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!m_bEnableChanged) {
        // With a handler-info record passed, OnCmdMsg only reports whether a command handler
        // exists and does not run the command.
        AFX_CMDHANDLERINFO info{nullptr};
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
}

void UpdateMenuCommandUI(CMenu* menu, CCmdTarget* target, BOOL allItems) {
    if (!target || !menu || !menu->GetSafeHmenu()) return;
    MenuCmdUI state;
    state.m_pMenu = menu;
    state.m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    auto updateAt = [&](int position) {
        state.m_nIndex = static_cast<UINT>(position);
        state.m_nID = menu->GetMenuItemID(position);
        state.Update(target);
    };
    const int count = static_cast<int>(state.m_nIndexMax);
    if (!allItems) {
        // An empty menu asks for position -1, which names no item.
        updateAt(count - 1);
        return;
    }
    for (int i = 0; i < count; ++i)
        if (menu->GetMenuItemID(i) != 0) updateAt(i);
    for (int i = 0; i < count; ++i) {
        // A pop-up has no id of its own and reports 0xFFFFFFFF, which Update skips in the first
        // pass.
        if (menu->GetMenuItemID(i) != 0xFFFFFFFFu) continue;
        CMenu* sub = menu->GetSubMenu(i);
        if (sub && sub->GetSafeHmenu()) UpdateMenuCommandUI(sub, target, TRUE);
    }
}
