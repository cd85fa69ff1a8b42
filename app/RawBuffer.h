// CRawBuffer: a growable, zero-filled byte buffer with an auxiliary block;
// ZeroBlock: a zero-filled block counted in bytes or in 40-byte bar records.
//
// Sizing keeps the bytes while the capacity suffices; a larger size frees the
// block and allocates a new zeroed one (the old contents are gone), so callers
// write the buffer after sizing it. Allocation failure leaves the buffer empty
// and answers 0 / null.
#pragma once

#include <cstdint>
#include <memory>


inline constexpr int kBarRecordBytes = 40;

class ZeroBlock {
public:
    // n <= 0 frees and answers null; otherwise a block of at least n units,
    // reallocated as n + extra zeroed units when it is too small.
    uint8_t* Reserve(int n, int extra);
    // Counted in 40-byte bar records (the bytes of the first record).
    uint8_t* ReserveBars(int n, int extra);
    void Free();
    uint8_t* GetData() const { return m_pData.get(); }
    // In the units of the last Reserve/ReserveBars.
    int GetCapacity() const { return m_nCapacity; }

private:
    uint8_t* ReserveUnits(int n, int extra, int unitSize);

    std::unique_ptr<uint8_t[]> m_pData;
    int m_nCapacity = 0;
    int m_nUnitSize = 1;
};

class CRawBuffer {
public:
    // 1 when the buffer holds size bytes; 0 (buffer freed) for size <= 0 or
    // when the block cannot be allocated.
    int SetSize(int size, int extra);
    void Free();
    // Free, and the auxiliary block released too.
    void Destroy();

    uint8_t* GetData() const { return m_pData.get(); }
    int GetSize() const { return m_nSize; }
    int GetCapacity() const { return m_nCapacity; }
    ZeroBlock& Aux() { return m_aux; }

private:
    std::unique_ptr<uint8_t[]> m_pData;
    int m_nSize = 0;
    int m_nCapacity = 0;
    ZeroBlock m_aux;
};
