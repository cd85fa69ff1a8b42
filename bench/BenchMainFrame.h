// The main window of the window benchmarks: an application object and a
// visible 1200 x 900 frame made once per process; ok is false where no
// display platform could start.
#pragma once

#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace bench {

struct MainFrameScene {
    CWinApp app{"bench"};
    CFrameWnd* main = nullptr;
    bool ok = false;

    // prepare runs once the window runtime is up, before the frame is made.
    template <typename Prepare>
    explicit MainFrameScene(Prepare prepare) {
        if (!AfxEnsureUiRuntime()) return;
        prepare();
        main = new CFrameWnd;
        ok = main->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 900));
        app.m_pMainWnd = main;
    }
    MainFrameScene() : MainFrameScene([] {}) {}
};

}  // namespace bench
