/*
 * Fixes the stored form of formulas and formula values by saving them to bytes, loading those
 * bytes and comparing the results. MakeFormula supplies a formula with two parameters, and some
 * tests then alter single bytes or cut the record short. Loading has to be all or nothing: a
 * record that throws leaves the target with its earlier name and no parameter map. The last two
 * tests leave plain records for the neighbouring ways of filling a formula, namely call instances,
 * copies and descriptions.
 */
#include <gtest/gtest.h>

#include <string>

#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/ArchiveBytes.h"

namespace {

// The first parameter is added as "short" and later found as "SHORT", so keys are upper-cased on
// the way in. The second sets just its value and leaves its range at the defaults. The caller owns
// the result.
CExpression* MakeFormula() {
    auto* f = new CExpression;
    f->SetName("MACD");
    f->m_byType = CExpression::kIndicator;
    f->SetTextWithEndMark("DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG)");
    f->m_strDescribe = "平滑异同平均";
    f->m_wPeriodMask = 0x40;
    auto* p = new CNumericValue;
    p->SetValue(12);
    p->SetMin(2);
    p->SetMax(200);
    p->SetStep(1);
    f->AddParameter("short", p);
    auto* q = new CNumericValue;
    q->SetValue(26);
    f->AddParameter("LONG", q);
    return f;
}

TEST(FormulaArchiveTest, NewFormulaRecordBytes) {
    CExpression f;
    // The byte 0x40 is the 64 that a new formula holds in m_wValue2, 0x10 is its flags value of
    // 16, and the last four bytes are the parameter count. The pieces carry explicit lengths
    // because a literal would otherwise end at its first zero byte.
    const std::string expected = std::string("\x02\0\0\0", 4) + '\0' + std::string(7, '\0') +
                                 std::string("\0\0\x40\0\x10\0\0\0\0\0\0\0", 12);
    EXPECT_EQ(testsupport::StoreBytes(f), expected);
}

TEST(FormulaArchiveTest, StoreLoadStoreGivesIdenticalBytes) {
    std::unique_ptr<CExpression> f(MakeFormula());
    const std::string first = testsupport::StoreBytes(*f);
    CExpression loaded;
    testsupport::LoadBytes(loaded, first);
    EXPECT_EQ(loaded.GetName(), "MACD");
    EXPECT_EQ(loaded.GetParamCount(), 2);
    EXPECT_EQ(loaded.GetText().GetLength(), f->GetText().GetLength());  // stored length + 2
    EXPECT_EQ(testsupport::StoreBytes(loaded), first);
    // Parameters keep their keys, order and numbers.
    auto* shortParam = dynamic_cast<CNumericValue*>(loaded.GetParamMap()->GetOrderedAt(0));
    // The cast checks that the record came back as a numeric parameter, not merely as some value.
    ASSERT_NE(shortParam, nullptr);
    EXPECT_EQ(loaded.GetParamMap()->FindFormulaKeyByValue(shortParam), "SHORT");
    EXPECT_EQ(shortParam->GetMax(), 200);
}

TEST(FormulaArchiveTest, VersionOneResetsMaskAndSecondAttribute) {
    std::unique_ptr<CExpression> f(MakeFormula());
    f->m_wValue2 = 7;
    std::string bytes = testsupport::StoreBytes(*f);
    // The first byte is the record version. Setting it to 1 leaves the stored mask 0x40 and the
    // attribute 7 in the bytes, yet loading must ignore both and give 0 and 64.
    bytes[0] = 1;
    CExpression loaded;
    testsupport::LoadBytes(loaded, bytes);
    EXPECT_EQ(loaded.m_wPeriodMask, 0);
    EXPECT_EQ(loaded.m_wValue2, 64);
}

TEST(FormulaArchiveTest, TerminatingSemicolon) {
    const struct {
        const char* text;
        // A semicolon is added only when the text has none at its end, and the full-width one
        // counts too. A text of a single character, and an empty one, are left as they are.
        const char* stored;
    } cases[] = {{"MA(C,5)", "MA(C,5);"}, {"X:C；", "X:C；"}, {"X:C;", "X:C;"}, {"C", "C"}, {"", ""}};
    for (const auto& c : cases) {
        CExpression f;
        f.SetTextWithEndMark(c.text);
        testsupport::StoreBytes(f);
        // Building a CString from the raw pointer stops at the first zero, which leaves out the
        // two extra characters that the text carries behind its visible part.
        EXPECT_EQ(CString(f.GetText().GetString()), c.stored) << c.text;  // kept in memory
        CExpression loaded;
        // This is the second store of the same formula, so the length below also shows that
        // storing again adds no second semicolon.
        testsupport::LoadBytes(loaded, testsupport::StoreBytes(f));
        EXPECT_EQ(loaded.GetText().GetLength(), static_cast<int>(strlen(c.stored)) + 2);
    }
}

TEST(FormulaArchiveTest, DamagedRecordsFailAndLeaveTheFormulaAlone) {
    std::unique_ptr<CExpression> source(MakeFormula());
    const std::string bytes = testsupport::StoreBytes(*source);
    // Tries each proper prefix of the record, from no bytes at all to one byte short.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CExpression target;
        target.SetName("KEEP");
        EXPECT_THROW(testsupport::LoadBytes(target, bytes.substr(0, cut)), CArchiveException) << cut;
        EXPECT_EQ(target.GetName(), "KEEP");
        EXPECT_EQ(target.GetParamMap(), nullptr);
    }
    // A lying parameter count is refused before any parameter is read.
    CExpression empty;
    std::string header = testsupport::StoreBytes(empty);
    // The parameter count is the last field of a formula without parameters. These bytes make it
    // 0x7FFFFFFF, over two thousand million, with no data behind it.
    header.replace(header.size() - 4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    CExpression target;
    EXPECT_THROW(testsupport::LoadBytes(target, header), CArchiveException);
}

TEST(FormulaArchiveTest, ValueRecordRoundTripsThroughItsOwnLoader) {
    CExpValue value;
    value.SetValuePtr(MakeFormula());
    const std::string bytes = testsupport::StoreBytes(value);
    // A leading 1 says that a formula record follows. A value without a formula is the single byte
    // 0, as checked further down.
    ASSERT_EQ(bytes[0], 1);
    CExpValue loaded;
    testsupport::LoadBytes(loaded, bytes);
    ASSERT_NE(loaded.GetFormula(), nullptr);
    // The value's name is the map key: the type character "1" for an indicator, then the formula
    // name.
    EXPECT_EQ(loaded.GetName(), "1MACD");
    EXPECT_EQ(testsupport::StoreBytes(loaded), bytes);

    CExpValue empty;
    EXPECT_EQ(testsupport::StoreBytes(empty), std::string(1, '\0'));
    // With this flag set, the value is stored as if it were empty although it still holds its
    // formula.
    value.GetFormula()->AddFlags(CExpression::kNoCopyInValue);
    EXPECT_EQ(testsupport::StoreBytes(value), std::string(1, '\0'));
}

TEST(FormulaArchiveTest, CallInstanceParametersAreStoredAsNumericRecords) {
    std::unique_ptr<CExpression> library(MakeFormula());
    CExpression outer;
    CExpToken number;
    number.m_byCode = CExpToken::kNumber;
    number.SetNumber(9);
    std::vector<CExpToken*> args = {&number};  // SHORT given, LONG missing
    // The record only points to the library formula and the argument list, so both are locals that
    // stay alive throughout the test.
    CallInstanceRecord record{library.get(), "", &args};
    CExpression instance;
    instance.SetName("MACD");
    instance.CreateCallInstance(&outer, &record);
    ASSERT_EQ(instance.GetParamCount(), 2);
    // A supplied argument becomes a CExpValue marked as a call argument, while an omitted one
    // becomes a numeric parameter carrying the library's default.
    auto* given = dynamic_cast<CExpValue*>(instance.GetParamMap()->GetOrderedAt(0));
    ASSERT_NE(given, nullptr);
    EXPECT_TRUE(given->TestValueFlags(CValue::kCallArgument));
    auto* missing = dynamic_cast<CNumericValue*>(instance.GetParamMap()->GetOrderedAt(1));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetValue(nullptr), 26);  // the library default

    CExpression reloaded;
    testsupport::LoadBytes(reloaded, testsupport::StoreBytes(instance));
    EXPECT_EQ(reloaded.GetParamCount(), 2);
}

TEST(FormulaArchiveTest, CopiesKeepTheTargetNameAndSetKinds) {
    std::unique_ptr<CExpression> source(MakeFormula());
    CExpression named;
    named.SetName("MINE");
    named.CopyFrom(source.get());
    EXPECT_EQ(named.GetName(), "MINE");
    EXPECT_EQ(named.GetParamCount(), 2);
    CExpression unnamed;
    CExpression nameless;
    unnamed.CopyFrom(&nameless);  // a source without name does nothing
    // 16 is the flags value of a newly made formula, so the copy from a nameless source changed
    // nothing.
    EXPECT_EQ(unnamed.GetFlags(), 16u);

    const struct {
        int kind;
        int type;
        DWORD flags;
    } kinds[] = {{3, 1, 8}, {4, 1, 16}, {2, 0, 0}, {5, 8, 0}, {1, 4, 0}, {0, 2, 0}};
    for (const auto& k : kinds) {
        int32_t header[2] = {0, k.kind};
        FormulaDescription d;
        d.m_pKindHeader = header;
        CExpression f;
        f.SetName("KEEP");
        // A mask other than zero makes the reset visible. m_wValue2 also goes to 0 here, not to
        // the 64 of a new formula.
        f.m_wPeriodMask = 3;
        f.CopyFromDescription(&d);
        EXPECT_EQ(f.GetKind(), k.type) << k.kind;
        EXPECT_EQ(f.GetFlags(), k.flags) << k.kind;
        EXPECT_EQ(f.GetName(), "KEEP");
        EXPECT_EQ(f.m_wPeriodMask, 0);
        EXPECT_EQ(f.m_wValue2, 0);
    }
}

}  // namespace
