// A K-line page kept as the user's own page: changed on screen, stored
// through the page registry and the page document, opened again by name and
// as the program's start page, over the demo program folder, offline; and a
// star field and a multi-index page kept the same way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PageFile.h"
#include "app/RequestSerial.h"
#include "frames/FormulaLibraryStartup.h"
#include "pages/PageTemplates.h"
#include "app/ui/PluginLibraries.h"
#include "frames/VqMultiDocTemplate.h"
#include "frames/ChildFrame.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/figures/DrawTMajorIndexTrend.h"
#include "chart/special/CutMulIndex.h"
#include "chart/special/CutStarField.h"
#include "data/MarketCategories.h"
#include "comm/CommDll.h"
#include "app/ServerCapability.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageDialogPrompt.h"
#include "pages/PageRegistry.h"
#include "pages/ViewCutPage.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/TestInput.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/frames/pages/DemoPageFixture.h"
#include "tests/frames/pages/SplitPageTemplate.h"
#include "tests/support/TestSupport.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

using Column = std::vector<std::vector<std::string>>;

using pagetest::CaptureAnswer;
using pagetest::CapturedAnswers;

// The indicator names of each group, in order.
Column ColumnOf(const CCutTechAnalysis& page) {
    Column column;
    for (IFigureGroup* g : page.m_groups) {
        auto& names = column.emplace_back();
        auto* group = dynamic_cast<CDragObjManager*>(g);
        for (int i = 0; group && i < group->GetCount(); ++i) {
            auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(i));
            CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
            names.push_back(indicator ? std::string(indicator->GetName().view()) : "?");
        }
    }
    return column;
}

int OverlayFigures(const CCutTechAnalysis& page) {
    int n = 0;
    for (int i = 0; i < page.GetFigureCount(); ++i) {
        const auto* figure = dynamic_cast<const CVqBase*>(page.m_painterFigures[static_cast<size_t>(i)]);
        if (figure && figure->TestState(kOverlayFigureState)) ++n;
    }
    return n;
}

class KLineUserPageTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        CCompDll::SetMissingLibraryAction(nullptr);
        CCommDll::SetMissingLibraryAction([](const char*) {});
        ReleasePageRegistry();
        CVqDocManager::ClearPageTemplates();
        ResetDataRootsForTesting();
        SetServerCapabilityWord(0);
        demodata::DemoOptions options;
        options.stocksPerMarket = 10;
        options.dayCount = 200;
        options.minuteDays = 1;
        UnwireFormulaLibrary();  // a library an earlier test's first frame wired belongs to another folder
        pagetest::OpenDemoMarket(m_home, options, &handle);
        if (HasFatalFailure()) return;
        InstallKLinePage();
        manager = pagetest::UseSplitPageTemplate(app, main);
    }
    void TearDown() override {
        SetNewPagePrompt(nullptr);
        guitask::ServePendingGuiTasks();
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        app.m_pMainWnd = nullptr;
        TakePendingQuit();  // destroying the main window asked the (absent) loop to end
        CVqDocManager::ClearPageTemplates();
        ReleasePageRegistry();
        RegisterCutCreator(CutKind::KLine, {});
        GetLocalDataChannel().Release(handle);
        SetLocalStoreHandle(0);
        SetAnswerNotifySender(nullptr);
        CloseAllFenFiles();
        UnwireFormulaLibrary();
        ResetDataRootsForTesting();
        EnvironmentFixture::TearDown();
    }

    CViewCutPage* OpenedPage(const char* name) {
        CFrameWnd* frame = nullptr;
        if (manager->OpenPageByName(name, &frame) != 1 || !frame) return nullptr;
        return dynamic_cast<CViewCutPage*>(frame->GetActiveView());
    }
    static CCutTechAnalysis* KLineOf(CViewCutPage* view) {
        return view ? dynamic_cast<CCutTechAnalysis*>(view->GetCurrentCut()) : nullptr;
    }
    // The page's bar request answered by the local channel, as the page
    // view hands answers on.
    void AnswerBars(CViewCutPage* view, CCutTechAnalysis* page) {
        const int serial = NextRequestSerial(1);
        RequestStockList codes;
        RequestPacketList packets;
        RequestPacket request = page->BuildRequests(serial, codes, packets);
        ASSERT_FALSE(request.empty());
        CapturedAnswers().clear();
        // Page frames install the program's own answer road when they open.
        SetAnswerNotifySender(&CaptureAnswer);
        CVqDisk* disk = LocalDataChannel::FindHandle(handle);
        ASSERT_NE(disk, nullptr);
        disk->HandleRequests(request.data(), static_cast<int>(request.size()), 1);
        ASSERT_FALSE(CapturedAnswers().empty());
        pagetest::DemoPageFixture::Deliver(view, CapturedAnswers());
    }
    // The star field's request answered by the local channel.
    void AnswerStars(CViewCutPage* view, CCutStarField* stars) {
        const RequestPacket request = stars->BuildStarRequest(NextRequestSerial(1));
        ASSERT_FALSE(request.empty());
        CapturedAnswers().clear();
        SetAnswerNotifySender(&CaptureAnswer);
        CVqDisk* disk = LocalDataChannel::FindHandle(handle);
        ASSERT_NE(disk, nullptr);
        disk->HandleRequests(request.data(), static_cast<int>(request.size()), 1);
        ASSERT_FALSE(CapturedAnswers().empty());
        pagetest::DemoPageFixture::Deliver(view, CapturedAnswers());
    }
    // The multi-index page's six requests answered by the local channel.
    void AnswerIndices(CViewCutPage* view, CCutMulIndex* indices) {
        RequestStockList codes;
        RequestPacketList packets;
        indices->BuildRequests(NextRequestSerial(1), codes, packets);
        ASSERT_EQ(packets.size(), 6u);
        CapturedAnswers().clear();
        SetAnswerNotifySender(&CaptureAnswer);
        CVqDisk* disk = LocalDataChannel::FindHandle(handle);
        ASSERT_NE(disk, nullptr);
        for (const RequestPacket& packet : packets)
            disk->HandleRequests(packet.data(), static_cast<int>(packet.size()), 1);
        ASSERT_FALSE(CapturedAnswers().empty());
        pagetest::DemoPageFixture::Deliver(view, CapturedAnswers());
    }
    // "code:minutes:title" of each of the six trends.
    static std::vector<std::string> TrendsOf(const CCutMulIndex& indices) {
        std::vector<std::string> out;
        for (int k = 0; k < CCutMulIndex::kIndexCount; ++k) {
            std::string title;
            for (const LabelValueItem& item : indices.TitleItems(k))
                title += std::string(item.m_strLabel.GetString()) + "=" + std::to_string(item.m_dValue) + "|";
            out.push_back(std::string(indices.m_indices[static_cast<size_t>(k)].GetCode().GetString()) + ":" +
                          std::to_string(indices.m_series[static_cast<size_t>(k)].count) + ":" + title);
        }
        return out;
    }
    // "code:x:y" of every star, in the star field's order.
    static std::vector<std::string> StarsOf(const CCutStarField& stars) {
        std::vector<std::string> out;
        for (const StarRecord& star : stars.GetStars())
            out.push_back(std::string(star.stock ? star.stock->GetCode().GetString() : "-") + ":" +
                          std::to_string(star.x) + ":" + std::to_string(star.y));
        return out;
    }
    // How many pixels of the area differ from the background once the
    // view's chart objects are drawn.
    static int DrawnIn(CViewCutPage& view, const CRect& area) {
        CRecordingDC dc(area.right + 1, area.bottom + 1);
        const COLORREF background = chartenv::ColorValue(chartenv::kBackground);
        dc.FillSolidRect(0, 0, area.right + 1, area.bottom + 1, background);
        for (CVqDrawObj* object : view.GetObjectList())
            if (object->IsVisible()) object->DrawContent(&dc, 0);
        const ImageData image = dc.GetImageData();
        int n = 0;
        for (int y = area.top + 20; y < area.bottom - 20; y += 2)
            for (int x = area.left + 80; x < area.right - 80; x += 2) n += image.ColorAt(x, y) != background;
        return n;
    }

    CWinApp app{"自定义K线页面测试"};
    CMDIFrameWnd* main = nullptr;
    CVqDocManager* manager = nullptr;  // owned by the application
    MessageBoxRecorder boxes;
    DWORD handle = 0;
};

TEST_F(KLineUserPageTest, StoredPageOpensByNameAndAsTheStartPage) {
    CViewCutPage* view = OpenedPage("股票技术");
    CCutTechAnalysis* page = KLineOf(view);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetStockRecord()->m_code.GetCode(), "600000");
    AnswerBars(view, page);
    ASSERT_GT(page->GetBarCount(), 100);

    // MACD gives way to KDJ, the view is zoomed in, the index is overlaid.
    CExpValue* kdj = GetEnvironment()->FindFormulaValue("KDJ", CExpression::kIndicator);
    ASSERT_TRUE(kdj && kdj->GetFormula());
    IndicatorCommand replace;
    replace.m_nKind = 12;
    replace.m_hWnd = view->GetWindow();
    replace.m_pFormula = kdj->GetFormula();
    page->ApplyIndicator(kMacdFigureId, &replace);
    page->ChangeZoom(3, view, TRUE);
    const int zoom = page->m_nZoomLevel;
    const int visible = page->FindFigure(kMainKLineKey)->m_nVisibleCount;
    boxes.QueueResult(IDNO);
    ASSERT_EQ(page->AddOverlay(CCutTechAnalysis::ExchangeIndexOf(page->GetStockRecord()), kMainKLineKey, "KLINE", 0,
                               nullptr),
              0);
    EXPECT_EQ(OverlayFigures(*page), 1);
    const Column column = ColumnOf(*page);
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(column[2], std::vector<std::string>{"KDJ"});

    // Stored as the user's page "我的K线".
    SetNewPagePrompt([](PageRecord& record) { return record.m_strName == "我的K线"; });
    ASSERT_EQ(PageFrames().SaveNewPage("我的K线"), 1);
    PageRecord record;
    ASSERT_EQ(GetPageRegistry()->ReadPage("我的K线", &record), 1);
    auto* document = dynamic_cast<CVqDoc*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->SavePageFile(&record, 2), 1);
    EXPECT_EQ(OverlayFigures(*page), 0) << "overlays are not stored, and gone once stored";
    Column stored = column;
    stored[0].pop_back();
    EXPECT_EQ(ColumnOf(*page), stored);
    std::string bytes = testsupport::ReadFileBytes(path::ToNative(GetPageFilePath("我的K线").view()));
    PageFileDocument file;
    ASSERT_TRUE(ReadPageFile(bytes.data(), bytes.size(), file).ok());
    ASSERT_EQ(file.pages.size(), 1u);
    EXPECT_TRUE(file.pages[0].hasObjects);

    // Opened by name: the same groups, period and zoom, no overlay.
    CViewCutPage* again = OpenedPage("我的K线");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, view);
    CCutTechAnalysis* reopened = KLineOf(again);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(ColumnOf(*reopened), stored);
    EXPECT_EQ(reopened->m_nPeriodCode, page->m_nPeriodCode);
    EXPECT_EQ(reopened->m_nZoomLevel, zoom);
    EXPECT_EQ(reopened->GetStockRecord()->m_code.GetCode(), "600000");
    EXPECT_EQ(reopened->m_barBuffers.size(), 1u);
    EXPECT_EQ(OverlayFigures(*reopened), 0);
    EXPECT_EQ(reopened->m_pMainFigure, reopened->FindFigure(kMainKLineKey));
    EXPECT_EQ(reopened->m_rect.right, again->GetDrawRect().right) << "laid out in its view";
    // The groups keep their shares, one below the other.
    int top = -1;
    for (size_t k = 0; k < reopened->m_groups.size(); ++k) {
        EXPECT_FLOAT_EQ(reopened->m_fFigureRatio[k], page->m_fFigureRatio[k]) << k;
        auto* group = dynamic_cast<CDragObjManager*>(reopened->m_groups[k]);
        const CRect bounds = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(0))->GetBoundsRect();
        EXPECT_GT(bounds.top, top) << k;
        EXPECT_GT(bounds.Height(), 50) << k;
        top = bounds.bottom - 1;
    }
    AnswerBars(again, reopened);
    EXPECT_EQ(reopened->FindFigure(kMainKLineKey)->m_nVisibleCount, visible);

    // The start page named in FilterMenu.cfg shows it, candles, averages,
    // volume and KDJ drawn once its bars are in.
    std::filesystem::create_directories(path::ToNative(GetDirectory(DIR_SETTING).view()));
    testsupport::WriteFileBytes(path::ToNative((GetDirectory(DIR_SETTING) + "FilterMenu.cfg").view()),
                                "[启动首页]\r\n定制页面=我的K线\r\n");
    // The program folder, to start the terminal on: KLINE_USER_HOME.
    if (const char* copy = std::getenv("KLINE_USER_HOME"))
        std::filesystem::copy(m_home, copy, std::filesystem::copy_options::recursive);
    manager->OpenStartPage();
    auto* start = dynamic_cast<CViewCutPage*>(GetActiveChildFrame(nullptr)->GetActiveView());
    CCutTechAnalysis* shown = KLineOf(start);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ColumnOf(*shown), stored);
    AnswerBars(start, shown);
    for (IFigureGroup* g : shown->m_groups) {
        auto* group = dynamic_cast<CDragObjManager*>(g);
        ASSERT_NE(group, nullptr);
        auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(0));
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->GetBarCount(), shown->GetBarCount());
        EXPECT_GT(DrawnIn(*start, figure->GetBoundsRect()), 100) << figure->GetTechIndicator()->GetName().view();
    }
    EXPECT_TRUE(boxes.calls.size() == 1 && boxes.calls[0].text == "是否切换到百分比坐标?");
}

TEST_F(KLineUserPageTest, AnIntervalPickedOnAFigureZoomsTheWholeColumn) {
    CViewCutPage* view = OpenedPage("股票技术");
    CCutTechAnalysis* page = KLineOf(view);
    ASSERT_NE(page, nullptr);
    AnswerBars(view, page);
    CDrawTechKLine* main = page->FindFigure(kMainKLineKey);
    CDrawTechKLine* volume = page->FindFigure(kVolumeFigureId);
    ASSERT_TRUE(main && volume);
    const int first = main->m_nFirstBar;
    const int shown = main->m_nVisibleCount;
    ASSERT_GT(shown, 40);
    const int y = main->GetBoundsRect().CenterPoint().y;
    auto x = [&](int bar) { return static_cast<int>(main->GetBarPos(bar) + 0.5f); };
    // One bar is no interval: nothing is sent.
    EXPECT_EQ(main->ZoomToRange(x(first + 5), y, x(first + 5), y, nullptr), nullptr);
    EXPECT_EQ(main->m_nVisibleCount, shown);
    EXPECT_EQ(page->GetBackMenuText(), CString("返回(&B)"));
    // Twenty bars, picked right to left: the page view hands the zoom
    // message to the page, which zooms every figure to end at the last.
    ASSERT_NE(main->ZoomToRange(x(first + 29), y, x(first + 10), y, nullptr), nullptr);
    EXPECT_LT(main->m_nVisibleCount, shown);
    EXPECT_GT(main->m_nVisibleCount, 10) << "the pitch snaps to a zoom level";
    EXPECT_EQ(main->LastVisibleBar(), first + 30);
    EXPECT_EQ(volume->m_nFirstBar, main->m_nFirstBar);
    EXPECT_EQ(volume->m_nVisibleCount, main->m_nVisibleCount);
    EXPECT_EQ(page->GetBackMenuText(), CString("取消放大(&B)")) << "the zoom can be undone";
}

}  // namespace

// The star field shown on a page of the user's is kept in its page file:
// opened again by name, the page is the star field of the same category and
// shows the same stars once its request is answered.
TEST_F(KLineUserPageTest, AStarFieldPageStoredAndOpenedByNameShowsTheSameStars) {
    InstallStarFieldPage([](int column) { return CString::Formatted("%d", column); });
    CViewCutPage* view = OpenedPage("股票技术");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->SwitchPageKind(nullptr, 30024, view->GetChildFrame()), 1);
    auto* stars = dynamic_cast<CCutStarField*>(view->GetCurrentCut());
    ASSERT_NE(stars, nullptr);
    AnswerStars(view, stars);
    const std::vector<std::string> shown = StarsOf(*stars);
    ASSERT_GT(shown.size(), 5u);
    const CString category = stars->GetCategoryName();

    SetNewPagePrompt([](PageRecord& record) { return record.m_strName == "我的星空"; });
    ASSERT_EQ(PageFrames().SaveNewPage("我的星空"), 1);
    PageRecord record;
    ASSERT_EQ(GetPageRegistry()->ReadPage("我的星空", &record), 1);
    auto* document = dynamic_cast<CVqDoc*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->SavePageFile(&record, 2), 1);

    CViewCutPage* again = OpenedPage("我的星空");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, view);
    EXPECT_EQ(again->GetPageRequest().m_lId, 114);
    auto* reopened = dynamic_cast<CCutStarField*>(again->GetCurrentCut());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetCategoryName(), category);
    AnswerStars(again, reopened);
    EXPECT_EQ(StarsOf(*reopened), shown);
    ASSERT_NE(reopened->GetFigure(), nullptr);
    EXPECT_GT(DrawnIn(*again, reopened->GetFigure()->GetBoundsRect()), 50) << "the stars are drawn";
    RegisterCutCreator(CutKind::StarField, {});
}

// A market category chosen on a star field (from its 沪深 item's menu) is
// the star field's new category: its stars are that category's stocks.
TEST_F(KLineUserPageTest, ACategoryChosenOnTheStarFieldBecomesItsCategory) {
    InstallStarFieldPage([](int column) { return CString::Formatted("%d", column); });
    CViewCutPage* view = OpenedPage("股票技术");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->SwitchPageKind(nullptr, 30024, view->GetChildFrame()), 1);
    auto* stars = dynamic_cast<CCutStarField*>(view->GetCurrentCut());
    ASSERT_NE(stars, nullptr);
    const CString before = stars->GetCategoryName();
    // The code tables' kinds get their command ids as they load.
    AssignKindCategoryIds(kMarketShenzhen);
    const int shenzhenA = FindCategoryIdInMarket(GetMarketInfo(kMarketShenzhen), static_cast<MarketType>(0x1201));
    ASSERT_GT(shenzhenA, 0);
    view->OnBlockCommand(static_cast<UINT>(shenzhenA));
    EXPECT_EQ(view->GetCurrentCut(), stars) << "the same star field";
    EXPECT_EQ(view->GetPageRequest().m_lId, 114);
    EXPECT_EQ(view->GetPageRequest().m_code.m_wMarket, 0x1201);
    EXPECT_NE(stars->GetCategoryName(), before);
    AnswerStars(view, stars);
    ASSERT_FALSE(stars->GetStars().empty());
    for (const StarRecord& star : stars->GetStars()) {
        if (star.stock) {
            EXPECT_EQ(star.stock->m_code.m_wMarket & 0xFF00, 0x1200) << star.stock->GetCode().GetString();
        }
    }
    RegisterCutCreator(CutKind::StarField, {});
}

// The six trends of a market's indices shown on a page of the user's: opened
// again by name, the same six indices, with the same minutes and titles once
// their requests are answered.
TEST_F(KLineUserPageTest, AMultiIndexPageStoredAndOpenedByNameChartsTheSameSixIndices) {
    InstallMultiIndexPage();
    CViewCutPage* view = OpenedPage("股票技术");
    ASSERT_NE(view, nullptr);
    const StockInfo* index = FindStockEx("1A0001", 0, SEARCH_CODE | SEARCH_NO_PLACEHOLDER, false);
    ASSERT_NE(index, nullptr);
    CStockParam description = view->GetPageRequest();
    description.m_lId = 24;
    description.m_code = index->m_code;
    view->ShowPageDescription(description, TRUE, TRUE);
    auto* indices = dynamic_cast<CCutMulIndex*>(view->GetCurrentCut());
    ASSERT_NE(indices, nullptr);
    ASSERT_TRUE(indices->m_bIndicesReady);
    AnswerIndices(view, indices);
    const std::vector<std::string> shown = TrendsOf(*indices);
    ASSERT_GT(indices->m_series[0].count, 0) << shown[0];

    SetNewPagePrompt([](PageRecord& record) { return record.m_strName == "我的指数"; });
    ASSERT_EQ(PageFrames().SaveNewPage("我的指数"), 1);
    PageRecord record;
    ASSERT_EQ(GetPageRegistry()->ReadPage("我的指数", &record), 1);
    auto* document = dynamic_cast<CVqDoc*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->SavePageFile(&record, 2), 1);

    CViewCutPage* again = OpenedPage("我的指数");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, view);
    auto* reopened = dynamic_cast<CCutMulIndex*>(again->GetCurrentCut());
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->m_bIndicesReady);
    AnswerIndices(again, reopened);
    EXPECT_EQ(TrendsOf(*reopened), shown);
    EXPECT_GT(DrawnIn(*again, reopened->m_trends[0]->GetBoundsRect()), 50) << "the first trend is drawn";
    RegisterCutCreator(CutKind::MultiIndexA, {});
    RegisterCutCreator(CutKind::MultiIndexB, {});
}
