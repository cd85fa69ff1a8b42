// The main window's trading bar: made and toggled through the frames'
// access, it starts the trading program with its handle, lists the
// contracts the program trades while shown, and talks to the program over
// its channel: the program's kind 5 makes the channel the trade link, the
// quotes of the next answer reach the program, and a message over 64 KiB
// ends the channel.
#include "dialogs/trading/DlgToolBarInfoXiaDan.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/dock/BizContnrDll.h"
#include "controls/NuvListCtrlBase.h"
#include "data/StockInfo.h"
#include "dialogs/trading/TradingInterface.h"
#include "dialogs/trading/TradingProgramChannel.h"
#include "frames/FrameBarFactory.h"
#include "frames/TradingBarShow.h"
#include "platform/GuiTask.h"
#include "platform/LocalCopyData.h"
#include "platform/LocalSocketAddress.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// An invented window number. ProgramPeer listens on the socket path derived from it, and the tests
// announce the same number to the bar, so both must agree for messages to arrive.
constexpr uint32_t kProgramWindow = 0x4ABC0001;

// Runs the bar in a real frame window, with one contract in the market and the program's settings
// in the scratch home folder. The login record, the trade link and the bar maker are global, so
// they are set or cleared around each case.
class TradingBarTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        marketfixtures::AddMarket(0x4100, {marketfixtures::MakeCode(0x4101, "IF0905", "沪深0905")}, "股指");
        // Lists one known contract in two spellings and one unknown code, so the bar's item list
        // has to hold two entries, both for IF0905.
        testsupport::WriteFileBytes(home + "Exchange/Setting/Config.ini",
                                    "[CodeList]\r\nIF0905=1\r\nif0905=1\r\nXX9999=1\r\n");
        main = new CFrameWnd;
        ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
        // Kept apart from the pointer because the frame object is gone once its window is
        // destroyed, while a window handle can still be tested.
        mainWindow = main->m_hWnd;
        app.m_pMainWnd = main;
        SetTradingBarMaker(&MakeTradingBar);
        GetTradeLoginRecord() = TradeLoginRecord{};
    }
    void TearDown() override {
        // A frame deletes itself when its window goes: a case may have
        // destroyed it already.
        if (::IsWindow(mainWindow)) main->DestroyWindow();
        app.m_pMainWnd = nullptr;
        TakePendingQuit();  // the main window going asked the (absent) loop to end
        SetTradingBarMaker(nullptr);
        SetTradeLink(nullptr);
        GetTradeLoginRecord() = TradeLoginRecord{};
        StoreTest::TearDown();
    }
    // Null while no bar exists, so tests that use the result directly must have shown the bar
    // first.
    CDlgToolBarInfoXiaDan* Bar() { return dynamic_cast<CDlgToolBarInfoXiaDan*>(FindTradingBar()); }
    // The stored choice, or -1 when the key has not been written.
    int Key() { return GetPrivateProfileInt("选项", "是否显示交易框", -1, GetDirectory(DIR_SETTING) + "FilterMenu.cfg"); }
    // A message of the program: the sending window (0 here), then the record.
    static std::vector<uint8_t> FromProgram(const void* record, size_t size) {
        // Zero filling leaves the four leading bytes as sender 0; the record follows them.
        std::vector<uint8_t> bytes(4 + size, 0);
        std::memcpy(bytes.data() + 4, record, size);
        return bytes;
    }
    // One 0x0A01 answer with a record of IF0905 (latest 3512) broadcast to the bar.
    LRESULT Broadcast() {
        // 148 bytes in all: a 20-byte head, then 32 and 96 bytes for the single record. The type
        // is at 0, the count at 16, the code at 20 and the latest price at 20 + 32 + 12 = 64.
        std::vector<uint8_t> bytes(20 + 32 + 96, 0);
        const uint16_t type = 0x0A01;
        std::memcpy(bytes.data(), &type, 2);
        const int32_t count = 1, latest = 3512;
        std::memcpy(bytes.data() + 16, &count, 4);
        const StockCode code = marketfixtures::Code(0x4101, "IF0905");
        std::memcpy(bytes.data() + 20, &code, 8);
        std::memcpy(bytes.data() + 20 + 32 + 12, &latest, 4);
        CommNotify record;
        record.m_state = kCommDataComplete;
        record.m_dwReceived = static_cast<DWORD>(bytes.size());
        record.m_pData = bytes.data();
        // The record and its bytes live on this stack, which is enough since SendMessage returns
        // only after the bar has handled them. A bar must exist.
        return Bar()->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    }

    CWinApp app{"交易框测试"};
    CFrameWnd* main = nullptr;
    HWND mainWindow = nullptr;
};

TEST_F(TradingBarTest, TheCommandTogglesTheBarAndKeepsTheChoiceTheButtonDoesNot) {
    ASSERT_EQ(FindTradingBar(), nullptr);
    // The answer is 1 for shown, 0 for hidden and -1 when no bar could be made.
    EXPECT_EQ(ToggleTradingBar(true), 1);
    ASSERT_NE(Bar(), nullptr);
    EXPECT_TRUE(Bar()->IsWindowVisible());
    EXPECT_EQ(Key(), 1);
    std::vector<void*> items;
    EXPECT_TRUE(CollectTradingBarItems(items));
    ASSERT_EQ(items.size(), 2u) << "IF0905 twice, XX9999 unknown";
    EXPECT_STREQ(static_cast<StockInfo*>(items[0])->m_code.GetCode().GetString(), "IF0905");

    CDlgToolBarInfoXiaDan* made = Bar();
    EXPECT_EQ(ToggleTradingBar(true), 0);
    EXPECT_EQ(Bar(), made) << "hidden, not destroyed";
    EXPECT_FALSE(made->IsWindowVisible());
    EXPECT_EQ(Key(), 0);
    // Emptied first, so that anything found afterwards must come from the hidden bar.
    items.clear();
    EXPECT_FALSE(CollectTradingBarItems(items));
    EXPECT_TRUE(items.empty()) << "a hidden bar's contracts leave the requests";

    EXPECT_EQ(ToggleTradingBar(false), 1);
    // The preceding command stored 0; showing the bar by the button leaves that in place.
    EXPECT_EQ(Key(), 0) << "the button does not write the key";
    SetTradingBarMaker(nullptr);
    main->DestroyWindow();
    EXPECT_EQ(ToggleTradingBar(true), -1) << "no main window, no bar";
}

TEST_F(TradingBarTest, ALoginMakesTheBarOnlyWithTheKeySetAndTheBarTakesTheAccountRecord) {
    // Without the key a login makes no bar, and the account then has no receiver, so sending it
    // reports false.
    ShowTradingBarAfterLogin();
    EXPECT_EQ(FindTradingBar(), nullptr);
    EXPECT_FALSE(SendAccountToTradingBar("trader"));
    WritePrivateProfileString("选项", "是否显示交易框", "1", GetDirectory(DIR_SETTING) + "FilterMenu.cfg");
    ShowTradingBarAfterLogin();
    ASSERT_NE(Bar(), nullptr);
    EXPECT_TRUE(Bar()->IsWindowVisible());
    EXPECT_TRUE(SendAccountToTradingBar("trader"));
    EXPECT_EQ(Bar()->Quotes().TradingWindow(), 0u) << "kind 308 names no window";
}

TEST_F(TradingBarTest, TheBarStartsTheProgramWithItsHandleAndSaysWhenThereIsNone) {
    // The scratch folder holds no program yet. The bar is shown all the same, with program id 0
    // and a status text saying so.
    ASSERT_EQ(ToggleTradingBar(false), 1);
    EXPECT_EQ(Bar()->ProgramId(), 0);
    EXPECT_NE(Bar()->StatusText().Find("未找到交易程序"), -1);
    // Takes the first bar along, so that the next toggle makes a new one, which looks for the
    // program again.
    main->DestroyWindow();

    main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    // No ".exe" on this system, any letter case.
    const std::string program = home + "Exchange/exchange";
    // The script writes its arguments to a relative path. Finding the file in the Exchange folder
    // therefore also shows that the program was started with that folder as its working directory.
    testsupport::WriteFileBytes(program, "#!/bin/sh\necho \"$@\" > args.txt\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_EQ(ToggleTradingBar(false), 1);
    ASSERT_GT(Bar()->ProgramId(), 0);
    EXPECT_NE(Bar()->StatusText().Find("正在启动交易程序"), -1);
    const std::string args = home + "Exchange/args.txt";
    // The shell creates the file before writing to it, so the wait is for content, not for
    // existence.
    ASSERT_TRUE(guitask::WaitServingGui([&] { return !testsupport::ReadFileBytes(args).empty(); },
                                        std::chrono::seconds(10)));
    // With bar handle 5 and process id 42 this would be "/5 /1 /1 /Class:Quote42", ended by the
    // newline echo adds.
    const std::string expected = "/" + std::to_string(HandleFromHwnd(Bar()->GetSafeHwnd())) + " /1 /1 /Class:Quote" +
                                 std::to_string(process::CurrentProcessId()) + "\n";
    EXPECT_EQ(testsupport::ReadFileBytes(args), expected);
}

// The trading program's end: listens for its window, records what comes.
struct ProgramPeer {
    // Taken by the message handler, by Count and by Last, so that the list is not read while a
    // message is being added.
    std::mutex mutex;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> received;
    // Declared last on purpose of lifetime: the handler uses the lock and the list, which are
    // built before the receiver starts and destroyed only after it has gone.
    std::unique_ptr<copydata::Receiver> receiver = copydata::Receiver::Start(
        path::ToNative(CTradingProgramChannel::WindowSocketPath(kProgramWindow).GetString()),
        [this](uint32_t kind, const std::vector<uint8_t>& bytes) {
            std::lock_guard<std::mutex> lock(mutex);
            received.emplace_back(kind, bytes);
            return 1;
        });
    size_t Count(uint32_t kind) {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<size_t>(std::count_if(received.begin(), received.end(),
                                                 [kind](const auto& m) { return m.first == kind; }));
    }
    // Gives a copy of the newest message of that kind, or an empty vector if none came.
    std::vector<uint8_t> Last(uint32_t kind) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->first == kind) return it->second;
        return {};
    }
};

TEST_F(TradingBarTest, TheProgramsChannelCarriesItsWindowLoginAndQuotesUntilAnOversizedMessage) {
    ASSERT_EQ(ToggleTradingBar(false), 1);
    CDlgToolBarInfoXiaDan* bar = Bar();
    ASSERT_NE(bar->Channel(), nullptr);
    ProgramPeer program;
    ASSERT_NE(program.receiver, nullptr);
    // The bar's end of the channel is addressed by its own window handle, just as the program's
    // end is by the announced one.
    const std::string barSocket = path::ToNative(
        CTradingProgramChannel::BarSocketPath(HandleFromHwnd(bar->GetSafeHwnd())).GetString());
    // The bar still answers 1 although it has nowhere to send the quote.
    EXPECT_EQ(Broadcast(), 1);
    EXPECT_EQ(bar->Channel()->Pending(), 0u) << "no window named yet: nothing sent";

    TradeWindowRecord window{};
    window.m_window = kProgramWindow;
    // The length 24 includes the four sender bytes in front of the record.
    ASSERT_TRUE(copydata::Send(barSocket, kTradeWindowKind, FromProgram(&window, sizeof window).data(), 24));
    TradeLoginRecord login{};
    login.m_nState = 2;
    std::strcpy(login.m_szAccount, "8001");
    ASSERT_TRUE(copydata::Send(barSocket, kTradeLoginKind, FromProgram(&login, sizeof login).data(), 4 + sizeof login));
    // Sending does not mean handled: the messages take effect while the GUI is served, so the test
    // waits for both the link and the login state.
    ASSERT_TRUE(guitask::WaitServingGui(
        [&] { return GetTradeLink() == bar->Channel() && GetTradeLoginRecord().m_nState == 2; }, std::chrono::seconds(10)));
    EXPECT_STREQ(GetTradeLoginRecord().m_szAccount, "8001");
    EXPECT_EQ(FindTradingWindow(""), kProgramWindow);

    EXPECT_EQ(Broadcast(), 1);
    ASSERT_TRUE(guitask::WaitServingGui([&] { return program.Count(kTradeQuoteKind) == 1; }, std::chrono::seconds(10)));
    const std::vector<uint8_t> quote = program.Last(kTradeQuoteKind);
    ASSERT_EQ(quote.size(), 4 + sizeof(TradeQuoteRecord));
    uint32_t sender = 0;
    std::memcpy(&sender, quote.data(), 4);
    // In this direction the leading four bytes carry a real sender, the bar's handle.
    EXPECT_EQ(sender, HandleFromHwnd(bar->GetSafeHwnd()));
    TradeQuoteRecord record;
    std::memcpy(&record, quote.data() + 4, sizeof record);
    // Takes exactly six characters, so the comparison does not depend on a terminator in the
    // field.
    EXPECT_EQ(std::string(record.m_code, 6), "IF0905");
    EXPECT_FLOAT_EQ(record.m_fLatest, 3512.0f);

    // 70000 bytes are more than the 65536 that 64 KiB allows.
    const std::vector<uint8_t> big(70000, 1);
    ASSERT_TRUE(copydata::Send(barSocket, 306, big.data(), static_cast<uint32_t>(big.size())));
    ASSERT_TRUE(guitask::WaitServingGui([&] { return bar->Channel()->IsClosed(); }, std::chrono::seconds(10)));
    EXPECT_EQ(GetTradeLink(), nullptr);
    EXPECT_NE(bar->StatusText().Find("已断开"), -1);
    EXPECT_EQ(Broadcast(), 1);
    // The condition is never true, so this serves the GUI for the full 300 ms and gives a stray
    // quote time to arrive before the count is checked.
    guitask::WaitServingGui([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(program.Count(kTradeQuoteKind), 1u) << "nothing sent after the close";
    EXPECT_FALSE(copydata::IsListening(barSocket));
}

// A message whose bytes stop short of its length ends the channel as an
// oversized one does.
TEST_F(TradingBarTest, AMessageCutShortClosesTheChannel) {
    ASSERT_EQ(ToggleTradingBar(false), 1);
    CDlgToolBarInfoXiaDan* bar = Bar();
    ProgramPeer program;
    const std::string barSocket = path::ToNative(
        CTradingProgramChannel::BarSocketPath(HandleFromHwnd(bar->GetSafeHwnd())).GetString());
    TradeWindowRecord window{};
    window.m_window = kProgramWindow;
    ASSERT_TRUE(copydata::Send(barSocket, kTradeWindowKind, FromProgram(&window, sizeof window).data(), 24));
    ASSERT_TRUE(guitask::WaitServingGui([&] { return GetTradeLink() == bar->Channel(); }, std::chrono::seconds(10)));

    // A raw socket is used because the message has to break off in the middle, which a send of a
    // complete buffer would not do.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr;
    socklen_t length;
    localsocket::MakeAddress(barSocket, addr, length);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), length), 0);
    // The head is two 32-bit numbers, the kind and the length to follow. It promises 272 bytes;
    // only 5 are written before the close, so 267 never come.
    const uint32_t head[2] = {kTradeLoginKind, 272};
    ASSERT_EQ(write(fd, head, sizeof head), static_cast<ssize_t>(sizeof head));
    ASSERT_EQ(write(fd, "\0\0\0\0\2", 5), 5);
    close(fd);
    ASSERT_TRUE(guitask::WaitServingGui([&] { return bar->Channel()->IsClosed(); }, std::chrono::seconds(10)));
    EXPECT_EQ(GetTradeLink(), nullptr);
    EXPECT_EQ(GetTradeLoginRecord().m_nState, 0) << "nothing of the cut message is taken";
    EXPECT_EQ(Broadcast(), 1);
    guitask::WaitServingGui([] { return false; }, std::chrono::milliseconds(300));
    // The window had been announced, so a quote could have been delivered before; after the close
    // the broadcast sends none.
    EXPECT_EQ(program.Count(kTradeQuoteKind), 0u);
}

// The sample trading program, started by the bar as the real one would be:
// it names its window and logs in over the channel, receives the quotes and
// price clicks of its contracts, and ends on the close the main window's
// close sends.
TEST_F(TradingBarTest, TheSampleProgramTalksWithTheBarFromItsStartToItsClose) {
    std::filesystem::create_directories(home + "Exchange");
    const std::string program = home + "Exchange/Exchange";
    // The copy must be in place before the toggle, because showing the bar is what starts the
    // program.
    std::filesystem::copy_file(TRADING_PROGRAM_SAMPLE, program);
    ASSERT_EQ(ToggleTradingBar(false), 1);
    CDlgToolBarInfoXiaDan* bar = Bar();
    ASSERT_GT(bar->ProgramId(), 0);
    // No record is sent by the test here: the link and the login state come from the started
    // program itself, which gets 20 seconds for it.
    ASSERT_TRUE(guitask::WaitServingGui(
        [&] { return GetTradeLink() == bar->Channel() && GetTradeLoginRecord().m_nState == 1; }, std::chrono::seconds(20)));
    EXPECT_STREQ(GetTradeLoginRecord().m_szAccount, "880001");
    EXPECT_EQ(FindTradingWindow(""), bar->Quotes().TradingWindow());
    EXPECT_NE(bar->StatusText().Find("已连接"), -1);

    const std::string received = home + "Exchange/received.txt";
    EXPECT_EQ(Broadcast(), 1);
    // The sample program logs what it receives to this file, so a line in it proves that the quote
    // made the whole way.
    ASSERT_TRUE(guitask::WaitServingGui([&] { return testsupport::ReadFileBytes(received).find("100 135 IF0905 3512.00") != std::string::npos; },
                                        std::chrono::seconds(10)))
        << testsupport::ReadFileBytes(received);

    // The first byte is 4 and the rest start as zero. The code goes to offset 5 and the price to
    // offset 53, copied bytewise because neither offset is aligned.
    uint8_t click[kPriceClickSize] = {4};
    const StockCode code = marketfixtures::Code(0x4101, "IF0905");
    std::memcpy(click + 5, &code, sizeof code);
    const float price = 3512.0f;
    std::memcpy(click + 53, &price, 4);
    EXPECT_EQ(bar->SendMessage(CompileDragDataMessage(), kPriceClickCode, reinterpret_cast<LPARAM>(click)), 1);
    ASSERT_TRUE(guitask::WaitServingGui([&] { return testsupport::ReadFileBytes(received).find("106 56 IF0905") != std::string::npos; },
                                        std::chrono::seconds(10)))
        << testsupport::ReadFileBytes(received);

    // Read now, since the bar is gone once the main window is destroyed.
    const int id = bar->ProgramId();
    // Must come before the window is destroyed: the close travels over the bar's channel, which
    // goes with the bar.
    CloseTradingBarProgram();
    main->DestroyWindow();
    EXPECT_NE(testsupport::ReadFileBytes(received).find("273 12"), std::string::npos) << "the close went out before the bar";
    EXPECT_TRUE(guitask::WaitServingGui([&] { return !process::IsAlive(id); }, std::chrono::seconds(10)))
        << "the program ends on the close";
    // Keeps a program that ignored the close from outliving the test.
    if (process::IsAlive(id)) process::Terminate(id);
}

TEST_F(TradingBarTest, ClosingTheMainWindowAsksTheProgramToCloseAndResetsTheContainersLogin) {
    ASSERT_EQ(ToggleTradingBar(false), 1);
    CDlgToolBarInfoXiaDan* bar = Bar();
    ProgramPeer program;
    const std::string barSocket = path::ToNative(
        CTradingProgramChannel::BarSocketPath(HandleFromHwnd(bar->GetSafeHwnd())).GetString());
    TradeWindowRecord window{};
    window.m_window = kProgramWindow;
    ASSERT_TRUE(copydata::Send(barSocket, kTradeWindowKind, FromProgram(&window, sizeof window).data(), 24));
    // Without an announced window the close would have no address to go to, so the link must stand
    // first.
    ASSERT_TRUE(guitask::WaitServingGui([&] { return GetTradeLink() != nullptr; }, std::chrono::seconds(10)));
    CBizContnrDll& container = GetBizContnrDll();
    // Set to 1 so that the 0 expected below can only come from the closing.
    container.m_nLoginState = 1;
    CloseTradingBarProgram();
    main->DestroyWindow();
    EXPECT_EQ(container.m_nLoginState, 0);
    EXPECT_EQ(GetTradeLink(), nullptr);
    ASSERT_EQ(program.Count(CTradingProgramChannel::kCloseKind), 1u) << "sent before the bar went";
    const std::vector<uint8_t> close = program.Last(CTradingProgramChannel::kCloseKind);
    // Four sender bytes and eight more; the command is the first number after the sender.
    ASSERT_EQ(close.size(), 12u);
    uint32_t command = 0;
    std::memcpy(&command, close.data() + 4, 4);
    EXPECT_EQ(command, 2u) << "IDCANCEL";
}

}  // namespace
