// The star field's request (0x0202), its answers (the field records and the
// real-time pushes) and its text export.
#include <algorithm>
#include <cstring>

#include "app/AnswerRecordConverters.h"
#include "app/Environment.h"
#include "app/NameTables.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/RunLog.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/special/CutStarField.h"
#include "data/MarketType.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/AtomicFile.h"
#include "platform/Time.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr WORD kStarRequest = 0x0202;
constexpr int kHead = 20;
constexpr int kListHead = 32;
constexpr int kBlockLength = 468;
constexpr int kCategoryLength = 44;
// Answer: masks at 16 and 20, records' length at 24, records from 28.
constexpr int kAnswerMask1 = 16, kAnswerMask2 = 20, kAnswerLength = 24, kAnswerRecords = 28;
// A push has no masks: its count sits where a field answer has its first mask, and its records
// start at 20 instead of 28.
constexpr int kPushCount = 16, kPushRecords = 20;
constexpr int kQuoteFields = 28, kExtraFields = 6;

// Copies bytes because the wire offsets need not suit the type's alignment. There is no bounds
// check, so the packet must already be sized to hold offset plus the value.
template <typename T>
void Put(RequestPacket& p, size_t offset, T value) {
    std::memcpy(p.data() + offset, &value, sizeof(T));
}

// The caller checks the length first: OnData asks for 28 bytes before it reads the words at 16, 20
// and 24, UpdateRealtime for 20 before the count at 16.
template <typename T>
T Get(const BYTE* data, size_t offset) {
    T value{};
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

}  // namespace

// Sizes and fills the category part first, in one of three forms, then writes the parts they
// share: the header at 0 and the two masks at 20 and 24. An empty packet tells BuildRequests to
// send nothing.
RequestPacket CCutStarField::BuildStarRequest(int serial) {
    const StockInfo* stock = GetStockRecord();
    DWORD mask1 = 0, mask2 = 0;
    const int ids[] = {m_nXField, m_nYField, 0};
    if (!GetEnvironment()->GetColumnFieldMasks(mask1, mask2, ids)) {
        // Finance fields only: the stocks' own records hold everything.
        FillStockList();
        BuildStars(nullptr, 0, 0, 0);
        return {};
    }
    mask1 |= 0x100;
    // Bits 8 to 11 alone decide the form of the packet; the other bits of the kind are ignored
    // here.
    const LONG kind = m_category.m_lKind & 0xF00;
    RequestPacket p;
    int16_t count = 3;
    if (kind == kStockListBlock2) {
        int n = static_cast<int>(m_stocks.size());
        if (n <= 0) return {};
        // The packet takes 8 * n + 44 bytes: 4090 stocks give 32764, still within 32767, while
        // 4091 would give 32772.
        if (n > kMaxListStocks) {
            // The packet length is a signed 16-bit value: the first stocks only.
            CString line;
            line.Format("星空图: %d 只股票只请求前 %d 只", n, kMaxListStocks);
            AppendRunLog(line);
            n = kMaxListStocks;
        }
        p.assign(static_cast<size_t>(8 * n + 44), 0);
        Put<WORD>(p, 28, 0x0800);
        Put<int16_t>(p, 30, static_cast<int16_t>(n));
        // A null entry keeps its 8-byte slot as zeros, so the number written at 30 still agrees
        // with the slots.
        for (int i = 0; i < n; ++i)
            if (m_stocks[static_cast<size_t>(i)]) Put<StockCode>(p, kListHead + 8 * i, m_stocks[static_cast<size_t>(i)]->m_code);
        count = 1;
    } else if (kind == kStockListBlock) {
        p.assign(kBlockLength, 0);
        Put<WORD>(p, 28, 0x0400);
        Put<int16_t>(p, 30, 44);
        std::memcpy(p.data() + 36, m_category.m_szName, CStockParam::kNameSize);
        count = 56;
    } else {
        p.assign(kCategoryLength, 0);
        WORD market = m_category.m_code.m_wMarket;
        // Bit 0x40 marks a market whose word is rewritten: the mask keeps the low byte without
        // that bit, and 0x1300 becomes the high part. For example 0x1041 becomes 0x1301. The code
        // stored at 32 keeps the market unchanged.
        if (market & 0x40) market = static_cast<WORD>((market & 0xBF) | 0x1300);
        Put<WORD>(p, 28, market);
        Put<StockCode>(p, kListHead, m_category.m_code);
    }
    // The header has to follow the branches above, since assign fills the whole buffer with zeros.
    RequestHeader head{};
    head.m_wType = kStarRequest;
    // Just the low byte of the serial fits here; OnData recognises its answer by the key set on
    // the next line.
    head.m_byIndex = static_cast<uint8_t>(serial);
    head.m_lKey = static_cast<int32_t>(GetKeyHandle());
    if (stock) head.m_code = stock->m_code;
    head.m_nCount = count;
    Put<RequestHeader>(p, 0, head);
    Put<DWORD>(p, 20, mask1);
    Put<DWORD>(p, 24, mask2);
    return p;
}

// The results go out through codes and packets, and the returned packet is always empty. The
// page's own stock joins codes even when the stars were built locally and no packet is added.
RequestPacket CCutStarField::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    if (StockInfo* stock = GetStockRecord()) codes.push_back(stock);
    RequestPacket p = BuildStarRequest(serial);
    if (!p.empty()) packets.push_back(std::move(p));
    return {};
}

void CCutStarField::Refresh() {
    if (!GetOwnHost()) return;
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    RequestStockList codes;
    BuildRequests(serial, codes, packets);
    RequestQuoteData(serial, packets, codes, 2);
}

// Takes two kinds of answer: pushes, once there are stars to update, and the 0x0202 field answer,
// which replaces all the stars.
void CCutStarField::OnData(const CommNotify* answer, CVqView*) {
    if (!answer || answer->m_state != 4 || !answer->m_pData) return;
    const BYTE* data = answer->m_pData;
    // A received size of 0 counts as not given and the total is used. With a total of 5000 and
    // 3000 received, the length is 3000.
    const int length = static_cast<int>(std::min(answer->m_dwTotal, answer->m_dwReceived ? answer->m_dwReceived
                                                                                         : answer->m_dwTotal));
    if (length < kHead) return;
    if (IsAnswerType(data, 0) && !m_stars.empty()) {
        UpdateRealtime(data, length);
        return;
    }
    if (!IsAnswerType(data, kStarRequest) || length < kAnswerRecords) return;
    if (Get<int32_t>(data, 4) != static_cast<int32_t>(GetKeyHandle())) return;
    // Must come before BuildStars, which takes its limit from m_stocks and gives up when that list
    // is empty.
    FillStockList();
    // The stated length never reaches past what arrived.
    const int stated = Get<int32_t>(data, kAnswerLength);
    // A negative stated length becomes 0. The pointer passed on is still not null, so BuildStars
    // then ends with no stars instead of building them from the stocks.
    const int records = std::clamp(stated, 0, length - kAnswerRecords);
    BuildStars(data + kAnswerRecords, records, Get<DWORD>(data, kAnswerMask1), Get<DWORD>(data, kAnswerMask2));
}

void CCutStarField::UpdateRealtime(const BYTE* data, int length) {
    if (length < kPushRecords) return;
    const int count = Get<int32_t>(data, kPushCount);
    const BYTE* end = data + length;
    const BYTE* at = data + kPushRecords;
    bool changed = false;
    // The count comes from the packet and is not compared with its length; the walk ends early
    // when NextAnswerRecord cannot move on.
    for (int i = 0; i < count; ++i) {
        int body = 0;
        const BYTE* next = NextAnswerRecord(at, end, &body, nullptr);
        if (next == at) break;  // no whole record left
        StockCode code{};
        std::memcpy(&code, at, sizeof(StockCode));
        for (StarRecord& star : m_stars) {
            if (!star.stock || !IsSameStockCode(&star.stock->m_code, &code)) continue;
            // The body may be shorter or longer than the 28 fields: 40 bytes fill ten of them and
            // leave eighteen at 0, and anything past 112 bytes is dropped.
            int32_t quote[kQuoteFields] = {};
            std::memcpy(quote, at + kRealtimeRecordHead,
                        std::min<size_t>(sizeof(quote), static_cast<size_t>(std::max(body, 0))));
            ComputeStar(star, quote, reinterpret_cast<const int32_t*>(at + 8), star.stock);
            changed = true;
            break;
        }
        at = next;
    }
    // One redraw serves the whole packet, and none is asked for when no pushed code matched a
    // star.
    if (changed)
        if (CVqView* host = GetOwnHost()) host->RedrawObject(nullptr);
}

void CCutStarField::BuildStars(const BYTE* records, int length, DWORD mask1, DWORD mask2) {
    // Taken before the walk on purpose: the loop can add to m_stocks, and the limit on the number
    // of stars must not grow with it.
    const size_t n = m_stocks.size();
    if (n < 1) {
        m_stars.clear();
        if (m_pFigure) m_pFigure->RecalAxisScalePos(0);
        return;
    }
    m_stars.clear();
    m_stars.reserve(n);
    if (records) {
        // An answer may leave stocks of the category out: they stay in the
        // list (a later answer may hold them); stocks new to the list join it.
        const BYTE* at = records;
        const BYTE* end = records + std::max(length, 0);
        while (m_stars.size() < n && at < end) {
            int32_t quote[kQuoteFields] = {};
            int32_t extra[kExtraFields] = {};
            StockCode code{};
            // The masks are those the answer carries, not those of the request; they tell which
            // fields are present in a record.
            const BYTE* next = UnpackMaskedFields(at, static_cast<size_t>(end - at), mask1, mask2, quote, extra, &code);
            if (!next) break;  // a record cut short ends the walk
            // Step on before the filters below, or a skipped record would be read again without
            // end.
            at = next;
            if (MarketClassOf(code.m_wMarket) != kMarketClassStocks || IsIndexKindCode(code.m_wMarket)) continue;
            StockInfo* stock = FindStockOrCurrent(&code, false);
            if (!stock) continue;
            StarRecord star;
            ComputeStar(star, quote, extra, stock);
            m_stars.push_back(star);
            if (std::find(m_stocks.begin(), m_stocks.end(), stock) == m_stocks.end()) m_stocks.push_back(stock);
        }
    } else {
        for (StockInfo* stock : m_stocks) {
            StarRecord star;
            ComputeStar(star, nullptr, nullptr, stock);
            m_stars.push_back(star);
        }
    }
    if (!m_stars.empty()) {
        // Stars with equal X keep the order in which they were added, so the same answer gives the
        // same order again.
        std::stable_sort(m_stars.begin(), m_stars.end(),
                         [](const StarRecord& a, const StarRecord& b) { return a.x < b.x; });
        // The selection is looked up again by stock after the sort, because the old records are
        // gone and the new ones have moved.
        SelectStar(GetStockRecord(), nullptr);
    }
    if (m_pFigure) m_pFigure->RecalAxisScalePos(0);
    if (CVqView* host = GetOwnHost()) host->RedrawObject(nullptr);
}

// Answers 1 when the file is written and -1 when there is nothing to export or the file fails; the
// message box appears for missing data alone, and needs a window.
int CCutStarField::ExportText(const char* path, int kind, CWnd* window) {
    if (kind == 2) return CCutBase::ExportText(path, kind, window);
    if (m_stars.empty() || m_stocks.empty() || !m_pFigure) {
        if (window && window->GetSafeHwnd()) {
            CString text;
            text.Format("没有任何%s数据", "星空图");
            ::MessageBox(window->GetSafeHwnd(), text, "星空图", MB_ICONERROR);
        }
        return -1;
    }
    CAtomicFile file;
    if (!path || !file.Open(path)) return -1;
    const CTime now = CTime::GetCurrentTime();
    CString time = now.Format("%Y-%m-%d ");
    time += GetWeekdayName(now.GetDayOfWeek());
    time += now.Format(" %H:%M");
    CString out;
    // The total in the heading counts the category's stocks, while the rows below are the stars.
    // If 280 of 300 stocks were answered, it says 300 above 280 rows.
    out.Format("标    题:星空图数据文本导出文件\r\n导出时间:%s\r\n分类名称:%s; 总:%d个\r\n横轴(X) :%s\r\n纵轴(Y) :%s\r\n\r\n"
               "代码   \t名称   \t\t横轴数值\t纵轴数值\r\n",
               time.GetString(), m_strCategoryName.GetString(), static_cast<int>(m_stocks.size()),
               StarFieldCaption(m_nXField).GetString(), StarFieldCaption(m_nYField).GetString());
    for (const StarRecord& star : m_stars) {
        if (!star.stock) continue;
        CString row;
        row.Format("%s\t%s\t%.2f\t%.2f\r\n", star.stock->GetCode().GetString(), star.stock->GetName().GetString(),
                   star.x, star.y);
        out += row;
    }
    if (!file.Write(out.GetString(), static_cast<UINT>(out.GetLength())) || !file.Commit()) return -1;
    return 1;
}
