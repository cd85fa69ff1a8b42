// The notice that a stock's ex-rights records changed: "Compile Update
// Data" to the active page frame with wParam the message's own value and
// lParam the changed record, the stock's list or the count of imported
// groups. The formula library sends the same pair with a changed formula,
// so while an ex-rights notice is on its way IsExRightsNotice says so, and
// the frame reloads its pages' bars instead of reading lParam as a formula.
#pragma once

#include "platform/WinTypes.h"

// Sends the notice (what must not be null); the frame's answer, 0 without
// an active page frame.
LRESULT SendExRightsNotice(const void* what);
// True while SendExRightsNotice is sending this lParam.
bool IsExRightsNotice(LPARAM lParam);
