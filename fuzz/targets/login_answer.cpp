// The login answer and its configuration text: any answer, whatever its
// text length says, is applied or refused; the text is read inside the
// answer only; the same answer applied twice gives the same outcome and
// rights; no file outside the server's own files is written (never the
// main profile, Communication.ini, userCheckAddr.cfg or serversetting.ini);
// and cutting any text at a separator gives pieces that join back to it.
//
// Input: the login answer as the server sends it (type, result at 16, text
// length at 20, the text at 24).
#include <filesystem>
#include <set>
#include <string>

#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "app/MainProfile.h"
#include "comm/SystemConfigText.h"
#include "fuzz/FuzzTarget.h"
#include "platform/IniFile.h"
#include "platform/Path.h"
#include "platform/Registry.h"

namespace {

std::string Describe(const SystemConfigOutcome& o) {
    std::string d = std::to_string(o.fullLogin) + '|' + o.homePage + '|' + std::to_string(o.hasUserGroup) + o.userGroup;
    d += '|' + std::to_string(o.hasRightsSection);
    for (WORD market : o.restrictedMarkets) d += ',' + std::to_string(market);
    d += '|' + std::to_string(o.hasRightsItems);
    for (int id : o.functionIds) d += ',' + std::to_string(id);
    for (const std::string& s : o.expressList) d += ',' + s;
    for (const std::string& s : o.groupList) d += ';' + s;
    d += '|' + std::to_string(o.classValue) + '|' + std::to_string(o.chatNumber) + '|' + o.techListGroup + '|' +
         o.moniMoney + '|' + o.jiaoYiParam + '|' + std::to_string(o.hasJiaoYiList);
    for (const std::string& s : o.jiaoYiList) d += ',' + s;
    d += '|' + std::to_string(o.hasVersionList) + o.versionList + '|' + std::to_string(o.hasCoinStatus);
    for (const auto& [key, value] : o.coinStatus) d += ',' + key + '=' + std::to_string(value);
    return d;
}

std::string Describe(const RightsTable& t) {
    std::string d = std::to_string(t.flags) + '|' + std::to_string(t.chatNumber) + '|' + t.techListGroup.str() + '|' +
                    t.moniMoney.str() + '|' + t.jiaoYiParam.str() + '|' + t.extraText.str();
    for (int id : t.functionIds) d += ',' + std::to_string(id);
    for (const CString& s : t.jiaoYiList) d += ';' + s.str();
    return d;
}

// Every file below the program folder is one the text may write.
void CheckOnlyServerFiles(const std::string& home) {
    static const std::set<std::string> kAllowed = {
        "Setting/InfoTree.ini",     "Setting/infopath.ini",      "Setting/baseinfotree.ini",
        "Setting/secrettree.ini",   "Setting/LoginServers.ini",  "Setting/LoginSettings.ini",
        "Setting/runlog.dat",       "QQBasePath/Setting/ShareConfig.ini"};
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(home, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string relative = std::filesystem::relative(it->path(), home).generic_string();
        if (relative.rfind("registry", 0) == 0 || !it->is_regular_file()) continue;
        FUZZ_CHECK(kAllowed.count(relative) == 1);
    }
}

void CheckSplit(const std::string& text) {
    for (const char* separator : {"|", ",", "\r\n"}) {
        const std::vector<std::string> pieces = SplitPieces(text, separator);
        FUZZ_CHECK(!pieces.empty());
        std::string joined = pieces[0];
        for (size_t i = 1; i < pieces.size(); ++i) joined += separator + pieces[i];
        FUZZ_CHECK(joined == text);
    }
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string setting = [] {
        const std::string home = fuzz::ScratchFolder();
        SetProgramFolder(home.c_str());
        registry::SetStoreFolderForTesting(home + "registry");
        SetMainProfilePath(path::FromNativeToSystem(home + "Setting/CorvelStar.ini").c_str());
        return home + "Setting";
    }();
    if (size > (1u << 16)) return 0;
    // Every input starts from empty settings files: the sections earlier
    // inputs wrote would pile up, making each write slower and the outcome
    // depend on the inputs before.
    std::filesystem::remove_all(setting);
    std::filesystem::create_directories(setting);
    ini::ClearCache();
    const int length = static_cast<int>(size);
    SystemConfigOutcome first, second;
    const int result = ApplySystemConfigText(data, length, first);
    FUZZ_CHECK(result == 0 || result == 1);
    FUZZ_CHECK(ApplySystemConfigText(data, length, second) == result);
    FUZZ_CHECK(Describe(first) == Describe(second));
    RightsTable a, b;
    ApplyConfigRights(first, a);
    ApplyConfigRights(second, b);
    FUZZ_CHECK(Describe(a) == Describe(b));
    CheckOnlyServerFiles(setting.substr(0, setting.size() - 7));
    if (size > kConfigTextOffset) CheckSplit(std::string(fuzz::Text(data + kConfigTextOffset, size - kConfigTextOffset)));
    return 0;
}
