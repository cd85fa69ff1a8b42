/*
 * Runs a tool bar inside a small child dialog and routes its commands. OnCreate builds the bar
 * from kButtons, gives it two image strips and sizes the dialog around it. From then on OnWndMsg
 * refreshes the enabled states at idle time and answers tip requests, while OnCommand treats help
 * and the side bar itself and sends other commands to the main window. The help address comes from
 * a settings file and the login from two callbacks installed through SetLoginSource.
 */
#include "controls/TitleToolBarDlg.h"

#include <memory>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/ui/InfoTreeBar.h"
#include "app/ui/WindowBitmap.h"
#include "app/ui/MissingWindowNotice.h"
#include "controls/LabelStatic.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

struct TitleButton {
    UINT id;
    const char* text;
    const char* tip;  // null: none
};

// The position in this table is also the image index in both strips, so moving or adding a button
// means changing the bitmaps and kButtonCount too. Too many entries fail to compile, but a missing
// one would leave a zero-filled button.
constexpr TitleButton kButtons[CTitleToolBarDlg::kButtonCount] = {
    {29878, "打开", "选择股票"}, {30013, "分时", "实时行情"},   {30012, "日线", "K线数据"},
    {29862, "指标", "技术指标"}, {29981, "平移", "平移图形"},   {29925, "还权", "股票还权"},
    {29901, "指示", "指示"},     {29864, "选股", "条件选股"},   {29813, "预警", "预警系统"},
    {29870, "排序", "指标排序"}, {29876, "评测", "评测"},       {29996, "全屏", "全屏显示切换"},
    {30006, "公式", "公式管理"}, {29804, "备忘", "备忘录"},     {28508, "侧栏", "信息树"},
    {30014, "F10", "上市公司F10资料"}, {57669, "帮助", "在线帮助"}, {30451, "服务", nullptr},
};

constexpr int kImageWidth = 25;
constexpr int kImageHeight = 18;
constexpr COLORREF kMaskColour = RGB(192, 192, 192);

ResourceRegistrar s_titleToolBarDlgTemplate([] {
    DialogTemplate t;
    t.id = CTitleToolBarDlg::IDD;
    t.style = WS_CHILD | DS_SETFONT;
    t.rect = RECT{0, 0, 483, 37};
    RegisterDialogTemplate(std::move(t));
});

// A strip of the Setting folder as an image list; none when the file is
// missing (the buttons then show their texts only).
CImageList* LoadStrip(const char* file) {
    CBitmap bitmap;
    if (!LoadBitmapFile(&bitmap, GetDirectory(DIR_SETTING) + file, nullptr)) return nullptr;
    auto list = std::make_unique<CImageList>();
    if (!list->Create(kImageWidth, kImageHeight, ILC_COLOR24 | ILC_MASK, CTitleToolBarDlg::kButtonCount, 0)) return nullptr;
    // Pixels of the mask colour become transparent, so the bar's own background shows around each
    // picture.
    list->Add(&bitmap, kMaskColour);
    // Until here the unique_ptr frees the list on a failed Create; from here the caller has the
    // pointer.
    return list.release();
}

// 帮助 and 服务 open the addresses of userCheckAddr.cfg [Url]: greyed while
// the file names none (their prompt then says so).
CString TitleButtonAddress(UINT id) {
    // Any id other than help reads the "service" key, so callers pass just these two commands.
    const char* key = id == CTitleToolBarDlg::kHelpCommand ? "help" : "service";
    return GetIniStringDefault("Url", key, GetDirectory(DIR_SETTING) + "userCheckAddr.cfg", "");
}

// Whether a button can be pressed now: 帮助 and 服务 while their address is
// set, the side bar always, the others as their commands' update rules say
// for the page in front (平移 only on a K-line ...), as the menus show them.
bool ButtonEnabled(UINT id) {
    if (id == CTitleToolBarDlg::kHelpCommand || id == CTitleToolBarDlg::kServiceCommand)
        return !TitleButtonAddress(id).IsEmpty();
    CWnd* main = AfxGetMainWnd();
    if (id == CTitleToolBarDlg::kSideBarCommand || !main || !main->GetSafeHwnd()) return true;
    CCmdUI ui;
    ui.m_nID = id;
    // FALSE means a command without a handler is not disabled for that reason. Together with the
    // test below, a button is greyed only if an update handler has explicitly disabled it.
    ui.DoUpdate(main, FALSE);
    return !ui.m_bEnableChanged || ui.m_bEnabled;
}

void UpdateButtons(CToolBar& bar) {
    if (!bar.GetSafeHwnd()) return;
    for (int index = 0; index < bar.GetCount(); ++index) {
        const UINT style = bar.GetButtonStyle(index);
        if (style & TBBS_SEPARATOR) continue;
        const UINT wanted = ButtonEnabled(bar.GetItemID(index)) ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
        // This runs at every idle update, so the style is set only when the disabled bit really
        // changes, which spares needless repainting.
        if (wanted != style) bar.SetButtonStyle(index, wanted);
    }
}

ResourceRegistrar s_prompts([] {
    RegisterStringResource(CTitleToolBarDlg::kHelpCommand, "打开在线帮助\n在线帮助\n没有设置在线帮助的网址");
    RegisterStringResource(CTitleToolBarDlg::kServiceCommand, "打开服务中心\n服务\n没有设置服务中心的网址");
});

// Both stay null until SetLoginSource is called; OnCommand then puts empty texts in place of the
// user and password.
CTitleToolBarDlg::LoginText g_loginUser = nullptr;
CTitleToolBarDlg::LoginText g_loginPassword = nullptr;

}  // namespace

void CTitleToolBarDlg::SetLoginSource(LoginText user, LoginText password) {
    g_loginUser = user;
    g_loginPassword = password;
}

CString SubstituteUserInUrl(const CString& address, const CString& user, const CString& password) {
    CString out = address;
    // Every occurrence is replaced, and an address without the marks comes back unchanged.
    out.Replace("%username%", user);
    out.Replace("%password%", password);
    return out;
}

BEGIN_MESSAGE_MAP(CTitleToolBarDlg, CNuvBaseDialog)
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

CTitleToolBarDlg::CTitleToolBarDlg(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}
CTitleToolBarDlg::~CTitleToolBarDlg() = default;

BOOL CTitleToolBarDlg::PreCreateWindow(CREATESTRUCT& cs) {
    cs.cx = kWindowWidth;
    return CNuvBaseDialog::PreCreateWindow(cs);
}

void CTitleToolBarDlg::LoadImages() {
    // The strips are independent: if one file is missing, its list is not set and the other is
    // still used.
    if (CImageList* hot = LoadStrip("ToolBar_Hot.bmp")) m_wndToolBar.SetHotImageList(hot);
    if (CImageList* normal = LoadStrip("toolbar_normal.bmp")) m_wndToolBar.SetImageList(normal);
}

int CTitleToolBarDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CNuvBaseDialog::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), kToolBarId))
        return -1;
    LoadImages();
    // A null id list only reserves the eighteen places; the loop fills in command, image and text.
    m_wndToolBar.SetButtons(nullptr, kButtonCount);
    for (int i = 0; i < kButtonCount; ++i) {
        m_wndToolBar.SetButtonInfo(i, kButtons[i].id, TBBS_BUTTON, i);
        m_wndToolBar.SetButtonText(i, kButtons[i].text);
    }
    CRect first;
    // The first button is measured after the texts are set, and its size with a margin serves for
    // all: 40 by 30 gives 44 by 42.
    m_wndToolBar.GetItemRect(0, &first);
    m_wndToolBar.SetSizes(SIZE{first.Width() + 4, first.Height() + 12}, SIZE{kImageWidth, 21});
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    if (!m_toolTip.Create(this, TTS_ALWAYSTIP)) return -1;
    // The callback text makes the tip control ask by TTN_NEEDTEXT each time, which OnWndMsg passes
    // to OnToolTipText.
    m_toolTip.AddTool(&m_wndToolBar, LPSTR_TEXTCALLBACK);
    // The bar runs along the dialog's top; the dialog sits 2 pixels into its
    // parent and grows by the bar's height.
    CRect window;
    GetWindowRect(&window);
    const int barHeight = m_wndToolBar.GetBarHeight();
    m_wndToolBar.MoveWindow(0, 0, window.Width() - 4, barHeight, FALSE);
    // A window of 500 by 60 with a bar 42 high becomes 496 by 102, placed at 2,2. The bar height
    // has to be read before this, once the button sizes are final.
    MoveWindow(2, 2, window.Width() - 4, window.Height() + barHeight, FALSE);
    m_toolTip.Activate(TRUE);
    return 0;
}

BOOL CTitleToolBarDlg::PreTranslateMessage(MSG* pMsg) {
    // The tip control learns of mouse movement only from messages relayed to it, and this has to
    // happen before they are dispatched.
    if (m_toolTip.GetSafeHwnd()) m_toolTip.RelayEvent(pMsg);
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

void CTitleToolBarDlg::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_toolTip.GetSafeHwnd()) m_toolTip.Activate(TRUE);
    CNuvBaseDialog::OnMouseMove(nFlags, point);
}

BOOL CTitleToolBarDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    UINT id = static_cast<UINT>(header->idFrom);
    // With this flag idFrom holds a window handle and not an id, so the id is taken from that
    // window; 0 means there is no tool to name and the request is left unhandled.
    if (info->uFlags & TTF_IDISHWND) {
        CWnd* tool = CWnd::FromHandle(reinterpret_cast<HWND>(header->idFrom));
        id = tool ? static_cast<UINT>(tool->GetDlgCtrlID()) : 0;
        if (id == 0) return FALSE;
    }
    // An unknown id or a button with a null tip leaves lpszText untouched, and the request still
    // counts as handled. The texts are literals, so the pointer stays valid after the return.
    for (const TitleButton& button : kButtons)
        if (button.id == id && button.tip) info->lpszText = const_cast<LPSTR>(button.tip);
    if (result) *result = 0;
    return TRUE;
}

BOOL CTitleToolBarDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // No return here: the base class gets the idle message as well.
    if (message == WM_IDLEUPDATECMDUI) UpdateButtons(m_wndToolBar);
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_NEEDTEXT) return OnToolTipText(0, header, pResult);
    }
    return CNuvBaseDialog::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CTitleToolBarDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kHelpCommand) {
        const CString address = TitleButtonAddress(kHelpCommand);
        if (address.IsEmpty()) return FALSE;
        // The login is filled in before the address is checked, so the check sees the final text.
        const CString url = SubstituteUserInUrl(address, g_loginUser ? g_loginUser() : CString(),
                                                g_loginPassword ? g_loginPassword() : CString());
        // A settings file names the page: only web and mail addresses open.
        if (CLabelStatic::IsOpenableAddress(url)) OpenAddress(url);
        return FALSE;
    }
    if (LOWORD(wParam) == kSideBarCommand) {
        if (HasInfoTreeBar()) ShowInfoTreeBar(3, -1);
        else ShowMissingWindowNotice(this, "信息树");
        return FALSE;
    }
    // The test against this keeps the dialog from sending the command to itself without end if it
    // is the main window. SendMessage waits, so the main window's own result is returned.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd() && main != this)
        return static_cast<BOOL>(main->SendMessage(WM_COMMAND, wParam, lParam));
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}
