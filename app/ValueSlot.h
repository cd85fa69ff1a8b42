// ValueSlot: an optional 48-byte block of two 32-bit values, 8 reserved
// bytes and a 32-character text, taken from the host's value allocator
// (size 48, kind 0) when one is installed, else from the heap, and given
// back the way it came.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

class ValueSlot {
public:
    ValueSlot() = default;
    ~ValueSlot() { Release(); }
    ValueSlot(const ValueSlot&) = delete;
    ValueSlot& operator=(const ValueSlot&) = delete;

    // Takes the block when missing, stores a and b and the text (at most 31
    // bytes, the rest zero).
    void Set(int32_t a, int32_t b, const char* text);
    // TRUE when a block exists, its second value is b and its text is text.
    BOOL Compare(int32_t b, const char* text) const;
    // Gives the block back.
    void Release();
    bool HasBlock() const { return m_pBlock != nullptr; }
    const void* Block() const { return m_pBlock; }

    struct Values {
        int32_t a;
        int32_t b;
        uint8_t reserved[8];
        char text[32];
    };
    static_assert(sizeof(Values) == 48);

private:
    Values* m_pBlock = nullptr;
    bool m_bFromAllocator = false;
};
