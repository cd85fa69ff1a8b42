/*
 * Creates the demo folder's Communication.ini and changes it later, with the file itself as the
 * only state the functions share. WriteDemoServerEntry has to come first: the other three return
 * false without the file. They load a record or the site block, change a few fields and save it
 * again.
 */
#include "tools/demodata/DemoServerEntry.h"

#include <cstring>

#include "app/PacketRecords.h"
#include "app/ProfileIni.h"
#include "platform/FileSystem.h"

namespace demodata {
namespace {

std::string IniPath(const std::string& home) { return home + "Setting/Communication.ini"; }

// Clears the whole field and copies at most size - 1 bytes, so a closing zero remains even when
// the text is cut. A size of 0 is not allowed, as size - 1 would wrap round.
void CopyText(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

}  // namespace

bool WriteDemoServerEntry(const std::string& home) {
    const std::string path = IniPath(home);
    if (files::Exists(path)) return true;
    files::CreateFolderTree(home + "Setting");
    CProfileIni ini;
    ini.SetFileName(path.c_str());
    CommSettings entry{};
    CopyText(entry.m_szName, sizeof entry.m_szName, kDemoServerName);
    CopyText(entry.m_szAddress, sizeof entry.m_szAddress, "127.0.0.1");
    CopyText(entry.m_szUser, sizeof entry.m_szUser, "demo");
    entry.m_wPort = kDemoServerPort;
    entry.m_dwAddressMoved = 1;
    SiteBlock site;
    site.m_byAutoConnect = 0;
    // The 128 must not exceed the field handed back here, because CopyText clears that many bytes.
    CopyText(SiteCurrentServerName(site, kServerClassQuotes), 128, kDemoServerName);
    return ini.SaveServerRecord(kDemoServerName, entry) && ini.SaveSiteInfo(site);
}

bool PointDemoServerEntry(const std::string& home, uint16_t port) {
    CProfileIni ini;
    const std::string path = IniPath(home);
    ini.SetFileName(path.c_str());
    CommSettings entry{};
    if (!files::IsFile(path) || !ini.LoadServerRecord(kDemoServerName, entry, kAnyServerClass)) return false;
    CopyText(entry.m_szAddress, sizeof entry.m_szAddress, "127.0.0.1");
    entry.m_wPort = port;
    return ini.SaveServerRecord(kDemoServerName, entry) != FALSE;
}

bool PointDemoInfoServer(const std::string& home, uint16_t port) {
    CProfileIni ini;
    const std::string path = IniPath(home);
    ini.SetFileName(path.c_str());
    CommSettings entry{};
    if (!files::IsFile(path) || !ini.LoadServerRecord(kDemoServerName, entry, kAnyServerClass)) return false;
    // The loaded quote entry serves as the pattern: fields not set here, such as the user name,
    // carry over into the information entry.
    CopyText(entry.m_szName, sizeof entry.m_szName, kDemoInfoServerName);
    CopyText(entry.m_szAddress, sizeof entry.m_szAddress, "127.0.0.1");
    entry.m_wPort = port;
    // The entry becomes the current one only after its record was saved.
    return ini.SaveServerRecord(kDemoInfoServerName, entry) &&
           ini.SaveCurrentServer(kDemoInfoServerName, kServerClassInfo);
}

bool SetDemoAutoConnect(const std::string& home) {
    CProfileIni ini;
    const std::string path = IniPath(home);
    ini.SetFileName(path.c_str());
    SiteBlock site;
    if (!files::IsFile(path) || !ini.LoadSiteInfo(site)) return false;
    site.m_byAutoConnect = 1;
    return ini.SaveSiteInfo(site) != FALSE;
}

}  // namespace demodata
