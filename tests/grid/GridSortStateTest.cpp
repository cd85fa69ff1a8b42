#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "app/ColumnGroup.h"
#include "data/StockInfo.h"
#include "grid/GridSortState.h"
#include "grid/VqGridCtrl.h"

namespace {

// Stocks 600001.. with names, finance values kept by the test.
class GridSortStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* names[] = {"浦发银行", "邯郸钢铁", "齐鲁石化", "东风汽车"};
        for (int i = 0; i < 4; ++i) {
            auto stock = std::make_unique<StockInfo>();
            stock->m_code.m_wMarket = 0x1101;
            stock->m_code.SetCodeText(CString::Formatted("60000%d", 4 - i).GetString());
            std::memcpy(stock->m_szName, names[i], std::strlen(names[i]));
            m_stocks.push_back(std::move(stock));
        }
        GridSortState::SetFinanceLookupForTesting([this](const StockInfo& stock, int, double& value) {
            auto found = m_values.find(&stock);
            if (found == m_values.end()) return false;
            value = found->second;
            return true;
        });
        m_state.m_grid = &m_grid;  // one fixed row
    }
    void TearDown() override {
        GridSortState::SetFinanceLookupForTesting(nullptr);
        ReleaseColumnCatalogue();  // the grid built the process's column catalogue
    }
    GridSortState::Rows Rows() {
        GridSortState::Rows rows{nullptr};  // the header row's entry
        for (auto& stock : m_stocks) rows.push_back(stock.get());
        return rows;
    }
    std::vector<int> Order(const GridSortState::Rows& rows) {
        std::vector<int> order;
        for (StockInfo* row : rows) {
            int index = -1;
            for (size_t i = 0; i < m_stocks.size(); ++i)
                if (m_stocks[i].get() == row) index = static_cast<int>(i);
            order.push_back(index);
        }
        return order;
    }

    std::vector<std::unique_ptr<StockInfo>> m_stocks;
    std::map<const StockInfo*, double> m_values;
    CVqGridCtrl m_grid{0, 1, 1, 0};
    GridSortState m_state;
};

TEST_F(GridSortStateTest, FinanceSortsKeepTheirValuesUntilTheDirectionFlips) {
    m_values = {{m_stocks[0].get(), 3.0}, {m_stocks[1].get(), -2147483648.0}, {m_stocks[2].get(), 7.5}};
    // Stock 3 has no finance record: 0; stock 1's invalid marker: 0 too.
    GridSortState::Rows rows = Rows();
    const auto* values = m_state.SortRows(0, 0, &rows, 11151, 1);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(Order(rows)[0], -1);  // the fixed row's entry comes back null
    EXPECT_EQ(Order(rows), (std::vector<int>{-1, 1, 3, 0, 2}));
    EXPECT_TRUE(m_state.HasSortValues());
    EXPECT_EQ(m_state.GetSortValue(3, m_stocks[2].get()), 7.5);
    EXPECT_EQ(m_state.GetSortValue(3, m_stocks[0].get()), 0.0);  // another record
    EXPECT_EQ(m_state.GetSortValue(4, nullptr), 0.0);
    // Changed values reorder nothing at the same request; a flip uses the kept values.
    m_values[m_stocks[0].get()] = 100.0;
    m_state.SortRows(0, 0, &rows, 11151, 1);
    EXPECT_EQ(Order(rows), (std::vector<int>{-1, 1, 3, 0, 2}));
    m_state.SortRows(0, 0, &rows, 11151, 0);
    EXPECT_EQ(Order(rows), (std::vector<int>{-1, 2, 0, 1, 3}));
    // Another column takes the values anew.
    m_state.SortRows(0, 0, &rows, 11152, 0);
    EXPECT_EQ(Order(rows)[1], 0);
    m_state.Clear();
    EXPECT_FALSE(m_state.HasSortValues());
}

TEST_F(GridSortStateTest, NullRowsAreDroppedAndNameSortsRedone) {
    GridSortState::Rows rows = Rows();
    rows.push_back(nullptr);
    m_values = {{m_stocks[0].get(), 1.0}};
    ASSERT_NE(m_state.SortRows(0, 0, &rows, 11151, 1), nullptr);
    EXPECT_EQ(rows.size(), 5u);  // the null row sorted first and left out
    EXPECT_EQ(m_state.GetSortValue(0, nullptr), -2147483648.0);

    // Names in GBK byte order; nothing kept, so every request sorts.
    GridSortState::Rows named = Rows();
    EXPECT_EQ(m_state.SortRows(0, 0, &named, 10047, 1), nullptr);
    EXPECT_EQ(Order(named), (std::vector<int>{-1, 3, 1, 0, 2}));  // 东 邯 浦 齐
    EXPECT_EQ(m_state.Count(), 0);
    m_state.SortRows(0, 0, &named, 10047, 1);  // the fixed row's entry is taken off again first
    EXPECT_EQ(Order(named), (std::vector<int>{-1, 3, 1, 0, 2}));
    GridSortState::Rows coded = Rows();
    m_state.SortRows(0, 0, &coded, 10058, 1);
    EXPECT_EQ(Order(coded), (std::vector<int>{-1, 3, 2, 1, 0}));  // 600001 .. 600004
    EXPECT_EQ(m_state.SortRows(0, 0, nullptr, 10058, 1), nullptr);
    GridSortState::Rows empty;
    EXPECT_EQ(m_state.SortRows(0, 0, &empty, 11151, 1), nullptr);
}

}  // namespace
