// The built-in function table: every function of the formula language as a
// CFunExpresion entry in the function map, in registration order.
#pragma once

class CExpressionMap;

// Registers orders 1 to 194, then RegisterBuiltinFunctions2 (195 to 308).
// A name registered twice keeps the later entry at the later place. The map
// is created when the variable holds none.
void RegisterBuiltinFunctions(CExpressionMap** mapVariable);
void RegisterBuiltinFunctions2(CExpressionMap** mapVariable);
int GetBuiltinRegistrationCount();
