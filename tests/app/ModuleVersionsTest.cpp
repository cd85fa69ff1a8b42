/*
 * Checks the scan for version records embedded in program files. The tests write files with and
 * without a record into a scratch folder, then either list the whole folder with
 * ScanModuleVersions or read one file with ReadModuleVersionRecord. Which files are listed depends
 * on the kind of file as well as on the record.
 */
#include "app/ModuleVersions.h"

#include <gtest/gtest.h>

#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds marker, name and version, each ended by a zero byte. The zeros are added as single
// characters, since a string literal "\0" would add nothing.
std::string Record(const std::string& name, const std::string& version) {
    return std::string(CORVEL_MODULE_VERSION_MARKER) + '\0' + name + '\0' + version + '\0';
}

TEST(ModuleVersionsTest, RecordsAreFoundAnywhereAndListedUnderSystemNames) {
    const std::string folder = testsupport::MakeScratchDir("modules");
    // A record across the scanner's 1 MiB reading pieces.
    const std::string padding((1 << 20) - 20, 'x');
    testsupport::WriteFileBytes(folder + "Main.exe", padding + Record("corvelstar.exe", "E018.00.03.20"));
    testsupport::WriteFileBytes(folder + "libComp.so", "ELF" + Record("Comp.dll", "E014.00.03.20") + "tail");
    testsupport::WriteFileBytes(folder + "libZip.so", "no record here");
    testsupport::WriteFileBytes(folder + "libShort.so", Record("Short.dll", "E01"));
    testsupport::WriteFileBytes(folder + "some_tests", Record("some_tests.exe", "E011.0"));  // not the running program
    testsupport::WriteFileBytes(folder + "notes.txt", Record("notes.txt", "E011.0"));
    const auto modules = ScanModuleVersions(path::FromNative(folder));
    // Three of six files are listed: libZip.so has no record, and some_tests and notes.txt are
    // left out in spite of theirs. Main.exe appears under its file name, not the recorded
    // corvelstar.exe, and comes first.
    ASSERT_EQ(modules.size(), 3u);
    EXPECT_EQ(modules[0].m_strName, "Main.exe");
    EXPECT_EQ(modules[0].m_strVersion, "E018.00.03.20");
    EXPECT_EQ(modules[1].m_strName, "Comp.dll");
    EXPECT_EQ(modules[1].m_strVersion, "E014.00.03.20");
    EXPECT_EQ(modules[2].m_strName, "Short.dll");
    EXPECT_EQ(modules[2].m_strVersion, "E01");
}

TEST(ModuleVersionsTest, CutRecordsAndOverlongTextsStayInBounds) {
    const std::string folder = testsupport::MakeScratchDir("modules-cut");
    // The file ends inside the record, right after the name and without its zero byte. The name is
    // still accepted and the version stays empty.
    testsupport::WriteFileBytes(folder + "a", std::string(CORVEL_MODULE_VERSION_MARKER) + '\0' + "Cut.exe");
    testsupport::WriteFileBytes(folder + "b", Record(std::string(200, 'n'), std::string(40, '9')));
    std::string name, version;
    ASSERT_TRUE(ReadModuleVersionRecord(path::FromNative(folder + "a"), name, version));
    EXPECT_EQ(name, "Cut.exe");
    EXPECT_EQ(version, "");
    ASSERT_TRUE(ReadModuleVersionRecord(path::FromNative(folder + "b"), name, version));
    // Names are cut at 63 bytes and versions at 15; an overlong text does not make the record
    // fail.
    EXPECT_EQ(name.size(), 63u);
    EXPECT_EQ(version.size(), 15u);
    EXPECT_FALSE(ReadModuleVersionRecord(path::FromNative(folder + "missing"), name, version));
}

}  // namespace
