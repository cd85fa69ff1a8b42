/*
 * Keeps the rights, login data and service catalogue in maps and plain fields, and answers
 * permission questions from them. Reset brings everything back to its starting state, after which
 * the setters fill the table again. Lookups use find, so asking for an unknown name never adds an
 * entry. The answer for a missing entry differs from query to query, so the queries are not
 * interchangeable.
 */
#include "app/InfoServiceTable.h"

void CInfoServiceTable::Reset() {
    m_settings.fill(0);
    m_enabled = 0;
    ClearMaps();
    m_defaults = Defaults{};
    m_finalText.clear();
    m_infoUserName.clear();
    m_readReport = 1;
    m_rightsLoaded = 0;
    m_account = Account{};
    m_session = Session{};
    m_reportServer = ReportServer{};
}

// The enabled and rights-loaded flags stay as they are. With rights still loaded, IsServiceDenied
// then answers TRUE for every service until permissions are set again.
void CInfoServiceTable::ClearMaps() {
    m_items.clear();
    m_ids.clear();
    m_groups.clear();
    m_texts.clear();
    m_servicePermissions.clear();
    ClearCatalogue();
}

void CInfoServiceTable::ClearCatalogue() {
    m_services.clear();
    m_groupRecords.clear();
    m_showTitles.clear();
    m_serviceNames.clear();
}

// The pointer refers to the record inside the map. Adding other names keeps it valid;
// ClearCatalogue, ClearMaps and Reset end its life.
const InfoServiceRecord* CInfoServiceTable::FindServiceRecord(const std::string& name) const {
    auto it = m_services.find(name);
    return it == m_services.end() ? nullptr : &it->second;
}

const InfoServiceRecord* CInfoServiceTable::FindGroupRecord(const std::string& name) const {
    auto it = m_groupRecords.find(name);
    return it == m_groupRecords.end() ? nullptr : &it->second;
}

std::string CInfoServiceTable::ServiceName(const std::string& number) const {
    auto it = m_serviceNames.find(number);
    return it == m_serviceNames.end() ? std::string() : it->second;
}

int32_t CInfoServiceTable::GetNamedValue(const std::string& name) const {
    auto it = m_groups.find(name);
    return it == m_groups.end() ? 1 : it->second;
}

// Only the group's presence counts here, not its value. In an enabled table with a known group, an
// unlisted item is refused.
int32_t CInfoServiceTable::IsItemAllowed(const std::string& group, const std::string& item) const {
    if (m_groups.find(group) == m_groups.end() || !IsEnabled()) return 1;
    auto it = m_items.find(item);
    return it == m_items.end() ? 0 : it->second;
}

// Reads the same map as IsItemAllowed with the opposite sense. For an item stored as 1 in an
// enabled table, this returns 0, while IsItemAllowed with a known group returns 1.
int32_t CInfoServiceTable::IsNameAllowed(const std::string& name) const {
    if (!IsEnabled()) return 1;
    auto it = m_items.find(name);
    return it == m_items.end() ? 1 : !it->second;
}

int32_t CInfoServiceTable::IsIdAllowed(intptr_t id) const {
    if (!IsEnabled()) return 1;
    auto it = m_ids.find(id);
    return it == m_ids.end() ? 1 : !it->second;
}

BOOL CInfoServiceTable::IsFeatureDenied(const std::string& name) const {
    if (!IsEnabled()) return TRUE;
    auto it = m_items.find(name);
    return it == m_items.end() || it->second == 0;
}

BOOL CInfoServiceTable::IsServiceDenied(int32_t service) const {
    if (m_rightsLoaded == 0) return TRUE;
    auto it = m_servicePermissions.find(service);
    return it == m_servicePermissions.end() || it->second == 0;
}

CInfoServiceTable& GetInfoServiceTable() {
    static CInfoServiceTable table;
    return table;
}
