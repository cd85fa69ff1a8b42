// The price-alarm settings (HqAlarm.Dat): any file loads whole, or keeps
// the whole conditions read before the damage and is moved aside; what the
// store holds then saves to a file that loads whole and saves again to the
// same bytes.
#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "fuzz/FuzzTarget.h"
#include "tasks/alarms/HqAlarmStore.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string setting = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        std::filesystem::create_directories(fuzz::ScratchFolder() + "Setting");
        return fuzz::ScratchFolder() + "Setting/";
    }();
    // Each store loads the default file when made and saves it when it ends:
    // start every input from none.
    std::filesystem::remove(setting + "HqAlarm.Dat");
    std::filesystem::remove(setting + "in.Dat.bad");
    fuzz::WriteFile(setting + "in.Dat", fuzz::Text(data, size));
    const std::string stored = [&] {
        CHqAlarmStore store;
        FUZZ_CHECK(store.GetConditionCount() == 0);
        const int loaded = store.Load(GetProgramFolder() + "Setting\\in.Dat");
        FUZZ_CHECK(loaded == 1 || loaded == 0);
        // A damaged file is moved aside, never left to be read again.
        FUZZ_CHECK(std::filesystem::exists(setting + "in.Dat") == (loaded == 1));
        // The 76-byte head, then at least 31 bytes per condition.
        FUZZ_CHECK(static_cast<size_t>(store.GetConditionCount()) * 31 + 76 <= size || store.GetConditionCount() == 0);
        FUZZ_CHECK(store.Save(GetProgramFolder() + "Setting\\out.Dat") == 1);
        return fuzz::ReadFile(setting + "out.Dat");
    }();
    std::filesystem::remove(setting + "HqAlarm.Dat");
    CHqAlarmStore again;
    FUZZ_CHECK(again.Load(GetProgramFolder() + "Setting\\out.Dat") == 1);
    FUZZ_CHECK(again.Save(GetProgramFolder() + "Setting\\out.Dat") == 1);
    FUZZ_CHECK(fuzz::ReadFile(setting + "out.Dat") == stored);
    return 0;
}
