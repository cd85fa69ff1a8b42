// Saving 120 column formats at once, as the column format dialog's
// all-fields mode does: one property-file write per field against one
// replace of the file for all of them. Both leave the same bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/ColumnDef.h"
#include "grid/ColumnProperty.h"
#include "platform/FileSystem.h"

namespace {

// Times saving the same set of column formats in two ways: one write call per field, and one call
// for the whole list. BenchFields builds the definitions on first use, and both ways read that one
// list. Each way deletes its target first, so every run starts without a file and the deletion is
// part of the time. The per-field benchmark checks that both files are byte for byte equal before
// it measures.
constexpr int kFields = 120;

// Each line holds a plain pointer to a definition owned by defs; the objects stay in place when
// the vector grows, and both must live equally long.
struct Fields {
    std::vector<std::unique_ptr<CColumnDef>> defs;
    std::vector<ColumnPropertyLine> lines;
};

// 100 ids of "股票行情字段" and 20 of "股票扩展行情", each a caption and formats.
const Fields& BenchFields() {
    static const Fields fields = [] {
        Fields made;
        for (int i = 0; i < kFields; ++i) {
            // Ids run from 10000 to 10099 and then from 10101 to 10120: i = 100 gives 10101, so
            // 10100 is left out.
            const int id = i < 100 ? 10000 + i : 10101 + (i - 100);
            auto def = std::make_unique<CColumnDef>(id, -1, -1, 0x20000 | 0x100, 0x15, -1, 8 + i % 5);
            def->m_caption = CString::Formatted("字段%d", i);
            // The pointer has to be taken before the move below, which leaves def empty.
            made.lines.push_back({id, def.get()});
            made.defs.push_back(std::move(def));
        }
        return made;
    }();
    return fields;
}

CString ScratchFile(const char* name) {
    const std::string folder = bench::ScratchProgramFolder("colprop-bench") + "Setting/";
    files::CreateFolderTree(folder);
    return (folder + name).c_str();
}

void WriteEachField(const CString& file) {
    files::DeleteFile(file.view());
    for (const ColumnPropertyLine& line : BenchFields().lines) WriteColumnProperty(line.id, line.def, nullptr, file);
}

void WriteAllFields(const CString& file) {
    files::DeleteFile(file.view());
    WriteColumnProperties(BenchFields().lines, file);
}

std::string Bytes(const CString& file) {
    std::string bytes;
    files::ReadAll(file.view(), bytes);
    return bytes;
}

void BM_SaveEachFieldAlone(benchmark::State& state) {
    const CString each = ScratchFile("each.cfg"), all = ScratchFile("all.cfg");
    WriteEachField(each);
    WriteAllFields(all);
    // Two empty results would compare equal, so an empty file is ruled out first.
    if (Bytes(each).empty() || Bytes(each) != Bytes(all)) {
        state.SkipWithError("the two ways write different files");
        return;
    }
    for (auto _ : state) WriteEachField(each);
    // The other way in this run, for the ratio.
    constexpr int kRuns = 20;
    const auto allStart = bench::Clock::now();
    for (int i = 0; i < kRuns; ++i) WriteAllFields(all);
    const double once = bench::Seconds(allStart, bench::Clock::now()) / kRuns;
    const auto eachStart = bench::Clock::now();
    for (int i = 0; i < kRuns; ++i) WriteEachField(each);
    const double perField = bench::Seconds(eachStart, bench::Clock::now()) / kRuns;
    state.counters["fields"] = kFields;
    // Above 1, writing field by field takes longer than the single write.
    state.counters["ratio_each_to_once"] = once > 0 ? perField / once : 0;
}
BENCHMARK(BM_SaveEachFieldAlone)->Unit(benchmark::kMillisecond);

void BM_SaveAllFieldsAtOnce(benchmark::State& state) {
    const CString all = ScratchFile("all.cfg");
    for (auto _ : state) WriteAllFields(all);
}
BENCHMARK(BM_SaveAllFieldsAtOnce)->Unit(benchmark::kMillisecond);

}  // namespace
