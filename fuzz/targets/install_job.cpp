// The install job over a source a trader picks: another product's day data
// (.dad), the exchange file (.dfx), a zip archive (as it is, or holding a
// .dad), a market's day folder of another installation and a finance
// history package. Whatever the source holds, the job ends with its whole
// report and the last progress note, hands the continue flag back, leaves
// no unpacked files behind and stores whole bar records only.
//
// Input: byte 0 picks the source; the rest is its file.
#include <atomic>
#include <string>

#include "app/DirectoryTable.h"
#include "data/BarRecord.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/FinanceHistory.h"
#include "data/InstallJob.h"
#include "data/InstallJobRecord.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/ZipBytes.h"

namespace {

const char* const kCodes[] = {"600000", "600001", "600002", "600003", "600004"};

StockCode CodeAt(int i) {
    StockCode code{};
    code.m_wMarket = static_cast<uint16_t>(i < 3 ? 0x1101 : 0x1102);
    code.SetCodeText(kCodes[i]);
    return code;
}

// The stored day file of a stock (native path).
std::string DayFile(int i) {
    const StockCode code = CodeAt(i);
    const int16_t period = 1;
    return path::ToNative(BuildDataFilePath(&code, kDataDayBars, 0, "", &period).view());
}

class Notes : public InstallNotifyWindow {
public:
    std::atomic<int> keepGoing{0};
    int reports = 0;
    std::string report;
    LONG lastKind = -1;
    bool started = false;

    LRESULT SendInstallMessage(WPARAM wParam, LPARAM lParam) override {
        if (wParam == kInstallProgressNotice) {
            const auto* progress = reinterpret_cast<const InstallProgress*>(lParam);
            FUZZ_CHECK(reports == 0);  // nothing after the report
            lastKind = progress->m_nKind;
            if (progress->m_nKind == 0) {
                started = true;
                return reinterpret_cast<LRESULT>(&keepGoing);
            }
            return 0;
        }
        if (wParam == kInstallReportNotice) {
            ++reports;
            report = reinterpret_cast<const FlagTextRecord*>(lParam)->m_strText.GetString();
        }
        return 0;
    }
};

bool StartsWith(const std::string& text, std::string_view head) { return text.compare(0, head.size(), head) == 0; }
bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Writes a file by system path, with its folders.
void Put(const std::string& path, std::string_view bytes) {
    const std::string native = path::ToNative(path);
    FUZZ_CHECK(files::CreateFolderTree(native.substr(0, native.find_last_of('/'))));
    fuzz::WriteFile(native, bytes);
}

// Writes the source the byte names and gives the path the job is given.
std::string WriteSource(uint8_t pick, std::string_view bytes, DWORD& flags) {
    const std::string in = fuzz::ScratchFolder() + "in/";
    files::DeleteTree(in);
    flags = kJobInstallPath;
    switch (pick % 6) {
    case 0: Put(in + "a.dad", bytes); return in + "a.dad";
    case 1: Put(in + "a.dfx", bytes); return in + "a.dfx";
    case 2: Put(in + "a.zip", bytes); return in + "a.zip";
    case 3: Put(in + "a.bin", testsupport::OneEntryZip("x.dad", std::string(bytes))); return in + "a.bin";
    case 4: {
        // Another installation's day folder: the file of the first stock.
        const std::string folder = in + "shase/day";
        const StockCode code = CodeAt(0);
        Put(std::string(BuildDataFilePath(&code, kDataDayBars, 0, (folder + "\\").c_str(), nullptr).view()), bytes);
        return folder;
    }
    default:
        Put(in + "finance.fin", bytes);
        flags |= kJobFinanceHistory;
        return in + "finance.fin";
    }
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzz::InstallMarket());
    if (size < 1 || size > (1u << 20)) return 0;
    for (int i = 0; i < 5; ++i) files::DeleteFile(DayFile(i));
    InstallJobRecord job;
    const std::string source = WriteSource(data[0], fuzz::Text(data + 1, size - 1), job.m_dwFlags);
    Notes notes;
    job.m_pNotifyWnd = &notes;
    job.m_strPath = source.c_str();
    CVqDisk disk;
    disk.RunInstallJob(&job);
    SetInstallNotifyWindow(nullptr);

    FUZZ_CHECK(notes.started);
    FUZZ_CHECK(notes.reports == 1);
    FUZZ_CHECK(notes.lastKind == 2);
    FUZZ_CHECK(StartsWith(notes.report, "提示信息开始"));
    FUZZ_CHECK(EndsWith(notes.report, "提示信息终止\r\n\r\n"));
    FUZZ_CHECK(notes.keepGoing.load() == 0);
    FUZZ_CHECK(!files::Exists(path::ToNative(GetInstallUnzipFolder().view())));
    // A finance package is built beside the live folder and swapped in.
    std::string staged(GetFinanceHistoryPath(nullptr).view());
    while (!staged.empty() && (staged.back() == '\\' || staged.back() == '/')) staged.pop_back();
    FUZZ_CHECK(!files::Exists(staged + ".new"));
    for (int i = 0; i < 5; ++i) {
        std::string bars;
        if (files::ReadAll(DayFile(i), bars)) FUZZ_CHECK(bars.size() % sizeof(BarRecord) == 0);
    }
    return 0;
}
