/*
 * Turns a click on a link in an HTML page into a program command. RunInfoLinkCommand is the way
 * in: it cuts the address into items at "&", compares items 1 and 2 with the known words in a
 * fixed order and passes the item list to the helper for that command. The helpers read their
 * arguments by position, and reach chart and page windows largely by sending g_uMsgCompileDragData
 * with a pointer to a local object. Those sends are synchronous, which keeps the pointers valid.
 * Helpers that open something for money or by right check the login's rights or the name table
 * first.
 */
#include "html/browser/InfoLinkCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "comm/AccountRequest.h"
#include "app/DirectoryTable.h"
#include "app/LoginValues.h"
#include "app/MainFrameAccess.h"
#include "app/NameMap.h"
#include "app/StockLabel.h"
#include "app/ui/HtmlPopups.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "platform/ui/WinApp.h"
#include "app/Environment.h"
#include "app/FavoriteStore.h"
#include "bars/IndexStatusBar.h"
#include "html/browser/ChatLauncher.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/MainFrameHost.h"
#include "comm/RawHttpDownload.h"
#include "html/browser/HtmlInfoDlg.h"
#include "html/browser/InfoZoneMenus.h"
#include "html/views/HtmlUrlCommand.h"
#include "html/views/VqHtmlView.h"
#include "data/PageKeyTables.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"

namespace {

// Except for kMainMenuPage, a page number, these constants down to kSingleIndicator are the wParam
// of g_uMsgCompileDragData and decide what its lParam points to: a list of groups for
// kFavoriteGroups, a CExpValue for kSingleIndicator, a CStockLabel for the others. Sending a value
// with another pointer type would make the receiver misread memory.
constexpr WPARAM kOpenAddress = 4107;
constexpr WPARAM kSwitchPeriod = 4116;
constexpr WPARAM kOpenStock = 0x1000;
constexpr WPARAM kStockValue = 0x1017;
constexpr int kMainMenuPage = 30121;
constexpr WPARAM kFavoriteGroups = 0x1009;
constexpr WPARAM kSingleIndicator = 0x1005;
// Passed as the third argument of SendAccountRequest. Both requests carry a record of
// kTechSystemRecordSize bytes, filled in for the purchase and all zero for the query.
constexpr int kBuySystem = 2;
constexpr int kAccountQuery = 3;

// Compares whole words without regard to ASCII case: "PAGE" matches "page", "pages" fails on its
// length. The unsigned char casts matter because the items may hold Chinese text, and tolower is
// undefined for negative values.
bool Is(const std::string& word, const char* keyword) {
    const size_t n = std::strlen(keyword);
    if (word.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != std::tolower(static_cast<unsigned char>(keyword[i])))
            return false;
    return true;
}

// A missing item reads as empty, so callers may ask for any position without checking the count;
// atoi then makes 0 of it.
std::string Item(const std::vector<std::string>& items, size_t i) { return i < items.size() ? items[i] : std::string(); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The label lives on this stack frame, so it must be sent, not posted: SendMessage returns after
// the receiver has finished with it. TRUE says that the label was sent, not that the receiver
// acted on it.
BOOL SendLabel(CWnd* frame, WPARAM kind, LONG id, const char* text) {
    if (!frame || !frame->GetSafeHwnd()) return FALSE;
    CStockLabel label;
    label.m_lId = id;
    label.SetText(text);
    frame->SendMessage(g_uMsgCompileDragData, kind, reinterpret_cast<LPARAM>(&label));
    return TRUE;
}

void ShowNoRight() {
    char text[256];
    std::snprintf(text, sizeof text, kNoRightText, "（全国免费热线：）");
    ::MessageBox(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr, text, "提示", MB_OK);
}

// No separator is added, so the directory text has to end with one.
CString SettingFile(const char* name) { return GetDirectory(DIR_SETTING) + name; }

// Item 3 is the browse word, item 4 the number of the right needed and item 5 the key in the
// [RemoteTech] section that holds the real address. Each path returns 1, so the browser stays
// where it is even when the right or the address is missing.
LRESULT RunRemoteTech(const std::vector<std::string>& items) {
    const int browse = ParseBrowseCommand(Item(items, 3).c_str());
    if (browse == 0 || items.size() < 6) return 1;
    if (!GetLoginValues().Rights().IsAllowed(std::atoi(items[4].c_str()))) {
        ShowNoRight();
        return 1;
    }
    const CString address =
        GetPrivateProfileCString("RemoteTech", items[5].c_str(), "", SettingFile("TopTitleButton.cfg").GetString());
    if (address.IsEmpty()) return 1;
    SendLabel(GetActivePageHost(), kOpenAddress, browse, RewriteBrowseAddress(address).GetString());
    return 1;
}

LRESULT OpenMainMenuPage(const std::string& file) {
    const CString page = GetDirectory(DIR_SELF_MENU) + file.c_str();
    CFrameWnd* frame = OpenOrActivatePage(kMainMenuPage);
    if (auto* view = frame ? dynamic_cast<CVqHtmlView*>(frame->GetActiveView()) : nullptr) view->Navigate(page);
    return 1;
}

// The numbers are the kinds OpenTechSystem takes; 0 is a kind it answers with FALSE.
int SystemKind(const std::string& word) {
    if (Is(word, "group")) return 1;
    if (Is(word, "tech")) return 2;
    return 0;
}

// Item 2 is the kind, item 3 the name and item 4 the number of the right needed. A link without
// item 4 names no right and opens the system directly. A name found in the table leads to the coin
// page, and item 4 is then not consulted.
LRESULT OpenTechSystemLink(const std::vector<std::string>& items) {
    if (!GetActivePageHost()) return 1;
    const int kind = SystemKind(Item(items, 2));
    const std::string name = Item(items, 3);
    if (items.size() < 5) {
        OpenTechSystem(kind, name.c_str());
        return 1;
    }
    CEnvironment* env = GetEnvironment();
    NamedPopupRecord* record = env ? env->m_nameMap.Find(name.c_str()) : nullptr;
    // A paid system whose period is not known to be valid is offered for
    // coins first.
    if (record) {
        PopJinBiPage(record, 1);
        return 1;
    }
    if (GetLoginValues().Rights().IsAllowed(std::atoi(items[4].c_str()))) OpenTechSystem(kind, name.c_str());
    else ShowNoRight();
    return 1;
}

// Where a zone menu of a toolbar command shows: items 4 and 5 from the
// main window's top-left corner, else the cursor.
POINT MenuPlace(const std::vector<std::string>& items, CWnd* main) {
    POINT at{};
    ::GetCursorPos(&at);
    // Both offsets must be present and non-empty, otherwise the cursor position stays. With the
    // window's corner at (100, 50) and items "10" and "30" the menu shows at (110, 80).
    if (main && items.size() > 5 && !items[4].empty() && !items[5].empty()) {
        CRect frame;
        main->GetWindowRect(&frame);
        at.x = frame.left + std::atoi(items[4].c_str());
        at.y = frame.top + std::atoi(items[5].c_str());
    }
    return at;
}

// Item 6 chooses among numbered sections of the same name: "2" gives the name followed by 2, a
// missing or empty item the name followed by 0.
std::string ZoneSection(const char* name, const std::vector<std::string>& items) {
    const std::string number = Item(items, 6);
    return std::string(name) + (number.empty() ? std::string("0") : number);
}

// The chat program's 140-byte record: a number, then at most 128 bytes of text.
void SendServiceCentreRecord(const std::vector<std::string>& items) {
    // Starting from zeros keeps the text terminated: number and text fill at most 4 + 128 = 132 of
    // the 140 bytes.
    BYTE record[kChatRecordSize] = {};
    const int32_t number = std::atoi(Item(items, 3).c_str());
    std::memcpy(record, &number, sizeof number);
    const std::string text = Item(items, 4);
    std::memcpy(record + 4, text.data(), std::min<size_t>(text.size(), 128));
    SendToChatClient(record);
}

// Item 2 is the command number. Values from -100 down are actions handled here, -1 does nothing,
// and other non-zero numbers go to the main window as WM_COMMAND. The result is 1 throughout. The
// dialog is used without a check, so the caller must pass a real one.
LRESULT RunToolbar(CHtmlInfoDlg* dialog, const std::vector<std::string>& items) {
    CWnd* main = GetMainFrameWnd();
    const int n = std::atoi(Item(items, 2).c_str());
    CPageHostFrame* frame = GetActivePageHost();
    switch (n) {
    case -1: return 1;
    case -100:
        if (main) main->SendMessage(WM_CLOSE);
        return 1;
    case -101:
        if (main) main->ShowWindow(main->IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
        return 1;
    case -102:
        if (main) main->ShowWindow(SW_MINIMIZE);
        return 1;
    case -104:
        if (items.size() >= 4) SendLabel(frame, kSwitchPeriod, static_cast<LONG>(kSwitchPeriod), items[3].c_str());
        return 1;
    case -105:
        if (frame)
            if (CPageHostView* page = frame->GetActiveCutPage()) page->RefreshPage();
        return 1;
    case -106:
    case -111:
    case -112: {
        const POINT at = MenuPlace(items, main);
        // Without hot zones of the dialog's own the frame's popup menu shows.
        CHotZoneMenu* zones = nullptr;
        if (n == -106) return ShowPageNameMenu(zones, at.x, at.y, ZoneSection("多图组合页面名称", items).c_str());
        if (n == -111) return ShowDrawingToolMenu(zones, at.x, at.y, ZoneSection("画线工具条", items).c_str());
        return ShowPeriodMenu(zones, at.x, at.y, ZoneSection("多周期", items).c_str());
    }
    case -107:
        if (CIndexStatusBar* bar = GetIndexStatusBar()) bar->ShowTickerSettings();
        return 1;
    case -108:
        if (CIndexStatusBar* bar = GetIndexStatusBar()) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            bar->ShowConnectionMenu(cursor);
        }
        return 1;
    case -103: {
        // -1 marks an offset that is missing or empty, which keeps it apart from a written 0.
        auto offset = [&](size_t at) { return items.size() > at && !items[at].empty() ? std::atoi(items[at].c_str()) : -1; };
        const int position = items.size() > 3 ? std::atoi(items[3].c_str()) : 0;
        ShowMainMenuColumn(nullptr, position, offset(4), offset(5));
        return 1;
    }
    case -113: SendServiceCentreRecord(items); return 1;
    case -114:
        // The system being bought comes from the dialog, where PopJinBiPage stored it before
        // loading the page, and not from the link.
        if (dialog->Kind() == CHtmlInfoDlg::kCoin && dialog->SystemRecord()) {
            std::vector<BYTE> record = TechSystemRecordBytes(*dialog->SystemRecord());
            SendAccountRequest(record.data(), static_cast<int>(record.size()), kBuySystem);
        }
        return 1;
    case -116: {
        std::vector<BYTE> record(kTechSystemRecordSize, 0);
        SendAccountRequest(record.data(), static_cast<int>(record.size()), kAccountQuery);
        return 1;
    }
    case -115: CHtmlInfoDlg::PopUserInfoPage(1); return 1;
    case -109:
        // The dialog deletes itself when its window goes, and this click came from its own page.
        // Hiding now and closing by timer lets the click finish before the object disappears.
        dialog->CloseLater(200);
        return 1;
    case -110:
        if (dialog->Kind() == CHtmlInfoDlg::kMessageList && dialog->MessageRecord() && frame) {
            const BYTE* record = dialog->MessageRecord();
            CStockLabel label;
            // The 60-byte message record holds its display text in bytes 0 to 7 and the stock code
            // from byte 8.
            std::memcpy(&label.m_code, record + 8, sizeof label.m_code);
            frame->SendMessage(g_uMsgCompileDragData, kOpenStock, reinterpret_cast<LPARAM>(&label));
            // Bytes 56 to 59, the last four of the record, travel as raw bytes in the label's text
            // buffer. The same label is used again, and the stock is opened before its value is
            // sent.
            std::memcpy(label.m_szLabel, record + 56, 4);
            frame->SendMessage(g_uMsgCompileDragData, kStockValue, reinterpret_cast<LPARAM>(&label));
        }
        return 1;
    case -117:
        CHtmlInfoDlg::PopChongZhiPage();
        dialog->CloseLater(200);
        return 1;
    default: break;
    }
    if (n <= -100) return 1;  // windows not provided here: the link still goes nowhere
    // 0, which is also what a missing or non-numeric item 2 gives, sends no command but still
    // brings the page frame to the front.
    if (main && n != 0) main->SendMessage(WM_COMMAND, static_cast<WPARAM>(static_cast<UINT>(n)), 0);
    if (frame) frame->ActivateFrame();
    return 1;
}

}  // namespace

// Builds the record by fixed byte offsets. The zero fill also terminates the strings: at most 63
// bytes of name go in at 132, so byte 195 stays zero.
std::vector<BYTE> TechSystemRecordBytes(const NamedPopupRecord& system) {
    std::vector<BYTE> record(kTechSystemRecordSize, 0);
    // 0..127 stay for the login's name and password, put in when sent; the
    // kind at 128 is not kept with the table's entries (0: neither).
    std::memcpy(record.data() + 132, system.m_szName, std::min(std::strlen(system.m_szName), size_t{63}));
    std::memcpy(record.data() + 196, &system.m_nFirst, sizeof system.m_nFirst);
    std::memcpy(record.data() + 200, &system.m_nValidDays, sizeof system.m_nValidDays);
    // At most 396 - 205 = 191 bytes are copied, filling 204 to 394 and leaving byte 395 as the
    // terminator.
    std::memcpy(record.data() + 204, system.m_szText,
                std::min(std::strlen(system.m_szText), static_cast<size_t>(kTechSystemRecordSize - 205)));
    return record;
}

// "41" gives the byte 4 * 16 + 1 = 65, "A"; "412" gives that byte followed by one of value 2.
std::string DecodeHexItem(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        if (i + 1 < hex.size())
            bytes += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
        else
            bytes += static_cast<char>(HexDigit(hex[i]));
    }
    return bytes;
}

std::vector<std::string> SplitLinkItems(const std::string& address) {
    auto split = [](const std::string& text) {
        std::vector<std::string> items;
        size_t start = 0;
        for (size_t at; (at = text.find('&', start)) != std::string::npos; start = at + 1)
            items.push_back(text.substr(start, at - start));
        // The rest after the last "&" is added even when empty, so the list has at least one item,
        // and empty items in between keep their place: "a&&b" gives three.
        items.push_back(text.substr(start));
        return items;
    };
    std::vector<std::string> items = split(address);
    // Decoded once: what the digits hide is split as it stands.
    if (items.size() == 2) items = split(items[0] + "&" + DecodeHexItem(items[1]));
    return items;
}

// SplitLinkItems cuts at each plain "&", so an address inside a link has to write it full-width to
// stay in one item. The user's name and password go in last, which keeps these replacements from
// changing a "|" within them.
CString RewriteBrowseAddress(const CString& address) {
    CString text = address;
    text.Replace("＆", "&");
    text.Replace("？", "?");
    text.Replace("|", "/");
    return CHtmlInfoDlg::ExpandUserUrl(text);
}

bool CheckExpressLink(CHtmlInfoDlg* dialog, const char* address) {
    const CString file = SettingFile("userCheckAddr.cfg");
    const CString marker = GetPrivateProfileCString("UrlKey", "expressDownload", "", file.GetString());
    if (!dialog || !address || !MatchesExpressLink(address, marker.GetString())) return false;
    const CString user = GetPrivateProfileCString("UrlKey", "expressUser", "", file.GetString());
    // The expansion covers just the appended text; the clicked address goes in as it stands.
    const CString url = CString(address) + CHtmlInfoDlg::ExpandUserUrl(user);
    // A download already running drops this one: the link is taken all the same.
    StartHttpDownload(url.GetString(), "", "", kExpressAnswer, 0, dialog->GetSafeHwnd(), g_uMsgDownloadVq);
    return true;
}

bool MatchesExpressLink(const std::string& address, const std::string& marker) {
    // Searching for an empty text would succeed at position 0 and claim every link, so a missing
    // setting must be turned away here.
    if (marker.empty()) return false;
    auto lower = [](std::string s) {
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return lower(address).find(lower(marker)) != std::string::npos;
}

BOOL OpenTechSystem(int kind, const char* text) {
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    if (!page) return FALSE;
    // A chart page takes the system itself; another page hands its stock to
    // the technical-analysis page.
    if (page->PageContentKind() != 4 && page->PageContentKind() != 5) {
        // The stock has to be read before the other page is opened, because page is then replaced
        // by that page's view.
        const StockInfo* stock = page->PageChartHost()->GetCurrentStock();
        auto* chart = dynamic_cast<CPageHostFrame*>(OpenOrActivatePage(-1, nullptr, 0, 0, 0));
        page = chart ? chart->GetActiveCutPage() : nullptr;
        if (!page) return FALSE;
        page->ShowStockInPage(stock, TRUE);
    }
    if (kind == 1) {
        std::vector<NamedStringList> groups;
        // TRUE reports a known kind and a page to show it on; when no groups are found nothing is
        // sent and the answer is still TRUE. The indicator branch below does the same for an
        // unknown formula.
        if (ReadFavoriteGroups(text ? text : "", groups) > 0)
            page->PageWindow()->SendMessage(g_uMsgCompileDragData, kFavoriteGroups, reinterpret_cast<LPARAM>(&groups));
        return TRUE;
    }
    if (kind == 2) {
        CEnvironment* env = GetEnvironment();
        if (CExpValue* formula = env && text ? env->FindFormulaValue(text, 0) : nullptr)
            page->PageWindow()->SendMessage(g_uMsgCompileDragData, kSingleIndicator, reinterpret_cast<LPARAM>(formula));
        return TRUE;
    }
    // By now the technical-analysis page may already have come to the front, even though the kind
    // is unknown.
    return FALSE;
}

BOOL RunPeriodEntry(const std::string& kind, const std::string& value) {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return FALSE;
    if (std::atoi(kind.c_str()) == 1) {
        frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(std::atoi(value.c_str())), 0);
        return TRUE;
    }
    // A value of "m5" is sent as ",M5".
    std::string code = "," + value;
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return SendLabel(frame, kSwitchPeriod, static_cast<LONG>(kSwitchPeriod), code.c_str());
}

// The order of the tests decides between words: "page" in item 2 wins over "OpenTechSys" in item
// 1, and both come before the browse words and "URL". The texts for item 1 at the end must match
// exactly.
LRESULT RunInfoLinkCommand(CHtmlInfoDlg* dialog, const char* address) {
    if (!dynamic_cast<CMainFrameHost*>(GetMainFrameWnd())) return 1;
    if (!address) return 1;
    // Runs on the whole address before it is split, and just for dialogs whose user check is
    // switched on.
    if (dialog && dialog->UserCheck() && CheckExpressLink(dialog, address)) return 1;
    const std::vector<std::string> items = SplitLinkItems(address);
    if (items.size() < 3) return 0;
    const std::string& first = items[1];
    const std::string& second = items[2];
    if (Is(second, "page")) return OpenMainMenuPage(Item(items, 3));
    if (Is(first, "OpenTechSys")) return OpenTechSystemLink(items);
    if (Is(second, "RemoteTech")) return RunRemoteTech(items);
    if (const int browse = ParseBrowseCommand(second.c_str()); browse >= 1) {
        SendLabel(GetActivePageHost(), kOpenAddress, browse,
                  RewriteBrowseAddress(Item(items, 3).c_str()).GetString());
        return 1;
    }
    if (Is(second, "URL")) {
        CString target(Item(items, 3).c_str());
        target.Replace("||", "//");
        OpenAddress(target);
        return 1;
    }
    // Taken without doing anything, so the browser does not try to follow it.
    if (first == "左边资讯树") return 1;
    if (first == "工具条" && dialog) return RunToolbar(dialog, items);
    return 0;
}
