// The about box: the modules of a folder with their versions, and the
// picture-only box that any click closes.
#include "dialogs/tools/VerInfoDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ModuleVersions.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

// Filler on both sides means the record must be found by its marker, not at a fixed place. The
// zeros are added as single characters because a C string literal would end at the first one.
std::string ModuleBytes(const char* name, const char* version) {
    return std::string(100, 'x') + CORVEL_MODULE_VERSION_MARKER + '\0' + name + '\0' + version + '\0' +
           std::string(50, 'y');
}

TEST(VerInfoDlgTest, ModulesWithRecordsAreNumberedWithTheVersionAfterItsPrefix) {
    const std::string folder = testsupport::MakeScratchDir("about-modules");
    testsupport::WriteFileBytes(folder + "libAlpha.so", ModuleBytes("Alpha", "E012.1"));
    // A file without a record is left out and uses up no number, so libBeta.so is 2 and not 3.
    testsupport::WriteFileBytes(folder + "libBare.so", std::string(300, 'z'));  // no record
    testsupport::WriteFileBytes(folder + "libBeta.so", ModuleBytes("Beta", "xyz2.1"));
    const std::vector<CVerInfoDlg::ModuleRow> rows = CVerInfoDlg::ModuleRows(folder);
    ASSERT_EQ(2u, rows.size());
    // Named as they are on disk.
    EXPECT_STREQ("1、libAlpha.so", rows[0].name.GetString());
    // What remains of "E012.1" and "xyz2.1" without their first three characters is "2.1" in both.
    EXPECT_STREQ("2.1", rows[0].version.GetString());
    EXPECT_STREQ("2、libBeta.so", rows[1].name.GetString());
    EXPECT_STREQ("2.1", rows[1].version.GetString());

    std::vector<CString> versions;
    // The lower function keeps the whole version text. The "*.DLL" pattern finds the .so files
    // here, and a pattern that finds nothing returns false.
    EXPECT_TRUE(ListModuleVersions(folder + "*.DLL", versions, false));
    EXPECT_EQ((std::vector<CString>{"E012.1", "xyz2.1"}), versions);
    EXPECT_FALSE(ListModuleVersions(folder + "*.exe", versions, true));
}

TEST(VerInfoDlgTest, ThePictureBoxShowsOnlyThePictureAndAClickClosesIt) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CWinApp app("关于测试");
    const std::string home = testsupport::MakeScratchDir("about-picture");
    // Directory paths are cached, so they are cleared before the program folder moves; otherwise
    // an older folder could still be searched for the picture.
    ResetDirectoryCachesForTesting();
    SetProgramFolder(home.c_str());
    // The size matters, as the box must shrink or grow its client area to exactly 120 by 80.
    testsupport::WriteFileBytes(home + "Setting/about.bmp",
                                testsupport::Bmp24Bytes(120, 80, [](int x, int) { return x < 60 ? RGB(200, 0, 0) : RGB(0, 0, 200); }));
    using Box = testsupport::ScriptedModal<CVerInfoDlg>;
    Box box(CVerInfoDlg::IDD_PICTURE);
    CRect client;
    bool anyChildShown = false;
    box.step = [&](Box& d) {
        d.GetClientRect(&client);
        // Looked at inside the step, while the child windows exist; a single visible one is enough
        // to set the flag.
        for (CWnd* child = d.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            anyChildShown |= child->IsWindowVisible() != FALSE;
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "about-picture.png").c_str()));
        // Comes last because it closes the box. No cancel is sent here, so the click alone has to
        // end DoModal, and it does so with IDCANCEL.
        SimulateClick(&d, CPoint(30, 30));
    };
    EXPECT_EQ(IDCANCEL, box.DoModal());
    EXPECT_EQ(120, client.Width());
    EXPECT_EQ(80, client.Height());
    EXPECT_FALSE(anyChildShown);
}

}  // namespace
