/*
 * Shows one level of a menu as a selectable list and runs the entry chosen in it. The menu is
 * built in code, loaded in OnInitialUpdate, and BuildLevel turns the level at m_current into a new
 * CDrawList. m_path holds the menu positions opened so far; OpenSelectedEntry and GoUp change it
 * together with m_current and then rebuild. Item 0 of a level is its header, so list index i
 * stands for menu position i + 1. An entry without a sub-menu sends a command to a frame or page,
 * or passes the text after "?" to RunScript, which opens a page and shows a request on it.
 */
#include "pages/ViewMenuPage.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/StockParam.h"
#include "app/SystemUtils.h"
#include "app/ui/PageOpening.h"
#include "chart/drawing/DlgSelectContract.h"
#include "chart/special/DrawList.h"
#include "data/KindNavigation.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "dialogs/KeyboardWizard.h"
#include "pages/ViewCutPage.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNCREATE(CViewMenuPage, CVqBaseView)

namespace {

constexpr SHORT kListFont = 2000, kListColour = 74;       // Farrow菜单体文本 / Tab菜单前景
constexpr SHORT kCaptionFont = 2002, kCaptionColour = 3;  // Farrow菜单标题文本
constexpr int kTechnicalPage = -1;
constexpr int kInfoPage = 28491, kReportPage = 26201, kMultiChartPage = 29856;
constexpr UINT kTradeCommand = 28912;

using Items = std::vector<MenuResourceItem>;
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
// Script entries share the header's id, so OpenSelectedEntry tells them apart by the text after
// "?", such as "96;48".
MenuResourceItem Script(const char* label, const char* script) {
    return {CString(label) + "?" + script, CViewMenuPage::kHeaderId, MF_STRING, {}};
}
MenuResourceItem Header(const char* text) { return {text, CViewMenuPage::kHeaderId, MF_STRING, {}}; }
MenuResourceItem Popup(const char* text, Items items) { return {text, 0, MF_POPUP, std::move(items)}; }

Items IndexEntries() {
    static const char* const kNames[] = {"上证１８０指数", "上证走势",     "上证领先指标", "上证Ａ股走势", "上证Ｂ股走势",
                                         "上证ＡＤＬ指标", "上证多空指标", "上证买卖力道", "上证分类指数", "深证综指走势",
                                         "深证成指走势",   "深证领先指标", "深证Ａ股走势", "深证Ｂ股走势", "深证ＡＤＬ指标",
                                         "深证多空指标",   "深证买卖力道", "深证分类指数", "上证深证走势"};
    Items items{Header("2;10;curcenvcecolrhf;大盘分析")};
    // Ids follow the order of the names: 19 names take 28465 to 28483. Inserting a name shifts the
    // ids of those after it, and OnCommand accepts only 28464 to 28489.
    UINT id = 28465;
    for (const char* name : kNames) items.push_back(Cmd(name, id++));
    return items;
}

CEnvValueItem* FontOf(SHORT id) {
    CEnvironment* env = GetEnvironment();
    return env ? env->FindFontItem(id) : nullptr;
}

COLORREF ColourOf(SHORT id, COLORREF fallback) {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env ? env->FindColorItem(id) : nullptr;
    return item ? item->color : fallback;
}

CString Label(const CString& text) {
    const int mark = text.Find('?');
    return mark < 0 ? text : text.Left(mark);
}

// The page view of a page frame opened (or brought forward) by command.
CViewCutPage* OpenPageView(int command) {
    // Null when the command gives no page host frame, or when that frame's active page is not a
    // CViewCutPage.
    auto* frame = dynamic_cast<CPageHostFrame*>(OpenOrActivatePage(command));
    return frame ? dynamic_cast<CViewCutPage*>(frame->GetActiveCutPage()) : nullptr;
}

}  // namespace

void RegisterMainMenuPageResource() {
    static bool done = false;
    if (done) return;
    done = true;
    Items top{Header("1;-1;curcenvcerhf;Halvern行情分析系统"), Popup("１．大盘分析", IndexEntries()),
              Popup("２．报价分析", {Header("1;-1;curcenvcerhf;报价分析"), Script("１．上证报价", "114;768"),
                                    Script("２．深证报价", "114;256"), Script("３．沪深报价", "114;512")}),
              Popup("３．即时分析", {Header("1;-1;curcenvcerhf;即时分析"), Script("１．分时走势", "96;48"),
                                    Script("２．分时成交", "96;49"), Script("３．分价表", "96;50")}),
              Popup("４．技术分析", {Header("1;-1;curcenvcerhf;技术分析"), Script("１．５分钟", "36;1"),
                                    Script("２．１５分钟", "36;2"), Script("３．３０分钟", "36;3"),
                                    Script("４．６０分钟", "36;4"), Script("５．日线", "36;5"), Script("６．周线", "36;6"),
                                    Script("７．月线", "36;7")}),
              Popup("５．多股同列", {Header("1;-1;curcenvcerhf;多股同列"), Script("１．上证多股", "256;768"),
                                    Script("２．深证多股", "256;256"), Script("３．沪深多股", "256;512")}),
              Popup("６．特别报道", {Header("1;-1;curcenvcerhf;特别报道"), Script("１．涨幅排名", "272;64"),
                                    Script("２．跌幅排名", "272;65"), Script("３．振幅排名", "272;66"),
                                    Script("４．量比排名", "272;67"), Script("５．委比排名", "272;72"),
                                    Script("６．成交额排名", "272;73"), Script("７．综合指标排名", "272;74")}),
              Popup("７．公告信息", {Header("1;-1;curcenvcerhf;公告信息"), Script("１．上证公告", "80;97"),
                                    Script("２．深证公告", "80;98"), Script("３．券商信息", "80;99"),
                                    Script("４．财经新闻", "80;100"), Script("５．紧急公告", "80;101"),
                                    Script("６．个股资料", "80;102")}),
              Cmd("８．退出系统", CViewMenuPage::kExitCommand)};
    RegisterMenuResource(CViewMenuPage::kMenuId, std::move(top));
}

MenuPageHeader ParseMenuPageHeader(const CString& text) {
    // Keys are found as substrings of the upper-cased flags: "curcenvcerhf" sets the bits of CUR,
    // CEN, VCE and RHF. Since they are run together without separators, two neighbouring keys must
    // not spell a third where they meet.
    static const std::pair<const char*, DWORD> kKeys[] = {
        {"CUR", kListHandMark}, {"INV", kListChessboard}, {"MUL", kListMultiple}, {"COL", kListByColumn},
        {"CEN", kListCentred},  {"VCE", kListMiddle},     {"CDF", kListFitText},  {"RHF", kListTextHeight}};
    std::vector<CString> fields;
    SplitText(text.GetString(), ";", fields);
    // Starts from the struct's defaults, so a header with missing fields keeps one column, -1 rows
    // and the blank title.
    MenuPageHeader header;
    if (!fields.empty()) header.columns = std::atoi(fields[0].GetString());
    if (fields.size() > 1) header.rows = std::atoi(fields[1].GetString());
    if (fields.size() > 2) {
        CString flags = fields[2];
        flags.MakeUpper();
        for (const auto& [key, bit] : kKeys)
            if (flags.Find(key) >= 0) header.style |= bit;
    }
    if (fields.size() > 3 && !fields[3].IsEmpty()) header.title = fields[3];
    return header;
}

CViewMenuPage::CViewMenuPage() = default;
CViewMenuPage::~CViewMenuPage() = default;

void CViewMenuPage::SetFrameCaption(CWnd* page) {
    CFrameWnd* frame = page ? page->GetParentFrame() : nullptr;
    if (frame) frame->SetWindowText("主菜单");
}

void CViewMenuPage::OnInitialUpdate() {
    CVqBaseView::OnInitialUpdate();
    SetFrameCaption(this);
    RegisterMainMenuPageResource();
    // A menu that already has a handle is kept. The registration above comes first because
    // LoadMenu asks for the same id.
    if (!m_menu.GetSafeHmenu() && !m_menu.LoadMenu(kMenuId)) return;
    m_current = nullptr;
    m_path.clear();
    BuildLevel(-1);
}

std::vector<CString> CViewMenuPage::Labels() {
    std::vector<CString> labels;
    // Starts at 1 to leave out the header; with no current level the list is empty.
    for (int i = 1; m_current && i < m_current->GetMenuItemCount(); ++i) {
        CString text;
        m_current->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        labels.push_back(Label(text));
    }
    return labels;
}

int CViewMenuPage::CaptionBand(CDC* dc) {
    TEXTMETRIC metrics{};
    CEnvValueItem* font = FontOf(kCaptionFont);
    // The font belongs to the environment, so it is selected only for measuring and the old one is
    // put back.
    CFont* old = font && font->font ? dc->SelectObject(font->font.get()) : nullptr;
    dc->GetTextMetrics(&metrics);
    if (old) dc->SelectObject(old);
    // A font 16 high with no external leading gives a band of 26.
    return metrics.tmHeight + metrics.tmExternalLeading + 10;
}

void CViewMenuPage::BuildLevel(int selection) {
    if (!m_current) m_current = &m_menu;
    if (!m_current->GetSafeHmenu()) return;
    CString headerText;
    m_current->GetMenuString(0, headerText, MF_BYPOSITION);
    const MenuPageHeader header = ParseMenuPageHeader(headerText);
    m_caption = header.title;
    RemoveAllObjects();
    // The objects just removed included the list, so the pointer must not outlive them.
    m_list = nullptr;
    Invalidate(FALSE);
    CRect client;
    CWnd::GetClientRect(&client);
    CClientDC dc(this);
    // The list starts below the caption: a band of 26 puts its top at 36. In a window only 30 high
    // the top stops at 30, so the rectangle never turns upside down.
    client.top = std::min<int>(client.bottom, client.top + 10 + CaptionBand(&dc));
    const CRect logical = DeviceToLogical(client);
    auto list = std::make_unique<CDrawList>(logical, header.columns, header.rows, kListFont, kListColour, header.style);
    list->SetHost(this);
    // AddObject takes over ownership; m_list only points at the list until the next
    // RemoveAllObjects.
    m_list = static_cast<CDrawList*>(AddObject(std::move(list)));
    m_list->SetItems(Labels(), this);
    if (selection >= 0) m_list->Select(selection, this);
}

void CViewMenuPage::OnSize(UINT type, int cx, int cy) {
    CVqBaseView::OnSize(type, cx, cy);
    // The index is read before BuildLevel runs, which matters because BuildLevel discards this
    // list.
    if (m_list) BuildLevel(m_list->GetCurrentIndex());
}

void CViewMenuPage::DrawOverlay(CDC* pDC, const CRect&) {
    if (!pDC) return;
    CRect client;
    CWnd::GetClientRect(&client);
    // Uses the same offset of 10 and the same band as BuildLevel, so the caption ends where the
    // list begins. Change both together.
    CRect strip(client.left, client.top + 10, client.right, client.top + 10 + CaptionBand(pDC));
    CEnvValueItem* font = FontOf(kCaptionFont);
    CFont* old = font && font->font ? pDC->SelectObject(font->font.get()) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(ColourOf(kCaptionColour, RGB(0, 255, 255)));
    pDC->DrawText(m_caption, &strip, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) pDC->SelectObject(old);
}

int CViewMenuPage::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
    // The list sees the key first; only what it leaves unanswered reaches the cases below.
    if (const int r = DispatchKeyToObjects(key, repeat, flags)) return r;
    switch (key) {
    case VK_RETURN: {
        if (!GetActivePageHost()) return 1;
        CWnd* wizard = KeyboardWizardWindow();
        // While the keyboard wizard is visible, Enter is reported as unhandled and opens nothing
        // here.
        if (wizard && ::IsWindow(wizard->GetSafeHwnd()) && wizard->IsWindowVisible()) return 0;
        return OpenSelectedEntry();
    }
    case VK_ESCAPE: return GoUp();
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: return 1;  // the page has nothing to scroll: the list fits it
    default: return 0;
    }
}

int CViewMenuPage::GoUp() {
    if (m_path.empty()) return 0;
    // Remembered so that the entry just left can be selected again. With a path of {3}, the path
    // becomes empty, the root is current and list index 2 is selected.
    const UINT opened = m_path.back();
    m_path.pop_back();
    m_current = &m_menu;
    // The parent level is found by walking the shortened path down from the root.
    for (UINT position : m_path) {
        CMenu* sub = m_current->GetSubMenu(static_cast<int>(position));
        if (!sub) break;
        m_current = sub;
    }
    BuildLevel(static_cast<int>(opened) - 1);
    return 1;
}

int CViewMenuPage::OpenSelectedEntry() {
    if (!m_list || !m_current) return 1;
    const int s = m_list->GetCurrentIndex();
    if (s < 0) return 1;
    const UINT position = static_cast<UINT>(s + 1);
    // A sub-menu is entered by recording its position first, so that GoUp can find the way back.
    if (CMenu* sub = m_current->GetSubMenu(static_cast<int>(position))) {
        m_path.push_back(position);
        m_current = sub;
        BuildLevel(-1);
        return 1;
    }
    const UINT id = m_current->GetMenuItemID(static_cast<int>(position));
    if (id == 0) return 1;
    CString text;
    m_current->GetMenuString(position, text, MF_BYPOSITION);
    const int mark = text.Find('?');
    const CString script = mark < 0 ? CString() : text.Mid(mark + 1);
    CPageHostFrame* frame = GetActivePageHost();
    // The order of these tests matters. This id range goes to the frame even if the text holds a
    // script, and a script must be tested before the id because its entry carries kHeaderId.
    if (id >= 28795 && id <= 28825) {
        if (frame) frame->SendMessage(WM_COMMAND, id, 0);
    } else if (!script.IsEmpty()) {
        RunScript(script);
    } else if (id == kExitCommand) {
        if (frame) frame->SendMessage(WM_COMMAND, kExitCommand, 0);
    } else if (id != kHeaderId) {
        OpenTechnicalPageWith(id);
    }
    return 1;
}

void CViewMenuPage::OpenTechnicalPageWith(UINT id) {
    CViewCutPage* page = OpenPageView(kTechnicalPage);
    if (!page) return;
    // SendMessage returns once the command has been handled, so the focus moves last.
    page->SendMessage(WM_COMMAND, id, 0);
    page->SetFocus();
}

int CViewMenuPage::RunScript(const CString& script) {
    CPageHostFrame* frame = GetActivePageHost();
    if (script.IsEmpty() || !frame) return 0;
    std::vector<CString> tokens;
    SplitText(script.GetString(), ";", tokens);
    if (tokens.empty()) return 0;
    const LONG kind = std::atol(tokens[0].GetString());
    // "96;48" gives kind 96 and option 48; "96" or "96;" leaves hasOption false, and each kind
    // below then uses its own default or gives up.
    const bool hasOption = tokens.size() > 1 && !tokens[1].IsEmpty();
    const LONG option = hasOption ? std::atol(tokens[1].GetString()) : 0;
    CStockParam description;
    description.Zero();
    description.m_lId = kind;
    // The picker works on description itself through m_pResult, so the fields set beforehand are
    // there when it opens. Anything but IDOK makes the caller return 0 before a page is opened.
    auto pick = [&](WORD mode, CWnd* parent) {
        CDlgSelectContract picker(parent);
        picker.m_wMode = mode;
        picker.m_pResult = &description;
        return picker.DoModal() == IDOK;
    };
    auto setOption = [&](LONG value) {
        // Replaces the low word and leaves the high word as it is.
        description.m_lKind = (description.m_lKind & ~0xFFFF) | (value & 0xFFFF);
    };
    CViewCutPage* page = nullptr;
    switch (kind) {
    case 36:
    case 96:
    case 105:
        setOption(hasOption ? option : 0x30);
        if (!pick(CDlgSelectContract::kOneCode, kind == 105 ? static_cast<CWnd*>(frame) : this)) return 0;
        page = OpenPageView(kTechnicalPage);
        break;
    case 80:
        // This kind has no default option, so a script without one does nothing.
        if (!hasOption) return 0;
        setOption(option);
        page = OpenPageView(kInfoPage);
        break;
    case 130:
    case 256:
        // Option 768 (0x300) becomes 0x8300; without an option it is 0x8100.
        setOption(hasOption ? (option | 0x8000) : 0x8100);
        description.m_code.m_wMarket = 0x1101;
        if (!pick(CDlgSelectContract::kCategory, this)) return 0;
        if (kind == 256) {
            // Done after the picker, so the request keeps the chosen market but no single stock's
            // code.
            description.m_code.SetCodeText("");
            CViewCutPage* multi = OpenPageView(kMultiChartPage);
            // The request goes to the top-level page, not to the active page inside it.
            page = multi ? dynamic_cast<CViewCutPage*>(multi->GetTopLevelPage()) : nullptr;
        } else {
            page = OpenPageView(kReportPage);
        }
        break;
    case 132: {
        setOption(hasOption ? (option | 256) : 132);
        description.m_code.m_wMarket = 0x1101;
        CViewCutPage* multi = OpenPageView(kMultiChartPage);
        page = multi ? dynamic_cast<CViewCutPage*>(multi->GetTopLevelPage()) : nullptr;
        break;
    }
    case 272: {
        // The default 320 is 256 + 64, the same value that option 64 gives.
        const LONG value = hasOption ? (option | 256) : 320;
        setOption(value);
        description.m_code.m_wMarket = 0x1101;
        if (!pick(CDlgSelectContract::kCategory, this)) return 0;
        // 'J' is 74: option 74 becomes 330 (0x14A), whose low byte is 74 again, and so opens the
        // multi-chart page.
        if ((value & 0xFF) == 'J') {
            CViewCutPage* multi = OpenPageView(kMultiChartPage);
            page = multi ? dynamic_cast<CViewCutPage*>(multi->GetTopLevelPage()) : nullptr;
        } else {
            page = OpenPageView(kReportPage);
        }
        break;
    }
    default:
        // Kinds 16 to 34 name a major index. If no stock is found for one, the code stays zeroed
        // and the page is opened all the same.
        if (kind < 16 || kind > 34) return 0;
        if (const StockInfo* index = GetMajorIndexStock(kind)) description.m_code = index->m_code;
        page = OpenPageView(kTechnicalPage);
        break;
    }
    // Falls back to the technical page when the intended page could not be had.
    if (!page) page = OpenPageView(kTechnicalPage);
    if (!page) return 0;
    // The page must hold the new description before it is laid out and asks for data; kind 80
    // skips that last request.
    page->ShowPage(description, TRUE, TRUE, 0, FALSE);
    page->LayoutCurrentCut(0);
    if (kind != 80) page->RerequestData();
    page->SetFocus();
    return 1;
}

void CViewMenuPage::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_F3 || key == VK_F4 || key == VK_F6) {
        // These keys stop here: they go to the technical page, and the base class does not see
        // them even if no page opens.
        if (CViewCutPage* page = OpenPageView(kTechnicalPage)) page->SendMessage(WM_KEYDOWN, key, 0);
        return;
    }
    // Unlike the keys above, F12 goes on to the base class after its command.
    if (key == VK_F12)
        if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_COMMAND, kTradeCommand, 0);
    CVqBaseView::OnKeyDown(key, repeat, flags);
}

void CViewMenuPage::OnLButtonDown(UINT flags, CPoint point) {
    CVqBaseView::OnLButtonDown(flags, point);
    // Tested after the base handler has run; the click reaches the list only while it is the
    // page's sole object.
    if (GetObjectList().size() != 1 || !m_list) return;
    const CPoint logical = DeviceToLogical(point);
    // Bit 1 is MK_LBUTTON, so the list sees the left button as down whatever flags came in.
    m_list->MouseHit(logical, this, 0, flags | 1);
}

BOOL CViewMenuPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Covers the ids IndexEntries hands out when they arrive as commands; entries chosen in the
    // list call OpenTechnicalPageWith directly.
    if (id >= 28464 && id <= 28489) {
        OpenTechnicalPageWith(id);
        return TRUE;
    }
    return CVqBaseView::OnCommand(wParam, lParam);
}
