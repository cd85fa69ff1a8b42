/*
 * Each slot is a function-local static returned by reference, so callers read and assign it
 * through the same call.
 */
#include "tasks/TaskWindowSlots.h"

CWnd*& TaskHostWindowSlot() {
    static CWnd* window = nullptr;
    return window;
}

CWnd*& ResultGridWindowSlot() {
    static CWnd* window = nullptr;
    return window;
}

HWND& BlockListWindowSlot() {
    static HWND window = nullptr;
    return window;
}

CWnd*& StatusBarWindowSlot() {
    static CWnd* window = nullptr;
    return window;
}
