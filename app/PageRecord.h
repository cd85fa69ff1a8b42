// One page's entry of the page registry (页面设置.cfg) in memory. Frames,
// the registry and the page dialog copy it by value; a copy keeps its own
// caption and change count.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"

// The page id of user split pages, which live in their page files.
constexpr int kSplitPageId = 26043;

// The page registry in the SelfDir folder, and the extension of the page
// file that each user page keeps beside it.
constexpr const char* kPageRegistryFile = "页面设置.cfg";
constexpr const char* kPageFileExtension = ".qte";

// "<SelfDir>\<name>.qte": the page file of a page.
CString GetPageFilePath(const char* pageName);

struct PageRecord {
    PageRecord() = default;
    PageRecord(const PageRecord& other) { CopyStored(other); }
    PageRecord& operator=(const PageRecord& other) {
        if (this != &other) CopyStored(other);
        return *this;
    }

    std::vector<uint32_t> m_openTypes;  // "打开类型"
    int32_t m_nPageId = kSplitPageId;   // "页面ID"; 0: no valid page
    CString m_strName;                  // the section; also the page file's base name
    CString m_strHotKey;                // "快键"
    CString m_strDescription;           // "描述"
    int32_t m_nMenuId = 0;              // "菜单ID"
    int32_t m_nMainMenuId = 0;          // "主菜单ID"
    int32_t m_nToolbarId = 0;           // "工具条ID"
    int32_t m_bShowInMainMenu = 1;      // "在主菜单里显示"
    CString m_strOpenCode;              // "打开代码"
    int32_t m_bFixedSize = 0;           // "不允许改变窗口大小"
    int32_t m_bAutoScale = 1;           // "自动缩放"
    int32_t m_nGroup = 0;               // "所属组别"
    int32_t m_bNotOverwritable = 0;     // "不可覆盖"
    int32_t m_nStyleMask = 0xFFFF;      // "适用风格"
    int32_t m_nMinWidth = 600;          // "最小宽度"
    int32_t m_nMinHeight = 400;         // "最小高度"
    CString m_strPageCaption;           // set by the frame's caption step; not stored
    CString m_strFixedTabName;          // "固定分类页签名称"
    int32_t m_nChangeCount = 0;         // changes since the page was opened; not stored

    // An empty list matches every market type; else an entry matches when
    // each of its class, exchange and low-byte parts is 0 or equal.
    bool MatchesMarket(uint32_t marketType) const;
    // Groups 1 to 20 are page groups (their pages cannot be deleted).
    bool IsInGroup() const { return m_nGroup >= 1 && m_nGroup <= 20; }

private:
    void CopyStored(const PageRecord& other);
};
