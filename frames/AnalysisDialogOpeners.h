// The analysis windows the page frame opens on its active page. They live
// above the frames, so the program installs their openers at start-up;
// without an opener the frame says the window is not there yet.
#pragma once

#include <functional>

class CVqView;
class CWnd;

struct AnalysisDialogOpeners {
    // 历史重演: the history player over the page's K-line figures.
    std::function<void(CVqView* page, int pageKind, CWnd* parent)> replay;
    // The moving cost settings of the cost distribution display.
    std::function<void(CWnd* parent)> moveCost;
};
AnalysisDialogOpeners& GetAnalysisDialogOpeners();
