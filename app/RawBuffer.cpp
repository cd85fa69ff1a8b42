/*
 * Allocates zeroed blocks that are reused while large enough and replaced, never copied, when they
 * must grow.
 */
#include "app/RawBuffer.h"

#include <climits>
#include <new>

namespace {

// Zeroed bytes for count units, or null when the size overflows or the
// allocation fails.
std::unique_ptr<uint8_t[]> AllocateZeroed(int64_t units, int unitSize) {
    // The 64-bit product catches overflow: 60,000,000 bars of 40 bytes are 2,400,000,000, above
    // INT_MAX, so null results.
    const int64_t bytes = units * unitSize;
    if (units <= 0 || bytes > INT_MAX) return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
}

}  // namespace

uint8_t* ZeroBlock::ReserveUnits(int n, int extra, int unitSize) {
    if (n <= 0) {
        Free();
        return nullptr;
    }
    // Capacity counts units, so a block of 100 bytes must not pass for 100 bars. With n 100 and
    // extra 20, a later 110 reuses the block uncleared, but 130 replaces it.
    if (!m_pData || m_nUnitSize != unitSize || m_nCapacity < n) {
        Free();
        const int64_t capacity = static_cast<int64_t>(n) + (extra > 0 ? extra : 0);
        m_pData = AllocateZeroed(capacity, unitSize);
        if (!m_pData) return nullptr;
        m_nCapacity = static_cast<int>(capacity);
        m_nUnitSize = unitSize;
    }
    return m_pData.get();
}

uint8_t* ZeroBlock::Reserve(int n, int extra) { return ReserveUnits(n, extra, 1); }

uint8_t* ZeroBlock::ReserveBars(int n, int extra) { return ReserveUnits(n, extra, kBarRecordBytes); }

void ZeroBlock::Free() {
    m_pData.reset();
    m_nCapacity = 0;
    m_nUnitSize = 1;
}

int CRawBuffer::SetSize(int size, int extra) {
    if (size <= 0) {
        Free();
        return 0;
    }
    if (!m_pData || m_nCapacity < size) {
        Free();
        const int64_t capacity = static_cast<int64_t>(size) + (extra > 0 ? extra : 0);
        m_pData = AllocateZeroed(capacity, 1);
        if (!m_pData) return 0;
        m_nCapacity = static_cast<int>(capacity);
    }
    // Shrinking only lowers the size, so growing again within the capacity shows the old bytes.
    m_nSize = size;
    return 1;
}

void CRawBuffer::Free() {
    m_pData.reset();
    m_nSize = 0;
    m_nCapacity = 0;
}

void CRawBuffer::Destroy() {
    // Free alone leaves the auxiliary block allocated.
    Free();
    m_aux.Free();
}
