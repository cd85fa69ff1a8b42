// Readers of block member files ("Block\<name>.blk"). One reader,
// ReadBlockMembers, knows every layout and everything else reads through it:
// - current: a 32-bit marker 888, then 8-byte stock codes; a trailing
//   partial record is ignored.
// - 1974: 44-byte records from offset 4 (code in bytes 0-7, then 36 bytes
//   of per-stock data); the size past the marker must be a non-zero
//   multiple of 44, else the block is empty. Each record goes to the market
//   tables as the stock's name override (the 44 bytes, an empty note).
// - "SELF" (any letter case): CR LF text lines after a header line, each
//   "<market hex>.<code>=<note>"; only stocks the market tables hold are
//   members, and each one's note becomes its name override.
// - 16-bit marker 165 or 911: 12-byte records from offset 4 whose bytes 2-7
//   hold the code characters. When every code is known to the market tables
//   the file is rewritten in the current layout (atomic replace); otherwise
//   it is read in memory and left as it is, so a block read before the code
//   tables load is never emptied.
// The 1974 and "SELF" files are never changed; any other layout reads as an
// empty block. A name that cannot be a file name reads as empty.
#pragma once

#include <string_view>
#include <vector>

#include "app/GlobalMemoryBuffer.h"
#include "app/StockCode.h"
#include "platform/CString.h"

struct StockInfo;

constexpr int32_t kBlockFileMarker = 888;

CString BlockMemberFilePath(const char* blockName);
// The member codes of the block's file in file order (a name is trimmed);
// false for an unsafe name or a missing, empty or unreadable file.
bool ReadBlockMembers(const char* blockName, std::vector<StockCode>& codes);
// The membership rule: a tested code of market type 0 matches a member by
// its code text in any letter case, another one by all eight bytes.
bool BlockCodeMatches(const StockCode& member, const StockCode& test);
// The codes of a file image of the current layout; false for another layout.
bool ParseBlockMemberCodes(std::string_view bytes, std::vector<StockCode>& codes);

// The block's codes (8 bytes each) into buffer; their number.
int ReadBlockFileCodes(GlobalMemoryBuffer& buffer, const char* blockName);
// The member stocks the market tables know, appended to list (may be null);
// their number.
int LoadBlockStocks(std::vector<StockInfo*>* list, const char* blockName);
// membership false: like LoadBlockStocks, also filling names and code texts
// (each may be null); a code the tables do not know adds its code text and
// counts too. membership true: 1 when code (non-null) is a member, else 0.
int QueryBlockFile(std::vector<StockInfo*>* list, const char* blockName, bool membership, const StockCode* code,
                   std::vector<CString>* names, std::vector<CString>* codeTexts);
