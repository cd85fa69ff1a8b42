// How the K-line page binds its figures to library formulas: the bars its
// request asks for by the indicators' look-back, a figure set naming the
// formula type, and a page-wide formula update.
#include "KLinePageFixture.h"
#include "PlayedQuoteServer.h"

#include "chart/figures/DragObjManager.h"
#include "platform/ui/Messages.h"

using namespace klinetest;

namespace {

class KLineFormulaBindingTest : public KLinePageFixture {
protected:
    CDrawTechKLine* FigureNamed(const char* name) {
        for (CVqDrawObj* object : page->m_figures) {
            auto* figure = dynamic_cast<CDrawTechKLine*>(object);
            if (figure && figure->GetTechIndicator() && figure->GetTechIndicator()->GetName() == name) return figure;
        }
        return nullptr;
    }
    static std::vector<double> Values(const COutputLine* line) {
        std::vector<double> v;
        for (int i = 0; line && i < line->GetCount(); ++i) v.push_back(line->GetValues()[i].m_dValue);
        return v;
    }
};

// The first bar request of the default page to a quote server: the largest
// parameter below 360 of any figure's indicator, plus the visible count (1
// without bars); at least 300.
TEST_F(KLineFormulaBindingTest, TheBarRequestCoversTheIndicatorsLookBack) {
    const charttest::PlayedQuoteServer server;
    struct Case {
        const char* volume;
        int count;
    } cases[] = {{"Input: N(350,1,1000); V:VOL; M:MA(VOL,N);", 351},
                 {"Input: N(400,1,1000); V:VOL; M:MA(VOL,N);", 300},  // 360 or more is ignored
                 {"V:VOL;", 300}};
    for (const Case& c : cases) {
        DestroyMap(library, FALSE);
        AddFormula("VOL", c.volume);
        MakePage();
        ASSERT_NE(FigureNamed("VOL"), nullptr);
        page->m_barRequest.m_nStart = 0;
        page->m_barRequest.m_wCount = 0;
        page->MakeKLineRequest(&stock.m_code, 5, TRUE);
        EXPECT_EQ(page->m_barRequest.m_wCount, c.count) << c.volume;
    }
}

TEST_F(KLineFormulaBindingTest, AFigureSetNamesTheFormulaType) {
    AddFormula("MA", "A:C>10;", 2);  // only as a condition formula
    MakePage(20);
    std::vector<NamedStringList> list{{"KLINE", {"MA:2"}}};
    ASSERT_EQ(page->BuildFiguresFromGroups(0, &list), 1);
    CDrawTechKLine* figure = FigureNamed("MA");
    ASSERT_NE(figure, nullptr);
    const CExpression* formula = figure->GetTechIndicator()->GetFormula();
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->m_byType, 2);
}

// Every formula changed ("Compile Update Data"): the page's figures compute
// again over their bars with the formulas as they now are.
TEST_F(KLineFormulaBindingTest, AnUpdateOfEveryFormulaComputesThePageAgain) {
    CExpression* formula = AddFormula("TST", "A:C;");
    MakePage();
    std::vector<NamedStringList> list{{"KLINE", {}}, {"TST", {}}};
    ASSERT_EQ(page->BuildFiguresFromGroups(0, &list), 1);
    Feed(10);
    CDrawTechKLine* figure = FigureNamed("TST");
    ASSERT_NE(figure, nullptr);
    const std::vector<double> before = Values(figure->GetTechIndicator()->GetLine(0));
    ASSERT_EQ(before.size(), 10u);

    ASSERT_EQ(formula->SetTextAndCompile("A:C*2;\r\n"), 0);
    page->OnFormulaUpdate(&host, RegisterWindowMessage("Compile Update Data"), nullptr);
    const std::vector<double> after = Values(figure->GetTechIndicator()->GetLine(0));
    ASSERT_EQ(after.size(), 10u);
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i] * 2) << i;
}

}  // namespace
