// A call inside an operator chain whose same calculation the next statement
// makes again (MA(C*C,N) in both of UPPER:MID+P*SQRT(MA(C*C,N)-MID*MID);
// LOWER:MID-P*SQRT(MA(C*C,N)-MID*MID);): the values of the first are kept
// and handed to the second instead of a second calculation. A result is
// never taken on trust: the second statement takes the values only when
// its call is written alike (SameCalculation.h), in a context with the
// same range and source, and every per-bar value and parameter the call
// reads (bar fields, earlier statements, parameters) has the bits it had
// when the values were calculated. One per thread.
#pragma once

#include <cstdint>
#include <vector>

class CExpToken;
class CExpression;
class FormulaSeries;

class FollowingOperand {
public:
    static FollowingOperand& OfThread();

    // Before `node` of `formula` is evaluated into `series` (initialised
    // from `context`): true, with the kept values in series and their
    // value in *value, when they are the ones the evaluation would give.
    // The values are given once at most.
    bool Take(CExpression* formula, CExpToken* node, const FormulaSeries& context, FormulaSeries* series,
              double* value);

    // After `node` of `formula` was evaluated into `series` (initialised
    // from `context`; value: what
    // the evaluation returned): keeps the values when the statement after
    // this one holds the same calculation.
    void Offer(CExpression* formula, CExpToken* node, const FormulaSeries& context, const FormulaSeries& series,
               double value);

    // How many values were handed over on this thread.
    long Taken() const { return m_taken; }

private:
    struct Leaf {
        double value = 0;
        std::vector<double> bars;  // empty for a scalar
    };
    bool ReadLeaves(CExpression* formula, CExpToken* node, const FormulaSeries& context, std::vector<Leaf>* leaves);
    bool SameContext(const FormulaSeries& series) const;

    long m_taken = 0;
    bool m_ready = false;
    // The statement expected to take the values and its call (compared, never
    // read: they may be gone by then).
    const CExpression* m_next = nullptr;
    const CExpToken* m_target = nullptr;
    std::vector<uint64_t> m_shape;  // how the call they were calculated for is written
    const void* m_source = nullptr;
    const void* m_host = nullptr;
    unsigned long m_flags = 0;  // the context's
    int m_first = 0;
    int m_end = 0;
    int m_index = 0;
    double m_value = 0;
    double m_scalar = 0;
    std::vector<double> m_values;
    std::vector<Leaf> m_leaves;
};
