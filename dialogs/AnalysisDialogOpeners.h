// The analysis windows the page frame opens on its active page. They live
// above the frames, so the program installs their openers at start-up;
// without an opener the frame says the window is not there yet.
#pragma once

#include <functional>
#include <vector>

#include "app/RangeEntry.h"

#include "platform/ui/Messages.h"

class CVqView;
struct StockInfo;
class CWnd;

struct AnalysisDialogOpeners {
    // 历史重演: the history player over the page's K-line figures.
    std::function<void(CVqView* page, int pageKind, CWnd* parent)> replay;
    // The moving cost settings of the cost distribution display.
    std::function<void(CWnd* parent)> moveCost;
    // The calculators and comparison windows of the tools menu (the command
    // id and the page frame); false when the program has no window for it.
    std::function<bool(unsigned id, CWnd* frame)> toolWindow;
    // The broker list for a seat ("Compile Drag Data" 4111): 1 when shown,
    // -1 when the seat is unknown.
    std::function<int(const char* seat)> brokerList;
    // 区间分析报表: the period-sort dialog on the dates (yyyymmdd), with the
    // range of the period report in front when there is one.
    std::function<void(int startDate, int endDate, const std::vector<RangeEntry>* range, CWnd* parent)> periodSort;
    // A stock opened in the page its market uses (as a list row opens it);
    // the frame, or null.
    std::function<CWnd*(const StockInfo* stock)> stockPage;
};

// The linked share analysis window: the frame's answer forwarding hands it
// every answer while it is shown; a page frame's close frees its table.
HWND& LinkedAnalysisWindow();
std::function<void()>& LinkedAnalysisRelease();

// Opens the tool window of a command through the installed opener; false
// when there is none.
bool OpenToolWindow(unsigned id, CWnd* frame);
AnalysisDialogOpeners& GetAnalysisDialogOpeners();
