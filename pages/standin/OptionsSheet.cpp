/*
 * Turns a page request into a call through the answer slot.
 */
#include "pages/standin/OptionsSheet.h"

#include "platform/ui/Messages.h"

INT_PTR SetupOptionsDialog(CWnd* parent, UINT page) {
    OptionsSheetRequest request{parent, page};
    return OptionsSheetAnswer::Slot() ? OptionsSheetAnswer::Slot()(request) : IDCANCEL;
}
