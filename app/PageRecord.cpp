/*
 * Matches a page's open types against a market type, copies page records and builds page-file
 * paths.
 */
#include "app/PageRecord.h"

#include "app/DirectoryTable.h"

namespace {

bool PartMatches(uint32_t entry, uint32_t type, uint32_t mask) {
    return (entry & mask) == 0 || (entry & mask) == (type & mask);
}

}  // namespace

bool PageRecord::MatchesMarket(uint32_t marketType) const {
    if (m_openTypes.empty()) return true;
    for (uint32_t entry : m_openTypes) {
        // All three parts must match within the same entry. Entry 0x1100 accepts type 0x1105, as
        // its low byte of 0 takes any value, but refuses 0x1205, whose 0x0200 differs from 0x0100.
        if (PartMatches(entry, marketType, 0xF000) && PartMatches(entry, marketType, 0x0F00) &&
            PartMatches(entry, marketType, 0x00FF))
            return true;
    }
    return false;
}

void PageRecord::CopyStored(const PageRecord& other) {
    // Caption and change count belong to this copy and are put back at the end; under the copy
    // constructor they are the defaults. A new stored field must be added to the list below, or
    // copies lose it.
    const CString caption = m_strPageCaption;
    const int32_t changes = m_nChangeCount;
    m_openTypes = other.m_openTypes;
    m_nPageId = other.m_nPageId;
    m_strName = other.m_strName;
    m_strHotKey = other.m_strHotKey;
    m_strDescription = other.m_strDescription;
    m_nMenuId = other.m_nMenuId;
    m_nMainMenuId = other.m_nMainMenuId;
    m_nToolbarId = other.m_nToolbarId;
    m_bShowInMainMenu = other.m_bShowInMainMenu;
    m_strOpenCode = other.m_strOpenCode;
    m_bFixedSize = other.m_bFixedSize;
    m_bAutoScale = other.m_bAutoScale;
    m_nGroup = other.m_nGroup;
    m_bNotOverwritable = other.m_bNotOverwritable;
    m_nStyleMask = other.m_nStyleMask;
    m_nMinWidth = other.m_nMinWidth;
    m_nMinHeight = other.m_nMinHeight;
    m_strFixedTabName = other.m_strFixedTabName;
    m_strPageCaption = caption;
    m_nChangeCount = changes;
}

CString GetPageFilePath(const char* pageName) {
    return GetDirectory(DIR_SELF_DIR) + (pageName ? pageName : "") + kPageFileExtension;
}
