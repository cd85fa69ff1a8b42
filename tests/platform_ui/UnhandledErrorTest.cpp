// Exceptions that leave a window's message handler or a posted task: each is
// reported once and goes no further (through the Qt event loop it would end
// the program).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/GuiTask.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kThrowMessage = WM_USER + 77;

class ThrowingWnd : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kThrowMessage) throw std::runtime_error("disk full");
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct UnhandledErrorTest : ::testing::Test {
    std::vector<std::string> reports;
    void SetUp() override {
        guitask::SetUnhandledErrorReporter([this](const char* text) { reports.emplace_back(text); });
    }
    void TearDown() override { guitask::SetUnhandledErrorReporter(nullptr); }
};

TEST_F(UnhandledErrorTest, AHandlersExceptionIsReportedAndTheMessageAnswersZero) {
    ThrowingWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(0, window.SendMessage(kThrowMessage, 0, 0));
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(reports[0].find("disk full"), std::string::npos) << reports[0];
    EXPECT_TRUE(::IsWindow(window.GetSafeHwnd())) << "the window goes on";
    window.DestroyWindow();
}

TEST_F(UnhandledErrorTest, APostedTasksExceptionIsReportedAndTheNextTaskRuns) {
    bool ranNext = false;
    guitask::Post([] { throw std::runtime_error("posted failure"); });
    guitask::Post([&] { ranNext = true; });
    while (guitask::ServePendingGuiTasks() > 0) {
    }
    EXPECT_TRUE(ranNext);
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(reports[0].find("posted failure"), std::string::npos) << reports[0];
}

// A caller that waits for its task still gets the exception itself.
TEST_F(UnhandledErrorTest, AWaitingCallerGetsItsTasksExceptionBack) {
    EXPECT_THROW(guitask::RunOnGuiAndWait([] { throw std::runtime_error("for the caller"); }), std::runtime_error);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
