#include "html/views/ViewSearchPanes.h"

IMPLEMENT_DYNCREATE(CViewSearchIndex, CVqHtmlView)
IMPLEMENT_DYNCREATE(CViewSearchContent, CVqHtmlView)

// Keeps this file's object (and the runtime classes it registers) in every
// program linking the folder: the page frame creates the panes by name.
extern "C" {
int corvel_search_panes_anchor = 0;
}
