// Statement-level helpers of the compiler: line-attribute keywords and the
// start of the statement at the scan position.
#pragma once

#include <cstdint>

class CExpression;

// Line attribute keywords (LINETHICK3, COLORFF0000, DOTLINE ...), compared
// on the upper-cased name: TRUE with the value and the attribute kind for a
// keyword, else FALSE with both 0.
int ParseLineAttribute(double* value, const char* name, int32_t* kind);

// The position after the nearest ";", ",", CR, LF or "/" before the scan
// position; 0 when there is none.
int StatementStart(const CExpression* formula);
