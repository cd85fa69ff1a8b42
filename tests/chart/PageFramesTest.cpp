// What the page framework asks of the page frames: the answer before the
// program's frames are installed, a stand-in over the program's frames, and
// closing a page that a frame shows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chart/framework/PageFrames.h"
#include "platform/ui/Wnd.h"

namespace {

// Page frames with open pages by name; they record the pages closed.
struct RecordingFrames : IPageFrames {
    std::set<std::string> open;
    int frames = 1;
    bool closing = false;
    std::vector<std::string> closed;
    const PageRecord* ActivePageRecord() override { return nullptr; }
    bool IsPageOpen(const char* name) override { return open.count(name) != 0; }
    int CountPageFrames() override { return frames; }
    bool IsProgramClosing() override { return closing; }
    void ClosePage(const char* name) override {
        closed.emplace_back(name);
        open.erase(name);
    }
    int SaveNewPage(const char*) override { return 0; }
    CWnd* ActiveFrame() override { return nullptr; }
    void AddPageCounter(int) override {}
    CWnd* ActivePageView() override { return nullptr; }
    CWnd* SelectedPane() override { return nullptr; }
    void SelectPane(CWnd*) override {}
    void ActivatePage(CWnd*) override {}
};

// The program's frames as the test makes them: one template frame, and the
// command page view of every frame asked about.
struct ProgramFrames : RecordingFrames {
    CWnd* templateFrame = nullptr;
    int templateId = 0;
    std::vector<CWnd*> asked;
    CWnd* FindTemplateFrame(int pageId) override { return pageId == templateId ? templateFrame : nullptr; }
    bool IsTemplateFrame(CWnd* frame, int pageId) override { return frame && frame == FindTemplateFrame(pageId); }
    CPageHostView* CommandPageView(CWnd* frame) override {
        asked.push_back(frame);
        return nullptr;
    }
    CWnd* DefaultPageFrame(bool create) override { return create ? templateFrame : nullptr; }
};

class PageFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousProgram = SetProgramPageFrames(nullptr);
        previousStandIn = SetPageFrames(nullptr);
    }
    void TearDown() override {
        SetPageFrames(previousStandIn);
        SetProgramPageFrames(previousProgram);
    }
    IPageFrames* previousProgram = nullptr;
    IPageFrames* previousStandIn = nullptr;
};

TEST_F(PageFramesTest, WithoutTheProgramsFramesNoPageFrameIsOpen) {
    IPageFrames& frames = PageFrames();
    EXPECT_EQ(frames.CountPageFrames(), 0);
    EXPECT_EQ(frames.ActiveFrame(), nullptr);
    EXPECT_FALSE(frames.IsPageOpen("我的页面"));
    EXPECT_EQ(frames.FindTemplateFrame(26201), nullptr);
    EXPECT_EQ(frames.DefaultPageFrame(true), nullptr);
    EXPECT_EQ(frames.CommandPage(nullptr), nullptr);
    EXPECT_EQ(ClosePageIfOpen("我的页面"), 1) << "no frame shows it";
    EXPECT_FALSE(IsSplitPageFrame(nullptr));
}

TEST_F(PageFramesTest, AStandInAsksTheProgramsFramesForWhatItDoesNotFake) {
    CWnd reportFrame;
    ProgramFrames program;
    program.templateId = 26201;
    program.templateFrame = &reportFrame;
    program.frames = 3;
    SetProgramPageFrames(&program);
    EXPECT_EQ(&PageFrames(), &program);

    RecordingFrames standIn;
    SetPageFrames(&standIn);
    IPageFrames& frames = PageFrames();
    EXPECT_EQ(&frames, &standIn);
    EXPECT_EQ(frames.CountPageFrames(), 1) << "the stand-in's own answer";
    EXPECT_EQ(frames.FindTemplateFrame(26201), &reportFrame);
    EXPECT_EQ(frames.FindTemplateFrame(26023), nullptr);
    EXPECT_TRUE(frames.IsTemplateFrame(&reportFrame, 26201));
    EXPECT_EQ(frames.DefaultPageFrame(true), &reportFrame);
    EXPECT_EQ(frames.CommandPageView(&reportFrame), nullptr);
    EXPECT_EQ(program.asked, std::vector<CWnd*>{&reportFrame});

    // Taking the stand-in away puts the program's frames back.
    EXPECT_EQ(SetPageFrames(nullptr), &standIn);
    EXPECT_EQ(PageFrames().CountPageFrames(), 3);
}

// A page is closed unless its frame is the last one while the program runs.
TEST_F(PageFramesTest, ClosingAPageKeepsTheLastPageFrameWhileTheProgramRuns) {
    struct Case {
        const char* name;
        bool open;
        int frames;
        bool closing;
        int result;
        bool closed;
    };
    const Case cases[] = {
        {"not shown", false, 1, false, 1, false},
        {"in the last frame", true, 1, false, 0, false},
        {"in the last frame while closing", true, 1, true, 1, true},
        {"one of two frames", true, 2, false, 1, true},
    };
    for (const Case& c : cases) {
        RecordingFrames frames;
        if (c.open) frames.open.insert("我的页面");
        frames.frames = c.frames;
        frames.closing = c.closing;
        SetPageFrames(&frames);
        EXPECT_EQ(ClosePageIfOpen("我的页面"), c.result) << c.name;
        EXPECT_EQ(frames.closed.size(), c.closed ? 1u : 0u) << c.name;
        SetPageFrames(nullptr);
    }
}

}  // namespace
