// CDrawRFuturesTable: the answer handling that the futures tables beside a
// chart share. It fills from the stock's real-time record (32-byte head,
// 96-byte futures body) of the push 0x0A01 and of the answers 0x0201,
// 0x0301, 0x0E06 and 0x0305, and in history mode (state 0x800000) only
// from the day answers 0x0304 and 0x0309 of the page's day. Every answer is
// bounded by its length: a record or field that does not fit leaves the
// cells as they are. Subclasses fill the cells and may take further types.
#pragma once

#include "chart/panels/DrawRTable.h"

constexpr int kFuturesBodySize = 96;

class CDrawRFuturesTable : public CDrawRTable {
public:
    // body: kFuturesBodySize bytes; head: the 24 bytes after the record's
    // code (current, outer, inner volume i32 at 4, 8, 12; closed today at 20).
    virtual void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc) = 0;
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}

protected:
    // Further answer types of the subclass: 1 when it took the packet (the
    // panel then repaints), 0 when it ignored it, -1 when the type is not
    // its own.
    virtual int TakeOtherAnswer(const BYTE*, int, WORD, CVqView*) { return -1; }
    void FillRecordAt(const BYTE* body, const BYTE* head, CVqView* host);

private:
    // 1 when the packet is to be repainted for, 0 when it is ignored.
    int TakeAnswer(const CommNotify* answer, int length, CVqView* host);
};
