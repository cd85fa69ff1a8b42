// The trading program's contract files (SelfCodeData.dat and a contract
// list): a file of whole 476-byte records gives one setting per code in any
// letter case, the last record of a code winning, and a list with each code
// once, every code keyed in the code map; any other file gives nothing.
//
// Input: both files.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/DirectoryTable.h"
#include "data/StockInfo.h"
#include "dialogs/trading/ContractFiles.h"
#include "fuzz/FuzzTarget.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void Write(const CString& path, std::string_view bytes) {
    const std::string native = path::ToNative(path.view());
    std::filesystem::create_directories(std::filesystem::path(native).parent_path());
    fuzz::WriteFile(native, bytes);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const bool folder = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        return true;
    }();
    (void)folder;
    const std::string_view file = fuzz::Text(data, size);
    Write(GetContractSettingsPath(), file);
    Write(GetCodeInfoFilePath(0, ""), file);
    ResetContractFiles();

    const bool whole = size > 0 && size % sizeof(ContractSetting) == 0;
    const size_t count = whole ? size / sizeof(ContractSetting) : 0;
    // The last record of each code, by its lower-case key.
    std::map<std::string, size_t> last;
    for (size_t i = 0; i < count; ++i) {
        const char* record = file.data() + i * sizeof(ContractSetting);
        last[Lower(FieldText(record, sizeof(ContractSetting::m_szCode)))] = i;
    }
    FUZZ_CHECK(LoadContractSettings() == static_cast<int>(last.size()));
    for (const auto& [key, at] : last) {
        const ContractSetting* setting = FindContractSetting(key.c_str());
        FUZZ_CHECK(setting);
        FUZZ_CHECK(std::memcmp(setting, file.data() + at * sizeof(ContractSetting), sizeof(ContractSetting)) == 0);
    }

    std::vector<ContractListEntry> list;
    std::map<std::string, std::string> codes;
    FUZZ_CHECK(LoadContractList(&list, &codes, "") == static_cast<int>(count));
    FUZZ_CHECK(list.size() <= count && codes.size() <= count);
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = 0; j < i; ++j) FUZZ_CHECK(list[j].code != list[i].code);
        FUZZ_CHECK(codes.count(TradeCodeKey(list[i].code.GetString(), static_cast<size_t>(list[i].code.GetLength()))) == 1);
    }
    return 0;
}
