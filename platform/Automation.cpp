/*
 * Creates, locks, indexes and frees arrays that carry their own bounds and element size. The
 * descriptor and its element block are two heap allocations, freed together. Element copies go
 * through one offset calculation that also checks the bounds, while direct access hands out the
 * block itself and takes a lock, which holds off destruction until it is given back.
 */
#include "platform/Automation.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The element's offset, or -1 when an index lies outside its bounds.
int64_t ElementOffset(const SAFEARRAY* array, const LONG* indices) {
    // The first index varies fastest. With 4-byte elements and bounds of 3 from 1 and 4 from 0,
    // the indices {2, 1} give 1 + 1 * 3 = 4, so byte 16.
    int64_t offset = 0, stride = 1;
    for (uint16_t d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND& bound = array->rgsabound[d];
        // Widened before subtracting, since the difference of two 32-bit values may not fit in 32
        // bits.
        const int64_t index = static_cast<int64_t>(indices[d]) - bound.lLbound;
        if (index < 0 || index >= bound.cElements) return -1;
        offset += index * stride;
        stride *= bound.cElements;
    }
    return offset * array->cbElements;
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(uint16_t features, ULONG elementSize, LONG lower, ULONG count) {
    if (elementSize == 0) return nullptr;
    auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
    if (!array) return nullptr;
    array->cDims = 1;
    array->fFeatures = features;
    array->cbElements = elementSize;
    array->rgsabound[0] = {count, lower};
    // A count of 0 makes a valid array without an element block; no index passes the bounds check
    // for it.
    array->pvData = count ? std::calloc(count, elementSize) : nullptr;
    if (count && !array->pvData) {
        std::free(array);
        return nullptr;
    }
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array) return kAutomationOk;
    // Nothing is freed while a lock is held, so a pointer from SafeArrayAccessData stays valid.
    if (array->cLocks) return static_cast<HRESULT>(0x8002000D);  // DISP_E_ARRAYISLOCKED
    std::free(array->pvData);
    std::free(array);
    return kAutomationOk;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG_RESULT;
    ++array->cLocks;
    return kAutomationOk;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG_RESULT;
    if (array->cLocks == 0) return E_UNEXPECTED_RESULT;
    --array->cLocks;
    return kAutomationOk;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data) return E_INVALIDARG_RESULT;
    // Locks are counted, so each successful access needs its own SafeArrayUnaccessData.
    SafeArrayLock(array);
    *data = array->pvData;
    return kAutomationOk;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value) {
    if (!array || !indices || !value) return E_INVALIDARG_RESULT;
    const int64_t offset = ElementOffset(array, indices);
    if (offset < 0) return DISP_E_BADINDEX;
    std::memcpy(static_cast<uint8_t*>(array->pvData) + offset, value, array->cbElements);
    return kAutomationOk;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
    if (!array || !indices || !value) return E_INVALIDARG_RESULT;
    const int64_t offset = ElementOffset(array, indices);
    if (offset < 0) return DISP_E_BADINDEX;
    std::memcpy(value, static_cast<const uint8_t*>(array->pvData) + offset, array->cbElements);
    return kAutomationOk;
}
