// The wait window: its folding detail box, its detail lines and what its
// stop does for each kind of job.
#include "controls/DlgWaitProgress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// The job flag is shared by the whole process, so it is set to 0 before and after each test. The
// window is followed through slot: Open receives its address, and the tests take a null slot as
// the sign that the window is gone.
class DlgWaitProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        BackgroundJobActive().store(0);
    }
    void TearDown() override {
        // Deleting null does nothing, so this is harmless after a test that closed its window and
        // cleans up after one that stopped early. The message box recorder is a member and
        // outlives this call.
        delete slot;
        BackgroundJobActive().store(0);
    }
    CDlgWaitProgress* Open(int kind, BOOL details = FALSE) {
        return CDlgWaitProgress::Open(&slot, nullptr, details, "正在刷新板块数据...", kind);
    }
    // This and Item both return screen coordinates, so their results can be compared directly.
    int Bottom() const {
        CRect rect;
        slot->GetWindowRect(&rect);
        return rect.bottom;
    }
    int Item(UINT id, bool bottom) const {
        CRect rect;
        slot->GetDlgItem(id)->GetWindowRect(&rect);
        return bottom ? rect.bottom : rect.top;
    }

    CDlgWaitProgress* slot = nullptr;
    MessageBoxRecorder boxes;
};

TEST_F(DlgWaitProgressTest, TheDetailsButtonFoldsTheBoxOutAndBackAndLinesGoToBoth) {
    ASSERT_NE(Open(kWaitConnecting, TRUE), nullptr);
    CString stop;
    slot->GetDlgItemText(IDCANCEL, stop);
    EXPECT_EQ(stop, CString("关闭"));
    EXPECT_TRUE(slot->GetDlgItem(CDlgWaitProgress::IDC_DETAILS)->IsWindowVisible());
    // Folded, the window ends 10 pixels below the details button, which leaves the detail box
    // outside the visible frame.
    const int folded = Bottom();
    EXPECT_EQ(folded, Item(CDlgWaitProgress::IDC_DETAILS, true) + 10);
    // The message is built as the button itself would send it: the control id with BN_CLICKED in
    // wParam and the button's handle in lParam.
    slot->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgWaitProgress::IDC_DETAILS, BN_CLICKED),
                      reinterpret_cast<LPARAM>(slot->GetDlgItem(CDlgWaitProgress::IDC_DETAILS)->GetSafeHwnd()));
    EXPECT_EQ(Bottom(), Item(CDlgWaitProgress::IDC_DETAIL_BOX, true) + 5);
    slot->AddDetailLine("主站:正在尝试连接...");
    slot->AddDetailLine("主站:连接成功");
    slot->SetProgress(0.7f);
    // The status shows just the latest line, and setting the progress leaves it alone; the box
    // below keeps both lines, each ended by a CR LF pair.
    EXPECT_EQ(slot->GetStatusText(), CString("主站:连接成功"));
    CString box;
    slot->GetDlgItemText(CDlgWaitProgress::IDC_DETAIL_BOX, box);
    EXPECT_EQ(box, CString("主站:正在尝试连接...\r\n主站:连接成功\r\n"));
    // With the environment variable set, the picture goes to that folder; otherwise it goes to a
    // scratch folder.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("wait");
    EXPECT_TRUE(RenderWindowToPng(slot, (folder + "wait-progress.png").c_str()));
    slot->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgWaitProgress::IDC_DETAILS, BN_CLICKED),
                      reinterpret_cast<LPARAM>(slot->GetDlgItem(CDlgWaitProgress::IDC_DETAILS)->GetSafeHwnd()));
    // Folding back is measured from the box: the window now ends 5 pixels above the box's top
    // edge.
    EXPECT_EQ(Bottom(), Item(CDlgWaitProgress::IDC_DETAIL_BOX, false) - 5);
    // A plain or connecting wait closes on its stop; the slot is cleared.
    slot->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(DlgWaitProgressTest, ABackgroundJobAsksWhileItRunsAndTheAnswerDecides) {
    ASSERT_NE(Open(kWaitBackgroundJob), nullptr);
    EXPECT_FALSE(slot->GetDlgItem(CDlgWaitProgress::IDC_DETAILS)->IsWindowVisible());
    BackgroundJobActive().store(1);
    // The answer is queued first because SendMessage does not return until the question has been
    // answered.
    boxes.QueueResult(IDNO);
    slot->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("当前正在处理，是否终止？"));
    EXPECT_EQ(boxes.calls[0].caption, CString("提示："));
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    // No keeps both the window and the job's flag. This is an assertion that ends the test, since
    // the next command goes through slot.
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(BackgroundJobActive().load(), 1);

    boxes.QueueResult(IDYES);
    slot->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(BackgroundJobActive().load(), 0);

    // With the flag already clear the window goes without a question.
    ASSERT_NE(Open(kWaitBackgroundJob), nullptr);
    // The flag is still 0 from the Yes above and opening the window does not raise it, so the stop
    // has nothing to ask about; the total stays at two questions.
    slot->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(boxes.calls.size(), 2u);
}

TEST_F(DlgWaitProgressTest, WithoutStopTheButtonHidesAndEscAndTheCloseBoxDoNothing) {
    ASSERT_NE(Open(kWaitBackgroundJob), nullptr);
    // The flag is raised so that a stop that got through would ask its question and show up in the
    // recorder.
    BackgroundJobActive().store(1);
    slot->SetStopAllowed(false);
    EXPECT_FALSE(slot->GetDlgItem(IDCANCEL)->IsWindowVisible());
    SimulateKey(slot, VK_ESCAPE);
    slot->SendMessage(WM_CLOSE);
    slot->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(boxes.calls.empty());
    // Its opener ends it: the job's flag goes with the window.
    slot->DestroyWindow();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(BackgroundJobActive().load(), 0);
}

TEST_F(DlgWaitProgressTest, ABatchTaskIsStoppedBeforeTheWindowGoes) {
    // The counter is static because m_pfnStopTask is given a lambda without captures, which can
    // still reach a static variable. It is reset since it keeps its value if the test runs again
    // in the same process.
    static int stops = 0;
    stops = 0;
    ASSERT_NE(Open(kWaitFormulaTask), nullptr);
    slot->m_pfnStopTask = [] { ++stops; };
    slot->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(boxes.calls.empty());
}

// A question under which the task ends: the opener deletes the window
// while the question shows, and the answer comes afterwards.
class TaskEndsUnderTheQuestion : public IMessageBoxService {
public:
    // The slot is held by reference, so closing the window here clears the fixture's own pointer.
    // Installing this service returns the previous one, which the destructor puts back.
    explicit TaskEndsUnderTheQuestion(CDlgWaitProgress*& slot) : m_slot(slot), m_previous(SetMessageBoxService(this)) {}
    ~TaskEndsUnderTheQuestion() override { SetMessageBoxService(m_previous); }
    int Show(HWND, const CString&, const CString&, UINT) override {
        ++shown;
        CloseWaitDialog(m_slot);
        // Yes is the answer that would normally stop the task. The window's command handler is
        // still waiting for it, so after the question it has to notice that the window is gone
        // before it touches any member or the stop function.
        return IDYES;
    }
    int shown = 0;

private:
    CDlgWaitProgress*& m_slot;
    IMessageBoxService* m_previous;
};

TEST_F(DlgWaitProgressTest, ATaskThatEndsUnderTheStopQuestionIsNotStoppedAgain) {
    static int stops = 0;
    for (const int kind : {kWaitPartialTask, kWaitBackgroundJob}) {
        stops = 0;
        ASSERT_NE(Open(kind), nullptr);
        slot->m_pfnStopTask = [] { ++stops; };
        BackgroundJobActive().store(1);
        // The replacement service lasts for one pass of the loop, so the next kind starts with the
        // previous service installed and a fresh count.
        TaskEndsUnderTheQuestion question(slot);
        slot->SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(question.shown, 1) << kind;
        EXPECT_EQ(slot, nullptr) << kind;
        EXPECT_EQ(stops, 0) << kind;
    }
}

}  // namespace
