// The operator table: one evaluator per operator code; codes without an
// evaluator are leaves resolved by name.
#pragma once

#include <cstdint>

class CExpToken;
class CExpression;
class FormulaSeries;

// (node, node's context, formula, left scalar, right scalar, left child
// context, right child context) -> the node's value.
using OperatorEvaluator = double (*)(CExpToken* node, FormulaSeries* context, CExpression* formula, double* left,
                                     double* right, FormulaSeries* leftContext, FormulaSeries* rightContext);

// The operator code the parser gives SQRT(X) (its operand the left child).
constexpr uint8_t kSquareRootCode = 154;

// Fills the table once (thread-safe); later calls do nothing.
void InitOperatorTable();
OperatorEvaluator GetOperator(uint16_t code);

// Adds a compile message when the context is null or reports errors.
void ReportUnderRule(const FormulaSeries* context, int code, int start = -1, int end = -1,
                     const char* text = nullptr);

// Nesting caps: real formulas stay far below them; deeper texts and trees
// are refused with message -1002 instead of running out of stack.
constexpr int kMaxParseDepth = 1000;
constexpr int kMaxEvaluationDepth = 1000;

// The nesting depth of the node evaluation running on this thread.
int EvaluationDepth();
// Deepens it while in scope: an evaluation that steps over nodes (a chain
// evaluated in one pass) evaluates the nodes below them at the depth the
// nested evaluation would have reached, so the cap stops the same trees.
class EvaluationDepthShift {
public:
    explicit EvaluationDepthShift(int levels);
    ~EvaluationDepthShift();
    EvaluationDepthShift(const EvaluationDepthShift&) = delete;
    EvaluationDepthShift& operator=(const EvaluationDepthShift&) = delete;

private:
    int m_nLevels;
};

// The evaluator families (filled into the table by InitOperatorTable).
void RegisterArithmeticOperators(OperatorEvaluator* table);
void RegisterStatementOperators(OperatorEvaluator* table);
