// CTextListSet: a name with a list of (not owned) pointers and a list of
// texts, as the page frame passes lists of named things around.
#pragma once

#include <vector>

#include "platform/CString.h"

struct CTextListSet {
    CString m_strName;
    std::vector<void*> m_pointers;  // not owned
    std::vector<CString> m_texts;
};
