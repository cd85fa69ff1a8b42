// The settings dialogs the styled list box opens on an item: the line style
// of a colour item and the parameters of an option item. The program
// installs them; without one the box says that the window is missing.
#pragma once

#include <functional>

#include "platform/ui/Wnd.h"

class CLineAttr;
class EnvOptionItem;

// IDOK when the item was changed.
std::function<INT_PTR(CLineAttr& item, CWnd* parent)>& LineStyleDialogRunner();
std::function<INT_PTR(EnvOptionItem& item, CWnd* parent)>& OptionDialogRunner();

INT_PTR RunLineStyleDialog(CLineAttr& item, CWnd* parent);
INT_PTR RunOptionDialog(EnvOptionItem& item, CWnd* parent);
