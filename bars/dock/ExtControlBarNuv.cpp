/*
 * Bypasses the docking kit's creation by calling CControlBar directly, and lets LayoutContent run
 * last, after the kit has handled the size.
 */
#include "bars/dock/ExtControlBarNuv.h"

IMPLEMENT_DYNAMIC(CExtControlBarNuv, CExtControlBar)

CExtControlBarNuv::CExtControlBarNuv() = default;
CExtControlBarNuv::~CExtControlBarNuv() = default;

int CExtControlBarNuv::OnCreate(LPCREATESTRUCT lpcs) { return CControlBar::OnCreate(lpcs) == -1 ? -1 : 0; }

void CExtControlBarNuv::OnBarSize(UINT nType, int cx, int cy) {
    CExtControlBar::OnSize(nType, cx, cy);
    LayoutContent();
}
