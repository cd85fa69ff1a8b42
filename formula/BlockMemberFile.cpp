#include "formula/BlockMemberFile.h"

#include <cstring>
#include <string>

#include "data/BlockFileReaders.h"
#include "platform/FileSystem.h"

int LoadBlockFile(const char* blockName, std::vector<StockCode>* codes, const StockCode* test) {
    CString name(blockName ? blockName : "");
    name.Trim();
    if (name.IsEmpty()) return 0;
    std::string bytes;
    std::vector<StockCode> members;
    if (!files::ReadAll(BlockMemberFilePath(name).view(), bytes) || !ParseBlockMemberCodes(bytes, members)) return 0;
    int found = 0;
    for (const StockCode& code : members) {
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
