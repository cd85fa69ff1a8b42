/*
 * Translates between the mode numbers -1, 0 and 1 and two flag bits on a chain of data sources. A
 * mode applied while no default source is set stays on the fallback object.
 */
#include "app/ExRightsChain.h"

#include "app/FormulaDataSourceBase.h"

CFormulaDataSourceBase* GetExRightsChain() {
    if (CFormulaDataSourceBase* source = GetDefaultDataSource()) return source;
    // Until the formula engine sets its default source, the program keeps
    // the chain itself.
    static CFormulaDataSourceBase fallback(CFormulaDataSourceBase::kDefaultOptions);
    return &fallback;
}

int ExRightsModeFromChain() {
    CFormulaDataSourceBase* chain = GetExRightsChain();
    // HasFlag reads the innermost source, and forward wins if both bits are set.
    if (chain->HasFlag(CFormulaDataSourceBase::kForwardAdjust)) return -1;
    if (chain->HasFlag(CFormulaDataSourceBase::kBackwardAdjust)) return 1;
    return 0;
}

void ApplyExRightsModeToChain(int mode) {
    CFormulaDataSourceBase* chain = GetExRightsChain();
    constexpr DWORD forward = CFormulaDataSourceBase::kForwardAdjust;
    constexpr DWORD backward = CFormulaDataSourceBase::kBackwardAdjust;
    if (mode == -1) {
        chain->RemoveFlags(backward);
        chain->AddFlags(forward);
    } else if (mode == 1) {
        // Clearing the opposite bit keeps the two exclusive: mode 1 turns 0x120000 into 0x140000.
        chain->RemoveFlags(forward);
        chain->AddFlags(backward);
    } else {
        chain->RemoveFlags(forward | backward);
    }
}
