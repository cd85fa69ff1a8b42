// One start-up of the application object in a fresh program folder, with
// the registry store in that folder, for the start-up tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "shell/VqApp.h"
#include "app/ui/PluginLibraries.h"
#include "frames/VqMultiDocTemplate.h"
#include "pages/PageRegistry.h"
#include "pages/VqDocManager.h"
#include "frames/ChildFrame.h"
#include "comm/CommDll.h"
#include "frames/FrameCreation.h"
#include "frames/MainFrame.h"
#include "platform/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/PendingBlocks.h"
#include "tests/support/TestSupport.h"

// One start-up of the application object in a fresh program folder, with
// the registry store in that folder. The window is closed and the exit
// steps run at the end of each test.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetPluginObjectsForTesting();  // an earlier start-up's exit steps took the formula plug-in wrapper
        ReleaseSimulatedKeys();
        TakePendingQuit();  // an earlier test's quit would end this one's loops at once
        home = testsupport::MakeScratchDir("startup");
        registry::SetStoreFolderForTesting(home + "registry");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        SetMainProfilePath("CorvelStar.ini");
        ReleasePageRegistry();  // it holds the page list path of the folder it was made in
        CVqDocManager::ClearPageTemplates();
        // The first page frame makes the connection channels: no box when the
        // communication plug-in is not beside the tests.
        CCommDll::SetMissingLibraryAction([](const char*) {});
        CMainFrame::ResetConnectOnceForTesting();
        ResetFrameCreationForTesting();
        g_autoConnectFlag = 0;
        CMainFrame::s_askBeforeExit = 1;
        app = std::make_unique<CVqApp>();
        app->m_shutdownWatchdogMs = 0;
        app->m_singleInstanceWaitMs = 500;
        app->m_args = {CString("corvelstar")};
    }
    void TearDown() override {
        // The main window goes as an ordinary window: no quit request is
        // left behind to end the next test's modal loops at once.
        CWnd* mainWnd = app->m_pMainWnd;
        app->m_pMainWnd = nullptr;
        if (mainWnd && mainWnd->GetSafeHwnd()) mainWnd->DestroyWindow();
        app->ExitInstance();
        app.reset();
        TakePendingQuit();  // the closed main window asked the (absent) loop to end
        PendingBlocks::ResetProducersForTesting();  // and stopped them for good
        registry::SetStoreFolderForTesting("");
    }
    std::string Setting() const { return home + "Setting/"; }
    CString Profile() const { return GetDirectory(DIR_SETTING) + "CorvelStar.ini"; }

    CView* ActiveView() {
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        return frame ? frame->GetActiveView() : nullptr;
    }

    std::string home;
    std::unique_ptr<CVqApp> app;
    MessageBoxRecorder boxes;
};

