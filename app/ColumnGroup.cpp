/*
 * Holds the process-wide catalogue map and a release hook that does nothing until one is set.
 */
#include "app/ColumnGroup.h"

namespace {
void (*g_release)() = nullptr;
}  // namespace

ColumnCatalogue& GetColumnCatalogue() {
    static ColumnCatalogue catalogue;
    return catalogue;
}

void SetColumnCatalogueRelease(void (*release)()) { g_release = release; }

void ReleaseColumnCatalogue() {
    if (g_release) g_release();
}
