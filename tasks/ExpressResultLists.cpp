/*
 * Holds two global function pointers and forwards each result to the matching one; while no list
 * is installed, the call returns 0.
 */
#include "tasks/ExpressResultLists.h"

namespace {
ExpressResultList g_alerts = nullptr;
ExpressResultList g_selections = nullptr;
}  // namespace

void SetExpressResultLists(ExpressResultList alerts, ExpressResultList selections) {
    g_alerts = alerts;
    g_selections = selections;
}

int AddToAlertResultLists(int value, void* entry) { return g_alerts ? g_alerts(value, entry) : 0; }

int AddToSelectionResultLists(int value, void* entry) { return g_selections ? g_selections(value, entry) : 0; }
