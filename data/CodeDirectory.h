// CodeDirectory: one table over every market from (market group, code) to
// the stock record that a search by code in that group finds, so that the
// hottest search reads one slot instead of walking the group's markets and
// each market's index; the same for initials in a group or in every market
// and for names in every market (the keyboard wizard and the pages search
// by them on every key).
//
// It is a cache of the markets and answers exactly as the walk does: the
// markets in registry order, in each the lower-case form of the code, then
// its upper-case form. Any change of the registry, a market's stock table or
// its indexes drops it (every outermost market writer does on taking the
// lock; a change made without the lock calls InvalidateCodeDirectory); the
// first search after a change builds it again, one builder at a time, while
// other readers walk the markets meanwhile.
#pragma once

#include "data/MarketType.h"

#include <cstddef>
#include <cstdint>

struct StockInfo;

// A code's text packed for the directory: its lower-case form and, for a
// code with letters, its upper-case form (StockTextIndex's packing).
struct PackedCodeKey {
    uint64_t lower = 0;
    uint64_t upper = 0;
    bool letters = false;
};

// Packs the text as a search by code folds it (at most 6 bytes read);
// false for a text the directory cannot answer for (empty after folding).
bool PackCodeKey(const char* text, PackedCodeKey& key);

enum class CodeDirectoryAnswer { kUnknown, kFound, kMissing };

struct CodeDirectoryResult {
    CodeDirectoryAnswer answer = CodeDirectoryAnswer::kUnknown;
    StockInfo* stock = nullptr;  // the record found (null only as the table holds it)
};

// The answer for a code searched in the group of type; kUnknown where the
// directory cannot answer (no group in type, the error filter set, the
// calling thread writing the markets, another thread building): the caller
// then walks the markets. The caller holds a MarketReadLock.
CodeDirectoryResult FindInCodeDirectory(MarketType type, const PackedCodeKey& key);

// The same for a text searched by initials in the group of type or in
// every market (type 0), or by name in every market (type 0), with exactly
// one search kind in flags.
CodeDirectoryResult FindInTextDirectory(MarketType type, const char* text, uint32_t flags);

// The markets changed: the next search builds the directory again. Free
// under the write lock (its holder dropped the directory on taking it).
void InvalidateCodeDirectory();

// Frees every directory; called by the outermost market writer, when no
// reader is inside.
void DropCodeDirectories();
