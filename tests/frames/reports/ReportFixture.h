// A report grid inside a page frame over small test markets, with builders
// of real-time records and answers. The grid records what it sends and how
// often it redraws instead of reaching a server.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ErrorFilter.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "frames/ChildFrame.h"
#include "data/FinanceMap.h"
#include "data/InitialsTable.h"
#include "data/MarketRegistry.h"
#include "grid/GridColumn.h"
#include "grid/reports/GridTableReport.h"
#include "tests/data/MarketFixtures.h"
#include "tests/grid/CatalogueFixture.h"

namespace reporttest {

using marketfixtures::Code;

struct SentRequest {
    std::vector<std::vector<BYTE>> packets;
    int flags = 0;
};

template <typename Base>
class Recording : public Base {
public:
    Recording() { this->m_autoDelete = 0; }
    int SendPackets(RequestPackets& packets, BYTE, int flags, bool) override {
        sends.push_back({packets.packets, flags});
        return 1;
    }
    void RedrawGrid() override { ++redraws; }
    void RedrawPushedRows() override {
        redrawnRows = this->m_pushedRows;
        redrawnWhole = this->m_pushedWhole;
        this->m_pushedRows.clear();
        this->m_pushedWhole = false;
    }
    void RedrawCellNow(int, int, const void*) override { ++cellRedraws; }
    void OnLButtonDblClk(UINT flags, CPoint point) override {
        doubleClicks.push_back(flags);
        Base::OnLButtonDblClk(flags, point);
    }
    // The texts of a row by column id.
    CString Text(int row, int id) {
        const int column = this->FindColumnIndex(id);
        return column < 0 ? CString("<hidden>") : this->GetItemText(row, column);
    }

    std::vector<SentRequest> sends;
    std::vector<UINT> doubleClicks;
    int redraws = 0;
    int cellRedraws = 0;
    std::vector<int> redrawnRows;  // the pushed rows the last push redraw was for
    bool redrawnWhole = false;     // and whether it was for the whole board
};
using RecordingTable = Recording<CVqGridTable>;
using RecordingReport = Recording<CGridTableReport>;

// A page frame without the formula plug-in start-up of a real one; it
// keeps the registered messages and commands it receives.
class TestPageFrame : public CVqChildFrame {
public:
    int OnCreate(LPCREATESTRUCT lpcs) override { return CMDIChildWnd::OnCreate(lpcs); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0xC000) received.push_back({message, wParam});
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<UINT, WPARAM>> received;
};

// A real-time record: the code, the 24 head bytes, the class's body.
class Record {
public:
    explicit Record(const StockCode& code, int bodySize = -1)
        : m_bytes(static_cast<size_t>(32 + (bodySize < 0 ? RealtimeBodySize(code) : bodySize)), 0) {
        std::memcpy(m_bytes.data(), &code, sizeof code);
    }
    // Offsets are those of the body, or of the head counted after the code.
    Record& Body(int offset, int32_t value) { return Put(32 + offset, value); }
    Record& BodyFloat(int offset, float value) { return Put(32 + offset, value); }
    Record& Head(int offset, int32_t value) { return Put(8 + offset, value); }
    Record& Minute(uint16_t minute) { return Put(8, minute); }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    const BYTE* BodyBytes() const { return m_bytes.data() + 32; }
    const BYTE* HeadBytes() const { return m_bytes.data() + 8; }

private:
    template <typename T>
    Record& Put(int offset, T value) {
        std::memcpy(m_bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    std::vector<BYTE> m_bytes;
};

// An answer: 20-byte head (type, index, key, count at 16 as i16 or, for
// pushes, i32), then the records.
inline std::vector<BYTE> Answer(WORD type, BYTE serial, uint32_t key, const std::vector<Record>& records,
                                int count = -1, int16_t option = 0) {
    std::vector<BYTE> bytes(20, 0);
    std::memcpy(bytes.data(), &type, 2);
    bytes[2] = serial;
    std::memcpy(bytes.data() + 4, &key, 4);
    const int n = count < 0 ? static_cast<int>(records.size()) : count;
    if (type == 0x0A01) {
        const int32_t wide = n;
        std::memcpy(bytes.data() + 16, &wide, 4);
    } else {
        const int16_t narrow = static_cast<int16_t>(n);
        std::memcpy(bytes.data() + 16, &narrow, 2);
        std::memcpy(bytes.data() + 18, &option, 2);
    }
    for (const Record& record : records) bytes.insert(bytes.end(), record.Bytes().begin(), record.Bytes().end());
    return bytes;
}

inline void Deliver(CVqGridTable& grid, const std::vector<BYTE>& answer) {
    CommNotify notify;
    notify.m_dwEvent = kCommEventData;
    notify.m_state = kCommDataComplete;
    notify.m_pData = answer.data();
    notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
    grid.HandleAnswer(&notify);
}

template <typename T>
T At(const std::vector<BYTE>& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class ReportFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ClearMarkets();
        // A demo folder loaded by an earlier case leaves no finance records.
        ClearFinanceMap(false);
        SetErrorFilter("");
        SetRightsMarkets({});
        ClearInitialsTable();
        m_main = new CMDIFrameWnd;
        ASSERT_TRUE(m_main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 700}));
        m_frame = new TestPageFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE, RECT{0, 0, 880, 680}, m_main));
        SetCurrentChildFrame(m_frame);
    }
    void TearDown() override {
        m_table.reset();
        m_report.reset();
        SetCurrentChildFrame(nullptr);
        if (m_main) m_main->DestroyWindow();
        ClearMarkets();
        CatalogueFixture::TearDown();
    }

    // Shanghai A shares "600000".. named S0.., previous close 1000 + i.
    MarketInfo* AddShanghai(int count, WORD type = 0x1101, int firstNumber = 600000) {
        std::vector<MarketCodeRecord> codes;
        for (int i = 0; i < count; ++i) {
            char code[8], name[16];
            std::snprintf(code, sizeof code, "%06d", firstNumber + i);
            std::snprintf(name, sizeof name, "S%d", i);
            codes.push_back(marketfixtures::MakeCode(type, code, name, 1000 + i, 0));
        }
        return marketfixtures::AddMarket(static_cast<uint16_t>(type & 0xFFF0), codes);
    }
    StockInfo* Stock(WORD type, const char* code) {
        StockCode c = Code(type, code);
        return FindStock(&c, false);
    }

    // A base report grid with these columns and one header row, rows on
    // screen: 27 px header + 20 px rows.
    RecordingTable& MakeTable(const std::vector<int>& ids, int visibleRows = 10) {
        m_table = std::make_unique<RecordingTable>();
        EXPECT_NE(m_table->Create(RECT{0, 0, 860, 27 + 20 * visibleRows}, m_frame, 0), 0u);
        m_table->m_hostWindow = m_frame;
        for (int id : ids) m_table->AddColumn(id);
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        m_table->SetupGrid(setup);
        m_table->m_rowHeights[0] = 27;
        return *m_table;
    }
    // Rows of the table filled from stocks (all at once).
    void ShowStocks(CVqGridTable& grid, const std::vector<StockInfo*>& stocks) {
        grid.SetStockPointers(stocks.data(), static_cast<int>(stocks.size()));
        GridSetup setup;
        setup.flags = kSetupRowsFromList | kSetupFillAll;
        grid.SetupGrid(setup);
    }

    RecordingReport& MakeReport(int visibleRows = 10) {
        m_report = std::make_unique<RecordingReport>();
        EXPECT_NE(m_report->Create(RECT{0, 0, 860, 27 + 20 * visibleRows}, m_frame, 0), 0u);
        m_report->m_hostWindow = m_frame;
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        m_report->SetupGrid(setup);
        m_report->m_rowHeights[0] = 27;
        m_report->m_pageAreaHeight = 20 * visibleRows;
        return *m_report;
    }

    CMDIFrameWnd* m_main = nullptr;
    TestPageFrame* m_frame = nullptr;
    std::unique_ptr<RecordingTable> m_table;
    std::unique_ptr<RecordingReport> m_report;
};

}  // namespace reporttest
