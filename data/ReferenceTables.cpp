/*
 * Fills the three start-up tables in order, field table first.
 */
#include "data/ReferenceTables.h"

#include "data/ExRightsMap.h"
#include "data/FinanceFieldTable.h"
#include "data/FinanceMap.h"

void LoadReferenceTables() {
    BuildFinanceFieldTable();
    LoadFinanceFile("");
    LoadExRightsFile("");
}
