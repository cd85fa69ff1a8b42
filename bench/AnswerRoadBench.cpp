// The frame's answer intake over 2-20 KB answers (every tenth zlib-wrapped,
// every twentieth a multi-answer of three parts) forwarded to ten receivers,
// against a bare inflate-and-copy loop doing the same work; both first give
// the same checksum. Also the configuration text at 100 and 200 KB, whose
// time should grow linearly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "bench/CountedAllocations.h"
#include "comm/SystemConfigText.h"
#include "frames/AnswerIntake.h"
#include "platform/FileSystem.h"
#include "platform/Zlib.h"


namespace {

// ForwardAnswer and BareOne both loop to this count, so the two checksums can be compared; a count
// changed on one side alone would break the check.
constexpr int kReceivers = 10;

// The fixed seed gives the same answer sizes in each process, so runs can be compared. Next
// advances it with wrapping 32-bit arithmetic.
uint32_t g_seed = 12345;
int Next(int range) {
    g_seed = g_seed * 1103515245u + 12345u;
    // Drops the low 16 bits and keeps 15, giving 0-32767, so range has to be positive and below
    // 32768 to be reached in full.
    return static_cast<int>((g_seed >> 16) & 0x7FFF) % range;
}

// Writes the value in the machine's byte order at any offset, aligned or not. Callers name T
// because it sets how many bytes are written, and the string must already reach at + sizeof(T).
template <typename T>
void Put(std::string& b, size_t at, T value) {
    std::memcpy(b.data() + at, &value, sizeof value);
}

std::string Plain(int size) {
    std::string b(static_cast<size_t>(size), '\0');
    // The body repeats every 13 bytes with values 0-12, so it deflates well; bytes 2-19 stay zero.
    for (size_t i = 20; i < b.size(); ++i) b[i] = static_cast<char>(i * 7 % 13);
    Put<uint16_t>(b, 0, 0x0A10);
    return b;
}

// A 12-byte head holds the type at 0, the packed size at 4 and the unpacked size at 8; the
// deflated bytes follow. The closing zero byte is counted in neither size.
std::string Wrapped(const std::string& answer) {
    std::string packed;
    if (!zlib::Deflate(answer, packed)) std::abort();
    std::string b(12, '\0');
    Put<uint16_t>(b, 0, 0x8001);
    Put<int32_t>(b, 4, static_cast<int32_t>(packed.size()));
    Put<int32_t>(b, 8, static_cast<int32_t>(answer.size()));
    return b + packed + std::string(1, '\0');
}

// The part count sits at 16 and a table of 16-bit lengths starts at 18, so with three parts the
// first begins at 24. Each part must stay under 32,768 bytes; the longest made here is 6,143.
std::string Multi(const std::vector<std::string>& parts) {
    std::string b(18 + 2 * parts.size(), '\0');
    Put<uint16_t>(b, 0, kMultiAnswerType);
    Put<int16_t>(b, 16, static_cast<int16_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) Put<int16_t>(b, 18 + 2 * i, static_cast<int16_t>(parts[i].size()));
    for (const std::string& part : parts) b += part;
    return b;
}

// Built once, on the first call, then shared by both runs. The 400 answers are 20 multi-part (i %
// 20 == 7), 40 wrapped (i % 10 == 3) and 340 plain; the two tests never pick the same i.
const std::vector<std::string>& Answers() {
    static const std::vector<std::string> answers = [] {
        std::vector<std::string> list;
        for (int i = 0; i < 400; ++i) {
            if (i % 20 == 7) {
                // Braces evaluate left to right, so the three draws from Next keep a fixed order.
                list.push_back(Multi({Plain(2048 + Next(4096)), Plain(2048 + Next(4096)), Plain(2048 + Next(4096))}));
            } else {
                std::string answer = Plain(2048 + Next(18432));
                list.push_back(i % 10 == 3 ? Wrapped(answer) : answer);
            }
        }
        return list;
    }();
    return answers;
}

// What each open dialog does with an answer: looks at its bytes.
uint64_t Receive(const BYTE* data, size_t size) {
    // Starting from the size makes a wrong length show in the checksum even when the sampled
    // bytes, one in 64, add up the same.
    uint64_t sum = size;
    for (size_t i = 0; i < size; i += 64) sum += data[i];
    return sum;
}

class ForwardingIntake : public CAnswerIntake {
public:
    uint64_t checksum = 0;

protected:
    bool ConnectionName(DWORD, CString&) override { return false; }
    int TakePendingClass() override { return -1; }
    bool IsLocalChannel(const CommNotify*) override { return true; }
    void ForwardAnswer(const CommNotify* record) override {
        // Adds up in the same way as the end of BareOne, which is what lets CheckSameValues
        // compare the two totals.
        for (int i = 0; i < kReceivers; ++i) checksum += Receive(record->m_pData, record->m_dwReceived);
    }
};

uint64_t IntakeRun() {
    // A new intake for each run starts the checksum at zero.
    ForwardingIntake intake;
    for (const std::string& answer : Answers()) {
        CommNotify record{};
        record.m_dwEvent = 32;
        record.m_state = 4;
        // Equal total and received sizes present the answer as having arrived whole in one record.
        record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(answer.size());
        // Points into the cached string without copying; the list lives until the program ends.
        record.m_pData = reinterpret_cast<const BYTE*>(answer.data());
        intake.OnDataEvent(&record);
    }
    return intake.checksum;
}

// Unwraps recursively until a plain answer is left: a wrapped one is inflated and passed back in,
// a multi-part one is summed over its parts. Sizes are taken straight from the heads that Wrapped
// and Multi wrote.
uint64_t BareOne(const BYTE* data, size_t size) {
    uint16_t type;
    std::memcpy(&type, data, 2);
    if (type == 0x8001) {
        int32_t packed, unpacked;
        std::memcpy(&packed, data + 4, 4);
        std::memcpy(&unpacked, data + 8, 4);
        std::string out;
        zlib::Inflate(std::string_view(reinterpret_cast<const char*>(data) + 12, static_cast<size_t>(packed)), out,
                      static_cast<size_t>(unpacked) + 1);
        // The extra copy is part of the work being measured, and it must outlive the recursive
        // call that reads it.
        std::vector<BYTE> copy(out.begin(), out.end());
        return BareOne(copy.data(), copy.size());
    }
    if (type == kMultiAnswerType) {
        int16_t count;
        std::memcpy(&count, data + 16, 2);
        // The parts start after the length table: a count of 3 gives 18 + 6 = 24.
        size_t at = 18 + 2 * static_cast<size_t>(count);
        uint64_t sum = 0;
        for (int i = 0; i < count; ++i) {
            int16_t length;
            std::memcpy(&length, data + 18 + 2 * i, 2);
            sum += BareOne(data + at, static_cast<size_t>(length));
            at += static_cast<size_t>(length);
        }
        return sum;
    }
    uint64_t sum = 0;
    for (int i = 0; i < kReceivers; ++i) sum += Receive(data, size);
    return sum;
}

uint64_t BareRun() {
    uint64_t sum = 0;
    for (const std::string& answer : Answers())
        sum += BareOne(reinterpret_cast<const BYTE*>(answer.data()), answer.size());
    return sum;
}

// Runs once per process, before the timed loops, so building the answers is not timed either. A
// mismatch ends the program, since times for unequal work would mean nothing.
void CheckSameValues() {
    static const bool checked = [] {
        if (IntakeRun() != BareRun()) {
            std::fprintf(stderr, "AnswerRoadBench: the intake and the bare loop disagree\n");
            std::exit(1);
        }
        return true;
    }();
    (void)checked;
}

template <uint64_t (*Run)()>
void RunAnswers(benchmark::State& state) {
    CheckSameValues();
    // Read after the check, so that the allocations for the list and the check runs stay out of
    // the count.
    const long before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(Run());
    const double answers = static_cast<double>(state.iterations()) * static_cast<double>(Answers().size());
    // kIsRate makes the library divide the count by the elapsed time.
    state.counters["answers/s"] = benchmark::Counter(answers, benchmark::Counter::kIsRate);
    state.counters["allocs/answer"] = static_cast<double>(g_allocations.load() - before) / answers;
}
BENCHMARK(RunAnswers<IntakeRun>)->Name("AnswerIntake/TenReceivers")->Unit(benchmark::kMillisecond);
BENCHMARK(RunAnswers<BareRun>)->Name("BareInflateAndCopy/TenReceivers")->Unit(benchmark::kMillisecond);

// The intake against the bare loop, measured in the same run.
void IntakeOverBare(benchmark::State& state) {
    CheckSameValues();
    double intakeSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        // Both loops run in each iteration, so a change in machine speed touches both sums; the
        // middle reading ends one interval and starts the next.
        const auto a = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(IntakeRun());
        const auto b = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareRun());
        const auto c = std::chrono::steady_clock::now();
        intakeSeconds += std::chrono::duration<double>(b - a).count();
        bareSeconds += std::chrono::duration<double>(c - b).count();
    }
    state.counters["intake/bare"] = bareSeconds > 0 ? intakeSeconds / bareSeconds : 0;
}
BENCHMARK(IntakeOverBare)->Unit(benchmark::kMillisecond);

std::string ConfigText(int keys) {
    std::string text;
    // Integer division drops a remainder, so keys should be a multiple of 30: 1500 gives 50
    // sections. The thirty lines of a section take 10 x 67 + 20 x 68 = 2,030 bytes.
    for (int section = 0; section < keys / 30; ++section) {
        text += "[资讯" + std::to_string(section) + "]\r\n";
        for (int k = 0; k < 30; ++k)
            text += "key" + std::to_string(k) + "=" + std::string(60, static_cast<char>('a' + k % 26)) + "\r\n";
    }
    return text;
}

// The text length at 20 leaves out the closing zero byte; the text itself starts at 24.
std::string LoginAnswer(const std::string& text) {
    std::string b(24, '\0');
    Put<uint16_t>(b, 0, 258);
    Put<int32_t>(b, 20, static_cast<int32_t>(text.size()));
    return b + text + std::string(1, '\0');
}

void PrepareFolder() {
    static const bool ready = [] {
        // The process id keeps runs side by side in separate folders, and the final slash is
        // needed because the profile's file name is appended directly.
        const std::string folder = "/tmp/corvel-answer-bench-" + std::to_string(::getpid()) + "/";
        files::CreateFolderTree(folder);
        SetProgramFolder(folder.c_str());
        SetMainProfilePath((folder + "CorvelStar.ini").c_str());
        return true;
    }();
    (void)ready;
}

// Returns the total for all rounds, not the mean; each round gets a fresh outcome.
double ConfigSeconds(const std::string& answer, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        SystemConfigOutcome out;
        ApplySystemConfigText(reinterpret_cast<const BYTE*>(answer.data()), static_cast<int>(answer.size()), out);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 1,500 and 3,000 keys (about 100 and 200 KB): the ratio of their times.
void ConfigTextLinear(benchmark::State& state) {
    PrepareFolder();
    // Both texts are built before the loop, so their making is not in the times.
    const std::string small = LoginAnswer(ConfigText(1500)), large = LoginAnswer(ConfigText(3000));
    double smallSeconds = 0, largeSeconds = 0;
    for (auto _ : state) {
        smallSeconds += ConfigSeconds(small, 1);
        largeSeconds += ConfigSeconds(large, 1);
    }
    state.counters["KB"] = static_cast<double>(large.size()) / 1024.0;
    // Twice the keys should take about twice the time, so a ratio near 2 means linear growth and
    // one near 4 quadratic.
    state.counters["200KB/100KB"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
}
BENCHMARK(ConfigTextLinear)->Unit(benchmark::kMillisecond);

}  // namespace
