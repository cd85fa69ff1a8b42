// Shared fixture of the formula monitor tests: the batch fixture's formula
// library, task files written into the scratch program folder, bars put
// into a monitor's quote cache, and a notify target that copies what each
// monitor message carries. Workers run on real threads; tests wait for
// messages with a time limit.
#pragma once

#include <mutex>
#include <thread>

#include "data/MonitorTaskFiles.h"
#include "data/QuoteCache.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"
#include "tasks/ConditionKinds.h"
#include "tasks/FormulaMonitor.h"
#include "tests/tasks/TaskFixture.h"

struct MonitorMessage {
    int code = 0;
    int kind = 0;
    std::string stock, task;
    std::vector<std::string> stocks;  // 102: the task's stocks; 103: the map's codes
    int periods = 0;
    const CLargeSettings* descriptor = nullptr;
    std::optional<BarValuesRecord> barValues;
    TaskSignal signal;
    int total = 0, index = 0;
};

class MonitorFixture : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        SetTaskThreadStarter(nullptr);  // monitors run on real threads
        files::CreateFolderTree(GetDirectory(DIR_INDICATE_CONDITION).str());
        GetQuoteCache(1)->Clear();
        GetQuoteCache(2)->Clear();
        GetQuoteCache(4)->Clear();
        GetQuoteCache(6)->Clear();
    }
    // Each test owns its monitors; a monitor stops and waits for its workers
    // when it is destroyed, before TearDown runs.
    void TearDown() override { TaskFixture::TearDown(); }

    // A monitor of its own for the test, reporting into `seen`.
    std::unique_ptr<CFormulaMonitor> Make(int kind, const char* ext) {
        auto monitor = std::make_unique<CFormulaMonitor>(kind, ext);
        Attach(*monitor);
        return monitor;
    }
    void Attach(CFormulaMonitor& monitor) {
        TaskNotifyTarget target;
        target.send = [this](WPARAM code, LPARAM lParam) { return Seen(static_cast<int>(code), lParam); };
        monitor.SetNotifyTarget(target);
    }

    // A task file: condition item (formula, type, kind) over the stocks.
    CLargeSettings& TaskFile(const char* name, const char* ext, const std::vector<const char*>& codes,
                             uint32_t flags = kScheduleEnabled, const char* title = "") {
        auto& d = *files_.emplace_back(std::make_unique<CLargeSettings>());
        d.m_pObject = std::make_unique<CTaskNameString>();
        static_cast<CTaskNameString&>(*d.m_pObject).m_strName = title;
        d.m_pItem = Item("MCOND", 2, kKindTrue);
        d.m_pItem->m_wMarker = 6;  // day bars
        d.m_pGroups = std::make_unique<CGroupList>();
        d.m_wKind = CLargeSettings::kSingleItem;
        std::map<CString, int> index;
        for (const char* code : codes) {
            StockInfo stock = TestStock(code);
            const StockInfoRecord record = stock.ToRecord();
            d.m_stockSet.AddStock(&record, index);
        }
        schedule_ = MonitorSchedule{};
        schedule_.m_lValues[0] = static_cast<LONG>(flags);
        pendingFile_ = {name, ext};
        return d;
    }
    // Writes the task last made by TaskFile (after the test changed it).
    void Save() {
        CLargeSettings& d = *files_.back();
        ASSERT_EQ(1, LoadOrSaveMonitorTask(kMonitorTaskStore, pendingFile_.first, &schedule_, &d, nullptr,
                                           pendingFile_.second));
    }
    void SaveTask(const char* name, const char* ext, const std::vector<const char*>& codes,
                  uint32_t flags = kScheduleEnabled, const char* title = "") {
        TaskFile(name, ext, codes, flags, title);
        Save();
    }

    static StockInfo TestStock(const char* code) {
        StockInfo stock;
        stock.m_code.m_wMarket = kTestMarket;
        std::memcpy(stock.m_code.m_szCode, code, std::min<size_t>(std::strlen(code), 6));
        std::snprintf(stock.m_szName, sizeof stock.m_szName, "N%s", code);
        return stock;
    }
    static void PutBars(int key, const char* code, const std::vector<double>& closes) {
        const StockInfo stock = TestStock(code);
        BarRequestHead request{};
        request.m_nPeriod = 1;
        request.m_nKind = 0x10;
        request.m_code = stock.m_code;
        const std::vector<BarRecord> bars = TaskBars(closes);
        GetQuoteCache(key)->StoreSeries(&stock.m_code, &request, bars.data(), static_cast<int>(bars.size()));
    }

    std::vector<MonitorMessage> Seen() const {
        std::lock_guard<std::mutex> guard(seenLock);
        return seen;
    }
    std::vector<int> SeenCodes() const {
        std::vector<int> codes;
        for (const MonitorMessage& m : Seen()) codes.push_back(m.code);
        return codes;
    }
    int CountOf(int code) const {
        int n = 0;
        for (const MonitorMessage& m : Seen()) n += m.code == code;
        return n;
    }
    // Waits until pred holds (true) or ten seconds pass (false).
    static bool WaitFor(const std::function<bool()>& pred, int milliseconds = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::function<void(const MonitorMessage&)> onSeen;

private:
    LRESULT Seen(int code, LPARAM lParam) {
        MonitorMessage m;
        m.code = code;
        const TaskValueRecord* v = nullptr;
        if (code == kMonitorHit) {
            const auto& relay = *reinterpret_cast<const RelayRecord*>(lParam);
            m.total = static_cast<int>(relay.m_dwTotal);
            m.index = static_cast<int>(relay.m_dwReceived);
            v = MonitorHitValues(relay);
        } else {
            v = reinterpret_cast<const TaskValueRecord*>(lParam);
        }
        if (v) {
            m.kind = v->m_nKind;
            m.descriptor = v->m_pDescriptor;
            if (v->m_pStock) m.stock = v->m_pStock->GetCode().str();
            if (v->m_pSchedule) m.task = std::string(v->m_pSchedule->m_szName, strnlen(v->m_pSchedule->m_szName, 32));
            if (v->m_pBarValues) m.barValues = *v->m_pBarValues;
            if (v->m_pSignal) m.signal = *v->m_pSignal;
            if (v->m_pStocks)
                for (const StockInfo* s : *v->m_pStocks) m.stocks.push_back(s->GetCode().str());
            if (v->m_pStockMap)
                for (const auto& entry : *v->m_pStockMap) m.stocks.push_back(entry.first.str());
            if (v->m_pPeriods) m.periods = static_cast<int>(v->m_pPeriods->size());
        }
        {
            std::lock_guard<std::mutex> guard(seenLock);
            seen.push_back(m);
        }
        if (onSeen) onSeen(m);
        return 0;
    }

    mutable std::mutex seenLock;
    std::vector<MonitorMessage> seen;
    std::vector<std::unique_ptr<CLargeSettings>> files_;
    MonitorSchedule schedule_;
    std::pair<CString, CString> pendingFile_;
};
