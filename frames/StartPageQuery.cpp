/*
 * Keeps one query function pointer and forwards to it, answering false while it is null.
 */
#include "frames/StartPageQuery.h"

namespace {

StartPageInFrontQuery g_query = nullptr;

}  // namespace

void SetStartPageInFrontQuery(StartPageInFrontQuery query) { g_query = query; }

bool IsStartPageInFront(CFrameWnd* active) { return g_query && g_query(active); }
