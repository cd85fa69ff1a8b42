// The right-hand strip's answer road and paint: a 0x0A01 push of 300
// real-time records handed by the host to a bottom panel with 15 created
// panels (each walks the packet for its stock, refills and repaints into a
// memory DC), against one bare record walk per panel without filling; and a
// full layout plus paint of the strip. Before timing, every panel's walk is
// checked to find the record the routing filled from; the ratio is reported
// in the same run. The same push of 300 Hong Kong records into a strip with
// every Hong Kong panel created; and a broker queue rebuild of 80 entries
// named from a 2,000-broker table against formatting the same texts into a
// plain list (checked equal first).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "chart/framework/VqView.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/DrawRHKBrokerQueue.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "data/ReferenceLookups.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kRecords = 300;
constexpr int kRecordSize = 32 + 112;  // code, 24 bytes after it, the stock body

// A push of kRecords records; the strip's stock is the middle one.
std::vector<BYTE> Push() {
    std::vector<BYTE> p(20 + static_cast<size_t>(kRecords) * kRecordSize, 0);
    StoreUnaligned<WORD>(&p[0], 0x0A01);
    StoreUnaligned<int32_t>(&p[16], kRecords);
    for (int i = 0; i < kRecords; ++i) {
        BYTE* r = &p[20 + static_cast<size_t>(i) * kRecordSize];
        const StockCode code = bench::StockCodeOf(i);
        std::memcpy(r, &code, sizeof code);
        BYTE* body = r + 32;
        const int32_t price = 10000 + i;
        for (int k = 0; k < 4; ++k) StoreUnaligned<int32_t>(body + 4 * k, price);
        StoreUnaligned<uint32_t>(body + 16, 1000000);
        StoreUnaligned<int16_t>(body + 104, 100);
    }
    return p;
}

struct World {
    World() {
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        stock.m_code = bench::StockCodeOf(kRecords / 2);
        stock.m_lPrevClose = 10000;
        push = Push();
        notify.m_state = 4;
        notify.m_pData = push.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(push.size());
    }
    CFrameDataSinkBase sink;
    StockInfo stock;
    std::vector<BYTE> push;
    CommNotify notify;
};

World& TheWorld() {
    static World world;
    return world;
}

// A bottom panel with 15 created panels on a host without a window.
struct Strip {
    CVqView host;
    CCutRBottom bottom{CRect(), &TheWorld().stock, &host};
    Strip() {
        bottom.SelectPanel(40002);
        for (int c : {40036, 40037, 40038}) bottom.GetAlarmPane(c);
        bottom.GetFiveLevelPanel2();
        bottom.GetFiveLevelPanel3();
        bottom.GetTenLevelPanel();
        bottom.GetStockInfoPanel();
        bottom.GetIndexInfoPanel();
        bottom.GetTickPanelL(1);
        bottom.GetTickPanelF();
        bottom.GetTickPanelX();
        bottom.SetRectOnHost(CRect(0, 0, 260, 600), &host);
    }
};

int BareWalks(const World& w, const CCutRBottom& bottom) {
    int found = 0;
    for (CVqDrawObj* panel : bottom.CreatedPanels()) {
        const BYTE* record = nullptr;
        if (panel->FindRealTimeRecord(&w.notify, &record, &w.stock, nullptr, 0) >= 0 && record) ++found;
    }
    return found;
}

// Every panel's walk finds the stock's record, and the five levels show its
// price (10150, no market tables: one price unit) after the routing.
bool SameValues(World& w, Strip& s) {
    s.host.HandAnswerToObjects(&w.notify);
    CString price;
    s.bottom.FiveLevelPanel(1)->GetCellTextAt(0, 11, price);
    const int found = BareWalks(w, s.bottom);
    return found == static_cast<int>(s.bottom.CreatedPanels().size()) && price.Find("10150") >= 0;
}

void BM_RouteAnswer(benchmark::State& state) {
    World& w = TheWorld();
    Strip s;
    if (static_cast<int>(s.bottom.CreatedPanels().size()) != 15 || !SameValues(w, s)) {
        state.SkipWithError("the strip's panels differ from the bare walks");
        return;
    }
    double routed = 0, bare = 0;
    for (auto _ : state) {
        const auto a = bench::Clock::now();
        s.host.HandAnswerToObjects(&w.notify);
        const auto b = bench::Clock::now();
        benchmark::DoNotOptimize(BareWalks(w, s.bottom));
        const auto c = bench::Clock::now();
        routed += bench::Seconds(a, b);
        bare += bench::Seconds(b, c);
    }
    state.counters["routed us"] = routed / static_cast<double>(state.iterations()) * 1e6;
    state.counters["bare us"] = bare / static_cast<double>(state.iterations()) * 1e6;
    state.counters["routed/bare"] = bare > 0 ? routed / bare : 0;
}
BENCHMARK(BM_RouteAnswer)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndPaint(benchmark::State& state) {
    TheWorld();
    Strip s;
    CRecordingDC dc(260, 600);
    for (auto _ : state) {
        s.bottom.LayoutContent(CRect(0, 0, 260, 600), &s.host, 0);
        dc.ClearRecords();
        for (CVqDrawObj* object : s.host.GetObjectList())
            if (object->IsVisible()) object->DrawContent(&dc, 0);
        benchmark::DoNotOptimize(dc.Calls().size());
    }
}
BENCHMARK(BM_LayoutAndPaint)->Unit(benchmark::kMicrosecond);

// ---- Hong Kong strip ----

constexpr WORD kHkKind = 0x2101;
constexpr int kHkRecordSize = 32 + 108;  // code, 24 bytes after it, the Hong Kong body
constexpr int kBrokers = 2000;
constexpr int kQueueEntries = 80;

StockCode HkCodeOf(int i) {
    StockCode code{};
    code.m_wMarket = kHkKind;
    char text[16];
    std::snprintf(text, sizeof text, "%05d", i + 1);
    code.SetCodeText(text);
    return code;
}

// Hong Kong (0x2100) with one kind of kRecords stocks, price unit 1000.
void AddHkMarket() {
    ByteWriter w;
    MarketSectionHead head{};
    std::strcpy(head.m_szName, "HK");
    head.m_wMarketType = 0x2100;
    head.m_nKindCount = 1;
    head.m_lDate = 20240105;
    w.Write(head);
    MarketKindInfo kind{};
    std::strcpy(kind.m_szName, "H");
    kind.m_wKindType = kHkKind;
    kind.m_nStockCount = static_cast<int16_t>(kRecords);
    for (auto& s : kind.m_sessions) s[0] = s[1] = -1;
    kind.m_sessions[0][0] = 570;
    kind.m_sessions[0][1] = 720;
    kind.m_nTradingMinutes = 150;
    kind.m_nCloseIndex = 150;
    kind.m_nPriceUnit = 1000;
    kind.m_nDecimals = 3;
    w.Write(kind);
    w.Write(static_cast<int16_t>(kRecords));
    w.Write(static_cast<int16_t>(0));
    for (int i = 0; i < kRecords; ++i) {
        MarketCodeRecord r{};
        std::snprintf(r.m_szName, sizeof r.m_szName, "H%d", i);
        r.m_code = HkCodeOf(i);
        r.m_lFirst = 100000;
        w.Write(r);
    }
    ApplyMarketCodeTable(w.bytes().data(), w.bytes().size(), kRecords, nullptr, nullptr, true);
}

// A push of kRecords Hong Kong records; stock i's nominal price 100000 + i.
std::vector<BYTE> HkPush() {
    std::vector<BYTE> p(20 + static_cast<size_t>(kRecords) * kHkRecordSize, 0);
    StoreUnaligned<WORD>(&p[0], 0x0A01);
    StoreUnaligned<int32_t>(&p[16], kRecords);
    for (int i = 0; i < kRecords; ++i) {
        BYTE* r = &p[20 + static_cast<size_t>(i) * kHkRecordSize];
        const StockCode code = HkCodeOf(i);
        std::memcpy(r, &code, sizeof code);
        BYTE* body = r + 32;
        const int32_t price = 100000 + i;
        for (int k = 0; k < 4; ++k) StoreUnaligned<int32_t>(body + 4 * k, price);
        StoreUnaligned<int32_t>(body + 16, 5000000);
        StoreUnaligned<float>(body + 20, 5.0e8f);
        StoreUnaligned<int32_t>(body + 24, price - 100);
        StoreUnaligned<int32_t>(body + 28, price);
        for (int k = 0; k < 5; ++k) {
            StoreUnaligned<int32_t>(body + 36 + 4 * k, 1000 * (k + 1));
            StoreUnaligned<int32_t>(body + 56 + 4 * k, 500 * (k + 1));
            StoreUnaligned<uint16_t>(body + 76 + 2 * k, static_cast<uint16_t>(k + 1));
            StoreUnaligned<uint16_t>(body + 86 + 2 * k, static_cast<uint16_t>(k + 2));
        }
        StoreUnaligned<int32_t>(body + 104, 100);
    }
    return p;
}

// broker.ini of kBrokers brokers, broker k holding the codes 1000 + 4k to
// 1000 + 4k + 3, in the scratch program folder's Setting folder.
void WriteBrokerTable() {
    const std::string home = bench::ScratchProgramFolder("corvel-panel-bench");
    const std::string folder = std::string(GetDirectory(DIR_SETTING).GetString());
    files::CreateFolderTree(folder);
    std::string ini = "[BROKER]\r\nNUM=" + std::to_string(kBrokers) + "\r\n[DETAIL]\r\n";
    for (int k = 0; k < kBrokers; ++k) {
        const std::string n = std::to_string(k);
        ini += "NC" + n + "=经纪" + n + "\r\nNE" + n + "=Broker " + n + "\r\nCS" + n + "=" +
               std::to_string(1000 + 4 * k) + "\r\nCE" + n + "=" + std::to_string(1000 + 4 * k + 3) + "\r\n";
    }
    atomicfile::WriteFile(folder + "broker.ini", ini);
    ReleaseBrokerTable(true);
}

struct HkWorld {
    HkWorld() {
        TheWorld();
        AddHkMarket();
        WriteBrokerTable();
        stock.m_code = HkCodeOf(kRecords / 2);
        stock.m_lPrevClose = 100000;
        push = HkPush();
        notify.m_state = 4;
        notify.m_pData = push.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(push.size());
    }
    StockInfo stock;
    std::vector<BYTE> push;
    CommNotify notify;
};

HkWorld& TheHkWorld() {
    static HkWorld world;
    return world;
}

// A bottom panel for a Hong Kong stock with every Hong Kong panel created
// (each tab selected once; the text quote tab last, in front).
struct HkStrip {
    CVqView host;
    CCutRBottom bottom{CRect(), &TheHkWorld().stock, &host};
    HkStrip() {
        bottom.SetPanelType(3);
        for (int command : {40013, 40014, 40015, 40016, 40017, 40018, 40019, 40020, 40021, 40012})
            bottom.SelectPanel(command);
        bottom.SetRectOnHost(CRect(0, 0, 300, 600), &host);
    }
};

int HkBareWalks(const HkWorld& w, const CCutRBottom& bottom) {
    int found = 0;
    for (CVqDrawObj* panel : bottom.CreatedPanels()) {
        const BYTE* record = nullptr;
        if (panel->FindRealTimeRecord(&w.notify, &record, &w.stock, nullptr, 0) >= 0 && record) ++found;
    }
    return found;
}

// Every panel's walk finds the stock's record, and the text quote in front
// shows its nominal price (100150: the bench market has no price tables)
// after the routing.
bool HkSameValues(HkWorld& w, HkStrip& s) {
    s.host.HandAnswerToObjects(&w.notify);
    auto* text = dynamic_cast<CDrawRTable*>(s.bottom.GetTabPanel(40012));
    if (!text) return false;
    bool shown = false;
    for (int i = 0; i < text->GetCellCount() && !shown; ++i) {
        CString cell;
        text->GetCellText(i, cell);
        shown = cell.Find("100150") >= 0;
    }
    return shown && HkBareWalks(w, s.bottom) == static_cast<int>(s.bottom.CreatedPanels().size());
}

void BM_RouteHongKongAnswer(benchmark::State& state) {
    HkWorld& w = TheHkWorld();
    HkStrip s;
    if (s.bottom.CreatedPanels().size() < 9 || !HkSameValues(w, s)) {
        state.SkipWithError("the Hong Kong strip's panels differ from the bare walks");
        return;
    }
    double routed = 0, bare = 0;
    for (auto _ : state) {
        const auto a = bench::Clock::now();
        s.host.HandAnswerToObjects(&w.notify);
        const auto b = bench::Clock::now();
        benchmark::DoNotOptimize(HkBareWalks(w, s.bottom));
        const auto c = bench::Clock::now();
        routed += bench::Seconds(a, b);
        bare += bench::Seconds(b, c);
    }
    state.counters["panels"] = static_cast<double>(s.bottom.CreatedPanels().size());
    state.counters["routed us"] = routed / static_cast<double>(state.iterations()) * 1e6;
    state.counters["bare us"] = bare / static_cast<double>(state.iterations()) * 1e6;
    state.counters["routed/bare"] = bare > 0 ? routed / bare : 0;
}
BENCHMARK(BM_RouteHongKongAnswer)->Unit(benchmark::kMicrosecond);

// A 0x0A05 answer for the Hong Kong stock: kQueueEntries sell-side entries,
// four brokers a level, codes spread over the broker table.
std::vector<BYTE> BrokerQueueAnswer(const StockCode& code) {
    std::vector<BYTE> p(20 + 20 + 8 * kQueueEntries, 0);
    StoreUnaligned<WORD>(&p[0], 0x0A05);
    std::memcpy(&p[8], &code, 8);
    StoreUnaligned<int32_t>(&p[16], 1);
    std::memcpy(&p[20], &code, 8);
    StoreUnaligned<int32_t>(&p[36], kQueueEntries);
    for (int i = 0; i < kQueueEntries; ++i) {
        BYTE* e = &p[40 + 8 * static_cast<size_t>(i)];
        const std::string broker = std::to_string(1000 + (i * 97) % (4 * kBrokers));
        std::memcpy(e, broker.data(), 4);
        StoreUnaligned<int16_t>(e + 4, 0);
        StoreUnaligned<int16_t>(e + 6, static_cast<int16_t>(1 + i / 4));
    }
    return p;
}

// The queue's item texts formatted alone: the same headers and names into a
// plain list, without the panel's pages and cells.
std::vector<CString> FormatQueueItems(const std::vector<BYTE>& list) {
    std::vector<CString> items;
    const int32_t count = LoadUnaligned<int32_t>(list.data() + 16);
    int lastLevel = 0, group = 0;
    const char marks[3] = {'`', '^', '~'};
    for (int k = 0; k < count; ++k) {
        const BYTE* e = list.data() + 20 + 8 * static_cast<size_t>(k);
        const int level = LoadUnaligned<int16_t>(e + 6);
        if (level != lastLevel) {
            ++group;
            lastLevel = level;
            CString header;
            header.Format("%c %s%ds", marks[(group - 1) % 3], " +", level);
            items.push_back(header);
        }
        const std::string code(reinterpret_cast<const char*>(e), 4);
        const BrokerRecord* broker = FindBroker(code.c_str());
        CString text;
        text.Format("%c %s", marks[(group - 1) % 3], broker ? broker->m_szNameCn : code.c_str());
        items.push_back(text);
    }
    return items;
}

void BM_BrokerQueueRebuild(benchmark::State& state) {
    HkWorld& w = TheHkWorld();
    CVqView host;
    CDrawRHKBrokerQueue queue(0);
    queue.BuildTable(&host, CDrawRHKBrokerQueue::kChineseNames);
    queue.SetStock(&w.stock, 1, &host);
    const std::vector<BYTE> answer = BrokerQueueAnswer(w.stock.m_code);
    queue.TakeAnswer(answer.data(), static_cast<int>(answer.size()));
    queue.Rebuild();
    // The panel holds the same texts as the plain list (placed in its
    // pages' columns, so compared as sorted lists).
    std::vector<CString> plain = FormatQueueItems(queue.BrokerList());
    std::vector<CString> shown;
    for (const CString& item : queue.Items())
        if (!item.IsEmpty()) shown.push_back(item);
    auto byText = [](const CString& a, const CString& b) { return std::string(a.GetString()) < b.GetString(); };
    std::sort(plain.begin(), plain.end(), byText);
    std::sort(shown.begin(), shown.end(), byText);
    if (plain.size() != static_cast<size_t>(kQueueEntries + kQueueEntries / 4) || shown != plain) {
        state.SkipWithError("the rebuilt queue differs from the plain formatting");
        return;
    }
    double rebuild = 0, format = 0;
    for (auto _ : state) {
        const auto a = bench::Clock::now();
        queue.Rebuild();
        const auto b = bench::Clock::now();
        benchmark::DoNotOptimize(FormatQueueItems(queue.BrokerList()).size());
        const auto c = bench::Clock::now();
        rebuild += bench::Seconds(a, b);
        format += bench::Seconds(b, c);
    }
    state.counters["rebuild us"] = rebuild / static_cast<double>(state.iterations()) * 1e6;
    state.counters["format us"] = format / static_cast<double>(state.iterations()) * 1e6;
    state.counters["rebuild/format"] = format > 0 ? rebuild / format : 0;
}
BENCHMARK(BM_BrokerQueueRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
