/*
 * Runs a modeless window whose tree shows either the favourites folder or the address history and
 * sends the chosen address to the active page frame. The tree's mode steers it: each fill is
 * wrapped in mode -1, then 0 or 1 says how OnSelChanged must read an item's data. The two other
 * buttons are passed to the page that opened the window, if it implements IFavoritesOwner.
 * ShowFavoritesWindow keeps a single instance and sets the folder before Create, because
 * OnInitDialog already fills the tree from it.
 */
#include "info/DialogFavHis.h"

#include <algorithm>

#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "info/UrlHistory.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kSection = "Favorite";

ResourceRegistrar s_dialogFavHisTemplate([] {
    DialogTemplate t;
    t.id = CVqDialogFavHis::IDD;
    t.caption = "收藏夹";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 166, 263};
    constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    t.items = {
        DialogItem("Button", CVqDialogFavHis::IDC_FAVORITES, "收藏", kButton, {0, 1, 27, 14}),
        DialogItem("Button", CVqDialogFavHis::IDC_HISTORY, "历史", kButton, {27, 1, 27, 14}),
        DialogItem("Button", CVqDialogFavHis::IDC_ORGANIZE, "整理收藏", kButton, {61, 1, 40, 14}),
        DialogItem("Button", CVqDialogFavHis::IDC_OPTIONS, "IE设置", kButton, {102, 1, 40, 14}),
        DialogItem("SysTreeView32", CVqDialogFavHis::IDC_TREE, "", WS_VISIBLE | WS_TABSTOP | WS_BORDER,
                   {0, 17, 166, 246}),
    };
    RegisterDialogTemplate(std::move(t));
});

int ProfileInt(const char* key, int fallback) {
    return AfxGetApp() ? static_cast<int>(AfxGetApp()->GetProfileInt(kSection, key, fallback)) : fallback;
}

}  // namespace

IMPLEMENT_DYNAMIC(CVqDialogFavHis, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CVqDialogFavHis, CNuvBaseDialog)
    ON_BN_CLICKED(CVqDialogFavHis::IDC_FAVORITES, OnFavorites)
    ON_BN_CLICKED(CVqDialogFavHis::IDC_HISTORY, OnHistory)
    ON_BN_CLICKED(CVqDialogFavHis::IDC_ORGANIZE, OnOrganize)
    ON_BN_CLICKED(CVqDialogFavHis::IDC_OPTIONS, OnOptions)
    ON_NOTIFY(TVN_SELCHANGED, CVqDialogFavHis::IDC_TREE, OnSelChanged)
END_MESSAGE_MAP()

CVqDialogFavHis*& CVqDialogFavHis::Instance() {
    // Returned by reference so that ShowFavoritesWindow can set and clear the pointer and hand out
    // its address as the instance slot.
    static CVqDialogFavHis* instance = nullptr;
    return instance;
}

CVqDialogFavHis::CVqDialogFavHis(CWnd* parent, CVqDialogFavHis** instance)
    : CNuvBaseDialog(IDD, nullptr), m_creator(parent) {
    SetInstanceSlot(reinterpret_cast<void**>(instance));
}

BOOL CVqDialogFavHis::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (CWnd* tree = GetDlgItem(IDC_TREE)) m_tree.SubclassWindow(tree->GetSafeHwnd());
    m_tree.SetMode(-1);
    m_tree.FillFromFolder(m_folder, TRUE);
    m_tree.SetMode(0);
    // With nothing stored the window opens 250 wide and 300 high (400 to 650, 200 to 500). An
    // empty or inverted stored rectangle is ignored and the template's place stays.
    const CRect place(ProfileInt("NormalLeft", 400), ProfileInt("NormalTop", 200), ProfileInt("NormalRight", 650),
                      ProfileInt("NormalBottom", 500));
    if (place.Width() > 0 && place.Height() > 0) MoveWindow(&place, TRUE);
    return TRUE;
}

void CVqDialogFavHis::OnSize(UINT type, int cx, int cy) {
    CNuvBaseDialog::OnSize(type, cx, cy);
    // WM_SIZE can come while the dialog is being created, before the tree is subclassed.
    if (!m_tree.GetSafeHwnd()) return;
    CRect rect;
    m_tree.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The tree keeps its top left corner and takes the rest: a 300 by 400 client with the tree's
    // top at 28 gives it 299 by 372.
    m_tree.MoveWindow(rect.left, rect.top, std::max(0, cx - 1), std::max(0, cy - static_cast<int>(rect.top)));
}

void CVqDialogFavHis::OnClose() {
    // A minimised window's rectangle is not a usable place, so the stored one is kept.
    if (!IsIconic() && AfxGetApp()) {
        CRect rect;
        GetWindowRect(&rect);
        AfxGetApp()->WriteProfileInt(kSection, "NormalLeft", rect.left);
        AfxGetApp()->WriteProfileInt(kSection, "NormalTop", rect.top);
        AfxGetApp()->WriteProfileInt(kSection, "NormalRight", rect.right);
        AfxGetApp()->WriteProfileInt(kSection, "NormalBottom", rect.bottom);
    }
    CNuvBaseDialog::OnClose();
}

void CVqDialogFavHis::OnFavorites() {
    // Emptying and filling the tree may move the selection; in mode -1 OnSelChanged ignores that,
    // so no address is opened by the refill.
    m_tree.SetMode(-1);
    m_tree.FillFromFolder(m_folder, TRUE);
    m_tree.SetMode(0);
}

void CVqDialogFavHis::OnHistory() {
    m_tree.SetMode(-1);
    m_tree.FillHistory();
    m_tree.SetMode(1);
}

void CVqDialogFavHis::OnOrganize() {
    // The cast gives null for a null creator or a page without this interface, and the click then
    // does nothing.
    if (auto* owner = dynamic_cast<IFavoritesOwner*>(m_creator)) owner->OrganizeFavorites(this);
}

void CVqDialogFavHis::OnOptions() {
    if (auto* owner = dynamic_cast<IFavoritesOwner*>(m_creator)) owner->ShowInternetOptions(this);
}

void CVqDialogFavHis::OnSelChanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    const auto* tree = reinterpret_cast<const NMTREEVIEW*>(header);
    HTREEITEM item = tree ? tree->itemNew.hItem : nullptr;
    if (!item) return;
    if (m_tree.GetMode() == 0) {
        // Nonzero data is a folder, which is only opened; a shortcut's data is 0.
        if (m_tree.GetItemData(item) != 0) {
            m_tree.Expand(item, TVE_EXPAND);
            return;
        }
        char buffer[2048] = {};
        ::GetPrivateProfileString("InternetShortcut", "URL", "", buffer, sizeof(buffer),
                                  m_tree.GetFullPath(item).GetString());
        if (!buffer[0]) {
            ::MessageBox(GetSafeHwnd(), "不能打开！", "提示", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        SendAddress(buffer);
    } else if (m_tree.GetMode() == 1) {
        if (const UrlHistoryEntry* entry = m_tree.HistoryEntryOf(item)) SendAddress(entry->address);
    }
}

void CVqDialogFavHis::SendAddress(const CString& address) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    if (!frame || address.IsEmpty()) return;
    CStockLabel label;
    label.m_lId = -1;
    label.SetText(address);
    // SendMessage returns only after the frame has handled the label, so a local one will do.
    frame->SendMessage(g_uMsgCompileDragData, 4107, reinterpret_cast<LPARAM>(&label));
}

void ShowFavoritesWindow(CWnd* page, const CString& favoritesFolder) {
    CVqDialogFavHis*& instance = CVqDialogFavHis::Instance();
    if (!instance) instance = new CVqDialogFavHis(page, &instance);
    if (!instance->GetSafeHwnd()) {
        instance->SetFavoritesFolder(favoritesFolder);
        if (!instance->Create(CVqDialogFavHis::IDD, nullptr)) {
            // Clearing the pointer lets the next call start afresh instead of using the deleted
            // object.
            delete instance;
            instance = nullptr;
            return;
        }
    }
    instance->ShowDialogWindow(SW_SHOWNORMAL);
}
