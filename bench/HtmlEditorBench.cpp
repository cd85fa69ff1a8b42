// The HTML editor's document work on big inputs, each against the plain
// work under it, with the ratio taken in one run:
// - a pasted page of about 500 KB and 5,000 elements parsed, cleaned and
//   written out, against parsing and writing it alone;
// - normalising a 100 x 100 table after a merge, against building its
//   column grid alone (both first checked to see the same grid);
// - escaping 1 MB of Chinese text as entities, against a plain UTF-16 to
//   UTF-8 conversion (both first checked to carry the same characters).
#include <benchmark/benchmark.h>

#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "html/editor/HtmlCleanUp.h"
#include "html/editor/HtmlDocument.h"
#include "html/editor/HtmlEditText.h"
#include "html/editor/HtmlTable.h"
#include "platform/HtmlDom.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// About 500 KB with 5,000 elements: paragraphs with fonts and links, table
// rows, scripts and spans, as a pasted web page brings them.
const std::string& PastedPage() {
    static const std::string page = [] {
        std::string html = "<html><head><title>t</title><style>p{color:red}</style></head><body>";
        std::string filler(60, 'x');
        for (int i = 0; i < 1000; ++i) {
            html += "<p class=c onclick=f()><font color=#ff0000>" + filler + "</font><a href=\"/a/" +
                    std::to_string(i) + "\">" + filler + "</a></p>";
            html += "<div><span style='color:blue'>" + filler + "</span><script>var v" + std::to_string(i) +
                    "=1;</script></div>";
        }
        html += "<table>";
        for (int i = 0; i < 500; ++i) html += "<tr><td>" + filler + "</td></tr>";
        return html + "</table></body></html>";
    }();
    return page;
}

std::string ParseAndWrite(const std::string& page) {
    auto doc = htmldom::Document::Create();
    doc->Load(page);
    return htmldom::Document::OuterHtml(doc->Root());
}

std::string ParseCleanAndWrite(const std::string& page) {
    auto doc = htmldom::Document::Create();
    doc->Load(page);
    CHtmlDocument editor;
    editor.Attach(doc, nullptr);
    std::string removed;
    CleanUpElement(editor.GetHtmlElement(), removed);
    return htmldom::Document::OuterHtml(doc->Root());
}

void BM_PasteCleanUp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ParseCleanAndWrite(PastedPage()));
}

void BM_PasteParseOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ParseAndWrite(PastedPage()));
}

// A 100 x 100 table whose first row has had one merge (the normalisation
// then finds no column to remove, so each round sees the same table).
struct MergedTable {
    CHtmlDocument doc;
    CHtmlTable table;
    MergedTable() {
        std::string html = "<table>";
        for (int r = 0; r < 100; ++r) {
            html += "<tr>";
            for (int c = 0; c < 100; ++c) html += "<td>c</td>";
            html += "</tr>";
        }
        doc.Attach(htmldom::Document::Create(), nullptr);
        doc.LoadHtml(html + "</table>");
        std::vector<CHtmlElement> tables;
        doc.GetElementsByTagName("TABLE", tables);
        table = CHtmlTable(tables.front());
        table.GetRow(0).GetCell(0).MergeWithNext();
    }
};

MergedTable& Merged() {
    static MergedTable fixture;
    return fixture;
}

void BM_TableNormalise(benchmark::State& state) {
    for (auto _ : state) Merged().table.RemoveRedundantColumns();
}

void BM_TableGridOnly(benchmark::State& state) {
    int rows = 0, columns = 0;
    std::vector<int> grid;
    for (auto _ : state) benchmark::DoNotOptimize(Merged().table.BuildColumnGrid(rows, columns, grid));
}

const std::u16string& ChineseText() {
    static const std::u16string text = [] {
        std::u16string t;
        for (size_t i = 0; t.size() < (1u << 19); ++i) t += static_cast<char16_t>(0x4E00 + i % 0x5000);
        return t;  // 512 Ki characters, 1 MB of UTF-16
    }();
    return text;
}

void BM_EncodeNonAscii(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BstrToEscapedText(ChineseText()));
}

void BM_Utf16ToUtf8(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(htmledit::Utf16ToUtf8(ChineseText()));
}

bool SameCharacters() {
    const std::string escaped = BstrToEscapedText(ChineseText());
    std::u16string decoded(escaped.size() + 1, u'\0');
    int length = static_cast<int>(escaped.size());
    int count = static_cast<int>(escaped.size());
    DecodeEntities(escaped.data(), length, decoded.data(), count);
    decoded.resize(static_cast<size_t>(count));
    return decoded == ChineseText() && htmledit::Utf8ToUtf16(htmledit::Utf16ToUtf8(ChineseText())) == ChineseText();
}

bool SameGrid() {
    int rows = 0, columns = 0;
    std::vector<int> before, after;
    if (!Merged().table.BuildColumnGrid(rows, columns, before)) return false;
    Merged().table.RemoveRedundantColumns();
    return Merged().table.BuildColumnGrid(rows, columns, after) && before == after && columns == 100;
}

// The three pairs timed in one run, 5 rounds each, after the checks.
void BM_HtmlEditorRatios(benchmark::State& state) {
    const std::string cleaned = ParseCleanAndWrite(PastedPage());
    if (!SameCharacters() || !SameGrid() || cleaned.find("<SCRIPT") != std::string::npos ||
        ParseAndWrite(PastedPage()).find("<SCRIPT") == std::string::npos) {
        state.SkipWithError("the compared ways disagree");
        return;
    }
    constexpr int kRounds = 5;
    double clean = 0, table = 0, encode = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        int rows = 0, columns = 0;
        std::vector<int> grid;
        auto t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(ParseCleanAndWrite(PastedPage()));
        auto t1 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(ParseAndWrite(PastedPage()));
        auto t2 = Clock::now();
        for (int i = 0; i < kRounds; ++i) Merged().table.RemoveRedundantColumns();
        auto t3 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(Merged().table.BuildColumnGrid(rows, columns, grid));
        auto t4 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(BstrToEscapedText(ChineseText()));
        auto t5 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(htmledit::Utf16ToUtf8(ChineseText()));
        auto t6 = Clock::now();
        clean = Seconds(t0, t1) / Seconds(t1, t2);
        table = Seconds(t2, t3) / Seconds(t3, t4);
        encode = Seconds(t4, t5) / Seconds(t5, t6);
    }
    state.counters["cleanup_ratio"] = clean;
    state.counters["normalise_ratio"] = table;
    state.counters["encode_ratio"] = encode;
}

}  // namespace

BENCHMARK(BM_PasteCleanUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableNormalise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableGridOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeNonAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16ToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlEditorRatios)->Iterations(1)->Unit(benchmark::kMillisecond);
