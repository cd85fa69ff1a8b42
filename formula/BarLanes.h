// Two bars at a time: the compiler's two-double vector type, which every
// x86-64 processor runs. Each lane computes exactly what the scalar
// operation computes (comparisons of a NaN are false, != true, as in
// scalar code), so a loop over lanes gives the scalar loop's bits.
#pragma once

#include <cstdint>
#include <cstring>

using Lanes = double __attribute__((vector_size(16)));
using LaneMask = int64_t __attribute__((vector_size(16)));

inline Lanes LoadLanes(const double* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreLanes(double* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

inline Lanes BothLanes(double v) { return Lanes{v, v}; }
