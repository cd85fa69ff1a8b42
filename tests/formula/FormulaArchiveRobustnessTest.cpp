// Damaged formula records: loading throws CArchiveException and leaves the
// formula or value as it was, or loads a record that stores and loads again
// to the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/DamagedInputs.h"
#include "tests/support/ArchiveBytes.h"

namespace {

// Gives the damage tests a record with a name, a text, a description and two numeric parameters. N
// is added before M1, and the last test relies on both names. The caller owns the result.
CExpression* MakeFormula() {
    auto* f = new CExpression;
    f->SetName("KDJ");
    f->m_byType = CExpression::kIndicator;
    f->SetTextWithEndMark("RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(RSV,M1,1);");
    f->m_strDescribe = "随机指标";
    for (const char* name : {"N", "M1"}) {
        auto* p = new CNumericValue;
        p->SetValue(9);
        p->SetMin(1);
        p->SetMax(100);
        p->SetParamDescription("周期");
        f->AddParameter(name, p);
    }
    return f;
}

}  // namespace

TEST(FormulaArchiveRobustness, DamagedFormulaRecordsLoadWholeOrNotAtAll) {
    std::unique_ptr<CExpression> source(MakeFormula());
    const std::string valid = testsupport::StoreBytes(*source);
    // Counts the refused variants, so the test cannot pass with a loader that accepts everything.
    int refused = 0, index = 0;
    for (const std::string& input : testsupport::DamagedVariants(valid, 61, 100)) {
        SCOPED_TRACE(index++);
        CExpression target;
        // The name is set beforehand so that a load which fails halfway would show up as a changed
        // name or as leftover parameters.
        target.SetName("KEPT");
        try {
            testsupport::LoadBytes(target, input);
        } catch (const CArchiveException&) {
            EXPECT_EQ("KEPT", target.GetName());
            EXPECT_EQ(0, target.GetParamCount());
            ++refused;
            continue;
        }
        // A damaged record that loads may differ from what a store writes, so the input is no
        // yardstick. What target stores is compared with what a second formula stores after
        // loading those bytes.
        const std::string stored = testsupport::StoreBytes(target);
        CExpression again;
        ASSERT_NO_THROW(testsupport::LoadBytes(again, stored));
        EXPECT_EQ(stored, testsupport::StoreBytes(again));
    }
    EXPECT_GT(refused, 0);
}

// The same check one level up, with the formula wrapped in a value. The target starts without a
// formula, so a refused load must leave its pointer null.
TEST(FormulaArchiveRobustness, DamagedValueRecordsLoadWholeOrNotAtAll) {
    CExpValue source;
    source.SetValuePtr(MakeFormula());
    const std::string valid = testsupport::StoreBytes(source);
    int refused = 0, index = 0;
    for (const std::string& input : testsupport::DamagedVariants(valid, 62, 100)) {
        SCOPED_TRACE(index++);
        CExpValue target;
        try {
            testsupport::LoadBytes(target, input);
        } catch (const CArchiveException&) {
            EXPECT_EQ(nullptr, target.GetFormula());
            ++refused;
            continue;
        }
        // As above, the comparison starts from the bytes of the loaded value and not from the
        // damaged input.
        const std::string stored = testsupport::StoreBytes(target);
        CExpValue again;
        ASSERT_NO_THROW(testsupport::LoadBytes(again, stored));
        EXPECT_EQ(stored, testsupport::StoreBytes(again));
    }
    EXPECT_GT(refused, 0);
}

// A parameter whose name keys nothing (blank, or starting with a zero byte)
// is dropped with its record; the others load, and storing again gives
// bytes that load to the same formula.
TEST(FormulaArchiveRobustness, ParametersWithoutAUsableNameAreDropped) {
    std::unique_ptr<CExpression> source(MakeFormula());
    const std::string valid = testsupport::StoreBytes(*source);
    // In the record a name is a length byte followed by its characters, so N is the byte 1 and
    // then the letter. The explicit size of 2 keeps the string exact.
    const std::string nameN("\x01N", 2);
    const size_t at = valid.find(nameN);
    ASSERT_NE(std::string::npos, at);
    // Each replacement carries its own matching length byte, so the rest of the record still lines
    // up when the name grows from one character to two. The first needs an explicit size because a
    // literal holding a zero byte would otherwise be cut there.
    const std::string names[] = {std::string("\x02\0N", 3), std::string("\x01 ", 2), std::string("\x02\t ", 3),
                                 "\x02\xA1\xA1" /* a full-width blank */};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each round edits a fresh copy, since the offset was found in the undamaged bytes.
        std::string bytes = valid;
        bytes.replace(at, nameN.size(), name);
        CExpression loaded;
        testsupport::LoadBytes(loaded, bytes);
        ASSERT_EQ(1, loaded.GetParamCount());
        // With N dropped, M1 moves up to position 0 and keeps its own key.
        EXPECT_EQ("M1", loaded.GetParamMap()->FindFormulaKeyByValue(loaded.GetParamMap()->GetOrderedAt(0)));
        const std::string stored = testsupport::StoreBytes(loaded);
        CExpression again;
        testsupport::LoadBytes(again, stored);
        // The comparison is with stored, not with bytes, because the dropped parameter is no
        // longer written.
        EXPECT_EQ(stored, testsupport::StoreBytes(again));
    }
}
