#include "data/TraderSettingFiles.h"

namespace {

constexpr const char* kTraderSettingFiles[] = {
    "CorvelStar.ini",     "Communication.ini", "CurrentUser.reg",    "ColorTempl.cfg",   "FontTempl.cfg",
    "ColProperty.cfg",    "ReportTabUsr.ini",  "windowstyle.ini",    "WindowTab.ini",    "userdefinfo.ini",
    "KeyboardOrder.ini",  "IntelligentSelect.ini", "serversetting.ini", "TableColGroup.cfg", "TableColMap.cfg",
    "DialogTip.cfg",      "AdvanceFile.cfg",   "runlog.dat",         "SelfCodeData.dat",
};

}  // namespace

bool IsTraderSettingFile(const CString& name) {
    for (const char* own : kTraderSettingFiles)
        if (name.CompareNoCase(own) == 0) return true;
    return false;
}
