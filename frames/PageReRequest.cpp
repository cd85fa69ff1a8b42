/*
 * One plain bool, not a counter, backs every scope, so scopes must not nest.
 */
#include "frames/PageReRequest.h"

namespace {
bool g_reRequestRaised = false;
}  // namespace

bool IsPageReRequestRaised() { return g_reRequestRaised; }
PageReRequestScope::PageReRequestScope() { g_reRequestRaised = true; }
PageReRequestScope::~PageReRequestScope() { g_reRequestRaised = false; }
