/*
 * Fills the trusted-code lists from the executable's folder and the two Setting files; the
 * directory table must be ready first, since the paths come from it.
 */
#include "app/TrustedCodeLists.h"

#include "app/DirectoryTable.h"
#include "platform/Path.h"
#include "platform/TrustedCode.h"

void LoadTrustedCodeLists() {
    trustedcode::Clear();
    trustedcode::AddShippedFolder(path::ExecutableFolder());
    const CString setting = GetDirectory(DIR_SETTING);
    trustedcode::Load((setting + kShippedCodeList).view(), (setting + kTrustedCodeList).view(), GetAppDirectory().view());
}
