// The shell's folder browser behind a replaceable service: the default shows
// Qt's directory dialog; tests install a service that answers instead.
// Paths are GBK as everywhere in the system; the chosen folder is given as
// the file system names it.
#pragma once

#include "platform/ui/Wnd.h"

// BROWSEINFO flags the program passes (kept for the service to read).
#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_NEWDIALOGSTYLE 0x00000040

class IFolderChooserService {
public:
    virtual ~IFolderChooserService() = default;
    // Fills folder and returns TRUE, or FALSE for Cancel.
    virtual BOOL ChooseFolder(HWND owner, const CString& title, UINT flags, CString& folder) = 0;
};
// Installs a service (null: the Qt dialog); returns the previous one.
IFolderChooserService* SetFolderChooserService(IFolderChooserService* service);

// The chosen folder, or an empty text when cancelled or when the choice has
// no file-system path.
CString ChooseFolder(HWND owner, const char* title, UINT flags);
