#include "formula/FormulaLibrary.h"

std::atomic<CExpressionMap*> g_pFormulaLibrary{nullptr};
std::atomic<CExpressionMap*> g_pSecondTable{nullptr};
std::atomic<CExpressionMap*> g_pFunctionTable{nullptr};

int SetSharedObjects(CExpressionMap* const* objects, int count) {
    if (!objects) return 0;
    if (count > 0) g_pFormulaLibrary.store(objects[0]);
    if (count > 1) g_pSecondTable.store(objects[1]);
    if (count > 2) g_pFunctionTable.store(objects[2]);
    return count;
}
