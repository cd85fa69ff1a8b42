#include "app/ServerListRotator.h"

#include "app/DirectoryTable.h"
#include "platform/Profile.h"

namespace {
constexpr const char* kSection = "TCP/IP";
constexpr const char* kDefaultKey = "默认项";
}  // namespace

CString ServerListRotator::FilePath() const { return GetDirectory(DIR_SETTING) + m_fileName; }

bool ServerListRotator::GetCurrentServer(CString& address, int& port) {
    const CString file = FilePath();
    if (m_index == -1) m_index = static_cast<int>(GetPrivateProfileInt(kSection, kDefaultKey, 1, file));
    const CString addressKey = CString::Formatted("Address%i", m_index);
    const CString portKey = CString::Formatted("Port%i", m_index);
    address = GetPrivateProfileCString(kSection, addressKey, "", file);
    port = static_cast<int>(GetPrivateProfileInt(kSection, portKey, 0, file));
    if (address.IsEmpty()) {
        m_index = 1;
        return false;
    }
    WritePrivateProfileString(kSection, kDefaultKey, CString::Formatted("%i", m_index), file);
    return true;
}

void ServerListRotator::NextServer() {
    if (m_index != -1) ++m_index;
}
