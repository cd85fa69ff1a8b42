/*
 * Fills, names and archives the descriptor and derives its sub-market list from its market type.
 * Serialize writes and reads one field order with the market list last, since page files below
 * version 1 do not hold it; the page file version must therefore be set before loading. The two
 * free functions change the market list alone, keyed by m_code.m_wMarket.
 */
#include "app/StockParam.h"

#include <cstring>

#include "app/PageFileVersion.h"
#include "platform/Archive.h"
#include "platform/GbkText.h"

void CStockParam::Init() {
    m_lId = 0;
    m_lKind = 0;
    m_code.Clear();
    std::memset(m_szName, 0, 4);
    std::memset(m_aMarkets, 0, sizeof(m_aMarkets));
}

void CStockParam::SetName32(const char* text) {
    gbk::CopyToField(m_szName, sizeof(m_szName), text ? text : "", false);
}

CString CStockParam::GetName32() const {
    const void* zero = std::memchr(m_szName, 0, sizeof(m_szName));
    // When no zero is found the name fills the field, and its length is all 32 bytes.
    size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - m_szName) : sizeof(m_szName);
    CString name(std::string_view(m_szName, n));
    name.Trim();
    return name;
}

void CStockParam::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_lId) << static_cast<LONG>(m_lKind) << static_cast<WORD>(m_code.m_wMarket)
           << GetCodeText();
        for (char c : m_szName) ar << static_cast<BYTE>(c);
        for (int i = 0; i < kMarketCount; ++i) ar << static_cast<WORD>(m_aMarkets[i]);
        return;
    }
    // Read everything first so that a short archive leaves the record unchanged.
    LONG id = 0, kind = 0;
    WORD market = 0;
    CString code;
    ar >> id >> kind >> market >> code;
    char name[kNameSize];
    for (char& c : name) {
        BYTE b = 0;
        ar >> b;
        c = static_cast<char>(b);
    }
    const bool withMarkets = GetPageFileVersion() >= 1;
    WORD markets[kMarketCount] = {};
    if (withMarkets)
        for (WORD& m : markets) ar >> m;

    m_lId = id;
    m_lKind = kind;
    m_code.m_wMarket = market;
    m_code.SetCodeText(code.view());
    std::memcpy(m_szName, name, sizeof(m_szName));
    if (withMarkets)
        for (int i = 0; i < kMarketCount; ++i) m_aMarkets[i] = static_cast<SHORT>(markets[i]);
}

void ExpandForeignMarketTab(CStockParam& param) {
    const WORD type = param.m_code.m_wMarket;
    if (type == 0x5110 || type == 0x5210) {
        // For 0x5110 the entries run from 0x5110 to 0x51C0 (0x5110 + 0x10 * 11), for 0x5210 from
        // 0x5210 to 0x52C0.
        for (int i = 0; i < CStockParam::kMarketCount; ++i)
            param.m_aMarkets[i] = static_cast<SHORT>(type + 0x10 * i);
    } else {
        std::memset(param.m_aMarkets, 0, sizeof param.m_aMarkets);
    }
}

// Unlike ExpandForeignMarketTab, this keeps whatever list a 0x5110 or 0x5210 descriptor already
// has.
void ClearSubMarketsUnlessGrouped(CStockParam& param) {
    const WORD type = param.m_code.m_wMarket;
    if (type != 0x5110 && type != 0x5210) std::memset(param.m_aMarkets, 0, sizeof param.m_aMarkets);
}
