// Files of the program folder that a user copies in or a download fills and
// that no other target reads: the block category lists (block.def and
// UsrDefblock.def: the start-up merge, block names by kind, the system
// block cache), a profile with a second file laid over it, and the
// information page's text templates (Item.txt, SubItem.txt, Body.txt).
//
// Input: byte 0 picks the reader, byte 1 where the rest splits into the
// first file and the second (for the templates, the sub-items' lines).
#include <filesystem>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "comm/InfoItemTemplates.h"
#include "fuzz/FuzzTarget.h"
#include "platform/AtomicFile.h"

namespace {

std::vector<CString> Lines(std::string_view text) {
    std::vector<CString> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void ReadBlockLists(std::string_view system, std::string_view user) {
    FUZZ_CHECK(atomicfile::WriteFile(BlockListPath(kSystemBlockList).view(), system));
    FUZZ_CHECK(atomicfile::WriteFile(BlockListPath(kUserBlockList).view(), user));
    CEnvironment env;
    env.MergeBlockDefFiles();
    for (int mode : {241, 242, 243}) {
        std::vector<CString> names;
        const int count = env.GetBlockNames(mode, &names);
        FUZZ_CHECK(count == static_cast<int>(names.size()));
        for (const CString& name : names) {
            FUZZ_CHECK(!name.IsEmpty());
            env.IsBlockName(name);
        }
    }
    const int systemNames = env.LoadSystemBlockNames();
    FUZZ_CHECK(systemNames >= 0);
    for (int i = 0; i < systemNames; ++i) env.GetSystemBlockName(i);
    FUZZ_CHECK(env.GetSystemBlockName(systemNames).IsEmpty());
}

void ReadTwoLevelProfile(std::string_view primaryBytes, std::string_view secondBytes) {
    const CString setting = GetDirectory(DIR_SETTING);
    const CString primary = setting + "primary.ini", second = setting + "second.ini";
    FUZZ_CHECK(atomicfile::WriteFile(primary.view(), primaryBytes));
    FUZZ_CHECK(atomicfile::WriteFile(second.view(), secondBytes));
    CEnvironment env;
    std::vector<CString> sections;
    env.ReadProfileSection(nullptr, sections, primary, second);
    for (size_t s = 0; s < sections.size() && s < 64; ++s) {
        std::vector<CString> keys;
        env.ReadProfileSection(sections[s].GetString(), keys, primary, second);
        for (size_t k = 0; k < keys.size() && k < 64; ++k) {
            CString value;
            env.ReadProfileString(sections[s].GetString(), keys[k].GetString(), value, primary, second);
            std::vector<int> numbers;
            env.ReadProfileIntList(sections[s].GetString(), keys[k].GetString(), numbers, primary);
        }
    }
}

void FillTemplates(std::string_view item, std::string_view subItem, int key) {
    const std::string folder = fuzz::ScratchFolder() + "templates/";
    std::filesystem::create_directories(folder);
    fuzz::WriteFile(folder + "Item.txt", item);
    fuzz::WriteFile(folder + "SubItem.txt", subItem);
    fuzz::WriteFile(folder + "Body.txt", std::string(item) + "@@@Item@@@" + std::string(subItem));
    std::vector<std::string> subItems;
    for (const CString& line : Lines(subItem)) subItems.push_back(line.str());
    const std::string page = BuildInfoItemHtml(item.substr(0, 64), subItems, folder, key);
    // Every sub-item's link goes in as hexadecimal digits only.
    for (const std::string& s : subItems) {
        const std::string hex = HexEncodeText(s);
        FUZZ_CHECK(hex.size() == 2 * s.size());
        FUZZ_CHECK(hex.find_first_not_of("0123456789ABCDEF") == std::string::npos);
    }
    (void)page;
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        return !GetDirectory(DIR_SETTING).IsEmpty() && !GetDirectory(DIR_BLOCK).IsEmpty();
    }();
    FUZZ_CHECK(ready);
    if (size < 2 || size > (1u << 18)) return 0;
    const std::string_view rest = fuzz::Text(data + 2, size - 2);
    const size_t split = rest.size() * data[1] / 255;
    const std::string_view first = rest.substr(0, split), second = rest.substr(split);
    switch (data[0] % 3) {
        case 0: ReadBlockLists(first, second); break;
        case 1: ReadTwoLevelProfile(first, second); break;
        default: FillTemplates(first, second, data[1]); break;
    }
    return 0;
}
