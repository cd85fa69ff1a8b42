#include "bars/dock/BizContnrDll.h"

CBizContnrDll::CBizContnrDll() = default;

CBizContnrDll::~CBizContnrDll() {
    if (m_hLibrary) dynlib::Free(m_hLibrary);
}

BOOL CBizContnrDll::Load(const char* libraryPath) {
    if (m_hLibrary) return TRUE;
    if (!libraryPath || !*libraryPath || !(m_hLibrary = dynlib::Load(libraryPath))) return FALSE;
    m_pContainerEntry = reinterpret_cast<ContainerFn>(dynlib::Symbol(m_hLibrary, "DLLBizContnr"));
    m_pLogin = reinterpret_cast<LoginFn>(dynlib::Symbol(m_hLibrary, "Login"));
    m_pLoginEx = reinterpret_cast<LoginFn>(dynlib::Symbol(m_hLibrary, "LoginEx"));
    m_pKill = reinterpret_cast<void (*)()>(dynlib::Symbol(m_hLibrary, "KillBizContnr"));
    return m_pContainerEntry && m_pLogin ? TRUE : FALSE;
}

void* CBizContnrDll::GetContainer(uint32_t argument) {
    if (!m_pContainerEntry) return nullptr;
    try {
        return m_pContainerEntry(argument);
    } catch (...) {
        return nullptr;
    }
}

CBizContnrDll& GetBizContnrDll() {
    static CBizContnrDll wrapper;
    return wrapper;
}
