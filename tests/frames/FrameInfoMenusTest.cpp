// The information menus, links and help on a page frame: InfoTree.ini and
// ServiceTree.ini items by number and name, link texts that are never read
// as formats, programs kept inside the program folder, the favourites, the
// service menu by right 7 and the help file's download question.
#include "frames/FrameInfoMenus.h"
#include "controls/DlgWaitProgress.h"
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/TrustedCodeLists.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "app/StockLabel.h"
#include "data/StockInfo.h"
#include "frames/InfoTreeBar.h"
#include "app/ui/ProgramGlobals.h"
#include "info/InfoListShow.h"
#include "comm/RequestSending.h"
#include "app/InfoRecordFiles.h"
#include "platform/FileSystem.h"
#include "platform/LaunchPolicy.h"
#include "platform/AtomicFile.h"
#include "platform/TrustedCode.h"
#include "platform/ui/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/support/PopupTexts.h"
#include "tests/support/TestSupport.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "comm/CommManager.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

// A page frame that keeps the browser requests it is sent.
class LinkChild : public RecordingChild {
public:
    std::vector<std::pair<WPARAM, std::string>> links;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileDragData && lParam && (wParam == 4107 || wParam == 4117))
            links.emplace_back(wParam, reinterpret_cast<const CStockLabel*>(lParam)->m_szLabel);
        return RecordingChild::WindowProc(message, wParam, lParam);
    }
};

struct FrameInfoMenusTest : MainFrameFixture {
    void SetUp() override {
        MainFrameFixture::SetUp();
        SetMainProfilePath(Setting("CorvelStar.ini").GetString());
        GetLoginValues().Reset();
        CloseWaitDialog(LoginWaitDialog());
        SetServerRequestRecorder([this](const void*, int length, int, int) {
            sent.push_back(length);
            return 1;
        });
        frame = NewChild<LinkChild>();
    }
    void TearDown() override {
        SetServerRequestRecorder({});
        CloseWaitDialog(LoginWaitDialog());
        GetLoginValues().Reset();
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    CString Setting(const char* name) const { return GetDirectory(DIR_SETTING) + name; }
    // An executable script that leaves a marker file when it runs.
    static void WriteScript(const CString& path, const std::string& marker) {
        const std::string native = path::ToNative(path.view());
        std::ofstream(native) << "#!/bin/sh\ntouch '" << path::ToNative(marker) << "'\n";
        std::filesystem::permissions(native, std::filesystem::perms::owner_all);
    }
    std::string RunLog() const {
        std::string log;
        files::ReadAll((GetDirectory(DIR_SETTING) + "runlog.dat").view(), log);
        return log;
    }
    void Write(const char* file, const char* section, const char* key, const char* value) {
        WritePrivateProfileString(section, key, value, Setting(file).GetString());
    }

    LinkChild* frame = nullptr;
    std::vector<int> sent;
};

TEST_F(FrameInfoMenusTest, ItemsCountOnlyKeysWithAValue) {
    Write("InfoTree.ini", "资讯", "a", "");
    Write("InfoTree.ini", "资讯", "b", "http://b/;url");
    Write("InfoTree.ini", "公告", "c", "http://c/;urlnotBar");
    CString key, section;
    EXPECT_EQ("http://b/;url", GetInfoTreeValueByIndex("InfoTree.ini", 0, &key, &section, nullptr));
    EXPECT_EQ("b", key);
    EXPECT_EQ("资讯", section);
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28514));
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28515));
    EXPECT_EQ((std::vector<std::pair<WPARAM, std::string>>{{4107, "http://b/"}, {4117, "http://c/"}}), frame->links);
    // An empty menu item does nothing and says nothing.
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28600));
    EXPECT_TRUE(boxes.calls.empty());
}

// The information menu gives each item the id under which the frame
// finds it: keys without a value and separators take none, sections the
// menu leaves out still take theirs.
TEST_F(FrameInfoMenusTest, MenuIdsOpenTheItemsTheyShow) {
    Write("InfoTree.ini", "_系统信息_", "要闻", "11\\11;11\\%s");
    Write("InfoTree.ini", "资讯", "a", "");
    Write("InfoTree.ini", "资讯", "菜单分割条", "1");
    Write("InfoTree.ini", "资讯", "b", "http://b/;url");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 28513, "服务端没有定制项目");
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nID = 28513;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = 1;
    main->BuildInformationMenus(&ui);
    CMenu* popup = nullptr;
    for (int i = 0; i < menu.GetMenuItemCount() && !popup; ++i) popup = menu.GetSubMenu(i);
    ASSERT_NE(nullptr, popup);
    CString text;
    popup->GetMenuString(28515, text, MF_BYCOMMAND);
    EXPECT_EQ("b", text);
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28515));
    EXPECT_EQ((std::vector<std::pair<WPARAM, std::string>>{{4107, "http://b/"}}), frame->links);
}

TEST_F(FrameInfoMenusTest, LinkTextsAreNeverFormats) {
    struct Case {
        const char* text;
        const char* code;
        const char* expected;
    } cases[] = {
        {"http://x/?u=%%user&c=%s", "600000", "http://x/?u=&c=600000"},
        {"http://x/?c=%s&p=%%PASSWORD", nullptr, "http://x/?c=%s&p="},
        {"http://x/%d/%n/100%%/%s", "000001", "http://x/%d/%n/100%/000001"},
        {"no markers", "600000", "no markers"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, SubstituteItemText(c.text, c.code)) << c.text;
}

TEST_F(FrameInfoMenusTest, WizardNumbersFindTheirItemByName) {
    EXPECT_TRUE(RunInfoMenuCommand(frame, -73));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("无此信息!", boxes.calls[0].text);
    EXPECT_EQ("提示", boxes.calls[0].caption);
    Write("InfoTree.ini", "券商", "券商信息1", "http://broker/;url");
    EXPECT_TRUE(RunInfoMenuCommand(frame, -73));
    EXPECT_EQ((std::vector<std::pair<WPARAM, std::string>>{{4107, "http://broker/"}}), frame->links);
    // Without a kind the item's information tree is asked from the server.
    Write("InfoTree.ini", "券商", "券商信息2", "some\\path");
    EXPECT_TRUE(RunInfoMenuCommand(frame, -74));
    EXPECT_EQ(1u, sent.size());
}

// The wizard's choice comes back as a stock label: the two-digit numbers 71
// to 76 open their item, 15 asks for the exchange information of the stock
// in front; a six-digit code is a stock even when it reads as such a number.
TEST_F(FrameInfoMenusTest, WizardChoicesOpenTheInformationNumbers) {
    Write("InfoTree.ini", "券商", "券商信息1", "http://broker/;url");
    Write("InfoTree.ini", "交易所", "上证信息", "sh\\path");
    auto choose = [&](const char* text) {
        CStockLabel label;
        label.SetText(text);
        return frame->OnCompileDragData(4096, reinterpret_cast<LPARAM>(&label));
    };
    EXPECT_EQ(1, choose("73"));
    EXPECT_EQ((std::vector<std::pair<WPARAM, std::string>>{{4107, "http://broker/"}}), frame->links);
    EXPECT_EQ(1, choose("76"));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("无此信息!", boxes.calls[0].text);
    choose("000073");
    EXPECT_EQ(1u, frame->links.size());
    EXPECT_EQ(1u, boxes.calls.size());

    EXPECT_EQ(1, choose("15"));
    EXPECT_TRUE(sent.empty()) << "no stock in front";
    StockInfo stock;
    stock.m_code.m_wMarket = 0x1101;
    stock.m_code.SetCodeText("600000");
    frame->m_pCurrentStock = &stock;
    EXPECT_EQ(1, choose("15"));
    frame->m_pCurrentStock = nullptr;
    EXPECT_EQ(1u, sent.size());
}

TEST_F(FrameInfoMenusTest, ProgramsStayInsideTheProgramFolder) {
    for (const char* text : {"..\\..\\bin\\sh;EXE", "C:\\..\\..\\x.exe;Extern", "D:\\x.exe;EXE"})
        EXPECT_EQ(0, OpenInfoItem(frame, text, "", "")) << text;
    EXPECT_EQ(0, RunExternalTarget("/usr/lib/evil.dll", "p", "", "1"));
}

// A program or library an item names starts only when it is shipped or on
// the trader's list with its bytes; a data file is never handed to the
// desktop's opener by an item. The trader's own entry (外部程序) asks before
// a program that is not on the list starts, and a yes puts it there.
TEST_F(FrameInfoMenusTest, ItemsStartOnlyListedProgramsAndNeverOpenDataFiles) {
    LoadTrustedCodeLists();
    std::vector<std::string> opened;
    const AddressOpener previousOpener = SetAddressOpener([&opened](const CString& address) {
        opened.push_back(address.str());
        return TRUE;
    });
    MessageBoxRecorder boxes;
    const std::string marker = GetAppDirectory().str() + "ran.txt";
    const auto ran = [&marker] {
        for (int i = 0; i < 100 && !files::Exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return files::Exists(marker);
    };
    for (const char* folder : {"DownloadDataTemp\\", "Setting\\", "InfoData\\", "ExternDll\\", "ExternExeProgram\\"}) {
        const CString script = GetAppDirectory() + folder + "run.sh";
        CreateDirectoryForFile(script, TRUE);
        WriteScript(script, marker);
        EXPECT_EQ(0, RunInstalledTarget(script, "", "", "")) << folder;
        OpenInfoItem(frame, CString(folder) + "run.sh;EXE", "", "");
        EXPECT_EQ(0, RunInstalledTarget(GetAppDirectory() + folder + "evil.dll", "p", "", "1")) << folder;
    }
    // A data file an answer stored, whatever its folder: never opened.
    for (const char* data : {"ExternDll\\evil.jar", "ExternDll\\evil.htm", "DownloadDataTemp\\evil.jar"}) {
        const CString file = GetAppDirectory() + data;
        CreateDirectoryForFile(file, TRUE);
        atomicfile::WriteFile(file.view(), "PK");
        OpenInfoItem(frame, CString(data) + ";EXE", "", "");
        OpenInfoItem(frame, CString(data) + ";Extern", "", "");
    }
    EXPECT_FALSE(ran());
    EXPECT_TRUE(opened.empty()) << opened.front();
    EXPECT_TRUE(boxes.calls.empty()) << "an item never asks";
    const std::string log = RunLog();
    EXPECT_NE(log.find("program refused (item): " + GetAppDirectory().str() + "ExternDll\\run.sh: not on the list"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ExternDll\\evil.jar: no program: a data file is not handed to the desktop's opener"),
              std::string::npos)
        << log;

    // The trader installed it: the item starts it, until its bytes change.
    const CString installed = GetAppDirectory() + "ExternExeProgram\\run.sh";
    std::string bytes;
    ASSERT_TRUE(files::ReadAll(installed.view(), bytes));
    ASSERT_TRUE(trustedcode::Trust(installed.view(), bytes));
    OpenInfoItem(frame, "ExternExeProgram\\run.sh;EXE", "", "");
    EXPECT_TRUE(ran()) << "a program on the trader's list starts";
    files::DeleteFile(marker);
    atomicfile::WriteFile(installed.view(), bytes + "\n# changed\n");
    OpenInfoItem(frame, "ExternExeProgram\\run.sh;EXE", "", "");
    EXPECT_FALSE(ran()) << "a listed program whose bytes changed does not start";
    EXPECT_NE(RunLog().find("run.sh: its bytes are not those the list names"), std::string::npos);

    // The trader's own entry asks; a no starts nothing, a yes starts it and
    // lists it.
    const CString own = GetAppDirectory() + "Setting\\run.sh";
    EXPECT_EQ(RunExternalTarget(own, "", "", ""), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.Find("run.sh"), -1);
    std::string ownBytes;
    ASSERT_TRUE(files::ReadAll(own.view(), ownBytes));
    EXPECT_NE(boxes.calls[0].text.Find(trustedcode::Digest(ownBytes).c_str()), -1) << boxes.calls[0].text;
    EXPECT_FALSE(ran());
    boxes.QueueResult(IDYES);
    EXPECT_GT(RunExternalTarget(own, "", "", ""), 32);
    EXPECT_TRUE(ran()) << "the trader's own entry starts after the yes";
    EXPECT_GT(RunExternalTarget(own, "", "", ""), 32);
    EXPECT_EQ(boxes.calls.size(), 2u) << "a listed program asks no more";
    SetAddressOpener(previousOpener);
    trustedcode::Clear();
}

// The forum and service addresses come from files a server may deliver:
// only web and mail addresses reach the desktop's opener.
TEST_F(FrameInfoMenusTest, ForumAndServiceOpenOnlyWebAddresses) {
    std::vector<std::string> opened;
    const AddressOpener previous = SetAddressOpener([&opened](const CString& address) {
        opened.push_back(address.str());
        return TRUE;
    });
    const std::string marker = GetAppDirectory().str() + "ran.txt";
    const CString script = GetAppDirectory() + "DownloadDataTemp\\service.sh";
    CreateDirectoryForFile(script, TRUE);
    WriteScript(script, marker);
    const struct Case {
        std::string address;
        bool opens;
    } cases[] = {
        {"http://x/", true},          {"HTTPS://x", true},      {"mailto:a@b", true},
        {"file:///bin/sh", false},    {"/bin/sh", false},       {"..\\..\\x.exe", false},
        {"javascript:alert(1)", false}, {script.str(), false},  {std::string(4000, 'h'), false},
    };
    for (const Case& c : cases) {
        WritePrivateProfileString("Url", "service", c.address.c_str(), Setting("userCheckAddr.cfg").GetString());
        Write("InfoTree.ini", "论坛", "Ombrel论坛", c.address.c_str());
        opened.clear();
        EXPECT_TRUE(RunHelpCommand(frame, 30451));
        EXPECT_TRUE(RunHelpCommand(frame, 30450));
        EXPECT_EQ(c.opens ? 2u : 0u, opened.size()) << c.address.substr(0, 60);
    }
    EXPECT_FALSE(files::Exists(marker));
    EXPECT_NE(RunLog().find("address refused (service)"), std::string::npos);
    EXPECT_NE(RunLog().find("address refused (forum)"), std::string::npos);
    SetAddressOpener(previous);
}

TEST_F(FrameInfoMenusTest, FavouritesNeedTheirFile) {
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28510));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("资讯收藏夹是空的,不能打开。", boxes.calls[0].text);
}

namespace {
struct ShownList {
    std::string title, listName;
    size_t bytes = 0;
    int mode = 0;
};
std::vector<ShownList>& ShownLists() {
    static std::vector<ShownList> lists;
    return lists;
}
bool RecordShown(CWnd*, const char* title, const char* listName, const std::vector<BYTE>& records, int mode) {
    ShownLists().push_back({title, listName, records.size(), mode});
    return true;
}
}  // namespace

// The menu's own commands each do something the trader sees: a window that
// is not there yet says so, the commentary lists say when there is none.
TEST_F(FrameInfoMenusTest, WindowCommandsOpenTheirWindowOrSaySo) {
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28509));
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28502));
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_EQ("“资讯检索”窗口尚未提供。", boxes.calls[0].text);
    EXPECT_EQ("“资讯提供者设置”窗口尚未提供。", boxes.calls[1].text);
    // The information tree bar opens on the main window, and goes again.
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28508));
    EXPECT_TRUE(IsInfoTreeBarVisible());
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28508));
    EXPECT_FALSE(IsInfoTreeBarVisible());
    ASSERT_EQ(2u, boxes.calls.size());
    // No commentary list.
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28512));
    ASSERT_EQ(3u, boxes.calls.size());
    EXPECT_EQ("没有发现任何实时解盘数据!", boxes.calls[2].text);
    // Two lists of the server settings, one with two records, one missing;
    // an entry that leaves the folder is not read.
    Write("serversetting.ini", "实时解盘-263", "1", "早盘;x");
    Write("serversetting.ini", "实时解盘-264", "1", "午盘");
    Write("serversetting.ini", "实时解盘-264", "2", "..\\..\\Setting\\secret");
    const CString folder = GetInfoSubFolder("实时解盘\\");
    testsupport::WriteFileBytes(path::ToNative((folder + "早盘.fav").str()), std::string(2 * kInfoRecordSize, 'a'));
    ShownLists().clear();
    const InfoRecordListShower previous = SetInfoRecordListShower(&RecordShown);
    EXPECT_TRUE(RunInfoMenuCommand(frame, 28512));
    SetInfoRecordListShower(previous);
    ASSERT_EQ(1u, ShownLists().size());
    EXPECT_EQ("实时解盘", ShownLists()[0].title);
    EXPECT_EQ(45, ShownLists()[0].mode);
    EXPECT_EQ(2u * kInfoRecordSize, ShownLists()[0].bytes);
    // An id without a command is not taken.
    EXPECT_FALSE(RunInfoMenuCommand(frame, 28491));
}

// 网上F10 pops up the online stock information of InfoTree.ini, separators
// kept, and opens the chosen item; without any it says so.
TEST_F(FrameInfoMenusTest, OnlineStockInformationPopsUpItsItems) {
    EXPECT_TRUE(RunStockInfoCommand(frame, 28696));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("没有设置网上个股资料。", boxes.calls[0].text);
    Write("InfoTree.ini", "网上个股资料", "公司公告", "http://a/%s;url");
    Write("InfoTree.ini", "网上个股资料", "菜单分割条", "x");
    Write("InfoTree.ini", "网上个股资料", "空", "");
    Write("InfoTree.ini", "网上个股资料", "研究报告", "http://b/;url");
    Write("InfoTree.ini", "资讯", "要闻", "http://c/;url");
    std::vector<CString> shown;
    SetPopupTracker([&](const PopupRequest& request) {
        shown = testsupport::PopupTexts(request);
        return 2u;
    });
    EXPECT_TRUE(RunStockInfoCommand(frame, 28696));
    SetPopupTracker(nullptr);
    EXPECT_EQ((std::vector<CString>{"公司公告", "", "研究报告"}), shown);
    EXPECT_EQ((std::vector<std::pair<WPARAM, std::string>>{{4107, "http://b/"}}), frame->links);
    // The ids of the range the frame does not serve are left to others.
    EXPECT_FALSE(RunStockInfoCommand(frame, 28700));
}

// 57669 switches the context-help mode on and off again.
TEST_F(FrameInfoMenusTest, ContextHelpTogglesItsMode) {
    CEnvironment* env = GetEnvironment();
    ASSERT_NE(env, nullptr);
    env->ClearOptionMask(0x10000000, 0);
    RunContextHelp(frame);
    EXPECT_TRUE(env->TestOptionMask(0x10000000, 0));
    RunContextHelp(frame);
    EXPECT_FALSE(env->TestOptionMask(0x10000000, 0));
}

TEST_F(FrameInfoMenusTest, UpdatesFollowTheFiles) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 28502, "资讯设置");
    menu.AppendMenu(MF_STRING, 28574, "外部连接");
    menu.AppendMenu(MF_STRING, 28573, "无定义");
    struct State {
        BOOL enabled, routed;
    };
    auto update = [&](UINT index) {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nIndex = index;
        ui.m_nID = menu.GetMenuItemID(static_cast<int>(index));
        ui.m_nIndexMax = static_cast<UINT>(menu.GetMenuItemCount());
        ui.m_bEnabled = TRUE;
        UpdateInfoMenu(frame, &ui);
        return State{ui.m_bEnabled, ui.m_bContinueRouting};
    };
    EXPECT_FALSE(update(0).enabled) << "no infopath.ini";
    Write("infopath.ini", "甲", "a", "1");
    EXPECT_FALSE(update(0).enabled) << "one section";
    Write("infopath.ini", "乙", "a", "1");
    EXPECT_TRUE(update(0).enabled);
    // The links' placeholder stays without keys, and gives way to them.
    update(1);
    EXPECT_EQ(3, menu.GetMenuItemCount());
    WritePrivateProfileString("外部超连接设置", "行情站", "http://q/;url", GetMainProfilePath());
    WritePrivateProfileString("外部超连接设置", "论坛", "http://f/;url", GetMainProfilePath());
    update(1);
    ASSERT_EQ(4, menu.GetMenuItemCount());
    EXPECT_EQ(0xFFFFFFFFu, menu.GetMenuState(28574, MF_BYCOMMAND));
    CString text;
    menu.GetMenuString(28576, text, MF_BYCOMMAND);
    EXPECT_EQ("论坛", text);
    // The added main menus' placeholder is the main frame's.
    EXPECT_TRUE(update(1).routed);
}

TEST_F(FrameInfoMenusTest, ServiceMenuFollowsRightSeven) {
    Write("ServiceTree.ini", "服务", "在线客服", "http://svc/;url");
    Write("ServiceTree.ini", "服务", "空项", "");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 41122, "用户服务");
    auto build = [&] {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nID = 41122;
        ui.m_nIndex = 0;
        ui.m_nIndexMax = static_cast<UINT>(menu.GetMenuItemCount());
        main->BuildServiceMenu(&ui);
        std::vector<std::string> texts;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.push_back(text.GetString());
        }
        return texts;
    };
    EXPECT_EQ(std::vector<std::string>{"请登录!用户功能限制"}, build());
    // The menu's update walk leaves the notice greyed.
    UpdateMenuCommands(&menu, main, TRUE);
    ASSERT_EQ(1, menu.GetMenuItemCount());
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
    GetLoginValues().EditRights([](RightsTable& rights) { rights.AddFunction(7); });
    ASSERT_TRUE(GetLoginValues().IsFunctionAllowed(7));
    EXPECT_EQ(std::vector<std::string>{"在线客服"}, build());
    EXPECT_TRUE(RunServiceMenuCommand(frame, 41123));
    EXPECT_EQ((std::vector<std::pair<WPARAM, std::string>>{{4107, "http://svc/"}}), frame->links);

    // Each time the menu opens it is built again from its first item, which
    // is no longer the placeholder: a new entry of the file shows, and the
    // item after the service entries keeps its place.
    menu.AppendMenu(MF_STRING, 28573, "无定义");
    Write("ServiceTree.ini", "服务", "投诉建议", "http://fb/;url");
    auto walk = [&] {
        UpdateMenuCommands(&menu, main, TRUE);
        std::vector<std::string> texts;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.push_back(text.GetString());
        }
        return texts;
    };
    EXPECT_EQ((std::vector<std::string>{"在线客服", "投诉建议", "无定义"}), walk());
    EXPECT_EQ((std::vector<std::string>{"在线客服", "投诉建议", "无定义"}), walk());
    // Without right 7 again: the notice; with it and an empty file a greyed
    // entry keeps the place for the next build.
    GetLoginValues().ClearRights();
    EXPECT_EQ((std::vector<std::string>{"请登录!用户功能限制", "无定义"}), walk());
    GetLoginValues().EditRights([](RightsTable& rights) { rights.AddFunction(7); });
    Write("ServiceTree.ini", "服务", "在线客服", "");
    Write("ServiceTree.ini", "服务", "投诉建议", "");
    EXPECT_EQ((std::vector<std::string>{"用户服务", "无定义"}), walk());
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
    Write("ServiceTree.ini", "服务", "在线客服", "http://svc/;url");
    EXPECT_EQ((std::vector<std::string>{"在线客服", "无定义"}), walk());
}

TEST_F(FrameInfoMenusTest, MissingHelpFileNeedsAConnection) {
    boxes.QueueResult(IDYES);
    EXPECT_TRUE(RunHelpCommand(frame, 30448));
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_EQ("帮助文件不存在，是否下载？", boxes.calls[0].text);
    EXPECT_EQ("由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！", boxes.calls[1].text);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(nullptr, LoginWaitDialog());
}

// Connected, Yes asks the server for the help file once and shows the wait
// dialog.
TEST_F(FrameInfoMenusTest, MissingHelpFileIsAskedFromTheServerWhenConnected) {
    ASSERT_NE(GetCommManager()->GetConnection(1), nullptr);
    SetClassConnected(1, 1);
    boxes.QueueResult(IDYES);
    EXPECT_TRUE(RunHelpCommand(frame, 30448));
    SetClassConnected(-1, 0);
    ASSERT_EQ(1u, boxes.calls.size());
    ASSERT_EQ(1u, sent.size());
    ASSERT_NE(nullptr, LoginWaitDialog());
    EXPECT_EQ(CString("正在下载帮助，正常情况下请别退出..."), LoginWaitDialog()->GetStatusText());
    EXPECT_EQ(kWaitBackgroundJob, LoginWaitDialog()->m_nKind);
}

}  // namespace
