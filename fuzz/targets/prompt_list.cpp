// The information pop-up ring (PrompList.dat): any file gives at most as
// many records as the ring may hold, each decoded inside its 340 bytes, with
// texts inside their fields.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "info/PromptListFile.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string file = fuzz::ScratchFolder() + "PrompList.dat";
    fuzz::WriteFile(file, fuzz::Text(data, size));
    const auto records = ReadPromptList(file.c_str());
    FUZZ_CHECK(records.size() <= static_cast<size_t>(kMaxPromptSlots));
    for (const auto& record : records) {
        FUZZ_CHECK(record->Title().GetLength() <= 64);
        FUZZ_CHECK(record->Path().GetLength() <= 67);
        (void)record->Date();
        (void)record->Service();
    }
    return 0;
}
