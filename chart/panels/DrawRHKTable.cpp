/*
 * Routes an incoming answer to the subclass's fill method and repaints if it was taken. OnData
 * checks the length, TakeAnswer locates the record by packet type, and FillRecordAt passes its
 * parts on together with a device context.
 */
#include "chart/panels/DrawRHKTable.h"

#include "app/PacketRecords.h"
#include "chart/framework/AnswerTests.h"
#include "chart/panels/DrawRHKFiveLevels.h"
#include "chart/panels/PanelTexts.h"
#include "platform/ByteReader.h"

void CDrawRHKTable::FillRecordAt(const BYTE* record, CVqView* host) {
    CSelectClientDC dc(HostOr(host), m_pFontItem);
    // The record's 8-byte code is skipped to reach the head. The previous close is passed as 0,
    // which leaves the subclass to use the stock's own.
    FillFromRecord(record + kRealtimeRecordHead, record + 8, dc.Get(), 0);
}

int CDrawRHKTable::TakeAnswer(const CommNotify* answer, int length, CVqView* host) {
    const BYTE* data = answer->m_pData;
    const bool history = TestState(paneltext::kStateHistory);
    // The push is searched for the stock's record, so it is handled before the IsSameStock test
    // that the other answers must pass.
    if (IsAnswerType(data, 0)) {
        const BYTE* record = nullptr;
        if (history || FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return 0;
        int body = 0;
        NextAnswerRecord(record, data + length, &body, nullptr);
        // The fill methods read at fixed Hong Kong offsets, so a body of another size must not
        // reach them.
        if (body != kHkBodySize) return 0;
        FillRecordAt(record, host);
        return 1;
    }
    if (!IsSameStock(answer, nullptr)) return 0;
    const WORD type = LoadUnaligned<WORD>(data);
    switch (type) {
        case 0x0201: {
            if (history || LoadUnaligned<uint16_t>(data + 16) < 1) return 0;
            int body = 0;
            NextAnswerRecord(data + 20, data + length, &body, nullptr);
            if (body == kHkBodySize && QuoteRecordOfAnswer(data, length)) FillRecordAt(data + 20, host);
            return 1;
        }
        case 0x0301:
        case 0x0E06:
        case 0x0305: {
            if (history) return 0;
            // The record starts at 8 or 12, so the answer needs at least 148 or 152 bytes to hold
            // head and body.
            const int at = type == 0x0305 ? 8 : 12;
            if (length < at + kRealtimeRecordHead + kHkBodySize || !QuoteRecordOfAnswer(data, length)) return 0;
            FillRecordAt(data + at, host);
            return 1;
        }
        default: {
            const int taken = TakeOtherAnswer(data, length, type, host);
            // A type the subclass does not know counts as taken, so OnData still repaints.
            return taken < 0 ? 1 : taken;
        }
    }
}

void CDrawRHKTable::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0 || !TakeAnswer(answer, length, host)) return;
    RepaintRect(m_rect, host);
}
