/*
 * Calls functions of a real shared library through DLLINPUT formulas and checks both directions of
 * the exchange. The library keeps a record of what its last call received, which the tests read
 * back through its exported Seen function, and SetFirst chooses the bar number its CALC function
 * returns. Each test works in a scratch program folder; the library has to be copied there and put
 * on the trusted list before anything loads it. The loaded libraries, the lists and the program
 * folder are shared by the process, so the fixture clears the cache and the lists after each test.
 */
#include <algorithm>
#include <filesystem>

#include "DrawingFixture.h"
#include "app/DirectoryTable.h"
#include "app/TrustedCodeLists.h"
#include "formula/DllFunctionCache.h"
#include "formula/ExternDllProc.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/UserLibraryCall.h"
#include "formula/sdk/ExternDllCallInfo.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TrustedCode.h"
#include "tests/formula/userlib/MyLib.h"
#include "tests/support/TestSupport.h"

namespace {

class UserLibraryTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // The program folder is set before GetDirectory is asked for the library and setting
        // folders used below.
        SetProgramFolder(testsupport::MakeScratchDir("userlib").c_str());
        const std::string folder = path::ToNative(GetDirectory(DIR_EXTERN_DLL).view());
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(FORMULA_TEST_MYLIB, folder + "/libmylib.so");
        // The trader installed the library: it is on the trader's list.
        std::filesystem::create_directories(path::ToNative(GetDirectory(DIR_SETTING).view()));
        // The lists are loaded before the library is added, and the entry is made from both its
        // path and its bytes.
        LoadTrustedCodeLists();
        std::string bytes;
        ASSERT_TRUE(files::ReadAllNative(folder + "/libmylib.so", bytes));
        ASSERT_TRUE(trustedcode::Trust(path::FromNative(folder + "/libmylib.so"), bytes));
        ClearDllCache();
        stock.m_code.SetCodeText("600000");
        source.SetStock(&stock, 6, -1, -1);
        UseUpBars(10, {1, 3, 5});
        // This already loads the library, so it has to come after the trust entry and the cleared
        // cache. Returning 0 lets the output start at the first bar.
        SetFirst(0);
    }
    void TearDown() override {
        ClearDllCache();
        trustedcode::Clear();
        DrawingTest::TearDown();
    }
    // Looks the function up again on each call. The reference leads to the library's own record
    // and not to a copy, so use it before the cache is cleared. If the lookup fails, an empty
    // record keeps the test from following a null pointer.
    static const MyLibSeen& Seen() {
        auto seen = reinterpret_cast<const MyLibSeen* (*)()>(LoadExternDllProc("MYLIB.DLL", "Seen"));
        EXPECT_NE(seen, nullptr);
        static MyLibSeen none;
        return seen ? *seen() : none;
    }
    static void SetFirst(int32_t first) {
        auto set = reinterpret_cast<void (*)(int32_t)>(LoadExternDllProc("MYLIB.DLL", "SetFirst"));
        ASSERT_NE(set, nullptr);
        set(first);
    }
    // The line X of "X:<call>;".
    std::vector<double> Line(const std::string& call) { return Lines(("X:" + call + ";").c_str())["X"]; }
    // Also true for an empty line, so it doesn't prove that there is one item per bar.
    static bool NoValues(const std::vector<double>& line) {
        return std::all_of(line.begin(), line.end(), [](double v) { return v == kNone; });
    }
    DataRequest stock;
};

}  // namespace

TEST_F(UserLibraryTest, TheRecordCarriesBarsArgumentsAndStock) {
    const std::vector<double> line = Line("DLLINPUT('MYLIB@CALC', CLOSE, 5)");
    const MyLibSeen& s = Seen();
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(s.size, static_cast<int32_t>(sizeof(ExternDllCallInfo)));
    EXPECT_EQ(s.version, 528 | 0x10000);
    EXPECT_EQ(s.magic, 1234567890);
    EXPECT_EQ(s.barCount, 10);
    // The fixture sets period type 6, which the table in UserLibraryPeriod turns into code 8.
    EXPECT_EQ(s.period, 8) << "day bars";
    EXPECT_EQ(std::string(s.code), "600000");
    EXPECT_EQ(s.lastBar.date, static_cast<int32_t>(Field(7, 9)));
    // The record holds prices and volumes in single precision, so the expected values are narrowed
    // in the same way.
    EXPECT_EQ(s.lastBar.close, static_cast<float>(Field(4, 9)));
    EXPECT_EQ(s.lastBar.volume, static_cast<float>(Field(5, 9)));
    EXPECT_EQ(s.firstValid1, 0);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(s.param1[j], static_cast<float>(Field(4, j))) << j;
    EXPECT_EQ(s.param2, 5.0f);
    EXPECT_FALSE(s.param3Set);
    ASSERT_EQ(s.paramCount, 2);
    EXPECT_TRUE(s.entrySeries[0]);
    // An entry made from a series shows the value of bar 0. The constant 5 has no bars of its own,
    // which its first valid index of -1 tells.
    EXPECT_EQ(s.entryValue[0], static_cast<float>(Field(4, 0)));
    EXPECT_EQ(s.entryValue[1], 5.0f);
    EXPECT_EQ(s.entryFirstValid[1], -1);
    ASSERT_EQ(line.size(), 10u);
    // CALC writes twice the bar index into each slot, which makes a shifted output easy to see.
    for (int j = 0; j < 10; ++j) EXPECT_EQ(line[j], j * 2) << j;

    // Six arguments: the fifth and sixth only in the entries.
    Line("DLLINPUT('MYLIB@CALC', 1, 2, 3, 4, 5, 6)");
    ASSERT_EQ(Seen().paramCount, 6);
    EXPECT_EQ(Seen().entryValue[4], 5.0f);
    EXPECT_EQ(Seen().entryValue[5], 6.0f);
    EXPECT_EQ(Seen().firstValid1, -1) << "a constant first argument";
    EXPECT_EQ(Seen().param1[0], 1.0f);

    // The text alone: no arguments at all.
    Line("DLLINPUT('MYLIB@CALC')");
    EXPECT_EQ(Seen().paramCount, 0);
    EXPECT_FALSE(Seen().paramsSet || Seen().param1Set || Seen().param2Set);
    EXPECT_EQ(Seen().firstValid1, -1);
}

TEST_F(UserLibraryTest, BarsWithoutValueArriveAsTheNoValueFloat) {
    Line("DLLINPUT('MYLIB@CALC', IF(C>O, C, NULL))");  // rising bars 1, 3, 5
    // Bar 0 doesn't rise, so the first bar with a value is 1. The empty bars 0 and 2 reach the
    // library as a special float, not as the engine's own kNone.
    EXPECT_EQ(Seen().firstValid1, 1);
    EXPECT_EQ(Seen().param1[0], EXTERN_DLL_NO_VALUE);
    EXPECT_EQ(Seen().param1[1], static_cast<float>(Field(4, 1)));
    EXPECT_EQ(Seen().param1[2], EXTERN_DLL_NO_VALUE);
}

TEST_F(UserLibraryTest, TheReturnedBarStartsTheOutput) {
    struct Case {
        int32_t first;  // -2: N - 1, -3: N
        int valuesFrom;  // first bar with a value; 10: none
    } cases[] = {{0, 0}, {3, 3}, {-2, 9}, {-3, 10}, {-1, 10}};
    // Values before the returned bar are dropped although CALC wrote them: a return of 3 leaves
    // bars 0 to 2 empty. With ten bars, -2 makes it return 9 and keeps only the last bar, while -3
    // makes it return 10, past the end. A return of -1 gives no values at all.
    for (const Case& c : cases) {
        SetFirst(c.first);
        const std::vector<double> line = Line("DLLINPUT('MYLIB@CALC', C)");
        ASSERT_EQ(line.size(), 10u);
        for (int j = 0; j < 10; ++j) EXPECT_EQ(line[j], j >= c.valuesFrom ? j * 2 : kNone) << c.first << " bar " << j;
    }
}

TEST_F(UserLibraryTest, SlotsTheFunctionLeavesAloneHaveNoValue) {
    const std::vector<double> line = Line("DLLINPUT('MYLIB@AVG5')");
    ASSERT_EQ(line.size(), 10u);
    // AVG5 needs five closes and so leaves slots 0 to 3 unwritten. They must come out empty, not
    // as zeros or leftover memory.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(line[j], kNone) << "returned 0, not written: " << j;
    for (int j = 4; j < 10; ++j) {
        double sum = 0;
        for (int k = j - 4; k <= j; ++k) sum += Field(4, k);
        // The library computes in single precision, hence the tolerance.
        EXPECT_NEAR(line[j], sum / 5, 1e-4) << j;
    }
}

TEST_F(UserLibraryTest, NamesAreCheckedAndLibrariesCachedByLowerCaseName) {
    Line("DLLINPUT('MYLIB@CALC')");
    Line("DLLINPUT('mylib@CALC')");
    EXPECT_EQ(Seen().calls, 2);
    {
        // The lock is held for this block only, because the formulas below may need the cache and
        // one thread can't take a std::mutex twice.
        std::lock_guard<std::mutex> guard(GetDllFunctionCacheLock());
        // Both spellings share one entry, filed under the lower-case name with its extension.
        EXPECT_EQ(GetDllFunctionCache().size(), 1u);
        EXPECT_EQ(GetDllFunctionCache().count("mylib.dll"), 1u);
    }
    // Refused are a missing or second @, an empty library name, path parts in it and a library
    // that doesn't exist. Function names, unlike library names, keep their case, so calc isn't
    // CALC. The call count staying at 2 shows that none of these reached the library.
    for (const char* text : {"DLLINPUT('MYLIB')", "DLLINPUT('MYLIB@A@B')", "DLLINPUT('..\\x@CALC')",
                             "DLLINPUT('../mylib@CALC')", "DLLINPUT('..@CALC')", "DLLINPUT('@CALC')",
                             "DLLINPUT('MYLIB@calc')", "DLLINPUT('NOLIB@CALC')"})
        EXPECT_TRUE(NoValues(Line(text))) << text;
    EXPECT_EQ(Seen().calls, 2);
}

// A formula naming a library that is not on the trader's list (a copy of
// the same library under another name, as an answer could store it) gets no
// values, and the run log says which library was refused and why.
TEST_F(UserLibraryTest, ALibraryNotOnTheListFailsTheCallWithARunLogLine) {
    const std::string folder = path::ToNative(GetDirectory(DIR_EXTERN_DLL).view());
    std::filesystem::copy_file(FORMULA_TEST_MYLIB, folder + "/libother.so");
    // The copy has the same bytes as the listed library, so matching content alone isn't enough to
    // be loaded.
    EXPECT_TRUE(NoValues(Line("DLLINPUT('OTHER@CALC', CLOSE)")));
    std::string log;
    files::ReadAll((GetDirectory(DIR_SETTING) + "runlog.dat").view(), log);
    EXPECT_NE(log.find("library refused: ExternDll\\libother.so (formula function OTHER.DLL@CALC): not on the list"),
              std::string::npos)
        << log;
    EXPECT_EQ(Seen().calls, 0) << "the listed library was not called for it";
}

TEST_F(UserLibraryTest, RefusedCallsStoreTheInvalidStatus) {
    int status = CallStatusNone;
    FormulaNumber result;
    FormulaSeries out;
    out.m_pDataSource = &source;
    // The null argument list is refused before a library name can be read from it.
    EvalDllInput(&result, nullptr, nullptr, &out, &status);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_EQ(result.m_dValue, kNone);
}

TEST(UserLibraryPeriod, CodesOfThePeriodTypes) {
    // Types 0 to 8 map to 2 to 10, type 9 skips to 12, and types without a code, negative ones
    // included, give 0.
    const int expected[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 0, 0};
    for (int type = 0; type < 12; ++type) EXPECT_EQ(ExternDllPeriodCode(type), expected[type]) << type;
    EXPECT_EQ(ExternDllPeriodCode(-1), 0);
}

// The word "input" inside the function's name starts no parameter section, so
// a bare call with no ";" compiles too.
TEST_F(UserLibraryTest, ABareCallWithoutSemicolonCompiles) {
    // Only compiling is checked here; the formula is never evaluated.
    Compile("DLLINPUT('MYLIB@CALC', CLOSE, 5)");
    EXPECT_EQ(GetCompileMessageCount(), 0);
}
