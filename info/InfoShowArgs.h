// What a window hands the information browse dialog to show: a title list
// in one of four forms (records, entries, entries grouped by date, a news
// page), where it comes from and how to show it.
#pragma once

#include <vector>

#include "app/InfoIndexReply.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

struct StockInfo;

// Display modes of ShowItems.
constexpr int kShowFetchNewsPage = -1;  // path key: the page's address
constexpr int kShowNewsPage = -2;       // list text: the page
constexpr int kShowClearOnly = 2;

struct InfoShowArgs {
    CString pathKey;
    const void* select = nullptr;  // an entry, record or group item of the caller's to select
    const StockInfo* stock = nullptr;
    const std::vector<InfoItemGroup>* groups = nullptr;
    const std::vector<const BYTE*>* entries = nullptr;  // 256-byte entries
    CString title;
    CString listName;
    CString listText;
    CString treeFile;
    const BYTE* records = nullptr;  // 520-byte records end to end
    int recordCount = 0;
    int mode = 1;
};
