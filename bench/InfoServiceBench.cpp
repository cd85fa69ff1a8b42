// The information service's answers and the left information page:
// checking and decoding a 20,000-row, 9-column service answer against a
// plain split of its text at 0x01 into the same columns (both first checked
// to give the same columns), and rebuilding the page for 500 services
// (catalogue, "_系统信息_" entries, templates) against writing the page's
// bytes alone. Each ratio is measured in one run.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "app/TextFileWriter.h"
#include "comm/ServicePacket.h"
#include "frames/InfoTreeAnswer.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 9;
constexpr int kServices = 500;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "InfoServiceBench: %s\n", what);
    std::exit(1);
}

// The text is the column count, the row count, the names, then the cells row by row. A 0x01
// follows the last field too, so a splitter needs no case for a tail.
std::string RowText() {
    std::string text = std::to_string(kColumns) + '\x01' + std::to_string(kRows) + '\x01';
    for (int c = 0; c < kColumns; ++c) text += "col" + std::to_string(c) + '\x01';
    // The column number stays below 31, so r * 31 + c gives each cell its own value: row 1, column
    // 2 holds v33. A cell that lands in the wrong place therefore shows when the two results are
    // compared.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) text += "v" + std::to_string(r * 31 + c) + '\x01';
    return text;
}

// Puts a 35-byte head in front of the text: 16 bytes with the length and check words, then 19
// bytes that start at offset 16 and carry the text's length at offset 27.
std::string Answer(const std::string& text) {
    std::string packet(35, '\0');
    // The length counts from offset 16, so it leaves out the first 16 bytes, and it is stored
    // byte-swapped. The check word is computed from the swapped value, so the swap has to come
    // first.
    const uint32_t net = __builtin_bswap32(static_cast<uint32_t>(19 + text.size())), second = 0x11223344;
    const uint32_t check = std::rotl(net, 19) ^ std::rotl(second, 25);
    std::memcpy(packet.data() + 4, &net, 4);
    std::memcpy(packet.data() + 8, &second, 4);
    std::memcpy(packet.data() + 12, &check, 4);
    packet[16] = 1;
    const uint32_t length = static_cast<uint32_t>(text.size());
    std::memcpy(packet.data() + 16 + 11, &length, 4);
    return packet + text;
}

const std::string& TheAnswer() {
    static const std::string answer = Answer(RowText());
    return answer;
}

ServiceColumns Checked() {
    ServiceColumns columns;
    std::string error;
    const std::string& a = TheAnswer();
    if (CheckServiceAnswer(columns, reinterpret_cast<const BYTE*>(a.data()), static_cast<int>(a.size()), error) != 0)
        Fail("the answer is refused");
    return columns;
}

// The baseline: the text cut at 0x01 and dealt into the columns, no checks.
ServiceColumns PlainSplit() {
    const std::string& a = TheAnswer();
    std::vector<std::string> fields;
    size_t start = 35;
    // What follows the last 0x01 would be dropped; RowText ends with one, so nothing is lost.
    for (size_t at; (at = a.find('\x01', start)) != std::string::npos; start = at + 1)
        fields.emplace_back(a, start, at - start);
    ServiceColumns columns;
    // Fields 0 and 1 are the counts and 2 to 10 the names, so row 0, column 0 is field 2 + 9 * 1 +
    // 0 = 11. The cells are moved out because each is used once; the names must stay, as they are
    // looked up again for each row.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            columns[fields[2 + c]].push_back(std::move(fields[2 + kColumns * (r + 1) + c]));
    return columns;
}

void BM_CheckServiceAnswer(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Checked());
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

void BM_CheckServiceAnswerRatio(benchmark::State& state) {
    if (Checked() != PlainSplit()) {
        state.SkipWithError("the decoder and the plain split disagree");
        return;
    }
    // Overwritten on each pass, so the counter shows the ratio of the last pass, not a mean.
    double ratio = 0;
    for (auto _ : state)
        ratio = Seconds([] { benchmark::DoNotOptimize(Checked()); }) /
                Seconds([] { benchmark::DoNotOptimize(PlainSplit()); });
    state.counters["check_over_split"] = ratio;
}

// ---- The page -------------------------------------------------------------

struct PageFixture {
    // Lays out a scratch program folder, writes the templates, fills the columns, builds the page
    // once and keeps its bytes. The templates must be on disk before the build.
    PageFixture() {
        const std::string home =
            path::FromNativeToSystem((std::filesystem::temp_directory_path() / "corvel-infobench/").string());
        // Emptied first, so a page left by an earlier run can't pass for one built now.
        files::DeleteTree(home);
        files::CreateFolderTree(home + "Setting/");
        SetProgramFolder(home.c_str());
        setting = GetDirectory(DIR_SETTING).str();
        SetMainProfilePath((setting + "CorvelStar.ini").c_str());
        GetLoginValues().SetUserGroupText("金牌");
        WriteTextFile((setting + "Main.txt").c_str(), "<html><body>@@@Body@@@</body></html>");
        WriteTextFile((setting + "Item.txt").c_str(), "<h3>@@@Item@@@</h3>");
        WriteTextFile((setting + "SubItem.txt").c_str(),
                      "<a id=@@@SubItemID@@@ style='color:@@@FontColor@@@' href='@@@LinkURL@@@' "
                      "cfg='@@@HEX_Herf_Config@@@'>@@@SubItem@@@</a>");
        WriteTextFile((setting + "Body.txt").c_str(), "<div id=@@@Key@@@>@@@Item@@@@@@SubItem@@@</div>");
        for (const char* c : {"l_crc_zx", "l_service_no", "vc_service_name", "l_color", "l_title", "vc_service_site"})
            columns[c];
        const int groups = 10;
        // Groups get the sites A to J; service s gets the letter of group s % 10 and a three-digit
        // number, so service 499 is numbered 1499 at site J599.
        for (int g = 0; g < groups; ++g) Row(std::to_string(g), "组" + std::to_string(g), std::string(1, 'A' + g));
        for (int s = 0; s < kServices; ++s)
            Row(std::to_string(1000 + s), "栏目" + std::to_string(s),
                std::string(1, 'A' + s % groups) + std::to_string(100 + s));
        BuildInfoTreePage(columns);
        page = setting + "金牌leftinfo.htm";
        std::string native = path::ToNative(page);
        FILE* f = std::fopen(native.c_str(), "rb");
        if (!f) Fail("no page was written");
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
        // The last service added is looked for, so a page cut short is caught.
        if (bytes.find("栏目499") == std::string::npos) Fail("the page misses a service");
    }
    // Adds one value to each of the six columns, which must stay equally long because the same
    // index in each makes up one entry.
    void Row(const std::string& number, const std::string& name, const std::string& site) {
        columns["l_crc_zx"].push_back("5");
        columns["l_service_no"].push_back(number);
        columns["vc_service_name"].push_back(name);
        columns["l_color"].push_back("255");
        columns["l_title"].push_back("1");
        columns["vc_service_site"].push_back(site);
    }
    std::string setting, page, bytes;
    ServiceColumns columns;
};

// Built on the first call, which each page benchmark makes before its loop, so the setup isn't
// timed.
PageFixture& Page() {
    static PageFixture fixture;
    return fixture;
}

void BM_BuildInfoTreePage(benchmark::State& state) {
    PageFixture& f = Page();
    for (auto _ : state) BuildInfoTreePage(f.columns);
    state.SetItemsProcessed(state.iterations() * kServices);
}

// Writes the finished page's bytes to the same path, so only the cost of the file write remains
// and the page on disk stays the same.
void BM_WritePageBytes(benchmark::State& state) {
    PageFixture& f = Page();
    for (auto _ : state) WriteTextFile(f.page.c_str(), f.bytes);
}

void BM_BuildInfoTreePageRatio(benchmark::State& state) {
    PageFixture& f = Page();
    double ratio = 0;
    for (auto _ : state)
        ratio = Seconds([&] { BuildInfoTreePage(f.columns); }) /
                Seconds([&] { WriteTextFile(f.page.c_str(), f.bytes); });
    state.counters["build_over_write"] = ratio;
}

}  // namespace

BENCHMARK(BM_CheckServiceAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckServiceAnswerRatio)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildInfoTreePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePageBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildInfoTreePageRatio)->Iterations(5)->Unit(benchmark::kMillisecond);
