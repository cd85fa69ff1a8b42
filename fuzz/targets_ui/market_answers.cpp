// The window half's road of a server's answers to the pages the other
// terminal targets leave out, through the whole terminal (fuzz/FuzzTerminal.h)
// with the demo's other markets added: the K-line pages of a Hong Kong
// share, a futures contract and a currency pair, each with its right-hand
// strip (their own record layouts and panels), the detail page (F1) and the
// detail table (F2) of a share, and the leading index's ADL and long-short
// pages. Every tab of a strip can be chosen first (the ten-level book, the
// price statistics, the stock information, the right-hand grids ...): the
// tab is clicked as a trader would. Then one answer goes the road
// server_answers takes: the frame's intake, its dispatcher of server answers
// and the forward to the page and its strip; then what the answer made due
// and a drawing of the page.
//
// Input: the first byte as for server_answers, but bits 0-3 choose the page
// frame (modulo their count: the four of every terminal target, then the
// frames above); the second byte, when not 0, clicks tab (byte - 1) modulo
// the tab count of the frame's strip; the rest is the answer.
//
// With CORVEL_FUZZ_WRITE_SEEDS=DIR the set-up writes every answer the local
// store gave the pages while they opened into DIR, as server_answers does
// (the local store answers as the loopback quote server over a program
// folder does), with a second byte 0 (the seeds of fuzz/corpus/market_answers).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/RequestSerial.h"
#include "data/LocalDataChannel.h"
#include "frames/DlgToolBarRight.h"
#include "frames/VqChildFrame.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzTerminal.h"
#include "pages/TabRight.h"
#include "pages/ViewCutPage.h"
#include "pages/ViewRight.h"
#include "platform/ui/TestInput.h"
#include "bars/tabs/CoolTabItem.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

// The commands of the leading index page's 大盘分析 list: 上证ＡＤＬ指标 and
// 上证多空指标.
constexpr UINT kIndexAdlCommand = 28470;
constexpr UINT kIndexLongShortCommand = 28471;

void OpenFrames(fuzz::Terminal& terminal) {
    struct Frame {
        const char* what;
        WORD market;
        const char* code;
        bool kline, strip;
        std::vector<UINT> keys, commands;
    };
    const Frame frames[] = {
        {"Hong Kong", 0x2101, "00700", true, true, {}, {}},
        {"futures", 0x4901, "CU01", true, true, {}, {}},
        {"foreign exchange", 0x8101, "EURUSD", true, true, {}, {}},
        {"detail (F1)", 0x1101, "600000", false, false, {VK_F1}, {}},
        {"detail table (F2)", 0x1101, "600000", false, false, {VK_F2}, {}},
        {"index ADL", 0x1101, "600000", false, false, {VK_F3}, {kIndexAdlCommand}},
        {"index long-short", 0x1101, "600000", false, false, {VK_F3}, {kIndexLongShortCommand}},
    };
    for (const Frame& frame : frames) {
        if (terminal.OpenFrame(frame.market, frame.code, frame.kline, frame.strip, frame.keys, frame.commands) < 0) {
            std::fprintf(stderr, "fuzz: the %s page did not open\n", frame.what);
            std::abort();
        }
    }
}

fuzz::Terminal& Started(const char* seeds) {
    static fuzz::Terminal* terminal = nullptr;
    if (terminal) return *terminal;
    fuzz::Terminal& started = fuzz::StartTerminal(seeds, [](const std::string& home) {
        if (!demodata::AddDemoOtherMarkets(home, demodata::DemoOptions{}, nullptr)) {
            std::fprintf(stderr, "fuzz: the demo's other markets were not added\n");
            std::abort();
        }
    });
    started.KeepSeedsIn(seeds);
    OpenFrames(started);
    started.KeepSeedsIn(nullptr);
    terminal = &started;
    return started;
}

// Clicks tab `index` (modulo their count) of the frame's right-hand strip,
// when it shows one.
void ClickStripTab(fuzz::Terminal& terminal, int page, int index) {
    CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(terminal.Frame(page));
    CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
    CTabRight* tabs = view ? view->GetTabStrip() : nullptr;
    if (!tabs || !tabs->GetSafeHwnd() || tabs->GetItemCount() < 1) return;
    const CoolTabItem* item = tabs->GetItemAt(index % tabs->GetItemCount());
    if (!item) return;
    SimulateClick(tabs, item->rect.CenterPoint());
    ProcessPendingEvents();
}

}  // namespace

void FuzzSetUp() {
    const char* seeds = std::getenv("CORVEL_FUZZ_WRITE_SEEDS");
    Started(seeds);
    if (!seeds) return;
    // The recorder writes the page byte and the answer: the tab byte goes
    // between them (0: no tab clicked).
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(seeds, error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        if (bytes.empty()) continue;
        bytes.insert(bytes.begin() + 1, '\0');
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << bytes;
    }
}

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 4 || size > (1u << 20)) return 0;
    fuzz::Terminal& terminal = Started(nullptr);
    const int page = (data[0] & 15) % terminal.FrameCount();
    FUZZ_CHECK(terminal.Activate(page) != nullptr);
    if (data[1] != 0) ClickStripTab(terminal, page, data[1] - 1);
    const uint8_t* answer = data + 2;
    const auto length = static_cast<DWORD>(size - 2);
    if ((data[0] & 0x80) && length >= 3) SetRequestSerialForTesting(static_cast<int8_t>(answer[2]));
    const DWORD connection = (data[0] & 0x40) ? GetLocalStoreHandle() : fuzz::kUnknownServerConnection;
    fuzz::SendAnswerToMainWindow(connection, answer, length, (data[0] & 0x20) ? length / 2 : length);
    // Every page frame still stands with its page, and the page draws.
    FUZZ_CHECK(terminal.AllPagesStand());
    FUZZ_CHECK(terminal.DrawsPage(page));
    return 0;
}
