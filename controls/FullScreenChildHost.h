// A window whose embedded child can fill it: the information page's list
// and text panes. Its lists and text panes find it among their ancestors.
#pragma once

#include "platform/WinTypes.h"

class CWnd;

class IFullScreenChildHost {
public:
    virtual ~IFullScreenChildHost() = default;
    // Flag 0: the list fills the host again; nonzero: the text does. TRUE
    // when the host acted.
    virtual BOOL OnFullScreenChild(int flag) = 0;
};

// The nearest ancestor of the window that is such a host, or null.
IFullScreenChildHost* FindFullScreenChildHost(CWnd* window);
