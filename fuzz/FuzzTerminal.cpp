#include "fuzz/FuzzTerminal.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "shell/VqApp.h"
#include "shell/VqWinApp.h"
#include "chart/drawing/DrawingTools.h"
#include "chart/framework/FrameRoutes.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/panels/CutRMainManager.h"
#include "comm/CommDll.h"
#include "data/BarRecord.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "frames/ChildFrame.h"
#include "frames/DlgToolBarRight.h"
#include "frames/MainFrame.h"
#include "comm/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "fuzz/FuzzTarget.h"
#include "grid/ColumnCatalogue.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "pages/ViewSortReport.h"
#include "grid/reports/right/RightPanelHosts.h"
#include "grid/table/TableBaseWnd.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageRequests.h"
#include "pages/PageSwitching.h"
#include "pages/ViewMulti.h"
#include "pages/VqDocManager.h"
#include "pages/ViewCutPage.h"
#include "platform/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tools/demodata/DemoDataMaker.h"

namespace fuzz {
namespace {

constexpr DWORD kDataEvent = 32;
constexpr DWORD kCompletePacket = 4;
constexpr const char* kPageNames[kTerminalPages] = {"board", "intraday", "kline", "index"};

StockCode Code(WORD market, const char* code) {
    StockCode c{};
    c.m_wMarket = market;
    std::memcpy(c.m_szCode, code, std::strlen(code));
    return c;
}

std::string Packet(uint16_t type, const StockCode& code, const std::string& body, int16_t count = 0) {
    RequestHeader head{};
    head.m_wType = type;
    head.m_byIndex = static_cast<uint8_t>(NextRequestSerial(0));
    head.m_lKey = 77;
    head.m_code = code;
    head.m_nCount = count ? count : static_cast<int16_t>(-static_cast<int>(body.size()));
    return std::string(reinterpret_cast<const char*>(&head), sizeof head) + body;
}

std::string CodeBody(const StockCode& code, size_t size = 8) {
    std::string body(reinterpret_cast<const char*>(&code), sizeof code);
    body.resize(size, '\0');
    return body;
}

std::string BarsPacket(uint16_t type, const StockCode& code, int16_t kind, uint16_t count) {
    BarRequest request{};
    request.m_nPeriod = 1;
    request.m_wCount = count;
    request.m_nKind = kind;
    request.m_code = code;
    return Packet(type, code, std::string(reinterpret_cast<const char*>(&request), sizeof request));
}

// The requests of the pages' kinds for a stock, as the local store answers
// them: quotes, the visible window, the minute trend and its book sums,
// ticks, day and minute bars, the chart's bars, an index's day trend.
std::vector<std::string> PageRequests(const StockCode& code) {
    const std::string codes(reinterpret_cast<const char*>(&code), sizeof code);
    return {
        Packet(0x0201, code, codes, 1),
        Packet(0x0E05, code, codes, 1),
        Packet(0x0301, code, CodeBody(code)),
        Packet(0x0303, code, CodeBody(code)),
        Packet(0x0603, code, CodeBody(code) + std::string("\x12\x00", 2)),
        Packet(0x0601, code, CodeBody(code)),
        BarsPacket(0x0402, code, kDataDayBars, 30),
        BarsPacket(0x0402, code, kDataMinuteBars, 60),
        BarsPacket(0x0E07, code, kDataDayBars, 20),
        Packet(0x0304, code, CodeBody(code, 12)),
    };
}

// Every answer the local store delivers while the pages open, kept when
// seeds are asked for, and handed to the main window as the store does.
struct SeedRecorder {
    std::string folder;
    int page = kBoardPage;
    std::map<std::string, int> written;
};
SeedRecorder& Recorder() {
    static SeedRecorder recorder;
    return recorder;
}

void KeepSeed(const CommNotify* event) {
    SeedRecorder& r = Recorder();
    if (r.folder.empty() || event->m_state != kCompletePacket || !event->m_pData || event->m_dwReceived < 20) return;
    WORD type;
    std::memcpy(&type, event->m_pData, sizeof type);
    char name[64];
    const std::string page = r.page < kTerminalPages ? kPageNames[r.page] : "frame" + std::to_string(r.page);
    std::snprintf(name, sizeof name, "%s_%04x", page.c_str(), type);
    // Two answers of a type for each page at most: the fuzzer grows the rest.
    if (++r.written[name] > 2) return;
    std::string bytes(1, static_cast<char>(0x80 | r.page));
    bytes.append(reinterpret_cast<const char*>(event->m_pData), event->m_dwReceived);
    fuzz::WriteFile(r.folder + "/" + name + "_" + std::to_string(r.written[name]), bytes);
}

bool SendAnswerEvent(DWORD window, UINT message, CommNotify* event) {
    const HWND hwnd = HwndFromHandle(window);
    if (!::IsWindow(hwnd)) return false;
    KeepSeed(event);
    ::SendMessage(hwnd, message ? message : g_uMsgCommData, 0, reinterpret_cast<LPARAM>(event));
    return true;
}

// The program's wiring of the pages, their tables and panels (shell/main.cpp)
// without the dialogs, which would wait for a trader.
void InstallPageWiring() {
    InstallTableWindowOps();
    InstallGridFrameSteps();
    InstallRightPanelHosts();
    InstallRankingPanes();
    InstallSortReportPage();
    InstallChartFrameRoutes();
    InstallIntradayPage();
    InstallIndexPages();
    InstallKLinePage();
    InstallDrawingTools();
    InstallRightPanel();
    InstallPageCodeCollector();
    InstallPageTabHooks();
}

// The windows and the application object behind the terminal.
struct TerminalState {
    std::unique_ptr<CVqApp> app;
    std::vector<HWND> frames = std::vector<HWND>(kTerminalPages);
    int active = -1;
    bool answerRequests = true;
    MessageBoxRecorder boxes;  // every box answered with its default button
};
TerminalState& State() {
    static TerminalState* state = new TerminalState;  // never destroyed, as the program's windows
    return *state;
}

bool OpenStockPage(Terminal& terminal, int page, const StockCode& code) {
    TerminalState& s = State();
    Recorder().page = page;
    s.app->OnCmdMsg(ID_WINDOW_NEW_COMMAND, CN_COMMAND, nullptr, nullptr);
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    StockInfo* stock = FindStock(&code, false);
    CViewCutPage* shown = frame ? PageFrames().CommandPage(frame) : nullptr;
    if (!shown || !stock) return false;
    if (s.frames.size() <= static_cast<size_t>(page)) s.frames.resize(static_cast<size_t>(page) + 1);
    s.frames[page] = frame->GetSafeHwnd();
    s.active = page;
    shown->ShowStockRecord(stock, 1);
    ProcessPendingEvents();
    return terminal.PageOf(page) != nullptr;
}

bool Start(Terminal& terminal, const std::function<void(const std::string&)>& prepare) {
    TerminalState& s = State();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!AfxEnsureUiRuntime()) return false;
    const std::string home = ScratchFolder() + "terminal/";
    ::mkdir(home.c_str(), 0700);
    registry::SetStoreFolderForTesting(home + "registry");
    SetProgramFolder(home.c_str());
    SetMainProfilePath("CorvelStar.ini");
    // No plug-in library beside the targets: no box and no exit for them.
    CCompDll::SetMissingLibraryAction([] {});
    CCommDll::SetMissingLibraryAction([](const char*) {});
    demodata::DemoOptions options;
    options.stocksPerMarket = 5;
    options.dayCount = 40;
    options.minuteDays = 1;
    if (demodata::MakeDemoFolder(home, options, nullptr) == demodata::DemoResult::Failed) return false;
    if (prepare) prepare(home);
    InstallPageWiring();
    // The pages take the recorder for a server: while they open, the local
    // store answers what they ask; afterwards the server stays silent and
    // the targets' inputs are its answers.
    SetServerRequestRecorder([](const void* request, int length, int, int) {
        if (!State().answerRequests) return length;
        if (CVqDisk* store = LocalDataChannel::FindHandle(GetLocalStoreHandle()))
            store->HandleRequests(static_cast<const uint8_t*>(request), length, 1);
        return length;
    });
    CMainFrame::s_askBeforeExit = 0;
    s.app = std::make_unique<CVqApp>();
    s.app->m_shutdownWatchdogMs = 0;
    s.app->m_args = {CString("corvelstar")};
    if (!s.app->InitInstance() || !terminal.Main()) return false;
    terminal.Main()->MoveWindow(0, 0, 1200, 760);
    // The local store's answers reach the main window as the program sends
    // them, and are kept as seeds when asked.
    SetAnswerNotifySender(&SendAnswerEvent);
    ProcessPendingEvents();
    s.frames[kBoardPage] = GetActiveChildFrame(nullptr) ? GetActiveChildFrame(nullptr)->GetSafeHwnd() : nullptr;
    const StockCode shares = Code(0x1101, "600000");
    if (!OpenStockPage(terminal, kIntradayPage, shares)) return false;
    // The intraday page's right-hand strip, as its button shows it.
    terminal.PageOf(kIntradayPage)->ToggleRightBar();
    ProcessPendingEvents();
    CDlgToolBarRight* strip = CDlgToolBarRight::OfFrame(terminal.Frame(kIntradayPage));
    if (!strip || !strip->IsStripShown()) return false;
    if (!OpenStockPage(terminal, kKLinePage, shares)) return false;
    // The K-line page of the stock, as 技术分析 shows it on its page.
    CViewCutPage* kline = terminal.PageOf(kKLinePage);
    kline->ShowPageDescription(TechAnalysisDescription(kline->GetPageRequest(), shares), TRUE, TRUE);
    kline->LayoutWholeArea();
    ProcessPendingEvents();
    // The leading index page, as F3 opens it.
    if (!OpenStockPage(terminal, kIndexPage, shares)) return false;
    SimulateKey(terminal.PageOf(kIndexPage), VK_F3);
    ProcessPendingEvents();
    if (!terminal.AllPagesStand()) return false;
    // Each page is answered what its kind asks for, through the local store.
    const StockCode index = Code(0x1100, "1A0001");
    for (int page = 0; page < kTerminalPages; ++page) {
        terminal.Activate(page);
        Recorder().page = page;
        CVqDisk* store = LocalDataChannel::FindHandle(GetLocalStoreHandle());
        if (!store) return false;
        for (const std::string& packet : PageRequests(page == kIndexPage ? index : shares))
            store->HandleRequest(reinterpret_cast<const uint8_t*>(packet.data()), static_cast<int>(packet.size()), 1);
        ProcessPendingEvents();
    }
    s.answerRequests = false;
    return true;
}

}  // namespace

CWnd* Terminal::Main() const { return State().app ? State().app->m_pMainWnd : nullptr; }

CVqChildFrame* Terminal::Frame(int page) const {
    if (page < 0 || page >= FrameCount()) return nullptr;
    const HWND frame = State().frames[static_cast<size_t>(page)];
    if (!::IsWindow(frame)) return nullptr;
    return dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(frame));
}

CViewCutPage* Terminal::PageOf(int page) const {
    CVqChildFrame* frame = Frame(page);
    if (!frame) return nullptr;
    if (auto* current = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(frame->m_hCurrentPage))) return current;
    return dynamic_cast<CViewCutPage*>(frame->GetActiveView());
}

bool Terminal::AllPagesStand() const {
    for (int page = 0; page < FrameCount(); ++page)
        if (!PageOf(page)) return false;
    return true;
}

void Terminal::KeepSeedsIn(const char* folder) { Recorder().folder = folder ? folder : ""; }

int Terminal::FrameCount() const { return static_cast<int>(State().frames.size()); }

int Terminal::OpenFrame(WORD market, const char* code, bool kline, bool strip, const std::vector<UINT>& keys,
                        const std::vector<UINT>& commands) {
    TerminalState& s = State();
    const int page = FrameCount();
    s.answerRequests = true;
    bool opened = OpenStockPage(*this, page, Code(market, code));
    if (opened && kline) {
        // The stock's K-line page, as 技术分析 shows it on its page.
        CViewCutPage* shown = PageOf(page);
        shown->ShowPageDescription(TechAnalysisDescription(shown->GetPageRequest(), Code(market, code)), TRUE, TRUE);
        shown->LayoutWholeArea();
        ProcessPendingEvents();
        opened = PageOf(page) != nullptr;
    }
    if (opened && strip) {
        // As the chart's button: a page still laying itself out may take a
        // second press.
        CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(Frame(page));
        for (int tries = 0; tries < 3 && (!bar || !bar->IsStripShown()); ++tries) {
            PageOf(page)->ToggleRightBar();
            ProcessPendingEvents(100);
            bar = CDlgToolBarRight::OfFrame(Frame(page));
        }
        opened = bar && bar->IsStripShown();
    }
    for (UINT key : keys) {
        if (!opened || !PageOf(page)) break;
        SimulateKey(PageOf(page), key);
        ProcessPendingEvents();
    }
    for (UINT command : commands) {
        if (!opened || !PageOf(page)) break;
        PageOf(page)->SendMessage(WM_COMMAND, command, 0);
        ProcessPendingEvents();
    }
    // The page is answered what its kind asks for, through the local store.
    if (CVqDisk* store = LocalDataChannel::FindHandle(GetLocalStoreHandle()); opened && store && PageOf(page)) {
        for (const std::string& packet : PageRequests(Code(market, code)))
            store->HandleRequest(reinterpret_cast<const uint8_t*>(packet.data()), static_cast<int>(packet.size()), 1);
        ProcessPendingEvents();
    }
    s.answerRequests = false;
    if (!opened || !PageOf(page)) {
        if (FrameCount() > page) s.frames.resize(static_cast<size_t>(page));
        return -1;
    }
    return page;
}

CVqChildFrame* Terminal::Activate(int page) {
    CVqChildFrame* frame = Frame(page);
    if (!frame) return nullptr;
    if (State().active != page) {
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(Main())) main->MDIActivate(frame);
        State().active = page;
    }
    return frame;
}

bool Terminal::DrawsPage(int page) const {
    ProcessPendingEvents();
    CViewCutPage* shown = PageOf(page);
    if (!shown) return false;
    CRect client;
    shown->GetClientRect(&client);
    const ImageData image = RenderWindowToImage(shown);
    return image.width == client.Width() && image.height == client.Height();
}

Terminal& StartTerminal(const char* seedFolder, const std::function<void(const std::string&)>& prepare) {
    static Terminal terminal;
    static bool started = false;
    if (started) return terminal;
    started = true;
    if (seedFolder) Recorder().folder = seedFolder;
    if (!Start(terminal, prepare)) {
        std::fprintf(stderr, "fuzz: the terminal did not start with its four pages\n");
        std::abort();
    }
    Recorder().folder.clear();
    return terminal;
}

void SendAnswerToMainWindow(DWORD connection, const uint8_t* answer, DWORD length, DWORD received) {
    CommNotify record{};
    record.m_hConnection = connection;
    record.m_dwEvent = kDataEvent;
    record.m_state = kCompletePacket;
    record.m_dwTotal = length;
    record.m_dwReceived = received;
    record.m_pData = answer;
    State().app->m_pMainWnd->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    // The record comes back as given.
    FUZZ_CHECK(record.m_pData == answer && record.m_dwTotal == length && record.m_dwReceived == received);
}

}  // namespace fuzz
