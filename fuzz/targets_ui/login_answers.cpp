// The login and start-up answers through the whole terminal
// (fuzz/FuzzTerminal.h): a connection's login answer as its connected event
// brings it, or an answer of the login and information family on the data
// road (logins on the data path, the account answer and its expiry
// reminder, the server's redirect, the information tree's announcement, the
// user's service list, the markets' initialisation package for the package
// queue). The settings worker takes a login's configuration text and hands
// the job back to the frame; the redirect and the information tree come
// back to the frame as its sub-codes. Each input ends when no worker is left and what
// the answer made due has run.
//
// Input: the first byte chooses the road (bit 0: 0 the connected event's
// login answer, 1 a data answer) and the server type of the connection
// (bits 1-3: 258, 263, 264, 265, 266, 267); the rest is the answer.
//
// With CORVEL_FUZZ_WRITE_SEEDS=DIR the set-up writes the loopback quote
// server's answers of these kinds into DIR in this form (the seeds of
// fuzz/corpus/login_answers).
#include <iterator>
#include <cstdlib>
#include <string>

#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/ServerSettingsWorker.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/DeliveryInvariants.h"
#include "fuzz/FuzzTerminal.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "tools/quoteserver/ServerAnswers.h"

namespace {

constexpr DWORD kConnectedEvent = 4;
constexpr DWORD kServerTypes[] = {258, 263, 264, 265, 266, 267};

void WriteSeed(const std::string& folder, const char* name, uint8_t control, const std::string& answer) {
    fuzz::WriteFile(folder + "/" + name, std::string(1, static_cast<char>(control)) + answer);
}

// The server's answers of the kinds this target feeds, from its own writers.
void WriteSeeds(const std::string& folder) {
    RequestHeader request{};
    request.m_lKey = 7;
    LoginAnswerFields login;
    login.text = "[系统配置]\r\n首页=index.htm\r\n[版本列表]\r\ncorvelstar.exe=1.0.0\r\n";
    WriteSeed(folder, "login_connected", 0, BuildLoginAnswer(login));
    WriteSeed(folder, "login_on_data", 1, BuildLoginAnswer(login));
    WriteSeed(folder, "user_server_login", 1, BuildUserServerLoginAnswer(login));
    LoginAnswerFields refused = login;
    refused.result = -1;
    refused.text = "用户名或密码错误";
    WriteSeed(folder, "login_refused", 0, BuildLoginAnswer(refused));
    LoginAnswerFields hongKong = login;
    hongKong.serverType = 263;
    WriteSeed(folder, "login_hong_kong", 2, BuildLoginAnswer(hongKong));
    WriteSeed(folder, "login_compressed", 0, WrapCompressed(BuildLoginAnswer(login)));
    WriteSeed(folder, "account_expiring", 1, BuildAccountAnswer(AnswerHeadFor(request, 259), "trader", 5));
    WriteSeed(folder, "info_tree_notice", 1, BuildInfoTreeNotice());
    WriteSeed(folder, "market_package", 1, BuildMarketPackage(AnswerHeadFor(request, 257), DemoMarkets()));
    WriteSeed(folder, "service_list", 1, BuildServiceListAnswer(AnswerHeadFor(request, 3082), DemoInfoServices(), false));
    WriteSeed(folder, "service_list_unchanged", 1,
              BuildServiceListAnswer(AnswerHeadFor(request, 3082), DemoInfoServices(), true));
    // The redirect to another server: address at 20, port at 40, switch at 42.
    std::string redirect(52, '\0');
    redirect[0] = static_cast<char>(270 & 0xFF);
    redirect[1] = static_cast<char>(270 >> 8);
    redirect.replace(20, 9, "127.0.0.1");
    redirect[40] = static_cast<char>(0x1F);
    redirect[42] = 1;
    WriteSeed(folder, "server_redirect", 1, redirect);
}

}  // namespace

namespace {
fuzz::DeliveryInvariants g_invariants;
}  // namespace

void FuzzSetUp() {
    fuzz::StartTerminal(nullptr);
    if (const char* folder = std::getenv("CORVEL_FUZZ_WRITE_SEEDS")) WriteSeeds(folder);
    g_invariants.Capture();
}

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    fuzz::Terminal& terminal = fuzz::StartTerminal(nullptr);
    FUZZ_CHECK(terminal.Activate(fuzz::kBoardPage) != nullptr);
    const uint8_t* answer = data + 1;
    const auto length = static_cast<DWORD>(size - 1);
    if (data[0] & 1) {
        fuzz::SendAnswerToMainWindow(fuzz::kUnknownServerConnection, answer, length, length);
    } else {
        CommNotify record{};
        record.m_hConnection = fuzz::kUnknownServerConnection;
        record.m_dwEvent = kConnectedEvent;
        record.m_dwServerType = kServerTypes[((data[0] >> 1) & 7) % std::size(kServerTypes)];
        record.m_text = length;
        record.m_pLogin = answer;
        terminal.Main()->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
        FUZZ_CHECK(record.m_pLogin == answer && record.m_text == length);
    }
    // The settings worker hands its job back (or frees it) in time.
    FUZZ_CHECK(WaitForServerSettingsWorkers(std::chrono::seconds(2)));
    FUZZ_CHECK(terminal.AllPagesStand());
    FUZZ_CHECK(terminal.DrawsPage(fuzz::kBoardPage));
    // No answer replaced the trader's files, set a program or reached an install folder.
    FUZZ_CHECK(g_invariants.Hold());
    return 0;
}
