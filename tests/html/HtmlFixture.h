// A frame holding one HTML view of the program (CMoreHtmlView or
// CVqHtmlView), with a scratch folder for the pages it shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Path.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

template <class View>
class HtmlViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "页", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
        dir = testsupport::MakeScratchDir("htmlviews");
        systemDir = path::FromNativeToSystem(dir).c_str();
    }
    void TearDown() override {
        if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    // Makes the view (after set-up by the caller) and its window.
    View* MakeView(View* view = new View) {
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), frame, 1, nullptr));
        return view;
    }
    CString Page(const std::string& name, const std::string& gbkText) {
        testsupport::WriteFileBytes(dir + name, gbkText);
        return systemDir + name.c_str();
    }

    CWinApp app{"网页测试"};
    CFrameWnd* frame = nullptr;
    std::string dir;
    CString systemDir;
};
