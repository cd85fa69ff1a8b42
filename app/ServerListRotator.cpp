/*
 * Looks up one numbered server per call in up to two lists, its own file first and then the one
 * beside it. A found server's index is saved as the default, while an index empty in both sends
 * the walk back to 1.
 */
#include "app/ServerListRotator.h"

#include "app/DirectoryTable.h"
#include "app/LoginServerFiles.h"
#include "platform/Profile.h"

namespace {
constexpr const char* kSection = "TCP/IP";
constexpr const char* kDefaultKey = "默认项";
}  // namespace

CString ServerListRotator::FilePath() const { return GetDirectory(DIR_SETTING) + m_fileName; }

bool ServerListRotator::GetCurrentServer(CString& address, int& port) {
    const CString file = FilePath();
    const CString beside = ServerListBesideTraderFile(m_fileName);
    if (m_index == -1) {
        m_index = static_cast<int>(GetPrivateProfileInt(kSection, kDefaultKey, -1, file));
        // Still -1 means the own file stores no default, so the second list is asked.
        if (m_index == -1 && !beside.IsEmpty()) m_index = static_cast<int>(GetPrivateProfileInt(kSection, kDefaultKey, 1, beside));
        if (m_index == -1) m_index = 1;
    }
    const CString addressKey = CString::Formatted("Address%i", m_index);
    const CString portKey = CString::Formatted("Port%i", m_index);
    // The trader's server at the index; the server's list fills an index
    // the trader's file leaves empty.
    CString from = file;
    address = GetPrivateProfileCString(kSection, addressKey, "", file);
    if (address.IsEmpty() && !beside.IsEmpty()) {
        from = beside;
        address = GetPrivateProfileCString(kSection, addressKey, "", beside);
    }
    // The port is read from the file that gave the address, so the pair stays together.
    port = static_cast<int>(GetPrivateProfileInt(kSection, portKey, 0, from));
    if (address.IsEmpty()) {
        m_index = 1;
        return false;
    }
    // Goes to the own file even when the address came from the other list, because the own default
    // is read first.
    WritePrivateProfileString(kSection, kDefaultKey, CString::Formatted("%i", m_index), file);
    return true;
}

void ServerListRotator::NextServer() {
    // At -1 the stored index is not loaded yet; adding 1 would give 0 and skip that load.
    if (m_index != -1) ++m_index;
}
