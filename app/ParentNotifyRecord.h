// What a grid offers its parent before acting on a key ("NUV_PARENT_MSG"):
// the parent answers 1 when it took the key.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ParentNotifyRecord {
    int32_t reserved = 0;
    int32_t message = 0x0100;
    int32_t key = 0;
    int32_t rest[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(ParentNotifyRecord) == 28);
