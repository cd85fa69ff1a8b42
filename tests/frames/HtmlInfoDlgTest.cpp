// The HTML information dialog: page addresses, title items, the pop-ups'
// placement and placeholders, the load reports, and the link commands.
#include "html/browser/HtmlInfoDlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/LoginValues.h"
#include "app/NameMap.h"
#include "app/ui/HtmlMessages.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/IndexTickerTable.h"
#include "bars/MainFrmTopTitle.h"
#include "comm/RequestSending.h"
#include "html/browser/HtmlBarPageDlg.h"
#include "html/browser/InfoLinkCommands.h"
#include "html/views/VqHtmlView.h"
#include "platform/ByteReader.h"
#include "platform/GuiTask.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/MainFrameFixture.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// A page frame keeping the commands and the labels it is sent.
class LinkChild : public CVqChildFrame {
public:
    // These are the low words of WM_COMMAND, in order of arrival.
    std::vector<UINT> commands;
    // The first member is the message's wParam, which tells the kind of request, and the second is
    // the label text.
    std::vector<std::pair<WPARAM, std::string>> labels;
    std::vector<std::string> formulaFiles;  // the bodies of formula file blocks (10001)
    // The three messages under test are recorded and swallowed, and everything else goes to the
    // real page frame. A message of the first two kinds with a null lParam also falls through,
    // since there is nothing to read.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgDownloadVq && wParam == 10001 && lParam) {
            const auto* block = reinterpret_cast<const BYTE*>(lParam);
            // The block carries a 32-bit handle at offset 4 and the length at offset 8. The handle
            // must be resolved to get the address, and the unaligned loads avoid assuming anything
            // about the block's alignment.
            const auto* data = static_cast<const char*>(handles::Resolve(LoadUnaligned<uint32_t>(block + 4)));
            const int32_t length = LoadUnaligned<int32_t>(block + 8);
            // An unresolved handle or a negative length is recorded as "?", which shows up as a
            // mismatch in the test instead of a bad read.
            formulaFiles.push_back(data && length >= 0 ? std::string(data, static_cast<size_t>(length)) : "?");
            return 0;
        }
        if (message == g_uMsgCompileDragData && lParam) {
            // The label is copied into a std::string, so the record does not depend on how long
            // the sender keeps its CStockLabel.
            labels.emplace_back(wParam, reinterpret_cast<const CStockLabel*>(lParam)->m_szLabel);
            return 0;
        }
        if (message == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

class HtmlInfoDlgTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // A fixed size leaves room for the placements checked below, and the base SetUp has to run
        // first because it provides main.
        main->MoveWindow(0, 0, 1000, 700);
    }
    void TearDown() override {
        // The pop-ups are kept per kind beyond a single test, so they are closed before the main
        // window goes. For a kind that is not open, OpenPopup yields null and that is what
        // ClosePopup receives.
        for (int kind : {4, 5, 6, 7, 8, 9}) ClosePopup(CHtmlInfoDlg::OpenPopup(kind));
        MainFrameFixture::TearDown();
    }
    // Each kind of pop-up has its own folder below face 1, so the page must be written under the
    // number of the kind that will open it.
    void Face(int kind, const char* name, const std::string& text) {
        testsupport::WriteFileBytes(home + "Face/1/" + std::to_string(kind) + "/" + name, text);
    }
    // Expected rectangles are written in the main window's client coordinates, while GetWindowRect
    // reports screen coordinates.
    CRect OnScreen(CRect r) {
        main->ClientToScreen(&r);
        return r;
    }
};

TEST_F(HtmlInfoDlgTest, PageAddressesAndTitleItems) {
    const CString face = GetProgramFolder() + "Face\\1\\";
    // A plain file name goes below the face and then the kind's folder. Kind 0 adds no folder, as
    // the next check shows.
    EXPECT_EQ(face + "6\\PopJinBi.htm", CHtmlInfoDlg::ResolvePageAddress("PopJinBi.htm", 1, 6));
    EXPECT_EQ(face + "top.htm", CHtmlInfoDlg::ResolvePageAddress("top.htm", 1, 0));
    // Addresses beginning with http, in either case, or with www are left as they are. An ftp
    // address is not recognised and is treated as a file name.
    EXPECT_EQ(CString("HTTP://a.cn/x"), CHtmlInfoDlg::ResolvePageAddress("HTTP://a.cn/x", 1, 6));
    EXPECT_EQ(CString("www.a.cn"), CHtmlInfoDlg::ResolvePageAddress("www.a.cn", 1, 6));
    EXPECT_EQ(face + "6\\ftp://a.cn", CHtmlInfoDlg::ResolvePageAddress("ftp://a.cn", 1, 6));

    using Items = std::vector<std::pair<std::string, std::string>>;
    // Only the first title counts, its tag is matched in any case, the blank before Top is
    // trimmed, and "plain" is dropped because it has no equals sign.
    EXPECT_EQ((Items{{"Left", "10"}, {"Top", "20"}, {"JinBi", "@JB@"}}),
              CHtmlInfoDlg::TitleItems("<TITLE>Left=10; Top=20;plain;JinBi=@JB@</Title><title>x=1</title>"));
    // Without a closing tag there is no title at all, so even a well-formed item is ignored.
    EXPECT_TRUE(CHtmlInfoDlg::TitleItems("<title>width=1").empty());
}

TEST_F(HtmlInfoDlgTest, AMessagePopupIsPlacedByItsTitleOrTheDefaults) {
    Face(4, "PopupMsg.htm",
         "<html><head><title>Left=10;Top=20;width=200;height=90;align=5</title></head><body>x</body></html>");
    CHtmlInfoDlg* dialog = CHtmlInfoDlg::ShowMessagePopup("测试消息");
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->IsLoaded());
    EXPECT_FALSE(dialog->IsWindowVisible()) << "shown a second later";
    // Calling Place directly avoids waiting for the delay.
    dialog->Place();
    EXPECT_TRUE(dialog->IsWindowVisible());
    CRect r;
    dialog->GetWindowRect(&r);
    // The right edge is 10 + 200 = 210 and the bottom is 20 + 90 = 110. With Left and Top given,
    // align does not move the window.
    EXPECT_EQ(OnScreen(CRect(10, 20, 210, 110)), r);
    EXPECT_EQ(dialog, CHtmlInfoDlg::ShowMessagePopup("again")) << "one window per kind";

    // One item: the defaults of FilterMenu.cfg (none: 305 x 121, bottom right)
    // and the text between the markers.
    ClosePopup(dialog);
    // The kind must be free again, otherwise the next call would return the old window and never
    // read the new page.
    EXPECT_EQ(nullptr, CHtmlInfoDlg::OpenPopup(CHtmlInfoDlg::kMessage));
    Face(4, "PopupMsg.htm",
         "<html><head><title>width=200</title></head><body><table><tr><td valign=bottom>旧</td></tr></table></body></html>");
    dialog = CHtmlInfoDlg::ShowMessagePopup("测试消息");
    ASSERT_NE(nullptr, dialog);
    // The message takes the place of the text in the bottom-aligned cell, so 旧 has to be gone.
    EXPECT_NE(-1, dialog->GetView()->GetBodyText().Find("测试消息"));
    EXPECT_EQ(-1, dialog->GetView()->GetBodyText().Find("旧"));
    dialog->Place();
    CRect client;
    main->GetClientRect(&client);
    // The default position keeps 4 pixels clear of the client edge.
    client.DeflateRect(4, 4);
    dialog->GetWindowRect(&r);
    // The width is the default 305 and not the title's 200, because a title with a single item is
    // not used for placement.
    EXPECT_EQ(OnScreen(CRect(client.right - 305, client.bottom - 121, client.right, client.bottom)), r);
}

TEST_F(HtmlInfoDlgTest, TheCoinPopupFillsItsPlaceholdersAndAMissingPageStaysLoading) {
    Face(6, "PopJinBi.htm",
         "<html><head><title>width=300;height=100;Name=@N@;JinBi=@J@;Days=@D@;username=@U@</title></head>"
         "<body>@N@ @J@ @D@ @U@</body></html>");
    // The record feeds the placeholders the title declares: m_szName replaces @N@, m_nFirst
    // replaces @J@ and m_nValidDays replaces @D@.
    NamedPopupRecord record;
    record.m_nFirst = 5;
    record.m_nValidDays = 30;
    std::strcpy(record.m_szName, "趋势系统");
    CHtmlInfoDlg* dialog = CHtmlInfoDlg::PopJinBiPage(&record, 1);
    ASSERT_NE(nullptr, dialog);
    // While the pop-up is open a further call returns it, so a null record is acceptable here.
    EXPECT_EQ(dialog, CHtmlInfoDlg::PopJinBiPage(nullptr, 0));
    const CString body = dialog->GetView()->GetBodyText();
    EXPECT_NE(-1, body.Find("趋势系统 5 30 @U@")) << body.GetString() << " (username is no coin key)";
    // Placement is read from the same title as the placeholders, so both kinds of item can be
    // mixed.
    EXPECT_EQ(300, dialog->GetPlacement().width);

    // No page file: nothing loads; a failed load asks for a double click.
    CHtmlInfoDlg* user = CHtmlInfoDlg::PopUserInfoPage(1);
    ASSERT_NE(nullptr, user);
    EXPECT_FALSE(user->IsLoaded());
    // The status text stays empty until a load report arrives; not having a page is not itself
    // reported.
    EXPECT_EQ(CString(), user->StatusText());
    const UINT report = g_uMsgHtmlClickUrl;
    // The report is sent by hand to stand for a load that failed. The result 1 means the dialog
    // took it.
    EXPECT_EQ(1, user->SendMessage(report, report, report + 1));
    EXPECT_EQ(CString("请鼠标双击重试！"), user->StatusText());
}

// Link text is split at & first, and an item in hexadecimal form may itself contain an & once
// decoded, so one item can become two.
TEST_F(HtmlInfoDlgTest, LinkItemsDecodeTheirHexForm) {
    // "工具条&-105" as hexadecimal digit pairs.
    EXPECT_EQ((std::vector<std::string>{"d", "工具条", "-105"}), SplitLinkItems("d&B9A4BEDFCCF5262D313035"));
    // A single digit at the end still makes a byte, so "a" gives 0x0A. The leading "d" is left
    // alone although it is also a hexadecimal digit.
    EXPECT_EQ((std::vector<std::string>{"d", "\x0A"}), SplitLinkItems("d&a"));
    // Text that is not hexadecimal is split at & and otherwise unchanged.
    EXPECT_EQ((std::vector<std::string>{"d", "工具条", "-105"}), SplitLinkItems("d&工具条&-105"));
    // The pairs are 01, zz and 0f. The invalid one becomes a zero byte, so the expected string
    // needs its explicit length of 3 to include it.
    EXPECT_EQ(std::string("\x01\x00\x0F", 3), DecodeHexItem("01zz0f"));
    // An empty pattern matches nothing; otherwise every link would count as an express link when
    // none is configured.
    EXPECT_FALSE(MatchesExpressLink("http://a.cn/x.zip", ""));
    EXPECT_TRUE(MatchesExpressLink("http://A.cn/X.zip", ".ZIP"));
    // Bars become slashes and the full-width ＆ and ？ become the ASCII characters, which lets an
    // address travel inside a link that is itself split at &.
    EXPECT_EQ(CString("http://a.cn/b&c?d"), RewriteBrowseAddress("http:||a.cn|b＆c？d"));
}

TEST_F(HtmlInfoDlgTest, LinkCommandsReachThePageFrame) {
    LinkChild* child = NewChild<LinkChild>();
    Face(4, "PopupMsg.htm", "<html><body>x</body></html>");
    CHtmlInfoDlg* dialog = CHtmlInfoDlg::ShowMessagePopup("m");
    ASSERT_NE(nullptr, dialog);

    main->commands.clear();
    main->onlyRecord = true;
    // The result 1 means the link was consumed and 0 leaves it to the browser. A negative number
    // that names no action is consumed without issuing a command.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-1"));
    EXPECT_TRUE(main->commands.empty());
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&30012"));
    // A positive number is a command id, and it goes to the main window, not to the page frame.
    EXPECT_EQ(std::vector<UINT>{30012}, main->commands);
    EXPECT_EQ(0, RunInfoLinkCommand(dialog, "http://a.cn/x.htm"));
    // A link in the d form with an unknown word is not consumed.
    EXPECT_EQ(0, RunInfoLinkCommand(dialog, "d&unknown&x"));

    // The first argument picks the route: "1" sends the second as a command id to the page frame,
    // and "0" sends it as a period code in a label.
    EXPECT_TRUE(RunPeriodEntry("1", "30012"));
    EXPECT_EQ(std::vector<UINT>{30012}, child->commands);
    EXPECT_TRUE(RunPeriodEntry("0", "d1"));
    ASSERT_EQ(1u, child->labels.size());
    // The code d1 is put in upper case behind a comma, giving ",D1".
    EXPECT_EQ(std::make_pair(WPARAM(4116), std::string(",D1")), child->labels[0]);

    // A browse word sends the rewritten address.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&x&url&a.cn|b"));
    ASSERT_EQ(2u, child->labels.size());
    // The address is the item after the word url, and 4107 is the wParam that goes with a browse
    // request.
    EXPECT_EQ(std::make_pair(WPARAM(4107), std::string("a.cn/b")), child->labels[1]);

    // A remote system without the right says whom to call.
    GetLoginValues().ClearRights();
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&x&RemoteTech&url&777&sys"));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("请联系在线服务人员开通免费体验，或拨打联系电话：（全国免费热线：）。"), boxes.calls[0].text);
    // The count is still two from the steps above, so the refused system sent nothing to the page
    // frame.
    EXPECT_EQ(2u, child->labels.size());
}

TEST_F(HtmlInfoDlgTest, ToolbarLinksShowZoneMenusAndReachTheServiceCentre) {
    LinkChild* child = NewChild<LinkChild>();
    Face(4, "PopupMsg.htm", "<html><body>x</body></html>");
    Face(7, "PopUserInfo.htm", "<html><body>u</body></html>");
    CHtmlInfoDlg* dialog = CHtmlInfoDlg::ShowMessagePopup("m");
    ASSERT_NE(nullptr, dialog);
    const std::string filter = home + "Setting/FilterMenu.cfg";
    // An entry has the form caption, flag, value, with the flag and value meaning the same as the
    // arguments of RunPeriodEntry.
    WritePrivateProfileString("多周期0", "a", "日线,1,30012", filter.c_str());
    // The empty entry and the one with only two fields are left out of the menu, so they take no
    // position when the arrow keys are counted.
    WritePrivateProfileString("多周期0", "b", "", filter.c_str());
    WritePrivateProfileString("多周期0", "c", "周线,0,w1", filter.c_str());
    WritePrivateProfileString("多周期0", "d", "两段,1", filter.c_str());
    // Periods: the first entry is a command, the second (past the empty
    // and the short one) a period code.
    ScheduleMenuKeys({VK_DOWN, VK_RETURN});
    // The keys are queued first because the call does not return until the menu has closed. One
    // step down selects the first item, 日线.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-112"));
    EXPECT_EQ(std::vector<UINT>{30012}, child->commands);
    ScheduleMenuKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    // The last item of the link is the number appended to the section name. The link above has
    // none and reads 多周期0 as well.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-112&&&&0"));
    ASSERT_EQ(1u, child->labels.size());
    // Two steps down reach 周线, the second listed entry, whose flag 0 makes w1 a period code.
    EXPECT_EQ(std::make_pair(WPARAM(4116), std::string(",W1")), child->labels[0]);
    // Drawing tools: the key is the command.
    WritePrivateProfileString("画线工具条3", "29801", "直线", filter.c_str());
    ScheduleMenuKeys({VK_DOWN, VK_RETURN});
    // The number 3 selects the section 画线工具条3, where the key 29801 is the command and the value 直线
    // only the caption.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-111&&&&3"));
    EXPECT_EQ((std::vector<UINT>{30012, 29801}), child->commands);
    // An empty section shows nothing and still stops the link.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-106"));
    // No keys may be left over, or a later menu would take them.
    EXPECT_FALSE(MenuKeysScheduled());
    ProcessPendingEvents();

    // The service centre is not running: the user is told.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-113&5&text"));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("服务中心没有启动，请先启动服务中心！"), boxes.calls[0].text);
    // The user page and the recharge page.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-115"));
    // Kind 7 has its page written above. Kind 9 has no page file here, and its window must open
    // all the same.
    EXPECT_NE(nullptr, CHtmlInfoDlg::OpenPopup(7));
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-117"));
    EXPECT_NE(nullptr, CHtmlInfoDlg::OpenPopup(9));
}

// -103 shows a column of the main menu bar, placed from the main window's
// corner; the coin page's system goes into the server's record by offset.
TEST_F(HtmlInfoDlgTest, TheMenuColumnLinkAndTheCoinPagesSystemRecord) {
    NewChild<LinkChild>();
    Face(4, "PopupMsg.htm", "<html><body>x</body></html>");
    CHtmlInfoDlg* dialog = CHtmlInfoDlg::ShowMessagePopup("m");
    ASSERT_NE(nullptr, dialog);
    CMenu& bar = main->GetMainMenu();
    // The bar is rebuilt with two known columns, so that the index in the link has a definite
    // meaning.
    bar.DestroyMenu();
    ASSERT_TRUE(bar.CreateMenu());
    for (const char* title : {"报价", "分析"}) {
        CMenu column;
        ASSERT_TRUE(column.CreatePopupMenu());
        column.AppendMenu(MF_STRING, 30012, "x");
        // Detach passes the handle to the bar. Without it the CMenu destructor would destroy the
        // column at the end of each turn of the loop.
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(column.Detach()), title);
    }
    ASSERT_NE(bar.GetSubMenu(1), nullptr);
    std::vector<PopupRequest> shown;
    SetPopupTracker([&](const PopupRequest& request) {
        shown.push_back(request);
        // Returning 0 chooses nothing, so the test observes the menu without running a command.
        return 0u;
    });
    CRect mainRect;
    main->GetWindowRect(&mainRect);
    // The numbers are the column's zero-based index and then the x and y offsets. Index 1 is 分析,
    // shown 10 right of and 20 below the window's corner.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-103&1&10&20"));
    // Index 9 does not exist; the link is still consumed, but no menu may appear.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-103&9"));
    SetPopupTracker({});
    ASSERT_EQ(shown.size(), 1u) << "no ninth column";
    EXPECT_EQ(shown[0].pt.x, mainRect.left + 10);
    EXPECT_EQ(shown[0].pt.y, mainRect.top + 20);
    // The handles match, so the bar's own column is shown and not a copy of it.
    EXPECT_EQ(shown[0].menu->GetSafeHmenu(), main->GetMainMenu().GetSubMenu(1)->GetSafeHmenu());

    // Not a coin page: nothing to send, the link still stops.
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, "d&工具条&-114"));
    NamedPopupRecord system;
    system.m_nFirst = 30;
    system.m_nValidDays = 90;
    // snprintf bounds the text to the field and always terminates it.
    std::snprintf(system.m_szName, sizeof system.m_szName, "%s", "趋势王");
    std::snprintf(system.m_szText, sizeof system.m_szText, "%s", "说明");
    const std::vector<BYTE> record = TechSystemRecordBytes(system);
    // The name starts at 132, the price at 196, the days at 200 and the text at 204. That leaves
    // 64 bytes for the name and 192 for the text, up to 396.
    ASSERT_EQ(record.size(), 396u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 132)), "趋势王");
    int32_t price = 0, days = 0;
    // memcpy reads the numbers without requiring the byte buffer to be aligned for int32_t.
    std::memcpy(&price, record.data() + 196, 4);
    std::memcpy(&days, record.data() + 200, 4);
    EXPECT_EQ(price, 30);
    EXPECT_EQ(days, 90);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 204)), "说明");
    EXPECT_EQ(std::vector<BYTE>(record.begin(), record.begin() + 132), std::vector<BYTE>(132, 0))
        << "the login and the kind are not the table's";
}

}  // namespace

// A bar's HTML page is an information dialog once installed: it shows the
// bar's page file, the index ticker's cells go into its ticker cell and the
// bulletins into its marquee; a missing page is no page; the bar's slot is
// cleared when the dialog goes.
TEST_F(HtmlInfoDlgTest, ABarsPageIsAnInformationDialogFedByTheTickerAndTheBulletins) {
    // The page holds old text in both places that get filled, so the checks can tell replacement
    // from addition.
    Face(2, "status_top.htm",
         "<html><body><table><tr><td id=vq>old</td><td><MARQUEE>stale</MARQUEE></td></tr></table></body></html>");
    testsupport::WriteFileBytes(home + "Setting/dynnews.ini", "[a]\n1=标题\n2=内容\n");
    // The page maker must be installed before CreateBar, since the bar's page dialog is expected
    // to exist right after that call.
    InstallHtmlBarPages();
    struct Restore {
        // The destructor takes the maker out again even when an ASSERT leaves the test early. It
        // is declared before the bar, so it runs after the bar has been destroyed.
        ~Restore() { SetHtmlPageDialogMaker(nullptr); }
    } restore;
    auto bar = std::make_unique<CMainFrmTopTitle>(1, 1, "status_top.htm", 1, 2, 1);
    ASSERT_TRUE(bar->CreateBar(main, CMainFrmTopTitle::kHtmlBarId));
    auto* dialog = dynamic_cast<CHtmlBarPageDlg*>(bar->GetPageDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasPage());
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetParent(), bar.get());
    ASSERT_NE(dialog->GetView(), nullptr);
    EXPECT_TRUE(dialog->IsLoaded());

    // The cell at index 3 stays empty, and the expected text joins cell 4 directly behind the
    // coloured part.
    TickerCell cells[5];
    cells[0].text = "上证";
    cells[1].text = "+12.5";
    cells[2].text = "+0.3%";
    cells[4].text = "2345";
    bar->ShowIndexCells(cells, 5);
    bar->UpdateNewsMarquee();
    const CString body = dialog->GetView()->GetBodyText();
    // The plus signs are dropped: "+12.5" and "+0.3%" become " 12.5▲0.3%" in red, while the name
    // and the last figure stay outside the coloured span.
    EXPECT_NE(body.Find("<td id=vq>上证<span style=\"color:#ff0000\"> 12.5▲0.3%</span>2345</td>"), -1) << body.GetString();
    EXPECT_NE(body.Find("标题 内容"), -1) << body.GetString();
    EXPECT_EQ(body.Find("stale"), -1);

    // The bar's next page is looked for in the same folder.
    bar->SetTitleItems("none.htm");
    // The dialog itself survives the missing page and is only hidden, which is why it can still be
    // destroyed by hand below.
    EXPECT_FALSE(dialog->HasPage());
    EXPECT_FALSE(dialog->IsWindowVisible());
    dialog->DestroyWindow();
    EXPECT_EQ(bar->GetPageDialog(), nullptr);
    bar->DestroyWindow();
}

// With the user check on, a link that carries the "expressDownload" text is
// fetched by the program (with the "expressUser" query, the user's name put
// in) and its body handed on as a formula file; without the check, or
// without the text, the link stays the browser's.
TEST_F(HtmlInfoDlgTest, AnExpressLinkIsFetchedByTheProgramAndHandedOnAsAFormulaFile) {
    LinkChild* child = NewChild<LinkChild>();
    httpserver::LoopbackHttpServer server;
    // Start returns 0 when the server could not be started, and the links below need its address.
    ASSERT_NE(server.Start(), 0);
    server.Script("/x/fun.dat", httpserver::Ok("FORMULA BODY"));
    const std::string checks = home + "Setting/userCheckAddr.cfg";
    // The pattern is in upper case and the link in lower case, so this also depends on matching
    // without regard to case.
    WritePrivateProfileString("UrlKey", "expressDownload", "FUN.DAT", checks.c_str());
    WritePrivateProfileString("UrlKey", "expressUser", "?u=%username%", checks.c_str());
    Face(4, "PopupMsg.htm", "<html><body>x</body></html>");
    CHtmlInfoDlg* dialog = CHtmlInfoDlg::ShowMessagePopup("m");
    ASSERT_NE(nullptr, dialog);
    const std::string link = server.Url("/x/fun.dat");

    EXPECT_EQ(0, RunInfoLinkCommand(dialog, link.c_str())) << "no user check: the browser's";
    // This one setting is all that changes between the refused and the accepted call with the same
    // link.
    dialog->SetUserCheck(1);
    EXPECT_EQ(0, RunInfoLinkCommand(dialog, server.Url("/x/other.htm").c_str()));
    EXPECT_EQ(1, RunInfoLinkCommand(dialog, link.c_str()));
    // The link command returns before the download is done, so events and queued GUI tasks are
    // served in turn until the body arrives. The limit of 500 turns makes a lost download fail
    // instead of hanging.
    for (int i = 0; i < 500 && child->formulaFiles.empty(); ++i) {
        ProcessPendingEvents(10);
        guitask::ServePendingGuiTasks();
    }
    ASSERT_EQ(child->formulaFiles, std::vector<std::string>{"FORMULA BODY"});
    const auto requests = server.Requests();
    // Exactly one request proves that the two links left to the browser were not fetched by the
    // program.
    ASSERT_EQ(requests.size(), 1u);
    // The query is appended to the address after %username% has been replaced by the login user.
    EXPECT_EQ(requests[0].target, "/x/fun.dat?u=" + std::string(GetLoginUser().GetString()));
}
