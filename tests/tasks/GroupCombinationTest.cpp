/*
 * Checks the two steps that turn item signals into a verdict on a stock. CombineGroupSignals
 * merges the lists of one group's items, by shared date when its flag is true and by collecting
 * them when it is false; GroupsPass then judges the merged lists of the groups against their
 * spans. Dates are plain yyyymmdd numbers and an empty TaskDates sets no limit.
 */
#include "tasks/GroupCombination.h"

#include <gtest/gtest.h>

namespace {

TaskSignal On(int date) { return MakeSignal(date, 0, 1.0f); }

std::vector<int> Dates(const TaskSignalList& list) {
    std::vector<int> dates;
    for (const TaskSignal& s : list) dates.push_back(s.m_nDate);
    return dates;
}

TEST(GroupCombination, AllItemsNeedOneDateOneSufficesKeepsEvery) {
    const std::vector<ItemSignals> apart = {{false, {On(20240102)}}, {false, {On(20240103)}}};
    EXPECT_TRUE(CombineGroupSignals(apart, true, {}).empty());
    EXPECT_EQ(Dates(CombineGroupSignals(apart, false, {})), (std::vector<int>{20240102, 20240103}));

    const std::vector<ItemSignals> shared = {{false, {On(20240102), On(20240105)}},
                                             {false, {On(20240105)}}};
    EXPECT_EQ(Dates(CombineGroupSignals(shared, true, {})), (std::vector<int>{20240105}));

    const std::vector<ItemSignals> oneEmpty = {{false, {On(20240102)}}, {false, {}}};
    EXPECT_TRUE(CombineGroupSignals(oneEmpty, true, {}).empty());
}

// The wildcard adds no entry of its own when all items are needed; the result takes the other
// item's dates.
TEST(GroupCombination, WildcardMatchesEveryDate) {
    const std::vector<ItemSignals> items = {{true, {MakeWildcardSignal(3, 0)}},
                                            {false, {On(20240102), On(20240109)}}};
    const TaskSignalList results = CombineGroupSignals(items, true, {});
    EXPECT_EQ(Dates(results), (std::vector<int>{20240102, 20240109}));
}

TEST(GroupCombination, TaskDatesFilterAllButDataFieldsAndSingleItems) {
    const TaskDates dates{20240105, 20240110};
    const std::vector<ItemSignals> items = {{false, {On(20240102), On(20240107)}},
                                            {true, {MakeWildcardSignal(1, 0)}}};
    const TaskSignalList any = CombineGroupSignals(items, false, dates);
    ASSERT_EQ(any.size(), 2u);
    EXPECT_EQ(any[0].m_nDate, 20240107);
    EXPECT_TRUE(any[1].IsWildcard());
    // The wildcard agrees with both dates of the other item, and the task dates then drop
    // 20240102.
    EXPECT_EQ(Dates(CombineGroupSignals(items, true, dates)), (std::vector<int>{20240107}));
    // A single item is filtered later by the worker, not here.
    EXPECT_EQ(CombineGroupSignals({items[0]}, false, dates).size(), 2u);
}

TEST(GroupCombination, SpanWindowOfLaterGroup) {
    struct Case {
        int other;
        bool passes;
    };
    // Spans {2, 5} count back from the first group's 20240110: 10 - 5 = 5 and 10 - 2 = 8, so
    // 20240105 to 20240108 pass, both ends included.
    for (const Case& c : {Case{20240107, true}, Case{20240105, true}, Case{20240108, true},
                          Case{20240104, false}, Case{20240109, false}}) {
        const std::vector<TaskSignalList> results = {{On(20240110)}, {On(c.other)}};
        EXPECT_EQ(GroupsPass(results, {{}, {2, 5}}, {}), c.passes) << c.other;
    }
    // Across a month end by the calendar.
    EXPECT_TRUE(InSpanWindow(1, 3, 20240302, 20240228));
    // 2024 is a leap year, so 28 February lies three days before 2 March: a limit of 3 reaches it,
    // 2 does not.
    EXPECT_FALSE(InSpanWindow(1, 2, 20240302, 20240228));
}

TEST(GroupCombination, ZeroSpansTakeTaskDatesAsDayCounts) {
    // The dates are nine days apart, inside 5 to 10 but outside 1 to 8.
    const std::vector<TaskSignalList> results = {{On(20240110)}, {On(20240101)}};
    EXPECT_TRUE(GroupsPass(results, {{}, {0, 0}}, TaskDates{5, 10}));
    EXPECT_FALSE(GroupsPass(results, {{}, {0, 0}}, TaskDates{1, 8}));
}

TEST(GroupCombination, SingleGroupPassesWithAnyResult) {
    EXPECT_TRUE(GroupsPass({{On(20240110)}}, {{}}, {}));
    EXPECT_FALSE(GroupsPass({{}}, {{}}, {}));
    // A later group without signals fails the whole, even though the first group has one.
    EXPECT_FALSE(GroupsPass({{On(20240110)}, {}}, {{}, {2, 5}}, {}));
}

}  // namespace
