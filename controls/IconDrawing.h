// Icons on owner-drawn buttons: drawn with their transparency, or in the
// disabled look (dark pixels embossed in the highlight and shadow colours,
// the rest left out).
#pragma once

#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

// The icon's size; (0, 0) for no icon or an unknown handle.
CSize GetIconSize(HICON icon);
// Draws the icon at (x, y); FALSE for no icon or an unknown handle.
BOOL DrawIconState(CDC* pDC, HICON icon, int x, int y, bool disabled);
