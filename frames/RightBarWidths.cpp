/*
 * Moves the table of bar sizes between memory and the profile. Load empties the table before
 * reading, and Save writes one key per class held but deletes none. Both use the same packed
 * record, so its layout is the stored format.
 */
#include "frames/RightBarWidths.h"

#include <cstdint>
#include <cstdlib>

#include "app/ProfileIni.h"
#include "platform/CString.h"
#include "platform/Profile.h"

namespace {

#pragma pack(push, 1)
struct SizeRecord {
    int32_t cx;
    int32_t cy;
};
#pragma pack(pop)
static_assert(sizeof(SizeRecord) == 8);

}  // namespace

void RightBarWidths::Load(const char* profile) {
    m_sizes.clear();
    for (const CString& key : GetProfileKeyNames(kSection, profile)) {
        const long market = std::strtol(key.GetString(), nullptr, 10);
        if (market == 0) continue;
        // Starts as 0 x 0, which IsUsable refuses, so a read that fills nothing adds no entry.
        SizeRecord record{};
        ReadProfileHexBlock(kSection, key.GetString(), &record, sizeof record, profile);
        const CSize size(record.cx, record.cy);
        // Set masks the key with 0xF000: "4097" lands in class 4096, replacing a size read earlier
        // for it.
        if (IsUsable(size)) Set(static_cast<int>(market), size);
    }
}

void RightBarWidths::Save(const char* profile) const {
    for (const auto& [marketClass, size] : m_sizes) {
        const SizeRecord record{size.cx, size.cy};
        CString key;
        key.Format("%d", static_cast<int>(marketClass));
        WriteProfileHexBlock(kSection, key.GetString(), &record, sizeof record, profile);
    }
}

const CSize* RightBarWidths::Find(int marketType) const {
    const auto found = m_sizes.find(ClassOf(marketType));
    return found == m_sizes.end() ? nullptr : &found->second;
}
