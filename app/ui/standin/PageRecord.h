// Stand-in for the page framework's page record: what opening a page by
// record needs (the page's name, its page id).
#pragma once

#include "platform/CString.h"

struct CPageRecord {
    CString name;     // the page's name; also the page file's base name
    int pageId = -1;  // -1: no page id
};
