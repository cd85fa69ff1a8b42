// IFrameDataSink: the smallest form of the page frame's data-sink interface
// that the market code needs. Its first base is CodeSlotTable, whose
// operations it offers first; its constructor records the object itself,
// which GetSelf answers. The frame's own operations belong to the frame code
// and are added there.
#pragma once

#include "data/CodeSlotTable.h"

class IFrameDataSink : public CodeSlotTable {
public:
    IFrameDataSink() : m_pSelf(this) {}

    IFrameDataSink* GetSelf() const { return m_pSelf; }

private:
    IFrameDataSink* m_pSelf;
};
