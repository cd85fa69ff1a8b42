/*
 * Splits an address from an HTML page at "&" and lets its second item choose the action: show a
 * chart or report, add a stock, open a layout, post a label to the active frame, or send a command
 * to the main frame. The arguments travel as the list of items, and the helpers rely on
 * ParseHtmlUrlCommand having checked that there are at least three. It does not consult the Refuse
 * functions, so a caller has to ask them first. They recognise commands through IsHtmlUrlCommand,
 * whose keywords must match those carried out here.
 */
#include "html/views/HtmlUrlCommand.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainFrameAccess.h"
#include "app/RunLog.h"
#include "app/StockLabel.h"
#include "app/ui/InfoTreeBar.h"
#include "app/ui/MenuCommandUI.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "data/MarketRegistry.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameLookup.h"
#include "chart/framework/MainFrameHost.h"
#include "grid/table/TableBaseWnd.h"
#include "html/views/HotZoneMenu.h"
#include "data/PageKeyTables.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "platform/ForeignPage.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Menu.h"

namespace {

constexpr int kIntradayKind = 96;
constexpr int kTechKind = 105;
constexpr int kReportKind = 130;
constexpr int kReportPage = 26201;
constexpr WPARAM kOpenInBrowserPage = 4117;
constexpr WPARAM kSwitchPeriod = 4116;
constexpr UINT kMenuFlags = 2049;

// The text after the last "&" is always added, even when empty: "p&Tech&" gives three items, and a
// null address gives one empty item.
std::vector<CString> SplitItems(const char* url) {
    std::vector<CString> items;
    const CString text(url ? url : "");
    int from = 0;
    for (;;) {
        const int at = text.Find('&', from);
        if (at < 0) {
            items.push_back(text.Mid(from));
            return items;
        }
        items.push_back(text.Mid(from, at - from));
        from = at + 1;
    }
}

// "？" and "＆" (full width) stand for "?" and "&" inside one item.
CString UnescapeFullWidth(CString text) {
    // Has to run after the split, since a real "&" would cut the item in two. "a？b=1＆c" becomes
    // "a?b=1&c".
    text.Replace("？", "?");
    text.Replace("＆", "&");
    return text;
}

// Null when the page opened is not a CPageHostFrame or has no active cut page; both callers give
// up then.
CPageHostView* OpenPageView(int templateId) {
    auto* frame = dynamic_cast<CPageHostFrame*>(OpenOrActivatePage(templateId));
    return frame ? frame->GetActiveCutPage() : nullptr;
}

void ShowOnPage(CPageHostView* page, const CStockParam& record) {
    page->PageChartHost()->ShowPage(record, TRUE, TRUE, 0, FALSE);
    // Shown from a link, the page asks for its data itself: nothing else
    // will (the keyboard and menu roads ask after showing too).
    page->RequestPageData();
    page->PageWindow()->Invalidate();
}

BOOL ShowChart(const std::vector<CString>& items, bool intraday) {
    CStockParam record;
    record.Zero();
    record.m_lId = intraday ? kIntradayKind : kTechKind;
    // Only the low 16 bits are kept, so "65542" becomes 6. The default is for a missing item; an
    // empty or non-numeric one gives 0.
    const LONG word = items.size() > 4 ? std::atol(items[4]) & 0xFFFF : (intraday ? 48 : 6);
    record.m_lKind = word;
    // At most the first six bytes of the item count as the code. items[2] is read unchecked here
    // because the parser has already required three items.
    record.m_code.SetCodeText(std::string_view(items[2].GetString()).substr(0, 6));
    if (items.size() > 3) record.m_code.m_wMarket = static_cast<WORD>(std::strtoul(items[3], nullptr, 16));
    CPageHostView* page = OpenPageView(-1);
    if (!page) return FALSE;
    ShowOnPage(page, record);
    return TRUE;
}

// An unknown code still answers TRUE: the address counts as a command that was dealt with.
BOOL AddSelfStock(const std::vector<CString>& items) {
    StockInfo* stock = FindStockInOrdinaryMarkets(items[2], 0, 0);
    if (stock && GetEnvironment()) GetEnvironment()->AddStockToSelfBlock(stock);
    return TRUE;
}

BOOL ShowReportPage(const std::vector<CString>& items) {
    CPageHostView* page = OpenPageView(kReportPage);
    if (!page) return FALSE;
    CStockParam record;
    record.Zero();
    record.m_lId = kReportKind;
    record.m_lKind = 0x8100;
    record.m_code.m_wMarket = static_cast<WORD>(std::strtoul(items[2], nullptr, 16));
    // A block name adds the bit 0x0200 to the kind, 0x8100 becoming 0x8300. An empty block item
    // leaves the kind alone, so "p&report&11&&TAB" can name a tab without a block.
    if (items.size() > 3 && !items[3].IsEmpty()) {
        record.SetName32(items[3]);
        record.m_lKind = 0x8300;
    }
    auto* table = dynamic_cast<CTableBaseWnd*>(page->GetMainTable());
    // If the page already has a table, it is given the new request and reloaded in place.
    // Otherwise ShowPage has to run first, and the table is looked up again because the earlier
    // lookup found none.
    if (table) {
        page->PageChartHost()->SetPageRequest(record);
        table->ShowReport(&record, nullptr, TRUE);
    } else {
        page->PageChartHost()->ShowPage(record, TRUE, TRUE, 0, FALSE);
        table = dynamic_cast<CTableBaseWnd*>(page->GetMainTable());
        if (table) table->ShowReport(&record, nullptr, TRUE);
    }
    // The tab is looked for only after the report is shown, with the same record; a name that
    // matches no tab leaves the selection as it is.
    if (table && items.size() > 4) {
        int index = -1;
        if (ReportTabRecord* tab = table->FindReportTab(items[4], &record, &index, nullptr))
            table->ActivateTab(tab, TRUE);
    }
    page->PageWindow()->Invalidate();
    return TRUE;
}

// The labels posted to the frame live on until the frame reads them.
CStockLabel& PostedLabel(int which) {
    // File commands use label 0 and browser commands label 1, so a command of one sort does not
    // overwrite the text posted for the other.
    static CStockLabel labels[2];
    return labels[which];
}

BOOL PostToFrame(int which, LONG id, const CString& text) {
    CStockLabel& label = PostedLabel(which);
    label.Clear();
    label.m_lId = id;
    label.SetText(text);
    if (CPageHostFrame* frame = GetActivePageHost(nullptr))
        frame->PostMessage(g_uMsgCompileDragData, kOpenInBrowserPage, reinterpret_cast<LPARAM>(&label));
    return TRUE;
}

BOOL ShowMainSubMenu(CHotZoneMenu* zones, const std::vector<CString>& items) {
    // items[2] holds the -103 that led here, so the arguments start at 3. "p&工具条&-103&2&10&30"
    // opens sub-menu 2 at 10 right of and 30 below the main window's corner; left out, the
    // coordinates are -1 and the cursor decides.
    const int position = items.size() > 3 ? std::atoi(items[3]) : 0;
    const int x = items.size() > 4 ? std::atoi(items[4]) : -1;
    const int y = items.size() > 5 ? std::atoi(items[5]) : -1;
    ShowMainMenuColumn(zones, position, x, y);
    return TRUE;
}

BOOL RunToolbarCommand(CHotZoneMenu* zones, const std::vector<CString>& items) {
    auto* main = dynamic_cast<CMainFrameHost*>(GetMainFrameWnd());
    if (!main) return FALSE;
    const int command = std::atoi(items[2]);
    // atoi gives 0 for text that is not a number, so such an item ends here as not carried out.
    if (command == 0) return FALSE;
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    switch (command) {
        case -105:
            if (frame)
                if (CPageHostView* page = frame->GetActiveCutPage()) page->RefreshPage();
            return TRUE;
        case -104:
            if (items.size() >= 4 && frame) {
                // A local label is enough here, unlike in PostToFrame: SendMessage returns only
                // after the frame has handled the message.
                CStockLabel label;
                label.m_lId = static_cast<LONG>(kSwitchPeriod);
                label.SetText(items[3]);
                frame->SendMessage(g_uMsgCompileDragData, kSwitchPeriod, reinterpret_cast<LPARAM>(&label));
            }
            return TRUE;
        case -103: return ShowMainSubMenu(zones, items);
        default: break;
    }
    // Must come before the IsNavigationCommand test, whose ranges do not include 28508. Without
    // the fourth item the command falls through to that test and is refused.
    if (command == 28508 && items.size() >= 4) {
        ShowInfoTreeBar(std::atoi(items[3]), 1);
        return TRUE;
    }
    if (command > 0 && !IsNavigationCommand(command)) {
        AppendRunLog(("command refused from a page (only the program's own menus run it): " +
                      std::to_string(command)).c_str());
        return TRUE;  // taken: the page does not navigate to it either
    }
    if (command > 0) {
        main->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
        return TRUE;
    }
    // Reached by negative numbers other than the three handled in the switch.
    return FALSE;
}

bool IsKeyword(const CString& word, const char* keyword) { return word.CompareNoCase(keyword) == 0; }

}  // namespace

BOOL ParseHtmlUrlCommand(CHotZoneMenu* zones, const char* url, DWORD flags, BOOL* cancel) {
    // This answer and the one for too few items leave *cancel untouched.
    if (!GetActivePageHost(nullptr)) return FALSE;
    const std::vector<CString> items = SplitItems(url);
    if (items.size() < 3) return FALSE;
    if (cancel) *cancel = TRUE;
    const CString& keyword = items[1];
    if (IsKeyword(keyword, "Fenshi") || IsKeyword(keyword, "Tech")) return ShowChart(items, IsKeyword(keyword, "Fenshi"));
    if (IsKeyword(keyword, "addselfStock")) return AddSelfStock(items);
    if (IsKeyword(keyword, "report")) return ShowReportPage(items);
    if (IsKeyword(keyword, "page")) {
        if (CPageHostFrame* frame = CPageHostFrame::OpenLayoutByName(items[2], TRUE))
            if (CPageHostView* page = frame->GetActiveCutPage()) page->RefreshPage();
        return TRUE;
    }
    if (IsKeyword(keyword, "file")) return PostToFrame(0, 1, GetProgramFolder() + UnescapeFullWidth(items[2]));
    // A positive result is both the sign that the keyword is a browse command and the id that
    // travels in the label. In the address "host|a" becomes "host/a".
    if (const int browse = ParseBrowseCommand(keyword); browse > 0) {
        CString address = UnescapeFullWidth(items[2]);
        address.Replace('|', '/');
        return PostToFrame(1, browse, "http://" + address);
    }
    if (IsKeyword(keyword, "工具条")) return RunToolbarCommand(zones, items);
    return FALSE;
}

void ShowMainMenuColumn(CHotZoneMenu* zones, int position, int x, int y) {
    auto* main = dynamic_cast<CMainFrameHost*>(GetMainFrameWnd());
    if (!main) return;
    CMenu* sub = main->GetMainMenu().GetSafeHmenu() ? main->GetMainMenu().GetSubMenu(position) : nullptr;
    if (!sub) return;
    CPoint point;
    ::GetCursorPos(&point);
    CRect mainRect;
    main->GetWindowRect(&mainRect);
    // Each axis is decided separately: with the window's left edge at 100, x = 40 gives 140, while
    // y = -1 keeps the cursor's height.
    if (x != -1) point.x = mainRect.left + x;
    if (y != -1) point.y = mainRect.top + y;
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    UINT chosen = 0;
    if (zones) {
        CString name;
        // The position as text is the zone's name in menu mode, which ties this menu to its title
        // on the strip.
        name.Format("%d", position);
        chosen = zones->ShowZoneMenu(name, sub, point.x, point.y, kMenuFlags);
    } else {
        // The command states are brought up to date before tracking, so that the menu opens with
        // them. The active frame is preferred as target, with the main frame standing in when
        // there is none.
        UpdateMenuCommandUI(sub, frame ? static_cast<CCmdTarget*>(frame) : main, TRUE);
        chosen = TrackFramePopupMenu(frame ? static_cast<CWnd*>(frame) : main, sub, point.x, point.y, kMenuFlags,
                                     nullptr);
    }
    // 0 means nothing was chosen. This id comes from a choice in the menu, not from the address,
    // so it does not go through IsNavigationCommand.
    if (chosen) main->SendMessage(WM_COMMAND, chosen, 0);
}

CString GetUrlParameter(const char* url, const char* key, char separator) {
    const CString text(url ? url : "");
    int at = -1;
    // "-" is a code for the query part and is not itself searched for; "/" is tried only when the
    // address has no "?".
    if (separator == '-') {
        at = text.Find('?');
        if (at < 0) at = text.Find('/');
    } else {
        at = text.Find(separator);
    }
    if (at < 0) return CString();
    const CString tail = text.Mid(at + 1);
    const CString k(key ? key : "");
    if (k.IsEmpty()) return tail;
    if (tail.GetLength() < k.GetLength() || tail.Left(k.GetLength()).CompareNoCase(k) != 0) return CString();
    // The result begins directly after key: for "p?key=5" and key "key" it is "=5". A caller that
    // wants the bare value includes the "=" in key.
    return text.Mid(at + 1 + k.GetLength());
}

CString GetUrlCommandName(const char* url) {
    const CString text(url ? url : "");
    const int amp = text.Find('&');
    if (amp < 0 || amp + 1 >= text.GetLength()) return CString();
    const CString first = text.Left(amp);
    const int query = first.Find('?');
    if (query < 0) return CString();
    const CString name = first.Mid(query + 1);
    // Cutting one character turns "NuvHttpConnectCommand=" into the bare word, and
    // "NuvAddUsrCommand=1" into "NuvAddUsrCommand=". That is why IsHtmlUrlCommand compares the
    // latter with its "=".
    return name.IsEmpty() ? name : name.Left(name.GetLength() - 1);
}

BOOL IsHtmlUrlCommand(const char* url) {
    const std::vector<CString> items = SplitItems(url);
    if (items.size() >= 3) {
        // Keep in step with the keywords of ParseHtmlUrlCommand: one missing here would not be
        // seen as a command by the Refuse functions, which would let it through.
        static const char* const kKeywords[] = {"Fenshi", "Tech", "addselfStock", "report", "page", "file", "工具条"};
        for (const char* keyword : kKeywords)
            if (IsKeyword(items[1], keyword)) return TRUE;
        if (ParseBrowseCommand(items[1]) > 0) return TRUE;
    }
    // Needs at least one character after the word; an address that ends with it gives an empty
    // value and is not a command by this test.
    if (!GetUrlParameter(url, "NuvExpressCommand", '-').IsEmpty()) return TRUE;
    const CString name = GetUrlCommandName(url);
    return name.CompareNoCase("NuvAddUsrCommand=") == 0 || name.CompareNoCase("NuvHttpConnectCommand") == 0 ||
           name.CompareNoCase("NuvDownIndexCommand") == 0;
}

bool RefuseUntrustedCommand(const char* here, const char* url) {
    // Ordinary addresses leave first, without a log entry. A null page address is judged as an
    // empty one.
    if (!IsHtmlUrlCommand(url) || foreignpage::IsTrustedPage(here ? here : "")) return false;
    AppendRunLog((std::string("command link refused in a foreign page: ") + (url ? url : "")).substr(0, 300).c_str());
    return true;
}

bool RefuseCommandNavigation(const char* here, const char* url, DWORD flags) {
    if (!IsHtmlUrlCommand(url)) return false;
    // Tested before the page is judged, so even a trusted page cannot run a command without a
    // link. The log line is cut to 300 bytes, its opening words included.
    if (!(flags & kHtmlNavigateFromLink)) {
        AppendRunLog((std::string("command address refused (not a link): ") + (url ? url : "")).substr(0, 300).c_str());
        return true;
    }
    return RefuseUntrustedCommand(here, url);
}

bool IsNavigationCommand(int id) {
    // The pages, reports, periods and windows of the quote, analysis and
    // information menus (see the frame's main menus).
    // The windows the frame opens for the trader to look at (calculators,
    // analysis and information windows) count as showing.
    static constexpr std::pair<int, int> kShows[] = {
        {26201, 27188}, {28513, 28513}, {28573, 28573}, {28694, 28694}, {28763, 28772}, {28790, 28791},
        {29809, 29809}, {29811, 29811}, {29815, 29815}, {29818, 29818}, {29844, 29853}, {29856, 29858},
        {29895, 29897}, {29913, 29918}, {29937, 29940}, {29945, 29945}, {29991, 29991}, {30009, 30009},
        {30012, 30014}, {30024, 30024}, {30036, 30036}, {30038, 30038}, {30048, 30050}, {30058, 30060},
        {30067, 30067}, {30121, 30121}, {40822, 40822}, {41122, 41122},
    };
    // Both ends of a pair belong to it: 28763 to 28772 takes in 28770 and 28772 but not 28773. An
    // id in no pair is refused, so a new showing command has to be added to the table before links
    // can run it.
    for (const auto& [first, last] : kShows)
        if (id >= first && id <= last) return true;
    return false;
}
