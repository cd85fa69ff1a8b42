/*
 * Keeps an index's trading day as a list of minute records and shows one record per grid row.
 * MakeRequest asks for the day and HandleAnswer routes what comes back: a table answer replaces
 * the list through TakeMinutes, while a real-time push adds at most one record through
 * TakePushedMinute. Volume and amount arrive as running totals, so m_last keeps the newest record
 * taken and the next push's changes are measured from it. FillDetailRow turns records into text
 * only when rows are filled.
 */
#include "grid/reports/detail/GridMajorIndexDetail.h"

#include <cstring>

#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/ui/WindowUtils.h"
#include "chart/framework/AnswerTests.h"
#include "data/StockInfo.h"
#include "data/TradingSessions.h"
#include "platform/ByteReader.h"

namespace {

// Sizes in bytes. An item is value, volume, amount (4 each), then rising and falling (2 each).
constexpr int kHead = 20;
constexpr int kItemSize = 16;
constexpr int kRecordHead = 32;
constexpr int kRequestSize = 28;

// LoadColumns walks these ids from first to last, so they must stay consecutive, and their order
// is the order in which the columns are added.
enum : int {
    kColTime = 11040, kColValue, kColChange, kColPercent, kColRising, kColFalling, kColAmount, kColAmountChange,
    kColVolume, kColVolumeChange,
};

}  // namespace

CGridMajorIndexDetail::CGridMajorIndexDetail(CWnd* host) : CGridTableDetailBase(host) {
    if (IsSmallScreen()) m_style |= 0x80000;
    SetColumnBlockPreset(IsSmallScreen() ? 1 : 2);
}

int CGridMajorIndexDetail::OnCreate(LPCREATESTRUCT createStruct) {
    // A return of -1 makes MFC give up creating the window, so the base's failure is passed on
    // before any setup.
    if (CGridTableDetailBase::OnCreate(createStruct) == -1) return -1;
    SetColumnBlockCount(1);
    m_style |= 0x80000;
    return 0;
}

// The set name is ignored because the columns are fixed. Old columns go first, so a repeated call
// does not add them twice.
void CGridMajorIndexDetail::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    for (int id = kColTime; id <= kColVolumeChange; ++id) AddColumn(id);
    RebuildColumnIndex();
}

void CGridMajorIndexDetail::RebuildRows() {
    GridSetup setup;
    setup.flags = 0x200000;
    setup.rowCount = static_cast<int>(m_minutes.size());
    setup.fixedRowCount = GetFixedRowCount();
    SetupGrid(setup);
}

BYTE* CGridMajorIndexDetail::MakeRequest(int* total, BYTE serial, int* length, int,
                                         std::vector<const StockInfo*>* collected, RequestPackets*) {
    *length = 0;
    if (total) *total = 0;
    const StockInfo* stock = GetStockRecord();
    if (!stock) return nullptr;
    // The array is zeroed, so bytes not written below go out as 0. It comes from new[] and passes
    // to the caller; without a stock the result is null and the length 0.
    BYTE* packet = new BYTE[kRequestSize]();
    StoreUnaligned<uint16_t>(packet, 0x0605);
    packet[2] = serial;
    StoreUnaligned<uint32_t>(packet + 4, GetRequestKey());
    std::memcpy(packet + 8, &stock->m_code, sizeof(StockCode));
    StoreUnaligned<int16_t>(packet + 16, 1);
    // The code stands twice: in the head at 8 and again as the body at 20, which ends the 28
    // bytes.
    std::memcpy(packet + kHead, &stock->m_code, sizeof(StockCode));
    *length = kRequestSize;
    if (collected) collected->push_back(stock);
    return packet;
}

void CGridMajorIndexDetail::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    // The head must be complete before any of its fields is read, and m_requests decides whether
    // this table takes the answer.
    if (length < kHead || !m_requests.Takes(answer, static_cast<size_t>(length))) return;
    const StockInfo* stock = GetStockRecord();
    if (IsAnswerType(answer, 0)) {
        const BYTE* record = nullptr;
        if (!stock || CollectAnswerStocks(answer, length, &record, stock) < 0 || !record) return;
        // The length passed on is what remains from the record to the end of the answer, not the
        // whole answer.
        TakePushedMinute(record, static_cast<int>(answer + length - record));
        return;
    }
    if (!IsAnswerForStock(answer, length, stock) || !IsAnswerForTable(answer, length)) return;
    if (LoadUnaligned<uint16_t>(answer) != 0x0605) return;
    if (!TakeMinutes(answer, length)) return;
    if (!WaitForAnswer()) RebuildRows();
}

bool CGridMajorIndexDetail::TakeMinutes(const BYTE* answer, int length) {
    const int count = LoadUnaligned<int16_t>(answer + 16);
    // An answer whose items do not fit its length is dropped whole.
    if (count < 0 || static_cast<int64_t>(count) * kItemSize > length - kHead) return false;
    m_minutes.clear();
    // In the five-minute kind, 242 items leave positions 0, 5, ... 240 and the last one, 241.
    const bool five = IsFiveMinuteKind();
    const IndexMinuteRecord* previous = nullptr;
    for (int p = 0; p < count; ++p) {
        if (five && p % 5 != 0 && p != count - 1) continue;
        const BYTE* item = answer + kHead + static_cast<ptrdiff_t>(p) * kItemSize;
        IndexMinuteRecord r;
        r.value = LoadUnaligned<int32_t>(item);
        r.volume = LoadUnaligned<uint32_t>(item + 4);
        r.amount = LoadUnaligned<float>(item + 8);
        r.rising = LoadUnaligned<int16_t>(item + 12);
        r.falling = LoadUnaligned<int16_t>(item + 14);
        // Skipped items do not become the base for the next change: volumes 100, 0, 250 give the
        // third item a change of 150.
        if (r.volume == 0 || r.amount == 0) continue;
        // The item carries no time; its position in the answer is the minute, so skipped items
        // still count.
        r.minute = static_cast<int16_t>(p);
        r.volumeChange = static_cast<int32_t>(previous ? r.volume - previous->volume : r.volume);
        r.amountChange = previous ? r.amount - previous->amount : r.amount;
        m_minutes.push_back(r);
        // Taken anew after each push_back, since growth of the vector moves the records and would
        // leave an older pointer dangling.
        previous = &m_minutes.back();
    }
    if (!m_minutes.empty()) m_last = m_minutes.back();
    return true;
}

void CGridMajorIndexDetail::TakePushedMinute(const BYTE* record, int length) {
    const StockInfo* stock = GetStockRecord();
    // The fields below reach body offset 28, so 60 bytes from the record's start are needed.
    if (!stock || length < kRecordHead + 28) return;
    const BYTE* body = record + kRecordHead;
    const uint32_t volume = LoadUnaligned<uint32_t>(body + 16);
    if (volume == m_last.volume) return;
    const int16_t minute = static_cast<int16_t>(LoadUnaligned<uint16_t>(record + 8));
    // Later pushes of a minute already in the last row are dropped and m_last stays. With 1000
    // stored at minute 30, a push of 1040 in that minute is ignored and 1100 at minute 31 shows a
    // change of 100.
    if (!m_minutes.empty() && minute == m_minutes.back().minute) return;
    if (IsFiveMinuteKind() && minute % 5 != 0) return;
    IndexMinuteRecord r;
    r.minute = minute;
    r.value = LoadUnaligned<int32_t>(body + 12);
    r.volume = volume;
    r.amount = LoadUnaligned<float>(body + 20);
    r.rising = LoadUnaligned<int16_t>(body + 24);
    r.falling = LoadUnaligned<int16_t>(body + 26);
    r.volumeChange = static_cast<int32_t>(volume - m_last.volume);
    r.amountChange = r.amount - m_last.amount;
    m_last = r;
    m_minutes.push_back(r);
    if (ExtendLastPage(1)) return;
    // Record numbers include the header rows: with one header row, the third minute is number 3.
    AppendRecordRow(static_cast<int>(m_minutes.size()) - 1 + GetFixedRowCount());
}

int CGridMajorIndexDetail::FillDetailRow(int row, int number, CPageHostFrame*, LONG unit, WORD decimals, LONG d) {
    const StockInfo* stock = GetStockRecord();
    const int index = number - GetFixedRowCount();
    if (!stock || index < 0 || index >= static_cast<int>(m_minutes.size())) return 0;
    IndexMinuteRecord& r = m_minutes[static_cast<size_t>(index)];
    const IndexMinuteRecord* p = index > 0 ? &m_minutes[static_cast<size_t>(index) - 1] : nullptr;
    // A zero value takes the preceding record's, or the previous close in the first record. It is
    // written back, so later fills and sorts see it too.
    if (r.value == 0) r.value = p ? p->value : d;
    // The clock comes back in minutes since midnight: 571 prints as 09:31.
    const int m = MinuteIndexToClock(stock->m_code.m_wMarket, r.minute);
    CString time;
    time.Format("%02d:%02d", m / 60, m % 60);
    SetDetailCell(row, kColTime, time);
    SetDetailCell(row, kColValue, FormatSignedLongText(r.value, d, unit, decimals, 0));
    SetDetailCell(row, kColChange, FormatSignedWideText(r.value ? int64_t{r.value} - d : 0, 0, unit, decimals, 0));
    // The previous close serves as the unit, so the price scale cancels out: 303000 against 300000
    // gives 3000 * 100 / 300000 = 1 percent. The test keeps a zero close from becoming the
    // divisor.
    if (r.value != 0 && d != 0)
        SetDetailCell(row, kColPercent,
                      FormatSignedWideText((static_cast<int64_t>(r.value) - d) * 100, 0, d, decimals, 0));
    else
        SetDetailCell(row, kColPercent, FormatSignedLongText(0, 0, unit, decimals, 0));
    SetDetailCell(row, kColRising, FormatSignedLongText(r.rising, 0, 1, 0, 0));
    SetDetailCell(row, kColFalling, FormatSignedLongText(r.falling, 0, 1, 0, 0));
    SetDetailCell(row, kColAmount, FormatSignedDoubleText(static_cast<double>(r.amount) * 100, 0, 10000, decimals, 0));
    SetDetailCell(row, kColAmountChange, FormatSignedDoubleText(r.amountChange, 0, 10000, decimals, 0));
    SetDetailCell(row, kColVolume, FormatSignedDoubleText(r.volume, 0, 100, 0, 0));
    SetDetailCell(row, kColVolumeChange, FormatSignedDoubleText(r.volumeChange, 0, 100, 0, 0));
    return 1;
}

void CGridMajorIndexDetail::SortDetailRows(int columnId) {
    const double d = PrevClose();
    std::vector<double> keys(m_minutes.size());
    for (size_t i = 0; i < m_minutes.size(); ++i) {
        const IndexMinuteRecord& r = m_minutes[i];
        switch (columnId) {
        case kColTime: keys[i] = r.minute; break;
        case kColValue: keys[i] = r.value; break;
        case kColChange: keys[i] = static_cast<double>(r.value) - d; break;
        // Dividing by the previous close is left out because it is the same for all rows and would
        // not change their order.
        case kColPercent: keys[i] = (static_cast<double>(r.value) - d) * 100; break;
        case kColRising: keys[i] = r.rising; break;
        case kColFalling: keys[i] = r.falling; break;
        case kColAmount: keys[i] = r.amount; break;
        case kColAmountChange: keys[i] = r.amountChange; break;
        case kColVolume: keys[i] = r.volume; break;
        case kColVolumeChange: keys[i] = r.volumeChange; break;
        default: keys[i] = 0; break;
        }
    }
    std::vector<size_t> order;
    SortOrder(keys, order);
    // The records themselves are rearranged, since FillDetailRow finds them by position.
    ApplyOrder(m_minutes, order);
    ShowCurrentPage();
}
