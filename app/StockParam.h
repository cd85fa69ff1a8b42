// CStockParam: the 72-byte stock-list descriptor with which pages, reports
// and tasks name a market, a list of markets, a block or one stock. It is
// copied as raw bytes and stored inside page files.
#pragma once

#include <cstring>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CArchive;

// List kinds in bits 0x0F00 of the kind word.
enum StockListKind : LONG {
    kStockListMarket = 0x000,      // the stocks of one market type
    kStockListMarketList = 0x100,  // the stocks of the listed market types
    kStockListBlock = 0x200,
    kStockListBlock2 = 0x300,
    kStockListNone = 0x700,
};

#pragma pack(push, 1)
class CStockParam {
public:
    static constexpr int kNameSize = 32;
    static constexpr int kMarketCount = 12;

    CStockParam() { Init(); }

    void Init();
    // All 72 bytes zero.
    void Zero() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    CString GetCodeText() const { return m_code.GetCode(); }
    void CopyFrom(const CStockParam* source) {
        if (source) std::memcpy(this, source, sizeof(*this));
    }
    // The name field holds up to 32 bytes without terminator; a longer text
    // is cut at the last whole character.
    void SetName32(const char* text);
    CString GetName32() const;
    LONG GetListKind() const { return m_lKind & 0x0F00; }

    // Loading reads the market list only from page files of version 1 on;
    // older files leave it as it was.
    void Serialize(CArchive& ar);

    LONG m_lId;
    LONG m_lKind;
    StockCode m_code;
    char m_szName[kNameSize];
    SHORT m_aMarkets[kMarketCount];
};
static_assert(sizeof(CStockParam) == 72);
static_assert(offsetof(CStockParam, m_code) == 8);
static_assert(offsetof(CStockParam, m_szName) == 16);
static_assert(offsetof(CStockParam, m_aMarkets) == 48);
#pragma pack(pop)

// Sub-markets for the grouped foreign markets 0x5110 and 0x5210 (twelve types,
// step 0x10); any other market type clears them.
void ExpandForeignMarketTab(CStockParam& param);
void ClearSubMarketsUnlessGrouped(CStockParam& param);
