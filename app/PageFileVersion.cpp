/*
 * Keeps one process-wide page-file version, 0 until the first set.
 */
#include "app/PageFileVersion.h"

#include <atomic>

namespace {
std::atomic<WORD> g_pageFileVersion{0};
}

WORD GetPageFileVersion() { return g_pageFileVersion.load(); }
void SetPageFileVersion(WORD version) { g_pageFileVersion.store(version); }
