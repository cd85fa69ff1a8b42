/*
 * Keeps one global counter that guards raise for their lifetime; a guard gives back at most once,
 * by Release or destruction.
 */
#include "chart/framework/RedrawHold.h"

namespace {
int g_redrawHold = 0;
}  // namespace

int GetRedrawHold() { return g_redrawHold; }

void SetRedrawHold(int count) { g_redrawHold = count; }

RedrawHoldGuard::RedrawHoldGuard(int step) {
    g_redrawHold += step;
    m_bActive = step > 0;
}

RedrawHoldGuard::~RedrawHoldGuard() { Release(); }

void RedrawHoldGuard::Release() {
    if (!m_bActive) return;
    --g_redrawHold;
    m_bActive = false;
}
