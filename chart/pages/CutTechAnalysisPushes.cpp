// The K-line page's pushed extra data: blocks of statistics per bar that
// the server sends whole (0x0509, 0x0B0B) and then updates record by record
// (0x0A11), kept in the page's formula data source.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/BarTime.h"
#include "chart/framework/RedrawHold.h"
#include "chart/framework/VqView.h"
#include "chart/regions/ClassBarHook.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/StockInfo.h"
#include "formula/CVqDataSource.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/Time.h"

namespace {

// Keeps a block of statistics records in step with the K-line bars. OnPushAnswer stores a whole
// block in m_pDataSource and notes the bar count (m_nPageInt1) and the block's time (m_tSpare) in
// the buffer. TakeStatisticsUpdates copies the stored 'g' block, passes updates through
// MergeTickIntoBars and stores the copy back; without a stored block it does nothing.
// MatchTickToLastBar decides whether an update adds to the last record or opens a new one, partly
// from those buffer fields.
constexpr int kHeadSize = 20;
constexpr int kPushHeadSize = 36;
constexpr int kUpdateSize = 124;
constexpr WORD kStatisticsBlock = 'g';
constexpr int kBlockGrowth = 43200;
constexpr int64_t kWeek = 7 * 24 * 3600;

template <typename T>
T Read(const BYTE* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

}  // namespace

// The floats are summed, while the 4 bytes at 4 and the 8 bytes behind each run of floats take the
// newest value. A run is 12 floats (48 bytes) plus 8 bytes, so the two cover bytes 8 to 63 and 64
// to 119. The key at 0 is left to the caller.
void AddStatistics(BYTE* target, const BYTE* source) {
    std::memcpy(target + 4, source + 4, 4);
    for (size_t block : {size_t{8}, size_t{64}}) {
        for (size_t i = 0; i < 12; ++i) {
            const size_t at = block + i * 4;
            const float sum = Read<float>(target, at) + Read<float>(source, at);
            std::memcpy(target + at, &sum, 4);
        }
        std::memcpy(target + block + 48, source + block + 48, 8);
    }
}

int CCutTechAnalysis::OnPushAnswer(const BYTE* answer, int length, CVqView* view) {
    if (length < kPushHeadSize || m_barBuffers.empty() || !m_pDataSource) return 0;
    const WORD type = Read<WORD>(answer, 0);
    if (type != 0x0509 && type != 0x0B0B) return 0;
    const int16_t kind = Read<int16_t>(answer, 16);
    const int32_t blockLength = Read<int32_t>(answer, 32);
    // The block begins at byte 36, so a 136-byte answer may claim at most 100 bytes; a larger
    // claim is refused before anything is stored.
    if (blockLength <= 0 || kind <= 0 || blockLength > length - kPushHeadSize) return 0;
    if (kind != 'g' && kind != 'h' && kind != 'i') return 0;
    if (!m_pDataSource->SetDataBlock(static_cast<WORD>(kind), answer + kPushHeadSize, blockLength)) return 0;
    CBarBuffer& buffer = *m_barBuffers.front();
    buffer.m_nPageInt1 = buffer.m_nBarCount;
    buffer.m_tSpare = Read<int32_t>(answer, 20);
    RecomputeFigures(buffer, view, TRUE, -1);
    RedrawPage(view);
    if (view && buffer.m_nBarCount > 0 && buffer.GetBars())
        PassClassBar(view, &buffer.GetBars()[buffer.m_nBarCount - 1], m_pDataSource);
    return 1;
}

void CCutTechAnalysis::TakeStatisticsUpdates(const BYTE* answer, int length, CVqView* view) {
    if (!m_pMainBuffer || m_pMainBuffer->m_nId != 0 || !m_pDataSource) return;
    const StockInfo* stock = GetStockRecord();
    const int32_t key = Read<int32_t>(answer, 4), count = Read<int32_t>(answer, 16);
    if (key != 0 || count <= 0 || !stock || std::memcmp(answer + 8, &stock->m_code, sizeof(StockCode)) != 0) return;
    if (!m_pMainBuffer->HasRequestTime()) return;
    const std::vector<BYTE>* stored = m_pDataSource->GetDataBlock(kStatisticsBlock);
    if (!stored) return;
    std::vector<BYTE> block = *stored;
    RedrawHoldGuard hold;
    // The count is the server's: never past the packet.
    const int n = std::min(count, (length - kHeadSize) / kUpdateSize);
    for (int i = 0; i < n; ++i) {
        const BYTE* update = answer + kHeadSize + static_cast<size_t>(i) * kUpdateSize;
        const int32_t time = Read<int32_t>(update, 4);
        // With m_tSpare at 1000, updates timed 990, 1000 and 1030 give one skip and two merges,
        // and m_tSpare ends at 1030. An equal time still counts.
        if (time < m_pMainBuffer->m_tSpare) continue;
        MergeTickIntoBars(*m_pMainBuffer, block, update);
        m_pMainBuffer->m_tSpare = time;
    }
    m_pDataSource->SetDataBlock(kStatisticsBlock, block.data(), static_cast<int>(block.size()));
    RedrawPage(view);
}

int CCutTechAnalysis::MatchTickToLastBar(CBarBuffer& buffer, BYTE* record, const BYTE* update) {
    if (!GetFrameDataSink() || !GetStockRecord() || !record || !update) return 0;
    const uint32_t key = Read<uint32_t>(record, 0);
    int isNew = 1;
    if (key != 0) {
        const CTime t = BarTimeToCTime(key, 0, m_nPeriodCode, m_nPeriodKind);
        const CTime s(static_cast<int64_t>(Read<int32_t>(update, 4)));
        const bool minuteLike = m_nPeriodCode < 6 || m_nPeriodCode == 10 ||
                                (m_nPeriodCode == 9 && (m_nPeriodKind == 1 || m_nPeriodKind == 2));
        // Minute-like periods go by count: 241 bars against m_nPageInt1 of 240 means a new bar. A
        // week goes on while the weekday has not fallen back and under seven days have passed:
        // from a Wednesday record, Friday still belongs to it and next Monday opens a new one.
        if (minuteLike) isNew = buffer.m_nPageInt1 < buffer.m_nBarCount;
        else if (m_nPeriodCode == 6) isNew = !(s.GetDay() == t.GetDay() && s.GetMonth() == t.GetMonth());
        else if (m_nPeriodCode == 7)
            isNew = !(s.GetDayOfWeek() >= t.GetDayOfWeek() && s.GetTime() < t.GetTime() + kWeek);
        else if (m_nPeriodCode == 8) isNew = s.GetMonth() != t.GetMonth();
        else isNew = 0;
    }
    // The record arrives as a copy of the last one, so without clearing it a new bar would start
    // from the former bar's sums.
    if (isNew) std::memset(record, 0, kStatisticsRecordSize);
    AddStatistics(record, update + 4);
    const BarRecord* bars = buffer.GetBars();
    const uint32_t barKey = bars && buffer.m_nBarCount > 0 ? bars[buffer.m_nBarCount - 1].m_dwDate
                                                          : MakeBarDateKey(Read<int32_t>(update, 4), 0);
    std::memcpy(record, &barKey, 4);
    return isNew;
}

int CCutTechAnalysis::MergeTickIntoBars(CBarBuffer& buffer, std::vector<BYTE>& block, const BYTE* update) {
    const size_t n = block.size() / kStatisticsRecordSize;
    BYTE record[kStatisticsRecordSize] = {};
    if (n > 0) std::memcpy(record, block.data() + (n - 1) * kStatisticsRecordSize, kStatisticsRecordSize);
    size_t index = n > 0 ? n - 1 : 0;
    // The call must stay first in the condition: it also fills the record, and testing n == 0
    // first would skip it for an empty block.
    if (MatchTickToLastBar(buffer, record, update) || n == 0) {
        index = n;
        const size_t size = (n + 1) * kStatisticsRecordSize;
        if (block.capacity() < size) block.reserve(size + kBlockGrowth);
        block.resize(size);
    }
    // Counted after the resize, so an appended record is included and the next update of the same
    // bar is added to it.
    buffer.m_nPageInt1 = static_cast<int32_t>(block.size() / kStatisticsRecordSize);
    std::memcpy(block.data() + index * kStatisticsRecordSize, record, kStatisticsRecordSize);
    return 1;
}
