/*
 * Answers from one read of a block's members either how many there are, collecting them when
 * asked, or whether one given code is among them.
 */
#include "formula/BlockMemberFile.h"

#include "data/BlockFileReaders.h"

int LoadBlockFile(const char* blockName, std::vector<StockCode>* codes, const StockCode* test) {
    std::vector<StockCode> members;
    if (!ReadBlockMembers(blockName, members)) return 0;
    int found = 0;
    for (const StockCode& code : members) {
        if (test) {
            if (BlockCodeMatches(code, *test)) return TRUE;
            continue;
        }
        if (codes) codes->push_back(code);
        ++found;
    }
    return test ? 0 : found;
}
