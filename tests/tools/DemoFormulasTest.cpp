#include "tools/demodata/DemoFormulas.h"

#include <gtest/gtest.h>

#include "formula/FormulaLibraryAccess.h"
#include "platform/Path.h"
#include "tests/formula/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace {
class DemoFormulasTest : public EngineTest {};
}  // namespace

// The file loads as the program's start-up loads it, and every formula
// compiles without a message.
TEST_F(DemoFormulasTest, EveryFormulaLoadsAndCompilesCleanly) {
    const std::string file = path::FromNativeToSystem(testsupport::MakeScratchDir("demo-formulas") + "CompileFile.exp");
    ASSERT_EQ(demodata::WriteDemoFormulas(file), 14);
    ASSERT_EQ(LoadCompiledFormulaFile(library, file.c_str()), 14);
    EXPECT_EQ(MessageCodes(), std::vector<int>{});
    int indicators = 0;
    for (int i = 0; i < library->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CExpValue*>(library->GetOrderedAt(i));
        ASSERT_NE(value, nullptr);
        CExpression* formula = value->GetFormula();
        ASSERT_NE(formula, nullptr);
        EXPECT_TRUE(formula->IsCompiled()) << formula->GetName().str();
        // The arbitrage formula is written by its dialog and takes no parameter.
        if (formula->GetName() != "TLFX") {
            EXPECT_GT(formula->GetParamCount(), 0) << formula->GetName().str();
        }
        indicators += formula->IsKind(CExpression::kIndicator);
    }
    EXPECT_EQ(indicators, 12);
    CExpValue* colour = nullptr;
    EXPECT_TRUE(library->Lookup("4红绿灯", colour));
    CExpValue* condition = nullptr;
    EXPECT_TRUE(library->Lookup("3均线金叉", condition));
}

// A fresh folder has the usual indicators on the common list (the chart
// menus' 常用指标), and only indicators.
TEST_F(DemoFormulasTest, TheUsualIndicatorsAreCommon) {
    const std::string file = path::FromNativeToSystem(testsupport::MakeScratchDir("demo-common") + "CompileFile.exp");
    ASSERT_EQ(demodata::WriteDemoFormulas(file), 14);
    ASSERT_EQ(LoadCompiledFormulaFile(library, file.c_str()), 14);
    std::vector<std::string> common;
    for (int i = 0; i < library->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CExpValue*>(library->GetOrderedAt(i));
        CExpression* formula = value ? value->GetFormula() : nullptr;
        ASSERT_NE(formula, nullptr);
        if (!formula->TestFlags(1)) continue;
        EXPECT_TRUE(formula->IsKind(CExpression::kIndicator)) << formula->GetName().str();
        common.push_back(formula->GetName().str());
    }
    EXPECT_EQ(common, (std::vector<std::string>{"VOL", "MACD", "KDJ", "RSI", "BOLL", "DMI", "OBV", "WR", "CCI", "BIAS"}));
}
