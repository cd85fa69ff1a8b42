// The messages of a page that a table window fills (the report and the
// detail pages): answers go to the table, and the focus the page takes
// passes on to it.
#pragma once

#include "platform/WinTypes.h"

class CViewCutPage;

// True when the message was one of them (result set); false to let the page
// handle it as usual.
bool RouteTablePageMessage(CViewCutPage* page, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
