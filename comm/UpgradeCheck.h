// The automatic upgrade check: which of the files the server lists in
// Setting\clientversion.ini (section version: file name = version) are older
// than the local ones or missing.
//
// Versions are dotted numbers compared piece by piece as numbers (so
// 10.00.00.00 is newer than 8.00.03.20, and 4.0.3.21 newer than 4.00.03.20,
// whatever their lengths); texts with a different number of pieces always
// count as an upgrade. Communication.ini is never upgraded this way. A data
// or configuration file names its version in its own section 站点公共信息,
// key 当前版本号, else in the main profile's section 站点公共信息 under its
// file name, else it counts as 4.00.00.00. A module (".dll", ".exe") takes
// its version from its version record, without the edition prefix; a module
// the folder lacks needs the upgrade.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/ModuleVersions.h"
#include "platform/CString.h"

// True when local is older than server by the rule above.
bool VersionIsOlder(std::string_view local, std::string_view server);

enum class UpgradeNeed {
    NoServerList,  // no clientversion.ini or no keys in its section version
    UpToDate,
    Needed,
};

// settingFolder ends with a separator; mainProfile is the main profile's path.
UpgradeNeed CheckClientVersions(const CString& settingFolder, const std::vector<ModuleVersionRecord>& modules,
                                const CString& mainProfile);
