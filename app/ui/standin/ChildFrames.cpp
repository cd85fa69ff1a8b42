/*
 * Registers both split frame classes for creation by runtime class.
 */
#include "app/ui/standin/ChildFrames.h"

IMPLEMENT_DYNCREATE(CChildFrameSplit, CChildFrame)
IMPLEMENT_DYNCREATE(CChildFrameSuperStock, CChildFrameSplit)
