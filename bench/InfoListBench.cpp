// The browse dialog's read marks over an information-service list: filling
// 5,000 service rows with a 50,000-line read-mark file (read once, a map
// lookup per row) against the same rows without marks; and 1,000 selections
// that each ask the file itself (SaveReadMark rereads it) against a lookup
// in the map the dialog keeps. Both selection ways first give the same
// answers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "info/InfoReadMarks.h"
#include "info/InfoRecords.h"
#include "platform/AtomicFile.h"

namespace {

constexpr int kRows = 5000;
constexpr int kMarks = 50000;
constexpr int kSelections = 1000;
constexpr int kService = 7;
constexpr const char* kUser = "bench";

InfoTitleEntry Entry(int i) {
    InfoTitleEntry entry{};
    entry.Kind = InfoTitleEntry::kServiceKind;
    entry.Date = 20240101 + i % 28;
    entry.Time = 90000 + i % 60;
    const std::string title = "资讯标题" + std::to_string(i);
    std::snprintf(entry.Title, sizeof entry.Title, "%s", title.c_str());
    entry.ServiceNo = kService;
    return entry;
}

struct Fixture {
    std::vector<InfoTitleEntry> rows;
    std::vector<CString> selected;  // every fifth row's title line: half of them marked
};

// The mark file: every other row of the list, among lines of other items.
const Fixture& SetUp() {
    static Fixture fixture;
    if (!fixture.rows.empty()) return fixture;
    bench::ScratchProgramFolder("infolist-bench");
    for (int i = 0; i < kRows; ++i) fixture.rows.push_back(Entry(i));
    std::string marks;
    for (int i = 0; i < kMarks; ++i) {
        const InfoTitleEntry entry = i < kRows ? fixture.rows[static_cast<size_t>(i)] : Entry(i + kRows);
        if (i < kRows && i % 2 == 1) continue;
        marks += FormatPublishedTitle(entry).str() + "\r\n";
    }
    atomicfile::WriteFile(ReadMarkFilePath(kService, kUser).view(), marks);
    for (int i = 0; i < kSelections; ++i)
        fixture.selected.push_back(FormatPublishedTitle(fixture.rows[static_cast<size_t>(i * 5 % kRows)]));
    return fixture;
}

// The rows' images: read (1) or not (0), as the fill sets them.
std::vector<int> FillWithMarks(const Fixture& f) {
    InfoReadMarks marks;
    LoadReadMarks(marks, kService, kUser);
    std::vector<int> images;
    images.reserve(f.rows.size());
    for (const InfoTitleEntry& entry : f.rows) images.push_back(marks.count(FormatPublishedTitle(entry).str()) ? 1 : 0);
    return images;
}

std::vector<int> FillWithoutMarks(const Fixture& f) {
    std::vector<int> images;
    images.reserve(f.rows.size());
    for (const InfoTitleEntry& entry : f.rows) images.push_back(FormatPublishedTitle(entry).IsEmpty() ? 1 : 0);
    return images;
}

// A selection asking the file: the mark is there (1) already, or added.
std::vector<int> SelectAskingTheFile(const Fixture& f) {
    std::vector<int> answers;
    answers.reserve(f.selected.size());
    for (const CString& line : f.selected) answers.push_back(SaveReadMark(line, kService, kUser));
    return answers;
}

std::vector<int> SelectByMap(const Fixture& f, const InfoReadMarks& marks) {
    std::vector<int> answers;
    answers.reserve(f.selected.size());
    for (const CString& line : f.selected) answers.push_back(marks.count(line.str()) ? 1 : 0);
    return answers;
}

// The mean seconds of one call over a few runs.
template <class F>
double MeanSeconds(F&& run, int runs) {
    const auto start = bench::Clock::now();
    for (int i = 0; i < runs; ++i) run();
    return bench::Seconds(start, bench::Clock::now()) / runs;
}

void BM_FillWithMarks(benchmark::State& state) {
    const Fixture& f = SetUp();
    const std::vector<int> images = FillWithMarks(f);
    // Every other row is marked; without marks none is.
    if (images[0] != 1 || images[1] != 0 || FillWithoutMarks(f).size() != images.size()) {
        state.SkipWithError("the fills disagree");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(FillWithMarks(f));
    const double with = MeanSeconds([&] { benchmark::DoNotOptimize(FillWithMarks(f)); }, 5);
    const double without = MeanSeconds([&] { benchmark::DoNotOptimize(FillWithoutMarks(f)); }, 5);
    state.counters["ratio_marks_to_none"] = without > 0 ? with / without : 0;
}
BENCHMARK(BM_FillWithMarks)->Unit(benchmark::kMillisecond);

void BM_FillWithoutMarks(benchmark::State& state) {
    const Fixture& f = SetUp();
    for (auto _ : state) benchmark::DoNotOptimize(FillWithoutMarks(f));
}
BENCHMARK(BM_FillWithoutMarks)->Unit(benchmark::kMillisecond);

// One round asking the file (timed once: a round takes seconds), then the
// map the dialog keeps; both must give the same answers. The ratio of the
// two is measured in this run.
void BM_SelectByMap(benchmark::State& state) {
    const Fixture& f = SetUp();
    const auto fileStart = bench::Clock::now();
    const std::vector<int> fromFile = SelectAskingTheFile(f);
    const double file = bench::Seconds(fileStart, bench::Clock::now());
    InfoReadMarks marks;
    LoadReadMarks(marks, kService, kUser);
    if (SelectByMap(f, marks) != fromFile) {
        state.SkipWithError("the map and the file disagree");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(SelectByMap(f, marks));
    const double map = MeanSeconds([&] { benchmark::DoNotOptimize(SelectByMap(f, marks)); }, 20);
    state.counters["file_round_ms"] = file * 1000;
    state.counters["ratio_file_to_map"] = map > 0 ? file / map : 0;
}
BENCHMARK(BM_SelectByMap)->Unit(benchmark::kMicrosecond);

}  // namespace
