/*
 * Checks the formula library that an environment shares with the rest of the program.
 * CreateFormulaLibrary fills an array of shared objects, including the formula maps that the name
 * lookups search and that compiled formula files are loaded into. Library events, given as single
 * characters, keep a separate global map of indicator names in step and also maintain a list in
 * the profile. The fixture points folders, registry and profile at a scratch directory and empties
 * the global map before and after each test, because that state outlives a single environment.
 */
#include "formula/FormulaLibraryAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/FormulaDataSourceBase.h"
#include "app/MainProfile.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "tests/formula/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// A library value holding a formula of that name, type and text.
CExpValue* MakeFormulaValue(const char* name, int type, const char* text = "MA(CLOSE,5)") {
    auto* formula = new CExpression;
    formula->SetName(name);
    formula->m_byType = static_cast<BYTE>(type);
    formula->SetTextWithEndMark(text);
    auto* value = new CExpValue;
    value->SetValuePtr(formula);
    return value;
}

class FormulaLibraryAccessTest : public EngineTest {
protected:
    // The scratch folders are set before the environment is created, so anything it looks up while
    // being built comes from there. The closing event clears names that an earlier test may have
    // left in the global map.
    void SetUp() override {
        EngineTest::SetUp();
        InstallFormulaLibraryHooks();
        home = testsupport::MakeScratchDir("formula-library");
        SetProgramFolder(home.c_str());
        registry::SetStoreFolderForTesting(home + "registry");
        env = std::make_unique<CEnvironment>();
        profile = path::FromNativeToSystem(home + "CorvelStar.ini");
        SetMainProfilePath(profile.c_str());
        OnFormulaLibraryEvent(nullptr, nullptr, nullptr, kLibraryEventCleared);
    }
    // The order matters: the shared name map is emptied before the values registered in it are
    // deleted, and the library is destroyed while its environment still exists. After that the
    // global paths and caches go back to their defaults for the next test.
    void TearDown() override {
        OnFormulaLibraryEvent(nullptr, nullptr, nullptr, kLibraryEventCleared);
        for (CExpValue* value : owned) delete value;
        DestroyFormulaLibrary(env.get());
        env.reset();
        registry::SetStoreFolderForTesting("");
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
        EngineTest::TearDown();
    }
    // Takes ownership of a value that is only announced through events, which do not delete it.
    // Values added to a library map are not passed here; they are left to DestroyFormulaLibrary.
    CExpValue* Keep(CExpValue* value) {
        owned.push_back(value);
        return value;
    }
    CString Adjacent(const char* name, BOOL next) {
        CString result;
        // The environment writes the name into result; returning it directly lets the tests
        // compare in one expression. A TRUE next steps forward and FALSE steps back.
        return env->GetAdjacentSharedFormulaName(result, name, next);
    }
    // A compiled formula file of the values (count, then key and record).
    std::string FormulaFile(const std::vector<std::pair<const char*, CExpValue*>>& entries) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar << static_cast<LONG>(entries.size());
        for (auto& [key, value] : entries) {
            ar << CString(key);
            value->Serialize(ar);
        }
        // The archive buffers its output, so without this the bytes read from the memory file
        // could be incomplete.
        ar.Flush();
        return file.bytes();
    }

    std::unique_ptr<CEnvironment> env;
    std::vector<CExpValue*> owned;
    std::string home;
    std::string profile;
};

}  // namespace

TEST_F(FormulaLibraryAccessTest, TheArrayIsFilledOnceInItsOrder) {
    int catalogue = 0, finance = 0;
    // The list ends at its first null, so finance is not taken up. The answer is the array's full
    // size of 8 whatever the list holds.
    EXPECT_EQ(CreateFormulaLibrary(env.get(), {&catalogue, nullptr, &finance}), 8);
    const std::vector<void*>& objects = env->m_sharedObjects;
    ASSERT_EQ(objects.size(), 8u);
    EXPECT_EQ(objects[kSharedFormulaMap1], env->m_pFormulaMap1);
    EXPECT_EQ(objects[kSharedFormulaMap2], env->m_pFormulaMap2);
    EXPECT_EQ(objects[kSharedFormulaMap3], env->m_pFormulaMap3);
    EXPECT_NE(env->m_pFormulaMap1, nullptr);
    EXPECT_EQ(objects[kSharedLibraryEvent], reinterpret_cast<void*>(&OnFormulaLibraryEvent));
    EXPECT_EQ(objects[kSharedDataSource], GetDefaultDataSource());
    EXPECT_EQ(objects[kSharedLineColors], &env->GetIndicatorLines());
    EXPECT_EQ(objects[kSharedImageList], nullptr);  // no window half here
    EXPECT_EQ(objects[kSharedColumnCatalogue], &catalogue);  // the null ended the list
    CExpressionMap* map1 = env->m_pFormulaMap1;
    // A second call neither grows the array nor replaces the maps, so pointers to them taken
    // earlier stay valid.
    EXPECT_EQ(CreateFormulaLibrary(env.get(), {&finance, nullptr}), 8);
    EXPECT_EQ(env->m_sharedObjects.size(), 8u);
    EXPECT_EQ(env->m_pFormulaMap1, map1);
}

TEST_F(FormulaLibraryAccessTest, LookUpsUpperCaseTheNameAndAnswerNullOutsideTheLibrary) {
    EXPECT_EQ(env->FindFormulaValue("MA2", 1), nullptr);  // no library yet
    CreateFormulaLibrary(env.get(), {});
    CExpValue* value = MakeFormulaValue("MA2", CExpression::kIndicator);
    // The key given here already begins with its type character, and the lookups below still find
    // the value by its bare name.
    env->m_pFormulaMap1->AddFormulaValue("1MA2", value);
    EXPECT_EQ(env->FindFormulaValue("ma2", CExpression::kIndicator), value);
    EXPECT_EQ(env->FindFormulaExpression("Ma2", CExpression::kIndicator), value->GetFormula());
    // The type is part of the key, so the indicator MA2 is not found as a condition.
    EXPECT_EQ(env->FindFormulaExpression("MA2", CExpression::kCondition), nullptr);
    EXPECT_EQ(env->FindFormulaExpression("XYZ", CExpression::kIndicator), nullptr);
}

// Follows the map through a run of events: "+" adds an indicator and sets flag 0x2 on its formula,
// while "-" and "d" take one out. The position of a name is the order in which it was added,
// starting at 0.
TEST_F(FormulaLibraryAccessTest, EventsKeepTheSharedNameMapInStepWithTheLibrary) {
    CExpValue* ma = Keep(MakeFormulaValue("MA", CExpression::kIndicator));
    CExpValue* kdj = Keep(MakeFormulaValue("KDJ", CExpression::kIndicator));
    CExpValue* pick = Keep(MakeFormulaValue("PICK", CExpression::kCondition));
    CExpressionMap* shared = GetSharedNameMap();
    EXPECT_EQ(OnFormulaLibraryEvent(ma, nullptr, nullptr, '+'), 1);
    EXPECT_EQ(OnFormulaLibraryEvent(ma, nullptr, nullptr, '+'), 1);  // already there: unchanged
    EXPECT_EQ(OnFormulaLibraryEvent(pick, nullptr, nullptr, '+'), 1);  // not an indicator: left out
    EXPECT_EQ(OnFormulaLibraryEvent(kdj, nullptr, nullptr, '+'), 1);
    // Both counts are checked because the map keeps an ordered list beside its keyed entries, and
    // the two must agree.
    EXPECT_EQ(shared->GetOrderedCount(), 2);
    EXPECT_EQ(shared->GetCount(), 2);
    EXPECT_TRUE(ma->GetFormula()->TestFlags(0x2));
    EXPECT_FALSE(pick->GetFormula()->TestFlags(0x2));
    CString name;
    EXPECT_EQ(env->GetSharedFormulaNameAt(name, 1), "KDJ");
    // Positions outside the list, on either side, give an empty name.
    EXPECT_EQ(env->GetSharedFormulaNameAt(name, 2), "");
    EXPECT_EQ(env->GetSharedFormulaNameAt(name, -1), "");

    EXPECT_EQ(OnFormulaLibraryEvent(ma, nullptr, nullptr, '-'), 1);
    EXPECT_FALSE(ma->GetFormula()->TestFlags(0x2));
    EXPECT_EQ(shared->GetOrderedCount(), 1);
    // Removing MA closes the gap, so KDJ moves from position 1 to 0.
    EXPECT_EQ(env->GetSharedFormulaNameAt(name, 0), "KDJ");
    EXPECT_EQ(OnFormulaLibraryEvent(kdj, nullptr, nullptr, 'd'), 1);
    EXPECT_EQ(shared->GetOrderedCount(), 0);
    EXPECT_EQ(shared->GetCount(), 0);

    // None of these events touches the name map; they differ only in the answer, 0 for "e" and 1
    // for the others.
    EXPECT_EQ(OnFormulaLibraryEvent(ma, nullptr, nullptr, 'e'), 0);
    EXPECT_EQ(OnFormulaLibraryEvent(ma, nullptr, nullptr, '!'), 1);
    EXPECT_EQ(OnFormulaLibraryEvent(ma, nullptr, nullptr, 'z'), 1);
    EXPECT_EQ(shared->GetOrderedCount(), 0);
}

TEST_F(FormulaLibraryAccessTest, SteppingThroughTheIndicatorsWrapsRound) {
    EXPECT_EQ(Adjacent("A", TRUE), "");  // no entries
    for (const char* name : {"A", "B", "C"})
        OnFormulaLibraryEvent(Keep(MakeFormulaValue(name, CExpression::kIndicator)), nullptr, nullptr, '+');
    struct Step {
        const char* from;
        BOOL next;
        const char* to;
    };
    // The order is A, B, C. Stepping on from C wraps to A and back from A wraps to C, and the
    // lower-case "c" is still recognised. A name that is not in the list gives the last entry when
    // stepping forward and the first when stepping back.
    for (const Step& step : {Step{"A", TRUE, "B"}, Step{"c", TRUE, "A"}, Step{"A", FALSE, "C"}, Step{"B", FALSE, "A"},
                             Step{"none", TRUE, "C"}, Step{"none", FALSE, "A"}}) {
        EXPECT_EQ(Adjacent(step.from, step.next), step.to) << step.from << " " << step.next;
    }
}

TEST_F(FormulaLibraryAccessTest, BottomListEventMovesTheIndicatorToTheEnd) {
    CExpValue* a = Keep(MakeFormulaValue("A", CExpression::kIndicator));
    CExpValue* pick = Keep(MakeFormulaValue("PICK", CExpression::kCondition));
    auto stored = [this] {
        return GetPrivateProfileCString(kBottomIndicatorSection, kBottomIndicatorKey, "<none>", profile.c_str());
    };
    EXPECT_EQ(OnFormulaLibraryEvent(nullptr, nullptr, nullptr, '&'), 0);
    // A missing value and a condition are both refused with 0, and the profile must stay
    // unwritten.
    EXPECT_EQ(OnFormulaLibraryEvent(pick, nullptr, nullptr, '&'), 0);
    EXPECT_EQ(stored(), "<none>");
    EXPECT_EQ(OnFormulaLibraryEvent(a, nullptr, nullptr, '&'), 1);
    EXPECT_EQ(stored(), "A;");
    // The existing entry is matched without regard to case: "a" is taken out of "a;B;" and "A;" is
    // appended, giving "B;A;" and no duplicate.
    WritePrivateProfileString(kBottomIndicatorSection, kBottomIndicatorKey, "a;B;", profile.c_str());
    EXPECT_EQ(OnFormulaLibraryEvent(a, nullptr, nullptr, '&'), 1);
    EXPECT_EQ(stored(), "B;A;");
}

TEST_F(FormulaLibraryAccessTest, CompiledFormulaFileLoadsWholeOrNotAtAll) {
    std::unique_ptr<CExpValue> first(MakeFormulaValue("MA2", CExpression::kIndicator, "MA(CLOSE,2)"));
    std::unique_ptr<CExpValue> second(MakeFormulaValue("UP", CExpression::kCondition, "CLOSE>REF(CLOSE,1)"));
    // The condition's key starts with "3", the character that its type maps to, not with the type
    // number itself.
    const std::string bytes = FormulaFile({{"1MA2", first.get()}, {"3UP", second.get()}});
    const std::string file = home + "CompileFile.exp";
    // The same file is named twice: file in the native form used for writing, path in the system
    // form the loader expects.
    const CString path(path::FromNativeToSystem(file));
    CreateFormulaLibrary(env.get(), {});
    CExpressionMap* library = env->m_pFormulaMap1;
    // A missing file gives 0 and a damaged one -1, so a caller can tell them apart. Otherwise the
    // answer is the number of formulas loaded.
    EXPECT_EQ(LoadCompiledFormulaFile(library, path), 0);  // missing

    // Only the second record is cut here. The first is complete, but it must not reach the library
    // either, hence the count of 0.
    testsupport::WriteFileBytes(file, bytes.substr(0, bytes.size() - 3));
    EXPECT_EQ(LoadCompiledFormulaFile(library, path), -1);
    EXPECT_EQ(library->GetCount(), 0);
    // Two bytes are not even enough for the four-byte count at the start.
    testsupport::WriteFileBytes(file, bytes.substr(0, 2));
    EXPECT_EQ(LoadCompiledFormulaFile(library, path), -1);
    EXPECT_EQ(library->GetCount(), 0);

    testsupport::WriteFileBytes(file, bytes);
    EXPECT_EQ(LoadCompiledFormulaFile(library, path), 2);
    CExpression* ma2 = env->FindFormulaExpression("ma2", CExpression::kIndicator);
    ASSERT_NE(ma2, nullptr);
    // The loaded formula is ready for use, with no separate compile call in between.
    EXPECT_TRUE(ma2->IsCompiled());
    ASSERT_NE(env->FindFormulaExpression("UP", CExpression::kCondition), nullptr);
    // Loading again replaces the entries.
    EXPECT_EQ(LoadCompiledFormulaFile(library, path), 2);
    // Still two and not four: the second load took over the same keys.
    EXPECT_EQ(library->GetCount(), 2);
}

// A text saved with its final line break loads and compiles again: the ";"
// before the line break ends it, and no empty statement is added after it.
TEST_F(FormulaLibraryAccessTest, AFormulaEndingWithALineBreakCompilesAfterLoading) {
    // The semicolon is followed by two more characters, so looking at just the last character
    // would miss the end mark.
    std::unique_ptr<CExpValue> value(MakeFormulaValue("MA2", CExpression::kIndicator, "M:MA(CLOSE,2);\r\n"));
    const std::string file = home + "CompileFile.exp";
    testsupport::WriteFileBytes(file, FormulaFile({{"1MA2", value.get()}}));
    CreateFormulaLibrary(env.get(), {});
    ASSERT_EQ(LoadCompiledFormulaFile(env->m_pFormulaMap1, CString(path::FromNativeToSystem(file))), 1);
    CExpression* loaded = env->FindFormulaExpression("MA2", CExpression::kIndicator);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsCompiled());
}
