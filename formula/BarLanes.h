// Two bars at a time: the compiler's two-double vector type, which every
// x86-64 processor runs. Each lane computes exactly what the scalar
// operation computes (comparisons of a NaN are false, != true, as in
// scalar code), so a loop over lanes gives the scalar loop's bits.
#pragma once

#include <cstdint>
#include <cstring>

#include "app/FormulaNumber.h"

using Lanes = double __attribute__((vector_size(16)));
using LaneMask = int64_t __attribute__((vector_size(16)));

inline Lanes LoadLanes(const double* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreLanes(double* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

inline Lanes BothLanes(double v) { return Lanes{v, v}; }

// Two bars of a block operand from bar t on: values in a plain block, or
// the values of a series' numbers where they are.
struct BlockLanes {
    const double* p;
    Lanes At(int t) const { return LoadLanes(p + t); }
};
struct NumberLanes {
    const FormulaNumber* p;
    Lanes At(int t) const { return Lanes{p[t].m_dValue, p[t + 1].m_dValue}; }
};
