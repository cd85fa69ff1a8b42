// The shortcut-key table: key texts both ways, the maps the entries make,
// the file round trip and what a damaged file leaves.
#include "app/HotKeyTable.h"

#include <gtest/gtest.h>

#include <string>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class HotKeyTableTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        CloseRunLog();  // opened in an earlier test's folder
        ClearHotKeyTable();
    }
    void TearDown() override {
        ClearHotKeyTable();
        CloseRunLog();
        EnvironmentFixture::TearDown();
    }
    static HotKeyEntry& Add(int id, const char* name, HotKeyCode code, const char* text = "") {
        HotKeyEntry& entry = *HotKeyEntries().emplace_back(std::make_unique<HotKeyEntry>(id, name));
        entry.code = code;
        entry.text = text;
        return entry;
    }
    static std::string File(const char* name) { return (GetDirectory(DIR_SETTING) + name).str(); }
};

TEST(HotKeyCodeText, ParsesAndNamesKeysAsTyped) {
    struct Case {
        const char* text;
        uint16_t modifiers, key;
    } cases[] = {
        {"Ctrl", kHotKeyCtrl, 0x43},        // the word alone: Ctrl with its first letter
        {"Ctrl+", kHotKeyCtrl, 0},
        {"Ctrl + A", 0, 0x20},               // blanks are not trimmed
        {"Ctrl+F5", kHotKeyCtrl, 0x74},
        {"shift+alt+f12", kHotKeyShift | kHotKeyAlt, 0x7B},
        {"Shift+Z", kHotKeyShift, 0x5A},
        {"a", 0, 0x61},                      // no upper-casing
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        HotKeyCode code;
        code.ParseText(c.text);
        EXPECT_EQ(code.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(code.key, c.key) << c.text;
    }
    EXPECT_EQ(HotKeyCode({kHotKeyCtrl, 0x74}).GetText(), CString("Ctrl+F5"));
    EXPECT_EQ(HotKeyCode({kHotKeyCtrl | kHotKeyShift | kHotKeyAlt, 0x41}).GetText(), CString("Ctrl+Shift+Alt+A"));
    EXPECT_EQ(HotKeyCode().GetText(), CString());
    EXPECT_EQ(HotKeyCode({kHotKeyCtrl, 0x60}).GetText(), CString("Ctrl+")) << "number-pad 0 has no name";
    // Number-pad 1 is named "1", which reads back as the main keyboard's 1.
    EXPECT_EQ(HotKeyCode::GetKeyName(0x61), CString("1"));
    EXPECT_EQ(HotKeyCode::ParseKeyName(HotKeyCode::GetKeyName(0x61)), 0x31);
    EXPECT_EQ(HotKeyCode::GetKeyName(0x6A), CString(":"));
    EXPECT_EQ(HotKeyCode::GetKeyName(0x79), CString("F10"));
}

TEST_F(HotKeyTableTest, EntriesMakeTheMapsAndTheLaterEntryOfAKeyWins) {
    Add(0, "成交明细", {kHotKeyCtrl, 0x74}, "cjmx");
    Add(1, "分价表", {}, "");             // neither map
    Add(5, "自选板块", {kHotKeyCtrl, 0x74});
    RebuildHotKeyMaps();
    EXPECT_EQ(HotKeyCodeMap().size(), 1u);
    EXPECT_EQ(FindHotKeyAction(HotKeyCode{kHotKeyCtrl, 0x74}.LookupCode()), 5);
    EXPECT_EQ(HotKeyTextMap().size(), 1u);
    EXPECT_EQ(HotKeyTextMap().at("cjmx"), 0);
    EXPECT_EQ(FindHotKeyAction(HotKeyCode{0, 0x74}.LookupCode()), -1);
    // A changed key loses its old code once the maps are made again.
    HotKeyEntries()[2]->code = HotKeyCode{kHotKeyShift, 0x41};
    RebuildHotKeyMaps();
    EXPECT_EQ(FindHotKeyAction(HotKeyCode{kHotKeyCtrl, 0x74}.LookupCode()), 0);
    AddDefaultHotKeys();
    EXPECT_EQ(HotKeyEntries().size(), 3u) << "defaults only for an empty table";
    ClearHotKeyTable();
    AddDefaultHotKeys();
    ASSERT_EQ(HotKeyEntries().size(), 9u);
    EXPECT_EQ(HotKeyEntries()[4]->name, CString("日线/分时走势切换"));
    EXPECT_TRUE(HotKeyEntries()[8]->code.IsEmpty());
}

TEST_F(HotKeyTableTest, ASavedTableLoadsBackEqual) {
    Add(0, "成交明细", {kHotKeyCtrl, 0x74}, "cjmx");
    Add(3, "深证领先", {kHotKeyShift | kHotKeyAlt, 0x5A});
    Add(8, std::string(300, 'x').c_str(), {}, "longname");  // a name past the one-byte length
    const std::string path = File("键表");
    ASSERT_TRUE(LoadHotKeys(path.c_str(), 0));
    const auto texts = HotKeyTextMap();
    const auto codes = HotKeyCodeMap();
    ASSERT_TRUE(LoadHotKeys(path.c_str(), 1));
    ASSERT_EQ(HotKeyEntries().size(), 3u);
    EXPECT_EQ(HotKeyEntries()[1]->name, CString("深证领先"));
    EXPECT_EQ(HotKeyEntries()[1]->code, (HotKeyCode{kHotKeyShift | kHotKeyAlt, 0x5A}));
    EXPECT_EQ(HotKeyEntries()[2]->name.GetLength(), 300);
    EXPECT_EQ(HotKeyEntries()[0]->text, CString("cjmx"));
    EXPECT_EQ(HotKeyTextMap(), texts);
    EXPECT_EQ(HotKeyCodeMap(), codes);
    EXPECT_EQ(FindHotKeyAction(HotKeyCode{kHotKeyCtrl, 0x74}.LookupCode()), 0);
}

// A file written by another program may repeat a text or a code: the first
// pair stays.
TEST_F(HotKeyTableTest, ARepeatedPairOfTheFileKeepsTheFirstAction) {
    const std::string path = File("重复");
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        ar << LONG{0} << LONG{1} << LONG{0} << LONG{0};
        ar << DWORD{0};
        ar << DWORD{2} << CString("abc") << LONG{2} << CString("abc") << LONG{7};
        ar << DWORD{2} << DWORD{0x740008} << LONG{1} << DWORD{0x740008} << LONG{9};
    }
    ASSERT_TRUE(LoadHotKeys(path.c_str(), 1));
    EXPECT_EQ(HotKeyTextMap().at("abc"), 2);
    EXPECT_EQ(FindHotKeyAction(0x740008), 1);
}

// A cut file, or one whose count claims more than it holds, loads nothing,
// stays where it is and is named in the run log.
TEST_F(HotKeyTableTest, ADamagedFileLoadsNothingAndStays) {
    Add(0, "成交明细", {kHotKeyCtrl, 0x74});
    Add(1, "分价表", {kHotKeyCtrl, 0x75});
    const std::string path = File("键表");
    ASSERT_TRUE(LoadHotKeys(path.c_str(), 0));
    const std::string whole = testsupport::ReadFileBytes(path::ToNative(path));
    std::string forged = whole;
    forged[16] = '\xFF';  // the entry count's low byte
    forged[19] = '\x7F';
    for (const std::string& bytes : {whole.substr(0, 30), forged}) {
        testsupport::WriteFileBytes(path::ToNative(path), bytes);
        Add(4, "日线/分时走势切换", {0, 0x74});
        RebuildHotKeyMaps();
        EXPECT_FALSE(LoadHotKeys(path.c_str(), 1));
        EXPECT_TRUE(HotKeyEntries().empty());
        EXPECT_EQ(FindHotKeyAction(HotKeyCode{0, 0x74}.LookupCode()), -1);
        EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(path)), bytes) << "left in place";
    }
    CloseRunLog();
    EXPECT_NE(ReadSetting("runlog.dat").find("键表"), std::string::npos);
}

}  // namespace
