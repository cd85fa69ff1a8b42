/*
 * Walks the market blocks of one package in order. Each block's full size is worked out and
 * checked against the package before ApplyMarketCodeTable sees it, and an applied market is saved
 * before the lock is released.
 */
#include "data/InitPackage.h"

#include "data/CodeTableUpdate.h"
#include "data/MarketCategories.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kPackageHead = 20;
constexpr int kBlockHead = 32;
constexpr int kKindSize = 80;
constexpr int kCodeSize = 32;

}  // namespace

int ApplyInitPackage(const BYTE* data, int length) {
    if (!data || length < kPackageHead) return 0;
    const int blocks = LoadUnaligned<int16_t>(data + 16);
    int applied = 0;
    MarketType recorded = 0;
    int64_t at = kPackageHead;
    int walked = 0;
    for (; walked < blocks; ++walked) {
        if (at + kBlockHead + 4 > length) break;
        const BYTE* block = data + at;
        const int kinds = LoadUnaligned<int16_t>(block + 22);
        if (kinds < 0) break;
        const int64_t countAt = at + kBlockHead + static_cast<int64_t>(kinds) * kKindSize;
        if (countAt + 4 > length) break;
        const int codes = LoadUnaligned<int16_t>(data + countAt);
        if (codes < 0) break;
        // With 2 kinds and 10 codes a block takes 32 + 160 + 4 + 320 = 516 bytes.
        const int64_t size = countAt + 4 + static_cast<int64_t>(codes) * kCodeSize - at;
        if (at + size > length) break;
        const MarketType type = LoadUnaligned<WORD>(block + 20);
        MarketWriteLock lock;
        MarketInfo* market = nullptr;
        if (ApplyMarketCodeTable(block, static_cast<size_t>(size), codes, &market, nullptr, true) != 0) {
            ++applied;
            // Neighbouring blocks with the same top four type bits get their category ids assigned
            // once, at the first applied one.
            if ((type & 0xF000) != (recorded & 0xF000)) {
                AssignKindCategoryIds(type);
                recorded = type;
            }
            if (market) {
                MarketInfo::OpenFenFile(market, true);
                MarketInfo::SaveCodeTable(market);
            }
        }
        // A block that was refused is stepped over too, so the next one is still tried.
        at += size;
    }
    // Derived categories are built only when every announced block was reached and applied.
    if (walked == blocks && applied == blocks) BuildDerivedCategories(0x1140);
    return applied;
}
