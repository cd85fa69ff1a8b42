// What a click on a top bar button does, and the page buttons a group adds,
// removes and writes back to its section.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "bars/TopBarActions.h"
#include "bars/TopBarButtonGroup.h"
#include "controls/DialogTips.h"
#include "controls/DlgPrompt.h"
#include "controls/NuvMenu.h"
#include "platform/File.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kClosePageCommand = 40507;
constexpr UINT kNewLayoutCommand = 40502;
constexpr UINT kSaveLayoutCommand = 40504;
constexpr int kInfoCommand = 28508;
constexpr int kFirstQuotePage = 28768, kLastQuotePage = 28772, kQuotePageExtra = 28790;

// A local static is built on first use, so installing hooks does not depend on the order in which
// global objects are set up.
TopBarActionHooks& Hooks() {
    static TopBarActionHooks hooks;
    return hooks;
}

// The one notice window the notice buttons opened, null when none.
CDlgPrompt* g_noticeWindow = nullptr;
// Notice files are short texts or pages: a larger file is read this far.
constexpr UINT kNoticeLimit = 256 * 1024;

// Four neighbours and one outlier do not make a single range: 28768 to 28772 and 28790 count,
// 28773 to 28789 do not.
bool IsQuotePageCommand(int command) {
    return (command >= kFirstQuotePage && command <= kLastQuotePage) || command == kQuotePageExtra;
}

}  // namespace

// Replaces the whole set: a hook left null in the new one is gone even if the former set had it.
void SetTopBarActionHooks(const TopBarActionHooks& hooks) { Hooks() = hooks; }
const TopBarActionHooks& GetTopBarActionHooks() { return Hooks(); }

int ShowInfoTreeTab(int key) { return Hooks().showInfoTreeTab ? Hooks().showInfoTreeTab(key) : 0; }

// Copies what describes the button and leaves group, closeBox and items at their defaults, since
// they belong to the place where the original sits. The hot mark is dropped so that the copy does
// not start out highlighted; AddPageButton sets the new group.
std::unique_ptr<TopBarButton> TopBarButton::Copy() const {
    auto copy = std::make_unique<TopBarButton>();
    copy->flags = flags & ~kHot;
    copy->rect = rect;
    copy->command = command;
    copy->image = image;
    copy->name = name;
    copy->parameter = parameter;
    copy->tip = tip;
    copy->label = label;
    return copy;
}

int TopBarButton::OnPageClick(const CPoint* client) {
    const TopBarActionHooks& hooks = Hooks();
    if (client && !closeBox.IsRectEmpty() && closeBox.PtInRect(*client)) {
        // Open 0 looks for a page that is already open, so closing does not first open the layout
        // just to shut it again.
        if (CWnd* page = hooks.openLayout ? hooks.openLayout(name, 0) : nullptr)
            page->SendMessage(WM_COMMAND, kClosePageCommand, 0);
        // Emptied before the group is called, because the button may be gone afterwards. If the
        // user keeps the button, the next click at this spot opens the page, as the box no longer
        // catches it.
        closeBox.SetRectEmpty();
        // The group may destroy this button: nothing of it is used after.
        if (group) group->RemovePageButton(*this);
        return 0;
    }
    return hooks.openLayout && hooks.openLayout(name, 1) ? 1 : 0;
}

// The saved layouts, then 新建... and 保存.
int TopBarButton::OnPageListClick(int screenX, int screenY) {
    if (items.empty()) return 0;
    CNuvMenu menu;
    if (!menu.CreatePopupMenu()) return 0;
    // The ids are the index plus 1, because TrackPopupMenu returns 0 when nothing was chosen: the
    // third layout has id 3 and is read back as items[2].
    for (size_t i = 0; i < items.size(); ++i) menu.AppendMenu(MF_STRING, i + 1, items[i]->label.GetString());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kNewLayoutCommand, "新建...");
    menu.AppendMenu(MF_STRING, kSaveLayoutCommand, "保存");
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screenX, screenY, AfxGetMainWnd()));
    const TopBarActionHooks& hooks = Hooks();
    if (chosen == kNewLayoutCommand) {
        CString layout;
        // The hook fills in the name the user gave; a null page means nothing was saved, and then
        // no button is made.
        CWnd* page = hooks.saveLayout ? hooks.saveLayout(layout) : nullptr;
        if (!page) return 0;
        page->SendMessage(WM_COMMAND, kSaveLayoutCommand, 0);
        // A button on the stack is enough here, since AddPageButton stores its own copy.
        TopBarButton button;
        button.flags = kPage;
        button.command = 1;
        button.name = layout;
        button.label = layout;
        if (group) group->AddPageButton(button);
        return 1;
    }
    if (chosen == kSaveLayoutCommand) {
        CWnd* page = hooks.activePageFrame ? hooks.activePageFrame() : nullptr;
        if (!page) return 0;
        page->SendMessage(WM_COMMAND, kSaveLayoutCommand, 0);
        return 1;
    }
    if (chosen == 0 || chosen > items.size()) return 0;
    const TopBarButton& item = *items[chosen - 1];
    // The layout is added to the bar after it could be opened; AddPageButton ignores a name the
    // group already has.
    if ((item.flags & kPage) && hooks.openLayout && hooks.openLayout(item.name, 1) && group)
        group->AddPageButton(item);
    return 1;
}

// Asks the system whether the window still exists, so a pointer left behind by a closed notice
// also counts as none.
CDlgPrompt* GetTopBarNoticeWindow() {
    return g_noticeWindow && ::IsWindow(g_noticeWindow->GetSafeHwnd()) ? g_noticeWindow : nullptr;
}

// The notice of Face\1\<command>\<name>, opened under the button; nothing
// while a notice window is open.
int TopBarButton::OnNoticeClick() {
    if (GetTopBarNoticeWindow()) return 1;
    CString file;
    file.Format("%sFace\\1\\%i\\%s", GetProgramFolder().GetString(), command, name.GetString());
    CString text;
    CFile in;
    if (in.Open(file.GetString(), CFile::modeRead)) {
        // The smaller size is chosen in 64 bits and narrowed afterwards, so a very large file
        // cannot wrap to a small number. A file of 300 KB is read up to 262144 bytes.
        const UINT size = static_cast<UINT>(std::min<ULONGLONG>(in.GetLength(), kNoticeLimit));
        std::string bytes(size, '\0');
        // Cut to what was really read, so a short read leaves no padding behind.
        bytes.resize(in.Read(bytes.data(), size));
        text = CString(bytes.c_str());
    }
    // A missing file, an empty one and one that starts with a zero byte all end here, as the text
    // is taken up to the first zero.
    if (text.IsEmpty()) text = "没有找到公告：" + name;
    CWnd* main = AfxGetMainWnd();
    // The prompt gets the address of g_noticeWindow, and the code below reaches the window through
    // that variable, so it is tested again after CreatePrompt.
    auto* prompt = new CDlgPrompt(main, text.GetString(), &g_noticeWindow);
    if (!prompt->CreatePrompt() || !GetTopBarNoticeWindow()) return 1;
    // The button's rectangle is in the main window's client coordinates; converted to screen ones,
    // its lower left corner becomes the notice's upper left, and the notice keeps its size.
    CRect under = rect;
    if (main && main->GetSafeHwnd()) main->ClientToScreen(&under);
    CRect size;
    g_noticeWindow->GetWindowRect(&size);
    g_noticeWindow->MoveWindow(under.left, under.bottom, size.Width(), size.Height());
    g_noticeWindow->ShowWindow(SW_SHOW);
    return 1;
}

// The button dragged onto the target: the mouse stays captured by the
// target until the left button comes up (or the right one goes down, or
// Esc); dropped inside the target's client area the target gets message
// 1124 with the command.
int TopBarButton::OnDragClick(CWnd* target) {
    if (!target || !target->GetSafeHwnd()) return 0;
    // The handle is kept apart from the object because messages handled during the loop may
    // destroy the window; IsWindow is asked about it afterwards.
    const HWND window = target->GetSafeHwnd();
    // Starts as true, so a button released without any movement counts as dropped on the target.
    bool inside = true;
    target->SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    // The handler returns true to go on and false to end the drag.
    RunCaptureLoop(target, [&](const MSG& msg) {
        switch (msg.message) {
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN:
                ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
                return false;
            case WM_KEYDOWN:
                if (msg.wParam != VK_ESCAPE) return true;
                ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
                return false;
            case WM_MOUSEMOVE: {
                // The flags must show the left button and nothing else. A button released
                // unnoticed, or Shift or Ctrl held during the move, ends the drag as if it were
                // dropped outside.
                if (msg.wParam != MK_LBUTTON) {
                    inside = false;
                    return false;
                }
                CRect client;
                ::GetClientRect(window, &client);
                // With the mouse captured, positions left of or above the window are negative, so
                // the halves are read as signed: 0xFFFB is -5, not 65531.
                const CPoint at(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
                inside = client.PtInRect(at) != FALSE;
                ::SetCursor(::LoadCursor(nullptr, inside ? IDC_SIZEALL : IDC_NO));
                return true;
            }
            default: return true;
        }
    });
    // Released just when the target still holds the capture, so that another window's capture is
    // not taken away.
    if (::IsWindow(window) && CWnd::GetCapture() == target) ::ReleaseCapture();
    if (!inside || command < 0 || !::IsWindow(window)) return 0;
    return static_cast<int>(target->SendMessage(kMessageButton, 0, static_cast<LPARAM>(command)));
}

int TopBarButton::OnCommandClick(CWnd* target) {
    // Comes before the target test, since the information tree needs no target window.
    if (command == kInfoCommand) return ShowInfoTreeTab(1);
    if (!target || !target->GetSafeHwnd() || command == 0) return 0;
    if (IsQuotePageCommand(command) && Hooks().openQuotePage) {
        Hooks().openQuotePage(command);
        // Opening the page may have destroyed the target's window, so it is tested again before
        // the command is sent. The command goes to the target in addition to the hook, not instead
        // of it.
        if (!target->GetSafeHwnd()) return 0;
    }
    return static_cast<int>(target->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0));
}

// The flags are tested in a fixed order and the first that applies decides, so a button with both
// kLink and kPage acts as a link. A fixed item without a target falls through to the later tests.
// A button with no flag tested here sends its command through OnCommandClick, and kPageGroup keeps
// a button out of the whole inner block.
int TopBarButton::OnClick(CWnd* target, int screenX, int screenY, const CPoint* client) {
    const TopBarActionHooks& hooks = Hooks();
    if ((flags & kFixedItemMenu) && target)
        return hooks.showFixedItemMenu && hooks.showFixedItemMenu(command, CPoint(screenX, screenY), target) ? 1 : 0;
    if (flags & kLink) {
        if (hooks.runLinkCommand) hooks.runLinkCommand(name);
        return 0;
    }
    if (flags & kPage) return OnPageClick(client);
    if (!(flags & kPageGroup)) {
        // Reported as handled with nothing done here.
        if (flags & kHostButton) return 1;
        if (flags & kMessage)
            return target && target->GetSafeHwnd()
                       ? static_cast<int>(target->SendMessage(kMessageButton, 0, static_cast<LPARAM>(command)))
                       : 0;
        if (flags & kPageList) return OnPageListClick(screenX, screenY);
        if (flags & kNotice) return OnNoticeClick();
        if (flags & kDrag) return OnDragClick(target);
        return OnCommandClick(target);
    }
    // A missing hook is treated like a missing page-tab manager, -1, and then the information tree
    // is not shown either.
    const int opened = hooks.openPageGroup ? hooks.openPageGroup(name) : -1;
    if (opened < 0) return 0;
    // The parameter holds the tab's key as text; text that does not start with a number gives key
    // 0.
    if (command == kInfoCommand && (flags & kInfoTreeTab)) return ShowInfoTreeTab(std::atoi(parameter.GetString()));
    return 0;
}

// Compares names and not addresses, so a button from a list or on the stack finds its counterpart
// in the group. The first match counts, and index is left untouched when there is none.
TopBarButton* TopBarButtonGroup::FindByName(const TopBarButton& button, int* index) {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->name == button.name) {
            if (index) *index = static_cast<int>(i);
            return m_buttons[i].get();
        }
    return nullptr;
}

void TopBarButtonGroup::AddPageButton(const TopBarButton& button) {
    if (FindByName(button)) return;
    std::unique_ptr<TopBarButton> copy = button.Copy();
    copy->group = this;
    // The new button goes in front of the last one, which keeps its place at the end: A, B, L plus
    // C becomes A, B, C, L. An empty group has no last button to step back from, so it takes the
    // end itself.
    const auto at = m_buttons.empty() ? m_buttons.end() : m_buttons.end() - 1;
    m_buttons.insert(at, std::move(copy));
    for (auto& owned : m_buttons) owned->group = this;
    Save();
}

void TopBarButtonGroup::RemovePageButton(const TopBarButton& button) {
    int index = -1;
    if (!FindByName(button, &index)) return;
    // No is the default answer, and anything but Yes leaves both the group and its saved section
    // as they were.
    if (AfxMessageBox("是否从工具条里删除?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
    // The argument may be the very button erased here, so it must not be used from this line on.
    m_buttons.erase(m_buttons.begin() + index);
    // A selection beyond the new end is cleared: with 3 buttons and the last, 2, selected,
    // removing one leaves size 2 and the selection becomes -1.
    if (m_selected >= static_cast<int>(m_buttons.size())) m_selected = -1;
    Save();
}

// Each button's line as it was read: image, flags, command, name,
// parameter, tip, label (so a bitmap button loads again).
void TopBarButtonGroup::OnMouseMove(int x, int y, CWnd* host) {
    const CPoint point(x, y);
    if (!m_area.PtInRect(point)) return;
    for (auto& owned : m_buttons) {
        TopBarButton& button = *owned;
        if (!button.Reacts()) continue;
        const bool inside = button.rect.PtInRect(point) != FALSE;
        if (inside) {
            if (CWinApp* app = AfxGetApp()) ::SetCursor(app->LoadStandardCursor(IDC_HAND));
            if (!button.tip.IsEmpty()) ShowDialogTip(x, y, "提示", button.tip.GetString(), 0, 0);
        }
        const bool hot = (button.flags & TopBarButton::kHot) != 0;
        // Buttons whose state stays the same are skipped, so a mouse moving within one button
        // causes no repainting. Past this test the mark is known to be wrong, which is why
        // toggling it is enough.
        if (hot == inside) continue;
        button.flags ^= TopBarButton::kHot;
        // Without a host window the mark still changes, but nothing is repainted.
        if (host && host->GetSafeHwnd()) host->InvalidateRect(&button.rect, FALSE);
    }
}

