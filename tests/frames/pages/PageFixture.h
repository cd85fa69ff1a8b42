// A main window with one page frame in which the tests create page views,
// a chart object that records what it is given, and page frames as the
// page views see them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/StockParam.h"
#include "app/ui/PluginLibraries.h"
#include "comm/CommDll.h"
#include "frames/ChildFrame.h"
#include "dialogs/KeyboardWizard.h"
#include "chart/framework/PageFrames.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace pagetest {

struct FakeObject : CVqDrawObj {
    std::vector<std::string>* log = nullptr;
    std::string name;
    int hitAnswer = 0;
    int keyAnswer = 0;
    int quoteAnswers = 0, infoAnswers = 0;
    std::vector<WPARAM> answerWParams;
    std::vector<std::pair<WPARAM, LPARAM>> messages;
    std::vector<int> tracks;
    std::vector<UINT> trackFlags;
    std::vector<UINT> keys;

    int MouseHit(CPoint, CVqView*, int, UINT) override { return hitAnswer; }
    void TrackRect(int code, CPoint, CVqView*, UINT flags) override {
        tracks.push_back(code);
        trackFlags.push_back(flags);
    }
    int OnKey(UINT key, UINT, UINT, CVqView*) override {
        keys.push_back(key);
        return keyAnswer;
    }
    int pageKeyAnswer = 0;
    std::vector<UINT> pageKeys;
    int OnPageKey(UINT key, UINT, UINT) override {
        pageKeys.push_back(key);
        return pageKeyAnswer;
    }
    void OnData(const CommNotify*, CVqView*) override { ++quoteAnswers; }
    void OnInfoAnswer(const CommNotify*, CVqView*) override { ++infoAnswers; }
    int OnAnswer(WPARAM wParam, LPARAM) override {
        answerWParams.push_back(wParam);
        return 7;
    }
    int OnMessage(WPARAM code, LPARAM data) override {
        messages.emplace_back(code, data);
        if (onMessage) onMessage(code, data);
        return 9;
    }
    std::function<void(WPARAM, LPARAM)> onMessage;  // sees the data while the call lasts
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override {
        formulaUpdates.push_back({host, code, formula});
    }
    struct FormulaUpdate {
        CVqView* host;
        LPARAM code;
        CExpression* formula;
    };
    std::vector<FormulaUpdate> formulaUpdates;
    void DrawContent(CDC*, int) override {
        if (log) log->push_back(name);
    }
};

inline FakeObject* AddFake(CVqView* host, const CRect& logical, const char* name = "") {
    auto object = std::make_unique<FakeObject>();
    object->m_rect = logical;
    object->name = name;
    return static_cast<FakeObject*>(host->AddObject(std::move(object)));
}

struct PageFixture : ::testing::Test {
    CWinApp app{"页面测试"};
    CMDIFrameWnd* main = nullptr;
    CVqChildFrame* frame = nullptr;
    int nextId = 100;

    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        TakePendingQuit();  // an earlier test's quit would end this one's loops at once
        CCompDll::SetMissingLibraryAction(nullptr);  // no formula plug-in here, and no exit for it
        // The first page frame makes the connection channels: no box when the
        // communication plug-in is not beside the tests.
        CCommDll::SetMissingLibraryAction([](const char*) {});
        main = MakeMain();
        ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = main;
        frame = NewFrame();
    }
    virtual CMDIFrameWnd* MakeMain() { return new CMDIFrameWnd; }
    CVqChildFrame* NewFrame() {
        auto* f = new CVqChildFrame;
        EXPECT_TRUE(f->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400),
                              main));
        main->MDIActivate(f);
        return f;
    }
    template <class View = CViewCutPage>
    View* NewPage(CWnd* parent = nullptr, CRect rect = CRect(0, 0, 300, 200)) {
        auto* view = new View;
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent ? parent : frame, nextId++));
        return view;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        TakePendingQuit();  // a window closed as the main one asked the (absent) loop to end
        // A typed key may have opened the keyboard wizard, one window for the
        // whole run: left shown it would take the next case's Enter.
        CWnd* wizard = KeyboardWizardWindow();
        if (wizard && ::IsWindow(wizard->GetSafeHwnd())) wizard->ShowWindow(SW_HIDE);
    }
};

// A page that keeps the commands it is sent instead of running them; the
// ids in passOn still run.
class CommandPage : public CViewCutPage {
public:
    std::vector<UINT> commands;
    std::vector<UINT> passOn;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const UINT id = LOWORD(wParam);
        if (std::find(passOn.begin(), passOn.end(), id) != passOn.end()) return CViewCutPage::OnCommand(wParam, lParam);
        commands.push_back(id);
        return TRUE;
    }
};

// The page frames as the page views see them: the frames of page templates
// that the test registers, the active frame it names, plain answers for the
// rest. Tests derive to record the switching operations they check.
struct FakePageFrames : IPageFrames {
    CWnd* active = nullptr;
    std::map<int, CWnd*> templateFrames;

    const PageRecord* ActivePageRecord() override { return nullptr; }
    bool IsPageOpen(const char*) override { return false; }
    int CountPageFrames() override { return 2; }
    bool IsProgramClosing() override { return false; }
    void ClosePage(const char*) override {}
    int SaveNewPage(const char*) override { return 0; }
    CWnd* ActiveFrame() override { return active; }
    void AddPageCounter(int) override {}
    CWnd* ActivePageView() override { return nullptr; }
    CWnd* SelectedPane() override { return nullptr; }
    void SelectPane(CWnd*) override {}
    void ActivatePage(CWnd*) override {}
    CWnd* FindTemplateFrame(int pageId) override {
        auto it = templateFrames.find(pageId);
        return it == templateFrames.end() ? nullptr : it->second;
    }
    // Every frame a test made for a template, the earlier ones too.
    std::set<std::pair<int, CWnd*>> framesOfTemplates;
    bool IsTemplateFrame(CWnd* frame, int pageId) override { return framesOfTemplates.count({pageId, frame}) != 0; }
};

// A page description: page kind, display flags, market and code.
inline CStockParam Description(LONG kind, LONG flags, WORD market, const char* code) {
    CStockParam d;
    d.Zero();
    d.m_lId = kind;
    d.m_lKind = flags;
    d.m_code.m_wMarket = market;
    d.m_code.SetCodeText(code);
    return d;
}

// PageFixture with fake page frames installed (Frames derives from
// FakePageFrames) for the page views' switching and opening.
template <class Frames = FakePageFrames>
struct PageFramesFixture : PageFixture {
    Frames fakes;
    IPageFrames* previousFrames = nullptr;

    void SetUp() override {
        PageFixture::SetUp();
        previousFrames = SetPageFrames(&fakes);
    }
    void TearDown() override {
        SetPageFrames(previousFrames);
        PageFixture::TearDown();
    }
    // A page in a new page frame, that frame's current page; with a
    // template id, the frame that template's page opening finds. The new
    // frame is the active one afterwards.
    template <class View = CViewCutPage>
    View* PageInNewFrame(int templateId = 0) {
        CVqChildFrame* other = this->NewFrame();
        View* page = this->template NewPage<View>(other);
        other->m_hCurrentPage = page->GetSafeHwnd();
        if (templateId) {
            fakes.templateFrames[templateId] = other;
            fakes.framesOfTemplates.insert({templateId, other});
        }
        return page;
    }
};

}  // namespace pagetest
