#include "formula/BlockMemberFile.h"

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {
constexpr int32_t kBlockFileMarker = 888;
}

int LoadBlockFile(const char* blockName, std::vector<StockCode>* codes, const StockCode* test) {
    CString name(blockName ? blockName : "");
    name.Trim();
    if (name.IsEmpty()) return 0;
    std::string bytes;
    if (!files::ReadAll((GetDirectory(DIR_BLOCK) + name + ".blk").str(), bytes) || bytes.size() < 4) return 0;
    ByteReader reader(bytes);
    if (reader.I32() != kBlockFileMarker) return 0;
    int found = 0;
    while (reader.Remaining() >= sizeof(StockCode)) {
        StockCode code = reader.Read<StockCode>();
        if (test) {
            const bool match = test->m_wMarket == 0
                                   ? code.GetCode().CompareNoCase(test->GetCode()) == 0
                                   : std::memcmp(&code, test, sizeof code) == 0;
            if (match) return TRUE;
            continue;
        }
        if (codes) codes->push_back(code);
        ++found;
    }
    return test ? 0 : found;
}
