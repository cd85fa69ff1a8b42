// Texts built from a formula's parameter values (titles of watched items).
#pragma once

#include "platform/CString.h"

class CExpression;

// The parameter values in insertion order, truncated and joined with ",".
CString ParameterValuesText(const CExpression* formula);
// ParameterValuesText of the formula held by the first named statement.
CString FirstStatementParameterText(const CExpression* formula);
