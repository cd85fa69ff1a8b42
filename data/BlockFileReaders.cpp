#include "data/BlockFileReaders.h"

#include <cstring>

#include "app/DirectoryTable.h"
#include "data/MarketRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {
constexpr int16_t kOldBlockMarker = 165;
constexpr size_t kOldRecordSize = 12;

CString TrimmedName(const char* blockName) {
    CString name(blockName ? blockName : "");
    name.Trim();
    return name;
}

// The codes of a member file in either layout; false when it cannot be read.
bool ReadMemberCodes(const CString& name, std::vector<StockCode>& codes) {
    std::string bytes;
    const CString path = BlockMemberFilePath(name);
    if (name.IsEmpty() || !files::ReadAll(path.view(), bytes) || bytes.empty()) return false;
    if (ParseBlockMemberCodes(bytes, codes)) return true;
    ByteReader reader(bytes);
    if (reader.I16() != kOldBlockMarker) return false;
    reader.Seek(4);
    bool allKnown = true;
    while (reader.Remaining() >= kOldRecordSize) {
        std::string record = reader.ReadString(kOldRecordSize);
        StockCode wanted{};
        wanted.SetCodeText(std::string_view(record).substr(2, 6));
        const StockInfo* stock = FindStock(&wanted, false);
        if (stock)
            codes.push_back(stock->m_code);
        else
            allKnown = false;
    }
    if (allKnown) {
        ByteWriter out;
        out.Write(kBlockFileMarker);
        for (const StockCode& c : codes) out.Write(c);
        atomicfile::WriteFile(path.view(), out.bytes());
    }
    return true;
}
}  // namespace

CString BlockMemberFilePath(const char* blockName) { return GetDirectory(DIR_BLOCK, 0) + blockName + ".blk"; }

bool ParseBlockMemberCodes(std::string_view bytes, std::vector<StockCode>& codes) {
    ByteReader reader(bytes);
    if (reader.I32() != kBlockFileMarker || reader.Failed()) return false;
    while (reader.Remaining() >= sizeof(StockCode)) codes.push_back(reader.Read<StockCode>());
    return true;
}

int ReadBlockFileCodes(GlobalMemoryBuffer& buffer, const char* blockName) {
    const CString name = TrimmedName(blockName);
    std::string bytes;
    if (name.IsEmpty() || !files::ReadAll(BlockMemberFilePath(name).view(), bytes) || bytes.size() < 5) return 0;
    std::vector<StockCode> codes;
    if (!ParseBlockMemberCodes(bytes, codes) || codes.empty()) return 0;
    const int n = static_cast<int>(codes.size());
    uint8_t* block = buffer.Alloc(n * static_cast<int>(sizeof(StockCode)));
    if (!block) return 0;
    std::memcpy(block, codes.data(), codes.size() * sizeof(StockCode));
    return n;
}

int LoadBlockStocks(std::vector<StockInfo*>* list, const char* blockName) {
    std::vector<StockCode> codes;
    if (!ReadMemberCodes(TrimmedName(blockName), codes)) return 0;
    int count = 0;
    for (const StockCode& c : codes) {
        StockInfo* stock = FindStock(&c, false);
        if (!stock) continue;
        if (list) list->push_back(stock);
        ++count;
    }
    return count;
}

int QueryBlockFile(std::vector<StockInfo*>* list, const char* blockName, bool membership, const StockCode* code,
                   std::vector<CString>* names, std::vector<CString>* codeTexts) {
    if (membership && !code) return 0;
    std::vector<StockCode> codes;
    if (!ReadMemberCodes(TrimmedName(blockName), codes)) return 0;
    if (membership) {
        for (const StockCode& c : codes)
            if (std::memcmp(&c, code, sizeof c) == 0) return 1;
        return 0;
    }
    int count = 0;
    for (const StockCode& c : codes) {
        StockInfo* stock = FindStock(&c, false);
        if (stock) {
            if (list) list->push_back(stock);
            if (names) names->push_back(stock->GetName());
        }
        if (codeTexts) codeTexts->push_back(stock ? stock->m_code.GetCode() : c.GetCode());
        ++count;
    }
    return count;
}
