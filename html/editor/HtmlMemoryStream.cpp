/*
 * Serves a stored text in pieces through a COM-style Read that moves a position forward.
 */
#include "html/editor/HtmlMemoryStream.h"

#include <algorithm>
#include <cstring>

void CHtmlMemoryStream::SetData(std::string_view text) {
    m_buffer.assign(text.begin(), text.end());
    m_position = 0;
}

HRESULT CHtmlMemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    if (!pv) return kStreamBadPointer;
    if (cb == 0) {
        m_position = 0;
        return kStreamFalse;
    }
    // The comparison keeps the unsigned subtraction from wrapping.
    const size_t left = m_position < m_buffer.size() ? m_buffer.size() - m_position : 0;
    if (left == 0) return kStreamFalse;
    const ULONG count = static_cast<ULONG>(std::min<size_t>(cb, left));
    std::memcpy(pv, m_buffer.data() + m_position, count);
    m_position += count;
    if (pcbRead) *pcbRead = count;
    return kStreamOk;
}

// With 5000 bytes stored, the loop gets 4096, then 904, then S_FALSE. A further call gives an
// empty string until the position is reset.
std::string CHtmlMemoryStream::ReadAll() {
    std::string out;
    char chunk[4096];
    ULONG got = 0;
    while (Read(chunk, sizeof chunk, &got) == kStreamOk) out.append(chunk, got);
    return out;
}
