/*
 * Answers a colour index in two steps: a replacement stored under that index wins, otherwise a
 * default is worked out from the system colours. One mutex guards the replacement map. Defaults
 * are not stored, so a lookup without a replacement follows what GetSysColor returns at that
 * moment.
 */
#include "platform/KitColors.h"

#include <map>
#include <mutex>

#include "platform/SysColors.h"

namespace {

std::mutex g_lock;
std::map<int, COLORREF> g_overrides;

// a weighted a:b toward b, per channel.
COLORREF Blend(COLORREF a, COLORREF b, int weightA, int weightB) {
    auto channel = [&](int shift) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        // Integer division drops the fraction: 0 and 255 with weights 3 and 7 give 1785 / 10 =
        // 178. The weights must not add up to zero.
        return static_cast<COLORREF>((ca * weightA + cb * weightB) / (weightA + weightB)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

COLORREF DefaultColor(int index) {
    // A negative index fails this test and ends at the face colour.
    if (index >= 0 && index < 1000) return GetSysColor(index);
    switch (index) {
    case kKitLightFace: return Blend(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 3, 7);
    case kKitText: return GetSysColor(COLOR_BTNTEXT);
    case kKitHotText: return GetSysColor(COLOR_MENUTEXT);
    case kKitMenuTextArea: return Blend(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW), 1, 4);
    case kKitHighlight: return Blend(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 1, 1);
    case kKitBorder: return GetSysColor(COLOR_HIGHLIGHT);
    case kKitRarelyUsedFace: return GetSysColor(COLOR_3DLIGHT);
    case kKitHotPressedText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case kKitGradientStart: return GetSysColor(COLOR_WINDOW);
    case kKitGradientEnd: return GetSysColor(COLOR_BTNFACE);
    default: return GetSysColor(COLOR_BTNFACE);  // kKitFace and unknown indexes
    }
}

}  // namespace

COLORREF GetKitColor(int index) {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_overrides.find(index);
        if (it != g_overrides.end()) return it->second;
    }
    // Runs after the lock is released, since defaults need nothing from the map.
    return DefaultColor(index);
}

void SetKitColor(int index, COLORREF color) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_overrides[index] = color;
}

void ResetKitColors() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_overrides.clear();
}
