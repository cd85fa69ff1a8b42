// CAddressComboBox: the address field of the browser's address bar. Enter
// typed into it opens the typed address in the browser view the bar sits in
// (the parent of the box's parent) and goes no further; Enter over an empty
// field passes on; Enter in a bar that is not inside a browser view is
// swallowed. Other keys take the usual way.
#pragma once

#include "platform/ui/ComboBoxEx.h"

class CAddressComboBox : public CComboBoxEx {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
