// The tab strip of the main frame that shows one tab per open page window
// when the skin's top page bar is on, with its two bases. All three keep the
// tab control's standard handling and look; their extra members (images,
// fonts, image list, map) are places for a skinned drawing and have no
// behaviour of their own.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

class CTabStripBase : public CTabCtrl {
public:
    CTabStripBase() = default;
    ~CTabStripBase() override = default;

    // Hooks for a skinned strip: nothing here.
    virtual void OnStripHook1(int) {}
    virtual void OnStripHook2(int) {}
    virtual void OnStripHook3(int) {}
    virtual COLORREF GetStripBackColor() const { return GetSysColor(COLOR_BTNFACE); }
    virtual COLORREF GetStripTextColor() const { return GetSysColor(COLOR_WINDOWTEXT); }

protected:
    int16_t m_nState = 0;
    CBitmap m_bitmap;
    int32_t m_nHotTab = 0;
    int32_t m_nCounter = 0;
    RECT m_rect{};
    void* m_images[3] = {nullptr, nullptr, nullptr};  // pictures of a skinned strip, none yet
};

class CTabStripCtrl : public CTabStripBase {
public:
    CTabStripCtrl() {
        m_nHotTab = -1;
        m_nCounter = 0;
        m_rect = RECT{};
    }
    COLORREF GetStripTextColor() const override { return 0; }
    int GetHotTab() const { return m_nHotTab; }
};

class CPageTabStrip : public CTabStripCtrl {
public:
    CPageTabStrip() : m_map(10) {}

    // The tab control's insertion; the page-tab manager inserts with
    // TCIF_TEXT | TCIF_PARAM at the end, image -1 and the page window's
    // handle as item data. The index of the new tab.
    int InsertTab(UINT mask, int index, const char* text, int image, LPARAM data) {
        return static_cast<int>(InsertItem(mask, index, text, image, data));
    }
    // The strip offers no look-up: both give -1, "not found".
    int FindTab(const char* text) const { return -1; }
    int FindTabByData(LPARAM data) const { return -1; }
    virtual COLORREF GetStripExtraColor() const { return 0; }

private:
    CFont m_titleFont;
    CFont m_boldFont;
    CImageList m_imageList;
    std::unordered_map<void*, void*> m_map;
};
