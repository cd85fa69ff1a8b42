// The two fixed records of the login dialog: the address text of the
// server it contacts, and the body of its own request (type 262), which
// travels as it stands, so its layout is a wire layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/WinTypes.h"

// One zero-terminated address of at most 287 characters; new: empty.
struct LoginServerAddressBuffer {
    static constexpr size_t kSize = 288;
    char m_szText[kSize] = {};

    // Refuses an address that does not fit with its terminator (FALSE,
    // buffer empty): the dialog then connects nowhere rather than to a cut
    // address.
    BOOL SetAddress(std::string_view address);
    std::string_view GetAddress() const;
};
static_assert(sizeof(LoginServerAddressBuffer) == 288);

#pragma pack(push, 1)
// 0 first field | 2 text, 64 bytes, no terminator when full | 66 reserved.
struct LoginDialogRequestBody {
    static constexpr size_t kTextSize = 64;
    uint16_t m_wFirst = 0;
    char m_szText[kTextSize] = {};
    uint32_t m_dwReserved = 0;

    // Copies at most 64 characters; the rest of the field becomes zero.
    void SetText(std::string_view text);
};
#pragma pack(pop)
static_assert(sizeof(LoginDialogRequestBody) == 70);
static_assert(offsetof(LoginDialogRequestBody, m_szText) == 2);
static_assert(offsetof(LoginDialogRequestBody, m_dwReserved) == 66);
