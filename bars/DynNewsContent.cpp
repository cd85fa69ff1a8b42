// The content of the scrolling ticker: its sources, the answers that keep
// the stock columns current, the queries of the frame and the context menu.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/InfoIndexReply.h"
#include "app/InfoRecordFiles.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/StockLabel.h"
#include "bars/DynNewsColumnSource.h"
#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "data/TradingSessions.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "platform/Time.h"
#include "platform/ui/Menu.h"

namespace {

// Packet types, compared with the first two bytes of an answer in OnCommData. The real-time type
// also heads the request that BuildPushRequest makes.
constexpr WORD kRealtimeAnswer = 0x0A03;
constexpr WORD kQuoteAnswer = 0x0201;
constexpr WORD kTickerAnswer = 0x0A02;
constexpr WORD kFileAnswer = 0x0505;
constexpr WORD kIndexReply = 0x0502;
constexpr int kIntradayInfo = 96;
// Upper limit on the body bytes read. ReadRealtime needs 108 of them: 24 up to the amount, 80 for
// the ten price and volume pairs and 4 for the hand size.
constexpr int kBodyMax = 112;
// Menu ids of the bulletins count up from here, by index in m_bulletins; RunCommand subtracts it
// again.
constexpr UINT kBulletinMenuBase = 1080;
constexpr int kNewsIcon = 2, kStockIcon = 0, kBulletinIcon = 18;
constexpr UINT kDragOpenStock = 4096, kDragOpenLink = 4107;
// Bytes of one index entry at the front of a stored bulletin. TakeBulletins adds 8 and then up to
// 256 bytes, 520 in all.
constexpr size_t kEntry = 256;

// Windows gives the same id to everyone who registers the same name, so the text must match the
// other side's exactly. It is registered once, on first use.
const UINT& CompileDataId() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}
const UINT& CompileDragDataId() {
    static const UINT id = RegisterWindowMessage("Compile Drag Data");
    return id;
}

CString BulletinFilePath() { return GetInfoSubFolder("实时解盘\\") + "当前实时公告.fav"; }

// Text of a fixed-size field. A full field may have no terminator, so the length is bounded by the
// field size and the temporary string supplies the end.
CString FieldText(const BYTE* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    return CString(std::string(text, strnlen(text, size)).c_str());
}

std::unique_ptr<DynNewsItem> StockItem(const StockInfo* stock, const CString& text) {
    auto item = std::make_unique<DynNewsItem>();
    item->text = text;
    item->icon = kStockIcon;
    item->stock = stock;
    // Every chosen column starts with a dash, which stays until an answer for the stock arrives.
    for (UINT id : DynNewsColumns()) item->columns[id] = " -";
    return item;
}

struct Realtime {
    int32_t lastVolume = 0, outer = 0, inner = 0;
    int32_t open = 0, high = 0, low = 0, last = 0;
    uint32_t volume = 0;
    float amount = 0;
    int32_t bid[5] = {}, bidVolume[5] = {}, ask[5] = {}, askVolume[5] = {};
    int32_t hand = 100;
};

// Decodes one answer record: a fixed head, then a body whose length varies. The caller must make
// sure that head and body both lie inside the packet; the length is clamped here, but the packet's
// end is not known.
Realtime ReadRealtime(const BYTE* record, int bodySize) {
    Realtime r;
    const size_t body = static_cast<size_t>(std::clamp(bodySize, 0, kBodyMax));
    ByteReader in(record, kRealtimeRecordHead + body);
    in.Seek(12);
    r.lastVolume = in.I32();
    r.outer = in.I32();
    r.inner = in.I32();
    // A second reader bounded to the body, so that its Failed state tells whether the body was
    // long enough to reach the hand size.
    ByteReader b(record + kRealtimeRecordHead, body);
    r.open = b.I32();
    r.high = b.I32();
    r.low = b.I32();
    r.last = b.I32();
    r.volume = b.U32();
    r.amount = b.F32();
    for (int i = 0; i < 5; ++i) {
        r.bid[i] = b.I32();
        r.bidVolume[i] = b.I32();
    }
    for (int i = 0; i < 5; ++i) {
        r.ask[i] = b.I32();
        r.askVolume[i] = b.I32();
    }
    const int32_t hand = b.I32();
    // A body too short to hold the hand size, or a value that is not positive, falls back to 100,
    // since the volume columns use it as their unit.
    r.hand = b.Failed() || hand <= 0 ? 100 : hand;
    return r;
}

CString Price(int32_t value, LONG reference, LONG unit, SHORT decimals) {
    return FormatSignedLongText(value, reference, unit, decimals, 0);
}
CString Count(double value, LONG hand) { return FormatSignedDoubleText(value, 0, hand, 0, 0); }

// The text of one column from a real-time record.
CString ColumnText(UINT id, const Realtime& r, const StockInfo& stock, LONG unit, SHORT decimals) {
    const LONG previous = stock.m_lPrevClose;
    // Without a previous close there is no change to show: the empty form.
    const int32_t change = r.last > 0 && previous > 0 ? r.last - previous : 0;
    // Sums of five 32-bit volumes can exceed 32 bits.
    int64_t bids = 0, asks = 0;
    for (int i = 0; i < 5; ++i) {
        bids += r.bidVolume[i];
        asks += r.askVolume[i];
    }
    switch (id) {
    case 10048: return Price(r.open, previous, unit, decimals);
    case 10049: return Price(r.last, previous, unit, decimals);
    // The change is shown against 0, while the prices around it are shown against the previous
    // close.
    case 10050: return Price(change, 0, unit, decimals);
    case 10051: return Count(r.volume, r.hand);
    case 10052: return Count(r.lastVolume, r.hand);
    case 10053: return Price(r.high, previous, unit, decimals);
    case 10054: return Price(r.low, previous, unit, decimals);
    case 10055: case 10061: return Price(r.bid[0], previous, unit, decimals);
    case 10056: case 10063: return Price(r.ask[0], previous, unit, decimals);
    // A percentage of the previous close; without one there is nothing to
    // divide by (the formatter would take the unit as 1): the zero form.
    case 10057: return FormatSignedLongText(previous > 0 ? change * 100 : 0, 0, std::max<LONG>(previous, 1), decimals, 0);
    case 10059: return Price(previous, previous, unit, decimals);
    case 10060: {
        // Without a five-day average there is nothing to divide by.
        if (stock.m_lAvgVolume5 == 0) return " -";
        // Today's volume per minute against the average per minute, times 100. With volume 60000,
        // 240 slots, 119 trading minutes and an average of 80000 this is 1440000000 / 9600000 =
        // 150, which the unit 100 turns into 1.50. The added 1 keeps the divisor from being zero
        // when the minutes are 0.
        const double ratio = static_cast<double>(r.volume) * 100.0 * GetMinuteSlotCount(stock.m_code.m_wMarket) /
                             ((GetTradingMinutes(stock.m_code.m_wMarket) + 1.0) * stock.m_lAvgVolume5);
        return FormatSignedDoubleText(static_cast<double>(static_cast<int64_t>(ratio)), 0, 100, 2, 0);
    }
    case 10062: return Count(r.bidVolume[0], r.hand);
    case 10064: return Count(r.askVolume[0], r.hand);
    case 10065: return Count(r.inner, r.hand);
    case 10066: return Count(r.outer, r.hand);
    case 10067: return FormatSignedDoubleText(static_cast<double>(r.amount) * 100.0, 0, 10000, 2, 0);
    case 10069: {
        // Amount over volume, brought to the scale of the stored prices: amount 10500, volume 1000
        // and unit 1000 give 10500. No volume gives 0 instead of a division by zero.
        const double average = r.volume ? static_cast<double>(r.amount) * unit / r.volume : 0.0;
        return Price(static_cast<int32_t>(average), previous, unit, decimals);
    }
    // The day's range as a percentage of the previous close: high 10600, low 10100 and close 10000
    // give 500 * 100 / 10000 = 5.
    case 10070: return FormatSignedLongText(previous > 0 ? (r.high - r.low) * 100 : 0, 0, std::max<LONG>(previous, 1), 2, 0);
    case 10071: {
        const int64_t sum = bids + asks, difference = bids - asks;
        // The surplus of bids as a share of all five levels: bids 300 and asks 100 give 200 *
        // 10000 / 400 = 5000, shown with unit 100 as 50.00. Empty books on both sides give 0
        // instead of a division by zero.
        const double ratio = sum == 0 || difference == 0 ? 0.0 : static_cast<double>(difference) * 10000.0 / sum;
        return FormatSignedDoubleText(static_cast<double>(static_cast<int64_t>(ratio)), 0, 100, 2, 0);
    }
    case 10072: return FormatSignedDoubleText(static_cast<double>(bids - asks), 0, r.hand, 2, 0);
    // A column that the real-time record does not supply keeps the same dash as a fresh item.
    default: return " -";
    }
}

}  // namespace

// Gives other code the same column text as the ticker. The whole record is decoded again on each
// call, so UpdateStockItem decodes once and calls ColumnText directly.
CString FormatDynNewsColumn(UINT id, const BYTE* record, int bodySize, const StockInfo& stock, LONG unit,
                            SHORT decimals) {
    return ColumnText(id, ReadRealtime(record, bodySize), stock, unit, decimals);
}

// Rebuilds all items from the sources switched on, in the order news, block, alarms, bulletins.
// The old items are destroyed, so no pointer or index into m_items may be kept across the call,
// and column values return to dashes. Callers follow it with Layout.
void CDynNewsWnd::ReloadItems() {
    m_items.clear();
    const WORD flags = GetDynNewsSettings().flags;
    if (flags & kDynNewsNews) LoadNewsItems();
    // With the block source off its stocks are dropped too, because BuildPushRequest and query 7
    // read that list whatever the flags say.
    if (flags & kDynNewsBlock) LoadBlockItems();
    else m_block.stocks.clear();
    if (flags & kDynNewsAlarms) LoadAlarmItems();
    if (flags & kDynNewsBulletins) {
        // The file is read just when no bulletins are in memory, so a list that TakeBulletins has
        // stored is not read back.
        if (m_bulletins.empty()) LoadBulletins();
        for (size_t i = 0; i < m_bulletins.size(); ++i) {
            const BYTE* entry = m_bulletins[i].data();
            auto item = std::make_unique<DynNewsItem>();
            // The title is 64 bytes at offset 11; the second text follows directly at 11 + 64 = 75
            // and has 80 bytes.
            item->text = FieldText(entry + 11, 64);
            item->second = FieldText(entry + 75, 80);
            item->icon = kBulletinIcon;
            item->kind = kDynNewsBulletinKind;
            // An index, not a pointer: it fits m_bulletins as it is now, and OpenItem checks its
            // range before use.
            item->bulletin = static_cast<int>(i);
            m_items.push_back(std::move(item));
        }
    }
}

// Each section of the file is one news item. The values count by position, not by key: the first
// two are joined to the text, and an optional third is what OpenItem opens.
void CDynNewsWnd::LoadNewsItems() {
    const CString file = GetDirectory(DIR_SETTING) + "dynnews.ini";
    for (const CString& section : GetProfileSectionNames(file.GetString())) {
        const auto values = GetProfileSectionPairs(section.GetString(), file.GetString());
        if (values.size() < 2) continue;
        auto item = std::make_unique<DynNewsItem>();
        item->text = values[0].second + " " + values[1].second;
        item->icon = kNewsIcon;
        if (values.size() >= 3) item->second = values[2].second;
        m_items.push_back(std::move(item));
    }
}

void CDynNewsWnd::LoadBlockItems() {
    const DynNewsSettings& s = GetDynNewsSettings();
    m_block.blockName = CString(std::string(s.blockName, strnlen(s.blockName, sizeof s.blockName)).c_str());
    m_block.stocks.clear();
    // The main window gets the address of m_block, and the loop below reads the stocks left there.
    // SendMessage returns after the message is handled, so the list is complete by then; without a
    // main window it stays empty.
    if (CWnd* main = MainWindow()) main->SendMessage(CompileDataId(), 80, reinterpret_cast<LPARAM>(&m_block));
    for (const StockInfo* stock : m_block.stocks)
        if (stock) m_items.push_back(StockItem(stock, stock->GetName()));
}

void CDynNewsWnd::LoadAlarmItems() {
    // Text and stock of an alarm share one index in two vectors, so entries must be added and
    // removed in both together.
    for (size_t i = 0; i < m_alarmStocks.size() && i < m_alarmTexts.size(); ++i)
        m_items.push_back(StockItem(m_alarmStocks[i], m_alarmStocks[i]->GetName() + m_alarmTexts[i]));
}

// Adds one alarm hit and shows it at once. A hit without a code, or for a stock that FindStock
// does not know, is dropped without a change.
void CDynNewsWnd::AddAlarm(const DynNewsAlarmHit& hit) {
    if (!hit.code) return;
    const StockInfo* stock = FindStock(hit.code, false);
    if (!stock) return;
    // At the limit the oldest alarm makes room, in both vectors, so the newest ones remain in
    // order of arrival.
    if (static_cast<int>(m_alarmStocks.size()) >= kMaxAlarms) {
        m_alarmStocks.erase(m_alarmStocks.begin());
        m_alarmTexts.erase(m_alarmTexts.begin());
    }
    const CTime now = CTime::GetCurrentTime();
    CString text;
    text.Format("(预警 %s %02d:%02d:%02d)", hit.text ? hit.text : "", now.GetHour(), now.GetMinute(), now.GetSecond());
    m_alarmStocks.push_back(stock);
    m_alarmTexts.push_back(text);
    // Switches the alarm source on even if the user had it off. This must come before ReloadItems,
    // which skips the alarms while the flag is clear.
    GetDynNewsSettings().flags |= kDynNewsAlarms;
    ReloadItems();
    Layout();
    NotifyRequestsChanged();
}

void CDynNewsWnd::LoadBulletins() {
    int count = 0;
    const std::vector<BYTE> records = ReadRecordFile520(BulletinFilePath().GetString(), count);
    // Takes the last records of the file: with a limit of 20 and 25 records it would start at
    // index 5. The max keeps a shorter file from starting below 0.
    for (int i = std::max(0, count - kMaxBulletins); i < count; ++i) {
        const BYTE* record = records.data() + static_cast<size_t>(i) * kBulletinRecord;
        // Offset 11 is the first byte of the title, so a zero there marks a record without one.
        if (record[11] == 0) continue;
        m_bulletins.emplace_back(record, record + kBulletinRecord);
    }
}

// Empties the list in memory in either case and writes it first when asked. An empty list leaves
// the file as it is, so earlier bulletins are not wiped.
void CDynNewsWnd::SaveBulletins(bool write) {
    if (write && !m_bulletins.empty()) {
        std::string bytes;
        for (const auto& record : m_bulletins) bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
        atomicfile::WriteFile(BulletinFilePath().str(), bytes);
    }
    m_bulletins.clear();
}

void CDynNewsWnd::TakeBulletins(const void* notifyRecord) {
    const auto* notify = static_cast<const CommNotify*>(notifyRecord);
    std::vector<InfoItem> items;
    // An answer that cannot be read or holds no entries keeps the present bulletins and their
    // file.
    if (!ProcessInfoIndexReply(kIntradayInfo, notify, &items, nullptr, TRUE) || items.empty()) return;
    // Joins two numbers of the entry into one sort key: 5 and 93000 give 5093000. The first
    // decides as long as the second stays below 1000000. The fields sit at odd offsets, hence the
    // unaligned loads.
    auto key = [](const InfoItem& item) {
        return LoadUnaligned<int32_t>(item.data() + 3) * 1000000.0 + LoadUnaligned<int32_t>(item.data() + 7);
    };
    // Highest key first; entries with equal keys keep the order of the answer.
    std::stable_sort(items.begin(), items.end(), [&](const InfoItem& a, const InfoItem& b) { return key(a) > key(b); });
    std::vector<std::vector<BYTE>> fresh;
    std::string bytes;
    const BYTE* answer = notify->m_pData;
    const size_t length = notify->m_dwTotal;
    // The limit counts the entries looked at, so those skipped for want of a title leave fewer
    // than the limit.
    for (size_t i = 0; i < items.size() && i < static_cast<size_t>(kMaxBulletins); ++i) {
        if (items[i][11] == 0) continue;
        // Starts as zeros, so parts that a short answer cannot fill stay zero.
        std::vector<BYTE> record(kBulletinRecord, 0);
        std::memcpy(record.data(), items[i].data(), kEntry);
        if (length >= 16) std::memcpy(record.data() + kEntry, answer + 8, 8);
        // The test for more than 32 bytes also keeps the unsigned subtraction from wrapping. An
        // answer of 100 bytes gives 68 here, and a longer one at most 256.
        if (length > 32) std::memcpy(record.data() + kEntry + 8, answer + 32, std::min<size_t>(kEntry, length - 32));
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
        fresh.push_back(std::move(record));
    }
    // Written before the reload, because ReloadItems reads this file when the new list is empty
    // and would otherwise bring the old bulletins back.
    atomicfile::WriteFile(BulletinFilePath().str(), bytes);
    m_bulletins = std::move(fresh);
    ReloadItems();
    Layout();
}

// Searches from the end, so a stock that is both in the block and among the alarms gives its alarm
// item, which ReloadItems adds later. Returns -1 when no item shows the stock.
int CDynNewsWnd::FindStockItem(const StockCode& code) const {
    // The index is unsigned, so it is tested before it is decremented; a test for i >= 0 would
    // hold forever.
    for (size_t i = m_items.size(); i-- > 0;) {
        const StockInfo* stock = m_items[i]->stock;
        if (stock && m_items[i]->kind == 0 && std::memcmp(&stock->m_code, &code, sizeof code) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Refreshes the columns of one stock from an answer record. The record starts with the stock code;
// stocks that the ticker does not show are ignored.
void CDynNewsWnd::UpdateStockItem(const BYTE* record, int bodySize) {
    StockCode code;
    std::memcpy(&code, record, sizeof code);
    const int index = FindStockItem(code);
    if (index < 0) return;
    DynNewsItem& item = *m_items[static_cast<size_t>(index)];
    // Used when there is no main window. A reply for the unit must be positive to replace the
    // default, while the decimals are taken as they come, 0 included.
    LONG unit = 1000;
    SHORT decimals = 2;
    if (CWnd* main = MainWindow()) {
        const LRESULT u = main->SendMessage(CompileDataId(), 0x10002, reinterpret_cast<LPARAM>(&code));
        if (u > 0) unit = static_cast<LONG>(u);
        decimals = static_cast<SHORT>(main->SendMessage(CompileDataId(), 0x10003, reinterpret_cast<LPARAM>(&code)));
    }
    const Realtime r = ReadRealtime(record, bodySize);
    const std::vector<UINT>& ids = DynNewsColumns();
    // Starts at 1: the first chosen column is not filled from the record and keeps the value it
    // had.
    for (size_t i = 1; i < ids.size(); ++i) item.columns[ids[i]] = ColumnText(ids[i], r, *item.stock, unit, decimals);
    RedrawItemInStrip(item);
}

// Builds the request for the block's stocks. On entry the low byte of *inOut goes into the packet;
// on return it holds the packet size. The array comes from new[] and passes to the caller, who
// must free it with delete[]. Without stocks the result is null and *inOut is unchanged.
BYTE* CDynNewsWnd::BuildPushRequest(WORD* inOut) {
    std::vector<const StockInfo*> stocks;
    for (const StockInfo* stock : m_block.stocks)
        if (stock) stocks.push_back(stock);
    if (stocks.empty() || !inOut) return nullptr;
    // Three stocks give 28 + 24 = 52 bytes: the codes fill offsets 20 to 43, and the last 8 bytes
    // stay zero from the value initialisation below.
    const size_t size = 28 + 8 * stocks.size();
    auto* packet = new BYTE[size]();
    StoreUnaligned<WORD>(packet, kRealtimeAnswer);
    packet[2] = static_cast<BYTE>(*inOut & 0xFF);
    // The window handle is cut to 31 bits, so it is not negative as a signed number.
    StoreUnaligned<int32_t>(packet + 4, static_cast<int32_t>(reinterpret_cast<uintptr_t>(GetSafeHwnd()) & 0x7FFFFFFF));
    StoreUnaligned<int16_t>(packet + 16, static_cast<int16_t>(stocks.size()));
    for (size_t i = 0; i < stocks.size(); ++i) std::memcpy(packet + 20 + 8 * i, &stocks[i]->m_code, 8);
    *inOut = static_cast<WORD>(size);
    return packet;
}

// Serves the queries sent to the ticker. The code in wParam decides what lParam is: a block name,
// a size word, a vector of codes or an alarm hit, so a sender must pair the two correctly.
LRESULT CDynNewsWnd::OnCompileData(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case 1: {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ShowContextMenu(cursor);
        return 0;
    }
    case 2: {
        const char* name = reinterpret_cast<const char*>(lParam);
        DynNewsSettings& s = GetDynNewsSettings();
        // Clearing the field and copying one byte less than its size leaves a terminator even for
        // a name that is too long. A null name leaves the block name empty.
        std::memset(s.blockName, 0, sizeof s.blockName);
        if (name) std::strncpy(s.blockName, name, sizeof s.blockName - 1);
        // Case 2 does the reload and layout that toggleSource leaves out when it switches the
        // block source on.
        ReloadItems();
        Layout();
        return 0;
    }
    case 3: return reinterpret_cast<LRESULT>(BuildPushRequest(reinterpret_cast<WORD*>(lParam)));
    case 7: {
        auto* codes = reinterpret_cast<std::vector<const StockCode*>*>(lParam);
        int count = 0;
        for (const StockInfo* stock : m_block.stocks) {
            if (!stock) continue;
            // The pointers lead into the stock records, not to copies. A null vector asks for the
            // count alone.
            if (codes) codes->push_back(&stock->m_code);
            ++count;
        }
        return count;
    }
    case 10:
        if (lParam) AddAlarm(*reinterpret_cast<const DynNewsAlarmHit*>(lParam));
        return 0;
    default: return 0;
    }
}

// Sorts incoming answers by packet type: quotes update the columns, a new news file or bulletin
// index reloads the items.
LRESULT CDynNewsWnd::OnCommData(WPARAM, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    // The type at offset 0 and the count at offsets 16 to 19 are read below without another length
    // check, so shorter answers stop here.
    if (!notify || notify->m_state != 4 || !notify->m_pData || notify->m_dwTotal < 20) return 0;
    const BYTE* answer = notify->m_pData;
    const size_t length = notify->m_dwTotal;
    const WORD type = LoadUnaligned<WORD>(answer);
    const WORD flags = GetDynNewsSettings().flags;
    if (type == kTickerAnswer) {
        if (IsFloating() && (flags & kDynNewsMultiLine) && GetSafeHwnd()) {
            // Repaints just the strip above m_content, less 16 pixels at the right, not the
            // scrolling lines.
            CRect strip(0, 0, m_content.right - 16, m_content.top);
            InvalidateRect(&strip, FALSE);
        }
    } else if (type == kRealtimeAnswer || type == kQuoteAnswer) {
        const int count = LoadUnaligned<int32_t>(answer + 16);
        if (count <= 0) return 0;
        const BYTE* end = answer + length;
        const BYTE* at = answer + 20;
        for (int i = 0; i < count; ++i) {
            int body = 0;
            const BYTE* next = NextAnswerRecord(at, end, &body, nullptr);
            // The count comes from the packet and may exceed what it holds, so the loop also ends
            // when the reader does not advance or a record has no body.
            if (next == at || body < 1) break;
            UpdateStockItem(at, body);
            at = next;
        }
        if (!m_timer && GetSafeHwnd()) Invalidate(FALSE);
    } else if (type == kFileAnswer && (flags & kDynNewsNews)) {
        // The file name starts at offset 224. The 12 bytes demanded are the 11 letters of the name
        // and its terminator, and the field is read to at most 260 bytes.
        if (length >= 224 + 12 && FieldText(answer + 224, std::min<size_t>(260, length - 224)).CompareNoCase("dynnews.ini") == 0) {
            ReloadItems();
            Layout();
        }
    } else if (type == kIndexReply && (flags & kDynNewsBulletins) && LoadUnaligned<int32_t>(answer + 4) == 0x502) {
        TakeBulletins(notify);
    }
    return 0;
}

void CDynNewsWnd::NotifyRequestsChanged() {
    if (CWnd* main = MainWindow()) main->SendMessage(CompileDataId(), 43, 0);
}

// Opens what a clicked item stands for: a bulletin in its list, a stock, or else the text in
// second. Stock and bulletin are tested first because a bulletin item also fills second, with
// plain text.
void CDynNewsWnd::OpenItem(const DynNewsItem& item) {
    CWnd* main = MainWindow();
    if (item.stock || item.kind == kDynNewsBulletinKind) {
        if (!main) return;
        if (item.kind == kDynNewsBulletinKind) {
            // SaveBulletins can empty the list while items with old indexes still exist.
            if (item.bulletin >= 0 && item.bulletin < static_cast<int>(m_bulletins.size()))
                OpenDynNewsBulletin(m_bulletins[static_cast<size_t>(item.bulletin)].data(), BulletinFilePath());
            return;
        }
        // The label lives on the stack, which works because SendMessage returns after the receiver
        // is done; a posted message would carry a dangling pointer.
        CStockLabel label;
        label.SetCode(&item.stock->m_code);
        if (IsFloating()) main->SetForegroundWindow();
        main->SendMessage(CompileDragDataId(), kDragOpenStock, reinterpret_cast<LPARAM>(&label));
        return;
    }
    if (item.second.IsEmpty()) return;
    if (item.second[0] == '#') {
        // "#argument#number": program actions; none are defined yet.
        return;
    }
    if (!main) return;
    CStockLabel label;
    label.SetText(item.second.GetString());
    main->SendMessage(CompileDragDataId(), kDragOpenLink, reinterpret_cast<LPARAM>(&label));
}

// Builds the menu anew at each call, so that marks, columns and bulletins match the present
// settings, then runs the chosen command itself.
void CDynNewsWnd::ShowContextMenu(POINT screen) {
    const DynNewsSettings& s = GetDynNewsSettings();
    CMenu menu, sources, main, columns, bulletins;
    menu.CreatePopupMenu();
    sources.CreatePopupMenu();
    auto check = [&](WORD bit) { return (s.flags & bit) ? MF_CHECKED : MF_UNCHECKED; };
    sources.AppendMenu(MF_STRING | check(kDynNewsNews), 1, "滚动新闻");
    sources.AppendMenu(MF_STRING | check(kDynNewsBlock), 2, "板块/自选股");
    sources.AppendMenu(MF_STRING | check(kDynNewsAlarms), 3, "预警股票");
    sources.AppendMenu(MF_STRING | check(kDynNewsBulletins), 30, "当前实时公告");
    // Detach hands the submenu to the parent menu, which destroys it along with itself; otherwise
    // the CMenu object would destroy it as well.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sources.Detach()), "数据追踪");
    if (IsFloating()) {
        main.CreatePopupMenu();
        main.AppendMenu(MF_STRING, 6, "激活主窗口");
        main.AppendMenu(MF_STRING, 7, "隐藏主窗口");
        main.AppendMenu(MF_STRING, 8, "退出主程序");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(main.Detach()), "主窗口");
    }
    menu.AppendMenu(MF_STRING | check(kDynNewsMultiLine), 4, "多行模式");
    menu.AppendMenu(MF_STRING | check(kDynNewsFloating), 5, "浮动显示");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, 20, "高级设置");
    columns.CreatePopupMenu();
    const std::vector<DynNewsColumnChoice> choices = DynNewsColumnChoices();
    auto caption = [&](UINT id) {
        for (const auto& c : choices)
            if (c.id == id) return c.caption;
        // A chosen column that the lister does not name, or any column without a lister, appears
        // under its number.
        CString number;
        number.Format("%u", id);
        return number;
    };
    // The chosen columns come first with a check mark, in their own order; the loop after this one
    // adds the others unmarked.
    for (UINT id : DynNewsColumns())
        if (id != 10047) columns.AppendMenu(MF_STRING | MF_CHECKED, id, caption(id).GetString());
    for (const auto& c : choices) {
        if (c.id == 10047 || c.id == 10068 || c.id == 10074 || c.id == 10058 || c.id == 10073) continue;
        if (ToggleDynNewsColumn(c.id, FALSE)) continue;
        columns.AppendMenu(MF_STRING, c.id, c.caption.GetString());
    }
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(columns.Detach()), "股票行情列设置");
    if (!m_bulletins.empty()) {
        bulletins.CreatePopupMenu();
        for (size_t i = 0; i < m_bulletins.size(); ++i)
            bulletins.AppendMenu(MF_STRING, kBulletinMenuBase + static_cast<UINT>(i),
                                 FieldText(m_bulletins[i].data() + 11, 64).GetString());
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(bulletins.Detach()), "查看当前实时公告");
    }
    // The id comes back as the result instead of as a WM_COMMAND message, and 0 means that the
    // menu was closed without a choice.
    const UINT id = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x,
                                                          screen.y, this));
    if (id) RunCommand(id);
}

void CDynNewsWnd::ChooseColumn(UINT id) {
    ToggleDynNewsColumn(id, TRUE);
    // Items that show columns need an entry for a column just switched on; the dash stands until
    // the next answer. News and bulletin items have no columns and are passed over.
    for (auto& item : m_items)
        if (!item->columns.empty() && !item->columns.count(id)) item->columns[id] = " -";
    const CPoint centre = m_content.CenterPoint();
    // HitTest runs before Layout moves anything, so the item now near the centre is the one handed
    // to the new layout.
    Layout(HitTest(CPoint(centre.x, centre.y + 3)));
}

// The sheet applied every change as it was made; OK fits a floating window
// to the (maybe new) font's lines and lays the strip out with the new font
// and colours. Cancel lays nothing out.
void CDynNewsWnd::AfterSettingsSheet(bool ok) {
    if (!ok || !GetSafeHwnd()) return;
    if (IsFloating()) {
        CRect rect;
        GetWindowRect(&rect);
        const int line = GetDynNewsLineHeight(this);
        // In single-line mode the window becomes exactly one line high. Otherwise it keeps its
        // height but not less than a line: with lines of 24, a height of 20 becomes 24 and 60
        // stays.
        const int height = (LayoutBits() & kDynNewsSingleLine) ? line : std::max(line, rect.Height());
        SetWindowPos(nullptr, 0, 0, std::max(rect.Width(), 300), height, SWP_NOMOVE | SWP_NOZORDER);
    }
    CRect client;
    GetClientRect(&client);
    // Sent by hand, because Windows sends no WM_SIZE when the size is unchanged, and the new font
    // still needs a fresh layout.
    SendMessage(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
}

// Carries out a menu choice. Opening a bulletin returns early, as it changes no setting; the other
// paths end by saving the settings.
void CDynNewsWnd::RunCommand(UINT id) {
    DynNewsSettings& s = GetDynNewsSettings();
    // The range depends on how many bulletins there are, so it is tested before the switch; with
    // none it matches no id.
    if (id >= kBulletinMenuBase && id < kBulletinMenuBase + m_bulletins.size()) {
        OpenDynNewsBulletin(m_bulletins[id - kBulletinMenuBase].data(), BulletinFilePath());
        return;
    }
    auto toggleSource = [&](WORD bit) {
        s.flags ^= bit;
        if (bit == kDynNewsBlock && (s.flags & bit)) {
            // Switching the block source on sends the main window command 1 with this ticker
            // instead of reloading here. Switching it off goes through the reload like the other
            // sources.
            if (CWnd* main = MainWindow()) main->SendMessage(CompileDataId(), 1, reinterpret_cast<LPARAM>(this));
        } else {
            ReloadItems();
            Layout();
        }
        NotifyRequestsChanged();
    };
    CWnd* main = MainWindow();
    switch (id) {
    case 1: toggleSource(kDynNewsNews); break;
    case 2: toggleSource(kDynNewsBlock); break;
    case 3: toggleSource(kDynNewsAlarms); break;
    case 30: toggleSource(kDynNewsBulletins); break;
    case 4: {
        // Both bits flip together, so if one of them was set before, exactly the other is set
        // afterwards.
        s.flags ^= kDynNewsMultiLine | kDynNewsSingleLine;
        if (IsFloating()) {
            CRect rect;
            GetWindowRect(&rect);
            // Four lines or one: with a line height of 18 the floating window becomes 72 or 18
            // pixels high.
            const int lines = (s.flags & kDynNewsMultiLine) ? 4 : 1;
            SetWindowPos(nullptr, 0, 0, rect.Width(), lines * GetDynNewsLineHeight(this), SWP_NOMOVE | SWP_NOZORDER);
        }
        CRect client;
        GetClientRect(&client);
        SendMessage(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
        Layout();
        break;
    }
    case 5: SetFloating(!IsFloating()); break;
    case 6:
        if (main) {
            // A main window that is visible and not minimised is just brought forward; restoring
            // it would undo a maximised state.
            if (main->IsIconic() || !main->IsWindowVisible()) main->ShowWindow(SW_RESTORE);
            main->SetForegroundWindow();
        }
        break;
    case 7:
        if (main) {
            // Minimised before it is hidden, so command 6 finds it iconic and restores it.
            main->ShowWindow(SW_MINIMIZE);
            main->ShowWindow(SW_HIDE);
        }
        break;
    case 8:
        // Posted, not sent, so this method finishes and saves the settings before the main window
        // starts to close.
        if (main) main->PostMessage(WM_CLOSE, 0, 0);
        break;
    case 20: AfterSettingsSheet(RunDynNewsSettingsSheet(this)); break;
    default:
        // Column ids stand in the menu as their own command numbers; an id outside this range
        // changes nothing.
        if (id >= 10000 && id <= 10100) ChooseColumn(id);
        break;
    }
    SaveDynNewsSettings();
}
