/*
 * Keeps one shared set of dialog openers, made on first use.
 */
#include "frames/InfoServiceDialogHooks.h"

InfoServiceDialogOpeners& GetInfoServiceDialogOpeners() {
    static InfoServiceDialogOpeners openers;
    return openers;
}
