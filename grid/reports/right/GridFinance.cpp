/*
 * Fills the two-column name and value table of the value tab with limit prices, trading statistics
 * and ratios worked out from them and the local finance record. MakeRequest asks for two answers,
 * HandleAnswer sorts what arrives by its type, and the Take functions check length and stock
 * before changing anything. Statistics answers and real-time pushes meet in one shared
 * StockStatistics, from which WriteStatisticsRows rewrites rows 2 to 17; the limit prices go
 * straight to rows 0 and 1. FormatFinanceValue stands apart and turns one raw finance field into
 * text with its unit.
 */
#include "grid/reports/right/GridFinance.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "chart/framework/AnswerTests.h"
#include "data/FinanceRecord.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "data/TradingSessions.h"
#include "comm/RequestSending.h"
#include "grid/reports/right/DefRightChartValue.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kHead = 20;
constexpr int kRequestSize = 28;
// The down limit is the last field read, a float at 20 + 12 = 32, so 36 bytes must have arrived.
constexpr int kLimitAnswerSize = 36;
constexpr int kRecordHead = 32;
constexpr WORD kLimitType = 0x0207;
constexpr WORD kStatisticsType = 0x0606;
constexpr WORD kRowFlags = kCellById | kCellRedraw | kCellRecordWidth;
// A finance figure equal to this is treated as missing and is not calculated with.
constexpr double kInvalidValue = 2147483647.0;
constexpr int kEarningsField = 11195;

// Body offsets of a real-time record.
constexpr int kBodyLastPrice = 12;
constexpr int kBodyVolume = 16;
constexpr int kBodyAmount = 20;

// Builds the 28-byte packet both requests share: type at 0, serial at 2, table key at 4, then the
// stock code at 8 and again at 20, with the count 1 between them at 16. Bytes not written stay 0.
std::vector<BYTE> CodeRequest(WORD type, BYTE serial, uint32_t key, const StockCode& code) {
    std::vector<BYTE> packet(kRequestSize, 0);
    StoreUnaligned<uint16_t>(packet.data(), type);
    packet[2] = serial;
    StoreUnaligned<uint32_t>(packet.data() + 4, key);
    std::memcpy(packet.data() + 8, &code, sizeof code);
    StoreUnaligned<int16_t>(packet.data() + 16, 1);
    std::memcpy(packet.data() + 20, &code, sizeof code);
    return packet;
}

bool SameCode(const BYTE* at, const StockCode& code) { return std::memcmp(at, &code, sizeof code) == 0; }

CString Printf(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

CString PrintInt(long long value) {
    CString text;
    text.Format("%lld", value);
    return text;
}

// Divisor and unit of a finance field for a value.
void ChooseFinanceUnit(int fieldId, double value, double& divisor, const char*& unit) {
    // Share counts come in 万, so 10000 of them make one 亿: 25000 becomes 2.5亿, while 2500 stays
    // 2500万.
    const bool shares = fieldId >= 11151 && fieldId <= 11159;
    // Amounts come in thousands of yuan: 5000 is divided by 10 to give 500万, and 250000 by 100000
    // to give 2.5亿.
    const bool amounts = (fieldId >= 11172 && fieldId <= 11179) || (fieldId >= 11181 && fieldId <= 11193);
    if (shares) {
        const bool large = value >= 10000 || value <= -10000;
        divisor = large ? 10000 : 1;
        unit = large ? "亿" : "万";
    } else if (amounts) {
        const bool large = value >= 100000 || value <= -100000;
        divisor = large ? 100000 : 10;
        unit = large ? "亿" : "万";
    } else if (fieldId == 11198 || fieldId == 11199) {
        divisor = 1;
        unit = "％";
    } else {
        divisor = 1;
        unit = "元";
    }
}

}  // namespace

CString FormatFinanceValue(int fieldId, double value) {
    if (value == 0) return CString();
    double divisor = 1;
    const char* unit = "";
    ChooseFinanceUnit(fieldId, value, divisor, unit);
    const double scaled = value / divisor;
    // The five fixed decimals put a point in the text, so trimming zeros stops there and cannot
    // eat those of a whole number: 100.00000 becomes "100." and loses its point below.
    CString text = Printf("%16.5f", scaled);
    text.TrimLeft(' ');
    text.TrimRight('0');
    if (text == "0." || text == "-0.") {
        text.Empty();
    } else if (text.Right(1) == ".") {
        text = text.Left(text.GetLength() - 1);
    } else if (scaled * 100 > 1 || scaled * 100 < -1) {
        // Cuts instead of rounding: 1234.5678 gives 1234.56, and 12.00345 gives 12.00, which the
        // next step shortens to 12. Sizes up to 0.01 skip this branch and keep up to five
        // decimals, as 0.00512 does.
        const int point = text.Find('.');
        if (point >= 0 && text.GetLength() > point + 3) text = text.Left(point + 3);
        if (text.Right(3) == ".00") text = text.Left(text.GetLength() - 3);
    }
    if (value < 0) text = " " + text;
    // A negative value too small for five decimals is a lone blank by now and must not get a unit.
    if (scaled != 0 && !text.IsEmpty() && text != " ") text += unit;
    return text;
}

CGridFinance::CGridFinance() { SetSectionName("[个股-右小图财]"); }

CGridFinance::~CGridFinance() {
    if (m_registered) UnregisterOpenDialog(m_registered);
}

int CGridFinance::OnCreate(LPCREATESTRUCT createStruct) {
    if (CGridRightBase::OnCreate(createStruct) == -1) return -1;
    m_registered = GetSafeHwnd();
    RegisterOpenDialog(m_registered);
    return 0;
}

void CGridFinance::OnDestroy() {
    if (m_registered) UnregisterOpenDialog(m_registered);
    // Cleared so that the destructor does not unregister the same window a second time.
    m_registered = nullptr;
    CGridRightBase::OnDestroy();
}

void CGridFinance::LoadColumns(const char*) {
    // The column set name is ignored: WriteRow addresses these two columns by id and needs both.
    RemoveColumns(-1, -1);
    AddColumn(kNameColumn);
    AddColumn(kValueColumn);
    RebuildColumnIndex();
}

BYTE* CGridFinance::MakeRequest(int*, BYTE serial, int* length, int, std::vector<const StockInfo*>*,
                                RequestPackets* packets) {
    if (length) *length = 0;
    // The requests take the grid's current stock, but TakeStatisticsAnswer compares with the
    // host's stock, so an answer for a stock the host has left is dropped.
    const StockInfo* stock = GetCurrentStockInfo();
    if (!stock) return nullptr;
    std::vector<BYTE> limits = CodeRequest(kLimitType, serial, GetRequestKey(), stock->m_code);
    // The limit request travels in the side list; a caller that passes no list gets the statistics
    // request alone.
    if (packets) packets->packets.push_back(std::move(limits));
    const std::vector<BYTE> statistics = CodeRequest(kStatisticsType, serial, GetRequestKey(), stock->m_code);
    // Allocated with new[] and handed over, so the caller must release it with delete[].
    BYTE* packet = new BYTE[statistics.size()];
    std::memcpy(packet, statistics.data(), statistics.size());
    if (length) *length = kRequestSize;
    return packet;
}

const StockInfo* CGridFinance::ValueTabStock() {
    // Under another parent the cast gives null, and the Take functions then return without
    // touching the table.
    auto* host = dynamic_cast<CDefRightChartValue*>(GetParent());
    return host ? host->GetStock() : nullptr;
}

StockStatistics& CGridFinance::Statistics() {
    // Made zeroed on first use, so a push that comes ahead of the statistics answer has a record
    // to write to.
    if (!m_pStatistics) m_pStatistics = std::make_unique<StockStatistics>(StockStatistics{});
    return *m_pStatistics;
}

void CGridFinance::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    if (length < kHead || !m_requests.Takes(answer, static_cast<size_t>(length))) return;
    const WORD type = LoadUnaligned<uint16_t>(answer);
    if (type == 0x0A01) {
        const StockInfo* stock = ValueTabStock();
        // The bytes from the record to the end of the answer are passed on as its length, so that
        // TakePushRecord can check that the body lies inside.
        const BYTE* record = nullptr;
        if (stock && CollectAnswerStocks(answer, length, &record, stock) >= 0 && record)
            TakePushRecord(record, static_cast<int>(answer + length - record));
        return;
    }
    if (type == kLimitType) TakeLimitAnswer(answer, length);
    else if (type == kStatisticsType) TakeStatisticsAnswer(answer, length);
}

int CGridFinance::WriteRow(int row, const char* name, const char* value) {
    while (GetRowCount() < row) InsertRow("", -1);
    // A negative result means the row does not exist yet, so it is appended. On an empty table,
    // row 2 comes after two empty rows and so gets its fixed place.
    if (SetCellString(row, kNameColumn, name, kRowFlags, nullptr) < 0) {
        row = InsertRow(name, -1);
        if (row < 0) return -1;
    }
    SetCellString(row, kValueColumn, value, kRowFlags, nullptr);
    return row;
}

void CGridFinance::TakeLimitAnswer(const BYTE* answer, int length) {
    const StockInfo* stock = ValueTabStock();
    if (!stock || length < kLimitAnswerSize || !IsAnswerForTable(answer, length)) return;
    const LONG unit = GetPriceUnit(stock->m_code.m_wMarket);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    const float up = LoadUnaligned<float>(answer + kHead + 8);
    const float down = LoadUnaligned<float>(answer + kHead + 12);
    // Both limits are set against the previous close, unlike rows 11 to 17, which are set against
    // the last price.
    WriteRow(0, "涨停价", FormatSignedDoubleText(up, stock->m_lPrevClose, unit, decimals, 0));
    WriteRow(1, "跌停价", FormatSignedDoubleText(down, stock->m_lPrevClose, unit, decimals, 0));
    RedrawVisibleCells();
}

void CGridFinance::TakeStatisticsAnswer(const BYTE* answer, int length) {
    const StockInfo* stock = ValueTabStock();
    if (!stock || length < static_cast<int>(sizeof(StockStatistics)) || !SameCode(answer + 8, stock->m_code)) return;
    // Replaces the whole record, including the count and volume that pushes had advanced; later
    // pushes go on from the server's figures.
    std::memcpy(&Statistics(), answer, sizeof(StockStatistics));
    WriteStatisticsRows();
    RedrawVisibleCells();
}

void CGridFinance::TakePushRecord(const BYTE* record, int length) {
    const StockInfo* stock = ValueTabStock();
    // The last field read is the amount, four bytes at 32 + 20, so 56 bytes are needed.
    if (!stock || !record || length < kRecordHead + kBodyAmount + 4 || !SameCode(record, stock->m_code)) return;
    const BYTE* body = record + kRecordHead;
    StockStatistics& statistics = Statistics();
    const uint32_t volume = LoadUnaligned<uint32_t>(body + kBodyVolume);
    // The volume is a running total that replaces the kept one, so a lower figure belongs to an
    // earlier state and is ignored.
    if (volume < statistics.volume) return;
    // The count comes from the answer: at its largest it stays there.
    if (statistics.tradeCount < std::numeric_limits<int32_t>::max()) ++statistics.tradeCount;
    statistics.volume = volume;
    std::memcpy(&statistics.amount, body + kBodyAmount, sizeof statistics.amount);
    statistics.lastPrice = LoadUnaligned<int32_t>(body + kBodyLastPrice);
    statistics.minutes = GetTradingMinutes(stock->m_code.m_wMarket);
    WriteStatisticsRows();
}

void CGridFinance::WriteStatisticsRows() {
    if (!m_pStatistics) return;
    StockStatistics& s = *m_pStatistics;
    const StockInfo* stock = ValueTabStock();
    const LONG unit = stock ? GetPriceUnit(stock->m_code.m_wMarket) : 1;
    const SHORT decimals = stock ? static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code)) : 2;
    const FinanceRecord* finance = stock ? LookupFinanceRecord(stock->m_code) : nullptr;
    const CString empty = GetEmptyValueText();

    // 市盈率: the last price over the earnings per share.
    double earnings = finance ? GetFinanceFieldValue(finance, kEarningsField) : 0;
    if (earnings == kInvalidValue) earnings = 0;
    // With unit 100, last price 1250 and earnings 0.5, e is 50 and the ratio 25; it is handed on
    // as 2500 because the formatter is given the unit too. Zero or negative earnings show the
    // empty text.
    const double e = unit * earnings;
    WriteRow(2, "市盈率",
             e > 0 && s.lastPrice != 0 ? FormatSignedDoubleText(s.lastPrice / e * unit, 0, unit, 2, 1) : empty);

    // 换手率 and 流通盘 from the circulating count in lots.
    double circulating = finance && stock ? GetFinanceRatioValue(finance, &stock->m_code) : kInvalidValue;
    const bool known = finance && stock && circulating != kInvalidValue;
    // A count that is unknown or next to nothing becomes 0, which gives a turnover of 0 instead of
    // a division by it.
    const double c = known && circulating > 0.0001 ? circulating : 0;
    const double turnover = c > 10000 ? s.volume / (c / 10000) : c > 0 ? s.volume / c : 0;
    WriteRow(3, "换手率", FormatSignedDoubleText(turnover, 0, 10000, 2, 5));
    CString floatText = empty;
    if (known)
        floatText = circulating > 10000 ? FormatSignedDoubleText(circulating, 0, 1000000, 2, 1) + "亿"
                                        : FormatSignedDoubleText(circulating * 1000, 0, 1000, 2, 1) + "万";
    WriteRow(4, "流通盘", floatText);

    WriteRow(5, "总金额", Printf("%.2f", s.amount / 10000.0) + "万");
    WriteRow(6, "成交笔数", PrintInt(s.tradeCount) + "笔");
    // Guards the divisions by the trade count in rows 7 and 8, and makes rows 11 to 17 show 0
    // before the first trade.
    const bool traded = s.tradeCount != 0;
    WriteRow(7, "每笔均量",
             (traded ? PrintInt(s.volume / static_cast<uint32_t>(s.tradeCount) / 100u) : CString("0")) + "手");
    WriteRow(8, "每笔均额", (traded ? Printf("%.2f", s.amount / s.tradeCount / 10000.0) : CString("0")) + "万");
    // Minutes missing from the record are looked up and kept there for later calls.
    if (s.minutes < 1 && stock) s.minutes = GetTradingMinutes(stock->m_code.m_wMarket);
    // One is added so that 0 minutes does not divide by zero: 119 minutes and 240000 shares give
    // 240000 / 120 = 2000 shares, shown as 20手. With -1 the divisor would be 0, so the full totals
    // are used.
    const double minuteShare = s.minutes == -1 ? 1.0 : 1.0 / (static_cast<double>(s.minutes) + 1);
    WriteRow(9, "分钟均量", PrintInt(static_cast<long long>(s.volume * minuteShare / 100)) + "手");
    WriteRow(10, "分钟均额", Printf("%.2f", s.amount * minuteShare / 10000.0) + "万");

    const struct {
        const char* name;
        int32_t value;
    } prices[] = {{"10天均值", s.average10},  {"20天均值", s.average20}, {"50天均值", s.average50},
                  {"一个月最高", s.monthHigh}, {"一个月最低", s.monthLow}, {"一年最高", s.yearHigh},
                  {"一年最低", s.yearLow}};
    // The order of the table above decides the rows: 10天均值 lands in row 11 and 一年最低 in row 17, so
    // an entry added in the middle moves those after it.
    int row = 11;
    for (const auto& price : prices)
        WriteRow(row++, price.name,
                 traded ? FormatSignedLongText(price.value, s.lastPrice, unit, decimals, 0) : CString("0"));
}
