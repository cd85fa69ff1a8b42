/*
 * Forwards calls to functions registered at run time and does nothing, or returns null, while none
 * are set. The hook table is kept by pointer, so it must outlive its use.
 */
#include "app/FormulaLibraryHooks.h"

#include <atomic>

namespace {
std::atomic<const FormulaLibraryHooks*> g_hooks{nullptr};
std::atomic<FormulaImageListMaker> g_imageListMaker{nullptr};
}  // namespace

void SetFormulaLibraryHooks(const FormulaLibraryHooks* hooks) { g_hooks.store(hooks); }
const FormulaLibraryHooks* GetFormulaLibraryHooks() { return g_hooks.load(); }

void EnsureSharedNameMap() {
    // One load serves both test and call, so a concurrent change cannot come between them.
    if (const FormulaLibraryHooks* hooks = g_hooks.load(); hooks && hooks->ensureSharedNameMap)
        hooks->ensureSharedNameMap();
}

void DeleteSharedNameMap() {
    if (const FormulaLibraryHooks* hooks = g_hooks.load(); hooks && hooks->deleteSharedNameMap)
        hooks->deleteSharedNameMap();
}

void SetFormulaImageListMaker(FormulaImageListMaker maker) { g_imageListMaker.store(maker); }

void* MakeFormulaImageList() {
    FormulaImageListMaker maker = g_imageListMaker.load();
    return maker ? maker() : nullptr;
}
