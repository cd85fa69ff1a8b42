// Builders of real-time records and answers, and a fixture with a small
// market (price unit 100, two decimals, trading date 20240105), a frame data
// sink and a page host, for the quote panel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "app/LoginValues.h"
#include "app/RequestSerial.h"
#include "chart/panels/DrawRTable.h"
#include "data/ReferenceLookups.h"
#include "platform/ui/Dc.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "tests/chart/TestPageView.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

namespace quotepanels {

using namespace marketfixtures;

// Both types share the high byte 0x11, so SetUp can put the two kinds into the one section of
// group 0x1100 and send them in a single Apply.
constexpr uint16_t kStockType = 0x1101;
constexpr uint16_t kEtfType = 0x1109;
constexpr int32_t kTradingDate = 20240105;

struct Quote {
    int32_t open = 1000, high = 1060, low = 990, price = 1050;
    uint32_t volume = 12340000;  // shares: 123400 lots
    float amount = 123456789.0f;
    // Each pair is price then volume, best level first: the buy side steps down from 1049 and the
    // sell side starts at 1050. Levels left at {0, 0} are written as zeros, so the default quote
    // has three buy levels and one sell level.
    int32_t buy[5][2] = {{1049, 300}, {1048, 200}, {1047, 100}, {0, 0}, {0, 0}};
    int32_t sell[5][2] = {{1050, 100}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    int16_t lot = 100;
    int32_t value = 0;
    uint16_t minutes = 120;
    int32_t current = 500, outer = 300000, inner = 200000;
};

// A real-time record: code, 24 bytes after it, the 112-byte stock body.
inline std::vector<BYTE> Record(const StockCode& code, const Quote& q) {
    // The 144 bytes start as zero, so those without a field in Quote, such as 10 to 11 and 24 to
    // 31, read as zero in the panels.
    std::vector<BYTE> r(32 + 112, 0);
    std::memcpy(r.data(), &code, 8);
    StoreUnaligned<uint16_t>(&r[8], q.minutes);
    StoreUnaligned<int32_t>(&r[12], q.current);
    StoreUnaligned<int32_t>(&r[16], q.outer);
    StoreUnaligned<int32_t>(&r[20], q.inner);
    BYTE* b = &r[32];
    StoreUnaligned<int32_t>(b + 0, q.open);
    StoreUnaligned<int32_t>(b + 4, q.high);
    StoreUnaligned<int32_t>(b + 8, q.low);
    StoreUnaligned<int32_t>(b + 12, q.price);
    StoreUnaligned<uint32_t>(b + 16, q.volume);
    StoreUnaligned<float>(b + 20, q.amount);
    // Every level takes eight bytes, price then volume. The buy side fills body bytes 24 to 63 and
    // the sell side 64 to 103, so level i = 1 puts its buy price at 32 and its sell price at 72.
    for (int i = 0; i < 5; ++i) {
        StoreUnaligned<int32_t>(b + 24 + 8 * i, q.buy[i][0]);
        StoreUnaligned<int32_t>(b + 28 + 8 * i, q.buy[i][1]);
        StoreUnaligned<int32_t>(b + 64 + 8 * i, q.sell[i][0]);
        StoreUnaligned<int32_t>(b + 68 + 8 * i, q.sell[i][1]);
    }
    StoreUnaligned<int16_t>(b + 104, q.lot);
    // The lot takes only two bytes at 104, which puts this four-byte value at 106, off a four-byte
    // boundary. That is why the fields go in through StoreUnaligned and not through a cast
    // pointer.
    StoreUnaligned<int32_t>(b + 106, q.value);
    return r;
}

// Lays a 20-byte head before the body: type at 0, serial at 2, code at 8 and count at 16. The
// count is written as given and not checked against the body, so the caller keeps the two in step
// or makes them differ on purpose.
inline std::vector<BYTE> Answer(uint16_t type, int serial, const StockCode& code, uint16_t count,
                         const std::vector<BYTE>& body) {
    std::vector<BYTE> a(20 + body.size(), 0);
    // With an empty body the vector ends at byte 20, so a[20] would lie past its end; the test for
    // an empty body keeps it from being touched.
    if (!body.empty()) std::memcpy(&a[20], body.data(), body.size());
    StoreUnaligned<uint16_t>(&a[0], type);
    // Only the low byte of the serial travels in the answer: 5 stays 5, while -3 becomes 0xFD.
    a[2] = static_cast<BYTE>(serial);
    std::memcpy(&a[8], &code, 8);
    StoreUnaligned<uint16_t>(&a[16], count);
    return a;
}

// The notice points into the packet and copies nothing, so the packet must outlive it. A notice
// kept from a temporary packet would dangle once that statement ends. Received equals total, so
// the packet counts as having arrived whole.
inline CommNotify Notify(const std::vector<BYTE>& packet) {
    CommNotify n;
    n.m_state = 4;
    n.m_pData = packet.data();
    n.m_dwTotal = static_cast<DWORD>(packet.size());
    n.m_dwReceived = n.m_dwTotal;
    return n;
}

class QuotePanelTest : public MarketTest {
public:
    void SetUp() override {
        MarketTest::SetUp();
        // The last two arguments are the kind's first place in the code list and its number of
        // codes. The stock kind covers places 0 and 1 and the ETF kind place 2, so a code added to
        // the list below needs these numbers, and the 3 given to Apply, changed with it.
        MarketKindInfo kind = MakeKind("A股", kStockType, 0, 2);
        kind.m_nPriceUnit = 100;
        kind.m_nDecimals = 2;
        MarketKindInfo etf = MakeKind("ETF", kEtfType, 2, 1);
        etf.m_nPriceUnit = 100;
        etf.m_nDecimals = 2;
        const std::string section =
            BuildSection(0x1100, kTradingDate, {kind, etf},
                         {MakeCode(kStockType, "600000", "浦发银行"), MakeCode(kStockType, "600001", "邯郸钢铁"),
                          MakeCode(kEtfType, "510050", "50ETF")});
        ASSERT_EQ(1, Apply(section, 3));
        // A fixed serial lets a test know which byte makes an Answer current: 5 matches the newest
        // request until another one is sent.
        SetRequestSerialForTesting(5);
        stock.m_code = Code(kStockType, "600000");
        stock.m_lPrevClose = 1000;
        other = Code(kStockType, "600001");
    }
    static CString Cell(const CDrawRTable& t, int row) {
        CString text;
        t.GetCellTextAt(0, row, text);
        return text;
    }
    // The notice is a local and the packet belongs to the caller, so both are sure to be valid
    // only while OnData runs.
    void Feed(CVqAnswerTarget& panel, const std::vector<BYTE>& packet) {
        const CommNotify n = Notify(packet);
        panel.OnData(&n, &host);
    }

    CFrameDataSinkBase sink;
    charttest::TestPageView host;
    StockInfo stock;
    StockCode other{};
};


// ---- other markets: Hong Kong, futures, foreign exchange ----

constexpr uint16_t kHkType = 0x2101;        // price unit 1000, three decimals
constexpr uint16_t kFuturesType = 0x4401;   // a five-level group
constexpr uint16_t kThreeLevelType = 0x4901;
constexpr uint16_t kPlainFuturesType = 0x5101;
constexpr uint16_t kForexType = 0x8101;     // price unit 10000, four decimals

// The 24 bytes after a record's code, as the panels of these markets read
// them (offsets from the code's end).
struct HeadPart {
    // Each field name gives its offset from the end of the 8-byte code, so RecordOf adds 8: at4
    // goes to byte 12 and at20 to byte 28. In a stock Record the places of at4, at8 and at12 hold
    // current, outer and inner.
    uint16_t minutes = 0;
    int32_t at4 = 0, at8 = 0, at12 = 0, at16 = 0, at20 = 0;
};

// The body is appended at whatever length it has, so the record size follows the market: 140 bytes
// with HkBody, 128 with FuturesBody and 56 with ForexBody.
inline std::vector<BYTE> RecordOf(const StockCode& code, const HeadPart& h, const std::vector<BYTE>& body) {
    std::vector<BYTE> r(32, 0);
    std::memcpy(r.data(), &code, 8);
    StoreUnaligned<uint16_t>(&r[8], h.minutes);
    StoreUnaligned<int32_t>(&r[12], h.at4);
    StoreUnaligned<int32_t>(&r[16], h.at8);
    StoreUnaligned<int32_t>(&r[20], h.at12);
    StoreUnaligned<int32_t>(&r[24], h.at16);
    StoreUnaligned<int32_t>(&r[28], h.at20);
    r.insert(r.end(), body.begin(), body.end());
    return r;
}

// The 108-byte Hong Kong body.
struct HkQuote {
    // With a price unit of 1000 the nominal 101000 is 101.000, one above the previous close of
    // 100.000 set in MarketPanelTest. The turnover fits the volume at that price: 5000000 times
    // 101 is 505000000.
    int32_t open = 100000, high = 102000, low = 99000, nominal = 101000;
    int32_t volume = 5000000;
    float turnover = 505000000.0f;
    int32_t bid = 100900, ask = 101000, premium = 0;
    // Volumes and order counts have five levels, but the body carries only one bid and one ask
    // price.
    int32_t bidVolume[5] = {1000, 2000, 0, 0, 0}, askVolume[5] = {500, 0, 0, 0, 0};
    uint16_t askOrders[5] = {3, 0, 0, 0, 0}, bidOrders[5] = {2, 4, 0, 0, 0};
    int32_t iep = 0, iev = 0, lot = 100;
};

inline std::vector<BYTE> HkBody(const HkQuote& q) {
    std::vector<BYTE> b(108, 0);
    StoreUnaligned<int32_t>(&b[0], q.open);
    StoreUnaligned<int32_t>(&b[4], q.high);
    StoreUnaligned<int32_t>(&b[8], q.low);
    StoreUnaligned<int32_t>(&b[12], q.nominal);
    StoreUnaligned<int32_t>(&b[16], q.volume);
    StoreUnaligned<float>(&b[20], q.turnover);
    StoreUnaligned<int32_t>(&b[24], q.bid);
    StoreUnaligned<int32_t>(&b[28], q.ask);
    StoreUnaligned<int32_t>(&b[32], q.premium);
    // Four arrays lie one after another: bid volumes from 36, ask volumes from 56, ask orders from
    // 76 and bid orders from 86. The orders put the ask side first while the volumes put the bid
    // side first, so the two pairs must not be written in the same order.
    for (int i = 0; i < 5; ++i) {
        StoreUnaligned<int32_t>(&b[36 + 4 * i], q.bidVolume[i]);
        StoreUnaligned<int32_t>(&b[56 + 4 * i], q.askVolume[i]);
        StoreUnaligned<uint16_t>(&b[76 + 2 * i], q.askOrders[i]);
        StoreUnaligned<uint16_t>(&b[86 + 2 * i], q.bidOrders[i]);
    }
    StoreUnaligned<int32_t>(&b[96], q.iep);
    StoreUnaligned<int32_t>(&b[100], q.iev);
    StoreUnaligned<int32_t>(&b[104], q.lot);
    return b;
}

// The 96-byte futures body.
struct FuturesQuote {
    // The futures markets here use price unit 1 and no decimals, so these prices are shown values:
    // 3020 is 20 above the previous close of 3000. Likewise the interest of 50000 is 1000 above
    // prevInterest.
    int32_t open = 3000, high = 3050, low = 2980, last = 3020, volume = 12000, interest = 50000;
    int32_t bid = 3019, bidVolume = 30, ask = 3021, askVolume = 10, settle = 3000, settlement = 3010;
    int16_t lot = 10;
    int32_t prevInterest = 49000, longOpen = 700, longClose = 600, shortOpen = 500, shortClose = 400;
};

inline std::vector<BYTE> FuturesBody(const FuturesQuote& q) {
    std::vector<BYTE> b(96, 0);
    // The order of this list is the layout: entry i lands at byte 4 * i, from open at 0 to
    // settlement at 44. Putting a field in between would shift all those after it.
    const int32_t fields[] = {q.open, q.high, q.low, q.last, q.volume, q.interest, q.bid, q.bidVolume, q.ask,
                              q.askVolume, q.settle, q.settlement};
    for (size_t i = 0; i < std::size(fields); ++i) StoreUnaligned<int32_t>(&b[4 * i], fields[i]);
    // Bytes 48 to 67 lie between the list and the lot and stay zero, as do the two bytes after the
    // lot and the last four of the body.
    StoreUnaligned<int16_t>(&b[68], q.lot);
    StoreUnaligned<int32_t>(&b[72], q.prevInterest);
    StoreUnaligned<int32_t>(&b[76], q.longOpen);
    StoreUnaligned<int32_t>(&b[80], q.longClose);
    StoreUnaligned<int32_t>(&b[84], q.shortOpen);
    StoreUnaligned<int32_t>(&b[88], q.shortClose);
    return b;
}

// The 24-byte foreign-exchange body.
inline std::vector<BYTE> ForexBody(int32_t open, int32_t high, int32_t low, int32_t last, int32_t bid, int32_t ask) {
    std::vector<BYTE> b(24, 0);
    const int32_t fields[] = {open, high, low, last, bid, ask};
    // Six values of four bytes fill the 24-byte body exactly. At price unit 10000 a value of 10800
    // means 1.0800.
    for (int i = 0; i < 6; ++i) StoreUnaligned<int32_t>(&b[4 * i], fields[i]);
    return b;
}

// A push (0x0A01) of the records, one after another.
inline std::vector<BYTE> Push(std::initializer_list<std::vector<BYTE>> records) {
    std::vector<BYTE> all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    // A push answers no request, so serial 0 and an empty code are enough in its head. The count
    // comes from the list itself and so fits the body.
    std::vector<BYTE> p = Answer(0x0A01, 0, StockCode{}, static_cast<uint16_t>(records.size()), all);
    return p;
}

// Adds a Hong Kong, futures (three groups) and foreign-exchange market,
// writes a small broker.ini and hkstatic.dat into the Setting folder and
// reloads both tables from them.
class MarketPanelTest : public QuotePanelTest {
public:
    void SetUp() override {
        QuotePanelTest::SetUp();
        AddKindMarket(0x2100, kHkType, 1000, 3, {MakeCode(kHkType, "00700", "腾讯控股"),
                                                  MakeCode(kHkType, "00005", "汇丰控股"),
                                                  MakeCode(kHkType, "12345", "腾讯认购证")});
        AddKindMarket(0x4400, kFuturesType, 1, 0, {MakeCode(kFuturesType, "IF01", "沪深主力")});
        AddKindMarket(0x4900, kThreeLevelType, 1, 0, {MakeCode(kThreeLevelType, "CU01", "沪铜主力")});
        AddKindMarket(0x5100, kPlainFuturesType, 1, 0, {MakeCode(kPlainFuturesType, "GC01", "黄金")});
        AddKindMarket(0x8100, kForexType, 10000, 4, {MakeCode(kForexType, "EURUSD", "欧元美元")});
        hk.m_code = Code(kHkType, "00700");
        // Previous closes are in each market's own price unit: 100000 is 100.000 here, the
        // futures' 3000 is 3000, and the 10800 of the exchange rate is 1.0800.
        hk.m_lPrevClose = 100000;
        futures.m_code = Code(kFuturesType, "IF01");
        futures.m_lPrevClose = 3000;
        forex.m_code = Code(kForexType, "EURUSD");
        forex.m_lPrevClose = 10800;
        // The broker table, the Hong Kong static table and the login values are held outside the
        // fixture, so what an earlier test left there is dropped before this one starts. A test
        // that needs table rows writes them with WriteBrokers or WriteHkStatic.
        ReleaseBrokerTable(true);
        ReleaseHkStaticTable();
        GetLoginValues().SetHkDepthValue(0);
    }
    // Takes a window style with the option bits (a new style name each time:
    // a style of a known name is taken over).
    void SetWindowOption(DWORD option) {
        // The counter is static, so names go on rising over all the tests of one run (panelstyle1,
        // panelstyle2 and so on) and none comes twice.
        static int serial = 0;
        const CString ini = GetDirectory(DIR_SETTING) + "windowstyle.ini";
        CString id, name;
        // The option bits are written as decimal text, so 0x10 is stored as 16.
        id.Format("%lu", static_cast<unsigned long>(option));
        name.Format("panelstyle%d", ++serial);
        // Both entries must be in the file before LoadWindowStyle runs: this one names the current
        // style, and the section of that name holds its bits.
        WritePrivateProfileString("页面风格", "当前风格", name, ini);
        WritePrivateProfileString(name, "风格ID", id, ini);
        GetEnvironment()->LoadWindowStyle();
    }
    void TearDown() override {
        // The window style belongs to the environment and not to the fixture, so one that a test
        // set is put back to 0. This part's state is undone before the base's TearDown, the
        // reverse of SetUp.
        if (GetEnvironment()->IsOptionSet(0xFFFFFFFF)) SetWindowOption(0);
        ReleaseBrokerTable(true);
        ReleaseHkStaticTable();
        GetLoginValues().SetHkDepthValue(0);
        QuotePanelTest::TearDown();
    }
    // Builds a market of a single kind that covers all the given codes, so its range is 0 to the
    // size of the list. The group is the type with its low byte cleared, as in 0x2100 for 0x2101.
    static void AddKindMarket(uint16_t group, uint16_t type, int unit, int decimals,
                              const std::vector<MarketCodeRecord>& codes) {
        MarketKindInfo kind = MakeKind("K", type, 0, static_cast<int16_t>(codes.size()));
        kind.m_nPriceUnit = unit;
        kind.m_nDecimals = static_cast<int16_t>(decimals);
        // A failed ASSERT returns from this helper only; the test is marked as failed, but SetUp
        // goes on with the next market.
        ASSERT_EQ(1, Apply(BuildSection(group, kTradingDate, {kind}, codes), static_cast<int>(codes.size())));
    }
    // The native path of a file in the Setting folder (made when missing).
    std::string SettingFile(const char* name) const {
        CreateDirectoryPath(GetDirectory(DIR_SETTING), TRUE);
        return path::ToNative(std::string(GetDirectory(DIR_SETTING).GetString()) + name);
    }
    // broker.ini of the given lines under [DETAIL] (GBK text as given).
    void WriteBrokers(int count, const std::string& details) {
        // NUM is the count as given, not the number of lines in details, and each detail line must
        // bring its own line end. The table is released after the write so that old rows are not
        // used again.
        testsupport::WriteFileBytes(SettingFile("broker.ini"),
                                    "[BROKER]\r\nNUM=" + std::to_string(count) + "\r\n[DETAIL]\r\n" + details);
        ReleaseBrokerTable(true);
    }
    // hkstatic.dat of one record: name, lot, exercise price, implied
    // volatility and the related shares, calls and puts.
    struct HkStatic {
        StockCode code;
        std::string name;
        int32_t lot = 100;
        float exercise = 0, volatility = 0;
        std::vector<StockCode> shares, calls, puts;
    };
    void WriteHkStatic(const std::vector<HkStatic>& records) {
        // The file is a 16-byte head, one 16-byte index entry per record, then the records. With
        // two records the first one starts at byte 48.
        std::string bytes(16 + 16 * records.size(), '\0');
        // The lambda holds the string by reference and looks up its storage at each call, so it
        // stays right after appended records have moved that storage.
        auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
        put32(0, kHkStaticMagic);
        put32(8, 4000);
        put32(12, static_cast<uint32_t>(records.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            const HkStatic& r = records[i];
            const size_t lists = r.shares.size() + r.calls.size() + r.puts.size();
            // A record has 152 fixed bytes and 8 for each related code: one share and two calls
            // make 176.
            std::string record(152 + 8 * lists, '\0');
            // The name is cut at 40 bytes, so it ends by byte 120 and cannot run into the lot at
            // 124. A shorter name is followed by zeros.
            std::memcpy(&record[80], r.name.data(), std::min<size_t>(r.name.size(), 40));
            std::memcpy(&record[124], &r.lot, 4);
            std::memcpy(&record[128], &r.exercise, 4);
            std::memcpy(&record[132], &r.volatility, 4);
            const int16_t counts[3] = {static_cast<int16_t>(r.shares.size()), static_cast<int16_t>(r.calls.size()),
                                       static_cast<int16_t>(r.puts.size())};
            std::memcpy(&record[144], counts, 6);
            size_t at = 152;
            // The lists follow in the order of the counts at 144, with no mark between them, so a
            // change of order must be made in both places.
            for (const auto* list : {&r.shares, &r.calls, &r.puts})
                for (const StockCode& c : *list) {
                    std::memcpy(&record[at], &c, 8);
                    at += 8;
                }
            std::memcpy(&bytes[16 + 16 * i], &r.code, 8);
            // The offset is the size of the file so far, so it must be taken before the record is
            // appended. Two records without lists get the offsets 48 and 200.
            put32(16 + 16 * i + 8, static_cast<uint32_t>(bytes.size()));
            put32(16 + 16 * i + 12, static_cast<uint32_t>(record.size()));
            bytes += record;
        }
        testsupport::WriteFileBytes(SettingFile("hkstatic.dat"), bytes);
        ReleaseHkStaticTable();
    }
    // The text of a cell as drawn (its colour code removed; a cell never
    // filled shows the empty value), without the blanks that lead it.
    static std::string Shown(const CDrawRTable& t, int index) {
        CString text;
        t.GetCellText(index, text);
        if (text.IsEmpty()) return Empty();
        const CellLayout* layout = t.ValueLayoutOf(index);
        std::string shown = CDrawRTable::ShownText(text, layout ? layout->kind : 0).GetString();
        // For text of blanks only, find_first_not_of gives npos, and substr would throw on that.
        // Taking the smaller of it and the size yields an empty string instead.
        return shown.substr(std::min(shown.find_first_not_of(' '), shown.size()));
    }
    // Leading blanks are cut here just as in Shown, so that the two results can be compared
    // directly.
    static std::string Empty() {
        const std::string text = GetEmptyValueText().GetString();
        return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    }

    StockInfo hk, futures, forex;
};

}  // namespace quotepanels
