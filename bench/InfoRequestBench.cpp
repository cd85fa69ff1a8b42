// An information-service request's answer table: CInfoRequest::ParseAnswer
// of 10,000 rows by 8 columns (head checks, the split at 0x01, the column
// map, the rows) against a plain split of the same text at 0x01 into rows.
// Both are first checked to give the same rows; the ratio is measured in
// one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "info/service/InfoRequest.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 8;
constexpr int16_t kFunction = 20003;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "InfoRequestBench: %s\n", what);
    std::exit(1);
}

std::vector<std::string> ColumnNames() {
    std::vector<std::string> names;
    for (int c = 0; c < kColumns; ++c) names.push_back("col" + std::to_string(c));
    return names;
}

class TableRequest : public CInfoRequest {
public:
    TableRequest() : CInfoRequest(kFunction, ColumnNames()) {}
};

std::string AnswerText() {
    std::string text = std::to_string(kColumns) + '\x01' + std::to_string(kRows) + '\x01';
    for (const std::string& name : ColumnNames()) text += name + '\x01';
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) text += "值" + std::to_string(r * 37 + c) + '\x01';
    return text;
}

// The 19-byte head (function at 4, text length at 11, result 0 at 15) and
// the text.
const std::string& TheAnswer() {
    static const std::string answer = [] {
        const std::string text = AnswerText();
        std::string head(kInfoHeadSize, '\0');
        std::memcpy(head.data() + 4, &kFunction, 2);
        const int32_t length = static_cast<int32_t>(text.size());
        std::memcpy(head.data() + 11, &length, 4);
        return head + text;
    }();
    return answer;
}

using Rows = std::vector<std::vector<std::string>>;

Rows Parsed() {
    TableRequest request;
    const std::string& a = TheAnswer();
    if (request.ParseAnswer(reinterpret_cast<const BYTE*>(a.data()), static_cast<int>(a.size())) != 1)
        Fail(request.GetErrorText().c_str());
    Rows rows(kRows);
    for (int r = 0; r < kRows; ++r) request.GetRow(r, rows[static_cast<size_t>(r)]);
    return rows;
}

// The baseline: the text cut at 0x01 and dealt into rows, no checks.
Rows PlainSplit() {
    const std::string& a = TheAnswer();
    std::vector<std::string> fields;
    size_t start = kInfoHeadSize;
    for (size_t at; (at = a.find('\x01', start)) != std::string::npos; start = at + 1)
        fields.emplace_back(a, start, at - start);
    Rows rows(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            rows[static_cast<size_t>(r)].push_back(std::move(fields[2 + kColumns * (r + 1) + c]));
    return rows;
}

void BM_ParseAnswer(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Parsed());
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainSplit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlainSplit());
    state.SetItemsProcessed(state.iterations() * kRows);
}

template <typename Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ParseAnswerRatio(benchmark::State& state) {
    if (Parsed() != PlainSplit()) {
        state.SkipWithError("the request's rows and the plain split disagree");
        return;
    }
    double ratio = 0;
    for (auto _ : state)
        ratio = Seconds([] { benchmark::DoNotOptimize(Parsed()); }) /
                Seconds([] { benchmark::DoNotOptimize(PlainSplit()); });
    state.counters["parse_over_split"] = ratio;
}

}  // namespace

BENCHMARK(BM_ParseAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAnswerRatio)->Unit(benchmark::kMillisecond)->Iterations(5);
