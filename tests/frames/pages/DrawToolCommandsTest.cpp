// The base view's drawing-tool commands: choosing a tool with its wait, the
// refusal in pan state, and the drawing commands on the active figure.
#include "PageFixture.h"

#include "platform/GuiTask.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"

using namespace pagetest;

namespace {

// Stands in for a drawn figure and keeps each code and flag pair it is sent, in order. It returns
// null, so the view gets no new figure from a command.
struct FigureFake : FakeObject {
    std::vector<std::pair<int, int>> commands;
    CVqBase* DrawToolCommand(CVqView*, int code, int flag) override {
        commands.emplace_back(code, flag);
        return nullptr;
    }
};

struct DrawToolFixture : PageFixture {
    CViewCutPage* view = nullptr;
    FigureFake* figure = nullptr;
    void SetUp() override {
        PageFixture::SetUp();
        view = NewPage();
        auto made = std::make_unique<FigureFake>();
        made->m_rect = CRect(10, 10, 30, 30);
        // The view takes ownership of the figure. The raw pointer is kept only to inspect it and
        // is good as long as the view holds the object.
        figure = static_cast<FigureFake*>(view->AddObject(std::move(made)));
        view->m_bActive = TRUE;
    }
    void TearDown() override {
        guitask::ServePendingGuiTasks();  // clicks posted for a wait that never ran point at this view
        PageFixture::TearDown();
    }
    // A command is sent and has finished when this returns, whereas Post only queues a click for a
    // later message loop.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    void Post(UINT msg, CPoint device) { view->PostMessage(msg, MK_LBUTTON, MAKELPARAM(device.x, device.y)); }
};

TEST_F(DrawToolFixture, AChosenToolWaitsOutTheFirstClickAndTheNextOneReachesTheView) {
    // Choosing a tool blocks in its wait, so the clicks must be queued beforehand by a task that
    // runs inside that wait.
    guitask::Post([&] {
        Post(WM_LBUTTONDOWN, CPoint(200, 150));  // taken by the wait
        Post(WM_LBUTTONDOWN, CPoint(210, 160));
    });
    Command(30084);  // 线段
    // The wait took just the first click. The second is still queued when the command returns and
    // reaches the view here, hence a press at (210, 160) and not at (200, 150).
    ProcessPendingEvents();
    EXPECT_EQ(CPoint(210, 160), view->m_ptPress);
    EXPECT_EQ(30084, view->m_nPendingTool);
    EXPECT_NE(kGestureRubberBand, view->m_nMouseState);  // a pending tool starts no band
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(210, 160));
    EXPECT_EQ(0, view->m_nPendingTool);
}

TEST_F(DrawToolFixture, PanStateRefusesAToolAndKeepsThePendingOne) {
    // Records the message box in place of showing it, so the refusal does not stop the test.
    MessageBoxRecorder boxes;
    figure->m_dwState = kObjPanState;
    view->m_pActiveObj = figure;
    // A different tool from the one requested, so keeping the old one can be told from accepting
    // the new one.
    view->m_nPendingTool = 30085;
    Command(30084);
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("在平移状态下不能画线!"), boxes.calls[0].text);
    EXPECT_EQ(30085, view->m_nPendingTool);
}

TEST_F(DrawToolFixture, DrawingCommandsGoToTheActiveFigureOnly) {
    const struct {
        UINT id;
        std::vector<std::pair<int, int>> commands;
    } cases[] = {
        {30103, {{4, 1}}}, {30104, {{3, 1}}}, {30105, {{0, 0}}}, {30106, {{1, 0}}}, {30107, {{2, 0}}},
        {30108, {}},       {30109, {{3, 1}}}, {30110, {}},       {30111, {}},
    };
    view->m_pActiveObj = figure;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        figure->commands.clear();
        figure->m_dwState = kObjFigure;
        Command(c.id);
        EXPECT_EQ(c.commands, figure->commands);
        // The records are not cleared before the second command, so an unchanged list shows that
        // nothing was added.
        figure->m_dwState = 0;  // not a figure: nothing
        Command(c.id);
        EXPECT_EQ(c.commands, figure->commands);
    }
    EXPECT_EQ(0, view->m_nPendingTool);
}

}  // namespace
