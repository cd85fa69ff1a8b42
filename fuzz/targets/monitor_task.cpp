// Monitor task files: the 307-byte head and the archived task body (name,
// scope items, group item, group list, stock set). Any file loads or is
// refused; a loaded task stores to a file that loads and stores again to
// the same bytes; rewriting the flags of a file never changes its length.
#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "data/MonitorTaskFiles.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        std::filesystem::create_directories(fuzz::ScratchFolder() + "IndicateConditionDir");
        return fuzz::ScratchFolder() + "IndicateConditionDir/";
    }();
    const CString ext = ".Indicate";
    fuzz::WriteFile(folder + "in.Indicate", fuzz::Text(data, size));

    MonitorTaskHeader head;
    FUZZ_CHECK(ReadMonitorTaskHeader("in", &head, ext) == 1);
    const LONG mask = 0x10;
    UpdateMonitorTaskFlags("in", &mask, false, true, ext);
    FUZZ_CHECK(std::filesystem::file_size(folder + "in.Indicate") == size);

    CLargeSettings body;
    if (LoadMonitorTask("in", ext, &head, &body) != 1) return 0;
    FUZZ_CHECK(LoadOrSaveMonitorTask(kMonitorTaskStore, "out", &head, &body, nullptr, ext) == 1);
    const std::string stored = fuzz::ReadFile(folder + "out.Indicate");
    MonitorTaskHeader head2;
    CLargeSettings body2;
    FUZZ_CHECK(LoadMonitorTask("out", ext, &head2, &body2) == 1);
    FUZZ_CHECK(LoadOrSaveMonitorTask(kMonitorTaskStore, "out", &head2, &body2, nullptr, ext) == 1);
    FUZZ_CHECK(fuzz::ReadFile(folder + "out.Indicate") == stored);
    return 0;
}
