/*
 * Holds one atomic window pointer, without owning the window.
 */
#include "app/MainFrameAccess.h"

#include <atomic>

namespace {
std::atomic<CWnd*> g_mainFrame{nullptr};
}

CWnd* GetMainFrameWnd() { return g_mainFrame.load(); }
void SetMainFrameWnd(CWnd* frame) { g_mainFrame.store(frame); }
