// Shared fixture of the batch-task tests: the formula engine with a small
// library, stocks whose bars are served from memory, a notify target that
// copies every record it receives, and a thread starter that holds the
// task thread until the test runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"
#include "tasks/IntelligentSelectTask.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRecords.h"
#include "tasks/TaskSignalMap.h"
#include "tests/formula/LibraryFormula.h"
#include "tests/support/TestSupport.h"

// TaskBars scales prices by this market's unit and AddStock stamps it on each code, so both must
// use the same market.
constexpr MarketType kTestMarket = 0x1101;

// One message as the notify window saw it, with copies of its records.
struct TaskMessage {
    int code = 0;
    // The parameter as received. It can be an address, which differs from run to run, so
    // operator== leaves it out.
    LPARAM raw = 0;
    int passed = 0, total = 0, index = 0, bars = 0;
    std::string stock;
    bool hasValues = false;
    double sortValue = 0;
    std::optional<BarValuesRecord> barValues;
    TaskResultList results;
    int firstId = 0, nextId = 0;
    std::vector<TaskColumn> columns;

    // Lets a test compare the messages of two runs. The raw parameter and the column list take no
    // part, and result records are compared by their numbers alone, so a difference in their texts
    // goes unseen.
    bool operator==(const TaskMessage& o) const {
        auto same = [](const TaskResultList& a, const TaskResultList& b) {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i].m_numbers != b[i].m_numbers) return false;
            return true;
        };
        // NaN is unequal to itself, so two NaN sort values are matched by a test of their own. The
        // byte comparison of the bar values is reached only when both sides are known to agree on
        // having them.
        return code == o.code && passed == o.passed && total == o.total && index == o.index && bars == o.bars &&
               stock == o.stock && hasValues == o.hasValues &&
               (sortValue == o.sortValue || (sortValue != sortValue && o.sortValue != o.sortValue)) &&
               barValues.has_value() == o.barValues.has_value() &&
               (!barValues || std::memcmp(&*barValues, &*o.barValues, sizeof(BarValuesRecord)) == 0) &&
               same(results, o.results) && firstId == o.firstId && nextId == o.nextId;
    }
};

// Day bars with the given closes (open = close - 1, high = close + 2,
// low = close - 2) in the price unit of the test market, dated from
// 2024-01-01 on, one per calendar day.
inline std::vector<BarRecord> TaskBars(const std::vector<double>& closes, int firstDate = 20240101) {
    const double unit = GetPriceUnit(kTestMarket);
    std::vector<BarRecord> bars(closes.size());
    for (size_t i = 0; i < closes.size(); ++i) {
        BarRecord& b = bars[i];
        b = BarRecord{};
        const int day = static_cast<int>(i);
        // Every month gets 28 bars, so the day is valid in February too: bar 27 is 20240128 and
        // bar 28 is 20240201. The sum does not carry, so firstDate should be the first of a month,
        // and the default start stays within its year for 12 * 28 = 336 bars.
        b.m_dwDate = static_cast<uint32_t>(firstDate + (day / 28) * 100 + day % 28);
        // The casts cut off any part of a price finer than the market's unit.
        b.m_nClose = static_cast<int32_t>(closes[i] * unit);
        b.m_nOpen = static_cast<int32_t>((closes[i] - 1) * unit);
        b.m_nHigh = static_cast<int32_t>((closes[i] + 2) * unit);
        b.m_nLow = static_cast<int32_t>((closes[i] - 2) * unit);
        b.m_dwVolume = 1000 + static_cast<uint32_t>(i);
        b.m_nAmount = 5000;
        b.m_nExtra = 1000;
    }
    return bars;
}

class TaskFixture : public ::testing::Test {
protected:
    // Fills the engine's global settings with this fixture's objects. The value allocators are set
    // before the functions and the library are built, and whatever is installed here is taken back
    // in TearDown, because it would otherwise outlive the test.
    void SetUp() override {
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        RegisterBuiltinFunctions(&functions);
        library = new CExpressionMap;
        CExpressionMap* shared[3] = {library, nullptr, functions};
        SetSharedObjects(shared, 3);
        CExpressionMap* maps[4] = {library, nullptr, nullptr, nullptr};
        SetTaskLibraryMaps(maps);
        folder = testsupport::MakeScratchDir("tasks");
        SetProgramFolder(folder.c_str());

        FormulaTaskState().store(kTaskIdle);
        // Starting succeeds but runs nothing; the task waits in pending until RunPending, so a
        // test can look at the state in between.
        SetTaskThreadStarter([this](std::function<void()> fn) {
            pending.push_back(std::move(fn));
            return true;
        });
        // The tasks run on the test thread, so sleeping could not let a worker get any further.
        SetTaskStopWait([](DWORD) {});
        // The cycle and the flag are ignored: a stock has one set of bars. An unknown stock and
        // one with an empty list both count as a failed load.
        SetTaskBarLoader([this](const StockInfo& stock, const CycleRecord&, bool, std::vector<BarRecord>& out) {
            auto it = bars.find(stock.GetCode().str());
            if (it == bars.end() || it->second.empty()) return false;
            out = it->second;
            return true;
        });
        // Keys join the code and the field number, as in "600100/7"; a missing key means the field
        // cannot be read.
        SetTaskFieldReader([this](const StockInfo& stock, int field, double& value) {
            auto it = fields.find(stock.GetCode().str() + "/" + std::to_string(field));
            if (it == fields.end()) return false;
            value = it->second;
            return true;
        });
        SetTaskEvaluatorCount(1);
        SetTaskNotifyTarget(RecordingTarget());
        descriptor.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>();
        // The engine is given the address of the member, so tests go on changing descriptor
        // between runs.
        SetTaskDescriptor(&descriptor);
        // The signal map and the range list are global, so leftovers of an earlier test are
        // dropped before this one starts.
        ClearSignalMap(false);
        RangeStockList().clear();
    }

    void TearDown() override {
        // Held tasks must run while the hooks, the descriptor and the maps they use are still in
        // place.
        RunPending();
        ReleaseIntelligentEngine();  // it keeps a copy of this fixture's bar loader
        SetTaskDescriptor(nullptr);
        SetTaskNotifyTarget(TaskNotifyTarget{});
        SetTaskThreadStarter(nullptr);
        SetTaskStopWait(nullptr);
        SetTaskBarLoader(nullptr);
        SetTaskFieldReader(nullptr);
        SetTaskEvaluatorCount(0);
        SetTaskLibraryMaps(nullptr);
        RangeStockList().clear();
        ClearSignalMap(false);
        // The shared pointers are cleared before the maps are destroyed, so the engine is never
        // left pointing at deleted maps.
        CExpressionMap* none[3] = {nullptr, nullptr, nullptr};
        SetSharedObjects(none, 3);
        DestroyMap(library, TRUE);
        DestroyMap(functions, TRUE);
        ClearCompileMessages();
    }

    void AddFormula(const char* name, const char* text, int type) {
        testsupport::AddLibraryFormula(library, name, type, text);
    }

    // A stock of the range with its bars.
    StockInfo* AddStock(const char* code, std::vector<BarRecord> stockBars) {
        auto stock = std::make_unique<StockInfo>();
        stock->m_code.m_wMarket = kTestMarket;
        // Copies at most six characters. The bars are stored under the whole text but looked up by
        // the stock's own code, so a longer code would never find them.
        std::memcpy(stock->m_code.m_szCode, code, std::min<size_t>(std::strlen(code), 6));
        bars[code] = std::move(stockBars);
        stocks.push_back(std::move(stock));
        // The range list holds a plain pointer while stocks owns the object. Each stock has its
        // own allocation, so the pointer stays good when either list grows.
        RangeStockList().push_back(stocks.back().get());
        return stocks.back().get();
    }

    // count stocks 600100, 600101, ... of seeded walks (steps of up to one
    // price unit) with opens up to one unit on either side of the close.
    void AddWalkStocks(int count, int barCount, unsigned seed) {
        // The standard fixes this generator's sequence, and the steps use plain remainders instead
        // of a library distribution, so a seed gives the same walk everywhere.
        std::mt19937 random(seed);
        // Gives a whole number from -range to range: step(50) takes a remainder of 101, 0 to 100,
        // and subtracts 50.
        auto step = [&random](int range) { return static_cast<int>(random() % static_cast<unsigned>(2 * range + 1)) - range; };
        for (int s = 0; s < count; ++s) {
            std::vector<double> closes;
            double price = 20;
            // The price moves by at most 1.0 a bar and is held at 2 or more, which keeps the low,
            // close - 2, from going negative: 2.3 with a step of -0.8 becomes 2.0, not 1.5.
            for (int i = 0; i < barCount; ++i) closes.push_back(price = std::max(2.0, price + step(50) / 50.0));
            std::vector<BarRecord> stockBars = TaskBars(closes);
            // TaskBars puts each open below its close; this replaces it so that both rising and
            // falling bars occur.
            for (BarRecord& bar : stockBars) bar.m_nOpen = bar.m_nClose + step(1000);
            AddStock(std::to_string(600100 + s).c_str(), std::move(stockBars));
        }
    }

    // The kind is stored in one byte, so it must lie between 0 and 255.
    static std::unique_ptr<CGroupItem> Item(const char* formula, int type, int kind, const char* a = "",
                                            const char* b = "", const char* c = "") {
        auto item = std::make_unique<CGroupItem>();
        item->m_strName = formula;
        item->m_lValue = type;
        item->m_extra.m_bFlag = static_cast<BYTE>(kind);
        item->m_strName2 = a;
        item->m_extra.m_strFirst = b;
        item->m_extra.m_strSecond = c;
        return item;
    }
    static std::unique_ptr<CNamedGroup> Group(bool allItems, int nearSpan = 0, int farSpan = 0) {
        auto group = std::make_unique<CNamedGroup>();
        group->m_bFlag = allItems ? 1 : 0;
        group->m_nValues[0] = static_cast<SHORT>(nearSpan);
        group->m_nValues[1] = static_cast<SHORT>(farSpan);
        return group;
    }
    void UseSingle(std::unique_ptr<CGroupItem> item) {
        // The bit is added to the kind, so flags set earlier stay. A second call replaces the
        // item, which the descriptor owns.
        descriptor.m_wKind = static_cast<WORD>(descriptor.m_wKind | CLargeSettings::kSingleItem);
        descriptor.m_pItem = std::move(item);
    }
    // The list is made on first use. The returned reference is to the group itself, not to its
    // slot, so it can still be filled after more groups are added.
    CNamedGroup& AddGroup(std::unique_ptr<CNamedGroup> group) {
        descriptor.m_wKind = static_cast<WORD>(descriptor.m_wKind | CLargeSettings::kGroupList);
        if (!descriptor.m_pGroups) descriptor.m_pGroups = std::make_unique<CGroupList>();
        descriptor.m_pGroups->m_groups.push_back(std::move(group));
        return *descriptor.m_pGroups->m_groups.back();
    }

    // Runs the held task threads on the test thread.
    void RunPending() {
        while (!pending.empty()) {
            // The task leaves the list before it runs, so it may start another one, which this
            // same loop then runs.
            auto fn = std::move(pending.front());
            pending.erase(pending.begin());
            fn();
        }
    }
    int StartAndRun() {
        // This is the answer of the start call, not of the task; the messages tell how the task
        // went.
        const int result = StartFormulaTask();
        RunPending();
        return result;
    }

    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const TaskMessage& m : messages) codes.push_back(m.code);
        return codes;
    }
    std::vector<std::string> PassedStocks() const {
        std::vector<std::string> passed;
        // A stock sent without a value record appears here as an empty name.
        for (const TaskMessage& m : messages)
            if (m.code == kTaskStockDone) passed.push_back(m.stock);
        return passed;
    }

    // Called after each message is stored, while the sender is still inside its send call, so a
    // test can act in the middle of a run. It may be left empty.
    std::function<void(const TaskMessage&)> onMessage;
    std::vector<TaskMessage> messages;
    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
    std::string folder;
    CLargeSettings descriptor;
    std::vector<std::unique_ptr<StockInfo>> stocks;
    std::map<std::string, std::vector<BarRecord>> bars;
    std::map<std::string, double> fields;
    std::vector<std::function<void()>> pending;

    // A notify target that copies every message into `messages`.
    TaskNotifyTarget RecordingTarget() {
        TaskNotifyTarget target;
        target.send = [this](WPARAM code, LPARAM lParam) { return Record(static_cast<int>(code), lParam); };
        return target;
    }

private:
    // Copies what the message points at during the call, so the tests never need the sender's
    // records afterwards. The parameter is read as a record only for the three codes handled here;
    // for others just the code and the raw value are kept.
    LRESULT Record(int code, LPARAM lParam) {
        TaskMessage m;
        m.code = code;
        m.raw = lParam;
        if (code == kTaskStockDone || code == kTaskStockFailed) {
            const auto& r = *reinterpret_cast<const RelayRecord*>(lParam);
            m.passed = ProgressPassed(r);
            m.total = ProgressTotal(r);
            m.index = ProgressIndex(r);
            if (code == kTaskStockFailed) m.bars = ProgressBars(r);
            // The value record and each pointer in it may be null; the matching fields then keep
            // their defaults.
            if (const TaskValueRecord* v = ProgressValues(r)) {
                m.hasValues = true;
                m.sortValue = v->m_dValue;
                if (v->m_pStock) m.stock = v->m_pStock->GetCode().str();
                if (v->m_pBarValues) m.barValues = *v->m_pBarValues;
                if (v->m_pResults) m.results = *v->m_pResults;
            }
        } else if (code == kTaskColumns) {
            const auto& r = *reinterpret_cast<const RelayRecord*>(lParam);
            // A column message uses the progress fields for ids: index is the first id and total
            // the one after the last, so two columns from 11364 give 11364 and 11366.
            m.firstId = ProgressIndex(r);
            m.nextId = ProgressTotal(r);
            if (const TaskResultRecord* record = ColumnMessageRecord(r)) m.columns = record->m_columns;
        }
        messages.push_back(m);
        if (onMessage) onMessage(messages.back());
        return 0;
    }
};
