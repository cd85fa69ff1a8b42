// What the last login answer left for the whole program: the user's rights,
// the texts of the configuration text (home page, user group, version
// list), the coin status and grade maps of the information user, the Hong
// Kong depth value, the 14-byte extra block and the quote server's id.
//
// The settings worker writes these while the GUI thread reads them, so one
// lock guards them all and every map or list is replaced whole; readers get
// copies.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/ErrorFilter.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr int kLoginExtraBlockSize = 14;
using LoginExtraBlock = std::array<BYTE, kLoginExtraBlockSize>;

class CLoginValues {
public:
    RightsTable Rights() const;
    // Runs edit on the table under the lock (for whole swaps).
    template <typename Edit>
    void EditRights(Edit edit) {
        std::lock_guard<std::mutex> lock(m_mutex);
        edit(m_rights);
    }
    void ClearRights();
    bool IsFunctionAllowed(int functionId) const;

    CString HomePageText() const;
    void SetHomePageText(const CString& text);
    CString UserGroupText() const;
    void SetUserGroupText(const CString& text);
    CString VersionList() const;
    void SetVersionList(const CString& text);
    // The texts of the user-group pieces of the last answer.
    std::vector<CString> GroupTexts() const;
    void SetGroupTexts(std::vector<CString> texts);

    // The information user: grades and coin status by name.
    std::map<std::string, int64_t> CoinStatus() const;
    void SetCoinStatus(std::map<std::string, int64_t> status);
    std::map<std::string, int64_t> Grades() const;
    void SetGrades(std::map<std::string, int64_t> grades);
    // Empties both maps of the information user.
    void ClearInfoUserStatus();

    int HkDepthValue() const;
    void SetHkDepthValue(int value);
    LoginExtraBlock ExtraBlock() const;
    void SetExtraBlock(const LoginExtraBlock& block);
    int32_t QuoteServerId() const;
    void SetQuoteServerId(int32_t id);

    // Everything back to its state at start (tests and re-login).
    void Reset();

private:
    mutable std::mutex m_mutex;
    RightsTable m_rights;
    CString m_homePage, m_userGroup, m_versionList;
    std::vector<CString> m_groupTexts;
    std::map<std::string, int64_t> m_coinStatus, m_grades;
    int m_hkDepth = 0;
    LoginExtraBlock m_extraBlock{};
    int32_t m_quoteServerId = 0;
};

// The process-wide values, kept beside the environment.
CLoginValues& GetLoginValues();
