// The data search page (数据搜索页面). Its frame never makes this view: it
// shows the page as two HTML panes in a splitter instead (the page frame's
// client set-up). The class names the page in the page templates, the
// frame's menu table and page files.
#pragma once

#include "pages/ViewCutPage.h"

class CViewSearch : public CViewCutPage {
    DECLARE_DYNCREATE(CViewSearch)
};
