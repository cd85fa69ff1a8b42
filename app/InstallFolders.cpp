/*
 * Rebuilds the launch policy's folder list from scratch, so a repeated call leaves nothing from
 * the earlier one.
 */
#include "app/InstallFolders.h"

#include "app/DirectoryTable.h"
#include "platform/LaunchPolicy.h"
#include "platform/Path.h"

void RegisterInstallFolders() {
    launch::ClearInstallFolders();
    const CString app = GetAppDirectory();
    launch::AddInstallFolder(app.view(), false);
    launch::AddInstallFolder(path::ExecutableFolder(), false);
    // The names are appended directly, so the program folder must already end in a separator.
    for (const char* folder : {"ExternDll\\", "ExternExeProgram\\", "XiaDan\\"})
        launch::AddInstallFolder((app + folder).view(), true);
}
