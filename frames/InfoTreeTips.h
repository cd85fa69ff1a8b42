// The tips of the information tree's items: item text -> entry, in two
// tables, and the switch that lets them show. The answers of the
// information server fill them; the left tree bar reads them.
#pragma once

#include <map>
#include <string>

#include "platform/CString.h"

struct InfoTreeTipTables {
    // Keys as the item texts read (letter case ignored on look-up).
    std::map<std::string, CString> first;
    std::map<std::string, CString> second;
    bool enabled = false;

    // The entry of an item text, null when neither table has it.
    const CString* Find(const CString& itemText) const;
};

InfoTreeTipTables& InfoTreeTips();
