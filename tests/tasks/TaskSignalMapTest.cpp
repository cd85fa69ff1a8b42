/*
 * Exercises the shared map from stock codes to signal lists: which list wins, what a lookup finds,
 * and filling it from a second thread. The map and the fallback source are global, so the fixture
 * clears both after each test.
 */
#include "tasks/TaskSignalMap.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

class TaskSignalMapTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClearSignalMap(false);
        SetSelectionSignalSource(nullptr);
    }
};

TEST_F(TaskSignalMapTest, FirstListOfACodeIsKept) {
    AddStockSignals("600000", {MakeSignal(20240102, 1, 5.0f)});
    AddStockSignals("600000", {MakeSignal(20240103, 2, 6.0f), MakeSignal(20240104, 3, 7.0f)});
    const auto found = FindStockSignals("600000");
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].m_nDate, 20240102);
    EXPECT_FALSE(FindStockSignals("000001").has_value());
    // A null code is an ordinary miss.
    EXPECT_FALSE(FindStockSignals(nullptr).has_value());
    ClearSignalMap(false);
    EXPECT_EQ(SignalMapCount(), 0);
    EXPECT_FALSE(FindStockSignals("600000").has_value());
}

TEST_F(TaskSignalMapTest, SelectionSignalsFallBackToTheMonitor) {
    // The source is asked for codes the map lacks: 000001 comes from the map, 000002 from here,
    // and 000003 from neither.
    SetSelectionSignalSource([](const char* code) -> std::optional<TaskSignalList> {
        if (std::string(code) == "000002") return TaskSignalList{MakeSignal(20240105, 0, 1.0f)};
        return std::nullopt;
    });
    AddStockSignals("000001", {MakeSignal(20240102, 0, 1.0f)});
    EXPECT_EQ(FindSelectionSignals("000001")->at(0).m_nDate, 20240102);
    EXPECT_EQ(FindSelectionSignals("000002")->at(0).m_nDate, 20240105);
    EXPECT_FALSE(FindSelectionSignals("000003").has_value());
}

TEST_F(TaskSignalMapTest, ReadersGetCopiesWhileAWorkerFills) {
    std::thread worker([] {
        for (int i = 0; i < 2000; ++i) AddStockSignals(std::to_string(i).c_str(), TaskSignalList(3, MakeSignal(i, i, 1.0f)));
    });
    for (int i = 0; i < 2000; ++i)
        if (auto list = FindStockSignals(std::to_string(i).c_str())) {
            // A reader may come before the worker, so a miss is accepted, but a list that is found
            // must be complete.
            EXPECT_EQ(list->size(), 3u);
        }
    worker.join();
    EXPECT_EQ(SignalMapCount(), 2000);
}

}  // namespace
