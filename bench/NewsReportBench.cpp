// The report list and the news panel:
// - ReportTable: BuildReportTable over a 10,000-record answer (quoted titles,
//   template cells, links, classes, escaping) against splitting the same
//   text at CR LF and ",". Both are first checked to see the same records
//   with the same titles, in order.
// - Feed: CRSSChannel::ParseFeed of a feed just under 1 MiB holding 500
//   items (tree, item walk, GBK texts, date rewrite) against building the
//   XML tree of the same bytes alone. Both are first checked to find the
//   same 500 items.
// - Flush: one flush of 500 delivered items into the news panel's list.
// Each ratio is measured in one run, each side the fastest of three.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "info/reports/ReportTable.h"
#include "info/rss/RSSChannel.h"
#include "info/rss/RSSDataBrowser.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/XmlDocument.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kFeedItems = 500;
constexpr int kFlushRows = 500;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "NewsReportBench: %s\n", what);
    std::exit(1);
}

template <typename Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of three runs: a shared machine's occasional stall (a heap
// trim, another process) would otherwise decide a ratio of one run.
template <typename Work>
double Fastest(Work work) {
    double best = Seconds(work);
    for (int k = 1; k < 3; ++k) best = std::min(best, Seconds(work));
    return best;
}

// ---- The report table ------------------------------------------------------

const std::string& StylePath() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "corvel-bench-Style_HTML.dat").string();
        const std::string text =
            "[TABLE_TITLETD]<TD class=head>@@@CODE@@@</TD>[END]\r\n"
            "[TABLE_CODETD]<TD class=@@@CLASS@@@>@@@CODE@@@</TD>[END]\r\n"
            "[TABLE_HREFTD]<TD class=@@@CLASS@@@><A href=\"@@@HREFADDRESS@@@\">@@@CODE@@@</A></TD>[END]\r\n"
            "[TABLE_TR]<TR>@@@CODE@@@</TR>[END]\r\n"
            "[BODY_TABLE]<TABLE>@@@CODE@@@</TABLE>[END]\r\n"
            "[HTML_BODY]<HTML><BODY><H1>@@@TITLE@@@</H1>@@@CODE@@@</BODY></HTML>[END]\r\n";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!(out << text)) Fail("cannot write the template file");
        return file;
    }();
    return path;
}

std::string Title(int r) { return "report " + std::to_string(r) + ", part " + std::to_string(r % 7); }

// Document id, quoted title (with a comma), source, author, date, kind.
const CString& Answer() {
    static const CString answer = [] {
        std::string text = "WJ,BT,CC,ZZ,BBRQ,LX\r\n";
        for (int r = 0; r < kRecords; ++r)
            text += std::to_string(100000 + r) + ",\"" + Title(r) + "\",source" + std::to_string(r % 13) + ",author" +
                    std::to_string(r % 29) + ",2003-06-" + std::to_string(10 + r % 20) + "," + std::to_string(r % 5) +
                    "\r\n";
        return CString(text.c_str());
    }();
    return answer;
}

CString Table(int* rows = nullptr) {
    reporttable::TableBuild build;
    build.kind = 3;
    build.stylePath = StylePath().c_str();
    const CString table =
        reporttable::BuildReportTable(build, Answer(), "http://r/YCPJYW.aspx?wjs=[WJ]", CString());
    if (rows) *rows = build.rowCount - 1;
    return table;
}

// The baseline: lines at CR LF, fields at ",", nothing else.
std::vector<std::vector<std::string>> PlainSplit() {
    const std::string text = Answer().GetString();
    std::vector<std::vector<std::string>> records;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::vector<std::string> fields;
        size_t from = start;
        for (size_t comma; (comma = text.find(',', from)) < end; from = comma + 1)
            fields.emplace_back(text, from, comma - from);
        fields.emplace_back(text, from, end - from);
        records.push_back(std::move(fields));
    }
    return records;
}

// Both see every record, with its title (the split's two halves of a
// quoted title joined again) in the same order.
bool SameRecords() {
    int rows = 0;
    const std::string table = Table(&rows).GetString();
    const auto records = PlainSplit();
    if (rows != kRecords || static_cast<int>(records.size()) != kRecords + 1) return false;
    size_t at = 0;
    for (size_t r = 1; r < records.size(); ++r) {
        std::string title = records[r][1] + "," + records[r][2];
        if (title.size() < 2 || title.front() != '"' || title.back() != '"') return false;
        title = ">" + title.substr(1, title.size() - 2) + "</A>";
        at = table.find(title, at);
        if (at == std::string::npos) return false;
    }
    return true;
}

void BM_ReportTable(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Table());
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ReportPlainSplit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlainSplit());
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ReportTableRatio(benchmark::State& state) {
    if (!SameRecords()) {
        state.SkipWithError("the table and the plain split disagree");
        return;
    }
    double table = 0, split = 0;
    for (auto _ : state) {
        table += Fastest([] { benchmark::DoNotOptimize(Table()); });
        split += Fastest([] { benchmark::DoNotOptimize(PlainSplit()); });
    }
    state.counters["table_ms"] = 1000 * table / static_cast<double>(state.iterations());
    state.counters["split_ms"] = 1000 * split / static_cast<double>(state.iterations());
    state.counters["table_over_split"] = table / split;
}

// ---- The feed ----------------------------------------------------------------

// 500 items of about 2 KB each, just under the 1 MiB a feed may have.
const std::string& Feed() {
    static const std::string feed = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>news</title>";
        const std::string body(1850, 'x');
        for (int i = 0; i < kFeedItems; ++i)
            text += "<item><title>news " + std::to_string(i) + "</title><link>http://n/" + std::to_string(i) +
                    "</link><author>desk</author><category>markets</category><pubDate>Tue, 10 Jun 2003 04:" +
                    std::to_string(10 + i % 50) + ":00 +0800</pubDate><description><![CDATA[" + body +
                    "]]></description></item>";
        text += "</channel></rss>";
        if (text.size() > CRSSChannel::kMaxFeedBytes) Fail("the feed is longer than a feed may be");
        return text;
    }();
    return feed;
}

size_t CountItems(const xml::XmlNode& root) {
    size_t n = 0;
    std::vector<const xml::XmlNode*> open{&root};
    while (!open.empty()) {
        const xml::XmlNode* node = open.back();
        open.pop_back();
        n += node->kind == xml::NodeKind::Element && node->name == "item";
        for (const xml::XmlNode& child : node->children) open.push_back(&child);
    }
    return n;
}

bool SameItems() {
    const RSSItemList items = CRSSChannel::ParseFeed(Feed());
    xml::XmlDocument tree;
    if (!tree.Load(Feed(), CRSSChannel::kMaxFeedBytes)) return false;
    return items.size() == static_cast<size_t>(kFeedItems) && CountItems(tree.Root()) == items.size() &&
           items.back()->title == CString(("news " + std::to_string(kFeedItems - 1)).c_str()) &&
           items.front()->pubDate == "2003/06/10 04:10:00";
}

void TreeOnly() {
    xml::XmlDocument tree;
    benchmark::DoNotOptimize(tree.Load(Feed(), CRSSChannel::kMaxFeedBytes));
}

void BM_FeedParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CRSSChannel::ParseFeed(Feed()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Feed().size()));
}

void BM_FeedTreeOnly(benchmark::State& state) {
    for (auto _ : state) TreeOnly();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Feed().size()));
}

void BM_FeedRatio(benchmark::State& state) {
    if (!SameItems()) {
        state.SkipWithError("the feed's items and the tree's item elements disagree");
        return;
    }
    double parse = 0, tree = 0;
    for (auto _ : state) {
        parse += Fastest([] { benchmark::DoNotOptimize(CRSSChannel::ParseFeed(Feed())); });
        tree += Fastest([] { TreeOnly(); });
    }
    state.counters["parse_ms"] = 1000 * parse / static_cast<double>(state.iterations());
    state.counters["tree_ms"] = 1000 * tree / static_cast<double>(state.iterations());
    state.counters["parse_over_tree"] = parse / tree;
}

// ---- One flush of the news panel ------------------------------------------------

void BM_PanelFlush(benchmark::State& state) {
    static CWinApp app("bench");
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no window system");
        return;
    }
    CWnd host;
    if (!host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 800, 500, nullptr, nullptr)) {
        state.SkipWithError("no host window");
        return;
    }
    InstallRSSDataBrowser();
    IRSSListSink* sink = CreateRSSDataBrowser(&host);
    auto* panel = dynamic_cast<CRSSDataBrowser*>(sink);
    if (!panel) {
        state.SkipWithError("no news panel");
        host.DestroyWindow();
        return;
    }
    panel->SetRect(CRect(0, 0, 780, 480));
    for (auto _ : state) {
        state.PauseTiming();
        RSSItemList items;
        for (int i = 0; i < kFlushRows; ++i) {
            auto item = std::make_unique<CRSSItem>();
            item->title.Format("news %d", i);
            item->pubDate = "2003/06/10 04:00:00";
            item->author = "desk";
            items.push_back(std::move(item));
        }
        panel->AddItems(items);
        state.ResumeTiming();
        panel->FlushPending();
    }
    if (panel->List().GetItemCount() != kFlushRows) state.SkipWithError("the flush did not list every item");
    CloseRSSDataBrowser(sink);
    host.DestroyWindow();
    state.SetItemsProcessed(state.iterations() * kFlushRows);
}

}  // namespace

BENCHMARK(BM_ReportTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPlainSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportTableRatio)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FeedParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedTreeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedRatio)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PanelFlush)->Unit(benchmark::kMillisecond);
