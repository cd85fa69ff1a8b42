// One row's copy in the browse dialog's title list.
#pragma once

#include "info/DlgZiDuroDataBrowse.h"

struct CDlgZiDuroDataBrowse::Listed {
    bool isRecord = false;      // record rows carry their own code and path
    InfoItemRecord record;      // entry rows use record.Entry only
    const void* source = nullptr;  // the caller's entry or record it was copied from
    int newsIndex = -1;         // a news row: its body in NewsTexts()
};
