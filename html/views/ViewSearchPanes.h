// The two panes of the data search page (数据搜索页面): the frame of that
// page shows them in a splitter instead of a page view. Both are the
// program's HTML view as it is; their own classes only tell the panes
// apart. Other folders create them by class name.
#pragma once

#include "html/views/VqHtmlView.h"

class CViewSearchIndex : public CVqHtmlView {
    DECLARE_DYNCREATE(CViewSearchIndex)
};

class CViewSearchContent : public CVqHtmlView {
    DECLARE_DYNCREATE(CViewSearchContent)
};
