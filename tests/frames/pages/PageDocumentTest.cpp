/*
 * Exercises the way pages pass between page files, documents and frames: opening by path, by name
 * and by page id, saving, closing and activation. The fixture ties page ids to templates whose
 * view simply keeps the PageFileRecord it is handed. A test can therefore write bytes to disk,
 * open them through the document manager and read the outcome off the view, or change the view and
 * inspect the bytes a save leaves. Message boxes are collected in a recorder, and some of them
 * arrive only once pending GUI tasks are served. The program-closing flag and the request switch
 * are global, so tests that raise the flag lower it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/PageFileVersion.h"
#include "app/RequestSwitch.h"
#include "chart/framework/PageFrameLifetime.h"
#include "pages/PageTemplates.h"
#include "frames/VqMultiDocTemplate.h"
#include "frames/FrameCreation.h"
#include "pages/PageDescriptionView.h"
#include "pages/PageFileView.h"
#include "pages/PageRegistry.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/frames/pages/PageFramesSetup.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

// A page view that keeps the record it was given and describes itself
// with it; it can fail half way through a save.
class RecordingPageView : public CView, public IPageFileView, public IPageDescriptionView {
    // The templates below name this class through RUNTIME_CLASS, so it must be creatable at run
    // time and needs a default constructor.
    DECLARE_DYNCREATE(RecordingPageView)
public:
    // Filled by a load and handed out by a save; a test that changes it before closing decides
    // what the page file would contain.
    PageFileRecord record;
    // Counts loads, so that a file read twice shows up even though the record would look the same.
    int loads = 0;
    bool failStore = false;
    // One entry per description received, in order; an empty list means that the page was opened
    // without one.
    std::vector<CStockParam> shown;
    void StorePageRecord(PageFileRecord& out) override {
        // The throw leaves before out is assigned. OnSaveDocument has to turn it into a failed
        // save, since the tests expect FALSE from it and not an exception.
        if (failStore) throw std::runtime_error("cannot describe the page");
        out = record;
    }
    void LoadPageRecord(const PageFileRecord& in) override {
        record = in;
        ++loads;
    }
    void ShowDescription(const CStockParam& description, BOOL, BOOL) override { shown.push_back(description); }
};
IMPLEMENT_DYNCREATE(RecordingPageView, CView)

// A page frame that notes the request switch each time it becomes the
// active frame.
class ActivationRecordingFrame : public CVqChildFrame {
    DECLARE_DYNCREATE(ActivationRecordingFrame)
public:
    // One value per activation, oldest first; deactivations add nothing, so front() is the state
    // at the very first activation.
    std::vector<int32_t> requestsOnWhenActivated;
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override {
        // Noted before the base class runs, so the value is the switch as it stood on entry,
        // whatever the base handler goes on to do.
        if (bActivate) requestsOnWhenActivated.push_back(IsRequestSendingEnabled());
        CVqChildFrame::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    }
};
IMPLEMENT_DYNCREATE(ActivationRecordingFrame, CVqChildFrame)

class PageDocumentTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        pagetest::OpenPageFramesMain(app, main, manager);
        // A fatal assertion in a helper returns only from the helper. Without this check the loop
        // below would go on with a manager that may still be null.
        if (HasFatalFailure()) return;
        // Each id gets a template object of its own although the classes are the same, so a
        // document's template tells which page id it was opened for and DocumentCount can count
        // them apart.
        for (int id : {kSplitPageId, 26201, -1}) {
            auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                              RUNTIME_CLASS(RecordingPageView));
            manager->AddDocTemplate(t);
            // AddDocTemplate lists the template with the manager; this call ties it to the page
            // id, which is what FindPageTemplate goes by.
            CVqDocManager::SetPageTemplate(id, t);
        }
    }
    void TearDown() override {
        // The page frames go while the environment still stands; the base fixture is taken down
        // last, the reverse of SetUp.
        pagetest::ClosePageFramesMain(app, main);
        EnvironmentFixture::TearDown();
    }
    // The program's paths are in system form, while the file helpers and std::filesystem want the
    // host's form; every path given to them here goes through this.
    static std::string Native(const CString& systemPath) { return path::ToNative(systemPath.view()); }
    // Builds the bytes of a valid page file in memory. The link number 7 is there to be recognised
    // after a load; tests of bad files start from these bytes and alter one.
    static std::string OnePageFile(const char* className) {
        PageFileDocument file;
        PageFileRecord page;
        page.className = className;
        page.linkNumber = 7;
        file.pages.push_back(page);
        return WritePageFile(file);
    }
    static size_t DocumentCount(CDocTemplate* pageTemplate) {
        size_t count = 0;
        // GetNextDoc moves pos on by reference and sets it to null after the last document; the
        // document it returns is not needed.
        for (POSITION pos = pageTemplate->GetFirstDocPosition(); pos; pageTemplate->GetNextDoc(pos)) ++count;
        return count;
    }
    // Returns the first view only, and null for a null document, one without views or one whose
    // view is of another class.
    static RecordingPageView* ViewOf(CDocument* doc) {
        POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
        return pos ? dynamic_cast<RecordingPageView*>(doc->GetNextView(pos)) : nullptr;
    }

    CWinApp app{"页面文档测试"};
    CMDIFrameWnd* main = nullptr;
    CVqDocManager* manager = nullptr;  // owned by the application
    // Calls pile up over a whole test unless it clears them, so expected counts include earlier
    // boxes.
    MessageBoxRecorder boxes;
};

TEST_F(PageDocumentTest, QuotedPathOpensThePageFileAndLastOpenDocKeepsTheQuotes) {
    const CString file = GetPageFilePath("布局");
    testsupport::WriteFileBytes(Native(file), OnePageFile("CViewQuote"));
    const CString quoted = "\"" + file + "\"";
    CDocument* doc = manager->OpenDocumentFile(quoted);
    ASSERT_NE(doc, nullptr);
    RecordingPageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->loads, 1);
    EXPECT_EQ(view->record.className, "CViewQuote");
    EXPECT_EQ(view->record.linkNumber, 7);
    // The profile holds the text as given; reading it back drops the quotes.
    const std::string profile = testsupport::ReadFileBytes(Native(GetMainProfilePath()));
    // The search text runs from the equals sign straight into the opening quote, so an entry
    // stored without quotes would not match.
    EXPECT_NE(profile.find(std::string("LastOpenDoc=") + quoted.GetString()), std::string::npos);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(PageDocumentTest, FilesThatDoNotReadAsPageFilesAreKeptAndReportedOnce) {
    std::string tooNew = OnePageFile("CViewQuote");
    // Bytes 2 and 3 hold the version, low byte first: a fresh save writes 07 00, as the
    // failed-save test checks. With 8 here the file claims version 8.
    tooNew[2] = 8;
    std::string twoPages = OnePageFile("CViewQuote");
    // The first byte now says 2 while the data of only one page follows.
    twoPages[0] = 2;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"乱码", "not a page file"}, {"新版", tooNew}, {"两页", twoPages}};
    for (const Case& c : cases) {
        const CString file = GetPageFilePath(c.name);
        testsupport::WriteFileBytes(Native(file), c.bytes);
        // Cleared for each file, so the count of one below belongs to this case alone.
        boxes.calls.clear();
        EXPECT_EQ(manager->OpenDocumentFile(file), nullptr) << c.name;
        EXPECT_TRUE(boxes.calls.empty());  // not while the frame is being taken down
        // The report was queued as a GUI task during the failed open; it is shown only when the
        // queue is served.
        guitask::ServePendingGuiTasks();
        ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
        EXPECT_EQ(boxes.calls[0].text, DamagedPageFileMessage(file));
        EXPECT_EQ(boxes.calls[0].caption, "提示");
        EXPECT_EQ(testsupport::ReadFileBytes(Native(file)), c.bytes) << c.name;
    }
    // A missing file opens nothing and says nothing.
    EXPECT_EQ(manager->OpenDocumentFile(GetPageFilePath("没有")), nullptr);
    // Served again so that a box queued for the missing file would appear; the one call counted is
    // still that of the last damaged file.
    guitask::ServePendingGuiTasks();
    EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(PageDocumentTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    CFrameWnd* frame = manager->OpenPage(-1, nullptr, 0, 0, 0);
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<CVqDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    const CString target = GetPageFilePath("旧文件");
    testsupport::WriteFileBytes(Native(target), "old bytes");
    ViewOf(doc)->failStore = true;
    EXPECT_FALSE(doc->OnSaveDocument(target));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "保存文档失败。");
    EXPECT_EQ(testsupport::ReadFileBytes(Native(target)), "old bytes");
    // Counts whatever lies in the page folder: the target is one, and a temporary file left by the
    // failed save would make it two.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Native(GetDirectory(DIR_SELF_DIR)))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);

    ViewOf(doc)->failStore = false;
    // The same document saves once its view cooperates, so the earlier failure has left nothing
    // behind that blocks a retry.
    EXPECT_TRUE(doc->OnSaveDocument(target));
    // The length 2 is given because the text holds a zero byte; without it the string would end
    // after 07.
    EXPECT_EQ(testsupport::ReadFileBytes(Native(target)).substr(2, 2), std::string("\x07\x00", 2));
}

// During the exit steps nobody may be there to answer a box (a full disk
// at a session's end): a failed save is logged and the exit goes on.
TEST_F(PageDocumentTest, AFailedSaveDuringTheExitAsksNobody) {
    CFrameWnd* frame = manager->OpenPage(-1, nullptr, 0, 0, 0);
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<CVqDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    const CString target = GetPageFilePath("退出时");
    testsupport::WriteFileBytes(Native(target), "old bytes");
    ViewOf(doc)->failStore = true;
    SetProgramClosing(true);
    const bool saved = doc->OnSaveDocument(target);
    // Lowered before the first check on the result, so the global flag is not left raised for
    // later tests.
    SetProgramClosing(false);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(Native(target)), "old bytes");
    // With no box to look at, the run log is the only place where the failure can be seen.
    const std::string log = testsupport::ReadFileBytes(Native(GetProgramFolder() + "Setting\\runlog.dat"));
    EXPECT_NE(log.find("未能保存"), std::string::npos) << log;
}

TEST_F(PageDocumentTest, StartPageOpensTheQuotePageWithItsCategory) {
    struct Case {
        const char* category;
        bool shown;
    } cases[] = {{"", false}, {"1100", true}};
    for (const Case& c : cases) {
        WriteSetting("FilterMenu.cfg", std::string("[启动首页]\r\n定制页面=\r\n报价类别=") + c.category + "\r\n");
        const size_t before = CVqDocManager::FindPageTemplate(26201)->GetFirstDocPosition() ? 1 : 0;
        (void)before;
        manager->OnFileNew();
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetActiveDocument()->GetDocTemplate(), CVqDocManager::FindPageTemplate(26201));
        auto* view = dynamic_cast<RecordingPageView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->shown.size(), c.shown ? 1u : 0u) << c.category;
        if (c.shown) {
            EXPECT_EQ(view->shown[0].m_lId, 130);
            EXPECT_EQ(view->shown[0].m_lKind, 0x8100);
            // The setting's text is read as hexadecimal: "1100" becomes market 0x1100, not decimal
            // 1100, which would be 0x44C.
            EXPECT_EQ(view->shown[0].m_code.m_wMarket, 0x1100);
        }
        // The start board is the system page 动态显示牌: opened by that name
        // it comes forward, no second board is made.
        ASSERT_TRUE(frame->HasPageRecord());
        EXPECT_EQ(frame->PageRecordRef().m_strName, CString("动态显示牌"));
        // Counted just before opening by name, so the comparison holds however many boards the
        // earlier pass left open.
        const size_t boards = DocumentCount(CVqDocManager::FindPageTemplate(26201));
        CFrameWnd* byName = nullptr;
        ASSERT_EQ(manager->OpenPageByName("动态显示牌", &byName), 1);
        EXPECT_EQ(byName, frame);
        EXPECT_EQ(DocumentCount(CVqDocManager::FindPageTemplate(26201)), boards);
    }
}

TEST_F(PageDocumentTest, ClosingWritesOnlyUserPagesThatMayBeOverwritten) {
    // Both user pages share a page id and differ in 不可覆盖=1, which forbids overwriting. 技术分析 is not
    // listed, being a system page.
    testsupport::WriteFileBytes(Native(GetDirectory(DIR_SELF_DIR) + kPageRegistryFile),
                                "[我的]\r\n页面ID=26043\r\n[固定]\r\n页面ID=26043\r\n不可覆盖=1\r\n");
    testsupport::WriteFileBytes(Native(GetPageFilePath("我的")), OnePageFile("CViewQuote"));
    testsupport::WriteFileBytes(Native(GetPageFilePath("固定")), OnePageFile("CViewReport"));
    struct Case {
        const char* page;
        bool rewritten;
    } cases[] = {{"技术分析", false}, {"固定", false}, {"我的", true}};
    for (const Case& c : cases) {
        PageRecord record;
        GetPageRegistry()->ReadPage(c.page, &record);
        CFrameWnd* frame = manager->OpenPage(-1, nullptr, 0, 0, 0);
        ASSERT_NE(frame, nullptr);
        auto* pageFrame = dynamic_cast<CVqChildFrame*>(frame);
        // Passes the registry's record to the frame, which from then on counts as that named page;
        // the decision to write on closing depends on it.
        pageFrame->GetPageRecord(&record);
        RecordingPageView* view = ViewOf(frame->GetActiveDocument());
        // Neither file on disk contains this class name, so a rewrite is bound to change the
        // bytes.
        view->record.className = "CViewMulti";
        // A page without a file counts as empty text, which lets the same comparison also catch a
        // file newly created on closing.
        const std::string before = std::filesystem::exists(Native(GetPageFilePath(c.page)))
                                       ? testsupport::ReadFileBytes(Native(GetPageFilePath(c.page)))
                                       : std::string();
        // Closing takes the frame and view along, so none of the pointers above may be used after
        // this; the checks look only at the disk.
        frame->GetActiveDocument()->OnCloseDocument();
        const bool exists = std::filesystem::exists(Native(GetPageFilePath(c.page)));
        const std::string after = exists ? testsupport::ReadFileBytes(Native(GetPageFilePath(c.page))) : "";
        EXPECT_EQ(after != before, c.rewritten) << c.page;
        if (c.rewritten) {
            EXPECT_NE(after.find("CViewMulti"), std::string::npos);
        }
    }
    // Checked separately because the comparison above would take a newly created empty file for no
    // file at all.
    EXPECT_FALSE(std::filesystem::exists(Native(GetPageFilePath("技术分析"))));
}

TEST_F(PageDocumentTest, PagesByNameKeepAPageFileThatCannotBeOpened) {
    const std::string cfg = "[坏页]\r\n页面ID=26043\r\n";
    testsupport::WriteFileBytes(Native(GetDirectory(DIR_SELF_DIR) + kPageRegistryFile), cfg);
    testsupport::WriteFileBytes(Native(GetPageFilePath("坏页")), "damaged");
    CFrameWnd* frame = nullptr;
    // The result 0 and the null frame go together; the file and its registry entry must both
    // survive the failed open.
    EXPECT_EQ(manager->OpenPageByName("坏页", &frame), 0);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(testsupport::ReadFileBytes(Native(GetPageFilePath("坏页"))), "damaged");
    EXPECT_EQ(testsupport::ReadFileBytes(Native(GetDirectory(DIR_SELF_DIR) + kPageRegistryFile)), cfg);
    EXPECT_EQ(manager->OpenPageByName("没有这页", &frame), 0);

    // A system page opens through its template and keeps its record.
    ASSERT_EQ(manager->OpenPageByName("动态显示牌", &frame), 1);
    auto* pageFrame = dynamic_cast<CVqChildFrame*>(frame);
    ASSERT_NE(pageFrame, nullptr);
    EXPECT_EQ(pageFrame->PageRecordRef().m_strName, "动态显示牌");
    EXPECT_EQ(frame->GetActiveDocument()->GetDocTemplate(), CVqDocManager::FindPageTemplate(26201));

    CVqDocManager::SetPageTemplate(26201, nullptr);  // ignored
    EXPECT_NE(CVqDocManager::FindPageTemplate(26201), nullptr);
}

TEST_F(PageDocumentTest, LayoutsByNameKeepADamagedPageAndTakeSystemNamesWithTheirExtension) {
    const std::string cfg = "[坏页]\r\n页面ID=26043\r\n[布局]\r\n页面ID=26043\r\n";
    const std::string registry = Native(GetDirectory(DIR_SELF_DIR) + kPageRegistryFile);
    testsupport::WriteFileBytes(registry, cfg);
    testsupport::WriteFileBytes(Native(GetPageFilePath("坏页")), "damaged");
    testsupport::WriteFileBytes(Native(GetPageFilePath("布局")), OnePageFile("CViewQuote"));

    // Neither opener removes a page whose document does not open.
    EXPECT_EQ(CVqChildFrame::OpenLayoutFrom(nullptr, "坏页", nullptr), nullptr);
    EXPECT_EQ(CVqChildFrame::OpenRegisteredPage("坏页", TRUE), nullptr);
    EXPECT_EQ(testsupport::ReadFileBytes(Native(GetPageFilePath("坏页"))), "damaged");
    EXPECT_EQ(testsupport::ReadFileBytes(registry), cfg);
    // A damaged file's report would wait for ServePendingGuiTasks, which this test does not call.
    // This says only that neither opener puts up a box of its own on the spot.
    EXPECT_TRUE(boxes.calls.empty());

    // An unknown name says so.
    EXPECT_EQ(CVqChildFrame::OpenLayoutFrom(nullptr, "没有这页", nullptr), nullptr);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, " 抱歉！ \"没有这页\" 版面不存在或已经损坏,请重新建立。");
    // This opener stays silent on an unknown name: the box count at the end of the test is still
    // the one from OpenLayoutFrom.
    EXPECT_EQ(CVqChildFrame::OpenRegisteredPage("没有这页", TRUE), nullptr);
    // A system page's name is refused here, as it has no entry in the registry file;
    // OpenLayoutFrom below does open it.
    EXPECT_EQ(CVqChildFrame::OpenRegisteredPage("动态显示牌", TRUE), nullptr);

    CVqChildFrame* report = CVqChildFrame::OpenLayoutFrom(nullptr, "动态显示牌.qte", nullptr);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetActiveDocument()->GetDocTemplate(), CVqDocManager::FindPageTemplate(26201));
    // The extension served only to find the page; the record carries the bare name.
    EXPECT_EQ(report->PageRecordRef().m_strName, "动态显示牌");
    EXPECT_EQ(report->PageRecordRef().m_nPageId, 26201);

    // Called on the report's frame, yet the layout gets a frame of its own and the report is not
    // replaced.
    CVqChildFrame* layout = report->OpenLayout("布局");
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout, report);
    EXPECT_EQ(layout->PageRecordRef().m_strName, "布局");
    EXPECT_EQ(ViewOf(layout->GetActiveDocument())->record.className, "CViewQuote");
    // The open page again, and an empty name: the same frame.
    EXPECT_EQ(CVqChildFrame::OpenRegisteredPage("布局", FALSE), layout);
    EXPECT_EQ(layout->OpenLayout("布局"), layout);
    EXPECT_EQ(layout->OpenLayout(""), layout);
    EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(PageDocumentTest, PageFrameIsActivatedWhileItsFileLoadsWithRequestsHeldBack) {
    auto* splitTemplate = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc),
                                                  RUNTIME_CLASS(ActivationRecordingFrame),
                                                  RUNTIME_CLASS(RecordingPageView));
    manager->AddDocTemplate(splitTemplate);
    // Page files open through the template of kSplitPageId, so replacing it before the open is
    // what makes the loaded page use the recording frame.
    CVqDocManager::SetPageTemplate(kSplitPageId, splitTemplate);
    const CString file = GetPageFilePath("布局");
    testsupport::WriteFileBytes(Native(file), OnePageFile("CViewQuote"));
    // Switched on first, so that a 0 seen during the load can only come from the load itself, and
    // the final 1 shows that it was restored.
    EnableRequestSending(1);
    // Another page is active beforehand, so the loaded one has to take the activation over from
    // it.
    CFrameWnd* other = manager->OpenPage(-1, nullptr, 0, 0, 0);
    ASSERT_EQ(GetActiveChildFrame(nullptr), other);

    CDocument* doc = manager->OpenDocumentFile(file);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    auto* frame = dynamic_cast<ActivationRecordingFrame*>(doc->GetNextView(pos)->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetActiveChildFrame(nullptr), frame);
    // Its first activation came from the load, before requests were on again.
    ASSERT_FALSE(frame->requestsOnWhenActivated.empty());
    EXPECT_EQ(frame->requestsOnWhenActivated.front(), 0);
    EXPECT_EQ(IsRequestSendingEnabled(), 1);
}

TEST_F(PageDocumentTest, ClosingNeedsAShownActivePageFrameUnlessTheProgramCloses) {
    CDocTemplate* pageTemplate = CVqDocManager::FindPageTemplate(-1);
    CFrameWnd* first = manager->OpenPage(-1, nullptr, 0, 0, 0);
    ASSERT_NE(first, nullptr);
    CDocument* firstDoc = first->GetActiveDocument();
    const HWND firstWnd = first->GetSafeHwnd();  // the frame deletes itself when it goes
    // The second template's page becomes the active frame, then is hidden.
    CFrameWnd* hidden = manager->OpenPage(26201, nullptr, 0, 0, 0);
    ASSERT_EQ(GetActiveChildFrame(nullptr), hidden);
    hidden->ShowWindow(SW_HIDE);
    // Hiding does not pass the activation on. The active page frame is now one that is not shown,
    // which is the state in which closing is refused.
    ASSERT_EQ(GetActiveChildFrame(nullptr), hidden);

    // The call returns without closing anything: window and document are both still there, so
    // callers cannot count on the document being gone.
    firstDoc->OnCloseDocument();
    EXPECT_TRUE(::IsWindow(firstWnd));
    EXPECT_EQ(DocumentCount(pageTemplate), 1u);

    // The flag alone makes the difference; the hidden frame is still the active one when the same
    // call now succeeds.
    SetProgramClosing(true);
    firstDoc->OnCloseDocument();
    EXPECT_FALSE(::IsWindow(firstWnd));
    EXPECT_EQ(DocumentCount(pageTemplate), 0u);
    SetProgramClosing(false);

    // A frame destroyed directly takes its document with it, shown or not.
    CDocTemplate* reportTemplate = CVqDocManager::FindPageTemplate(26201);
    ASSERT_EQ(DocumentCount(reportTemplate), 1u);
    hidden->DestroyWindow();
    EXPECT_EQ(DocumentCount(reportTemplate), 0u);
}

TEST_F(PageDocumentTest, NewPageGetsItsCommandWithTheArgumentAndIsActivated) {
    // An argument without a command brings the default command 30013, as with 7 and 0. A command
    // given is passed on as it is, with or without an argument, and two zeros send nothing.
    struct Case {
        int argument;
        int command;
        UINT received;
    } cases[] = {{7, 0, 30013}, {5, 30012, 30012}, {0, 30024, 30024}, {0, 0, 0}};
    for (const Case& c : cases) {
        // Closes the previous case's page, so that OpenPage has to build a new frame whose last
        // command is not left over from before.
        manager->CloseAllDocuments(FALSE);
        CFrameWnd* frame = manager->OpenPage(-1, nullptr, c.argument, c.command, 0);
        auto* pageFrame = dynamic_cast<CVqChildFrame*>(frame);
        ASSERT_NE(pageFrame, nullptr);
        EXPECT_EQ(pageFrame->m_lastMenuCommand, c.received) << c.argument << "/" << c.command;
        EXPECT_EQ(pageFrame->m_nPageArgument, c.received ? c.argument : 0);
        EXPECT_EQ(GetActiveChildFrame(nullptr), frame);
        EXPECT_TRUE(frame->IsWindowVisible());
    }
    // A frame already showing a system page is the answer: no new command.
    PageRecord record;
    GetPageRegistry()->ReadPage("技术分析", &record);
    auto* shown = dynamic_cast<CVqChildFrame*>(manager->OpenPage(-1, nullptr, 0, 0, 0));
    ASSERT_NE(shown, nullptr);
    // With this record the open frame counts as showing the system page 技术分析, which is what lets
    // the next OpenPage find it.
    shown->GetPageRecord(&record);
    EXPECT_EQ(manager->OpenPage(-1, nullptr, 9, 0, 0), shown);
    // On a new page the argument 9 would have brought command 30013, as 7 did above; the 0 shows
    // that the existing frame was only returned.
    EXPECT_EQ(shown->m_lastMenuCommand, 0u);
}

}  // namespace
