#include "bars/MainFrmTopTitle.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/NameTables.h"
#include "app/StockLabel.h"
#include "app/TradeLoginRecord.h"
#include "controls/EnvironmentPainting.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "bars/HtmlPageDialog.h"
#include "bars/IndexTickerTable.h"
#include "controls/SkinImages.h"
#include "controls/LabelStatic.h"
#include "controls/TitleToolBarDlg.h"
#include "comm/RequestSending.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kPageTemplateId = 10275;
constexpr UINT kToolBarDialogId = 30874;
constexpr const char* kButtonFile = "TopTitleButton.cfg";

// "%username%" and "%password%" become the quote server login's.
CString UserMacros(const CString& text) {
    CString out = text;
    out.Replace("%username%", GetLoginUser());
    out.Replace("%password%", GetLoginPassword());
    return out;
}

void Tell(const char* text) {
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main ? main->GetSafeHwnd() : nullptr, text, "提示", MB_OK | MB_ICONINFORMATION);
}

// The trading account's macros, only for a text that holds
// "%ExchangeUserAccount%" after its first character; false (after telling
// the user) when the trading login does not allow the link.
bool TradingMacros(CString& text) {
    if (text.Find("%ExchangeUserAccount%") <= 0) return true;
    // The trading program's own login (its kind-312 message).
    const TradeLoginRecord& login = GetTradeLoginRecord();
    if (login.m_nState == 0) {
        Tell("请先登录交易系统");
        return false;
    }
    if (login.m_nState != 1 && text.Find("type=pay") > 0) {
        Tell("请先登录真实交易系统");
        return false;
    }
    text.Replace("%ExchangeAddress%", GetFixedText(login.m_szAddress, sizeof login.m_szAddress));
    text.Replace("%ExchangeUserAccount%", GetFixedText(login.m_szAccount, sizeof login.m_szAccount));
    return true;
}

// The label sent to the active page frame as "Compile Drag Data" wParam.
void SendLabel(const CStockLabel& label, WPARAM wParam) {
    CPageHostFrame* frame = GetActivePageHost();
    if (frame && frame->GetSafeHwnd())
        frame->SendMessage(g_uMsgCompileDragData, wParam, reinterpret_cast<LPARAM>(&label));
}

CString CellColour(char marker) {
    if (marker == '-') return "#008000";
    if (marker == '+') return "#FF0000";
    return "#000000";
}

// The cells as one table row: each cell's text without its marker, in the
// marker's colour; the percent cells are kept here (the window skips them).
CString CellsTable(const TickerCell* cells, int count) {
    CString html = "<table id=\"indexcells\" cellspacing=\"0\" cellpadding=\"2\"><tr>";
    for (int i = 0; i < count; ++i) {
        const CString& text = cells[i].text;
        if (text.IsEmpty()) continue;
        CString cell;
        cell.Format("<td><font color=\"%s\">%s</font></td>", CellColour(text[0]).GetString(),
                    text.Mid(1).GetString());
        html += cell;
    }
    return html + "</tr></table>";
}

// The page with the table in place of the element with id "indexcells"
// (its opening tag to its matching closing tag of the same name), else
// before "</body>", else at the end.
CString WithCells(const CString& page, const CString& table) {
    const std::string text = page.str();
    const size_t id = text.find("id=\"indexcells\"");
    if (id != std::string::npos) {
        const size_t open = text.rfind('<', id);
        size_t nameEnd = open == std::string::npos ? std::string::npos : text.find_first_of(" >", open);
        if (open != std::string::npos && nameEnd != std::string::npos) {
            const std::string close = "</" + text.substr(open + 1, nameEnd - open - 1) + ">";
            const size_t end = text.find(close, id);
            if (end != std::string::npos)
                return CString((text.substr(0, open) + table.str() + text.substr(end + close.size())).c_str());
        }
    }
    const size_t body = text.find("</body>");
    if (body != std::string::npos) return CString((text.substr(0, body) + table.str() + text.substr(body)).c_str());
    return page + table;
}

}  // namespace

CString GetTopTitleButtonCfgPath() { return GetDirectory(DIR_SETTING) + kButtonFile; }

CMainFrmTopTitle::CMainFrmTopTitle(int mode, int layout, const char* name, int face, int subFace, int leftOffsetSwitch)
    : m_mode(mode), m_layout(layout), m_name(name ? name : ""), m_face(face), m_subFace(subFace) {
    LoadTopBarSettings();
    if (leftOffsetSwitch == 0)
        m_leftOffset = static_cast<int>(GetPrivateProfileInt(
            "选项", "菜单条左边宽度", 0, (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString()));
}

CMainFrmTopTitle::~CMainFrmTopTitle() {
    // The page belongs to its window; take it down while the slot it clears
    // is still this bar's.
    if (m_pageDialog && m_pageDialog->GetWindow()->GetSafeHwnd()) m_pageDialog->GetWindow()->DestroyWindow();
}

BOOL CMainFrmTopTitle::CreateBar(CWnd* parent, UINT id) {
    return CControlBar::CreateBar(parent, WS_CHILD | WS_VISIBLE | kBarStyle, id);
}

int CMainFrmTopTitle::OnCreate(LPCREATESTRUCT lpcs) {
    if (CControlBar::OnCreate(lpcs) == -1) return -1;
    if (m_mode == 1) {
        CreateHtmlPage(m_name, m_face, m_subFace);
        return 0;
    }
    LoadButtons();
    // The web page's address is always TopTitleButton.cfg's, whatever the
    // bar's own file.
    const CString url = ReadIniStringAnyLength("WebButton", "Url", "", GetTopTitleButtonCfgPath().GetString());
    if (!url.IsEmpty()) CreateHtmlPage(url, 1, 0);
    if (m_carriesToolBar) CreateToolBarDialog();
    return 0;
}

void CMainFrmTopTitle::LoadButtons() {
    const TopBarSettings& settings = LoadTopBarSettings();
    m_left.Load("Left", m_name.GetString(), &settings, TopBarButtonGroup::kLeftToRight);
    m_middle.Load("Middle", m_name.GetString(), &settings, TopBarButtonGroup::kLeftToRight);
    m_right.Load("Right", m_name.GetString(), &settings, TopBarButtonGroup::kRightToLeft);
}

// Made once; later calls keep the window there is.
void CMainFrmTopTitle::CreateToolBarDialog() {
    if (m_toolBar) return;
    m_toolBar = std::make_unique<CTitleToolBarDlg>(this);
    if (!m_toolBar->Create(kToolBarDialogId, this)) {
        m_toolBar.reset();
        return;
    }
    m_toolBar->ShowDialogWindow(SW_SHOW);
}

// The tool bar dialog is cut to its row of buttons (its template is taller
// and wider than the buttons need).
CSize CMainFrmTopTitle::ToolBarSize() const {
    if (!m_toolBar || !m_toolBar->GetSafeHwnd() || !m_toolBar->m_wndToolBar.GetSafeHwnd()) return CSize(0, 0);
    const CToolBar& bar = m_toolBar->m_wndToolBar;
    const int count = bar.GetCount();
    CRect last;
    if (count <= 0) return CSize(0, 0);
    bar.GetItemRect(count - 1, &last);
    return CSize(last.right + 4, bar.GetBarHeight() + 4);
}

int CMainFrmTopTitle::NaturalHeight() const {
    const int buttons = std::max({m_left.ButtonHeight(), m_middle.ButtonHeight(), m_right.ButtonHeight()});
    const int height = std::max(buttons > 0 ? buttons + 2 : 0, static_cast<int>(ToolBarSize().cy));
    return height;
}

CString CMainFrmTopTitle::ReadPage(const CString& page, int face, int subFace) const {
    if (page.Find("://") >= 0) return CString();
    std::string bytes;
    if (!files::ReadAll((GetFaceFolder(face, subFace) + page).view(), bytes)) return CString();
    return CString(bytes.c_str());
}

// The page dialog, made once, shown at once.
void CMainFrmTopTitle::CreateHtmlPage(const CString& page, int face, int subFace) {
    if (m_pageDialog) return;
    HtmlPageDialogParams params;
    params.parent = this;
    params.ownerSlot = &m_pageDialog;
    params.page = page;
    params.face = face;
    params.subFace = subFace;
    params.templateId = kPageTemplateId;
    params.show = true;
    if (!CreateHtmlPageDialog(params)) return;
    m_pageFace = face;
    m_pageSubFace = subFace;
    if (m_mode == 1) PositionHtmlPage();
    m_page = ReadPage(page, face, subFace);
    // Nothing to show (a missing file, an address): no empty white page.
    if (!m_pageDialog->HasPage()) m_pageDialog->GetWindow()->ShowWindow(SW_HIDE);
}

CHtmlViewCtrl* CMainFrmTopTitle::GetHtmlView() const {
    return m_pageDialog ? m_pageDialog->GetHtmlView() : nullptr;
}

// An empty rectangle stands for the parent frame's client area widened by a
// vertical scroll bar (the page's own bar then lies beyond the bar's edge).
// The page starts after the left offset and 4 pixels above the bar, so its
// top margin is cut off.
void CMainFrmTopTitle::PositionHtmlPage(CRect rect) {
    if (!m_pageDialog || !GetSafeHwnd()) return;
    if (rect.IsRectEmpty()) {
        CWnd* frame = GetParentFrame();
        if (!frame) frame = GetParent();
        if (frame) frame->GetClientRect(&rect);
        else GetClientRect(&rect);
        rect.right += GetSystemMetrics(SM_CXVSCROLL);
    }
    rect.left += m_leftOffset;
    rect.top -= 4;
    m_pageDialog->GetWindow()->MoveWindow(&rect, TRUE);
}

void CMainFrmTopTitle::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    if (m_mode == 1) {
        PositionHtmlPage();
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (m_layout == 1) {
        m_left.SetRect(CRect(client.left, client.top, client.Width() / 2, client.bottom), 1);
        m_right.SetRect(CRect(client.Width() / 2, client.top, client.right, client.bottom), 1);
    } else {
        m_left.SetRect(CRect(client.left, client.top, client.right, client.Height() / 2), 0);
        m_right.SetRect(CRect(client.left, client.Height() / 2, client.right, client.bottom), 0);
    }
    Invalidate(FALSE);
}

int CMainFrmTopTitle::PlaceToolBar(int left) {
    const CSize size = ToolBarSize();
    if (size.cx <= 0) return left;
    CRect client;
    GetClientRect(&client);
    const int top = client.top + std::max(0, (client.Height() - static_cast<int>(size.cy)) / 2);
    m_toolBar->SetWindowPos(nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    return left + size.cx;
}

BOOL CMainFrmTopTitle::OnEraseBkgnd(CDC*) { return TRUE; }

void CMainFrmTopTitle::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_mode == 1) {
        DrawSkinBitmap(&dc, client.left, client.top, "LeftLogo.bmp", 2, MakeSkinDrawMode(2, 2));
        return;
    }
    const TopBarSettings& settings = LoadTopBarSettings();
    dc.SetBkMode(TRANSPARENT);
    if (settings.advanced == 1)
        FillGradientRect(&dc, client, settings.backBegin, settings.backEnd, FALSE);
    else if (!StretchSkinBitmap(&dc, client.left, client.top, client.Width(), client.Height(), "toolbar_back.bmp", 3))
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    if (m_layout != 1) {
        const CRect top = m_left.GetRect(), bottom = m_right.GetRect();
        m_left.PaintTopToBottom(&dc, top.left, top.top, top.right, top.bottom, &settings);
        m_right.PaintTopToBottom(&dc, bottom.left, bottom.top, bottom.right, bottom.bottom, &settings);
        return;
    }
    const CRect left = m_left.GetRect();
    m_left.PaintLeftToRight(&dc, left.left, left.top, left.right, &settings);
    // The Middle buttons follow the Left ones (and the tool bar); the Right
    // ones end at the bar's right edge.
    const CRect used = m_left.GetBounds();
    const int start = PlaceToolBar(used.IsRectEmpty() ? client.left : used.right);
    CRect middle(start, client.top, client.right, client.bottom);
    m_middle.SetRect(middle, 1);
    m_middleWidth = m_middle.PaintLeftToRight(&dc, middle.left, middle.top, middle.right, &settings);
    m_right.PaintRightToLeft(&dc, middle.left, middle.top, middle.right, &settings);
    if (m_pageDialog) {
        CRect page = middle;
        page.left += m_middleWidth + 20;
        m_pageDialog->GetWindow()->MoveWindow(&page, FALSE);
    }
}

void CMainFrmTopTitle::OnMouseMove(UINT nFlags, CPoint point) {
    CControlBar::OnMouseMove(nFlags, point);
    if (m_mode == 1) return;
    m_left.OnMouseMove(point.x, point.y, this);
    m_right.OnMouseMove(point.x, point.y, this);
    m_middle.OnMouseMove(point.x, point.y, this);
    if (!m_trackingLeave) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        m_trackingLeave = TrackMouseEvent(&tme) != FALSE;
    }
}

void CMainFrmTopTitle::OnMouseLeave() {
    m_trackingLeave = false;
    if (m_mode == 1) return;
    m_left.OnMouseLeave();
    m_right.OnMouseLeave();
    m_middle.OnMouseLeave();
    if (!m_pageDialog) {
        Invalidate(FALSE);
        return;
    }
    // The page repaints itself: only the buttons' part.
    CRect client;
    GetClientRect(&client);
    client.right = m_middle.GetRect().left + m_middleWidth;
    InvalidateRect(&client, FALSE);
}

void CMainFrmTopTitle::OnLButtonDown(UINT nFlags, CPoint point) {
    CControlBar::OnLButtonDown(nFlags, point);
    if (m_mode == 1) return;
    TopBarButton* button = m_left.HitTest(point.x, point.y);
    if (!button) button = m_right.HitTest(point.x, point.y);
    if (!button) button = m_middle.HitTest(point.x, point.y);
    if (!button) return;
    if (button->flags & TopBarButton::kHostButton) {
        OnClickUrl(button->command, button->name, button->parameter);
        return;
    }
    CPageHostFrame* frame = GetActivePageHost();
    // Menus and notices open at the button's bottom-left corner.
    CPoint corner(button->rect.left, button->rect.bottom);
    ClientToScreen(&corner);
    button->OnClick(frame, corner.x, corner.y, &point);
}

LRESULT CMainFrmTopTitle::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSELEAVE) {
        OnMouseLeave();
        return 0;
    }
    if (message == WM_NCPAINT) return 0;
    return CControlBar::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrmTopTitle::OnClickUrl(int command, const CString& codeText, CString& link) {
    const int code = atoi(codeText.GetString());
    CStockLabel label;
    switch (code) {
    case -104:
        link.Replace(".", ",");
        label.SetText(link.GetString());
        label.m_lId = kLabelDots;
        SendLabel(label, kLabelDots);
        return 0;
    case 100: {
        CString text = UserMacros(link);
        if (!TradingMacros(text)) return 0;
        label.SetText(text.GetString());
        label.m_lId = kLabelUrl;
        SendLabel(label, kLabelUrl);
        return 0;
    }
    case 101: {
        CString text = link;
        if (!TradingMacros(text)) return 0;
        text = UserMacros(text);
        // Only web and mail addresses are handed to the desktop.
        if (CLabelStatic::IsOpenableAddress(text)) OpenAddress(text);
        return 0;
    }
    case 102: {
        const auto reference = static_cast<uint32_t>(strtoul(link.GetString(), nullptr, 16));
        std::memcpy(&label.m_code, &reference, sizeof(reference));
        SendLabel(label, kStockReference);
        return 0;
    }
    default:
        label.SetText(link.GetString());
        label.m_lId = command;
        SendLabel(label, static_cast<WPARAM>(code));
        return 0;
    }
}

void CMainFrmTopTitle::SetTitleItems(const char* page) {
    if (!m_pageDialog || !page) return;
    m_name = page;
    m_page = ReadPage(m_name, m_pageFace, m_pageSubFace);
    m_pageDialog->Navigate(m_name);
    m_pageDialog->GetWindow()->ShowWindow(m_pageDialog->HasPage() ? SW_SHOW : SW_HIDE);
}

void CMainFrmTopTitle::Refresh() { SetTitleItems(CString(m_name).GetString()); }

void CMainFrmTopTitle::ShowIndexCells(const TickerCell* cells, int count) {
    if (!m_pageDialog || !cells || count <= 0) return;
    if (m_pageDialog->UpdateQuoteTicker(cells, count)) return;
    CHtmlViewCtrl* view = GetHtmlView();
    if (!view) return;
    view->SetHtml(WithCells(m_page, CellsTable(cells, count)).GetString());
}

void CMainFrmTopTitle::UpdateNewsMarquee() {
    if (m_pageDialog) m_pageDialog->UpdateNewsMarquee();
}
