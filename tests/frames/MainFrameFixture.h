// A main frame with page frames that record the registered messages they
// are sent, for the routing tests of the main frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/StockLabel.h"
#include "app/ui/PluginLibraries.h"
#include "comm/CommDll.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/ChildFrame.h"
#include "bars/DynNewsWnd.h"
#include "app/DirectoryTable.h"
#include "comm/CommManager.h"
#include "frames/FrameCreation.h"
#include "frames/MainFrame.h"
#include "tests/support/TestSupport.h"
#include "data/StockInfo.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/PendingBlocks.h"

namespace mainframetest {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A page frame that keeps every registered message and answers with answer.
class RecordingChild : public CVqChildFrame {
public:
    std::vector<Received> received;
    LRESULT answer = 0;
    std::string labelCode;  // the code of the last stock label shown (it lives only during the send)

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0xC000) {
            received.push_back({message, wParam, lParam});
            if (message == g_uMsgCompileDragData && wParam == 0x1000 && lParam)
                labelCode = CodeText(reinterpret_cast<const CStockLabel*>(lParam)->m_code);
            return answer;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const {
        int n = 0;
        for (const Received& r : received) n += r.message == message;
        return n;
    }
};

// The main frame, keeping the commands it receives (accelerators among them).
class SpyMainFrame : public CMainFrame {
public:
    std::vector<UINT> commands;
    bool onlyRecord = false;  // keep the commands without running them
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return onlyRecord ? TRUE : CMainFrame::OnCommand(wParam, lParam);
    }
};

struct MainFrameFixture : ::testing::Test {
    CWinApp app{"主框架测试"};
    SpyMainFrame* main = nullptr;
    std::string home;  // the program folder, native, ends with '/'
    MessageBoxRecorder boxes;

    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetPluginObjectsForTesting();  // a main window closed by an earlier test took the wrapper
        TakePendingQuit();               // an earlier test's quit would end this one's loops at once
        ReleaseSimulatedKeys();          // a modifier held by an earlier test would change every key
        CCompDll::SetMissingLibraryAction(nullptr);  // no formula plug-in here, and no exit for it
        // The first page frame makes the connection channels: no box when the
        // communication plug-in is not beside the tests.
        CCommDll::SetMissingLibraryAction([](const char*) {});
        home = testsupport::MakeScratchDir("mainframe");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        CMainFrame::ResetConnectOnceForTesting();
        SetClassConnected(-1, 0);  // an earlier test's connection events marked classes connected
        ResetFrameCreationForTesting();
        main = new SpyMainFrame;
        ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = main;
    }
    template <typename Child = RecordingChild>
    Child* NewChild() {
        auto* child = new Child;
        EXPECT_TRUE(child->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                  CRect(0, 0, 600, 400), main));
        main->MDIActivate(child);
        SetCurrentChildFrame(child);
        return child;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        if (::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        SetCurrentChildFrame(nullptr);
        ResetFrameCreationForTesting();
        DestroyCommManager();  // the wiring made channels to this main window
        DestroyDynNewsWnd(nullptr);  // a floating ticker outlives its main window
        TakePendingQuit();           // a closed main window asked the (absent) loop to end
        PendingBlocks::ResetProducersForTesting();  // a closed main window stopped them for good
    }
};

}  // namespace mainframetest
