/*
 * Binds the companion to its host and style, and accepts outputs without reading them.
 */
#include "chart/indicators/IndicatorCompanion.h"

CIndicatorCompanion::CIndicatorCompanion(CVqView* host, DWORD style) {
    SetHost(host);
    SetState(style);
}

int CIndicatorCompanion::PutOutput(int, const void*) { return 1; }
