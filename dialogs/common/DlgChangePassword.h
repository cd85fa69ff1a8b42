// The password change of the trader's own server account ("修改密码"): the
// user name, the old password (which may be empty) and the new one twice.
// OK fills the 192-byte record the page frame sends to the quote servers.
#pragma once

#include <cstdint>

#include "controls/NuvBaseDialog.h"

#pragma pack(push, 1)
struct PasswordChangeRecord {
    static constexpr int kFieldSize = 64;
    char m_szUser[kFieldSize];         // zero-terminated when shorter
    char m_szOldPassword[kFieldSize];  // scrambled, at most 64 characters
    char m_szNewPassword[kFieldSize];
};
#pragma pack(pop)
static_assert(sizeof(PasswordChangeRecord) == 192);

class CDlgChangePassword : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgChangePassword)
public:
    enum : UINT {
        IDD = 10192,
        IDC_USER = 10345,
        IDC_OLD_PASSWORD = 10346,
        IDC_NEW_PASSWORD = 10347,
        IDC_CONFIRM = 10348,
    };

    explicit CDlgChangePassword(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Zeroed at construction; the opener puts the user name in.
    PasswordChangeRecord m_record;

private:
    void Refuse(const char* text, UINT focus);
};
