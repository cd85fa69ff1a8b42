/*
 * Reads a block's member file into stock codes, whichever of four layouts the file has.
 * ReadBlockMembers loads the bytes and picks the layout from the way they begin: the current
 * marker first, then the 44-byte records, the "SELF" text and the 12-byte records. The other entry
 * points build on it and either copy the codes out, look them up as stocks or test one for
 * membership. Two of the readers also pass per-stock data to the market tables, so reading a block
 * can change state outside it.
 */
#include "data/BlockFileReaders.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "data/MarketRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {
constexpr int16_t kOldBlockMarker = 165;
constexpr int16_t kOldBlockMarker2 = 911;
constexpr int32_t kExtraBlockMarker = 1974;
constexpr size_t kOldRecordSize = 12;
constexpr size_t kExtraRecordSize = 44;

// A null name becomes an empty one, which ReadBlockMembers then refuses.
CString TrimmedName(const char* blockName) {
    CString name(blockName ? blockName : "");
    name.Trim();
    return name;
}

// 44-byte records: the code, then per-stock data; each is handed to the
// market tables with an empty note.
bool ReadExtraLayout(std::string_view bytes, std::vector<StockCode>& codes) {
    // The caller has already read a four-byte marker, so this subtraction cannot wrap below zero.
    const size_t body = bytes.size() - 4;
    // A file must hold whole records: 92 bytes give a body of 88, two records, while 90 bytes are
    // refused before anything is stored.
    if (body == 0 || body % kExtraRecordSize != 0) return false;
    ByteReader reader(bytes);
    reader.Seek(4);
    while (reader.Remaining() >= kExtraRecordSize) {
        StockNameOverride extra;
        reader.ReadBytes(extra.m_data.data(), extra.m_data.size());
        StockCode code{};
        // The code occupies the first bytes of the record, so it is copied from the same data that
        // is handed on.
        std::memcpy(&code, extra.m_data.data(), sizeof code);
        SetStockNameOverride(code.GetCode().GetString(), code.m_wMarket, extra);
        codes.push_back(code);
    }
    return true;
}

// "SELF" text: "<market hex>.<code>=<note>" lines after the header line.
bool ReadTextLayout(std::string_view bytes, std::vector<StockCode>& codes) {
    // The search starts at the first line break, which skips the header. Text without a line break
    // yields no members but still counts as read.
    size_t pos = bytes.find("\r\n");
    while (pos != std::string_view::npos) {
        const size_t begin = pos + 2;
        pos = bytes.find("\r\n", begin);
        // A last line without a line break runs to the end of the text.
        const std::string_view line = bytes.substr(begin, pos == std::string_view::npos ? pos : pos - begin);
        const size_t eq = line.find('=');
        // A usable key needs at least three characters: a market digit, the dot and a code
        // character.
        if (eq == std::string_view::npos || eq < 3) continue;
        const std::string_view key = line.substr(0, eq);
        const size_t dot = key.find('.');
        if (dot == std::string_view::npos) continue;
        const std::string marketText(key.substr(0, dot));
        // Hexadecimal: "11.600000=abc" gives market 17, code 600000 and note abc. Text that is not
        // hex gives market 0.
        const auto market = static_cast<uint16_t>(std::strtoul(marketText.c_str(), nullptr, 16));
        CString codeText(std::string(key.substr(dot + 1, 6)));
        codeText.MakeUpper();
        StockCode wanted{};
        wanted.m_wMarket = market;
        wanted.SetCodeText(codeText.view());
        const StockInfo* stock = FindStock(&wanted, false);
        // A code the market tables do not know is left out, and its note with it.
        if (!stock) continue;
        StockNameOverride note;
        note.m_text = CString(std::string(line.substr(eq + 1)));
        SetStockNameOverride(stock->m_code.GetCode().GetString(), stock->m_code.m_wMarket, note);
        codes.push_back(stock->m_code);
    }
    return true;
}

// 12-byte records found by their code alone; rewritten in the current
// layout once every code is known.
bool ReadOldLayout(const CString& path, std::string_view bytes, std::vector<StockCode>& codes) {
    ByteReader reader(bytes);
    reader.Seek(4);
    bool allKnown = true;
    while (reader.Remaining() >= kOldRecordSize) {
        std::string record = reader.ReadString(kOldRecordSize);
        StockCode wanted{};
        // The code text sits at bytes 2 to 7 of the record. The market stays 0 because this layout
        // is matched without one.
        wanted.SetCodeText(std::string_view(record).substr(2, 6));
        const StockInfo* stock = FindStock(&wanted, false);
        if (stock)
            codes.push_back(stock->m_code);
        else
            allKnown = false;
    }
    // With an unknown code the file stays as it is, since rewriting would drop that member for
    // good. The whole vector is written out, so codes must be empty when the read begins.
    if (allKnown) {
        ByteWriter out;
        out.Write(kBlockFileMarker);
        for (const StockCode& c : codes) out.Write(c);
        std::lock_guard lock(BlockFileMutex());
        // The outcome of the write is not used: the codes already read are returned either way.
        atomicfile::WriteFile(path.view(), out.bytes());
    }
    return true;
}

// Only the bytes are raised to upper case, so word must be given in capitals.
bool StartsWithNoCase(std::string_view bytes, std::string_view word) {
    if (bytes.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(bytes[i])) != word[i]) return false;
    return true;
}
}  // namespace

bool ReadBlockMembers(const char* blockName, std::vector<StockCode>& codes) {
    const CString name = TrimmedName(blockName);
    // The name becomes part of a file path, so it is checked before the path is built.
    if (name.IsEmpty() || !IsSafeBlockName(name)) return false;
    const CString path = BlockMemberFilePath(name);
    std::string bytes;
    if (!files::ReadAll(path.view(), bytes) || bytes.empty()) return false;
    // A failed parse adds nothing to codes, so the other layouts start from the same vector.
    if (ParseBlockMemberCodes(bytes, codes)) return true;
    ByteReader reader(bytes);
    const int32_t marker = reader.I32();
    if (reader.Ok() && marker == kExtraBlockMarker) return ReadExtraLayout(bytes, codes);
    if (StartsWithNoCase(bytes, "SELF")) return ReadTextLayout(bytes, codes);
    // The old markers are 16 bits wide, so a second reader starts again at the first byte.
    ByteReader shortReader(bytes);
    const int16_t shortMarker = shortReader.I16();
    if (shortReader.Ok() && (shortMarker == kOldBlockMarker || shortMarker == kOldBlockMarker2))
        return ReadOldLayout(path, bytes, codes);
    return false;
}

bool BlockCodeMatches(const StockCode& member, const StockCode& test) {
    // A test code without a market matches in any market and ignores case. With a market, the
    // whole record must match byte for byte.
    if (test.m_wMarket == 0) return member.GetCode().CompareNoCase(test.GetCode()) == 0;
    return std::memcmp(&member, &test, sizeof member) == 0;
}

CString BlockMemberFilePath(const char* blockName) { return GetDirectory(DIR_BLOCK, 0) + blockName + ".blk"; }

// A tail shorter than one code is ignored, and a file with the marker alone is a valid empty
// block.
bool ParseBlockMemberCodes(std::string_view bytes, std::vector<StockCode>& codes) {
    ByteReader reader(bytes);
    if (reader.I32() != kBlockFileMarker || reader.Failed()) return false;
    while (reader.Remaining() >= sizeof(StockCode)) codes.push_back(reader.Read<StockCode>());
    return true;
}

int ReadBlockFileCodes(GlobalMemoryBuffer& buffer, const char* blockName) {
    std::vector<StockCode> codes;
    // An unreadable file and an empty block both give 0, and the buffer is not touched.
    if (!ReadBlockMembers(blockName, codes) || codes.empty()) return 0;
    const int n = static_cast<int>(codes.size());
    uint8_t* block = buffer.Alloc(n * static_cast<int>(sizeof(StockCode)));
    if (!block) return 0;
    std::memcpy(block, codes.data(), codes.size() * sizeof(StockCode));
    return n;
}

// Counts only members that resolve to a stock; with a null list it just counts.
int LoadBlockStocks(std::vector<StockInfo*>* list, const char* blockName) {
    std::vector<StockCode> codes;
    if (!ReadBlockMembers(blockName, codes)) return 0;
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
    if (!ReadBlockMembers(blockName, codes)) return 0;
    // In this mode the result is 1 or 0, and the output lists are left alone.
    if (membership) {
        for (const StockCode& c : codes)
            if (BlockCodeMatches(c, *code)) return 1;
        return 0;
    }
    int count = 0;
    for (const StockCode& c : codes) {
        StockInfo* stock = FindStock(&c, false);
        if (stock) {
            if (list) list->push_back(stock);
            if (names) names->push_back(stock->GetName());
        }
        // Unknown members still add their code text and are counted, but add no stock or name. Of
        // three members with one unknown, the result is 3 with three code texts and two stocks, so
        // the lists cannot be paired by index.
        if (codeTexts) codeTexts->push_back(stock ? stock->m_code.GetCode() : c.GetCode());
        ++count;
    }
    return count;
}
