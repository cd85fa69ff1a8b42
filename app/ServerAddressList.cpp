#include "app/ServerAddressList.h"

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"

namespace {
constexpr const char* kSection = "TCP/IP";
constexpr const char* kDefaultKey = "默认项";
}  // namespace

BOOL CServerAddressList::GetCurrent(CString& address, int& port) {
    const CString file = GetDirectory(DIR_SETTING) + m_fileName;
    // -1 means not loaded yet: the stored default is read once, with 1 as the fallback.
    if (m_index == -1) m_index = GetIniInt(kSection, kDefaultKey, 1, file);
    CString value;
    if (ReadIniString(kSection, CString::Formatted("Address%i", m_index), value, file) && !value.IsEmpty()) {
        address = value;
        port = GetIniInt(kSection, CString::Formatted("Port%i", m_index), 0, file);
        // Stored only for an entry with an address, so an empty index does not become the default.
        WriteIniInt(kSection, kDefaultKey, m_index, file);
        return TRUE;
    }
    // Running past the last entry makes the next call start over.
    m_index = 1;
    return FALSE;
}
