/*
 * Builds and runs a window for browsing information items, as a standalone pop-up or as a child
 * embedded in a page: a title list on top, a band with caption and toolbar, and the content page
 * below. The constructor creates the window, and OnInitDialog then attaches the controls, makes
 * the content and toolbar and calls LayoutControls, which later size changes use again. Mouse
 * input on the band goes through OnSplitMouse to the splitter, which answers with a message that
 * moves the panes. Position and list height are kept in the main profile.
 */
#include "info/DlgZiDuroDataBrowse.h"

#include <algorithm>

#include "app/BrowserPageView.h"
#include "app/MainProfile.h"
#include "app/ui/InfoPageView.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/toolbar/MenuXPToolBar.h"
#include "chart/framework/PageHostFrame.h"
#include "info/InfoListShow.h"
#include "comm/RequestSending.h"
#include "info/DlgZiDuroDataBrowseListed.h"
#include "info/InfoBrowseImages.h"
#include "info/InfoTreePage.h"
#include "platform/Profile.h"
#include "platform/StateProbe.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/HeaderCtrl.h"

namespace {

constexpr const char* kPlacementSection = "信息地雷";
// The toolbar's share at the right end of the band, in pixels; the caption gets the rest.
constexpr int kToolBarWidth = 112;
constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_ALIGN_TOP;

// Both forms hold the same controls. The control rectangles are provisional, since LayoutControls
// moves them all.
DialogTemplate BrowseTemplate(UINT id, DWORD style) {
    DialogTemplate t;
    t.id = id;
    t.style = style | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 330, 330};
    t.items = {DialogItem("SysListView32", CDlgZiDuroDataBrowse::IDC_TITLE_LIST, "",
                          WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, {0, 0, 330, 60}),
               DialogItem("Static", CDlgZiDuroDataBrowse::IDC_CAPTION, "标题", WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE,
                          {0, 60, 250, 12})};
    return t;
}

ResourceRegistrar s_resources([] {
    RegisterDialogTemplate(BrowseTemplate(CDlgZiDuroDataBrowse::IDD_STANDALONE,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                              WS_MAXIMIZEBOX));
    RegisterDialogTemplate(BrowseTemplate(CDlgZiDuroDataBrowse::IDD_EMBEDDED, WS_CHILD));
    RegisterToolBarResource(CDlgZiDuroDataBrowse::IDR_TOOLBAR,
                            {23, 22,
                             {CDlgZiDuroDataBrowse::ID_ADD_FAVOURITE, CDlgZiDuroDataBrowse::ID_SAVE_AS,
                              CDlgZiDuroDataBrowse::ID_CLEAR_DATA, CDlgZiDuroDataBrowse::ID_FIND}});
    RegisterBrowseToolBarImages(CDlgZiDuroDataBrowse::IDR_TOOLBAR);
    RegisterBrowseRowImages(CDlgZiDuroDataBrowse::IDB_ROW_IMAGES);
    // Each string holds the prompt and, after the line break, the tool tip, as is usual in MFC.
    // ID_OPEN_BROWSER has a string but no button in the toolbar above, a case that EnableCommand
    // allows for.
    RegisterStringResource(CDlgZiDuroDataBrowse::ID_ADD_FAVOURITE, "加入收藏夹\n加入收藏夹");
    RegisterStringResource(CDlgZiDuroDataBrowse::ID_SAVE_AS, "另存为...\n另存为");
    RegisterStringResource(CDlgZiDuroDataBrowse::ID_OPEN_BROWSER, "用浏览器打开\n浏览器");
    RegisterStringResource(CDlgZiDuroDataBrowse::ID_CLEAR_DATA, "清空数据\n清空数据");
    RegisterStringResource(CDlgZiDuroDataBrowse::ID_FIND, "查找\n查找");
});

// Gives each dialog a key of its own: the first call returns 0x5A440001, the next 0x5A440002.
uint32_t NextDialogKey() {
    static uint32_t next = 0x5A440000u;
    return ++next;
}

int ProfileInt(const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(kPlacementSection, key, fallback, GetMainProfilePath()));
}

void WriteProfileInt(const char* key, int value) {
    CString text;
    text.Format("%d", value);
    WritePrivateProfileString(kPlacementSection, key, text.GetString(), GetMainProfilePath());
}

// The probe's view of the browse dialog in front (the standalone one, else
// the one of the information tree page in front): its title, row count,
// selected row's text, caption and the content's first line; empty while
// there is none.
CDlgZiDuroDataBrowse* DialogInFront() {
    CDlgZiDuroDataBrowse* dialog = BrowseDialogInstance();
    // The standalone window counts only while visible; a hidden one gives way to the dialog of the
    // active page.
    if (dialog && dialog->GetSafeHwnd() && dialog->IsWindowVisible()) return dialog;
    CPageHostFrame* frame = GetActivePageHost();
    auto* page = frame ? dynamic_cast<IInfoTreePage*>(frame->GetActiveView()) : nullptr;
    dialog = page ? page->FindContentDialog() : nullptr;
    return dialog && dialog->GetSafeHwnd() ? dialog : nullptr;
}

std::string BrowseProbe() {
    CDlgZiDuroDataBrowse* dialog = DialogInFront();
    if (!dialog) return {};
    CString title, line;
    dialog->GetWindowText(title);
    CNuvListCtrlBase& list = dialog->TitleList();
    const int selected = list.GetNextItem(-1, LVNI_SELECTED);
    const CString row = selected >= 0 ? list.GetItemText(selected, 0) : CString();
    int html = 0;
    IInfoPageView* content = dialog->ContentView();
    if (content) content->GetShownText(line, html);
    // For a page shown in the browser pane the address stands in for the text.
    if (html && content && content->FindBrowserPane()) line = content->FindBrowserPane()->GetPageUrl();
    // Cuts at the first carriage return, so "a\r\nb" is reported as "a".
    if (const int end = line.Find("\r"); end >= 0) line = line.Left(end);
    return std::string(title.GetString()) + "|" + std::to_string(list.GetItemCount()) + "|" + row.GetString() + "|" +
           dialog->CaptionText().GetString() + "|" + line.GetString();
}

void RegisterBrowseProbe() {
    // Each dialog's constructor comes through here, while the fields are to be registered once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("info.browse", [] { return BrowseProbe(); });
    // The caption line's place on the screen: the split band the mouse drags.
    stateprobe::RegisterField("info.band", [] {
        CDlgZiDuroDataBrowse* dialog = DialogInFront();
        if (!dialog || !dialog->Caption().GetSafeHwnd()) return std::string();
        CRect band;
        dialog->Caption().GetWindowRect(&band);
        return CString::Formatted("%d,%d,%d,%d", band.left, band.top, band.right, band.bottom).str();
    });
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgZiDuroDataBrowse, CNuvBaseDialog)
BEGIN_MESSAGE_MAP(CDlgZiDuroDataBrowse, CNuvBaseDialog)
END_MESSAGE_MAP()

CDlgZiDuroDataBrowse*& BrowseDialogInstance() {
    static CDlgZiDuroDataBrowse* instance = nullptr;
    return instance;
}

// Looked up from m_content on each call, so there is no second pointer to keep in step. There is
// no content before OnInitDialog has made it.
IInfoPageView* CDlgZiDuroDataBrowse::ContentView() const { return InfoPageOf(m_content); }

int& ContentFileCounter() {
    static int counter = 0;
    return counter;
}

// The window is created inside the constructor, and OnInitDialog runs before Create returns.
// Everything it reads, such as m_templateId and m_listShown, must therefore be set in the
// initialiser list, and the slot is set before Create as well.
CDlgZiDuroDataBrowse::CDlgZiDuroDataBrowse(CWnd* owner, void** slot, const void* select, UINT templateId,
                                           bool listShown)
    : CNuvBaseDialog(templateId, owner), m_templateId(templateId), m_listShown(listShown), m_ownerWindow(owner),
      m_select(select), m_key(NextDialogKey()) {
    RegisterBrowseProbe();
    if (slot) SetInstanceSlot(slot);
    CNuvBaseDialog::Create(templateId, owner);
    // An embedded dialog is registered by its handle, so one whose window could not be made is
    // left out.
    if (templateId == IDD_EMBEDDED && GetSafeHwnd()) RegisterOpenDialog(GetSafeHwnd());
}

CDlgZiDuroDataBrowse::~CDlgZiDuroDataBrowse() {
    // Covers an object deleted while its window still exists. After a normal close OnDestroy has
    // already unregistered the handle and GetSafeHwnd gives null.
    if (m_templateId == IDD_EMBEDDED && GetSafeHwnd()) UnregisterOpenDialog(GetSafeHwnd());
    ClearEntries();
}

BOOL CDlgZiDuroDataBrowse::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_TITLE_LIST, this);
    m_caption.SubclassDlgItem(IDC_CAPTION, this);
    m_list.m_nImageBitmap = static_cast<int>(IDB_ROW_IMAGES);
    m_list.SetImageStyle(21);
    // In a page the list takes one selected row at a time and shows no column header.
    if (m_templateId == IDD_EMBEDDED) m_list.ModifyStyle(0, LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    SetWindowText("资讯浏览");
    LoadPlacement();
    if (m_templateId == IDD_STANDALONE) {
        // The right and bottom members of m_placement hold a width and a height, not coordinates:
        // with the defaults 135, 24, 500, 528 the window spans x from 135 to 635. The size message
        // sent from here finds no content yet, so LayoutControls returns early and the saved list
        // height is not used up.
        SetWindowPos(nullptr, m_placement.left, m_placement.top, m_placement.right, m_placement.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(SW_SHOW);
    }

    m_content = CreateInfoPageWindow(this, kContentViewId);
    if (!m_content) return FALSE;
    ContentView()->HideIndexTabs();

    m_toolBar = std::make_unique<CMenuXPToolBar>();
    // A bar without its buttons is dropped too, so a null m_toolBar is the one sign of a missing
    // toolbar that the other methods have to test.
    if (!m_toolBar->CreateBar(this, kToolBarStyle, AFX_IDW_TOOLBAR) || !m_toolBar->LoadToolBar(IDR_TOOLBAR)) {
        m_toolBar.reset();
        return FALSE;
    }
    // Sends the bar's commands to this dialog's OnCommand.
    m_toolBar->SetOwner(this);
    // Commands count as enabled until they are entered in the map, so this one has to be switched
    // off explicitly.
    EnableCommand(ID_OPEN_BROWSER, false);
    LayoutControls();
    m_splitter.AttachPanes();
    return FALSE;
}

void CDlgZiDuroDataBrowse::LoadPlacement() {
    m_placement = CRect(ProfileInt("PosInfoMineTopLeftX", 135), ProfileInt("PosInfoMineTopLeftY", 24),
                        ProfileInt("sizeInfoMineCX", 500), ProfileInt("sizeInfoMineCY", 528));
    m_savedListHeight = ProfileInt("sizeTopCtrlCY", 100);
    // Makes the next layout take the saved list height instead of the one from the template.
    m_firstLayout = true;
}

void CDlgZiDuroDataBrowse::SavePlacement() {
    if (!GetSafeHwnd() || !m_list.GetSafeHwnd()) return;
    CRect window, list, content;
    GetWindowRect(&window);
    m_list.GetWindowRect(&list);
    WriteProfileInt("PosInfoMineTopLeftX", window.left);
    WriteProfileInt("PosInfoMineTopLeftY", window.top);
    // Width and height are stored, not the right and bottom edges, which is what LoadPlacement
    // expects.
    WriteProfileInt("sizeInfoMineCX", window.Width());
    WriteProfileInt("sizeInfoMineCY", window.Height());
    WriteProfileInt("sizeTopCtrlCX", list.Width());
    WriteProfileInt("sizeTopCtrlCY", list.Height());
    if (m_content && m_content->GetSafeHwnd()) {
        m_content->GetWindowRect(&content);
        WriteProfileInt("sizeBottomCtrlCX", content.Width());
        WriteProfileInt("sizeBottomCtrlCY", content.Height());
    }
}

// Stacks the panes from top to bottom. With a client area of 500 by 528, a list height of 100 and
// text 12 high, lineHeight is 18 and the band 21: the caption covers y 100 to 121 and is 500 - 112
// = 388 wide, the toolbar fills the rest of the band, and the content runs from 121 to 528.
void CDlgZiDuroDataBrowse::LayoutControls() {
    if (!m_list.GetSafeHwnd() || !m_caption.GetSafeHwnd() || !m_content) return;
    CRect client;
    GetClientRect(&client);
    m_list.ShowWindow(m_listShown ? SW_SHOW : SW_HIDE);
    m_content->ShowWindow(SW_SHOW);
    m_caption.ShowWindow(SW_SHOW);
    CClientDC dc(this);
    const int charWidth = std::max(1, static_cast<int>(dc.GetTextExtent("A").cx));
    const int lineHeight = static_cast<int>(dc.GetTextExtent("A").cy) + 6;

    int listHeight = 0;
    if (m_listShown) {
        CRect list;
        m_list.GetWindowRect(&list);
        // After the first layout the list's present height is kept, so a split the user has
        // dragged survives a change of the window's size.
        listHeight = list.Height();
        if (m_firstLayout) {
            listHeight = m_savedListHeight;
            m_firstLayout = false;
        }
        // The list has no height after being hidden, or after the client area shrank to nothing,
        // as when minimised; the stored height brings it back.
        if (listHeight <= 0) listHeight = ProfileInt("sizeTopCtrlCY", 100);
        // Leaves room for the band, so a tall list cannot push it out of the window.
        listHeight = std::min(listHeight, std::max(0, static_cast<int>(client.Height()) - lineHeight - 3));
    }
    m_list.MoveWindow(CRect(0, 0, client.Width(), listHeight));
    const int barTop = listHeight, barHeight = lineHeight + 3;
    m_caption.MoveWindow(CRect(0, barTop, std::max(0, static_cast<int>(client.Width()) - kToolBarWidth), barTop + barHeight));
    if (m_toolBar && m_toolBar->GetSafeHwnd()) {
        m_toolBar->ShowWindow(m_listShown ? SW_SHOW : SW_HIDE);
        if (m_listShown)
            m_toolBar->MoveWindow(CRect(client.Width() - kToolBarWidth, barTop, client.Width(), barTop + barHeight));
    }
    // The top is held at the client's bottom edge, so a very low window gives an empty rectangle,
    // not an inverted one.
    m_content->MoveWindow(CRect(0, std::min(barTop + barHeight, static_cast<int>(client.bottom)), client.right,
                                client.bottom));

    if (m_listShown) {
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        const int columns = header ? header->GetItemCount() : 0;
        const int usable = client.Width() - 30;
        if (columns == 1) {
            m_list.SetColumnWidth(0, usable);
        } else if (columns > 1) {
            const int step = 12 * charWidth;
            // The later columns get twelve characters each and the first one the remainder, but at
            // least as much. With a client width of 500, three columns and 8 pixels a character,
            // step is 96 and the first column 470 - 192 = 278; at a width of 200 the remainder
            // would be negative, so it gets 96.
            m_list.SetColumnWidth(0, std::max(usable - (columns - 1) * step, step));
            for (int i = 1; i < columns; ++i) m_list.SetColumnWidth(i, step);
        }
    }
    m_caption.Invalidate();
}

void CDlgZiDuroDataBrowse::OnSize(UINT type, int cx, int cy) {
    CNuvBaseDialog::OnSize(type, cx, cy);
    // A maximised standalone window covers the page host's frame, slightly inset at the left and
    // top, in place of the system's maximised area. Without a frame the system's size stays.
    if (type == SIZE_MAXIMIZED && m_templateId == IDD_STANDALONE)
        if (CPageHostFrame* frame = GetActivePageHost()) {
            CRect rect;
            frame->GetWindowRect(&rect);
            rect.left += 4;
            rect.top += 2;
            MoveWindow(&rect);
        }
    // Reads the client area afresh instead of using cx and cy, which the move above may have made
    // out of date.
    LayoutControls();
}

void CDlgZiDuroDataBrowse::OnDestroy() {
    // Saved while the child windows still exist. A dialog without its list is left out, because
    // its list has height 0 and would overwrite the stored height.
    if (m_listShown) SavePlacement();
    // Cleared only if it names this window, so another dialog's entry stays.
    if (BrowseDialogWindow() == GetSafeHwnd()) BrowseDialogWindow() = nullptr;
    if (m_templateId == IDD_EMBEDDED) UnregisterOpenDialog(GetSafeHwnd());
    CNuvBaseDialog::OnDestroy();
}

void CDlgZiDuroDataBrowse::OnCancel() {
    // An embedded dialog does not close itself. Escape is passed to the page that holds it, and
    // without such a page nothing happens.
    if (m_templateId == IDD_EMBEDDED) {
        if (m_owningPage) m_owningPage->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    CNuvBaseDialog::OnCancel();
}

// Returns the text as displayed, including the two leading spaces that SetCaption puts before a
// title.
CString CDlgZiDuroDataBrowse::CaptionText() const {
    CString text;
    if (m_caption.GetSafeHwnd()) m_caption.GetWindowText(text);
    return text;
}

void CDlgZiDuroDataBrowse::SetCaption(const CString& title) {
    if (!m_caption.GetSafeHwnd()) return;
    m_caption.SetWindowText(title.IsEmpty() ? CString() : "  " + title);
    m_caption.Invalidate();
}

void CDlgZiDuroDataBrowse::ShowContentText(const CString& text) {
    if (IInfoPageView* content = ContentView()) content->ShowInfoText(text.GetString(), 0, nullptr);
}

void CDlgZiDuroDataBrowse::EnableCommand(UINT id, bool enable) {
    // Recorded even when there is no toolbar or no button for the id, because OnCommand decides by
    // this map and not by the button's look.
    m_commandEnabled[id] = enable;
    if (!m_toolBar || m_toolBar->CommandToIndex(id) < 0) return;
    m_toolBar->GetToolBarCtrl().EnableButton(static_cast<int>(id), enable ? TRUE : FALSE);
    m_toolBar->Invalidate();
}

// An id that was never entered counts as enabled.
bool CDlgZiDuroDataBrowse::IsToolbarCommandEnabled(UINT id) const {
    const auto it = m_commandEnabled.find(id);
    return it == m_commandEnabled.end() || it->second;
}

BOOL CDlgZiDuroDataBrowse::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= ID_ADD_FAVOURITE && id <= ID_FIND) {
        // A disabled command is still reported as handled, so it does not reach the base class.
        if (IsToolbarCommandEnabled(id)) OnToolbarCommand(id);
        return TRUE;
    }
    if (id == ID_UPGRADE_GRADE) {
        OnToolbarCommand(id);
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDlgZiDuroDataBrowse::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == LVN_COLUMNCLICK && header->hwndFrom == m_list.GetSafeHwnd()) {
        const auto* column = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // An empty vector must be kept out, since std::clamp needs its upper bound not to lie
        // below the lower one.
        if (!m_sortFlags.empty()) {
            const int at = std::clamp(column->iSubItem, 0, static_cast<int>(m_sortFlags.size()) - 1);
            // Each flag holds the direction that the next click on its column will use. From {0,
            // 0, 0} a click on column 1 sorts with 0 and leaves {0, 1, 0}; a second click sorts
            // with 1 and leaves {0, 0, 0}. A click on one column resets the others, so they start
            // again with 0.
            const int descending = m_sortFlags[static_cast<size_t>(at)];
            SortTitleList(at, descending, false);
            for (size_t i = 0; i < m_sortFlags.size(); ++i)
                m_sortFlags[i] = i == static_cast<size_t>(at) ? static_cast<BYTE>(!descending) : 0;
        }
        if (pResult) *pResult = 1;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CDlgZiDuroDataBrowse::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_NOTIFY) return OnEntryMessage(wParam, lParam);
    if (message == NewsPageReadyMessage()) return OnNewsPageReady();
    // These message numbers are variable, so they cannot be switch cases. A number of 0 must not
    // match, because WM_NULL is 0 too.
    if (message != 0 && message == ClickUrlMessage()) return OnClickUrl(reinterpret_cast<const char*>(lParam));
    if (message != 0 && message == g_uMsgCommData) return OnCommData(wParam, lParam);
    if (message == CSplitBarTracker::kSplitterMoved) return OnSplitterMoved(static_cast<int>(lParam));
    // The coordinates go through SHORT because they can be negative while the mouse is captured:
    // 0xFFFB means -5, not 65531. The message then still goes to the base class.
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        OnSplitMouse(message, wParam, CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

void CDlgZiDuroDataBrowse::OnSplitMouse(UINT message, WPARAM flags, CPoint point) {
    const UINT keys = static_cast<UINT>(flags);
    if (message == WM_MOUSEMOVE) {
        if (m_listShown) m_splitter.OnMouseMove(keys, point, this);
    } else if (message == WM_LBUTTONDOWN) {
        // An embedded dialog's press makes its page the frame's active one.
        if (m_templateId == IDD_EMBEDDED) OnEntryMessage(24, 0);
        if (m_listShown || m_templateId == IDD_EMBEDDED) m_splitter.OnLButtonDown(keys, point, this);
    } else {
        // Passed on whether or not the list is shown, so that a drag already begun can end.
        m_splitter.OnLButtonUp(keys, point, this);
    }
}

// All four windows must exist before the first one is moved: they shift by the same distance, and
// moving just some would leave a gap or an overlap. LayoutControls is not needed here, and its
// next run keeps the list's new height.
LRESULT CDlgZiDuroDataBrowse::OnSplitterMoved(int distance) {
    CWnd* toolBar = m_toolBar.get();
    if (!m_list.GetSafeHwnd() || !m_content || !m_content->GetSafeHwnd() || !m_caption.GetSafeHwnd() || !toolBar ||
        !toolBar->GetSafeHwnd())
        return 0;
    m_splitter.MoveEdge(&m_list, distance, 1, FALSE);
    m_splitter.MoveEdge(m_content, distance, 0, FALSE);
    m_splitter.MoveEdge(&m_caption, distance, 2, FALSE);
    m_splitter.MoveEdge(toolBar, distance, 2, FALSE);
    CRect bar;
    m_splitter.GetBarRect(bar);
    InvalidateRect(&bar);
    return 0;
}

BOOL CDlgZiDuroDataBrowse::PreTranslateMessage(MSG* pMsg) {
    // The caption line lies on the split band and takes no clicks of its
    // own: its mouse goes to the band.
    if (pMsg && pMsg->hwnd && pMsg->hwnd == m_caption.GetSafeHwnd() &&
        (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP)) {
        CPoint point(static_cast<SHORT>(LOWORD(pMsg->lParam)), static_cast<SHORT>(HIWORD(pMsg->lParam)));
        // The splitter works in the dialog's coordinates: with the caption at y 100, a press at y
        // 5 within it becomes 105.
        m_caption.MapWindowPoints(this, &point, 1);
        OnSplitMouse(pMsg->message, pMsg->wParam, point);
        // Button messages end here, while a mouse move is still dispatched to the caption.
        return pMsg->message != WM_MOUSEMOVE;
    }
    if (pMsg && pMsg->message == WM_MOUSEMOVE && pMsg->hwnd) ShowToolbarTip(*pMsg);
    if (pMsg && pMsg->message == WM_KEYDOWN &&
        (pMsg->lParam == 0x1000 || (pMsg->wParam >= VK_F1 && pMsg->wParam <= VK_F12))) {
        // Done ahead of the base class, so that the dialog's own keyboard handling does not see F1
        // to F12 first.
        OnKeyDownForward(static_cast<UINT>(pMsg->wParam), static_cast<UINT>(pMsg->lParam));
        return TRUE;
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}
