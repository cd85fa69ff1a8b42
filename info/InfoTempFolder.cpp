/*
 * Builds and creates a numbered temp folder for a user, and chooses which login's name such
 * folders use.
 */
#include "info/InfoTempFolder.h"

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/InfoServiceTable.h"
#include "comm/RequestSending.h"
#include "platform/Path.h"

CString TempFolderFor(const char* name, int number) {
    if (number < 1 || !name || !*name) return CString();
    const CString user(name);
    // Checked before the path is built, so a refused name creates nothing on disk.
    if (!IsSafeBlockName(user)) return CString();
    CString folder;
    folder.Format("%sTemp\\%s\\%d\\", GetAppDirectory().GetString(), name, number);
    CreateDirectoryForFile(folder.GetString(), TRUE);
    return folder;
}

CString InfoFolderUserName() {
    const std::string& info = GetInfoServiceTable().InfoUserName();
    return info.empty() ? GetLoginUser() : CString(info.c_str());
}
