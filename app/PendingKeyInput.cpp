/*
 * Keeps the one keyboard input and its swallow flag in function-local statics handed out by
 * reference, so callers share and change the same state.
 */
#include "app/PendingKeyInput.h"

#include <algorithm>
#include <cstring>

void PendingKeyInput::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

CString PendingKeyInput::GetText() const {
    const void* zero = std::memchr(m_szText, 0, sizeof m_szText);
    // Without a zero byte the last buffer byte is dropped, so at most 255 are returned.
    return CString(std::string_view(m_szText, zero ? static_cast<const char*>(zero) - m_szText : sizeof m_szText - 1));
}

void PendingKeyInput::SetText(const char* text) {
    std::memset(m_szText, 0, sizeof m_szText);
    if (!text) return;
    const size_t n = std::min(std::strlen(text), sizeof m_szText - 1);
    std::memcpy(m_szText, text, n);
}

PendingKeyInput& GetPendingKeyInput() {
    static PendingKeyInput input{};
    return input;
}

void ClearPendingKeyInput() { GetPendingKeyInput().Clear(); }

int& SwallowNextCharFlag() {
    static int flag = 0;
    return flag;
}
