/*
 * Registers the class for runtime creation; adds no behaviour of its own.
 */
#include "pages/ViewSearch.h"

IMPLEMENT_DYNCREATE(CViewSearch, CViewCutPage)
