// The server link: a one-code quote request from SendServerRequest through
// the communication plug-in and the loopback server back to the sink,
// against the same frames over a bare loopback socket (the difference is
// the plug-in's thread hop and the window delivery); answers per second of
// 2-20 KB answers, every tenth zlib-wrapped, both ways; and the pieces:
// inflating answers and ticking channels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "bench/BenchSupport.h"
#include "app/ProfileIni.h"
#include "comm/CommManager.h"
#include "comm/ReconnectTimer.h"
#include "comm/WireFrame.h"
#include "comm/RequestSending.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Thread.h"
#include "platform/Socket.h"
#include "platform/Zlib.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "tools/quoteserver/QuoteServer.h"

namespace {

// Measures the client's server link against a bare socket that speaks the same wire format to the
// same in-process server. Link starts the server, logs in both clients and is shared by the
// latency and throughput benchmarks, which send each request both ways and compare the unpacked
// answers before timing. The inflate and reconnect benchmarks do not use it. Requests go out one
// at a time, because both round trips take the next answer to arrive as their own. A failed check
// ends the process here, since later figures would mean nothing.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "CommBench: %s\n", what);
    std::exit(1);
}

// Builds the packet as raw bytes: one header, then one StockCode record per code, with the
// header's count matching the records. Three codes give 600000, 600001 and 600002.
std::string QuoteRequest(uint32_t key, int codes) {
    // Zeroed first, because the whole struct is sent as bytes, including fields not set here.
    RequestHeader head{};
    head.m_wType = 0x0A10;
    head.m_lKey = static_cast<int32_t>(key);
    head.m_nCount = static_cast<short>(codes);
    std::string packet(reinterpret_cast<const char*>(&head), sizeof head);
    for (int i = 0; i < codes; ++i) {
        StockCode code{};
        code.m_wMarket = 0x1101;
        code.SetCodeText(std::to_string(600000 + i));
        packet.append(reinterpret_cast<const char*>(&code), sizeof code);
    }
    return packet;
}

// Members are destroyed in reverse order, so the server, declared first, outlives the window and
// the bare socket connected to it.
struct Link {
    QuoteServer server{[] {
        QuoteServerOptions o;
        // Compression depends on the server's count of answers, so the same request may come back
        // wrapped on one way and plain on the other.
        o.compressEvery = 10;
        return o;
    }()};
    bench::CommSinkWnd window;
    bench::NoReconnectTimers timers;
    net::TcpSocket bare;
    WireDecoder bareDecoder;

    Link() {
        // Set before connecting, so the channels are created with this source in place; the
        // destructor clears it before timers is gone.
        SetReconnectTimerSource(&timers);
        // A program folder of its own: the manager reads Setting\Communication.ini.
        const std::string folder = "/tmp/corvel-commbench-" + std::to_string(GetCurrentProcessId()) + "/";
        CreateDirectoryPath(folder.c_str(), TRUE);
        SetProgramFolder(folder.c_str());
        // The port is asked for only after the start, by both clients below.
        if (!server.Start()) Fail("the server does not start");
        if (const char* failure = window.ConnectQuotes(server.Port())) Fail(failure);

        std::string error;
        if (!bare.Connect("127.0.0.1", server.Port(), 2000, error)) Fail("bare connect");
        // The bare socket has no plug-in to log in for it, so the login frame is built by hand.
        WireLogin login{};
        login.m_wServerType = 258;
        const std::string frame =
            EncodeWireFrame(kWireLogin, 0, std::string_view(reinterpret_cast<const char*>(&login), sizeof login));
        bare.SendAll(frame.data(), frame.size());
        // The login answer must be read here, or the first round trip would take it for its own
        // answer.
        if (ReadBare().kind != kWireLoginOk) Fail("bare login");
    }
    ~Link() {
        // The channels and their manager go first, while the window and the timer source they were
        // set up with still exist.
        GetCommManager()->CloseAll();
        DestroyCommManager();
        SetReconnectTimerSource(nullptr);
        window.DestroyWindow();
    }

    // Asks the decoder before the socket, so a frame already buffered is returned without reading.
    // Bytes received beyond one frame stay in bareDecoder for the next call, which is why the
    // decoder is a member and not a local.
    WireFrame ReadBare() {
        WireFrame frame;
        std::string chunk(65536, '\0');
        while (bareDecoder.Next(frame) != WireDecoder::Result::Frame) {
            size_t got = 0;
            if (bare.Receive(chunk.data(), chunk.size(), got, 5000) != net::IoResult::Ok) Fail("bare read");
            bareDecoder.Feed(chunk.data(), got);
        }
        return frame;
    }
    std::string BareRoundTrip(const std::string& request) {
        const std::string frame = EncodeWireFrame(kWireData, 0, request);
        bare.SendAll(frame.data(), frame.size());
        return ReadBare().payload;
    }
    std::string PluginRoundTrip(const std::string& request) {
        // The answers pile up in the window, so a new one is recognised by the list growing past
        // its size before the request.
        const size_t before = window.answers.size();
        if (!SendServerRequest(request.data(), static_cast<int>(request.size()), 0, 1)) Fail("send refused");
        // Waiting has to serve the GUI queue, because the answer is delivered to a window on this
        // thread.
        guitask::WaitServingGui([&] { return window.answers.size() > before; }, std::chrono::seconds(5));
        return window.answers.back();
    }
};

// Built on the first call, so callers name the GUI thread before they ask for it; it is torn down
// at program exit.
Link& TheLink() {
    static Link link;
    return link;
}

// An answer as the frame uses it: a zlib-wrapped one inflated.
std::string Plain(const std::string& answer) {
    CommNotify event;
    // The total goes in as the wrapped size and comes back as the size of the unpacked data, which
    // sets the length of the copy below.
    event.m_dwTotal = static_cast<DWORD>(answer.size());
    bool owns = false;
    BYTE* out = UnpackCompressedAnswer(reinterpret_cast<const BYTE*>(answer.data()), &event, &owns);
    if (!out) Fail("a bad answer");
    std::string plain(reinterpret_cast<const char*>(out), event.m_dwTotal);
    // Without ownership the pointer is not ours to free; the copy above is made first in either
    // case.
    if (owns) delete[] out;
    return plain;
}

// Takes a copy, so sorting leaves the caller's samples in order. The rank is cut down to an index:
// of 2000 samples, 0.99 picks index 1979 and 0.5 picks 999. The list must not be empty.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_RoundTripLatency(benchmark::State& state) {
    guitask::SetGuiThread();
    Link& link = TheLink();
    const std::string request = QuoteRequest(7, 1);
    // Besides checking the answers, this first exchange keeps the set-up of the link out of the
    // timed loop.
    if (Plain(link.PluginRoundTrip(request)) != Plain(link.BareRoundTrip(request)))
        Fail("the two ways answer differently");
    std::vector<double> viaPlugin, bare;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        link.PluginRoundTrip(request);
        auto t1 = std::chrono::steady_clock::now();
        // Both ways run in every pass, so a change in machine load affects both sets of samples
        // alike.
        link.BareRoundTrip(request);
        auto t2 = std::chrono::steady_clock::now();
        viaPlugin.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    state.counters["plugin_median_us"] = Percentile(viaPlugin, 0.5);
    state.counters["plugin_p99_us"] = Percentile(viaPlugin, 0.99);
    state.counters["bare_median_us"] = Percentile(bare, 0.5);
    state.counters["bare_p99_us"] = Percentile(bare, 0.99);
    state.counters["median_ratio"] = Percentile(viaPlugin, 0.5) / Percentile(bare, 0.5);
}
BENCHMARK(BM_RoundTripLatency)->Iterations(2000)->UseRealTime();

// Answers of 2 to 20 KB: real-time answers of 14 to 140 codes.
void BM_AnswersPerSecond(benchmark::State& state) {
    guitask::SetGuiThread();
    Link& link = TheLink();
    std::vector<std::string> requests;
    // i = 0 asks for 14 codes, i = 18 for 14 + 126 = 140, and i = 19 wraps round to 20, which
    // mixes the sizes.
    for (int i = 0; i < 40; ++i) requests.push_back(QuoteRequest(static_cast<uint32_t>(i), 14 + (i * 7) % 127));
    for (const std::string& r : requests)
        if (Plain(link.PluginRoundTrip(r)) != Plain(link.BareRoundTrip(r))) Fail("the two ways answer differently");
    double pluginSeconds = 0, bareSeconds = 0;
    int64_t answers = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // Each request waits for its answer before the next is sent, so this rate reflects round
        // trips and not requests overlapping on the link.
        for (const std::string& r : requests) link.PluginRoundTrip(r);
        auto t1 = std::chrono::steady_clock::now();
        for (const std::string& r : requests) link.BareRoundTrip(r);
        auto t2 = std::chrono::steady_clock::now();
        pluginSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        answers += static_cast<int64_t>(requests.size());
    }
    state.counters["plugin_answers_per_s"] = static_cast<double>(answers) / pluginSeconds;
    state.counters["bare_answers_per_s"] = static_cast<double>(answers) / bareSeconds;
    // Bare time over plug-in time, the reverse of median_ratio: here a value below 1 means the
    // plug-in is slower.
    state.counters["throughput_ratio"] = bareSeconds / pluginSeconds;
}
// 25 passes of 40 requests make 1000 timed answers each way.
BENCHMARK(BM_AnswersPerSecond)->Iterations(25)->UseRealTime();

// Fills the text mostly with the letters a and b, and about one byte in 97 with an arbitrary
// value, so that it compresses well but is not uniform. The size must be at least 2 for the type
// bytes.
std::string Wrapped(size_t plainSize, std::string& plain) {
    plain.resize(plainSize);
    uint32_t x = 12345;
    for (char& c : plain) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>((x >> 16) % 97 == 0 ? (x >> 8) : 'a' + (x >> 20) % 2);
    }
    // The low byte comes first: together the two bytes read as 0x0A10, the type QuoteRequest also
    // uses.
    plain[0] = 0x10;
    plain[1] = 0x0A;
    return WrapCompressed(plain);
}

void Inflate(benchmark::State& state, size_t plainSize) {
    std::string plain;
    const std::string wrapped = Wrapped(plainSize, plain);
    state.counters["packed_bytes"] = static_cast<double>(wrapped.size());
    for (auto _ : state) {
        // Made anew in each pass, because unpacking changes its total.
        CommNotify event;
        event.m_dwTotal = static_cast<DWORD>(wrapped.size());
        bool owns = false;
        BYTE* out = UnpackCompressedAnswer(reinterpret_cast<const BYTE*>(wrapped.data()), &event, &owns);
        // The comparison with the original is inside the timed loop, so the figure is a little
        // more than the inflating alone.
        if (!out || std::memcmp(out, plain.data(), plain.size()) != 0) Fail("inflate");
        delete[] out;
    }
}
void BM_Inflate2MB(benchmark::State& state) { Inflate(state, 2 * 1024 * 1024); }
BENCHMARK(BM_Inflate2MB);
void BM_InflateSmall(benchmark::State& state) { Inflate(state, 600); }
BENCHMARK(BM_InflateSmall)->Iterations(1000);

// Six channels on the real plug-in, pointed at a closed port: most ticks
// count down; every eleventh moves to the next server and tries it.
void BM_SixChannelsThousandTicks(benchmark::State& state) {
    guitask::SetGuiThread();
    // An empty action, so a library that cannot be found has no effect through this hook.
    CCommDll::SetMissingLibraryAction([](const char*) {});
    CCommManager manager;
    manager.SetAutoReconnect(0);
    manager.CreateChannels(0x40000001, 0, 1, 1, 2, 2, 2, 2, 0, nullptr, 0);
    std::vector<DWORD> ids;
    for (auto& [cls, channel] : manager.Channels()) {
        // The targets are changed after the channels are created and before the first tick, so
        // every reconnect attempt starts from these settings.
        channel->m_pConnection->Settings().m_wPort = 1;
        std::strcpy(channel->m_pConnection->Settings().m_szAddress, "127.0.0.1");
        ids.push_back(channel->Handle());
    }
    for (auto _ : state)
        for (int tick = 0; tick < 1000; ++tick)
            for (DWORD id : ids) RunReconnectTick(id);
    state.counters["channels"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_SixChannelsThousandTicks);

}  // namespace
