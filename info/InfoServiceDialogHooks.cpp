/*
 * Keeps two program-wide slots that callers read and write by reference.
 */
#include "info/InfoServiceDialogHooks.h"

InfoServiceDialogOpeners& GetInfoServiceDialogOpeners() {
    static InfoServiceDialogOpeners openers;
    return openers;
}

HWND& UserGradeWindowSlot() {
    static HWND window = nullptr;
    return window;
}
