// Data exchange of single-precision numbers with dialog edits: shown with
// six significant digits, read back as a number with optional blanks around
// it. A text that is not a number fails the exchange (the member keeps its
// value) as the other number exchanges do.
#pragma once

#include "platform/ui/Dialog.h"

void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
