// The contract table: records keyed by their leading text in any letter
// case, a later record of a key replacing the earlier one, malformed files
// loading nothing and read again at the next lookup, read-only files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tasks/TradeContractTable.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Record(const char* code, uint8_t mark) {
    std::string bytes(TradeContractTable::kRecordSize, '\0');
    bytes.replace(0, std::strlen(code), code);
    bytes[100] = static_cast<char>(mark);
    return bytes;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = testsupport::MakeScratchDir("contracts") + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(TradeContractTableTest, ALaterRecordOfAKeyInAnyCaseReplacesTheEarlierOne) {
    TradeContractTable table;
    const std::string path = WriteFile("two.dat", Record("IF0912", 1) + Record("if0912", 2));
    EXPECT_EQ(table.Load(path.c_str()), 1);
    for (const char* code : {"IF0912", "if0912", "If0912"}) {
        const ContractRecord* found = table.Find(code);
        ASSERT_NE(found, nullptr) << code;
        EXPECT_EQ((*found)[100], 2) << "the second record";
    }
    EXPECT_EQ(table.Find("IF1001"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);
}

TEST(TradeContractTableTest, AMalformedFileLoadsNothingAndIsReadAgainLater) {
    TradeContractTable table;
    const std::string path = WriteFile("odd.dat", Record("IF0912", 1) + Record("IF1001", 2) + "x");
    EXPECT_EQ(table.Load(path.c_str()), 0);
    EXPECT_EQ(table.Find("IF0912"), nullptr);
    EXPECT_EQ(table.Load(WriteFile("empty.dat", "").c_str()), 0);
    EXPECT_EQ(table.Load((path + ".missing").c_str()), 0);
    // Mended on disk: the next load reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << Record("IF0912", 1);
    EXPECT_EQ(table.Load(path.c_str()), 1);
    EXPECT_NE(table.Find("if0912"), nullptr);
}

TEST(TradeContractTableTest, AReadOnlyFileLoads) {
    TradeContractTable table;
    const std::string path = WriteFile("readonly.dat", Record("IF0912", 7));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(table.Load(path.c_str()), 1);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(FindBacktestSignals(nullptr, "600000", 5, 0, 0), nullptr);
}

}  // namespace
