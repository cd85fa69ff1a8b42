// The rules a formula's name and parameters follow, for names typed in the
// editor and for the entries of formula files. Each check answers an empty
// text when the input is fine, else the reason in the user's words.
#pragma once

#include <vector>

#include "formula/CExpression.h"
#include "platform/CString.h"

inline constexpr int kMaxFormulaParams = 16;
inline constexpr int kMaxFormulaNameBytes = 32;

bool IsFormulaType(int type);
// The library key of a formula: the type's key character and the name.
CString FormulaKey(int type, const CString& name);
// 1-32 bytes of letters, digits or GBK characters, not starting with a digit.
CString CheckFormulaName(const CString& name);
// At most 16, each named (as a formula name), names unique, limits and
// value finite with minimum <= value <= maximum. The reason names the
// parameter by its position (1-based).
CString CheckFormulaParams(const std::vector<FormulaParamRecord>& params);
