// The list box's top-index messages: LB_GETTOPINDEX answers the first
// visible entry; LB_SETTOPINDEX (wParam an entry) scrolls that entry to the
// top, LB_ERR for an index outside the list.
#pragma once

#define LB_GETTOPINDEX 0x018E
#define LB_SETTOPINDEX 0x0197
