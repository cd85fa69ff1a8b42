// The formula compiler on any text: a formula that compiles calculates over
// a few bars, and survives a store and reload.
#include "fuzz/FormulaRun.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) { return formulafuzz::RunOne(data, size); }
