// Stand-in: the formula library replaces these with its map's creation and
// deletion. Until then there is no map to make or delete.
#include "app/SharedNameMap.h"

void EnsureSharedNameMap() {}
void DeleteSharedNameMap() {}
