/*
 * Builds the paths of the login's files under the setting directory and reads the home page back
 * from one of them. Nothing is cached: each call builds its path again.
 */
#include "app/LoginServerFiles.h"

#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/LaunchPolicy.h"
#include "platform/Profile.h"

CString LoginServersPath() { return GetDirectory(DIR_SETTING) + kLoginServersIni; }

CString LoginSettingsPath() { return GetDirectory(DIR_SETTING) + kLoginSettingsIni; }

CString ServerListBesideTraderFile(const CString& fileName) {
    return fileName.CompareNoCase("userCheckAddr.cfg") == 0 ? LoginSettingsPath() : CString();
}

CString CommentarySettingsPath() {
    const CString own = LoginSettingsPath();
    // Tested at each call, so the choice switches as soon as the login's file exists.
    return files::Exists(own.view()) ? own : GetDirectory(DIR_SETTING) + "serversetting.ini";
}

CString ServerHomePage() {
    // The section name doubles as the key name.
    const CString page =
        GetPrivateProfileCString(kLoginHomePageSection, kLoginHomePageSection, "", LoginSettingsPath().GetString());
    return launch::IsWebAddress(page.view()) ? page : CString();
}
