// The settings dialogs the styled list box opens on an item: the line style
// of a colour item and the parameters of an option item (without one the
// box says that the window is missing), and the multi-period question of
// the page frames. The program installs them.
#pragma once

#include <functional>

#include "platform/ui/Wnd.h"

class CLineAttr;
class EnvOptionItem;

// IDOK when the item was changed.
std::function<INT_PTR(CLineAttr& item, CWnd* parent)>& LineStyleDialogRunner();
std::function<INT_PTR(EnvOptionItem& item, CWnd* parent)>& OptionDialogRunner();

// The question for the multi-period length that comes before the chart
// switches to it; IDOK lets the switch go on.
std::function<INT_PTR(CWnd* parent)>& MultiPeriodDialogRunner();

INT_PTR RunLineStyleDialog(CLineAttr& item, CWnd* parent);
INT_PTR RunOptionDialog(EnvOptionItem& item, CWnd* parent);
// Without an installed dialog the stored length is used: IDOK.
INT_PTR RunMultiPeriodDialog(CWnd* parent);
