/*
 * Hands a folder request to the installed service, or to Qt's directory dialog when none is
 * installed. The service pointer is shared by all callers and is not owned here, so a service has
 * to outlive its installation.
 */
#include "platform/ui/FolderChooser.h"

#include <QFileDialog>

#include "platform/GbkText.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

class QtFolderChooser : public IFolderChooserService {
public:
    BOOL ChooseFolder(HWND owner, const CString& title, UINT, CString& folder) override {
        CWnd* window = CWnd::FromHandle(owner);
        QWidget* parent = window ? window->Impl()->widget.data() : nullptr;
        const ModalWaitWatch watch([&] { return "folder chooser \"" + gbk::ToUtf8(title.str()) + "\""; });
        const QString chosen = QFileDialog::getExistingDirectory(parent, ToQt(title.GetString()));
        if (chosen.isEmpty()) return FALSE;
        folder = FromQt(chosen);
        return TRUE;
    }
};

QtFolderChooser g_qtChooser;
IFolderChooserService* g_service = nullptr;

}  // namespace

IFolderChooserService* SetFolderChooserService(IFolderChooserService* service) {
    IFolderChooserService* old = g_service;
    g_service = service;
    return old;
}

CString ChooseFolder(HWND owner, const char* title, UINT flags) {
    CString folder;
    IFolderChooserService& service = g_service ? *g_service : g_qtChooser;
    // A null title is passed on as an empty one. On FALSE an empty text is returned, even if the
    // service had already written into folder.
    if (!service.ChooseFolder(owner, title ? title : "", flags, folder)) return CString();
    return folder;
}
