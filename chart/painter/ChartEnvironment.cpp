/*
 * Looks up colours, fonts and options in the environment at each call, and hands out the shared
 * image list unless a test has replaced it.
 */
#include "chart/painter/ChartEnvironment.h"

#include "chart/painter/ChartImageList.h"
#include "app/EnvItems.h"
#include "app/Environment.h"

namespace chartenv {

namespace {
// Kept apart from the pointer because a null override is valid: it stands for a missing list.
bool g_overridden = false;
CImageList* g_override = nullptr;
}  // namespace

CLineAttr* Color(SHORT id) { return GetEnvironment()->FindColorItem(id); }

COLORREF ColorValue(SHORT id) {
    const CLineAttr* item = Color(id);
    // A missing item gives 0, the same value as black.
    return item ? item->color : 0;
}

CFont* Font(SHORT id) {
    CEnvValueItem* item = GetEnvironment()->FindFontItem(id);
    return item ? item->font.get() : nullptr;
}

bool TestOption(DWORD bits) { return GetEnvironment()->TestOptionMask(bits, 0) != FALSE; }

CImageList* ImageList() { return g_overridden ? g_override : &ChartImageList(); }

void SetImageListForTesting(CImageList* list) {
    g_overridden = true;
    g_override = list;
}

void RestoreImageListForTesting() {
    g_overridden = false;
    g_override = nullptr;
}

}  // namespace chartenv
