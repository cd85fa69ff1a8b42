// Stand-in for an entry of the formula plug-in's shared-object array whose
// owner is not built yet: the address of the finance field table pointer.
// It is an empty object that lives for the process: a null would end the
// array early and move the entries after it to positions the plug-in does
// not expect.
#pragma once

void* GetFinanceFieldTableAddressStandIn();
