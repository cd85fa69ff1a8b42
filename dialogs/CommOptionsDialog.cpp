/*
 * Shows the options dialog of the main server class's connection and then reads the site block
 * again from the profile. Without a usable connection it shows a notice and changes nothing.
 */
#include "dialogs/CommOptionsDialog.h"

#include "app/MainFrameAccess.h"
#include "app/ProfileIni.h"
#include "app/ui/MissingWindowNotice.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

int ShowCommOptionsDialog() {
    CCommManager* manager = GetCommManager();
    CProfileIni ini;
    CCommConnection* connection = manager ? manager->GetConnection(ini.GetSiteMainServerClass()) : nullptr;
    if (!connection || !connection->HasDll()) {
        // The dialog is the communication plug-in's.
        ShowMissingWindowNotice(nullptr, "通讯设置");
        return 0;
    }
    // Automatic reconnecting is off during the ShowOptions call and is set to 1 afterwards,
    // whatever it was before.
    manager->SetAutoReconnect(0);
    CWnd* main = GetMainFrameWnd();
    connection->ShowOptions(2, main ? static_cast<intptr_t>(HandleFromHwnd(main->GetSafeHwnd())) : 0, nullptr);
    manager->SetAutoReconnect(1);
    return ini.LoadSiteInfo(GetSiteBlock());
}
