// Process-wide table of 32-bit handles for objects. Every 32-bit slot that
// would hold an object address (wire keys, timer ids, record slots, window
// handles) holds one of these instead. Handles start at 0x40000000, so they
// never equal the small literal keys the system uses, and a handle whose
// object is gone resolves to nothing. Thread-safe.
#pragma once

#include <cstdint>

namespace handles {

constexpr uint32_t kFirstHandle = 0x40000000u;

// Registers obj (with a kind tag the caller chooses) and returns its handle.
uint32_t Register(void* obj, uint32_t kind = 0);
// Forgets the handle; later lookups return null. Unknown handles are ignored.
void Release(uint32_t handle);
// The object of a live handle when its kind matches (kind 0 matches any).
void* Resolve(uint32_t handle, uint32_t kind = 0);
// The handle of a registered object, or 0.
uint32_t Find(const void* obj);
// Points a live handle at another object (window subclassing); FALSE when
// the handle is unknown or the object already has a handle.
bool Rebind(uint32_t handle, void* obj);

// Where the next search for a free handle starts (tests of the wrap-around).
void SetNextHandleForTesting(uint32_t next);

template <typename T>
T* ResolveAs(uint32_t handle, uint32_t kind = 0) {
    return static_cast<T*>(Resolve(handle, kind));
}

}  // namespace handles
