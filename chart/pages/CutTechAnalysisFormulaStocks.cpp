// The stocks the page's formulas quote ("600000`1100&DAY$CLOSE", or a
// formula on another period of the page's own stock) and the two requests
// that bring their data: the code list (0x0A10), whose answers the server
// keeps pushing, and the quotes request (0x1401).
#include <cstring>

#include "chart/figures/DrawTechKLine.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "formula/CExpression.h"
#include "formula/DataNeed.h"

namespace {
constexpr WORD kFormulaQuotesType = 0x1401;
constexpr WORD kQuotesBlockKind = 0x0E42;
constexpr int32_t kFormulaRequestKey = 3;
}  // namespace

// Walks the page's child figures and adds one entry for each usable data need of their formulas.
// Duplicates stay, because the same stock may be quoted with different periods, and each entry
// carries its own period value.
int CCutTechAnalysis::CollectFormulaStocks(std::vector<FormulaStockEntry>& list) const {
    list.clear();
    const StockInfo* own = GetStockRecord();
    for (CVqBase* child : m_children) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(child);
        const CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
        const CExpression* formula = indicator ? indicator->GetFormula() : nullptr;
        if (!formula) continue;
        for (int i = 0; i < formula->GetDataNeedCount(); ++i) {
            const DataNeed* need = formula->GetDataNeedAt(i);
            if (!need) continue;
            FormulaStockEntry entry;
            // A reference to another period names no stock of its own, so it takes the page's
            // stock and is skipped while the page has none.
            if (need->m_nKind == DataNeed::kOtherPeriod) {
                if (!own) continue;
                entry.m_code = own->m_code;
            } else {
                // A code the lookup can't find is kept as the formula wrote it, so it is still
                // requested.
                const StockInfo* stock = FindStock(&need->m_code, false);
                entry.m_code = stock ? stock->m_code : need->m_code;
            }
            // The value is the reference's period: bar units and multiple.
            std::memcpy(&entry.m_nValue, reinterpret_cast<const BYTE*>(need) + 12, sizeof entry.m_nValue);
            list.push_back(entry);
        }
    }
    return static_cast<int>(list.size());
}

RequestPacket CCutTechAnalysis::MakeFormulaStockListRequest(const std::vector<FormulaStockEntry>& list) const {
    std::vector<StockCode> codes;
    for (const FormulaStockEntry& entry : list) {
        // One stock quoted in two periods makes two entries but needs one code, so repeats are
        // dropped and first-seen order is kept.
        bool seen = false;
        for (const StockCode& code : codes) seen = seen || code.GetCode() == entry.m_code.GetCode();
        if (!seen) codes.push_back(entry.m_code);
    }
    return MakeQuotedCodesRequest(codes);
}

RequestPacket CCutTechAnalysis::MakeFormulaQuotesRequest(int serial, const std::vector<FormulaStockEntry>& list) const {
    const StockInfo* own = GetStockRecord();
    if (list.empty() || !own) return {};
    const size_t n = list.size();
    // The periods start at byte 28 and the codes follow them at 28 + 4n, 8 bytes apart. With two
    // entries the periods sit at 28 and 32, the codes at 36 and 44, and the packet is 60 bytes,
    // its tail left zero.
    RequestPacket packet(36 + 12 * n, 0);
    PutPacketField<uint16_t>(packet, 0, kFormulaQuotesType);
    packet[2] = static_cast<BYTE>(serial);
    PutPacketField<int32_t>(packet, 4, kFormulaRequestKey);
    std::memcpy(packet.data() + 8, &own->m_code, sizeof(StockCode));
    PutPacketField<int16_t>(packet, 18, 3);
    PutPacketField<uint16_t>(packet, 20, kQuotesBlockKind);
    PutPacketField<uint16_t>(packet, 22, static_cast<uint16_t>(n));
    PutPacketField<int32_t>(packet, 24, static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        // Periods and codes are parallel arrays, so both must be written with the same index.
        PutPacketField<int32_t>(packet, 28 + 4 * i, list[i].m_nValue);
        std::memcpy(packet.data() + 28 + 4 * n + 8 * i, &list[i].m_code, sizeof(StockCode));
    }
    return packet;
}
