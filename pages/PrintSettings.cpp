/*
 * Holds the program's one PrintSettings object, created on first use.
 */
#include "pages/PrintSettings.h"

PrintSettings& GetPrintSettings() {
    static PrintSettings settings;
    return settings;
}
