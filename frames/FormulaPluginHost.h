// The table of the program's formula services that the formula plug-in
// gets at load (FormulaPluginHost, app/ui/PluginRecords.h; CCompDll::Load
// hands it over): each entry calls the formula code over the environment's
// formula library.
#pragma once

#include "app/ui/PluginRecords.h"

// The one table, filled on first use.
const FormulaPluginHost* GetFormulaPluginHost();

// Frees the library values that were taken out of the library while the
// program ran (shut-down, after the pages are gone).
void FreeRemovedFormulas();

// A save failure for tests: while set, saving the library fails.
void FailFormulaLibrarySavesForTesting(bool fail);
