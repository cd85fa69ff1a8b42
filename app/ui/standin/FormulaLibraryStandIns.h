// Stand-ins for two entries of the formula plug-in's shared-object array
// whose owners are not built yet: the report column catalogue and the
// address of the finance field table pointer. Each is an empty object that
// lives for the process: a null would end the array early and move the
// entries after it to positions the plug-in does not expect.
#pragma once

void* GetColumnCatalogueStandIn();
void* GetFinanceFieldTableAddressStandIn();
