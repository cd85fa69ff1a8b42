/*
 * Puts the Setting folder in front of the bare name and leaves the decision to the delivery gate.
 */
#include "data/TraderSettingFiles.h"

#include "app/DeliveryGate.h"

bool IsTraderSettingFile(const CString& name) {
    const CString relative = "Setting\\" + name;
    return delivery::IsTraderFile(relative.view());
}
