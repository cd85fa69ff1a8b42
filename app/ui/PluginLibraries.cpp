#include "app/ui/PluginLibraries.h"

#include <cstring>
#include <mutex>

#include "app/ui/ProcessExit.h"
#include "platform/HandleRegistry.h"

namespace {

std::function<void()>& MissingCompAction() {
    static std::function<void()> action = [] { EndOwnProcess(); };
    return action;
}

// Keeps an object registered for the length of one call into a plug-in.
class ScopedHandle {
public:
    explicit ScopedHandle(void* object) : m_handle(object ? handles::Register(object) : 0) {}
    ~ScopedHandle() {
        if (m_handle) handles::Release(m_handle);
    }
    uint32_t get() const { return m_handle; }

private:
    uint32_t m_handle;
};

template <class Fn>
void LookUp(HMODULE module, Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(dynlib::Symbol(module, name));
}

}  // namespace

CCompDll* g_pCompDll = new CCompDll;
CTradeDll* g_pTradeDll = nullptr;
static CDownloadDll* g_pDownloadDll = nullptr;

intptr_t CallWrapperExport(TwoValueExportFn function, intptr_t a, intptr_t b) { return function ? function(a, b) : 0; }

// ---- CCompDll -----------------------------------------------------------------

CCompDll::CCompDll(const char* libraryName) : m_libraryName(libraryName) {}

CCompDll::~CCompDll() {
    if (m_module) dynlib::Free(m_module);
}

void CCompDll::SetMissingLibraryAction(std::function<void()> action) { MissingCompAction() = std::move(action); }

BOOL CCompDll::Load() {
    if (m_module) return TRUE;
    m_module = dynlib::Load(m_libraryName.view());
    if (!m_module) {
        if (MissingCompAction()) MissingCompAction()();
        return FALSE;
    }
    LookUp(m_module, m_pNuvCloseCompile, "NuvCloseCompile");
    LookUp(m_module, m_pNuvOpenExpress, "NuvOpenExpress");
    LookUp(m_module, m_pNuvOpenCompile, "NuvOpenCompile");
    LookUp(m_module, m_pNuvOnMessage, "NuvOnMessage");
    LookUp(m_module, m_pNuvSetControlColor, "NuvSetControlColor");
    LookUp(m_module, m_pNuvShowExpression, "NuvShowExpression");
    LookUp(m_module, m_pNuvFindExpression, "NuvFindExpression");
    return TRUE;
}

void CCompDll::CloseCompile(int value) {
    if (m_pNuvCloseCompile) m_pNuvCloseCompile(value);
}

void* CCompDll::OpenExpress(int value, ExpressRequest* request) {
    if (!m_pNuvOpenExpress) Load();
    if (!m_pNuvOpenExpress) return nullptr;
    ScopedHandle requestHandle(request);
    ExpressParam param{};
    param.size = sizeof(ExpressParam);
    param.request = requestHandle.get();
    return m_pNuvOpenExpress(value, &param);
}

int CCompDll::OpenCompile(PluginWindow window, int value, int mode) {
    return m_pNuvOpenCompile ? m_pNuvOpenCompile(window, value, mode) : 0;
}

int CCompDll::OnMessage(intptr_t a, int b, void* data) { return m_pNuvOnMessage ? m_pNuvOnMessage(a, b, data) : 0; }

void CCompDll::SetControlColor(int value, void* colours) {
    if (m_pNuvSetControlColor) m_pNuvSetControlColor(value, colours);
}

void* CCompDll::FindExpression(const CString* name) {
    return m_pNuvFindExpression ? m_pNuvFindExpression(name) : nullptr;
}

// ---- CDownloadDll -------------------------------------------------------------

CDownloadDll::CDownloadDll(const char* libraryName) : m_libraryName(libraryName) {}

CDownloadDll::~CDownloadDll() {
    if (m_module) dynlib::Free(m_module);
}

BOOL CDownloadDll::Load() {
    if (m_module) return TRUE;
    m_module = dynlib::Load(m_libraryName.view());
    if (!m_module) return FALSE;
    LookUp(m_module, m_pNuvStart, "NuvStart");
    LookUp(m_module, m_pNuvEnd, "NuvEnd");
    LookUp(m_module, m_pOperatorA, "OperatorA");
    LookUp(m_module, m_pNuvSetOption, "NuvSetOption");
    return TRUE;
}

int CDownloadDll::Operate(DownloadOperation* operation) { return m_pOperatorA ? m_pOperatorA(operation) : 0; }

CDownloadDll* GetDownloadDll(const char* profilePath) {
    if (g_pDownloadDll) return g_pDownloadDll;
    g_pDownloadDll = new CDownloadDll;
    if (g_pDownloadDll->Load()) {
        CString profile(profilePath);
        DownloadNameBlock names{};
        strncpy(names.site, "资讯站点", sizeof(names.site) - 1);
        strncpy(names.name, "资讯", sizeof(names.name) - 1);
        ScopedHandle profileHandle(&profile);
        ScopedHandle namesHandle(&names);
        DownloadOperation init{};
        init.target = profileHandle.get();
        init.nameBlock = namesHandle.get();
        init.operation = kDownloadInit;
        g_pDownloadDll->Operate(&init);
    }
    return g_pDownloadDll;
}

// ---- CTradeDll ----------------------------------------------------------------

CTradeDll::CTradeDll(const char* libraryName) : m_libraryName(libraryName) {}

CTradeDll::~CTradeDll() {
    if (m_module) dynlib::Free(m_module);
}

BOOL CTradeDll::Load() {
    if (m_module) return TRUE;
    m_module = dynlib::Load(m_libraryName.view());
    if (!m_module) return FALSE;
    LookUp(m_module, m_pCreateJyWindow, "CreateJyWindow");
    return TRUE;
}

intptr_t CTradeDll::CreateJyWindow(PluginWindow parent) {
    m_window = CallWrapperExport(m_pCreateJyWindow, static_cast<intptr_t>(parent), 0);
    return m_window;
}

// ---- CResourceDll -------------------------------------------------------------

CResourceDll::CResourceDll(const char* libraryName) : m_libraryName(libraryName) {}

CResourceDll::~CResourceDll() {
    if (m_module) dynlib::Free(m_module);
}

BOOL CResourceDll::Load() {
    if (m_module) return TRUE;
    m_module = dynlib::Load(m_libraryName.view());
    if (!m_module) return FALSE;
    LookUp(m_module, m_pNuvGetFile, "NuvGetFile");
    LookUp(m_module, m_pNuvLoad, "NuvLoad");
    return TRUE;
}

intptr_t CResourceDll::CallLoad(const char* programFolder) {
    return CallWrapperExport(m_pNuvLoad, reinterpret_cast<intptr_t>(programFolder), 0);
}

intptr_t RunResourcePlugin(const char* programFolder, const char* libraryName) {
    CResourceDll wrapper(libraryName);
    if (!wrapper.Load()) return 0;
    return wrapper.CallLoad(programFolder);
}

// ---- close handling -----------------------------------------------------------

void ReleasePluginObjects() {
    if (g_pCompDll) {
        g_pCompDll->CloseCompile(0);
        delete g_pCompDll;
        g_pCompDll = nullptr;
    }
    delete g_pDownloadDll;
    g_pDownloadDll = nullptr;
    delete g_pTradeDll;
    g_pTradeDll = nullptr;
}
