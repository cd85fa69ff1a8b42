/*
 * Fills and reads fixed-size text fields, zeroing the whole field before each write so that no
 * bytes of an earlier value remain.
 */
#include "app/LoginRecords.h"

#include <algorithm>
#include <cstring>

BOOL LoginServerAddressBuffer::SetAddress(std::string_view address) {
    std::memset(m_szText, 0, kSize);
    if (address.size() >= kSize) return FALSE;
    std::memcpy(m_szText, address.data(), address.size());
    return TRUE;
}

std::string_view LoginServerAddressBuffer::GetAddress() const {
    // The view points into the buffer, so a later SetAddress changes what it shows.
    return {m_szText, strnlen(m_szText, kSize)};
}

void LoginDialogRequestBody::SetText(std::string_view text) {
    std::memset(m_szText, 0, kTextSize);
    std::memcpy(m_szText, text.data(), std::min(text.size(), kTextSize));
}
