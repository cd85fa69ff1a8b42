/*
 * Handles a drawing's fixed-size name field and copies one drawing into another by storing and
 * reloading its archive.
 */
#include "chart/figures/UserDrawing.h"

#include <cstring>
#include <string_view>

#include "platform/Archive.h"
#include "platform/GbkText.h"

CString CUserDrawing::GetDisplayName() const {
    // A name that fills the field has no NUL, so the search stops at the field's size.
    const void* end = std::memchr(m_szName, 0, sizeof m_szName);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - m_szName) : sizeof m_szName;
    return CString(m_szName, static_cast<int>(length));
}

void CUserDrawing::SetDisplayName(const char* name) {
    gbk::CopyToField(m_szName, sizeof m_szName, name ? std::string_view(name) : std::string_view(), false);
}

void CUserDrawing::CopyFrom(CUserDrawing& other) {
    CMemFile bytes;
    {
        // This scope closes the storing archive, which flushes its buffer, before the bytes are
        // read back.
        CArchive out(&bytes, CArchive::store);
        other.Serialize(out);
    }
    bytes.Seek(0, CFile::begin);
    CArchive in(&bytes, CArchive::load);
    Serialize(in);
}
