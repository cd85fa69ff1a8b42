/*
 * Routes answers to the futures tables: OnData checks the length, TakeAnswer finds the record for
 * the answer's type, and FillRecordAt opens a device context and calls the derived table's
 * FillFromRecord. Types not handled here go to TakeOtherAnswer. The history state splits the
 * types: live records are ignored while a past day is shown, and day records are ignored
 * otherwise. A nonzero result from TakeAnswer makes OnData repaint the panel.
 */
#include "chart/panels/DrawRFuturesTable.h"

#include <cstring>

#include "app/PacketRecords.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/panels/HistoryPrevClose.h"
#include "chart/panels/HostHistoryDay.h"
#include "chart/panels/PanelTexts.h"
#include "data/QuoteRecordIntake.h"
#include "platform/ByteReader.h"

namespace {
constexpr int kHeadSize = 20;
constexpr int kHistoryMinuteAt = 136;
}  // namespace

void CDrawRFuturesTable::FillRecordAt(const BYTE* body, const BYTE* head, CVqView* host) {
    CSelectClientDC dc(HostOr(host), m_pFontItem);
    FillFromRecord(body, head, dc.Get());
}

int CDrawRFuturesTable::TakeAnswer(const CommNotify* answer, int length, CVqView* host) {
    const BYTE* data = answer->m_pData;
    const bool history = TestState(paneltext::kStateHistory);
    if (IsAnswerType(data, 0)) {
        if (history) return 0;
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return 0;
        int body = 0;
        NextAnswerRecord(record, data + length, &body, nullptr);
        // Another body length means another record layout, which the fixed offsets in
        // FillFromRecord would misread.
        if (body != kFuturesBodySize) return 0;
        FillRecordAt(record + kRealtimeRecordHead, record + 8, host);
        return 1;
    }
    const WORD type = LoadUnaligned<WORD>(data);
    if (IsPushAnswerType(data)) {
        // Pushes are offered before the same-stock test below, as one packet can hold records of
        // several stocks. An unknown push counts as not taken.
        const int taken = TakeOtherAnswer(data, length, type, host);
        return taken < 0 ? 0 : taken;
    }
    if (!IsSameStock(answer, nullptr)) return 0;
    switch (type) {
        case 0x0201: {
            if (history || LoadUnaligned<uint16_t>(data + 16) < 1) return 0;
            const BYTE* record = data + kHeadSize;
            int body = 0;
            NextAnswerRecord(record, data + length, &body, nullptr);
            if (body == kFuturesBodySize && QuoteRecordOfAnswer(data, length))
                FillRecordAt(record + kRealtimeRecordHead, record + 8, host);
            return 1;
        }
        case 0x0301:
        case 0x0E06:
        case 0x0305: {
            if (history) return 0;
            // The record starts at 8 in type 0x0305 and at 12 in the other two; the 8 bytes added
            // for the head step over the stock code.
            const int at = type == 0x0305 ? 8 : 12;
            if (length < at + kRealtimeRecordHead + kFuturesBodySize || !QuoteRecordOfAnswer(data, length)) return 0;
            FillRecordAt(data + at + kRealtimeRecordHead, data + at + 8, host);
            return 1;
        }
        case 0x0304:
        case 0x0309: {
            if (!history || length < kHistoryMinuteAt + 2) return 0;
            const int32_t date = LoadUnaligned<int32_t>(data + 16);
            const int shownDay = HostHistoryDay(HostOr(host));
            // A shown day of 0 accepts any date; otherwise a late answer for another day is
            // dropped.
            if (shownDay && shownDay != date) return 0;
            if (!TakeHistoryQuote(GetStockRecord()->m_code, data, length)) return 0;
            SetHistoryPrevClose(LoadUnaligned<int32_t>(data + 20));
            // A day record brings only the two bytes at 136 for the head. The rest stays zero, so
            // the current, outer and inner volumes read from it are 0 and not stray bytes.
            BYTE head[24] = {};
            std::memcpy(head, data + kHistoryMinuteAt, 2);
            FillRecordAt(data + 24, head, host);
            return 1;
        }
        default: {
            // Unlike an unknown push, an unknown reply for this stock counts as taken and leads to
            // a repaint.
            const int taken = TakeOtherAnswer(data, length, type, host);
            return taken < 0 ? 1 : taken;
        }
    }
}

void CDrawRFuturesTable::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0 || !TakeAnswer(answer, length, host)) return;
    RepaintRect(m_rect, host);
}
