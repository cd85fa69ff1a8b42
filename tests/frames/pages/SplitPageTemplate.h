// The program's split-page template in a main window of its own, for tests
// that open user pages by name.
#pragma once

#include <gtest/gtest.h>

#include "frames/PageFrameClasses.h"
#include "frames/VqMultiDocTemplate.h"
#include "pages/PageTemplates.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace pagetest {

// Makes the main window (kept in main) and the document manager (owned by
// the application) with the split-page template; the manager.
inline CVqDocManager* UseSplitPageTemplate(CWinApp& app, CMDIFrameWnd*& main) {
    main = new CMDIFrameWnd;
    EXPECT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    app.m_pMainWnd = main;
    auto* manager = new CVqDocManager;
    app.m_pDocManager = manager;
    auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc),
                                      PageFrameClassOf(kPageTemplateRows[0].frameKind), kPageTemplateRows[0].viewClass);
    manager->AddDocTemplate(t);
    CVqDocManager::SetPageTemplate(kSplitPageId, t);
    return manager;
}

}  // namespace pagetest
