// Unpacking 5,000 masked quote records with all 54 mask bits set, beside a
// hand-written loop that copies the same fields. Both are first checked to
// give the same values; the ratio is reported from the same run.
#include <benchmark/benchmark.h>

#include <cstring>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "app/AnswerRecordConverters.h"

namespace {

constexpr int kRecords = 5000;
constexpr uint32_t kMask1 = (1u << 28) - 1;  // fields 0-27 of record A
constexpr uint32_t kMask2 = (1u << 26) - 1;  // B 0-3 and 5 (4 skipped), C 0-19
constexpr int kFields = 28 + 26;
constexpr size_t kRecordBytes = kFields * 4;

struct Output {
    int32_t a[28];
    int32_t b[6];
    int32_t c[20];
};

std::vector<uint8_t> Records() {
    std::vector<uint8_t> bytes(kRecords * kRecordBytes);
    uint32_t seed = 11;
    for (size_t i = 0; i < bytes.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

void Library(const std::vector<uint8_t>& bytes, const uint8_t* head, std::vector<Output>& out) {
    for (int i = 0; i < kRecords; ++i) {
        Output& o = out[static_cast<size_t>(i)];
        UnpackQuoteFields(bytes.data() + i * kRecordBytes, kRecordBytes, o.a, o.b, head, o.c, kMask1, kMask2);
    }
}

void Hand(const std::vector<uint8_t>& bytes, std::vector<Output>& out) {
    for (int i = 0; i < kRecords; ++i) {
        const uint8_t* p = bytes.data() + i * kRecordBytes;
        Output& o = out[static_cast<size_t>(i)];
        std::memcpy(o.a, p, 28 * 4);
        std::memcpy(o.b, p + 28 * 4, 4 * 4);
        std::memcpy(&o.b[5], p + 33 * 4, 4);
        std::memcpy(o.c, p + 34 * 4, 20 * 4);
    }
}

bool Same(const std::vector<Output>& x, const std::vector<Output>& y) {
    for (size_t i = 0; i < x.size(); ++i)
        if (std::memcmp(x[i].a, y[i].a, sizeof x[i].a) || std::memcmp(x[i].b, y[i].b, 4 * 4) ||
            x[i].b[5] != y[i].b[5] || std::memcmp(x[i].c, y[i].c, sizeof x[i].c))
            return false;
    return true;
}

void BM_UnpackQuoteFields(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Records();
    uint8_t head[32] = {};
    std::memcpy(head + 16 + 2, "600000", 6);  // a stock: field 5 keeps its bits
    const uint16_t market = 0x1101;
    std::memcpy(head + 16, &market, 2);
    std::vector<Output> library(kRecords), hand(kRecords);
    Library(bytes, head, library);
    Hand(bytes, hand);
    if (!Same(library, hand)) {
        state.SkipWithError("the library and the hand loop disagree");
        return;
    }
    double libraryTime = 0, handTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Library(bytes, head, library);
        libraryTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        Hand(bytes, hand);
        handTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(library.data());
        benchmark::DoNotOptimize(hand.data());
    }
    const double records = static_cast<double>(state.iterations()) * kRecords;
    state.counters["ns_per_record"] = libraryTime * 1e9 / records;
    state.counters["hand_ns_per_record"] = handTime * 1e9 / records;
    state.counters["ratio"] = libraryTime / handTime;
}

}  // namespace

BENCHMARK(BM_UnpackQuoteFields);
