/*
 * Builds server records, saves them with a site block, and reads a class's current server back
 * from the file, so that tests check what was stored.
 */
#include "tests/comm/CommFixtures.h"

#include <cstring>

namespace commtest {

CommSettings ServerRecord(const std::string& name, const std::string& address, WORD port) {
    // Zeroing first ends each string: strncpy leaves the last byte untouched and adds no
    // terminator after a cut.
    CommSettings r{};
    std::strncpy(r.m_szName, name.c_str(), sizeof r.m_szName - 1);
    std::strncpy(r.m_szAddress, address.c_str(), sizeof r.m_szAddress - 1);
    std::strncpy(r.m_szUser, "trader", sizeof r.m_szUser - 1);
    r.m_wPort = port;
    r.m_dwAddressMoved = 1;
    return r;
}

std::string WriteCommunicationIni(const std::string& folder, const std::vector<CommSettings>& servers,
                                  const SiteBlock& site) {
    // The folder must end with its separator.
    const std::string path = folder + "Communication.ini";
    CProfileIni ini;
    ini.SetFileName(path.c_str());
    for (const CommSettings& s : servers) ini.SaveServerRecord(s.m_szName, s);
    ini.SaveSiteInfo(site);
    return path;
}

std::string CurrentServerOf(const std::string& iniPath, int serverClass) {
    CProfileIni ini;
    ini.SetFileName(iniPath.c_str());
    SiteBlock site;
    ini.LoadSiteInfo(site);
    return SiteCurrentServerName(site, serverClass);
}

}  // namespace commtest
