// BarWorker: the per-thread bar loader state. Each thread that loads bars
// gets its own worker (thread-local, made on first use, kept until the
// thread ends), so a caller may use the arrays it was given until its next
// load in the same mode on the same thread, and must not hand them to
// another thread.
#pragma once

#include <vector>

#include "data/BarConverter.h"
#include "data/DataBuffer.h"

class BarWorker : public BarConverter {
public:
    // Scratch records of the loader, reused from load to load.
    std::vector<BarRecord>& ReadBuffer() { return m_readBuffer; }
    DataBuffer& GetDataBuffer() { return m_dataBuffer; }

private:
    std::vector<BarRecord> m_readBuffer;
    DataBuffer m_dataBuffer;
};

// The calling thread's worker.
BarWorker& GetThreadBarWorker();
// Convert on the calling thread's worker.
BarArray* ConvertBars(BarRecord* bars, int count, const BarRequestHead* request, int mode, int exRights, int copy);
