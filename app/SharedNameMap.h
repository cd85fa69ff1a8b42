// The program-wide shared formula-name map: made sure of when the item
// tables are built and deleted by the environment's destructor. The formula
// library owns the map; these calls are its entry points here.
#pragma once

void EnsureSharedNameMap();
void DeleteSharedNameMap();
