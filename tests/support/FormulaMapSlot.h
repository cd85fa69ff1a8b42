// A test's own formula library in the environment's first map, and the map
// given back afterwards: an earlier case may have made a page frame, which
// wires the program's library there, and clearing the slot would lose it.
#pragma once

#include "app/Environment.h"

class CExpressionMap;

namespace testsupport {

struct FormulaMapSlot {
    CExpressionMap* saved = nullptr;
    bool held = false;
};

inline FormulaMapSlot& TheFormulaMapSlot() {
    static FormulaMapSlot slot;
    return slot;
}

inline void UseFormulaMap1(CExpressionMap* library) {
    FormulaMapSlot& slot = TheFormulaMapSlot();
    if (!slot.held) {
        slot.saved = GetEnvironment()->m_pFormulaMap1;
        slot.held = true;
    }
    GetEnvironment()->m_pFormulaMap1 = library;
}

// Gives back the map that was there before UseFormulaMap1; nothing when the
// test never put its own there.
inline void ReleaseFormulaMap1() {
    FormulaMapSlot& slot = TheFormulaMapSlot();
    if (!slot.held) return;
    GetEnvironment()->m_pFormulaMap1 = slot.saved;
    slot = FormulaMapSlot{};
}

}  // namespace testsupport
