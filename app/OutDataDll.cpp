/*
 * Passes data blocks to a plug-in export that is looked up once at construction, and manages the
 * byte buffer inside each block. Resize takes the buffer from the allocation routine or from new
 * and records which, so that FreeData gives it back the matching way. SetText goes through Resize
 * before copying.
 */
#include "app/OutDataDll.h"

#include <cstring>

#include "app/FormulaNumber.h"

void OutDataBlock::FreeData() {
    if (m_pData) {
        if (m_fromAllocator) FreeFormulaValue(m_pData, kAllocBytes);
        else delete[] m_pData;
    }
    m_pData = nullptr;
    m_nSize = 0;
}

void OutDataBlock::Resize(int size) {
    if (size <= 0) {
        FreeData();
        return;
    }
    if (size == m_nSize && m_pData) return;
    FreeData();
    if (m_pAllocator) {
        m_pData = static_cast<BYTE*>(m_pAllocator(size, kAllocBytes));
        m_fromAllocator = true;
        if (m_pData) std::memset(m_pData, 0, static_cast<size_t>(size));
    } else {
        m_pData = new BYTE[static_cast<size_t>(size)]();
        m_fromAllocator = false;
    }
    m_nSize = m_pData ? size : 0;
}

void OutDataBlock::Release() {
    if (m_bOwns) FreeData();
}

BOOL OutDataBlock::SetText(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    Resize(static_cast<int>(length) + 1);
    if (IsValid()) {
        if (length) std::memcpy(m_pData, text, length);
        // Resize keeps the old bytes when the size is unchanged, so the terminator is written
        // rather than assumed.
        m_pData[length] = 0;
    }
    return IsValid();
}

COutDataDll::COutDataDll(const char* libraryPath) : m_library(libraryPath ? libraryPath : "") {
    if (m_library.Load()) m_library.LookUp(m_pGetOutData, "GetOutData");
}

int COutDataDll::GetOutData(OutDataBlock* input, OutDataBlock** output, int code) {
    return m_pGetOutData ? m_pGetOutData(input, output, code) : 0;
}
