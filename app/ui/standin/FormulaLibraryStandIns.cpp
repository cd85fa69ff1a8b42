/*
 * Returns the address of a pointer to an empty map, so callers dereference twice.
 */
#include "app/ui/standin/FormulaLibraryStandIns.h"

#include <map>
#include <string>

namespace {
std::map<std::string, int> g_financeFields;
std::map<std::string, int>* g_financeFieldTable = &g_financeFields;
}  // namespace

void* GetFinanceFieldTableAddressStandIn() { return &g_financeFieldTable; }
