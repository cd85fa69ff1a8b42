// A plug-in library loaded by name on demand and freed with its holder; the
// wrappers of the plug-in libraries keep their library in one.
#pragma once

#include "platform/CString.h"
#include "platform/DynLib.h"

class PluginModule {
public:
    explicit PluginModule(const char* libraryName) : m_libraryName(libraryName) {}
    ~PluginModule() { Free(); }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Loads the library unless it is loaded; false when it cannot be.
    bool Load() {
        if (!m_module) m_module = dynlib::Load(m_libraryName.view());
        return m_module != nullptr;
    }
    void Free() {
        if (m_module) dynlib::Free(m_module);
        m_module = nullptr;
    }
    bool IsLoaded() const { return m_module != nullptr; }
    const CString& Name() const { return m_libraryName; }
    // The export's address, or null.
    template <class Fn>
    void LookUp(Fn& slot, const char* exportName) const {
        slot = reinterpret_cast<Fn>(dynlib::Symbol(m_module, exportName));
    }

private:
    CString m_libraryName;
    HMODULE m_module = nullptr;
};
