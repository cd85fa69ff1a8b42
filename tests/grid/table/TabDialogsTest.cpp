// A user's tab set written for a market replaces the shipped one for the
// table windows and for the pages that read a tab's definition.
#include <gtest/gtest.h>

#include <vector>

#include "grid/table/TableBaseWnd.h"
#include "chart/framework/TableWindowOps.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

using TabDialogsTest = EnvironmentFixture;

TEST_F(TabDialogsTest, AUsersSetReplacesTheShippedOne) {
    WriteSetting("ReportTab.ini", "[2000]\r\n港股=82;100;2101;\r\n创业板=82;100;2201;\r\n");
    EXPECT_EQ(ReadReportTabSet("2000"), (std::vector<CString>{"港股=82;100;2101;", "创业板=82;100;2201;"}));
    ASSERT_TRUE(WriteUserReportTabSet("2000", {"港股=82;100;2101;", "no value", "主板=82;100;2102;"}));
    EXPECT_EQ(ReadSetting("ReportTabUsr.ini"), "[2000]\r\n港股=82;100;2101;\r\n主板=82;100;2102;\r\n");
    EXPECT_EQ(ReadReportTabSet("2000"), (std::vector<CString>{"港股=82;100;2101;", "主板=82;100;2102;"}));
    // The pages read a block's tab definition through the table operations.
    TableWindowOps previous = SetTableWindowOps({});
    InstallTableWindowOps();
    const auto definition = GetTableWindowOps().reportTabDefinition;
    SetTableWindowOps(std::move(previous));
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition("2000", "主板"), CString("82;100;2102;"));
    EXPECT_TRUE(definition("2000", "创业板").IsEmpty()) << "the user's set stands alone";
    EXPECT_TRUE(definition("2000", "主").IsEmpty());
}

}  // namespace
