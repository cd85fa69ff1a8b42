/*
 * Checks the workspace file, an INI text in which a section is a workspace and its keys are that
 * workspace's pages. A test fills the file, either as raw text or through the edit calls, and then
 * compares the names read back or the whole text. Comparing the whole text also fixes the order of
 * sections and rows, and shows that a refused edit wrote nothing. The page registry matters only
 * for listing: it decides which page names count as known.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/PageRecord.h"
#include "pages/PageRegistry.h"
#include "pages/WorkspaceFile.h"
#include "platform/Path.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

// A registry that knows the pages 日线 and 分时 (each with its page file),
// and a workspace file in the scratch Setting folder.
class WorkspaceFileTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        const std::string self = path::ToNative(GetDirectory(DIR_SELF_DIR).view());
        std::filesystem::create_directories(self);
        testsupport::WriteFileBytes(path::ToNative((GetDirectory(DIR_SELF_DIR) + kPageRegistryFile).view()),
                                    "[日线]\r\n页面ID=26043\r\n[分时]\r\n页面ID=26043\r\n");
        for (const char* page : {"日线", "分时"})
            testsupport::WriteFileBytes(path::ToNative(GetPageFilePath(page).view()), "page");
        m_registry.emplace();  // both name their files in the scratch folders made above
        m_workspaces.emplace();
    }
    // Copies the names to std::string so that a whole list can be compared with a Strings literal
    // in one expectation.
    static std::vector<std::string> Texts(const std::vector<CString>& names) {
        std::vector<std::string> texts;
        for (const CString& name : names) texts.emplace_back(name.view());
        return texts;
    }
    std::string File() const { return ReadSetting(kWorkspaceFile); }

    CPageRegistry& registry() { return *m_registry; }
    CWorkspaceFile& workspaces() { return *m_workspaces; }
    // Optional so that construction waits for SetUp; plain members would be built with the fixture
    // object, before the scratch folders exist.
    std::optional<CPageRegistry> m_registry;
    std::optional<CWorkspaceFile> m_workspaces;
};

using Strings = std::vector<std::string>;

TEST_F(WorkspaceFileTest, FileLiesInTheSettingFolder) {
    EXPECT_EQ(std::string(workspaces().GetFileName().view()), SettingPath(kWorkspaceFile));
    EXPECT_TRUE(workspaces().Names().empty());
    EXPECT_TRUE(workspaces().ListPages("甲", registry()).empty());
}

TEST_F(WorkspaceFileTest, ListingSkipsOnlyTheLeadingUnknownPages) {
    WriteSetting(kWorkspaceFile,
                 "[甲]\r\n旧页=旧页\r\n空值=\r\n=日线\r\n日线=日线\r\n另一旧页=另一旧页\r\n分时=分时\r\n[乙]\r\n乙=乙\r\n");
    EXPECT_EQ(Texts(workspaces().Names()), (Strings{"甲", "乙"}));
    // 旧页, the row without a value and the row without a key all come before 日线, the first known
    // page, and are dropped. 另一旧页 is just as unknown but follows a known page, so it stays.
    EXPECT_EQ(Texts(workspaces().ListPages("甲", registry())), (Strings{"日线", "另一旧页", "分时"}));
    // A workspace of unknown pages only (a new one holds its own name) lists nothing.
    EXPECT_TRUE(workspaces().ListPages("乙", registry()).empty());
    EXPECT_TRUE(workspaces().ListPages("", registry()).empty());
}

TEST_F(WorkspaceFileTest, AddAndDeleteWorkspaces) {
    EXPECT_TRUE(workspaces().AddWorkspace("Work"));
    EXPECT_FALSE(workspaces().AddWorkspace("WORK"));  // taken, in any letter case
    EXPECT_FALSE(workspaces().AddWorkspace(""));
    EXPECT_TRUE(workspaces().AddWorkspace("乙"));
    // A new workspace starts with one row that holds its own name, and the two refused calls left
    // no trace.
    EXPECT_EQ(File(), "[Work]\r\nWork=Work\r\n[乙]\r\n乙=乙\r\n");
    EXPECT_TRUE(workspaces().Exists("work"));
    EXPECT_TRUE(workspaces().DeleteWorkspace("Work"));
    EXPECT_EQ(Texts(workspaces().Names()), (Strings{"乙"}));
    EXPECT_FALSE(workspaces().Exists("Work"));
}

TEST_F(WorkspaceFileTest, RenameMovesEveryKeyAndRefusesATakenName) {
    // 日线=x has a value that differs from its key, so the rename below shows which of the two is
    // carried over.
    WriteSetting(kWorkspaceFile, "[甲]\r\n日线=x\r\n分时=分时\r\n[乙]\r\n乙=乙\r\n");
    const std::string before = File();
    EXPECT_EQ(workspaces().RenameWorkspace("甲", "乙"), CWorkspaceFile::RenameResult::NameExists);
    EXPECT_EQ(File(), before);  // the two are not merged
    // A workspace's own name is not reported as taken: this case gives Unchanged, not NameExists.
    EXPECT_EQ(workspaces().RenameWorkspace("乙", "乙"), CWorkspaceFile::RenameResult::Unchanged);
    EXPECT_EQ(workspaces().RenameWorkspace("无", "丙"), CWorkspaceFile::RenameResult::Failed);
    EXPECT_EQ(File(), before);

    EXPECT_EQ(workspaces().RenameWorkspace("甲", "丙"), CWorkspaceFile::RenameResult::Renamed);
    // The renamed section now stands last, after 乙, and 日线=x has become 日线=日线: the key is kept and
    // the value is written anew from it.
    EXPECT_EQ(File(), "[乙]\r\n乙=乙\r\n[丙]\r\n日线=日线\r\n分时=分时\r\n");
    EXPECT_EQ(Texts(workspaces().Names()), (Strings{"乙", "丙"}));
}

TEST_F(WorkspaceFileTest, CaseOnlyRenameChangesNothing) {
    WriteSetting(kWorkspaceFile, "[Work]\r\n日线=日线\r\n");
    // Names match in any letter case, so WORK is the workspace's own name; the file keeps the old
    // spelling.
    EXPECT_EQ(workspaces().RenameWorkspace("Work", "WORK"), CWorkspaceFile::RenameResult::Unchanged);
    EXPECT_EQ(File(), "[Work]\r\n日线=日线\r\n");
}

TEST_F(WorkspaceFileTest, PagesAreAddedOnceRemovedAndReordered) {
    ASSERT_TRUE(workspaces().AddWorkspace("甲"));
    EXPECT_EQ(workspaces().AddPage("甲", "日线"), 1);
    EXPECT_EQ(workspaces().AddPage("甲", "分时"), 1);
    EXPECT_EQ(workspaces().AddPage("甲", "日线"), 0);  // listed already: no second row
    EXPECT_EQ(File(), "[甲]\r\n甲=甲\r\n日线=日线\r\n分时=分时\r\n");

    // The saved list replaces the section's rows. The second 分时 and the empty name are dropped,
    // and the row 甲=甲 goes because the list does not hold it.
    EXPECT_TRUE(workspaces().SaveOrder("甲", {"分时", "日线", "分时", ""}));
    EXPECT_EQ(File(), "[甲]\r\n分时=分时\r\n日线=日线\r\n");
    EXPECT_EQ(Texts(workspaces().ListPages("甲", registry())), (Strings{"分时", "日线"}));

    EXPECT_TRUE(workspaces().RemovePage("甲", "分时"));
    // The row is already gone, and removing a page that is not listed reports false.
    EXPECT_FALSE(workspaces().RemovePage("甲", "分时"));
    EXPECT_EQ(File(), "[甲]\r\n日线=日线\r\n");
}

}  // namespace
