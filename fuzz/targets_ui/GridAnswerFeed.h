// One fuzz input handed to a grid table as a complete answer, as the frame
// hands answers over, and the table drawn afterwards: the targets of the
// tables that read answers share it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "fuzz/FuzzTarget.h"
#include "grid/reports/VqGridTable.h"
#include "platform/ui/Dc.h"

namespace fuzz {

// data[0]'s bit 7 addresses the answer (the rest of data) to the table's
// request: the current serial at 2 and the table's key at 4, so that a
// search gets past the checks; otherwise the answer is taken as given.
inline void FeedAnswerAndDraw(CVqGridTable& table, const uint8_t* data, size_t size, int width, int height) {
    std::vector<BYTE> answer(data + 1, data + size);
    if ((data[0] & 0x80) && answer.size() >= 8) {
        answer[2] = static_cast<BYTE>(NextRequestSerial(0));
        const uint32_t key = table.GetRequestKey();
        std::memcpy(answer.data() + 4, &key, 4);
    }
    // A heap copy of exactly the answer's size: a read past it is seen.
    std::unique_ptr<BYTE[]> bytes(new BYTE[answer.size()]);
    std::memcpy(bytes.get(), answer.data(), answer.size());
    CommNotify notify;
    notify.m_state = kCommDataComplete;
    notify.m_pData = bytes.get();
    notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
    table.HandleAnswer(&notify);
    // The table draws whatever it took, every row's cells inside the grid.
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    table.OnDraw(&dc);
    dc.SelectObject(old);
    FUZZ_CHECK(table.GetRowCount() >= table.GetFixedRowCount());
}

}  // namespace fuzz
