/*
 * Holds one program-wide pointer in an atomic, so threads can set and read it without a lock; the
 * object is not owned.
 */
#include "app/FormulaDataSourceBase.h"

#include <atomic>

namespace {
std::atomic<CFormulaDataSourceBase*> g_defaultSource{nullptr};
}

CFormulaDataSourceBase* SetDefaultDataSource(CFormulaDataSourceBase* source) {
    g_defaultSource.store(source);
    return source;
}

CFormulaDataSourceBase* GetDefaultDataSource() { return g_defaultSource.load(); }
