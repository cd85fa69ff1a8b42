/*
 * Exercises saving formula maps to a library file and loading them back, where the first argument
 * selects the direction: 1 saves, 0 loads. The fixture gives each test two fresh maps and a
 * scratch folder, and its callbacks record what they are told in globals that are cleared before
 * every test. The tests cover the round trip, replacing entries that exist already, damaged files
 * that must change nothing, and the default file name.
 */
#include "formula/SaveLoadFormulaLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {

// The caller owns the result until it is put into a map; the maps are emptied and destroyed in
// TearDown.
CExpValue* MakeFormulaValue(const char* name, const char* text, DWORD flags = 0) {
    auto* formula = new CExpression;
    formula->SetName(name);
    formula->m_byType = CExpression::kIndicator;
    formula->SetTextWithEndMark(text);
    formula->SetFlags(flags);
    auto* value = new CExpValue;
    value->SetValuePtr(formula);
    return value;
}

CString TextOf(CExpressionMap* map, const char* key) {
    CExpValue* value = nullptr;
    if (!map->Lookup(key, value) || !value->GetFormula()) return "<none>";
    const CString text = value->GetFormula()->GetText();
    return CString(text.view().substr(0, text.GetLength() >= 2 ? text.GetLength() - 2 : 0));  // without end mark
}

// The callbacks are lambdas without captures, so they can report only through globals.
std::vector<std::string> g_names;
int g_loaded = 0;
std::vector<int> g_entryCodes;

class SaveLoadFormulaLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testsupport::MakeScratchDir("export-file");
        file = path::FromNativeToSystem(folder + "lib.exp");
        g_names.clear();
        g_loaded = 0;
        g_entryCodes.clear();
    }
    void TearDown() override {
        DestroyMap(source, TRUE);
        DestroyMap(target, TRUE);
    }
    int Save(CExpressionMap* map, const std::string& path) {
        return SaveLoadFormulaLibrary(1, &map, nullptr, nullptr, nullptr, path.c_str(), nullptr,
                                      [](void*, CArchive*, int code) { g_entryCodes.push_back(code); });
    }
    int Load(CExpressionMap* map, const std::string& path) {
        return SaveLoadFormulaLibrary(
            0, &map, nullptr, nullptr, [](const char* name) { g_names.emplace_back(name); }, path.c_str(),
            [](void*, void*, void*, int code) { return g_loaded += code == 43; },
            [](void*, CArchive*, int code) { g_entryCodes.push_back(code); });
    }
    void FillSource() {
        // Flags 1 and 3 have bit 0 set and 0 does not, so two of the three formulas count as
        // loaded in the callback.
        source->SetAtOrdered("1MA5", MakeFormulaValue("MA5", "MA(CLOSE,5)", 1));
        source->SetAtOrdered("1UP", MakeFormulaValue("UP", "CLOSE>OPEN"));
        source->SetAtOrdered("1KD", MakeFormulaValue("KD", "LLV(LOW,9)", 3));
    }

    std::string folder;
    std::string file;
    CExpressionMap* source = new CExpressionMap;
    CExpressionMap* target = new CExpressionMap;
};

TEST_F(SaveLoadFormulaLibraryTest, ThreeFormulasRoundTripWithTheirCallbacks) {
    EXPECT_EQ(Save(source, file), 0);  // empty map: nothing written
    EXPECT_FALSE(std::filesystem::exists(folder + "lib.exp"));

    FillSource();
    ASSERT_EQ(Save(source, file), 1);
    EXPECT_EQ(g_entryCodes, (std::vector<int>{45, 45, 45}));
    // A second save over the existing file must give the same bytes, so the output depends on
    // nothing but the map.
    const std::string bytes = testsupport::ReadFileBytes(folder + "lib.exp");
    ASSERT_EQ(Save(source, file), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "lib.exp"), bytes);
    // Only the file itself is left in the folder: no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // The codes of the two saves are dropped first, so that only those of the load are compared.
    g_entryCodes.clear();
    ASSERT_EQ(Load(target, file), 1);
    // Names arrive in the order in which the entries were added to the map.
    EXPECT_EQ(g_names, (std::vector<std::string>{"1MA5", "1UP", "1KD"}));
    EXPECT_EQ(g_loaded, 2);  // flag bit 0 set on MA5 and KD
    EXPECT_EQ(g_entryCodes, (std::vector<int>{43, 43, 43}));
    ASSERT_EQ(target->GetCount(), 3);
    EXPECT_EQ(TextOf(target, "1MA5"), TextOf(source, "1MA5"));
    EXPECT_EQ(TextOf(target, "1UP"), TextOf(source, "1UP"));
    EXPECT_EQ(TextOf(target, "1KD"), TextOf(source, "1KD"));
}

TEST_F(SaveLoadFormulaLibraryTest, LoadedNamesReplaceEntriesAndTheLaterOfTwiceWins) {
    CExpValue* first = MakeFormulaValue("A", "1");
    CExpValue* second = MakeFormulaValue("A", "2");
    // The file is written by hand, because a map holds each key once and could not save the same
    // name twice. The layout is a count, then a key and a serialized value for each entry.
    CMemFile memory;
    {
        // The block closes the archive, which writes out its buffer, before the bytes are read
        // from memory.
        CArchive ar(&memory, CArchive::store);
        ar << static_cast<LONG>(2) << CString("1A");
        first->Serialize(ar);
        ar << CString("1A");
        second->Serialize(ar);
    }
    // These two never went into a map, so they are deleted here.
    delete first;
    delete second;
    testsupport::WriteFileBytes(folder + "lib.exp", memory.bytes());
    target->SetAtOrdered("1A", MakeFormulaValue("A", "old"));
    target->SetAtOrdered("1B", MakeFormulaValue("B", "kept"));
    ASSERT_EQ(Load(target, file), 1);
    // The old entry is replaced, not added to, and 1B, which the file does not mention, survives.
    EXPECT_EQ(target->GetCount(), 2);
    EXPECT_EQ(TextOf(target, "1A"), "2");
    EXPECT_EQ(TextOf(target, "1B"), "kept");
}

TEST_F(SaveLoadFormulaLibraryTest, DamagedOrMissingFilesLeaveTheMapUnchanged) {
    EXPECT_EQ(Load(target, file), 0);  // missing
    FillSource();
    ASSERT_EQ(Save(source, file), 1);
    const std::string bytes = testsupport::ReadFileBytes(folder + "lib.exp");
    target->SetAtOrdered("1MA5", MakeFormulaValue("MA5", "mine"));
    // Tries every possible cut, from an empty file to one byte short. Each must be refused as a
    // whole, so no entry may reach the map before the entire file has been read, and no name may
    // be reported.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        testsupport::WriteFileBytes(folder + "lib.exp", bytes.substr(0, cut));
        ASSERT_EQ(Load(target, file), 0) << cut;
        ASSERT_EQ(target->GetCount(), 1) << cut;
    }
    EXPECT_EQ(TextOf(target, "1MA5"), "mine");
    EXPECT_TRUE(g_names.empty());

    // A huge count in a small file is refused before anything is made.
    testsupport::WriteFileBytes(folder + "lib.exp", std::string("\xff\xff\xff\x7f", 4) + std::string(8, '\0'));
    EXPECT_EQ(Load(target, file), 0);
    // Read as a signed count these four bytes are -1, so negative counts are refused as well as
    // huge ones.
    testsupport::WriteFileBytes(folder + "lib.exp", std::string("\xff\xff\xff\xff", 4));
    EXPECT_EQ(Load(target, file), 0);
    EXPECT_EQ(target->GetCount(), 1);
}

TEST_F(SaveLoadFormulaLibraryTest, AFailedSaveReportsItAndDefaultsToTheSettingFolder) {
    FillSource();
    EXPECT_EQ(Save(source, path::FromNativeToSystem(folder + "no-such-folder/lib.exp")), 0);

    SetProgramFolder(folder.c_str());
    // The folder has to exist beforehand: as the check above shows, saving into a missing one
    // fails.
    std::filesystem::create_directories(path::ToNative(GetDirectory(DIR_SETTING).view()));
    CExpressionMap* map = source;
    // A null path selects CompileFile.exp in the setting folder, and all callbacks may be null.
    EXPECT_EQ(SaveLoadFormulaLibrary(1, &map, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(std::filesystem::exists(path::ToNative((GetDirectory(DIR_SETTING) + "CompileFile.exp").view())));
    // The program folder applies to the whole process, so the cached directories are reset to keep
    // later tests away from this scratch folder.
    ResetDirectoryCachesForTesting();
}

}  // namespace
