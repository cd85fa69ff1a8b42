// External data plug-ins: COutDataDll wraps a library with the export
// "GetOutData" and OutDataBlock is the data block it exchanges. A missing
// library or export answers 0.
#pragma once

#include <memory>

#include "app/PluginModule.h"
#include "platform/WinTypes.h"

struct OutDataBlock {
    int m_nSize = 0;
    BYTE* m_pData = nullptr;
    BYTE m_bOwns = 0;
    // Allocation routine (kind 0: zero-filled bytes); null: the block allocates itself.
    void* (*m_pAllocator)(intptr_t parameter, int kind) = nullptr;

    explicit OutDataBlock(BYTE owns = 1) : m_bOwns(owns) {}
    ~OutDataBlock() { Release(); }
    OutDataBlock(const OutDataBlock&) = delete;
    OutDataBlock& operator=(const OutDataBlock&) = delete;

    // size <= 0 releases; another size releases and takes a new zero-filled
    // buffer; the same size keeps the data.
    void Resize(int size);
    // Frees owned data; a block that does not own its data keeps it.
    void Release();
    BOOL IsValid() const { return m_pData && m_nSize > 0; }
    // The text with its terminating zero.
    BOOL SetText(const char* text);

private:
    void FreeData();
    bool m_fromAllocator = false;
};

using GetOutDataFn = int (*)(OutDataBlock* input, OutDataBlock** output, int code);

class COutDataDll {
public:
    explicit COutDataDll(const char* libraryPath);
    COutDataDll(const COutDataDll&) = delete;
    COutDataDll& operator=(const COutDataDll&) = delete;
    // The export's result, 0 when it is missing.
    int GetOutData(OutDataBlock* input, OutDataBlock** output, int code);
    bool IsUsable() const { return m_pGetOutData != nullptr; }

private:
    PluginModule m_library;
    GetOutDataFn m_pGetOutData = nullptr;
};
