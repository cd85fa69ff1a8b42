// CDrawRBuySellLevels: the five-level panel beside a stock's chart: five
// sell and buy levels with their volumes, the order imbalance and the day's
// statistics, in two column groups of label and value. The layout kind
// (fixed at construction) adds or replaces rows: 0 plain, 1 stock, 2 bond,
// 3 fund, 4 exchange-traded fund (basket levels and the indicative value).
//
// Real-time record parts it reads (little-endian): the stock body (open,
// high, low, price i32 in price units; volume u32 shares at 16; amount float
// at 20; five buy then five sell levels, price and volume i32 each, at 24;
// lot u16 at 104; a fund's value x 10000 or a bond's interest x 100, i32 at
// 106) and the 24 bytes after the record's code (minutes traded u16 at 0; current,
// outer and inner volume i32 at 4, 8, 12, shares).
#pragma once

#include "chart/panels/DrawRTable.h"

// The basket answer (type 0x0307) of an exchange-traded fund.
constexpr int kEtfQuoteRecordSize = 268;
constexpr int kStockBodySize = 112;
constexpr int kAfterCodeSize = 24;

class CDrawRBuySellLevels : public CDrawRTable {
public:
    enum LayoutKind { kPlain = 0, kStock = 1, kBond = 2, kFund = 3, kEtf = 4 };

    CDrawRBuySellLevels(CVqView* host, int layoutKind);

    virtual void BuildTable(CVqView* host);
    // record: kEtfQuoteRecordSize bytes. Nothing unless its code is an
    // exchange-traded fund.
    virtual void FillEtfRecord(const BYTE* record, CDC* dc, LONG prevClose);
    // body: BodySize() bytes; afterCode: kAfterCodeSize bytes.
    virtual void FillFromRecord(const BYTE* body, const BYTE* afterCode, CDC* dc, LONG prevClose);

    // The length of the market body the panel's records carry (the stock
    // body here; the Hong Kong and foreign-exchange panels have their own).
    virtual int BodySize() const { return kStockBodySize; }

    BOOL IsLayoutKind(int kind) const { return m_nLayoutKind == kind; }
    // The ten level prices and 成交 (the first group's rows 1 to 11); the
    // basket layout has none.
    BOOL IsPriceCell(int index) const override;
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}

    const int m_nLayoutKind;

protected:
    // scaled: the fund body and the IOPV are thousandths (real basket
    // answers); a plain record's body is used as it stands.
    void FillEtf(const BYTE* record, CDC* dc, LONG prevClose, bool scaled);
    void TakeRealTimeRecord(const BYTE* record, int length, CVqView* host);
    void RepaintWhole(CVqView* host);
};
