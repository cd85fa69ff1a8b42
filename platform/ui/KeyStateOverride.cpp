/*
 * Keeps one forced state per virtual key; each scope saves the value it replaces and puts it back
 * when destroyed.
 */
#include "platform/ui/KeyStateOverride.h"

namespace {
signed char g_forced[256];
bool g_ready = false;

// Zero would mean forced up, so the table is filled with -1 before its first use.
void Ready() {
    if (g_ready) return;
    for (signed char& f : g_forced) f = -1;
    g_ready = true;
}

bool Valid(int vk) { return vk > 0 && vk < 256; }
}  // namespace

CKeyStateOverride::CKeyStateOverride(int vk, bool down) : m_vk(vk), m_previous(-1) {
    Ready();
    if (!Valid(vk)) return;
    m_previous = g_forced[vk];
    g_forced[vk] = down ? 1 : 0;
}

CKeyStateOverride::~CKeyStateOverride() {
    if (Valid(m_vk)) g_forced[m_vk] = m_previous;
}

int GetKeyStateOverride(int vk) {
    Ready();
    return Valid(vk) ? g_forced[vk] : -1;
}
