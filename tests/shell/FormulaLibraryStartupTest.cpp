/*
 * Checks what InitInstance leaves behind for the formula library. A start must fill the
 * environment's list of shared pointers, make formulas compile and evaluate, and read the formulas
 * stored in CompileFile.exp. The main frame pointer has to follow the life of the window. The
 * tests run on the StartupTest fixture, so whatever a start should find, such as the library file
 * in the setting folder, is written before InitInstance is called.
 */
#include "app/ColumnGroup.h"
#include "frames/FormulaLibraryStartup.h"

#include <gtest/gtest.h>

#include "app/Environment.h"
#include "app/FormulaDataSourceBase.h"
#include "app/MainFrameAccess.h"
#include "data/FinanceFieldTable.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/FormulaLibraryAccess.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/ui/ImageList.h"
#include "tests/shell/StartupFixture.h"
#include "tests/formula/EngineFixture.h"

namespace {
void* AsObject(auto function) { return reinterpret_cast<void*>(function); }
}  // namespace

TEST_F(StartupTest, TheRunningProgramCompilesAndEvaluatesFormulas) {
    ASSERT_TRUE(app->InitInstance());
    CEnvironment* environment = GetEnvironment();
    const std::vector<void*> expected = {
        environment->m_pFormulaMap1,   environment->m_pFormulaMap2,
        environment->m_pFormulaMap3,   AsObject(&OnFormulaLibraryEvent),
        GetDefaultDataSource(),        const_cast<void*>(static_cast<const void*>(&environment->GetIndicatorLines())),
        environment->m_pFormulaImageList, static_cast<void*>(&GetColumnCatalogue()),
        AsObject(&FormulaValueAlloc),  AsObject(&FormulaValueFree),
        static_cast<void*>(GetFinanceFieldTableAddress()), AsObject(&ForwardCompileData),
    };
    // Vectors compare position by position, so this fixes the order of the shared pointers as well
    // as their values.
    EXPECT_EQ(environment->m_sharedObjects, expected);
    auto* images = static_cast<CImageList*>(environment->m_pFormulaImageList);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->GetImageSize().cx, 16);
    EXPECT_GT(images->GetImageCount(), 0);
    EXPECT_TRUE(boxes.calls.empty());
    // A second call reports 12 again and must leave the list at twelve entries instead of
    // appending another set.
    EXPECT_EQ(CreateFormulaLibrary(environment, {environment, nullptr}), 12);
    EXPECT_EQ(environment->m_sharedObjects.size(), 12u);

    // The built-in functions are in place: "MA(CLOSE,5)" compiles and runs.
    CExpression formula;
    EXPECT_EQ(formula.CompileSource("MA(CLOSE,5)"), 0);
    const std::vector<BarRecord> bars = MakeBars({1, 2, 3, 4, 5, 6, 7});
    CVqDataSource source{nullptr, 0};
    source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
    FormulaSeries context;
    context.m_pDataSource = &source;
    formula.EvaluateRoot(&context);
    ASSERT_EQ(context.GetCount(), 7);
    // With closes 1 to 7 the five-bar average at index 4 is (1+2+3+4+5)/5 = 3, and at index 6 it
    // is (3+4+5+6+7)/5 = 5.
    EXPECT_EQ(context.GetValues()[4].m_dValue, 3.0);
    EXPECT_EQ(context.GetValues()[6].m_dValue, 5.0);
}

TEST_F(StartupTest, CompiledFormulasOfTheSettingFolderAreInTheLibrary) {
    auto* formula = new CExpression;
    formula->SetName("MA2");
    formula->m_byType = CExpression::kIndicator;
    formula->SetTextWithEndMark("MA(CLOSE,2)");
    CExpValue value;
    value.SetValuePtr(formula);
    CMemFile file;
    {
        // The inner scope ends the archive before the bytes are taken, because a CArchive holds
        // written data in a buffer until it is closed or destroyed.
        CArchive ar(&file, CArchive::store);
        // The stream holds the number of entries, then each key with its value. The key is the
        // type digit followed by the name.
        ar << static_cast<LONG>(1) << CString("1MA2");
        value.Serialize(ar);
    }
    testsupport::WriteFileBytes(Setting() + "CompileFile.exp", file.bytes());
    ASSERT_TRUE(app->InitInstance());
    // The lower-case name must still find MA2.
    CExpression* loaded = GetEnvironment()->FindFormulaExpression("ma2", CExpression::kIndicator);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsCompiled());
}

TEST_F(StartupTest, TheMainFramePointerLivesAsLongAsTheFrame) {
    // Before the start there is no frame, and a forwarded call has to answer 0.
    EXPECT_EQ(GetMainFrameWnd(), nullptr);
    EXPECT_EQ(ForwardCompileData(1, 2), 0);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(GetMainFrameWnd(), app->m_pMainWnd);
    ASSERT_NE(OpenOrActivatePage(-1), nullptr);  // child frames do not take its place
    EXPECT_EQ(GetMainFrameWnd(), app->m_pMainWnd);
    app->m_pMainWnd->DestroyWindow();
    app->m_pMainWnd = nullptr;
    EXPECT_EQ(GetMainFrameWnd(), nullptr);
}
