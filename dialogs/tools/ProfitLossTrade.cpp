/*
 * Stores and loads the trade history as one plain sequence of fields: the capital and tax numbers,
 * a count, then the trades, each ending in four counted fill lists. The same Serialize methods run
 * in both directions, with IsStoring choosing the branch. Nothing in the data names a field, so
 * both branches must keep the same order. The save and load functions turn archive exceptions into
 * false.
 */
#include "dialogs/tools/ProfitLossTrade.h"

#include "platform/Archive.h"
#include "platform/AtomicFile.h"

namespace {

// The smallest stored record: code, type, three empty strings, the numbers
// and four empty fill lists.
constexpr ULONGLONG kMinRecordBytes = 6 + 2 + 1 + 1 + 4 * 4 + 1 + 4 + 4 + 4 * 4;
constexpr ULONGLONG kFillBytes = 8;

// A count read from the archive that the bytes left can hold.
int32_t ReadCount(CArchive& ar, ULONGLONG bytesEach) {
    int32_t count = 0;
    ar >> count;
    // Checked before the caller reserves memory: with 80 bytes left and 8 per entry, 10 passes and
    // 11 throws. Dividing the bytes left avoids the overflow that multiplying the count could
    // bring.
    if (count < 0 || static_cast<ULONGLONG>(count) > ar.BytesLeft() / bytesEach)
        throw CArchiveException(CArchiveException::badIndex, "count beyond the archive");
    return count;
}

void SerializeFills(CArchive& ar, std::vector<TradeFill>& fills) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(fills.size());
        for (const TradeFill& fill : fills) ar << fill.quantity << fill.price;
        return;
    }
    // Replaces whatever the list held before.
    fills.assign(static_cast<size_t>(ReadCount(ar, kFillBytes)), TradeFill{});
    for (TradeFill& fill : fills) ar >> fill.quantity >> fill.price;
}

}  // namespace

// A field added here belongs at the same place in both branches and in kMinRecordBytes.
void CProfitLossTrade::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.Write(code.m_szCode, sizeof code.m_szCode);
        ar << code.m_wMarket << codeText << name << buyAverage << buyQuantity << sellAverage << sellQuantity << date
           << profit << floatingProfit;
    } else {
        ar.ReadExact(code.m_szCode, sizeof code.m_szCode);
        ar >> code.m_wMarket >> codeText >> name >> buyAverage >> buyQuantity >> sellAverage >> sellQuantity >> date >>
            profit >> floatingProfit;
    }
    SerializeFills(ar, buyAdds);
    SerializeFills(ar, buyRemoves);
    SerializeFills(ar, sellAdds);
    SerializeFills(ar, sellRemoves);
}

void ProfitLossHistory::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << totalCapital << remainingCapital << taxRate << static_cast<int32_t>(trades.size());
        for (CProfitLossTrade& trade : trades) trade.Serialize(ar);
        return;
    }
    ar >> totalCapital >> remainingCapital >> taxRate;
    // The minimum adds up to 51 bytes, so 510 bytes left allow at most 10 trades. A minimum above
    // the real smallest record would reject valid files.
    const int32_t count = ReadCount(ar, kMinRecordBytes);
    for (int32_t i = 0; i < count; ++i) {
        CProfitLossTrade trade;
        trade.Serialize(ar);
        // Loaded trades are appended to those already in the list.
        trades.push_back(std::move(trade));
    }
}

bool SaveProfitLossHistory(const CString& path, ProfitLossHistory& history) {
    CAtomicFile file;
    if (!file.Open(path.GetString())) return false;
    try {
        // The archive lives inside the try block, so it is destroyed before Commit runs.
        CArchive ar(&file, CArchive::store);
        history.Serialize(ar);
    } catch (const CArchiveException&) {
        file.Abort();
        return false;
    }
    return file.Commit() != FALSE;
}

bool LoadProfitLossHistory(const CString& path, ProfitLossHistory& history) {
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyWrite)) return false;
    try {
        CArchive ar(&file, CArchive::load);
        history.Serialize(ar);
    } catch (const CArchiveException&) {
        // No partly loaded list is left behind, but the capital and tax fields may already be
        // overwritten, so the history counts only when the result is true.
        history.trades.clear();
        return false;
    }
    return true;
}
