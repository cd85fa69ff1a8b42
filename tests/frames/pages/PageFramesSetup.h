// The main frame and document manager the page-frame tests open pages in:
// a fresh page registry and template table, a visible 800 x 600 MDI main
// window as the application's main window, and a manager the application
// owns. The caller adds its page templates to the manager and closes it all
// with ClosePageFramesMain.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "app/DirectoryTable.h"
#include "app/ui/PluginLibraries.h"
#include "frames/FrameCreation.h"
#include "chart/framework/PageNameMap.h"
#include "pages/PageRegistry.h"
#include "pages/VqDocManager.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace pagetest {

inline void OpenPageFramesMain(CWinApp& app, CMDIFrameWnd*& main, CVqDocManager*& manager) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CCompDll::SetMissingLibraryAction(nullptr);
    std::filesystem::create_directories(path::ToNative(GetDirectory(DIR_SELF_DIR).view()));
    ReleasePageRegistry();
    CVqDocManager::ClearPageTemplates();
    ClearPageNameMap();  // the last-page rule counts the open pages of this test only
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    manager = new CVqDocManager;
    app.m_pDocManager = manager;
}

inline void ClosePageFramesMain(CWinApp& app, CMDIFrameWnd* main) {
    SetProgramClosing(false);
    guitask::ServePendingGuiTasks();
    // Not the application's main window when it goes: no quit request is
    // left for the next test.
    app.m_pMainWnd = nullptr;
    if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
    TakePendingQuit();
    CVqDocManager::ClearPageTemplates();
    ReleasePageRegistry();
}

}  // namespace pagetest
