// A page of the system settings sheet whose settings this version does not
// provide yet: its tab carries the page's title and the page says so.
#pragma once

#include "dialogs/settings/VqPropertyPageBase.h"

class CSettingsPendingPage : public CVqPropertyPageBase {
public:
    // templateId: 30851.
    CSettingsPendingPage(UINT templateId, CWnd* parent);
};
