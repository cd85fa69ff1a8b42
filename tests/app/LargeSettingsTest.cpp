/*
 * Checks how chart cycles are collected from a settings object that owns either one item or a list
 * of groups. The flags in m_wKind choose the source, and CollectCycles fills two parallel vectors,
 * one with the cycles and one with the period codes. Item and Groups build the owned parts that
 * the tests share.
 */
#include "app/LargeSettings.h"

#include <gtest/gtest.h>

namespace {

// Makes an item with its period code in m_wMarker. Count and unit matter for period 9, which takes
// its interval from the item; for the other periods used here the cycle follows from the code.
std::unique_ptr<CGroupItem> Item(int period, SHORT count = 0, SHORT unit = 0) {
    auto item = std::make_unique<CGroupItem>();
    item->m_wMarker = static_cast<WORD>(period);
    item->m_nCycle[0] = count;
    item->m_nCycle[1] = unit;
    return item;
}

// Two groups: {5-minute, own interval 3 x minute}, {} and {unknown '@', day}.
std::unique_ptr<CGroupList> Groups() {
    auto list = std::make_unique<CGroupList>();
    auto g1 = std::make_unique<CNamedGroup>();
    g1->m_items.push_back(Item(2));
    g1->m_items.push_back(Item(9, 3, 192));
    list->m_groups.push_back(std::move(g1));
    list->m_groups.push_back(std::make_unique<CNamedGroup>());
    auto g3 = std::make_unique<CNamedGroup>();
    g3->m_items.push_back(Item('@'));  // no period code yet: skipped
    g3->m_items.push_back(Item(6));
    list->m_groups.push_back(std::move(g3));
    return list;
}

}  // namespace

TEST(LargeSettings, ConstructedEmptyWithInitialisedStockSet) {
    CLargeSettings s;
    EXPECT_EQ(s.m_wKind, 0);
    EXPECT_EQ(s.m_lValue, 0);
    EXPECT_FALSE(s.m_pItem);
    // The stock set does not start as plain zeros, so zero-filling the settings would not give the
    // same state.
    EXPECT_EQ(s.m_stockSet.m_data.m_lParams[0], 1);
    EXPECT_EQ(s.m_stockSet.m_data.m_lParams[1], 1);
    EXPECT_EQ(s.m_stockSet.m_data.m_bytes[0], 65);
    CycleRecord c;
    int code = -1;
    EXPECT_FALSE(s.GetLastCycle(c, code));
}

TEST(LargeSettings, CollectsEveryGroupItemInOrderSkippingItemsWithoutCycle) {
    CLargeSettings s;
    s.m_wKind = CLargeSettings::kGroupList;
    s.m_pGroups = Groups();
    std::vector<CycleRecord> cycles;
    std::vector<int> codes;
    ASSERT_EQ(s.CollectCycles(cycles, codes), 3);
    ASSERT_EQ(cycles.size(), 3u);
    // The item '@' leaves no entry in either vector, so codes[i] still belongs to cycles[i]. The
    // empty group adds nothing.
    EXPECT_EQ(codes, (std::vector<int>{2, 9, 6}));
    EXPECT_EQ(cycles[0].m_wCount, 1);  // 5 minutes: one five-minute bar
    EXPECT_EQ(cycles[0].m_wUnit, 48);
    EXPECT_EQ(cycles[1].m_wCount, 3);  // multi period: the item's own interval
    EXPECT_EQ(cycles[1].m_wUnit, 192);
    EXPECT_EQ(cycles[2].m_wCount, 1);
    EXPECT_EQ(cycles[2].m_wUnit, 16);

    CycleRecord last;
    int code = 0;
    // The last cycle is the last one in collecting order: the day item of the third group.
    ASSERT_TRUE(s.GetLastCycle(last, code));
    EXPECT_EQ(code, 6);
    EXPECT_EQ(last.m_wUnit, 16);
}

TEST(LargeSettings, SingleItemWinsOverGroupsAndFallsBackWhenMissing) {
    CLargeSettings s;
    // Both flags are set and both parts are present, so only the order of preference decides: one
    // cycle from the item, none from the groups.
    s.m_wKind = CLargeSettings::kSingleItem | CLargeSettings::kGroupList;
    s.m_pGroups = Groups();
    s.m_pItem = Item(8);
    std::vector<CycleRecord> cycles;
    std::vector<int> codes;
    EXPECT_EQ(s.CollectCycles(cycles, codes), 1);
    EXPECT_EQ(cycles[0].m_wCount, 30);  // month: 30 day bars
    EXPECT_EQ(codes[0], 8);

    // Without the item the group list is used.
    s.m_pItem.reset();
    cycles.clear();
    codes.clear();
    EXPECT_EQ(s.CollectCycles(cycles, codes), 3);

    // Neither flag: nothing, even with parts present.
    s.m_wKind = 0;
    cycles.clear();
    EXPECT_EQ(s.CollectCycles(cycles, codes), 0);
}

TEST(LargeSettings, FreePartsDropsOwnedObjectsAndStocks) {
    CLargeSettings s;
    s.m_pItem = Item(6);
    s.m_pGroups = Groups();
    StockInfoRecord r{};
    r.m_code.SetCodeText("600000");
    std::map<CString, int> index;
    // AddStock takes the index map from its caller. FreeParts is not given this map, so the map
    // has to be dropped or cleared separately.
    s.m_stockSet.AddStock(&r, index);
    s.FreeParts();
    EXPECT_FALSE(s.m_pItem);
    EXPECT_FALSE(s.m_pGroups);
    EXPECT_EQ(s.m_stockSet.GetStockCount(), 0);
}
