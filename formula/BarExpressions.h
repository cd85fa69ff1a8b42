// Arguments built of + - * /, MAX, MIN and ABS over per-bar operands and
// numbers, computed block by block where a loop reads them (the recursions
// of two SMAs side by side) instead of into an array per operator and call:
// the values of a block stay in the first-level cache.
// The operands (bar fields, statements, windows: any other node) are
// evaluated first, as the nested evaluation would; a subtree that is the
// same calculation as an earlier one (SameCalculation.h) is computed once a
// bar. Each bar then sees the operations of the nested evaluation on the same
// values (operator_rules, MAX's and ABS's "no value"), so the values are the
// same to the last bit.
#pragma once

#include <memory>
#include <vector>

class CExpToken;
class CExpression;
class FormulaNumber;
class FormulaSeries;

class BarExpressions {
public:
    BarExpressions();
    ~BarExpressions();
    BarExpressions(const BarExpressions&) = delete;
    BarExpressions& operator=(const BarExpressions&) = delete;

    // Takes the expressions `roots` (each evaluated in its own context
    // copied from contexts[k]) and evaluates their operands. False, with
    // nothing evaluated, when one of them is not of that shape (a plain
    // operand alone, or one that needs no bar-by-bar work, included); false
    // after the operands were evaluated when these do not allow it (an
    // operand without bars, arrays of different lengths, a number that
    // reads as the series mark): the caller then evaluates the expressions
    // as usual (they are plain calculations, evaluated again).
    bool Prepare(CExpToken* const* roots, int count, FormulaSeries* const* contexts, CExpression* formula);
    // The bars of every operand.
    int Count() const { return m_nCount; }
    // Bars per block.
    static constexpr int kBlock = 256;
    // Computes bars [i0, i0 + len) (len up to kBlock) of every expression;
    // false when a value of an operand in the block is a NaN. Which of two
    // NaN operands an operation passes on is up to the instructions the
    // compiler chose, which differ between a bar at a time and two: the
    // caller then evaluates the expressions as usual.
    bool Block(int i0, int len);
    // Expression k's values of the block computed last.
    const double* Values(int k) const {
        return m_Slots.data() + static_cast<size_t>(m_Roots[static_cast<size_t>(k)]) * kBlock;
    }

private:
    struct Node;
    struct Operand;
    int Collect(CExpToken* node, int level, int context);

    CExpression* m_pFormula = nullptr;
    std::vector<Node> m_Nodes;        // operands before the nodes that read them
    std::vector<Operand> m_Operands;  // per node of kind operand
    std::vector<int> m_Roots;         // the node of each expression
    std::vector<double> m_Slots;      // each node's values of the block, kBlock each
    std::vector<const FormulaNumber*> m_Direct;  // per node: its block read where it is, or null
    std::vector<FormulaSeries*> m_Contexts;
    int m_nCount = 0;
    int m_nWork = 0;  // nodes that compute
};
