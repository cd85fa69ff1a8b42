// The tab strip's companion buttons: made from the style when the strip is
// created, laid out at its far end, and the commands they send.
#include <algorithm>

#include "app/ui/MenuCommandUI.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "bars/tabs/ExternalOrderMenu.h"
#include "bars/tabs/NuvCoolTab.h"
#include "controls/NuvMenu.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"

namespace {

constexpr UINT kFrameMenuFlags = 3718;
constexpr UINT kLayoutMenuFlags = 2049;
constexpr UINT kNoFrameMenuFlags = 3713;
constexpr COLORREF kButtonFace = RGB(212, 208, 200);

// The program's popup menus answer with the chosen command without sending
// it; the flags are the look's and otherwise unused.
UINT TrackStripMenu(CWnd* owner, CMenu& menu, CPoint screen, UINT) {
    // Zero comes back when the user dismisses the menu, so callers act on a nonzero answer only.
    return static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, owner));
}

// slot is the index in m_buttons and id the child window's control id; icon is an index into the
// shared image list, or -1 for a button that carries a caption.
struct ButtonDef {
    int slot;
    UINT id;
    int icon;
    const char* caption;
    int profileId;
};

}  // namespace

CCoolTabButton* CNuvCoolTab::GetCompanionButton(int slot) const {
    return slot >= 0 && slot < 8 ? m_buttons[slot].get() : nullptr;
}

// Searches by control id because the slot alone does not give it: slot 3 may hold the page or the
// layout button. The window test comes first, as the id is read from the window.
CCoolTabButton* CNuvCoolTab::FindCompanionButton(UINT id) const {
    for (const auto& button : m_buttons)
        if (button && ::IsWindow(button->GetSafeHwnd()) && static_cast<UINT>(button->GetDlgCtrlID()) == id)
            return button.get();
    return nullptr;
}

void CNuvCoolTab::CreateCompanionButtons() {
    if (m_imageList || !GetSafeHwnd()) return;
    m_imageList = std::make_unique<CImageList>();
    if (!CreateCoolTabImageList(*m_imageList)) m_imageList.reset();
    CSize unit(14, 14);
    {
        CClientDC dc(this);
        CFont* old = TabFont() ? dc.SelectObject(TabFont()) : nullptr;
        unit = dc.GetTextExtent("文");
        if (old) dc.SelectObject(old);
    }
    // The caption buttons are sized in multiples of one full-width character, so they follow the
    // tab font. With a unit of 14 by 14 the order button is 42 wide and the settings button 42 by
    // 21.
    const int cx = unit.cx, cy = unit.cy;
    const bool horizontal = IsHorizontal();
    // The page button shuts out the layout button, and either of them shuts out the sign button. A
    // style with all three bits makes the page button alone, which is why two table rows can share
    // slot 3.
    const bool pageButton = (m_style & kTabPageButton) != 0;
    const bool layoutButton = !pageButton && (m_style & kTabLayoutButton);
    const bool signButton = !pageButton && !layoutButton && (m_style & kTabSignButton);
    struct Made {
        ButtonDef def;
        bool made;
        bool visible;
        CSize size;
    };
    // Row order is layout order: visible buttons join m_endButtons in this sequence and
    // LayoutEndButtons places them from the far edge inwards, so a visible list button sits
    // outermost, with the close button next to it.
    const Made buttons[] = {
        {{0, kTabButtonList, 2, "", 0}, true, (m_style & kTabListButton) != 0, CSize(cx, cy)},
        {{1, kTabButtonListHidden, 4, "", 0}, true, false, CSize(cx, cy)},
        {{2, kTabButtonClose, 10, "", 0}, (m_style & kTabCloseButton) != 0, true, CSize(12, 12)},
        {{3, kTabButtonPage, -1, horizontal ? "版面" : "版", 0}, pageButton, true,
         CSize(horizontal ? 4 * cx : 2 * cx, cy)},
        {{3, kTabButtonLayout, -1, horizontal ? "版面" : "版", 0}, layoutButton, true,
         CSize(horizontal ? 4 * cx : 2 * cx, cy)},
        {{7, kTabButtonSign, -1, "签", 0}, signButton, true, CSize(horizontal ? 4 * cx : 2 * cx, cy)},
        {{4, kTabButtonOrder, -1, "下单", 0}, (m_style & kTabOrderButton) != 0, true, CSize(3 * cx, cy)},
        {{5, kTabButtonAction, -1, "手机炒股", kTabButtonAction}, (m_style & kTabActionButton) != 0, true,
         CSize(5 * cx, cy)},
        {{6, kTabButtonSettings, -1, "设置", kTabButtonSettings}, (m_style & kTabSettingsButton) != 0, true,
         CSize(3 * cx, cy + cy / 2)},
    };
    for (const Made& m : buttons) {
        if (!m.made) continue;
        auto button = std::make_unique<CCoolTabButton>(m.def.profileId);
        const DWORD style = (m.visible ? 0x50000000u : 0x40000000u) | BS_OWNERDRAW;
        // Created with an empty rectangle, since the position comes later from LayoutEndButtons,
        // which reads m_sizeRect. If Create fails the object is dropped and its slot stays as it
        // was.
        if (!button->Create(m.def.caption, style, CRect(0, 0, 0, 0), this, m.def.id)) continue;
        button->m_sizeRect = CRect(0, 0, m.size.cx, m.size.cy);
        button->SetIcon(m_imageList.get(), m.def.icon);
        button->SetFaceColours(kButtonFace, RGB(0, 0, 0));
        if (m.def.id == kTabButtonPage || m.def.id == kTabButtonLayout || m.def.id == kTabButtonSign)
            button->SetFlatFlag(horizontal);
        if (m.visible) {
            if (CFont* font = TabFont()) button->SetFont(font, FALSE);
            // m_endButtons keeps a plain pointer while m_buttons owns the object. Moving the
            // unique_ptr below does not move the button itself, so the pointer stays good.
            m_endButtons.push_back(button.get());
        }
        m_buttons[m.def.slot] = std::move(button);
    }
}

// Places the buttons from the strip's far end towards the tabs and records the room they use. With
// no buttons or no window the recorded width is left as it was.
void CNuvCoolTab::LayoutEndButtons() {
    if (m_endButtons.empty() || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const bool horizontal = IsHorizontal();
    int total = 0;
    if (horizontal) {
        client.DeflateRect(0, 1);
        int right = client.right;
        for (CCoolTabButton* button : m_endButtons) {
            const int w = button->m_sizeRect.Width();
            CRect at(right - w, client.top, right, client.bottom);
            // The close button keeps its own height and is centred, while the others fill the
            // strip. In a client 30 high the deflated height is 28, so a 12 pixel button runs from
            // 1 + 8 = 9 to 21.
            if (button->GetDlgCtrlID() == static_cast<int>(kTabButtonClose)) {
                const int h = button->m_sizeRect.Height();
                at.top = client.top + (client.Height() - h) / 2;
                at.bottom = at.top + h;
            }
            button->MoveWindow(&at);
            right -= w;
            total += w;
        }
    } else {
        int bottom = client.bottom;
        for (CCoolTabButton* button : m_endButtons) {
            const int h = button->m_sizeRect.Width();
            button->MoveWindow(client.left, bottom - h, client.Width(), h);
            bottom -= h;
            total += h;
        }
    }
    // A 14 pixel list button and a 12 pixel close button give 26 + 16 = 42, or 74 when the style
    // also has the add button.
    m_endButtonsWidth = static_cast<SHORT>(total + 16 + ((m_style & kTabAddButton) ? 32 : 0));
}

void CNuvCoolTab::SetButtonText(UINT id, const char* text) {
    if (CCoolTabButton* button = FindCompanionButton(id)) button->SetWindowText(text ? text : "");
}

void CNuvCoolTab::ShowCurrentTabButton(BOOL show) {
    if (CWnd* child = GetDlgItem(kTabButtonPage)) child->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The corner is in screen coordinates, as the popup menus expect. A missing button gives (0, 0).
CPoint CNuvCoolTab::ButtonCorner(UINT id, bool bottom, bool right) const {
    CRect rect(0, 0, 0, 0);
    if (const CCoolTabButton* button = FindCompanionButton(id)) button->GetWindowRect(&rect);
    return CPoint(right ? rect.right : rect.left, bottom ? rect.bottom : rect.top);
}

void CNuvCoolTab::SelectFromButtonMenu(CPoint screen) {
    CNuvMenu menu;
    menu.CreatePopupMenu();
    // Command ids are index + 1 because 0 means dismissed. A null entry is skipped but still
    // counts, so the tab at index 4 has id 5 whatever stands before it.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i]) menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), m_items[i]->caption);
    const int chosen = static_cast<int>(TrackStripMenu(this, menu, screen, kFrameMenuFlags));
    // The menu runs its own message loop, during which the tabs may change, so the index is
    // checked against the list again.
    if (chosen <= 0 || !GetItemAt(chosen - 1)) return;
    m_sel = static_cast<SHORT>(chosen - 1);
    m_firstVisible = 0;
    EnsureVisible(m_sel);
    Invalidate();
    Notify(g_uMsgTabActivated, static_cast<WPARAM>(chosen - 1), -1);
}

void CNuvCoolTab::OnButtonCommand(UINT id) {
    switch (id) {
        case kTabButtonListHidden:
        case kTabButtonList:
            SelectFromButtonMenu(ButtonCorner(kTabButtonList, false, false));
            return;
        case kTabButtonClose:
            // The same message as for choosing a tab from the menu, told apart by -8 in place of
            // -1. The tab is not removed here; the receiver gets the index of the selected one.
            Notify(g_uMsgTabActivated, static_cast<WPARAM>(static_cast<INT_PTR>(m_sel)), -8);
            return;
        case kTabButtonLayout:
        case kTabButtonPage:
        case kTabButtonAdd: {
            const CCoolTabButton* slot3 = m_buttons[3].get();
            CPoint point;
            if (slot3 && ::IsWindow(slot3->GetSafeHwnd()) && id != kTabButtonAdd) {
                point = ButtonCorner(static_cast<UINT>(slot3->GetDlgCtrlID()), true, false);
            } else {
                // The add button is painted rather than a window, so its corner comes from the
                // rectangle Paint last stored, in client coordinates, and has to be converted.
                point = IsHorizontal() ? CPoint(m_addButton.rect.left, m_addButton.rect.bottom)
                                       : CPoint(m_addButton.rect.right, m_addButton.rect.bottom);
                ClientToScreen(&point);
            }
            if (id == kTabButtonPage) {
                if (const auto menu = GetCoolTabFrameHooks().pageTabMenu) menu(point.x, point.y, GetCurSel());
                return;
            }
            CWnd* frame = GetActivePageHost();
            CNuvMenu menu;
            menu.CreatePopupMenu();
            if (frame) {
                menu.AppendMenu(MF_STRING, 40501, "开始设计版面");
                menu.AppendMenu(MF_STRING, 40502, "新建版面(&N)");
                menu.AppendMenu(MF_STRING, 40504, "保存版面(&S)");
                menu.AppendMenu(MF_STRING, 40505, "另存版面为(&A)...");
                menu.AppendMenu(MF_STRING, 40506, "打开/删除版面(&O)...");
                menu.AppendMenu(MF_STRING, 29115, "无");
                UpdateMenuCommandUI(&menu, frame, TRUE);
                const UINT chosen = TrackStripMenu(frame, menu, point, kLayoutMenuFlags);
                if (chosen) frame->SendMessage(WM_COMMAND, chosen, 0);
                return;
            }
            menu.AppendMenu(MF_STRING, 40502, "新建");
            menu.AppendMenu(MF_STRING, 40506, "打开");
            const UINT chosen = TrackStripMenu(this, menu, point, kNoFrameMenuFlags);
            // A new layout saved without a page; opening needs a page.
            const auto save = GetCoolTabFrameHooks().saveLayout;
            if (chosen == 40502 && save) save();
            return;
        }
        case kTabButtonOrder: {
            const CPoint point = ButtonCorner(kTabButtonOrder, true, false);
            RunExternalOrderMenu(this, point.x, point.y);
            return;
        }
        case kTabButtonAction:
            if (CCoolTabButton* button = m_buttons[5].get()) button->RunAction();
            return;
        case kTabButtonSettings: {
            // Without the definition menu the first command runs directly: 27881 equals 27880 + 1,
            // the same as the menu's first entry. The second entry gives 27882.
            if (!HasTabDefinitionMenu()) {
                OnTabMenuCommand(27881);
                return;
            }
            const CPoint point = ButtonCorner(kTabButtonSettings, false, false);
            CNuvMenu menu;
            menu.CreatePopupMenu();
            menu.AppendMenu(MF_STRING, 1, "设置Tab标签");
            menu.AppendMenu(MF_STRING, 2, "设置商品分类");
            const UINT chosen = TrackStripMenu(this, menu, point, kFrameMenuFlags);
            if (chosen) OnTabMenuCommand(27880 + chosen);
            return;
        }
        case kTabButtonSign:
            if (GetItemCount() > 0) SelectFromButtonMenu(ButtonCorner(kTabButtonSign, true, true));
            return;
        default:
            return;
    }
}
