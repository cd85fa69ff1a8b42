// Parameters of a formula window's run: the values typed for a library
// formula, checked against its limits, and held on the formula only for
// the one call that starts or runs the task (the run reads the formula at
// that moment): the old values come back when the holder goes, also when
// the call failed. Nothing is saved and no page is told.
#pragma once

#include <vector>

#include "platform/CString.h"

class CWnd;

struct TypedParam {
    CString name;
    double min = 0, max = 0, value = 0;
};

// The formula's parameters with their current values.
std::vector<TypedParam> ReadParams(void* formula);

// Reads a typed number; false (and says why, with the parameter's name and
// limits) when it is no number or lies outside the limits.
bool TakeTypedParam(CWnd* owner, const char* text, TypedParam& param);

class HeldParams {
public:
    HeldParams() = default;
    HeldParams(const HeldParams&) = delete;
    HeldParams& operator=(const HeldParams&) = delete;
    ~HeldParams() { Restore(); }

    // Sets the values on the formula, keeping the old ones; false when a
    // value was refused (the ones set so far stay held).
    bool Hold(void* formula, const std::vector<TypedParam>& params);
    void Restore();

private:
    struct Old {
        void* formula;
        int index;
        double value;
    };
    std::vector<Old> m_old;
};
