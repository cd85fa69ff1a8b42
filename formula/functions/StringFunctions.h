// Texts in formulas: case, trimming, cutting, comparing, searching, length
// and the leading number. Texts are GBK bytes; lengths and positions count
// bytes, while case changes and searches step over a double-byte character
// as one unit.
#pragma once

#include <string>
#include <string_view>

#include "formula/functions/MarketDataFunctions.h"

class CVqDataSource;

// The text an argument gives: a text constant of the formula, else the text
// its series carries on item 0, else empty.
std::string TextArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series);

// Sizes the output to the call's bars and attaches the text to item 0.
FormulaNumber* PublishText(FormulaNumber* result, FormulaSeries* series, CVqDataSource* source,
                           std::string_view text);

// GBK-aware helpers (exposed for the texts of other families and tests).
std::string GbkLower(std::string_view s);
std::string GbkUpper(std::string_view s);
// Byte offset of sub in s from `start`, never starting on a trail byte
// counted from `start`; -1 when not found or start is out of range.
int GbkFind(std::string_view s, std::string_view sub, int start);
// The leading decimal number of a text (0 when it starts with none).
double LeadingNumber(std::string_view s);

CORVEL_DECLARE_EVALUATOR(EvalLowerStr);
CORVEL_DECLARE_EVALUATOR(EvalUpperStr);
CORVEL_DECLARE_EVALUATOR(EvalLTrim);
CORVEL_DECLARE_EVALUATOR(EvalRTrim);
CORVEL_DECLARE_EVALUATOR(EvalStrLeft);
CORVEL_DECLARE_EVALUATOR(EvalStrRight);
CORVEL_DECLARE_EVALUATOR(EvalStrMid);
CORVEL_DECLARE_EVALUATOR(EvalStrLen);
CORVEL_DECLARE_EVALUATOR(EvalStrCmp);
CORVEL_DECLARE_EVALUATOR(EvalStrNCmp);
CORVEL_DECLARE_EVALUATOR(EvalStrFind);
CORVEL_DECLARE_EVALUATOR(EvalStrToNum);
