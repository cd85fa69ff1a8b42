// The formula plug-in's answers to the program's requests (NuvOpenExpress
// codes) that open formula windows or look formulas up.
#pragma once

#include <cstdint>

#include "app/ui/PluginRecords.h"

// Runs the request when its code is a formula window's; handled tells
// whether it was one. The result is what NuvOpenExpress returns.
void* RunFormulaRequest(uint16_t code, ExpressRequest& request, bool& handled);

// A library formula by name, indicators first (NuvFindExpression): its
// library value, or null.
void* FindFormulaByName(const char* name);

// A formula whose common flag the program changed (NuvOnMessage 0x100C):
// it leaves the program's common list and comes back when the flag is set.
void AnnounceCommonChange(const void* formula);
// The formula tree page as a child of the window (a handle value); null
// when the window does not resolve.
void* OpenFormulaTreePage(uint32_t window);

// The formula types a chooser code offers: its low four bits.
inline int ChooserTypes(uint16_t code) { return code & 0xF; }
