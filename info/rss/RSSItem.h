// CRSSItem: one news item of a feed, its texts in GBK, empty where the feed
// gives no such element. The publication date is already in the program's
// form (see NormalizeRSSDate).
#pragma once

#include "chart/figures/RSSListSink.h"
#include "platform/CString.h"

struct CRSSItem {
    CString author;
    CString category;
    CString description;
    CString link;
    CString pubDate;
    CString title;
};
