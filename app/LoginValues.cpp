/*
 * Keeps the values of the last login behind one mutex, so that threads can exchange them whole.
 * Getters go through Copy and setters through Swap, which lock for a single member; functions that
 * touch several members or query the rights table take the lock themselves. Each call is
 * consistent in itself, but two getters called in turn may see the values of different logins.
 */
#include "app/LoginValues.h"

#include <utility>

namespace {

// Takes the member by reference so that it is first read under the lock; the returned copy is
// complete before the guard releases it.
template <typename T>
T Copy(std::mutex& mutex, const T& value) {
    std::lock_guard<std::mutex> lock(mutex);
    return value;
}

// The new value is a by-value parameter, so a caller's copy is made before the lock is taken and
// only the assignment runs under it.
template <typename T>
void Swap(std::mutex& mutex, T& target, T value) {
    std::lock_guard<std::mutex> lock(mutex);
    target = std::move(value);
}

}  // namespace

RightsTable CLoginValues::Rights() const { return Copy(m_mutex, m_rights); }

void CLoginValues::ClearRights() { Swap(m_mutex, m_rights, RightsTable{}); }

// Asks the table in place, which spares the full copy that Rights makes.
bool CLoginValues::IsFunctionAllowed(int functionId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rights.IsAllowed(functionId);
}

CString CLoginValues::HomePageText() const { return Copy(m_mutex, m_homePage); }
void CLoginValues::SetHomePageText(const CString& text) { Swap(m_mutex, m_homePage, text); }
CString CLoginValues::UserGroupText() const { return Copy(m_mutex, m_userGroup); }
void CLoginValues::SetUserGroupText(const CString& text) { Swap(m_mutex, m_userGroup, text); }
CString CLoginValues::VersionList() const { return Copy(m_mutex, m_versionList); }
void CLoginValues::SetVersionList(const CString& text) { Swap(m_mutex, m_versionList, text); }
std::vector<CString> CLoginValues::GroupTexts() const { return Copy(m_mutex, m_groupTexts); }
void CLoginValues::SetGroupTexts(std::vector<CString> texts) { Swap(m_mutex, m_groupTexts, std::move(texts)); }

std::map<std::string, int64_t> CLoginValues::CoinStatus() const { return Copy(m_mutex, m_coinStatus); }
void CLoginValues::SetCoinStatus(std::map<std::string, int64_t> status) {
    Swap(m_mutex, m_coinStatus, std::move(status));
}
std::map<std::string, int64_t> CLoginValues::Grades() const { return Copy(m_mutex, m_grades); }
void CLoginValues::SetGrades(std::map<std::string, int64_t> grades) { Swap(m_mutex, m_grades, std::move(grades)); }

// One lock covers both clears, so no getter can run between them.
void CLoginValues::ClearInfoUserStatus() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_coinStatus.clear();
    m_grades.clear();
}

int CLoginValues::HkDepthValue() const { return Copy(m_mutex, m_hkDepth); }
void CLoginValues::SetHkDepthValue(int value) { Swap(m_mutex, m_hkDepth, value); }
LoginExtraBlock CLoginValues::ExtraBlock() const { return Copy(m_mutex, m_extraBlock); }
void CLoginValues::SetExtraBlock(const LoginExtraBlock& block) { Swap(m_mutex, m_extraBlock, block); }
int32_t CLoginValues::QuoteServerId() const { return Copy(m_mutex, m_quoteServerId); }
void CLoginValues::SetQuoteServerId(int32_t id) { Swap(m_mutex, m_quoteServerId, id); }

// Members are reset one by one because the mutex makes the object non-assignable; a newly added
// member needs its own line here.
void CLoginValues::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rights = RightsTable{};
    m_homePage.Empty();
    m_userGroup.Empty();
    m_versionList.Empty();
    m_groupTexts.clear();
    m_coinStatus.clear();
    m_grades.clear();
    m_hkDepth = 0;
    m_extraBlock.fill(0);
    m_quoteServerId = 0;
}

CLoginValues& GetLoginValues() {
    // Built on the first call; the language makes that initialisation thread-safe.
    static CLoginValues values;
    return values;
}
