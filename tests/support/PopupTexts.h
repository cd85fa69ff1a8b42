// The item texts of a popup a test's tracker was shown, in menu order.
#pragma once

#include <vector>

#include "platform/ui/Menu.h"

namespace testsupport {

inline std::vector<CString> PopupTexts(const PopupRequest& request) {
    std::vector<CString> texts;
    for (int i = 0; request.menu && i < request.menu->GetMenuItemCount(); ++i) {
        CString text;
        request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

}  // namespace testsupport
