/*
 * Drives a real main frame through window messages and checks what comes back, what reaches its
 * page frames and which pop-ups open. A test usually makes a recording page frame, sends a message
 * to the main frame and then reads the recorders. Message boxes, HTML pop-ups and commands are
 * recorded rather than opened, so nothing waits for a user. The environment, the account settings,
 * the markets and the popup openers outlive a single test. Whatever a test changes in them has to
 * be put back before it ends, or the next test starts from different state.
 */
#include <cstring>
#include <memory>
#include <string>

#include "app/ui/HtmlPopups.h"
#include "app/RequestSerial.h"
#include "chart/framework/PaneRequests.h"
#include "comm/RequestSending.h"
#include "platform/Time.h"
#include "app/Environment.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "frames/ConnectionStatus.h"
#include "chart/framework/FrameLookup.h"
#include "frames/MainMenus.h"
#include "chart/framework/PageNameMap.h"
#include "app/AccountSettings.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;
using marketfixtures::MakeCode;

namespace {

struct MainFrameTest : MainFrameFixture {};

// No page frame is made here, and that is the condition under test: the same lost connection
// message that opens a box further down must open none. The compile data message still answers,
// because its reply comes from the environment and needs no page.
TEST_F(MainFrameTest, WithoutPageFrameStatusIsDroppedAndLibraryRequestStillAnswered) {
    EXPECT_EQ(0, main->SendMessage(g_uMsgCommData, kStatusConnectionLost, 10));
    EXPECT_TRUE(boxes.calls.empty());
    int shared = 0;
    const std::vector<void*> before = GetEnvironment()->m_sharedObjects;
    // The answer is the address of the vector's own storage, so the comparison has to run while
    // this one-element list is in place. The element points at a local variable, and the old list
    // must return before the test ends.
    GetEnvironment()->m_sharedObjects = {&shared};
    EXPECT_EQ(reinterpret_cast<LRESULT>(GetEnvironment()->m_sharedObjects.data()),
              main->SendMessage(g_uMsgCompileData, 0, 0));
    GetEnvironment()->m_sharedObjects = before;
    EXPECT_EQ(0, main->SendMessage(g_uMsgCompileData, 0x10001, reinterpret_cast<LPARAM>("600000")));
    EXPECT_EQ(0, FormulaDataCallback(0x10001, reinterpret_cast<LPARAM>("600000")));
}

TEST_F(MainFrameTest, ForwardedMessagesKeepOrDropTheAnswer) {
    RecordingChild* child = NewChild();
    child->answer = 77;
    // The page answers 77 to everything, so an expected 0 means the main frame passed the message
    // on but kept the answer to itself. The table holds addresses, so each message number is read
    // when it is sent.
    const struct {
        const UINT* message;
        LRESULT expected;
    } cases[] = {
        {&g_uMsgCommData, 77},          {&g_uMsgWindowDataExchange, 0}, {&g_uMsgCompileDragData, 77},
        {&g_uMsgDownloadVq, 77},        {&g_uMsgGetNuvMain, 77},        {&g_uMsgMenuSelect, 77},
        {&g_uMsgDownloadData, 77},      {&g_uMsgDownloadDataOther, 0},  {&g_uMsgInfoRequest, 0},
        {&g_uMsgAllMenu, 77},
    };
    for (const auto& c : cases) {
        // Emptied each round so that the size check below counts this message alone and proves it
        // was forwarded exactly once.
        child->received.clear();
        EXPECT_EQ(c.expected, main->SendMessage(*c.message, 3, 0x1234)) << *c.message;
        ASSERT_EQ(1u, child->received.size()) << *c.message;
        EXPECT_EQ(*c.message, child->received[0].message);
        EXPECT_EQ(3u, child->received[0].wParam);
        EXPECT_EQ(0x1234, child->received[0].lParam);
    }
}

TEST_F(MainFrameTest, CompileUpdateDataReachesEveryPageFrameButNeverTheMainFrame) {
    RecordingChild* first = NewChild();
    RecordingChild* second = NewChild();
    first->answer = 1;
    second->answer = 2;
    // The pages answer 1 and 2, and the broadcast returns 2, the answer of the page made last.
    EXPECT_EQ(2, main->SendMessage(g_uMsgCompileUpdateData, 5, 6));
    EXPECT_EQ(1, first->Count(g_uMsgCompileUpdateData));
    EXPECT_EQ(1, second->Count(g_uMsgCompileUpdateData));
    // A frame closed before the broadcast is skipped.
    first->DestroyWindow();
    EXPECT_EQ(2, main->SendMessage(g_uMsgCompileUpdateData, 5, 6));
    EXPECT_EQ(2, second->Count(g_uMsgCompileUpdateData));
}

TEST_F(MainFrameTest, LostConnectionTellsTheUserAndReconnectsWithoutForwarding) {
    RecordingChild* child = NewChild();
    // Error 10 is the case that names the permitted place in its text. Other numbers get the
    // general network text with the number filled in, as error 5 does below.
    GetEnvironment()->m_permittedPlace = "上海";
    EXPECT_EQ(0, main->SendMessage(g_uMsgCommData, kStatusConnectionLost, 10));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("您的帐号只能使用于 \" 上海 \"！"), boxes.calls[0].text);
    EXPECT_EQ(CString("提示"), boxes.calls[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONSTOP), boxes.calls[0].type);
    EXPECT_EQ(main->GetSafeHwnd(), boxes.calls[0].owner);
    // The page is told to reconnect once per lost connection, whichever text was shown, so the
    // count is 1 here and 2 after the second message.
    EXPECT_EQ(1, child->m_reconnects);
    main->SendMessage(g_uMsgCommData, kStatusConnectionLost, 5);
    EXPECT_EQ(CString("网络中断，请重新连接服务器(Error:5)！"), boxes.calls[1].text);
    EXPECT_EQ(2, child->m_reconnects);
    EXPECT_EQ(0, child->Count(g_uMsgCommData));
    // Other status codes are taken; an answer (wParam 0) goes on.
    main->SendMessage(g_uMsgCommData, kStatusNotice, 0);
    // The count checked next is 1 after two messages. Had the notice been forwarded as well, it
    // would be 2.
    main->SendMessage(g_uMsgCommData, 0, 0);
    EXPECT_EQ(1, child->Count(g_uMsgCommData));
    // The place lives in the shared environment and would otherwise show up in later tests.
    GetEnvironment()->m_permittedPlace = "";
}

// The account events' pop-ups, recorded in place of the HTML dialogs.
struct RecordedPopups {
    std::vector<std::string> messages, coinErrors;
    std::vector<int> userInfo;
    int coinCloses = 0;
    // Member initialisers run before the constructor body, so this copy holds the real openers
    // before they are replaced.
    HtmlPopupOpeners saved = GetHtmlPopupOpeners();
    RecordedPopups() {
        HtmlPopupOpeners& o = GetHtmlPopupOpeners();
        // The comma expression records the call and then yields TRUE as the opener's answer. The
        // lambdas hold this object's address, so it must not be copied or moved while they are
        // installed.
        o.showMessage = [this](const char* text) { return messages.emplace_back(text), TRUE; };
        o.showCoinError = [this](const char* text) { return coinErrors.emplace_back(text), TRUE; };
        o.showUserInfo = [this](int flag) { return userInfo.push_back(flag), TRUE; };
        o.closeCoin = [this] { return ++coinCloses, TRUE; };
    }
    // Without this the global openers would keep lambdas that point at a destroyed object.
    ~RecordedPopups() { GetHtmlPopupOpeners() = saved; }
};

TEST_F(MainFrameTest, AccountRecordIsReadWithinItsLength) {
    NewChild();
    GetAccountSettings().clear();
    RecordedPopups popups;
    struct Shown {
        std::string title;
        uint32_t count;
        BYTE lastByte;
    };
    std::vector<Shown> lists;
    // Removes the list callback even when a failed ASSERT leaves the test early. It is declared
    // after the vector the callback writes to, so it is destroyed first and the callback cannot
    // outlive its target.
    struct Uninstall {
        ~Uninstall() { CoinDetailList() = nullptr; }
    } uninstall;
    CoinDetailList() = [&lists](const std::string& title, const BYTE* entries, uint32_t count) {
        // Reading the last byte of the last entry shows where the entries start and how long they
        // are. With 2 entries of 304 bytes from byte 152, it is byte 152 + 608 - 1 = 759, the
        // record's final byte.
        lists.push_back({title, count, entries[count * kCoinDetailEntrySize - 1]});
    };
    // Layout used here: the kind at byte 4, the account name at 16, the entry count at 148 and the
    // entries from 152. Two entries make 760 bytes.
    std::vector<BYTE> record(152 + 2 * 304, 0);
    const int32_t kind = 3, count = 2;
    std::memcpy(&record[4], &kind, 4);
    std::memcpy(&record[16], "acct", 4);
    std::memcpy(&record[148], &count, 4);
    record.back() = 0x5A;
    AccountRecordRef ref{record.data(), static_cast<uint32_t>(record.size())};
    main->SendMessage(g_uMsgCommData, kStatusAccountRecord, reinterpret_cast<LPARAM>(&ref));
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ("账号 \"acct\" 金币消费明细", lists[0].title);
    EXPECT_EQ(2u, lists[0].count);
    EXPECT_EQ(0x5A, lists[0].lastByte) << "the entries are the record's own, from byte 152";
    // A count larger than the entries present, and a record cut short: nothing.
    ref.length = 152 + 304;
    main->SendMessage(g_uMsgCommData, kStatusAccountRecord, reinterpret_cast<LPARAM>(&ref));
    // Six bytes end in the middle of the kind field, which covers bytes 4 to 7, so not even the
    // kind can be read.
    ref.length = 6;
    main->SendMessage(g_uMsgCommData, kStatusAccountRecord, reinterpret_cast<LPARAM>(&ref));
    EXPECT_EQ(1u, lists.size());
    // Without the list window the frame says so.
    CoinDetailList() = nullptr;
    // The full length is restored so that the missing list window is the sole reason nothing is
    // listed.
    ref.length = static_cast<uint32_t>(record.size());
    main->SendMessage(g_uMsgCommData, kStatusAccountRecord, reinterpret_cast<LPARAM>(&ref));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("“金币消费明细”窗口尚未提供。"), boxes.calls[0].text);

    // Kind 2: the wide text at 420 with its length at 416.
    const std::u16string wide = u"等级=2|到期=20251231";
    // The length field counts 16-bit units, not bytes. The text has 16 of them, so it takes 32
    // bytes and the record is 420 + 32 = 452 bytes long.
    std::vector<BYTE> user(420 + 2 * wide.size(), 0);
    const int32_t two = 2, coins = 321, chars = static_cast<int32_t>(wide.size());
    std::memcpy(&user[4], &two, 4);
    std::memcpy(&user[412], &coins, 4);
    std::memcpy(&user[416], &chars, 4);
    const int32_t flag = 7;
    std::memcpy(&user[144], &flag, 4);
    std::memcpy(&user[420], wide.data(), 2 * wide.size());
    AccountRecordRef userRef{user.data(), static_cast<uint32_t>(user.size())};
    main->SendMessage(g_uMsgCommData, kStatusAccountRecord, reinterpret_cast<LPARAM>(&userRef));
    // The wide text arrives as narrow strings and is split into pairs, which replace the settings
    // cleared at the start. The number at byte 412 goes to the environment and the one at 144 to
    // the user page.
    EXPECT_EQ((AccountSettings{{"等级", "2"}, {"到期", "20251231"}}), GetAccountSettings());
    EXPECT_EQ(321, GetEnvironment()->m_loginValue2);
    EXPECT_EQ(1, popups.coinCloses) << "the coin pop-up closes";
    EXPECT_EQ(std::vector<int>{7}, popups.userInfo);
    // Any other kind closes the coin pop-up and shows the error page.
    const int32_t five = 5;
    // The record is patched in place. Its size does not change, so the pointer held by the
    // reference stays valid.
    std::memcpy(&user[4], &five, 4);
    main->SendMessage(g_uMsgCommData, kStatusAccountRecord, reinterpret_cast<LPARAM>(&userRef));
    EXPECT_EQ(2, popups.coinCloses);
    EXPECT_EQ(std::vector<std::string>{"等级=2|到期=20251231"}, popups.coinErrors);
    std::memcpy(&user[4], &two, 4);
    // A text length past the record's end shows nothing and keeps the settings.
    GetAccountSettings().clear();
    // 100 units would need 200 bytes, up to byte 620 of a 452-byte record. The settings are
    // cleared first so that any pair stored by mistake would be seen.
    const int32_t tooMany = 100;
    std::memcpy(&user[416], &tooMany, 4);
    main->SendMessage(g_uMsgCommData, kStatusAccountRecord, reinterpret_cast<LPARAM>(&userRef));
    EXPECT_TRUE(GetAccountSettings().empty());
    EXPECT_EQ(1u, popups.userInfo.size());
    GetEnvironment()->m_loginValue2 = 0;
}

TEST(AccountSettingsTest, PairsAreSplitAtBarsAndTheFirstEquals) {
    struct Case {
        const char* text;
        // The number of pairs stored, not of distinct keys: "a=1|a=3" gives 2 although one key
        // remains.
        int stored;
        AccountSettings settings;
    } cases[] = {
        {"a=1|b=2", 2, {{"a", "1"}, {"b", "2"}}},
        {"a=1|a=3", 2, {{"a", "3"}}},              // the later value wins
        {"url=x?a=b||=v|bare|c=", 2, {{"url", "x?a=b"}, {"c", ""}}},
        {"", 0, {}},
    };
    // The third row mixes the odd pieces. An empty piece, one with no key and one with no equals
    // sign are skipped, "c=" is kept with an empty value, and the url keeps its second equals
    // sign, so 2 pairs are stored.
    for (const Case& c : cases) {
        AccountSettings settings;
        EXPECT_EQ(c.stored, ParseAccountSettings(c.text, &settings)) << c.text;
        EXPECT_EQ(c.settings, settings) << c.text;
    }
    // Without a place for the result nothing is stored and the count is 0, even though the text
    // holds a good pair.
    EXPECT_EQ(0, ParseAccountSettings("a=1", nullptr));
}

TEST_F(MainFrameTest, PromptListShowsItsLastTextAndIsNotForwarded) {
    RecordingChild* child = NewChild();
    RecordedPopups popups;
    // Kind 1 with at least one text is what opens the page. The records below break one of these
    // conditions at a time.
    PromptListRecord prompts{1, {"第一条", "最后一条"}};
    EXPECT_EQ(0, main->SendMessage(g_uMsgCommData, kStatusPromptList, reinterpret_cast<LPARAM>(&prompts)));
    EXPECT_EQ(std::vector<std::string>{"最后一条"}, popups.messages);
    // Another kind, an empty list or no record at all: no page.
    PromptListRecord other{2, {"x"}}, empty{1, {}};
    const PromptListRecord* records[] = {&other, &empty, nullptr};
    for (const PromptListRecord* record : records)
        main->SendMessage(g_uMsgCommData, kStatusPromptList, reinterpret_cast<LPARAM>(record));
    EXPECT_EQ(1u, popups.messages.size());
    EXPECT_EQ(0, child->Count(g_uMsgCommData));
}

// The hex digits of wParam are the decimal stock code: 0x600000 reads as "600000", and 0x600 is
// padded to six digits as "000600". The two stocks sit in different markets, so the search has to
// cover both. The page then receives the stock through the drag message.
TEST_F(MainFrameTest, ShowStockRequestsLookUpTheHexCode) {
    ClearMarkets();
    marketfixtures::AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行")});
    marketfixtures::AddMarket(0x1200, {MakeCode(0x1201, "000600", "建投能源")});
    RecordingChild* child = NewChild();
    const struct {
        UINT message;
        WPARAM code;
        const char* text;
    } cases[] = {{WM_USER + 6, 0x600000, "600000"}, {g_uMsgUserPlus6, 0x600, "000600"}};
    for (const auto& c : cases) {
        child->received.clear();
        EXPECT_EQ(0, main->SendMessage(c.message, c.code, 0));
        ASSERT_EQ(1u, child->received.size());
        EXPECT_EQ(g_uMsgCompileDragData, child->received[0].message);
        EXPECT_EQ(0x1000u, child->received[0].wParam);
        EXPECT_EQ(c.text, child->labelCode);
    }
    ClearMarkets();
}

// Both the window call and the raw WM_SETTEXT are tried, since either could bring a document title
// into the caption.
TEST_F(MainFrameTest, CaptionChangesOnlyThroughTheClientTitle) {
    main->SetClientTitle("终端", TRUE);
    main->SetWindowText("文档标题");
    CString text;
    main->GetWindowText(text);
    EXPECT_EQ(CString("终端"), text);
    main->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("别的"));
    main->GetWindowText(text);
    EXPECT_EQ(CString("终端"), text);
}

TEST_F(MainFrameTest, MessagingWindowNumberIsReadWithinTheGivenBytes) {
    RecordingChild* child = NewChild();
    // The handle travels as decimal text. The first row gives the length of the number alone and
    // must find the page window, although more digits follow in the buffer.
    const std::string number = std::to_string(reinterpret_cast<uintptr_t>(child->GetSafeHwnd()));
    const std::string longer = number + "999";  // the bytes behind cbData are not part of the number
    const struct {
        std::string data;
        DWORD size;
        LRESULT result;
        bool stored;
    } cases[] = {{longer, static_cast<DWORD>(number.size()), 1, true},
                 {longer, static_cast<DWORD>(longer.size()), 0, false},
                 {"0", 1, 0, false},
                 {"abc", 3, 0, false}};
    for (const auto& c : cases) {
        COPYDATASTRUCT copy{1000, c.size, const_cast<char*>(c.data.data())};
        EXPECT_EQ(c.result, main->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy))) << c.data;
        // The rows share one environment, so order matters: the second row runs after a window was
        // stored and shows that a refused number clears it to null.
        EXPECT_EQ(c.stored ? child->GetSafeHwnd() : nullptr, GetEnvironment()->m_hMessagingWindow) << c.data;
    }
}

TEST_F(MainFrameTest, FrameKeysAreTakenBeforeAccelerators) {
    RecordingChild* child = NewChild();
    struct KeyView : CView {
        std::vector<UINT> keys;
        void OnDraw(CDC*) override {}
        void OnSysKeyDown(UINT key, UINT, UINT) override { Keep(key); }
        void OnKeyDown(UINT key, UINT, UINT) override { Keep(key); }
        void Keep(UINT key) {
            // Simulated shortcuts press the modifier keys too. They are left out so that the list
            // holds just the keys of interest.
            if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) keys.push_back(key);
        }
    };
    // Made with new and not deleted here, because MFC views delete themselves together with their
    // window.
    auto* view = new KeyView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), child, 1));
    child->SetActiveView(view);
    view->SetFocus();
    constexpr UINT kAcceleratorId = 900;
    // The first three entries compete with keys the frame handles itself. Should an accelerator
    // win, its command, 31001 to 31003, would turn up in the recorded list.
    RegisterAcceleratorResource(kAcceleratorId, {{FVIRTKEY | FCONTROL | FSHIFT, 'P', 31001},
                                                 {FVIRTKEY | FCONTROL | FSHIFT, 'Q', 31002},
                                                 {FVIRTKEY, VK_F10, 31003},
                                                 {FVIRTKEY | FCONTROL | FSHIFT, 'R', 31004}});
    main->m_hAccelTable = LoadAccelerators(nullptr, kAcceleratorId);
    SimulateKey(view, 'P', "", true, true);
    SimulateKey(view, 'Q', "", true, true);
    SimulateKey(view, VK_F10);
    SimulateKey(view, 'R', "", true, true);  // an ordinary accelerator still works
    ProcessPendingEvents();
    // Ctrl+Shift+P and Q appear neither as commands nor as keys in the view, while F10 is handed
    // to the view. The fourth shortcut shows that the table is really in use.
    EXPECT_EQ(std::vector<UINT>{31004}, main->commands);
    EXPECT_EQ(std::vector<UINT>{static_cast<UINT>(VK_F10)}, view->keys);
    ReleaseSimulatedKeys();
}

// The shortcuts the menus show reach their commands from a page; typed into
// a window of its own (a dialog's edit) they stay there.
TEST_F(MainFrameTest, TheMenusShortcutsReachTheirCommandsFromThePagesOnly) {
    RegisterMainFrameResources();
    main->m_hAccelTable = LoadAccelerators(nullptr, 128);
    main->onlyRecord = true;  // the dialogs the commands open would wait for a user
    RecordingChild* child = NewChild();
    auto owned = std::make_unique<CWnd>();  // a plain window object is not deleted with its window
    CWnd* view = owned.get();
    ASSERT_TRUE(view->CreateEx(0, nullptr, "v", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), child, 1));
    view->SetFocus();
    struct Case {
        int key;
        bool ctrl, alt;
        UINT command;
        // Comes last with a default so that the rows without Shift can leave it out.
        bool shift = false;
    } cases[] = {{'F', true, false, 30006}, {'I', true, false, 29862}, {'Z', true, false, 29998},
                 {'R', true, false, 30045}, {'M', true, false, 29856}, {'X', true, false, 29797},
                 {'S', true, false, 29878}, {VK_RETURN, false, true, 29996}, {'1', false, true, 29858},
                 {VK_F11, true, true, 26106, true}};  // the version file
    for (const Case& c : cases) {
        main->commands.clear();
        SimulateKey(view, c.key, "", c.shift, c.ctrl, c.alt);
        ProcessPendingEvents();
        EXPECT_EQ(std::vector<UINT>{c.command}, main->commands) << c.key;
    }
    CWnd dialog;  // owned by the main window, as dialogs are
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), main, 0));
    main->commands.clear();
    // Ctrl+X gave command 29797 from the page a moment ago. From the dialog it must give none,
    // although the main window owns the dialog.
    SimulateKey(&dialog, 'X', "", false, true);
    ProcessPendingEvents();
    EXPECT_TRUE(main->commands.empty());
    dialog.DestroyWindow();
    ReleaseSimulatedKeys();
}

TEST_F(MainFrameTest, CloseOtherFramesKeepsTheMainWindowAndTheKeptFrame) {
    RecordingChild* first = NewChild();
    RecordingChild* second = NewChild();
    RegisterFrameByPageName("first", first);  // page frames close while another page is open
    RegisterFrameByPageName("second", second);
    // The handles are read beforehand because a closed frame's object can no longer be asked for
    // its own.
    HWND firstWindow = first->GetSafeHwnd(), secondWindow = second->GetSafeHwnd();
    // The answer counts the closed frames: the first one, and neither the kept frame nor the main
    // window.
    EXPECT_EQ(1, CloseOtherFrames(second));
    EXPECT_FALSE(::IsWindow(firstWindow));
    EXPECT_TRUE(::IsWindow(secondWindow));
    EXPECT_TRUE(::IsWindow(main->GetSafeHwnd()));
    EXPECT_FALSE(IsClosingOtherFrames());
}

}  // namespace

namespace {

TEST_F(MainFrameTest, OnlyAMaximisedFrameKeepsACaptionStyle) {
    main->ShowWindow(SW_SHOWMAXIMIZED);
    // WS_CAPTION is made of two style bits, so the masked value is compared with the whole
    // constant. A plain truth test would pass with one bit set.
    EXPECT_EQ(static_cast<DWORD>(WS_CAPTION), main->GetStyle() & WS_CAPTION);
    main->ShowWindow(SW_RESTORE);
    MINMAXINFO info{};
    // A deliberately small size, so that the values read back can only come from the frame raising
    // them.
    info.ptMinTrackSize = {100, 100};
    main->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The frame never shrinks so far that its bars and panels cover each
    // other: the menu bar keeps its titles beside the top bar's buttons.
    EXPECT_EQ(920, info.ptMinTrackSize.x);
    EXPECT_EQ(600, info.ptMinTrackSize.y);
    EXPECT_EQ(0u, main->GetStyle() & WS_CAPTION);
}

}  // namespace

// The answer sweep asks again only while a server link is open: without
// one the request would reach the local store, whose stored day replaced
// the live values the board kept after 断开连接.
TEST_F(MainFrameTest, TheAnswerSweepAsksAgainOnlyWhileAServerLinkIsOpen) {
    timeutil::ScopedTestClock clock(1'700'000'000'000);
    CPaneRequests pane;
    int asked = 0;
    pane.SetAskAgain({}, [&asked] { ++asked; });
    std::vector<BYTE> packet(24, 0);
    packet[0] = 0x01;
    packet[1] = 0x02;
    packet[2] = static_cast<BYTE>(NextRequestSerial(1));
    std::memcpy(packet.data() + 10, "600000", 6);
    pane.Note(packet);
    // Moves the clock exactly to the answer limit, so the noted request is already due at both
    // sweeps and the server link is the one thing that differs between them.
    clock.Advance(CPaneRequests::kAnswerBoundMs);
    constexpr WPARAM kAnswerSweepTimer = 103;

    main->SendMessage(WM_TIMER, kAnswerSweepTimer, 0);
    EXPECT_EQ(asked, 0) << "no link: nothing asked of the local store";

    SetServerRequestRecorder([](const void*, int, int, int) { return 1; });  // a link takes the requests
    main->SendMessage(WM_TIMER, kAnswerSweepTimer, 0);
    SetServerRequestRecorder(nullptr);
    // One request after the second sweep also shows that the first sweep left the unanswered
    // request waiting instead of dropping it.
    EXPECT_EQ(asked, 1);
}

