/*
 * Checks the reading side of the finance history: field codes to item ids, item ids to values,
 * searches by date, and the loading of a stock's file into a FinanceStore. The same searches are
 * also run on a raw ByteBuffer of records. Test records carry values that count up from a chosen
 * number, so an expected result shows which value was read. The last test covers the separate
 * record of current figures, whose ids are numbered differently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/FormulaNumber.h"
#include "data/FinanceHistory.h"
#include "data/FinanceRecord.h"
#include "tests/support/TestSupport.h"

namespace {

// The file bytes of one history record: value i = first + i.
std::string RecordBytes(const char* code, int32_t date, float first) {
    FinanceHistoryRecord r{};
    std::memcpy(r.m_szCode, code, std::min<size_t>(6, std::strlen(code)));
    r.m_nReportDate = date;
    r.m_nStamp = 1;
    for (int i = 0; i < kFinanceHistoryValueCount; ++i) r.m_fValues[i] = first + static_cast<float>(i);
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Copies whole records out of the bytes; the division drops a remainder shorter than a record.
std::vector<FinanceHistoryRecord> RecordsOf(const std::string& bytes) {
    std::vector<FinanceHistoryRecord> records(bytes.size() / sizeof(FinanceHistoryRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(FinanceHistoryRecord));
    return records;
}

// The records are given in the order of dates, so with rising dates an index expected by a test is
// the place in that list.
FinanceStore StoreOf(const std::vector<int32_t>& dates) {
    std::string bytes;
    for (int32_t d : dates) bytes += RecordBytes("600000", d, 0);
    std::vector<FinanceHistoryRecord> records = RecordsOf(bytes);
    FinanceStore store;
    store.Assign("600000", std::move(records));
    return store;
}

TEST(FinanceHistoryTest, FieldCodes) {
    // Has to be built before names are resolved. A code gives 50000 plus its index; case and
    // surrounding blanks do not matter, and digits count up to the first other character, so 7abc
    // gives 50007. Numbers outside 0 to 999 give -1, like unknown names.
    BuildFinanceFieldTable();
    const struct {
        const char* text;
        int id;
    } cases[] = {
        {"ZGB", 50000},  {"ltag", 50005}, {" MGSY ", 50081}, {"JZCSYL", 50092}, {"ZZCZZHANGL", 50112},
        {"YLZD3", 50117}, {"RQ", 50118},  {" 12 ", 50012},   {"7abc", 50007},   {"999", 50999},
        {"1000", -1},     {"-5", -1},     {"", -1},          {"NOSUCH", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveFinanceFieldCode(c.text), c.id) << c.text;
}

TEST(FinanceHistoryTest, ItemValues) {
    // Value i is 10 + i, so item 50117 reads 10 + 117 = 127. The next id, 50118, is the report
    // date, and 50119 lies beyond the items.
    const std::string bytes = RecordBytes("600000", 20040630, 10);
    std::vector<FinanceHistoryRecord> records = RecordsOf(bytes);
    EXPECT_EQ(GetFinanceHistoryValue(&records[0], 50000), 10.0);
    EXPECT_EQ(GetFinanceHistoryValue(&records[0], 50117), 127.0);
    EXPECT_EQ(GetFinanceHistoryValue(&records[0], 50118), 20040630.0);
    EXPECT_EQ(GetFinanceHistoryValue(&records[0], 50119), UnsetFormulaValue);
    EXPECT_EQ(GetFinanceHistoryValue(nullptr, 50000), UnsetFormulaValue);
}

TEST(FinanceHistoryTest, DateSearches) {
    // The absent date 20040815 falls between records 1 and 2, so the first kind of search gives 2
    // and an exact one gives -1. The two -1 arguments set no bounds.
    const FinanceStore store = StoreOf({20040331, 20040630, 20040930});
    // Binary: exact, else the first record after the date.
    EXPECT_EQ(store.FindDate(20040815, -1, -1, true, false), 2);
    EXPECT_EQ(store.FindDate(20040630, -1, -1, true, false), 1);
    // Sorted and linear: exact only.
    EXPECT_EQ(store.FindDate(20040815, -1, -1, false, true), -1);
    EXPECT_EQ(store.FindDate(20040930, -1, -1, false, true), 2);
    EXPECT_EQ(store.FindDate(20040331, -1, -1, false, false), 0);
    // With no records there is none after the date either, so even the inexact search gives -1.
    EXPECT_EQ(FinanceStore().FindDate(20040331, -1, -1, true, false), -1);

    int first = 0, end = 0;
    // A range stops before end, so 2 to 3 is one record.
    store.FindRange(-1, -1, &first, &end);  // the newest record
    EXPECT_EQ(first, 2);
    EXPECT_EQ(end, 3);
    store.FindRange(20040630, 20040630, &first, &end);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(end, 2);
    store.FindRange(0, 0, &first, &end);  // everything
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 3);
    // From the report in force at the start (the last one probed) up to
    // the end date's record, which the range leaves out.
    store.FindRange(20040401, 20040930, &first, &end);
    // 20040401 lies between records 0 and 1, so the report in force is the one of 20040331 and the
    // range begins at 0. The end date is record 2, which gives an end of 2.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 2);
}

TEST(FinanceHistoryTest, ReadsTheStockFileSorted) {
    const std::string dir = testsupport::MakeScratchDir("finhistory");
    SetProgramFolder(dir.c_str());
    // The newer record is written first, so a load that kept the order of the file would fail the
    // date check below.
    testsupport::WriteFileBytes(dir + "FinancialData/600456.dat",
                                RecordBytes("600456", 20050630, 2) + RecordBytes("600456", 20041231, 1));
    testsupport::WriteFileBytes(dir + "FinancialData/600457.dat", RecordBytes("600457", 20050630, 2).substr(1));
    FinanceStore store;
    ASSERT_TRUE(store.Load("003456"));  // 003xxx reads the file of 600xxx
    // The store answers with the code it was asked for, although the records came from 600456.dat.
    EXPECT_EQ(store.GetCode(), "003456");
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(int32_t{store.GetRecord(0)->m_nReportDate}, 20041231);  // a copy: the record is packed
    EXPECT_EQ(store.GetRecord(2), nullptr);
    EXPECT_FALSE(store.Load("600457"));  // 485 bytes
    // The two records loaded before must be gone, or a failed load would leave another stock's
    // history in place.
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_FALSE(store.Load("600999"));
}

TEST(FinanceHistoryTest, BufferOperations) {
    const std::string bytes = RecordBytes("600000", 20050630, 0) + RecordBytes("600000", 19701231, 0) +
                              RecordBytes("600000", 20041231, 0);
    ByteBuffer buffer;
    // 3 * 486 - 1 = 1457 bytes hold two whole records.
    buffer.Append(bytes.data(), static_cast<int>(bytes.size()) - 1);  // a partial record is not counted
    EXPECT_EQ(CountFinanceHistory(buffer), 2);
    EXPECT_EQ(GetFinanceHistoryRecord(buffer, 2), nullptr);
    EXPECT_EQ(GetFinanceHistoryRecord(buffer, -1), nullptr);
    // The first record decides: its code and a date from 19710101 on.
    EXPECT_FALSE(LacksFinanceHistory(buffer, "600000"));
    // An empty code matches the records of whichever stock is there, but an empty buffer lacks
    // history even then.
    EXPECT_FALSE(LacksFinanceHistory(buffer, ""));
    EXPECT_TRUE(LacksFinanceHistory(buffer, "600001"));
    EXPECT_TRUE(LacksFinanceHistory(ByteBuffer(), ""));
    // Freed first, since Append adds behind what the buffer already holds.
    buffer.Free();
    buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
    SortFinanceHistory(buffer);
    EXPECT_EQ(int32_t{GetFinanceHistoryRecord(buffer, 0)->m_nReportDate}, 19701231);
    EXPECT_EQ(int32_t{GetFinanceHistoryRecord(buffer, 2)->m_nReportDate}, 20050630);
    EXPECT_TRUE(LacksFinanceHistory(buffer, "600000"));  // 19701231 is too early
    EXPECT_EQ(FindFinanceHistoryDate(buffer, 20041231, -1, -1, false, true), 1);
    // The first bound is where the search begins: from 2 on, the record at 1 is not found.
    EXPECT_EQ(FindFinanceHistoryDate(buffer, 20041231, 2, -1, false, true), -1);
    // Dates sort as signed numbers, as the searches read them: a damaged
    // negative date comes first, where a binary search looks for it.
    const std::string damaged = bytes + RecordBytes("600000", -5, 0);
    buffer.Free();
    buffer.Append(damaged.data(), static_cast<int>(damaged.size()));
    // Compared as unsigned numbers, -5 would be larger than the other dates and end up last.
    SortFinanceHistory(buffer);
    EXPECT_EQ(int32_t{GetFinanceHistoryRecord(buffer, 0)->m_nReportDate}, -5);
    EXPECT_EQ(FindFinanceHistoryDate(buffer, -5, -1, -1, true, true), 0);
}

// Each value equals its index, so a result names the index that was read. The ids form two runs:
// 11151 to 11159 read index id - 11149, and 11172 to 11199 read id - 11161. The ids tested between
// the runs and behind the second give the invalid value.
TEST(FinanceHistoryTest, CurrentFinanceRecordAccessors) {
    FinanceRecord record{};
    record.m_nFlag = 1;
    for (int i = 0; i < kFinanceRecordValueCount; ++i) record.m_fValues[i] = static_cast<float>(i);
    const struct {
        int id;
        double value;
    } ids[] = {{11151, 2}, {11157, 8}, {11159, 10}, {11160, InvalidFormulaValue}, {11171, InvalidFormulaValue},
               {11172, 11}, {11199, 38}, {11200, InvalidFormulaValue}};
    for (const auto& c : ids) EXPECT_EQ(GetFinanceFieldValue(&record, c.id), c.value) << c.id;
    // The argument is one below the index, so -1 reads value 0 and 37 reads value 38. -2 and 38
    // fall outside on either side.
    EXPECT_EQ(GetFinanceFloatAt(&record, -1), 0);
    EXPECT_EQ(GetFinanceFloatAt(&record, 1), 2);  // FINANCE(1): total capital
    EXPECT_EQ(GetFinanceFloatAt(&record, 37), 38);
    EXPECT_EQ(GetFinanceFloatAt(&record, 38), InvalidFormulaValue);
    EXPECT_EQ(GetFinanceFloatAt(&record, -2), InvalidFormulaValue);
}

}  // namespace
