// The block operations of the environment that need the market tables:
// listing a block's stocks, adding and removing members, the blocks holding
// a stock and the block information file. Every change of a member file
// writes its complete new content in one atomic replace under the block
// lock, so an interruption leaves the old file or the new one.
#include <cstdio>
#include <mutex>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/BlockListView.h"
#include "app/Environment.h"
#include "data/EnvironmentMarket.h"
#include "app/RunLog.h"
#include "data/BlockFileReaders.h"
#include "data/BlockMembers.h"
#include "data/InitialsTable.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"

namespace {
constexpr int kSelfBlockSpecialImage = 0;
constexpr WORD kBlockInfoMarket = 0x1400;

CString Trimmed(const char* text) {
    CString s(text ? text : "");
    s.Trim();
    return s;
}

// Linear search that passes the stored member first and the wanted code second to
// BlockCodeMatches. It decides membership and duplicates, while removal compares with SameStock.
bool Holds(const std::vector<StockCode>& codes, const StockCode& code) {
    for (const StockCode& member : codes)
        if (BlockCodeMatches(member, code)) return true;
    return false;
}

// Exact test for removals: the market word and the code must both be equal, so the same code in
// another market stays in the block.
bool SameStock(const StockCode& a, const StockCode& b) {
    return a.m_wMarket == b.m_wMarket && a.GetCode() == b.GetCode();
}

// Takes no lock itself. Callers hold BlockFileMutex from reading the members to this write,
// otherwise two changes could each start from the same old content and one would be lost.
bool WriteMembers(const CString& name, const std::string& bytes) {
    if (atomicfile::WriteFile(BlockMemberFilePath(name).view(), bytes)) return true;
    AppendRunLog((CString("block file not written: ") + name).GetString());
    return false;
}

// The block's whole file: the marker, then each code not already written.
bool ReplaceBlockMembers(const CString& name, const std::vector<StockCode>& codes) {
    ByteWriter out;
    out.Write(kBlockFileMarker);
    // Each code is checked against those written before it, so the first of several duplicates
    // keeps its place: A, B, A is stored as A, B.
    std::vector<StockCode> written;
    for (const StockCode& code : codes) {
        if (Holds(written, code)) continue;
        written.push_back(code);
        out.Write(code);
    }
    return WriteMembers(name, out.bytes());
}

// Appends the codes the block does not hold yet. A missing file is created
// only with create; a file of 1-2 bytes or of another layout is left alone.
bool AppendMembers(const CString& name, const std::vector<StockCode>& offered, bool create) {
    std::string bytes;
    const CString path = BlockMemberFilePath(name);
    if (!files::IsFile(path.view())) {
        if (!create) return false;
    } else if (!files::ReadAll(path.view(), bytes)) {
        return false;
    }
    std::vector<StockCode> members;
    // A missing file that may be created and an existing file of zero bytes, as operation 2 of
    // UpdateBlockFile leaves it, both start from the marker alone.
    if (bytes.empty()) {
        ByteWriter marker;
        marker.Write(kBlockFileMarker);
        bytes = marker.bytes();
    } else if (bytes.size() <= 2 || !ParseBlockMemberCodes(bytes, members)) {
        return false;
    }
    // Cuts the content to the 4 byte head plus the whole records parsed, so that new codes start
    // on a record boundary. Appending after a partial record would shift every code that follows.
    bytes.resize(4 + members.size() * sizeof(StockCode));  // a partial record is not kept
    const size_t before = bytes.size();
    for (const StockCode& code : offered) {
        // New codes join members as they are added, so a code offered twice is appended once.
        if (Holds(members, code)) continue;
        members.push_back(code);
        bytes.append(reinterpret_cast<const char*>(&code), sizeof code);
    }
    // Nothing new for an existing file means no write. A file still to be created is written even
    // with no codes, and then holds just the marker.
    if (bytes.size() == before && files::IsFile(path.view())) return true;
    return WriteMembers(name, bytes);
}
}  // namespace

// Answers two kinds of question from one member file. With membership set it tests one code
// against the stored codes and ignores the outputs; otherwise it fills whichever of stocks, list
// and names are given and returns how many members were found. A file that cannot be read gives 0
// in both cases.
int CEnvironmentMarket::LoadBlockFile(CEnvironment&, std::vector<StockInfo*>* stocks, const char* name,
                                      BOOL membership, const StockCode* test, BlockListView* list, std::vector<CString>* names) {
    std::vector<StockCode> codes;
    {
        // The lock covers just the read; the lookups below work on the copy in codes.
        // AddStockToSelfBlock calls this while already holding the mutex, so it has to be one the
        // same thread can take again.
        std::lock_guard lock(BlockFileMutex());
        if (!ReadBlockMembers(name, codes)) return 0;
    }
    if (membership) return test && Holds(codes, *test) ? TRUE : 0;
    int found = 0;
    for (const StockCode& code : codes) {
        StockInfo* stock = FindStock(&code, false);
        // Codes without a stock in the market tables are skipped and not counted: five stored
        // codes with one unknown return 4.
        if (!stock) continue;
        if (stocks) stocks->push_back(stock);
        if (list) list->InsertItem(list->GetItemCount(), stock->GetName(), kSelfBlockSpecialImage, stock);
        if (names) names->push_back(stock->GetName());
        ++found;
    }
    return found;
}

// Operations 2 to 5 finish inside the switch, while 0 and 1 fall through to collect codes for
// AppendMembers. The name is trimmed and checked first because it becomes part of a file path.
int CEnvironmentMarket::UpdateBlockFile(CEnvironment& env, const char* rawName, int operation, const StockInfo* stock,
                                        const std::vector<StockInfo*>* stocks, const char* text, BOOL systemList) {
    const CString listFile = BlockListPath(systemList ? kSystemBlockList : kUserBlockList);
    const CString name = Trimmed(rawName);
    if (name.IsEmpty() || !IsSafeBlockName(name)) return 0;
    NotifyBlockChange();
    const CString category(text ? text : "");
    std::lock_guard lock(BlockFileMutex());
    switch (operation) {
        case 4:
            env.EditBlockDefFile(name.GetString(), category.GetString(), listFile.GetString(), 4);
            return 0;
        case 5:
            if (!category.IsEmpty()) env.EditBlockDefFile(name.GetString(), category.GetString(), listFile.GetString(), 2);
            return 0;
        // Deleting ignores systemList and edits the user list. It returns 1 whether or not a
        // member file was there.
        case 3:
            files::DeleteFile(BlockMemberFilePath(name).view());
            env.EditBlockDefFile(name.GetString(), nullptr, BlockListPath(kUserBlockList).GetString(), 3);
            return 1;
        case 2: {
            // Writes a file of zero bytes, which also empties a block that already has members.
            // AppendMembers puts the marker in with the first addition.
            const bool created = WriteMembers(name, std::string());
            if (!category.IsEmpty()) env.EditBlockDefFile(name.GetString(), category.GetString(), listFile.GetString(), 2);
            return created ? 1 : 0;
        }
        case 0:
        case 1: break;
        default: return 0;
    }
    std::vector<StockCode> offered;
    int count = 0;
    if (operation == 0 && stock) {
        offered.push_back(stock->m_code);
        count = 1;
    } else if (operation == 0) {
        // Operation 0 without a stock takes the page's current selection. A missing source counts
        // as -1 and ends here, like an empty selection.
        const PageSelectionSource source = GetPageSelectionSource();
        std::vector<StockInfo*> selection;
        count = source ? source(selection) : -1;
        if (count <= 0) return 0;
        for (const StockInfo* s : selection)
            if (s) offered.push_back(s->m_code);
    } else if (stocks) {
        count = static_cast<int>(stocks->size());
        for (const StockInfo* s : *stocks)
            if (s) offered.push_back(s->m_code);
    }
    // Only operation 1 may create a missing member file. The result is the number offered, not the
    // number added: three stocks of which two are already members return 3.
    return AppendMembers(name, offered, operation == 1) ? count : 0;
}

// Appends to names and returns its whole size, so two names already there and three blocks found
// give 5. Each candidate block has its member file read once through LoadBlockFile.
int CEnvironmentMarket::GetBlocksOfStock(CEnvironment& env, const StockInfo* stock, std::vector<CString>& names,
                                         const char* category) {
    if (!stock) return static_cast<int>(names.size());
    std::vector<CString> candidates;
    if (category && *category)
        env.ReadProfileSection(category, candidates, BlockListPath(kSystemBlockList), BlockListPath(kUserBlockList));
    else
        env.GetBlockNames(243, &candidates);
    for (const CString& candidate : candidates)
        if (LoadBlockFile(env, nullptr, candidate.GetString(), TRUE, &stock->m_code, nullptr, nullptr))
            names.push_back(candidate);
    return static_cast<int>(names.size());
}

// Works as a toggle on the current block, or on the default self block when none is current: a
// stock not held is added, a held one is taken out.
void CEnvironmentMarket::AddStockToSelfBlock(CEnvironment& env, const StockInfo* stock) {
    if (!stock) return;
    const CString block = env.m_currentBlockName.IsEmpty() ? CString(kSelfBlockName) : env.m_currentBlockName;
    // Held across the test and the change, so the choice between adding and removing still fits
    // the file when it is written. LoadBlockFile and UpdateBlockFile take it again on this thread.
    std::lock_guard lock(BlockFileMutex());
    if (!LoadBlockFile(env, nullptr, block.GetString(), TRUE, &stock->m_code, nullptr, nullptr)) {
        UpdateBlockFile(env, block.GetString(), 0, stock, nullptr, nullptr, FALSE);
        return;
    }
    // The members as stored: codes the market tables do not know stay.
    std::vector<StockCode> codes;
    ReadBlockMembers(block.GetString(), codes);
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        if (!SameStock(*it, stock->m_code)) continue;
        // erase invalidates the iterator, so the loop must stop here; just the first exact match
        // goes.
        codes.erase(it);
        break;
    }
    NotifyBlockChange();
    ReplaceBlockMembers(Trimmed(block.GetString()), codes);
}

int CEnvironmentMarket::UpdateStocksInBlock(CEnvironment& env, const char* rawName, const std::vector<StockInfo*>& stocks,
                                            BOOL add) {
    if (stocks.empty()) return 0;
    CString name = Trimmed(rawName);
    if (name.IsEmpty()) name = env.m_currentBlockName.IsEmpty() ? CString(kSelfBlockName) : env.m_currentBlockName;
    if (!IsSafeBlockName(name)) return 0;
    std::lock_guard lock(BlockFileMutex());
    std::vector<StockCode> codes;
    ReadBlockMembers(name.GetString(), codes);
    size_t listed = codes.size();
    if (add) {
        // Added codes go behind the stored ones, so when ReplaceBlockMembers drops repeats the
        // stored entries keep their order. The returned count is taken before that and includes
        // the repeats.
        for (const StockInfo* s : stocks)
            if (s) codes.push_back(s->m_code);
        listed = codes.size();
    } else {
        // Removes every exact match, not just the first. The returned count stays the one from
        // before the removal.
        std::erase_if(codes, [&](const StockCode& member) {
            for (const StockInfo* s : stocks)
                if (s && SameStock(member, s->m_code)) return true;
            return false;
        });
    }
    NotifyBlockChange();
    return ReplaceBlockMembers(name, codes) ? static_cast<int>(listed) : 0;
}

BOOL CEnvironmentMarket::WriteBlockInfoFile(CEnvironment& env) {
    const CString system = BlockListPath(kSystemBlockList);
    const CString user = BlockListPath(kUserBlockList);
    std::vector<CString> categories;
    // A null section yields the section names, here the categories; each is then read as a section
    // to get its blocks.
    env.ReadProfileSection(nullptr, categories, system, user);
    ByteWriter out;
    int number = 0;
    for (size_t i = 0; i < categories.size(); ++i) {
        std::vector<CString> blocks;
        env.ReadProfileSection(categories[i].GetString(), blocks, system, user);
        for (const CString& block : blocks) {
            StockInfo record;
            // The category's index goes into the low bits of the market word, so blocks of the
            // third category (i = 2) get 0x1402.
            record.m_code.m_wMarket = static_cast<WORD>(kBlockInfoMarket | i);
            char code[8];
            // Numbering runs on across categories, so a new category does not start again at
            // BK0001. The remainder keeps four digits, which with the prefix and terminator fit
            // the 8 bytes; block 10000 becomes BK0000.
            std::snprintf(code, sizeof code, "BK%04d", ++number % 10000);
            record.m_code.SetCodeText(code);
            gbk::CopyToField(record.m_szName, sizeof record.m_szName, block.view(), false);
            MakeNameAbbreviation(record.m_szName, record.m_szShortCode, sizeof record.m_szName);
            record.Encode(out);
        }
    }
    std::lock_guard lock(BlockFileMutex());
    return atomicfile::WriteFile(BlockListPath(kBlockInfoFile).view(), out.bytes()) ? TRUE : FALSE;
}

// Replaces the membership outright without reading the old file. Null entries are skipped, and an
// empty list leaves a block holding just the marker.
bool ReplaceBlockStocks(const char* rawName, const std::vector<StockInfo*>& stocks) {
    const CString name = Trimmed(rawName);
    if (name.IsEmpty() || !IsSafeBlockName(name)) return false;
    std::vector<StockCode> codes;
    for (const StockInfo* stock : stocks)
        if (stock) codes.push_back(stock->m_code);
    NotifyBlockChange();
    std::lock_guard lock(BlockFileMutex());
    return ReplaceBlockMembers(name, codes);
}
