// Start-up of the reference tables: the finance field table, the finance
// map and the ex-rights map (the Hong Kong and broker tables load on first
// use).
#pragma once

void LoadReferenceTables();
