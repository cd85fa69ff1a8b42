/*
 * Keeps two replaceable function pointers and forwards calls to them, so callers need not know the
 * memo browser's own code.
 */
#include "app/ui/MemoBrowserEntry.h"

namespace {
MemoBrowserOpener g_opener = nullptr;
MemoTextStarter g_starter = nullptr;
}  // namespace

// Handing back the previous opener lets the caller put it back later.
MemoBrowserOpener SetMemoBrowserOpener(MemoBrowserOpener opener) {
    const MemoBrowserOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

CWnd* OpenMemoBrowser(CWnd* parent, const StockCode* code, BOOL listOnly, BOOL hide) {
    return g_opener ? g_opener(parent, code, listOnly, hide) : nullptr;
}

MemoTextStarter SetMemoTextStarter(MemoTextStarter starter) {
    const MemoTextStarter previous = g_starter;
    g_starter = starter;
    return previous;
}

void StartMemoWithText(const char* text) {
    if (g_starter) g_starter(text);
}
