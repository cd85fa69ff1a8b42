// The information service's dialogs that the page frame opens: the firm's
// information dialog (资讯信息) and the user-grade application wizard. The
// information client installs the openers at start-up; without one the
// frame says the window is missing.
#pragma once

#include <functional>

#include "platform/ui/Messages.h"

class CWnd;

struct InfoServiceDialogOpeners {
    // The firm's dialog, modal, in mode 1 (columns), 2 (reservation) or 3
    // (feedback), the item of that number preselected (-1: none).
    std::function<void(CWnd* parent, int mode, int preselected)> firm;
    // The user-grade wizard, modal, with the opener's mode.
    std::function<void(int openMode)> userGrade;
};
InfoServiceDialogOpeners& GetInfoServiceDialogOpeners();

// The user-grade dialog's window while it is open (null otherwise): it
// hears of the information tree's answers.
HWND& UserGradeWindowSlot();
